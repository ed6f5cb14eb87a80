#pragma once
#include "assistant/AssistantRecords.h"
#include "platform/LatestAction.h"
#include "platform/Generation.h"

#include <QObject>
#include <functional>
#include <optional>

class APIClient;
class BookHeaderSource;
class Clock;

// The Ask conversation on screen and the saved ones. A question is sent behind the AI consent and answered into the
// conversation it was asked in: a new chat, an opened saved chat or another meeting drops a late answer and frees the
// composer at once. Each answer titles the conversation (once), saves it and reloads the saved ones. Main thread.
class AssistantModel : public QObject {
    Q_OBJECT
public:
    struct Services {
        APIClient& api;
        const BookHeaderSource& book;
        Clock& clock;
        std::function<bool()> hasConsent;
        std::function<void()> askConsent;
    };

    static constexpr int kTitleLength = 40;                     // graphemes
    static constexpr qint64 kAttachmentLimit = 20 * 1024 * 1024; // bytes
    static const QString kUnreadableFile;
    static const QString kFileTooLarge;

    explicit AssistantModel(Services services, QObject* parent = nullptr);
    ~AssistantModel() override;

    const QList<ChatMessage>& messages() const { return m_messages; }
    const QList<ChatSession>& sessions() const { return m_sessions; }
    bool sending() const { return m_send.busy(); }
    const QString& input() const { return m_input; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<AssistantAPI::Attachment>& attachment() const { return m_attachment; }
    bool showingHistory() const { return m_showingHistory; }
    const QString& sessionId() const { return m_sessionId; }
    const QString& sessionTitle() const { return m_sessionTitle; }
    const std::optional<QString>& transcriptId() const { return m_transcriptId; }
    // A file goes with a question only outside a meeting: about a meeting, the meeting is what is asked about.
    bool canAttach() const { return !m_transcriptId; }

    void setInput(const QString& text);
    void setError(const std::optional<QString>& text);
    void setShowingHistory(bool showing);
    // Attaches the file at `path` when it can be read and is within the limit; otherwise says why in `error` and
    // keeps the earlier attachment. Refused while the chat is about a meeting.
    bool attach(const QString& path);
    void clearAttachment();

    void setTranscript(const std::optional<QString>& id);
    void newChat();
    void openSession(const ChatSession& session);
    // Sends `text` (a suggested question) or else the composer's input.
    void send(const std::optional<QString>& text = std::nullopt);
    // Reloads the saved conversations; a failure keeps the list as it was.
    void loadSessions();
    // Another user, or nobody: the previous user's conversation, saved list and meeting go.
    void followUser(const std::optional<QString>& uid);

Q_SIGNALS:
    void messagesChanged();
    void sessionsChanged();
    // sending, input, error, attachment or showingHistory changed.
    void changed();

private:
    void startConversation(QList<ChatMessage> messages, QString id, QString title);
    QCoro::Task<void> saveAndReload(QString id, QString title, QList<ChatMessage> messages);
    QCoro::Task<void> reloadSessions();
    QString now() const;

    Services m_services;
    QList<ChatMessage> m_messages;
    QList<ChatSession> m_sessions;
    QString m_input;
    std::optional<QString> m_error;
    std::optional<AssistantAPI::Attachment> m_attachment;
    bool m_showingHistory = false;
    QString m_sessionId;
    QString m_sessionTitle;
    std::optional<QString> m_transcriptId;
    std::optional<QString> m_user;
    LatestAction m_send;
    Generation m_sessionLoads;
};
