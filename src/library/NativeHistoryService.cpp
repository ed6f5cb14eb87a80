/*
 * Lists, reads, creates and changes the signed-in user's saved meetings on the service. Each call
 * builds a path, plus a JSON body when it writes, and sends both through nativeSend with
 * m_request, which turns failures into NativeHistoryError. Replies to the reading calls go through
 * parsed and then a JSON decoder, so bad bytes and a wrong shape end in the same error text.
 * Writes to a meeting share save, which posts the change event once the reply has succeeded. A
 * page of the list is decoded on a worker, so parseList must stay free of service state.
 */
#include "library/NativeHistoryService.h"

#include "json/Json.h"
#include "json/JsonLenient.h"
#include "net/ApiPath.h"
#include "platform/AppEvents.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"

#include <QJsonArray>

namespace {
// A page of the history list: meetings without their id, title or file name are left out.
struct HistoryPageReply {
    json::LenientList<NativeTranscriptHistoryItem> items;
    // Optional because the service may leave it out; parseList then reports that there are no more
    // pages.
    std::optional<json::LenientBool> hasMore;
    static constexpr bool jsonReadsLeniently = true;
    // Without "items" the whole reply is refused, whereas a bad entry inside the list costs that
    // entry alone.
    static constexpr std::array<const char*, 1> jsonRequired{"items"};
    BOARDLYN_JSON_FIELDS(HistoryPageReply, items, hasMore)
};

const QString kInvalidList = QStringLiteral("Invalid history response");
const QString kInvalidItem = QStringLiteral("Invalid transcript response");

// Encodes the id here because nativeSend expects a path that is already encoded.
QString historyMeetingPath(const QString& id)
{
    return QStringLiteral("history/") + ApiPath::segment(id);
}

// An explicit null keeps the key in the body: updateDetails without notes sends "notes": null and
// does not drop the key.
QJsonValue textOrNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Bytes that are not JSON are a reply of the wrong shape like any other: the reader's own words mean nothing to
// the user.
QJsonValue parsed(const QByteArray& body, const QString& invalid)
{
    try {
        return json::parse(body);
    } catch (const json::DecodeError& error) {
        qCWarning(lcNet).noquote() << "history reply is not JSON:" << error.message();
        // Code 0 marks a reply that arrived but could not be read, as opposed to an HTTP status.
        throw NativeHistoryError(0, invalid);
    }
}
} // namespace

// The address of m_open is taken before that member is constructed, since it is declared last.
// NativeRequest just stores the pointer, so nothing may follow it until construction is over.
NativeHistoryService::NativeHistoryService(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens,
                                           SessionRefresher& refresher, AppEvents& events)
    : m_request{network, tokens, refresher, std::move(apiBase), &throwNative<NativeHistoryError>, &m_open}
    , m_events(events)
{
}

QCoro::Task<NativeHistoryService::Page> NativeHistoryService::list(int limit, int offset)
{
    // list(100, 200) asks for history?limit=100&offset=200; neither number is checked here.
    const QString query = QStringLiteral("limit=%1&offset=%2").arg(limit).arg(offset);
    QCoro::Task<QByteArray> sending = nativeSend(m_request, "GET", QStringLiteral("history"), query, std::nullopt,
                                                 QStringLiteral("Unable to load history"));
    // Not const, so that the bytes can be moved into the lambda. The worker then owns them and, as
    // parseList is static, needs nothing from this service.
    QByteArray body = co_await sending;
    // A page of a hundred meetings: read off the main thread.
    QCoro::Task<Page> reading = onWorker([body = std::move(body)] { return parseList(body); });
    co_return co_await reading;
}

QCoro::Task<NativeTranscriptHistoryItem> NativeHistoryService::fetch(QString id)
{
    QCoro::Task<QByteArray> sending = nativeSend(m_request, "GET", historyMeetingPath(id), QString(), std::nullopt,
                                                 QStringLiteral("Unable to load transcript"));
    const QByteArray body = co_await sending;
    // A single meeting is decoded right here, without a worker.
    co_return parseItem(body);
}

// Calls nativeSend directly and not save, which is what keeps the change event from being posted.
QCoro::Task<void> NativeHistoryService::setAutoDelete(bool enabled)
{
    QCoro::Task<QByteArray> sending =
        nativeSend(m_request, "PATCH", QStringLiteral("me/auto-delete"), QString(),
                   QJsonObject{{QStringLiteral("enabled"), enabled}}, QStringLiteral("Unable to update preference"));
    co_await sending;
}

// Empty minutes travel as "", not as null.
QCoro::Task<void> NativeHistoryService::saveMinutes(QString id, QString minutes)
{
    QCoro::Task<void> saving = save("PATCH", historyMeetingPath(id), QJsonObject{{QStringLiteral("minutes"), minutes}},
                                    QStringLiteral("Unable to save minutes"), false);
    co_await saving;
}

QCoro::Task<void> NativeHistoryService::saveActionItems(QString id, std::optional<QString> summary,
                                                        QList<NativeActionItem> actionItems)
{
    QJsonArray items;
    for (const NativeActionItem& item : std::as_const(actionItems))
        items.append(item.serviceObject());
    // A missing summary becomes "" here, unlike in create, where it becomes null.
    const QJsonObject body{{QStringLiteral("summary"), summary.value_or(QString())},
                           {QStringLiteral("actionItems"), items}};
    // The final true sets fixedText, so the body of a refused request is not shown to the user.
    QCoro::Task<void> saving = save("PATCH", historyMeetingPath(id), body, QStringLiteral("Unable to save the action items"),
                                    true);
    co_await saving;
}

QCoro::Task<void> NativeHistoryService::updateDetails(QString id, QString title, std::optional<QString> companyName,
                                                      std::optional<QString> notes)
{
    const QJsonObject body{{QStringLiteral("title"), title},
                           {QStringLiteral("companyName"), textOrNull(companyName)},
                           {QStringLiteral("notes"), textOrNull(notes)}};
    QCoro::Task<void> saving = save("PATCH", historyMeetingPath(id), body, QStringLiteral("Unable to update transcript"),
                                    false);
    co_await saving;
}

QCoro::Task<void> NativeHistoryService::create(QString title, QString fileName, NativeTranscriptionResult result,
                                               std::optional<QString> minutes, std::optional<QString> duration,
                                               std::optional<QString> companyName, std::optional<QString> notes)
{
    QJsonArray segments;
    for (const NativeTranscriptSegment& segment : std::as_const(result.segments))
        segments.append(segment.serviceObject());
    QJsonArray items;
    for (const NativeActionItem& item : std::as_const(result.actionItems))
        items.append(item.serviceObject());
    // File name and duration come from the parameters, not from the result's own filename and
    // durationText; saveMeeting passes those same values in.
    const QJsonObject body{{QStringLiteral("id"), result.jobID},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("fileName"), fileName},
                           {QStringLiteral("segments"), segments},
                           {QStringLiteral("actionItems"), items},
                           {QStringLiteral("summary"), textOrNull(result.summary)},
                           {QStringLiteral("minutes"), textOrNull(minutes)},
                           {QStringLiteral("duration"), textOrNull(duration)},
                           {QStringLiteral("companyName"), textOrNull(companyName)},
                           {QStringLiteral("notes"), textOrNull(notes)}};
    QCoro::Task<void> saving = save("POST", QStringLiteral("history"), body, QStringLiteral("Unable to save transcript"),
                                    false);
    co_await saving;
}

// The meeting writes all end here, so the rule of one event per successful save is kept in one
// place. A new write that changes what the history shows should go through it too.
QCoro::Task<void> NativeHistoryService::save(QByteArray method, QString path, QJsonObject body, QString fallback,
                                             bool fixedText)
{
    // A save still open when this service goes is aborted then, so it never ends after the event hub.
    AppEvents& events = m_events;
    QCoro::Task<QByteArray> sending = nativeSend(m_request, method, path, QString(), body, fallback, fixedText);
    // A failure throws from this await, so the post below is skipped.
    co_await sending;
    events.post(AppEventName::transcriptHistoryDidChange);
}

NativeHistoryService::Page NativeHistoryService::parseList(const QByteArray& body)
{
    const QJsonValue reply = parsed(body, kInvalidList);
    try {
        const HistoryPageReply page = json::decode<HistoryPageReply>(reply);
        // A missing "hasMore" and a false one both give false; the optional has to be tested
        // before its value is read.
        return Page{page.items, page.hasMore && page.hasMore->on};
    } catch (const json::DecodeError& error) {
        // The log gets the place of the mismatch, while the user sees the fixed text.
        qCWarning(lcNet).noquote() << "history list of the wrong shape at" << error.path();
        throw NativeHistoryError(0, kInvalidList);
    }
}

// A reply that does not read as a meeting fails the whole call, where parseList would drop such an
// entry and keep the rest.
NativeTranscriptHistoryItem NativeHistoryService::parseItem(const QByteArray& body)
{
    const QJsonValue reply = parsed(body, kInvalidItem);
    try {
        return json::decode<NativeTranscriptHistoryItem>(reply);
    } catch (const json::DecodeError& error) {
        qCWarning(lcNet).noquote() << "history item of the wrong shape at" << error.path();
        throw NativeHistoryError(0, kInvalidItem);
    }
}
