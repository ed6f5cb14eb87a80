#pragma once
#include "library/NativeRequest.h"
#include "transcription/TranscriptRecord.h"
#include "net/OpenReplies.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

class AppEvents;
class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// The history client: the saved meetings of the signed-in user. It sends with the bearer token (a 401 renews the
// session once), reads replies leniently, and posts "transcriptHistoryDidChange" once after every successful save
// (minutes, action items, details, a new meeting); never after a listing, a fetch, the auto-delete switch or a
// failure. Errors are NativeHistoryError.
class NativeHistoryService {
public:
    struct Page {
        QList<NativeTranscriptHistoryItem> items;
        bool hasMore = false;
    };

    NativeHistoryService(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher,
                         AppEvents& events);
    virtual ~NativeHistoryService() = default;

    // GET history?limit=…&offset=…; entries that do not read as a meeting are dropped.
    virtual QCoro::Task<Page> list(int limit, int offset);
    // GET history/<id>.
    virtual QCoro::Task<NativeTranscriptHistoryItem> fetch(QString id);
    // PATCH me/auto-delete {"enabled"}.
    virtual QCoro::Task<void> setAutoDelete(bool enabled);
    // PATCH history/<id> {"minutes"}.
    virtual QCoro::Task<void> saveMinutes(QString id, QString minutes);
    // PATCH history/<id> {"summary" ("" when none), "actionItems"}; a failure always reads "Unable to save the
    // action items".
    virtual QCoro::Task<void> saveActionItems(QString id, std::optional<QString> summary,
                                              QList<NativeActionItem> actionItems);
    // PATCH history/<id> {"title", "companyName" or null, "notes" or null}.
    virtual QCoro::Task<void> updateDetails(QString id, QString title, std::optional<QString> companyName,
                                            std::optional<QString> notes);
    // POST history with the whole meeting, saved under the result's job id; absent texts travel as null.
    virtual QCoro::Task<void> create(QString title, QString fileName, NativeTranscriptionResult result,
                                     std::optional<QString> minutes, std::optional<QString> duration,
                                     std::optional<QString> companyName, std::optional<QString> notes);

    // The list reply: "items" must be an array of objects (else "Invalid history response"); entries are read by
    // NativeTranscriptHistoryItem::parse; "hasMore" is false unless a boolean (or 0/1) says otherwise.
    static Page parseList(const QByteArray& body);
    static NativeTranscriptHistoryItem parseItem(const QByteArray& body);

private:
    QCoro::Task<void> save(QByteArray method, QString path, QJsonObject body, QString fallback, bool fixedText);

    NativeRequest m_request;
    AppEvents& m_events;
    OpenReplies m_open; // last: it goes first, while the rest of the service is still there
};
