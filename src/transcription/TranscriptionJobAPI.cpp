/*
 * Talks to the transcription service over HTTP and turns its JSON into the program's own records.
 * Each client call builds a path and a body, passes them to send(), and hands a 2xx body to a
 * reader in TranscriptionReplies where the answer matters. The readers decode into the private
 * Job... records, whose codecs enforce the service's rules, and then copy the values out. Problems
 * with the exchange or with an answer's shape surface as TranscriptionAPIError, whose kind tells
 * callers whether the service may have acted.
 */
#include "transcription/TranscriptionJobAPI.h"

#include "net/ApiPath.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/Multipart.h"
#include "platform/LogCategories.h"
#include "json/Json.h"
#include "json/JsonLenient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <chrono>
#include <cmath>

namespace {

TranscriptionAPIError invalid(const QString& text) { return TranscriptionAPIError::invalid(text); }

// A service text that must say something: blank reads as missing.
struct JobText {
    QString text;
};

// A type of its own so that readJobReply can report a blank text as missing, while a value of the
// wrong type is reported as invalid. It stays a DecodeError because the path to the faulty key is
// read from there.
class JobTextBlank : public json::DecodeError {
public:
    JobTextBlank() : json::DecodeError(QStringLiteral("blank text")) {}
};

// A part number as the service sends it: a boolean counts as 1 or 0, a fraction is cut to a whole number.
struct JobPartNumber {
    qint64 value = 0;
};

// A part size: a whole number greater than 0.
struct JobPartSize {
    qint64 value = 0;
};

// An action item's timestamp: seconds as a number, or a text.
struct JobActionTimestamp {};

// The fields are optional so that an absent key gets through decoding and ticket() can answer it
// with the message meant for that key.
struct JobTicketPart {
    std::optional<JobPartNumber> partNumber;
    std::optional<JobText> url;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("part_number", &JobTicketPart::partNumber),
                          json::field("url", &JobTicketPart::url)};
    }
};

// The plan's parts: a non-empty list of objects, each read only once all of them are known to be objects.
struct JobTicketParts {
    QList<JobTicketPart> parts;
};

struct JobTicketReply {
    std::optional<JobText> jobID;
    std::optional<JobText> uploadID;
    std::optional<JobPartSize> partSize;
    std::optional<JobTicketParts> parts;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("job_id", &JobTicketReply::jobID),
                          json::field("upload_id", &JobTicketReply::uploadID),
                          json::field("part_size", &JobTicketReply::partSize),
                          json::field("parts", &JobTicketReply::parts)};
    }
};

// One transcript line as checked here; the line itself is read by its own record.
struct JobSegmentCheck {
    // Speaker, timestamp and part may be absent, but a value of the wrong type is still a fault.
    // Only text is required, and JobSegments' codec checks that.
    std::optional<QString> speaker;
    std::optional<QString> timestamp;
    std::optional<JobText> text;
    std::optional<QString> part;
    BOARDLYN_JSON_FIELDS(JobSegmentCheck, speaker, timestamp, text, part)
};

// Holds only what has to be checked; the values that are kept come from NativeActionItem::parse.
struct JobActionCheck {
    std::optional<JobActionTimestamp> timestamp;
    std::optional<JobText> text;
    std::optional<QString> quote;
    BOARDLYN_JSON_FIELDS(JobActionCheck, timestamp, text, quote)
};

// A type of its own, not a bare list, so that the codec below can check each line and give its own
// messages.
struct JobSegments {
    QList<NativeTranscriptSegment> lines;
};

struct JobActionItems {
    QList<NativeActionItem> items;
};

// Shared by the status and merge answers. The status is left out because only one of them is
// required to have it.
struct JobReply {
    std::optional<JobText> jobID;
    std::optional<QString> filename;
    std::optional<JobSegments> segments;
    std::optional<QString> summary;
    std::optional<JobActionItems> actionItems;
    std::optional<QString> duration;
    std::optional<QString> error;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("job_id", &JobReply::jobID),
                          json::field("filename", &JobReply::filename),
                          json::field("segments", &JobReply::segments),
                          json::field("summary", &JobReply::summary),
                          json::field("action_items", &JobReply::actionItems),
                          json::field("duration", &JobReply::duration),
                          json::field("error", &JobReply::error)};
    }
};

// Read separately, and only for the status call, so whatever a merge answer says under this key
// cannot make it fail.
struct JobStatusReply {
    std::optional<JobText> status;
    BOARDLYN_JSON_FIELDS(JobStatusReply, status)
};

struct JobSpeakersReply {
    std::optional<JobSegments> segments;
    BOARDLYN_JSON_FIELDS(JobSpeakersReply, segments)
};

// Both keys must be there, null allowed.
struct JobAnalysisKeys {
    QJsonValue summary;
    // The analysis answer spells this key actionItems, whereas a job answer uses action_items.
    QJsonValue actionItems;
    BOARDLYN_JSON_FIELDS(JobAnalysisKeys, summary, actionItems)
};

struct JobAnalysisReply {
    std::optional<QString> summary;
    std::optional<JobActionItems> actionItems;
    BOARDLYN_JSON_FIELDS(JobAnalysisReply, summary, actionItems)
};

// A refusal's words when "detail" is an object: "detail"."message".
struct JobDetailMessage {
    std::optional<QString> message;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(JobDetailMessage, message)
};

struct JobDetailObject {
    std::optional<JobDetailMessage> detail;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(JobDetailObject, detail)
};

struct JobUploadedPart {
    qint64 partNumber = 0;
    QString etag;
    BOARDLYN_JSON_FIELDS(JobUploadedPart, partNumber, etag)
};

struct JobCompleteBody {
    QString uploadId;
    QList<JobUploadedPart> parts;
    BOARDLYN_JSON_FIELDS(JobCompleteBody, uploadId, parts)
};

struct JobAbortBody {
    QString uploadId;
    BOARDLYN_JSON_FIELDS(JobAbortBody, uploadId)
};

// The order of the IDs is the order in which the transcripts are joined.
struct JobMergeBody {
    QList<QString> jobIds;
    BOARDLYN_JSON_FIELDS(JobMergeBody, jobIds)
};

struct JobAnalyzeBody {
    QString title;
    QList<QJsonObject> segments; // the lines in the service's form
    BOARDLYN_JSON_FIELDS(JobAnalyzeBody, title, segments)
};

} // namespace

// The unnamed namespace is closed for these specializations because C++ accepts them only in a
// namespace that encloses json. Each must also be declared before the first code that uses it, so
// the codecs for single values come ahead of those for lists.
template<>
struct json::Codec<JobText> {
    static JobText decode(const QJsonValue& v, const DecodeOptions&)
    {
        const QString text = detail::decodeString(v);
        // Trimming serves only the test; the text is returned with its outer spaces.
        if (text.trimmed().isEmpty())
            throw JobTextBlank();
        return {text};
    }
};

template<>
struct json::Codec<JobPartNumber> {
    static JobPartNumber decode(const QJsonValue& v, const DecodeOptions&)
    {
        // A boolean is not a double to QJsonValue, so without this branch true would be refused
        // instead of giving 1.
        if (v.isBool())
            return {v.toBool() ? 1 : 0};
        // The limit lies below 2^53, so the cast to qint64 is defined and exact. Within it 2.9
        // gives 2 and -2.9 gives -2. The error is not a DecodeError, so its message is not
        // replaced by readJobReply's general one.
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::fabs(v.toDouble()) > 9.0e15)
            throw invalid(QStringLiteral("The server returned an invalid part number."));
        return {qint64(std::trunc(v.toDouble()))};
    }
};

template<>
struct json::Codec<JobPartSize> {
    static JobPartSize decode(const QJsonValue& v, const DecodeOptions&)
    {
        // Anything but a number becomes 0 and fails the test for less than 1, so true is refused
        // here although it passes as a part number. 5242880 is accepted; 0.5 and 5.5 are not.
        const double d = v.isDouble() ? v.toDouble() : 0;
        if (!std::isfinite(d) || d < 1 || d != std::floor(d) || d > 9.0e15)
            throw invalid(QStringLiteral("The server returned an invalid part size."));
        return {qint64(d)};
    }
};

template<>
struct json::Codec<JobActionTimestamp> {
    static JobActionTimestamp decode(const QJsonValue& v, const DecodeOptions&)
    {
        if (v.isBool())
            throw invalid(QStringLiteral("The server returned an invalid action timestamp."));
        // Called only for its exception when the value is not a text; the text itself is dropped,
        // since the item's own parser reads it again.
        if (!v.isDouble())
            detail::decodeString(v);
        return {};
    }
};

template<>
struct json::Codec<JobTicketParts> {
    static JobTicketParts decode(const QJsonValue& v, const DecodeOptions& o)
    {
        const QString noParts = QStringLiteral("The server returned no upload parts.");
        if (!v.isArray() || v.toArray().isEmpty())
            throw invalid(noParts);
        const QJsonArray items = v.toArray();
        // A first pass over the whole list decides which message wins: an object with a bad part
        // number followed by a bare 5 is reported as "no upload parts", not as an invalid part
        // number.
        for (const QJsonValue& item : items) {
            if (!item.isObject())
                throw invalid(noParts);
        }
        JobTicketParts parts;
        for (const QJsonValue& item : items)
            parts.parts.append(json::decode<JobTicketPart>(item, o));
        return parts;
    }
};

template<>
struct json::Codec<JobSegments> {
    // An empty array passes here. Whether a transcript may be empty is decided by the callers,
    // job() and speakerSegments().
    static JobSegments decode(const QJsonValue& v, const DecodeOptions& o)
    {
        if (!v.isArray())
            throw invalid(badSegments());
        JobSegments segments;
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isObject())
                throw invalid(badSegments());
            // Must run before the parse below, whose result is dereferenced without a test. If
            // this check is loosened, it must still refuse every line that
            // NativeTranscriptSegment::parse would not read.
            if (!json::decode<JobSegmentCheck>(item, o).text)
                throw invalid(QStringLiteral("The server response is missing text."));
            segments.lines.append(*NativeTranscriptSegment::parse(item.toObject())); // checked above
        }
        return segments;
    }
    // Also used by job() and speakerSegments(), so an absent list, an empty one and a malformed
    // one all read the same to the user.
    static QString badSegments() { return QStringLiteral("The server returned missing or invalid transcript segments."); }
};

template<>
struct json::Codec<JobActionItems> {
    // An empty list is valid, as a transcript need not contain any action. All items are checked
    // before the first is parsed, and the parse results are dereferenced on the strength of that
    // check.
    static JobActionItems decode(const QJsonValue& v, const DecodeOptions& o)
    {
        const QString bad = QStringLiteral("The server returned invalid action items.");
        if (!v.isArray())
            throw invalid(bad);
        const QJsonArray items = v.toArray();
        for (const QJsonValue& item : items) {
            if (!item.isObject())
                throw invalid(bad);
            if (!json::decode<JobActionCheck>(item, o).text)
                throw invalid(QStringLiteral("The server response is missing text."));
        }
        JobActionItems actions;
        for (const QJsonValue& item : items)
            actions.items.append(*NativeActionItem::parse(item.toObject())); // checked above
        return actions;
    }
};

namespace {

// The key a decoding fault is at: the last key of its path ("segments[2].timestamp" gives "timestamp").
QString jobFaultKey(const json::DecodeError& error)
{
    QString key = error.path().section(u'.', -1);
    const qsizetype bracket = key.indexOf(u'[');
    return bracket < 0 ? key : key.left(bracket);
}

// Reads a reply object as `T`: a text where another type stands names its key, as does a blank one.
template<class T>
T readJobReply(const QJsonObject& object)
{
    // The blank case must be caught first, because JobTextBlank is itself a DecodeError. A job_id
    // of " " gives "The server response is missing job_id.", while a job_id of 7 gives "The server
    // returned an invalid job_id field."
    try {
        return json::decode<T>(QJsonValue(object));
    } catch (const JobTextBlank& error) {
        throw invalid(QStringLiteral("The server response is missing %1.").arg(jobFaultKey(error)));
    } catch (const json::DecodeError& error) {
        throw invalid(QStringLiteral("The server returned an invalid %1 field.").arg(jobFaultKey(error)));
    }
}

// Covers the absent key with the same wording that readJobReply uses for a blank one.
QString jobRequiredText(const std::optional<JobText>& text, const QString& key)
{
    if (!text)
        throw invalid(QStringLiteral("The server response is missing %1.").arg(key));
    return text->text;
}

QJsonObject parseJobObject(const QByteArray& body)
{
    // Stays null if parsing fails, so text that is not JSON and JSON that is not an object end in
    // the same error below.
    QJsonValue value;
    try {
        value = json::parse(body);
    } catch (const json::DecodeError&) {
    }
    if (!value.isObject())
        throw invalid(QStringLiteral("The server returned invalid JSON."));
    return value.toObject();
}

bool acceptableJobPartUrl(const QString& text)
{
    // Strict mode refuses malformed addresses instead of repairing them. A relative path fails for
    // lack of a scheme and host, and an address that carries a user name or password is refused as
    // well.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty() && url.userName().isEmpty() && url.password().isEmpty();
}

// The comparison is exact, including case. A status missing from this list makes job() throw, so a
// new word from the service has to be added here before a job that reports it can be followed.
const QStringList& jobStatuses()
{
    static const QStringList statuses{QStringLiteral("uploading"),  QStringLiteral("pending"),
                                      QStringLiteral("submitting"), QStringLiteral("processing"),
                                      QStringLiteral("completed"),  QStringLiteral("error"),
                                      QStringLiteral("cancelled")};
    return statuses;
}

// Keys are written in snake case, so partNumber goes out as part_number. The field names of the
// body records are thus part of the service's format, and renaming one changes the key that is
// sent.
QByteArray jobJsonBody(const auto& record)
{
    return json::encodeBytes(record, json::snakeCaseOmitAbsent);
}

} // namespace

namespace TranscriptionReplies {

// Absent part_size and parts keys get the same messages as the codecs give for bad values. The
// parts keep the order of the answer, and one bad part refuses the whole plan.
TranscriptionUploadTicket ticket(const QByteArray& body)
{
    const JobTicketReply reply = readJobReply<JobTicketReply>(parseJobObject(body));
    TranscriptionUploadTicket ticket;
    ticket.jobID = jobRequiredText(reply.jobID, QStringLiteral("job_id"));
    ticket.uploadID = jobRequiredText(reply.uploadID, QStringLiteral("upload_id"));
    if (!reply.partSize)
        throw invalid(QStringLiteral("The server returned an invalid part size."));
    ticket.partSize = reply.partSize->value;
    if (!reply.parts)
        throw invalid(QStringLiteral("The server returned no upload parts."));
    for (const JobTicketPart& part : reply.parts->parts) {
        if (!part.partNumber)
            throw invalid(QStringLiteral("The server returned an invalid part number."));
        const QString url = jobRequiredText(part.url, QStringLiteral("url"));
        if (!acceptableJobPartUrl(url))
            throw invalid(QStringLiteral("The server returned an invalid part upload URL."));
        // Parsed in the same mode as in the check, so the stored address is exactly the one that
        // was accepted.
        ticket.parts.append({part.partNumber->value, QUrl(url, QUrl::StrictMode)});
    }
    return ticket;
}

// Reads the answers of both the status call and the merge; an empty expectedID marks the merge and
// relaxes the checks on status and ID.
TranscriptionJob job(const QByteArray& body, const QString& expectedID)
{
    const QJsonObject object = parseJobObject(body);
    JobReply reply = readJobReply<JobReply>(object);
    TranscriptionJob job;
    job.id = jobRequiredText(reply.jobID, QStringLiteral("job_id"));
    // A merge answer is taken as completed without looking at its status, which also puts it under
    // the rule below that a completed job has segments.
    job.status = expectedID.isEmpty()
        ? QStringLiteral("completed")
        : jobRequiredText(readJobReply<JobStatusReply>(object).status, QStringLiteral("status"));
    if (!jobStatuses().contains(job.status))
        throw invalid(QStringLiteral("The server returned an unknown transcription status."));
    job.filename = reply.filename.value_or(QString());
    // Only a completed job must have lines. One that is still pending or has failed may lack them,
    // and its list then stays empty.
    if (job.status == QLatin1String("completed") && (!reply.segments || reply.segments->lines.isEmpty()))
        throw invalid(json::Codec<JobSegments>::badSegments());
    if (reply.segments)
        job.segments = std::move(reply.segments->lines);
    job.summary = reply.summary;
    if (reply.actionItems)
        job.actionItems = std::move(reply.actionItems->items);
    job.duration = reply.duration;
    job.error = reply.error;
    // Keeps the transcript of another job from being stored under this one. It comes last, so a
    // malformed answer is reported as such and not as a mismatch.
    if (!expectedID.isEmpty() && job.id != expectedID)
        throw invalid(QStringLiteral("The server returned a different transcription job."));
    return job;
}

// An empty list is an error here. TranscriptionFinisher::identifySpeakers absorbs it and keeps the
// lines it had.
QList<NativeTranscriptSegment> speakerSegments(const QByteArray& body)
{
    const JobSpeakersReply reply = readJobReply<JobSpeakersReply>(parseJobObject(body));
    if (!reply.segments || reply.segments->lines.isEmpty())
        throw invalid(json::Codec<JobSegments>::badSegments());
    return reply.segments->lines;
}

TranscriptionAnalysis analysis(const QByteArray& body)
{
    const QJsonObject object = parseJobObject(body);
    try {
        // The decoded value is dropped: this pass only proves that both keys are there. Otherwise
        // an answer without them would pass as an analysis that found nothing, since the second
        // pass reads both as optional.
        json::decode<JobAnalysisKeys>(QJsonValue(object));
    } catch (const json::DecodeError&) {
        throw invalid(QStringLiteral("The server returned an invalid analysis."));
    }
    JobAnalysisReply reply = readJobReply<JobAnalysisReply>(object);
    TranscriptionAnalysis result;
    result.summary = reply.summary;
    if (reply.actionItems)
        result.actionItems = std::move(reply.actionItems->items);
    return result;
}

// The boundary is passed in because the same value must also stand in the request's Content-Type
// header; if the two differ, the form cannot be taken apart.
QByteArray presignBody(const QString& filename, qint64 fileSize, const QByteArray& boundary)
{
    return Multipart::build(
               {{QStringLiteral("filename"), filename}, {QStringLiteral("file_size"), QString::number(fileSize)}},
               std::nullopt, boundary)
        .bytes();
}

// Tries the plain text first, then the nested message, then falls back to the status. An empty
// text counts as none at each step. A body that is not JSON does not throw from here, so a 503
// with such a body still reads "Server error (503)."
QString errorMessage(int status, const QByteArray& body)
{
    if (const std::optional<QString> text = ErrorBody::detailText(body); text && !text->isEmpty())
        return *text;
    try {
        const std::optional<JobDetailMessage> inner = json::decode<JobDetailObject>(json::parse(body)).detail;
        if (inner && inner->message && !inner->message->isEmpty())
            return *inner->message;
    } catch (const json::DecodeError&) {
        // Not an object: the status alone.
    }
    return QStringLiteral("Server error (%1).").arg(status);
}

} // namespace TranscriptionReplies

TranscriptionJobClient::TranscriptionJobClient(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens,
                                               SessionRefresher& refresher, QObject* parent)
    : QObject(parent), m_network(network), m_base(std::move(apiBase)), m_tokens(tokens), m_refresher(refresher)
{
    // Paths are appended to the base's own path.
    QString path = m_base.path();
    // Resolving a relative path replaces everything after the base's last slash. With a base path
    // of /api/v1, transcribe/merge would become /api/transcribe/merge; the added slash makes it
    // /api/v1/transcribe/merge.
    if (!path.endsWith(QLatin1Char('/')))
        m_base.setPath(path + QLatin1Char('/'));
}

// The path must not begin with a slash, or it would replace the base's own path. IDs go through
// ApiPath::segment before they are put into one.
QUrl TranscriptionJobClient::address(const QString& path) const
{
    return m_base.resolved(QUrl(path, QUrl::StrictMode));
}

// The one way out for all calls: it returns the body of a 2xx answer and throws for everything
// else. The parameters are taken by value because the coroutine outlives the caller's temporaries
// while it is suspended.
QCoro::Task<QByteArray> TranscriptionJobClient::send(QByteArray method, QString path, QByteArray body,
                                                     QByteArray contentType, int timeoutSeconds)
{
    QNetworkRequest request(address(path));
    request.setRawHeader("Accept", "application/json");
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    // An empty content type means a request without a body; whatever was passed as the body is
    // then ignored.
    HttpBody payload = contentType.isEmpty() ? HttpBody() : HttpBody(body);
    const HttpLimits limits{std::chrono::seconds(timeoutSeconds)};
    // A 401 renews the session once and resends: an upload can outlast a token.
    QCoro::Task<SessionOutcome> exchange = sessionExchange({m_network, m_tokens, m_refresher, &m_open}, this, request, method,
                                                           std::move(payload), limits, lcTranscriptionUpload());
    const SessionOutcome outcome = co_await exchange;
    // The exchange ended without a usable session, which counts as a refusal: callers may take it
    // that the service did nothing.
    if (outcome.end != SessionOutcome::End::Exchanged)
        throw TranscriptionAPIError::unauthenticated();
    const HttpOutcome& http = outcome.http;
    // Tested before the status, which means something only once an answer has arrived. This kind
    // is not a refusal, because the service may have acted on the request; the merge step relies
    // on that difference when it decides whether to check the job first.
    if (!http.reached)
        throw TranscriptionAPIError::transport(http.timedOut);
    if (http.ok())
        co_return http.body;
    // Still a 401 after the renewal, so the user is asked to sign in rather than shown the
    // service's message.
    if (http.status == 401)
        throw TranscriptionAPIError::unauthenticated();
    throw TranscriptionAPIError::http(http.status, TranscriptionReplies::errorMessage(http.status, http.body));
}

QCoro::Task<TranscriptionUploadTicket> TranscriptionJobClient::presignMultipart(QString filename, qint64 fileSize)
{
    const QByteArray boundary = Multipart::newBoundary({}); // a bare UUID, as the upload service expects
    QCoro::Task<QByteArray> sending = send("POST", QStringLiteral("transcribe/presign-multipart"),
                                           TranscriptionReplies::presignBody(filename, fileSize, boundary),
                                           "multipart/form-data; boundary=" + boundary, 60);
    // A plan that fails the checks in ticket() throws here, before its caller has anything to
    // upload to.
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::ticket(reply);
}

QCoro::Task<void> TranscriptionJobClient::completeMultipart(QString jobID, QString uploadID,
                                                            QList<TranscriptionUploadedPart> parts)
{
    const QString path = QStringLiteral("transcribe/complete-multipart/") + ApiPath::segment(jobID);
    JobCompleteBody complete{uploadID, {}};
    // Parts go out in the order given; nothing here sorts them or looks for gaps.
    for (const TranscriptionUploadedPart& part : parts)
        complete.parts.append({part.partNumber, part.etag});
    const QByteArray body = jobJsonBody(complete);
    QCoro::Task<QByteArray> sending = send("POST", path, body, "application/json", 60);
    co_await sending;
}

QCoro::Task<void> TranscriptionJobClient::startS3(QString jobID)
{
    const QString path = QStringLiteral("transcribe/start-s3/") + ApiPath::segment(jobID);
    QCoro::Task<QByteArray> sending = send("POST", path, {}, {}, 60);
    // The answer's body is ignored: any 2xx counts as done, and a failure arrives as an exception
    // from send(). The same holds for completing, cancelling and aborting.
    co_await sending;
}

QCoro::Task<TranscriptionJob> TranscriptionJobClient::status(QString jobID)
{
    const QString path = QStringLiteral("transcribe/status/") + ApiPath::segment(jobID);
    QCoro::Task<QByteArray> sending = send("GET", path, {}, {}, 30);
    const QByteArray reply = co_await sending;
    // Passing the ID on makes the reader demand a status and refuse an answer about another job.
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
    const QByteArray body = jobJsonBody(JobAbortBody{uploadID});
    QCoro::Task<QByteArray> sending = send("POST", path, body, "application/json", 60);
    co_await sending;
}

QCoro::Task<TranscriptionJob> TranscriptionJobClient::merge(QList<QString> jobIDs)
{
    const QByteArray body = jobJsonBody(JobMergeBody{jobIDs});
    QCoro::Task<QByteArray> sending = send("POST", QStringLiteral("transcribe/merge"), body, "application/json", 180);
    const QByteArray reply = co_await sending;
    // No ID is expected, since the merged job may have a new one. If no answer comes within the
    // 180 seconds, the caller gets a transport error and cannot tell whether the merge took place.
    co_return TranscriptionReplies::job(reply, QString());
}

QCoro::Task<QList<NativeTranscriptSegment>> TranscriptionJobClient::identifySpeakers(QString jobID)
{
    const QString path = QStringLiteral("transcribe/identify-speakers/") + ApiPath::segment(jobID);
    QCoro::Task<QByteArray> sending = send("POST", path, {}, {}, 180);
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::speakerSegments(reply);
}

// Sends the lines themselves and not a job ID, so the analysis covers what the caller holds at
// that moment, including speakers named by an earlier call.
QCoro::Task<TranscriptionAnalysis> TranscriptionJobClient::analyze(QString title, QList<NativeTranscriptSegment> segments)
{
    JobAnalyzeBody analyze{title, {}};
    for (const NativeTranscriptSegment& segment : segments)
        analyze.segments.append(segment.serviceObject());
    const QByteArray body = jobJsonBody(analyze);
    QCoro::Task<QByteArray> sending = send("POST", QStringLiteral("analyze"), body, "application/json", 180);
    const QByteArray reply = co_await sending;
    co_return TranscriptionReplies::analysis(reply);
}
