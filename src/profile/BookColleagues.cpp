/*
 * Lists and removes the colleagues of a company book, words their entries, and sends a new
 * invitation. Service calls are coroutines: a removal runs through a LatestAction and then reloads
 * the list, while loads are told apart by a ticket so that a late answer cannot replace a newer
 * one. An invitation goes from typed address and role to a returned link, and holding that link
 * ends further sending.
 */
#include "profile/BookColleagues.h"

#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "profile/ProfileText.h"

#include <QPointer>

BookColleagues::BookColleagues(PelmarAPI& api, QObject* parent)
    : QObject(parent), m_api(api), m_remove(LatestAction::Options{[this] { Q_EMIT changed(); }, QStringLiteral("Couldn\u2019t remove them. Try again."), {}})
{
}

QCoro::Task<void> BookColleagues::load()
{
    QPointer<BookColleagues> self(this);
    // Taken before the wait: if load() is called again meanwhile, this ticket is no longer current
    // and the result is dropped below.
    const Generation::Ticket ticket = m_loads.next();
    QList<Colleague> members;
    try {
        QCoro::Task<pelmar::BookColleaguesOut> reading = pelmar::bookColleagues(m_api);
        members = (co_await reading).members;
    } catch (const std::exception&) {
        // Carries on with an empty list, so a failed reload also clears colleagues shown earlier.
        qCInfo(lcApp) << "the company book's colleagues could not be read";
    }
    // The object is tested before m_loads, which is gone with it if the card closed during the
    // wait.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    m_members = std::move(members);
    Q_EMIT changed();
}

QCoro::Task<void> BookColleagues::remove(Colleague colleague)
{
    QPointer<BookColleagues> self(this);
    QCoro::Task<pelmar::BookRemovedOut> call = pelmar::removeBookMember(m_api, colleague.id);
    QCoro::Task<bool> running = m_remove.run(this, std::move(call), [](const pelmar::BookRemovedOut&) {});
    const bool removed = co_await running;
    // After a failed removal the list stays as it is and no reload is made.
    if (!removed || !self)
        co_return;
    QCoro::Task<void> reloading = load();
    co_await reloading;
}

QString BookColleagues::countText(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("Just you. Invite colleagues to work your company book");
    // 1 gives "1 colleague", 3 gives "3 colleagues".
    return QStringLiteral("%1 colleague%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString BookColleagues::shownName(const Colleague& colleague)
{
    return colleague.name.value_or(colleague.email);
}

QString BookColleagues::accessText(const Colleague& colleague)
{
    // Any role other than viewer reads as "can edit".
    QString text = colleague.role == BookInvite::kViewer ? QStringLiteral("\u00B7 view only")
                                                         : QStringLiteral("\u00B7 can edit");
    if (colleague.status == QLatin1String("invited"))
        text += QStringLiteral(" \u00B7 invited");
    return text;
}

QString BookColleagues::removeQuestion(const Colleague& colleague)
{
    return QStringLiteral("Remove %1 from your company book?").arg(shownName(colleague));
}

BookInvite::BookInvite(PelmarAPI& api, QObject* parent)
    : QObject(parent), m_api(api), m_send(LatestAction::Options{[this] { Q_EMIT changed(); }, QStringLiteral("Couldn\u2019t send the invitation. Try again."), {}})
{
}

void BookInvite::setEmail(const QString& email)
{
    if (setIfChanged(m_email, email))
        Q_EMIT changed();
}

void BookInvite::setRole(const QString& role)
{
    if (setIfChanged(m_role, role))
        Q_EMIT changed();
}

QString BookInvite::shownLink() const
{
    return QString(m_link).remove(QStringLiteral("https://"));
}

bool BookInvite::canSend() const
{
    // A link is present once an invitation has gone out, so another one needs a new BookInvite.
    return !m_send.busy() && m_link.isEmpty() && m_email.contains(QLatin1Char('@'));
}

QString BookInvite::sentText() const
{
    return QStringLiteral("Invitation sent to %1. You can also share the link:").arg(m_email);
}

QCoro::Task<void> BookInvite::send()
{
    if (!canSend())
        co_return;
    // The trimmed address goes into the request alone; m_email keeps the typed text for the field
    // and for sentText().
    pelmar::BookInviteBody body{profile::trimSpaces(m_email), m_role};
    QCoro::Task<pelmar::BookInviteOut> call = pelmar::inviteToBook(m_api, std::move(body));
    QCoro::Task<bool> running = m_send.run(this, std::move(call), [this](pelmar::BookInviteOut reply) {
        m_link = std::move(reply.link);
    });
    co_await running;
}
