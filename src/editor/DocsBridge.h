#pragma once
#include "platform/UserError.h"
#include "platform/FileWorkQueue.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class FilePanels;
class PendingDocuments;

// A method the desktop host does not offer.
class DocsBridgeDeclined : public UserError {
public:
    DocsBridgeDeclined() : UserError(QStringLiteral("not available in Boardlyn yet")) {}
};

// The editor page's desktop host ("desktop"): the page's `window.desktop`, `window.aiNamingApi` and
// `window.projectApi` post {id, api, name, args} here; each call runs as its own task and is answered by a reply
// script (`window.__desktopReply(id, ok, value)`). It hands the page the document to open, keeps the assistant's chat
// files, opens and saves Word files through the file panels, and routes saves of the minutes document
// ("boardlyn://…") to the controller. The page may overwrite only files the user chose in a panel.
class DocsBridge : public QObject {
    Q_OBJECT
public:
    struct Context {
        FilePanels& panels;
        PendingDocuments& pending;
        const Clock& clock;
        QString chatFolder; // the "Minutes" folder; empty: chats are not kept
        FileWorkQueue& fileWork; // a chat's appends and reads, in the order asked, with every other file write
    };

    static constexpr int chatLimit = 200;

    explicit DocsBridge(Context context, QObject* parent = nullptr);
    // The document last offered goes with the bridge when the page never fetched it (the editor went while its page
    // still loaded).
    ~DocsBridge() override;

    // Set by the controller: the current chat's id, and the save of the minutes document (bytes, link), which throws
    // a UserError on failure.
    std::function<std::optional<QString>()> chatId;
    std::function<QCoro::Task<void>(QByteArray bytes, QString link)> onSave;
    // The page's first edit since its last save began, and its F6 out to the window's header.
    std::function<void()> onEdited;
    std::function<void()> onFocusHeader;
    // Where reply and event scripts go (the page); unset: they are dropped.
    std::function<void(const QString& script)> runScript;

    // The document the page opens when it asks at load; handed out once.
    void setPending(const QJsonObject& record) { m_pending = record; }
    bool hasPending() const { return m_pending.has_value(); }
    // {"path", "name", "hash", "dataUrl"}: the bytes registered anew for one fetch. The page is offered one document at
    // a time: the last one it was offered and never fetched goes (a later open replaced it, the page declined it, or
    // the page was gone).
    QJsonObject openDocumentRecord(const QByteArray& bytes, const QString& path, const QString& name);
    // Forgets the last document offered if the page has not fetched it: an open that gave up on the page.
    void dropOffered();
    // Sends the "onOpenDocx" event with the record. A page that has not asked for its pending document yet has no
    // listener for the event either (it listens just before it asks): the record becomes the pending one instead.
    void emitOpenDocx(const QJsonObject& record);
    bool isGranted(const QString& path) const { return m_granted.contains(path); }
    // The address ("dataUrl") of the last record the page said it shows; empty until it says so.
    const QString& shownRecord() const { return m_shown; }

    // The page's message. A body without an integer "id" or a text "name" gets no reply.
    Q_INVOKABLE void postMessage(const QJsonValue& body);
    // Carries out one call; throws DocsBridgeDeclined for a method outside the table, UserError for a failed file.
    QCoro::Task<QJsonValue> handle(QString name, QJsonArray args);

    // The JSON text of any value, a bare scalar included; "null" when it can't be written.
    static QString jsonText(const QJsonValue& value);
    // The chat file's base name: [^A-Za-z0-9._-] made "_"; nothing for "" and "unsaved".
    static std::optional<QString> chatFileName(const QString& chatId);

Q_SIGNALS:
    // A call was answered (for those who wait on the page's round trips).
    void replied(int id, bool ok);
    // The page shows the document of the record handed over at `dataUrl` ("documentShown").
    void documentShown(const QString& dataUrl);

private:
    QString offer(const QByteArray& bytes);
    QCoro::Task<void> answer(int id, QString name, QJsonArray args);
    void reply(int id, bool ok, const QJsonValue& value);
    QCoro::Task<QJsonValue> save(QJsonArray args, bool named);
    QCoro::Task<QJsonValue> savePanel(QString suggested, QByteArray bytes);
    QCoro::Task<QJsonValue> openPanel(bool pick);
    QCoro::Task<QJsonObject> openFile(QString path);
    QCoro::Task<QJsonArray> loadChat(QJsonValue argument);
    QCoro::Task<void> appendChat(QJsonValue argument);

    Context m_context;
    std::optional<QJsonObject> m_pending;
    bool m_pageAsked = false; // the page has asked for its pending document, so it listens for the event
    QSet<QString> m_granted;
    QString m_shown;
    QString m_offered; // the address of the last record made for the page
    std::weak_ptr<const void> m_pendingLifetime;
};
