#include "net/OpenReplies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// A waiter that keeps sending after every abort would otherwise hold the shutdown for ever.
constexpr int kAbortRounds = 8;

// Aborts the running replies among `replies`; false when none was running.
bool abortRunning(const QList<QPointer<QNetworkReply>>& replies)
{
    bool any = false;
    for (const QPointer<QNetworkReply>& reply : replies) {
        // An abort resumes its waiter at once, which may delete or finish others of the list.
        if (reply && reply->isRunning()) {
            any = true;
            reply->abort();
        }
    }
    return any;
}
} // namespace

OpenReplies::~OpenReplies()
{
    abortAll();
}

void OpenReplies::follow(QNetworkReply* reply)
{
    m_replies.removeIf([](const QPointer<QNetworkReply>& open) { return !open || open->isFinished(); });
    m_replies.append(reply);
}

std::function<void(QNetworkReply*)> OpenReplies::follower()
{
    return [open = QPointer<OpenReplies>(this)](QNetworkReply* reply) {
        if (open)
            open->follow(reply);
    };
}

void OpenReplies::abortAll()
{
    for (int round = 0; round < kAbortRounds; ++round) {
        if (!abortRunning(std::exchange(m_replies, {})))
            break;
    }
}

void abortOpenReplies(QNetworkAccessManager& network)
{
    for (int round = 0; round < kAbortRounds; ++round) {
        QList<QPointer<QNetworkReply>> open;
        for (QNetworkReply* reply : network.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            open.append(reply);
        if (!abortRunning(open))
            break;
    }
}
