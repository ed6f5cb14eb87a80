/*
 * Holds the conversation on screen and the list of saved ones, and drives the calls behind them.
 * send() adds the question and runs the request through m_send; the answer's handler adds the
 * reply, saves the conversation and reloads the list. Every change of conversation goes through
 * startConversation(), which supersedes a request in flight. Tickets from m_sessionLoads do the
 * same for list replies that belong to an earlier user.
 */
#include "assistant/AssistantModel.h"

#include "assistant/AssistantAPI.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/Graphemes.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

const QString AssistantModel::kUnreadableFile = QStringLiteral("That file couldn't be read.");
const QString AssistantModel::kFileTooLarge =
    QStringLiteral("That file is too large to attach. Choose a file of up to 20 MB.");

namespace {
// Made locally, so a conversation has its id before it is first saved.
QString newSessionId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
} // namespace

AssistantModel::AssistantModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_sessionId(newSessionId())
    , m_send(LatestAction::Options{[this] { Q_EMIT changed(); },
                                   QStringLiteral("The answer could not be read. Try again."),
                                   [this](const QString& text) { m_error = text; }})
{
}

AssistantModel::~AssistantModel() = default;

QString AssistantModel::now() const
{
    return m_services.clock.now().toUTC().toString(Qt::ISODate);
}

void AssistantModel::setInput(const QString& text)
{
    // Signals only on a real change, so a view that writes the same text back does not set off
    // another round.
    if (setIfChanged(m_input, text))
        Q_EMIT changed();
}

void AssistantModel::setError(const std::optional<QString>& text)
{
    if (setIfChanged(m_error, text))
        Q_EMIT changed();
}

void AssistantModel::setShowingHistory(bool showing)
{
    if (setIfChanged(m_showingHistory, showing))
        Q_EMIT changed();
}

bool AssistantModel::attach(const QString& path)
{
    if (!canAttach())
        return false;
    const QFileInfo info(path);
    QFile file(path);
    // Opening the file is only a test that it can be read; the handle closes on return, and the
    // content is read from disk when the question is sent.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        setError(kUnreadableFile);
        return false;
    }
    // The limit itself is allowed: 20,971,520 bytes pass, one more is refused.
    if (info.size() > kAttachmentLimit) {
        setError(kFileTooLarge);
        return false;
    }
    m_attachment = AssistantAPI::Attachment{info.absoluteFilePath(), info.fileName(), info.size()};
    Q_EMIT changed();
    return true;
}

void AssistantModel::clearAttachment()
{
    if (setIfChanged(m_attachment, std::nullopt))
        Q_EMIT changed();
}

void AssistantModel::setTranscript(const std::optional<QString>& id)
{
    // Setting the same meeting again keeps the conversation; a different one, or none, starts a
    // new chat, which also drops the attachment.
    if (!setIfChanged(m_transcriptId, id))
        return;
    newChat();
}

void AssistantModel::startConversation(QList<ChatMessage> messages, QString id, QString title)
{
    // A question in flight belongs to the conversation being left: its answer is dropped and the composer is free.
    m_send.supersede();
    m_messages = std::move(messages);
    m_sessionId = std::move(id);
    m_sessionTitle = std::move(title);
    m_error.reset();
    m_attachment.reset();
    m_showingHistory = false;
    // Signals come after all members are set, so a handler sees the new conversation whole.
    Q_EMIT messagesChanged();
    Q_EMIT changed();
}

void AssistantModel::newChat()
{
    // Needs no signal here because startConversation() emits changed(). openSession() leaves the
    // typed input alone.
    m_input.clear();
    startConversation({}, newSessionId(), QString());
}

void AssistantModel::openSession(const ChatSession& session)
{
    startConversation(session.messages, session.id, session.title);
}

void AssistantModel::send(const std::optional<QString>& text)
{
    const QString question = text.value_or(m_input).trimmed();
    if (sending())
        return;
    // A file on its own is enough to send.
    if (question.isEmpty() && !m_attachment)
        return;
    // Checked before anything is changed, so the typed question and the attachment are still there
    // after the user has been asked. Nothing here resends the question; send() has to be called
    // again.
    if (m_services.hasConsent && !m_services.hasConsent()) {
        if (m_services.askConsent)
            m_services.askConsent();
        return;
    }
    m_error.reset();
    // Takes the file for this question and empties the composer's attachment in one step.
    const std::optional<AssistantAPI::Attachment> file = std::exchange(m_attachment, std::nullopt);
    // questionText() takes this form apart again: with "a.pdf" and "Sum up" the content is the
    // paperclip, "a.pdf", a line feed and "Sum up".
    const QString content = file ? QStringLiteral("\U0001F4CE") + file->fileName + u'\n' + question : question;
    m_messages.append(ChatMessage{QStringLiteral("user"), content, now(), {}, {}, {}});
    m_input.clear();
    Q_EMIT messagesChanged();

    const QString fallbackTitle = !question.isEmpty() ? question : file ? file->fileName : QStringLiteral("New Chat");
    // m_messages already ends with the new question and is copied into the call, so later changes
    // to the list do not affect the request.
    QCoro::Task<AssistantAPI::Turn> call =
        AssistantAPI::chat(m_services.api, m_services.book, m_messages, m_transcriptId, file);
    // The handler may use the current session id and messages because a change of conversation
    // supersedes this run.
    detached(this,
             m_send.run(this, std::move(call),
                        [this, fallbackTitle](AssistantAPI::Turn turn) {
                            m_messages.append(ChatMessage{QStringLiteral("assistant"), turn.reply, now(), turn.cards,
                                                          turn.steps, turn.context});
                            // Set by the first answer and kept from then on. Cutting by graphemes
                            // keeps a combined emoji or accented letter whole.
                            if (m_sessionTitle.isEmpty())
                                m_sessionTitle = Graphemes::left(fallbackTitle, kTitleLength);
                            Q_EMIT messagesChanged();
                            detached(this, saveAndReload(m_sessionId, m_sessionTitle, m_messages),
                                     "assistant conversation save");
                        }),
             "assistant question");
}

QCoro::Task<void> AssistantModel::saveAndReload(QString id, QString title, QList<ChatMessage> messages)
{
    // The model may be deleted while the call is awaited; the pointer then turns null, and it is
    // tested before any member is touched.
    QPointer<AssistantModel> self(this);
    const Generation::Ticket ticket = m_sessionLoads.current();
    try {
        QCoro::Task<void> saving = AssistantAPI::saveSession(m_services.api, std::move(id),
                                                             title.isEmpty() ? QStringLiteral("New Chat") : title,
                                                             std::move(messages));
        co_await saving;
    } catch (const std::exception& error) {
        // The list is reloaded all the same: it shows what the service holds.
        qCInfo(lcNet) << "assistant conversation not saved:" << error.what();
    }
    // After a change of user the reload is skipped.
    if (!self || !m_sessionLoads.isCurrent(ticket))
        co_return;
    QCoro::Task<void> reloading = reloadSessions();
    co_await reloading;
}

void AssistantModel::loadSessions()
{
    detached(this, reloadSessions(), "assistant sessions load");
}

QCoro::Task<void> AssistantModel::reloadSessions()
{
    QPointer<AssistantModel> self(this);
    const Generation::Ticket ticket = m_sessionLoads.current();
    QList<ChatSession> loaded;
    try {
        QCoro::Task<QList<ChatSession>> loading = AssistantAPI::sessions(m_services.api);
        loaded = co_await loading;
    } catch (const std::exception& error) {
        qCInfo(lcNet) << "assistant sessions not loaded:" << error.what();
        // Leaves m_sessions as it was.
        co_return;
    }
    // A reply for a user who has left since is not this user's list.
    if (!self || !m_sessionLoads.isCurrent(ticket))
        co_return;
    if (setIfChanged(m_sessions, std::move(loaded)))
        Q_EMIT sessionsChanged();
}

void AssistantModel::followUser(const std::optional<QString>& uid)
{
    // The same user reported again keeps the conversation.
    if (!setIfChanged(m_user, uid))
        return;
    // Comes first, so that tickets taken for the previous user no longer count as current.
    m_sessionLoads.invalidate();
    // Reset directly, not through setTranscript(), so that newChat() runs once, at the end.
    m_transcriptId.reset();
    if (setIfChanged(m_sessions, QList<ChatSession>{}))
        Q_EMIT sessionsChanged();
    newChat();
}
