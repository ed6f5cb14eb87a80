#include "transcription/TranscriptionJobAPI.h"

#include "net/ApiPath.h"
#include "net/HttpExchange.h"
#include "platform/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUuid>
#include <chrono>
#include <cmath>

namespace {

TranscriptionAPIError invalid(const QString& text) { return TranscriptionAPIError::invalid(text); }

std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw invalid(QStringLiteral("The server returned an invalid %1 field.").arg(key));
    return value.toString();
}

QString requiredString(const QJsonObject& object, const QString& key)
{
    const std::optional<QString> value = optionalString(object, key);
    if (!value || value->trimmed().isEmpty())
        throw invalid(QStringLiteral("The server response is missing %1.").arg(key));
    return *value;
}

QJsonObject parseObject(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw invalid(QStringLiteral("The server returned invalid JSON."));
    return document.object();
}

// A JSON number that is a whole number greater than 0 (QJsonValue keeps numbers as doubles).
std::optional<qint64> positiveWhole(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d < 1 || d != std::floor(d) || d > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

std::optional<qint64> partNumber(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::fabs(value.toDouble()) > 9.0e15)
        return std::nullopt;
    return qint64(std::trunc(value.toDouble()));
}

bool acceptablePartUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty() && url.userName().isEmpty() && url.password().isEmpty();
}

const QStringList& jobStatuses()
{
    static const QStringList statuses{QStringLiteral("uploading"),  QStringLiteral("pending"),
                                      QStringLiteral("submitting"), QStringLiteral("processing"),
                                      QStringLiteral("completed"),  QStringLiteral("error"),
                                      QStringLiteral("cancelled")};
    return statuses;
}

// The transcript lines of a job: an array of objects each with a non-blank "text" and optional texts.
QList<NativeTranscriptSegment> readSegments(const QJsonValue& value, bool required)
{
    const QString bad = QStringLiteral("The server returned missing or invalid transcript segments.");
    if (value.isUndefined() || value.isNull()) {
        if (required)
            throw invalid(bad);
        return {};
    }
    if (!value.isArray())
        throw invalid(bad);
    const QJsonArray items = value.toArray();
    if (required && items.isEmpty())
        throw invalid(bad);
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            throw invalid(bad);
        const QJsonObject segment = item.toObject();
        optionalString(segment, QStringLiteral("speaker"));
        optionalString(segment, QStringLiteral("timestamp"));
        requiredString(segment, QStringLiteral("text"));
        optionalString(segment, QStringLiteral("part"));
    }
    QList<NativeTranscriptSegment> segments;
    segments.reserve(items.size());
    for (const QJsonValue& item : items)
        segments.append(*NativeTranscriptSegment::parse(item.toObject())); // checked above
    return segments;
}

QList<NativeActionItem> readActionItems(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    const QString bad = QStringLiteral("The server returned invalid action items.");
    if (!value.isArray())
        throw invalid(bad);
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isObject())
            throw invalid(bad);
        const QJsonObject action = item.toObject();
        const QJsonValue timestamp = action.value(QStringLiteral("timestamp"));
        if (timestamp.isBool())
            throw invalid(QStringLiteral("The server returned an invalid action timestamp."));
        if (!timestamp.isDouble())
            optionalString(action, QStringLiteral("timestamp"));
        requiredString(action, QStringLiteral("text"));
        optionalString(action, QStringLiteral("quote"));
    }
    QList<NativeActionItem> items;
    for (const QJsonValue& item : value.toArray())
        items.append(*NativeActionItem::parse(item.toObject())); // checked above
    return items;
}

} // namespace

namespace TranscriptionReplies {

TranscriptionUploadTicket ticket(const QByteArray& body)
{
    const QJsonObject object = parseObject(body);
    TranscriptionUploadTicket ticket;
    ticket.jobID = requiredString(object, QStringLiteral("job_id"));
    ticket.uploadID = requiredString(object, QStringLiteral("upload_id"));
    const std::optional<qint64> size = positiveWhole(object.value(QStringLiteral("part_size")));
    if (!size)
        throw invalid(QStringLiteral("The server returned an invalid part size."));
    ticket.partSize = *size;
    const QJsonValue parts = object.value(QStringLiteral("parts"));
    const QString noParts = QStringLiteral("The server returned no upload parts.");
    if (!parts.isArray() || parts.toArray().isEmpty())
        throw invalid(noParts);
    for (const QJsonValue& item : parts.toArray())
        if (!item.isObject())
            throw invalid(noParts);
    for (const QJsonValue& item : parts.toArray()) {
        const QJsonObject part = item.toObject();
        const std::optional<qint64> number = partNumber(part.value(QStringLiteral("part_number")));
        if (!number)
            throw invalid(QStringLiteral("The server returned an invalid part number."));
        const QString url = requiredString(part, QStringLiteral("url"));
        if (!acceptablePartUrl(url))
            throw invalid(QStringLiteral("The server returned an invalid part upload URL."));
        ticket.parts.append({*number, QUrl(url, QUrl::StrictMode)});
    }
    return ticket;
}

TranscriptionJob job(const QByteArray& body, const QString& expectedID)
{
    const QJsonObject object = parseObject(body);
    TranscriptionJob job;
    job.id = requiredString(object, QStringLiteral("job_id"));
    job.status = expectedID.isEmpty() ? QStringLiteral("completed") : requiredString(object, QStringLiteral("status"));
    if (!jobStatuses().contains(job.status))
        throw invalid(QStringLiteral("The server returned an unknown transcription status."));
    job.filename = optionalString(object, QStringLiteral("filename")).value_or(QString());
    job.segments = readSegments(object.value(QStringLiteral("segments")), job.status == QLatin1String("completed"));
    job.summary = optionalString(object, QStringLiteral("summary"));
    job.actionItems = readActionItems(object.value(QStringLiteral("action_items")));
    job.duration = optionalString(object, QStringLiteral("duration"));
    job.error = optionalString(object, QStringLiteral("error"));
    if (!expectedID.isEmpty() && job.id != expectedID)
        throw invalid(QStringLiteral("The server returned a different transcription job."));
    return job;
}

QList<NativeTranscriptSegment> speakerSegments(const QByteArray& body)
{
    return readSegments(parseObject(body).value(QStringLiteral("segments")), true);
}

TranscriptionAnalysis analysis(const QByteArray& body)
{
    const QJsonObject object = parseObject(body);
    if (!object.contains(QStringLiteral("summary")) || !object.contains(QStringLiteral("actionItems")))
        throw invalid(QStringLiteral("The server returned an invalid analysis."));
    TranscriptionAnalysis result;
    result.summary = optionalString(object, QStringLiteral("summary"));
    result.actionItems = readActionItems(object.value(QStringLiteral("actionItems")));
    return result;
}

QByteArray presignBody(const QString& filename, qint64 fileSize, const QByteArray& boundary)
{
    QByteArray body;
    const auto field = [&](const char* name, const QByteArray& value) {
        body += "--" + boundary + "\r\n";
        body += QByteArray("Content-Disposition: form-data; name=\"") + name + "\"\r\n\r\n";
        body += value + "\r\n";
    };
    field("filename", filename.toUtf8());
    field("file_size", QByteArray::number(fileSize));
    body += "--" + boundary + "--\r\n";
    return body;
}

QString errorMessage(int status, const QByteArray& body)
{
    QString message = QStringLiteral("Server error (%1).").arg(status);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return message;
    const QJsonValue detail = document.object().value(QStringLiteral("detail"));
    if (detail.isString() && !detail.toString().isEmpty())
        return detail.toString();
    if (detail.isObject()) {
        const QJsonValue inner = detail.toObject().value(QStringLiteral("message"));
        if (inner.isString() && !inner.toString().isEmpty())
            return inner.toString();
    }
    return message;
}

} // namespace TranscriptionReplies

TranscriptionJobClient::TranscriptionJobClient(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens,
                                               SessionRefresher& refresher, QObject* parent)
    : QObject(parent), m_network(network), m_base(std::move(apiBase)), m_tokens(tokens), m_refresher(refresher)
{
    // Paths are appended to the base's own path.
    QString path = m_base.path();
    if (!path.endsWith(QLatin1Char('/')))
        m_base.setPath(path + QLatin1Char('/'));
}

QUrl TranscriptionJobClient::address(const QString& path) const
{
    return m_base.resolved(QUrl(path, QUrl::StrictMode));
}

QCoro::Task<QByteArray> TranscriptionJobClient::send(QByteArray method, QString path, QByteArray body,
                                                     QByteArray contentType, int timeoutSeconds)
{
    QNetworkRequest request(address(path));
    request.setRawHeader("Accept", "application/json");
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    HttpBody payload = contentType.isEmpty() ? HttpBody() : HttpBody(body);
    const HttpLimits limits{std::chrono::seconds(timeoutSeconds)};
    // A 401 renews the session once and resends: an upload can outlast a token.
    QCoro::Task<SessionOutcome> exchange = sessionExchange({m_network, m_tokens, m_refresher, &m_open}, this, request, method,
                                                           std::move(payload), limits, lcTranscriptionUpload());
    const SessionOutcome outcome = co_await exchange;
    if (outcome.end != SessionOutcome::End::Exchanged)
        throw TranscriptionAPIError::unauthenticated();
    const HttpOutcome& http = outcome.http;
    if (!http.reached)
        throw TranscriptionAPIError::transport(http.timedOut);
    if (http.ok())
        co_return http.body;
    if (http.status == 401)
        throw TranscriptionAPIError::unauthenticated();
    throw TranscriptionAPIError::http(http.status, TranscriptionReplies::errorMessage(http.status, http.body));
}

QCoro::Task<TranscriptionUploadTicket> TranscriptionJobClient::presignMultipart(QString filename, qint64 fileSize)
{
    const QByteArray boundary = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    QCoro::Task<QByteArray> sending = send("POST", QStringLiteral("transcribe/presign-multipart"),
                                           TranscriptionReplies::presignBody(filename, fileSize, boundary),
                                           "multipart/form-data; boundary=" + boundary, 60);
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::ticket(reply);
}

QCoro::Task<void> TranscriptionJobClient::completeMultipart(QString jobID, QString uploadID,
                                                            QList<TranscriptionUploadedPart> parts)
{
    const QString path = QStringLiteral("transcribe/complete-multipart/") + ApiPath::segment(jobID);
    QJsonArray list;
    for (const TranscriptionUploadedPart& part : parts)
        list.append(QJsonObject{{QStringLiteral("part_number"), part.partNumber}, {QStringLiteral("etag"), part.etag}});
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("upload_id"), uploadID},
                                                      {QStringLiteral("parts"), list}})
                                .toJson(QJsonDocument::Compact);
    QCoro::Task<QByteArray> sending = send("POST", path, body, "application/json", 60);
    co_await sending;
}

QCoro::Task<void> TranscriptionJobClient::startS3(QString jobID)
{
    const QString path = QStringLiteral("transcribe/start-s3/") + ApiPath::segment(jobID);
    QCoro::Task<QByteArray> sending = send("POST", path, {}, {}, 60);
    co_await sending;
}

QCoro::Task<TranscriptionJob> TranscriptionJobClient::status(QString jobID)
{
    const QString path = QStringLiteral("transcribe/status/") + ApiPath::segment(jobID);
    QCoro::Task<QByteArray> sending = send("GET", path, {}, {}, 30);
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::job(reply, jobID);
}

QCoro::Task<void> TranscriptionJobClient::cancel(QString jobID)
{
    const QString path = QStringLiteral("transcribe/cancel/") + ApiPath::segment(jobID);
    QCoro::Task<QByteArray> sending = send("POST", path, {}, {}, 60);
    co_await sending;
}

QCoro::Task<void> TranscriptionJobClient::abortMultipart(QString jobID, QString uploadID)
{
    const QString path = QStringLiteral("transcribe/abort-multipart/") + ApiPath::segment(jobID);
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("upload_id"), uploadID}}).toJson(QJsonDocument::Compact);
    QCoro::Task<QByteArray> sending = send("POST", path, body, "application/json", 60);
    co_await sending;
}

QCoro::Task<TranscriptionJob> TranscriptionJobClient::merge(QList<QString> jobIDs)
{
    QJsonArray ids;
    for (const QString& id : jobIDs)
        ids.append(id);
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("job_ids"), ids}}).toJson(QJsonDocument::Compact);
    QCoro::Task<QByteArray> sending = send("POST", QStringLiteral("transcribe/merge"), body, "application/json", 180);
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::job(reply, QString());
}

QCoro::Task<QList<NativeTranscriptSegment>> TranscriptionJobClient::identifySpeakers(QString jobID)
{
    const QString path = QStringLiteral("transcribe/identify-speakers/") + ApiPath::segment(jobID);
    QCoro::Task<QByteArray> sending = send("POST", path, {}, {}, 180);
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::speakerSegments(reply);
}

QCoro::Task<TranscriptionAnalysis> TranscriptionJobClient::analyze(QString title, QList<NativeTranscriptSegment> segments)
{
    QJsonArray lines;
    for (const NativeTranscriptSegment& segment : segments)
        lines.append(segment.serviceObject());
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("title"), title},
                                                      {QStringLiteral("segments"), lines}})
                                .toJson(QJsonDocument::Compact);
    QCoro::Task<QByteArray> sending = send("POST", QStringLiteral("analyze"), body, "application/json", 180);
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::analysis(reply);
}
