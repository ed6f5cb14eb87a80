// File transcription: multipart upload plans, part PUTs, completion, jobs walking through their states, cancel,
// abort, merge, speaker identification and analysis. Stateful per stand-in; tests switch faults on per route.
#include "routes/Routes.h"

#include "DemoMeeting.h"
#include "StandIn.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

namespace standin {

namespace {

// One upload and the transcription that follows it. The flags are independent rather than a single
// state: presign creates the job with all of them false, completion sets completed, start requires
// completed, and status derives the reported word from cancelled, started, segments and polls in
// that order.
struct Job {
    QString id;
    QString uploadID;
    QString filename;
    qint64 size = 0;
    qint64 partSize = 0;
    int partCount = 0;
    // With keepBytes off, an entry holds the body's length as decimal text, so a 2048-byte part is
    // stored as "2048". Completion and abort both empty this map.
    QMap<int, QByteArray> parts;     // part number -> bytes (or nothing when only hashes are kept)
    // The quotes are part of the stored value, and completion compares it byte for byte, so a
    // client must send back the ETag header exactly as it got it.
    QMap<int, QByteArray> etags;     // part number -> quoted MD5
    // Summed from the parts at completion, whether or not the bytes were kept; stays 0 until then.
    qint64 assembledSize = 0;
    QByteArray assembledMd5;
    QByteArray assembled;
    bool aborted = false;
    bool completed = false;
    bool started = false;
    bool cancelled = false;
    // Counts only the status requests made after the start and before segments exist; it decides
    // between pending, processing and completed.
    int polls = 0;
    // Empty means "no transcript yet": status, merge and speaker identification all test this
    // instead of a flag.
    QJsonArray segments; // set when the job completes, or by a merge
    QString duration = QStringLiteral("1 min");
};

// The transcription service's memory, kept on the stand-in object.
class TranscriptionState final : public QObject {
public:
    using QObject::QObject;
    // Keyed by Job::id. Entries are never removed, so aborted and cancelled jobs can still be
    // looked up and must be told apart by their flags.
    QMap<QString, Job> jobs;
    QHash<QString, Handler> handlers; // "METHOD pattern" -> the route's own handler, for faults that still apply
    int nextJob = 1;
    int nextMerge = 1;
    TranscriptionSettings settings;
};

// Creates the state on first use and returns the same object afterwards. It is a child of the
// server, so it is destroyed with it, and references captured by the route handlers hold for as
// long as the server exists.
TranscriptionState& transcriptionStateOf(StandIn& server)
{
    // Found by name: the class has no meta-object of its own for a typed lookup.
    const QString name = QStringLiteral("standin-transcription-state");
    // The static_cast is unchecked, so no other direct child of the server may carry this object
    // name.
    if (auto* found = server.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return *static_cast<TranscriptionState*>(found);
    auto* state = new TranscriptionState(&server);
    state->setObjectName(name);
    return *state;
}

// Registration and fault scripting both build their keys here, for example "POST
// /transcribe/merge"; a pattern must be spelled identically in both places to be found.
QString routeKey(const QByteArray& method, const QString& pattern)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + pattern;
}

// "filename" and "file_size" of a multipart form.
QHash<QString, QString> formFields(const Request& request)
{
    // Walks the body line by line: a delimiter resets, a Content-Disposition line supplies the
    // name, the blank line after the headers opens the value, and the next line is stored. Only
    // the first line of a value is kept, which is enough for a file name and a number.
    QHash<QString, QString> fields;
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return fields;
    // Everything after "boundary=" (9 characters) is taken, so the boundary must be unquoted and
    // the last parameter of the header.
    const QByteArray delimiter = "--" + type.mid(at + 9);
    const QList<QByteArray> pieces = request.body.split('\n');
    QString name;
    bool inValue = false;
    for (QByteArray line : pieces) {
        if (line.endsWith('\r'))
            line.chop(1);
        // The closing delimiter, which has two more dashes at its end, also starts with this text
        // and so needs no case of its own.
        if (line.startsWith(delimiter)) {
            name.clear();
            inValue = false;
            continue;
        }
        static const QRegularExpression nameRe(QStringLiteral("name=\"([^\"]*)\""));
        const auto match = nameRe.match(QString::fromUtf8(line));
        if (!inValue && line.startsWith("Content-Disposition") && match.hasMatch()) {
            name = match.captured(1);
            continue;
        }
        // The blank line counts as the end of the headers only once a name is known; a blank line
        // met while inValue is set is stored as an empty value.
        if (!inValue && line.isEmpty() && !name.isEmpty()) {
            inValue = true;
            continue;
        }
        if (inValue && !name.isEmpty()) {
            fields.insert(name, QString::fromUtf8(line));
            name.clear();
            inValue = false;
        }
    }
    return fields;
}

QString lastSegment(const Request& request)
{
    return QUrl::fromPercentEncoding(request.pathSegments().constLast());
}

QJsonObject jobObject(const Job& job, const QString& status)
{
    QJsonObject object{{QStringLiteral("job_id"), job.id}, {QStringLiteral("status"), status},
                       {QStringLiteral("filename"), job.filename}};
    // Segments and duration are sent for a completed job only, so a cancelled job does not show a
    // transcript it may already have.
    if (status == QLatin1String("completed")) {
        object.insert(QStringLiteral("segments"), job.segments);
        object.insert(QStringLiteral("duration"), job.duration);
    }
    return object;
}

// A fixed transcript of three segments. The file name appears in the first and last text, which
// makes each job's lines recognisable after a merge, and "part" stays empty until a merge fills
// it.
QJsonArray transcriptOf(const Job& job)
{
    return QJsonArray{
        QJsonObject{{QStringLiteral("speaker"), QStringLiteral("Speaker 1")}, {QStringLiteral("timestamp"), QStringLiteral("00:00")},
                    {QStringLiteral("text"), QStringLiteral("Opening of ") + job.filename}, {QStringLiteral("part"), QString()}},
        QJsonObject{{QStringLiteral("speaker"), QStringLiteral("Speaker 2")}, {QStringLiteral("timestamp"), QStringLiteral("00:05")},
                    {QStringLiteral("text"), QStringLiteral("Agreed.")}, {QStringLiteral("part"), QString()}},
        QJsonObject{{QStringLiteral("speaker"), QStringLiteral("Speaker 2")}, {QStringLiteral("timestamp"), QStringLiteral("00:09")},
                    {QStringLiteral("text"), QStringLiteral("Close of ") + job.filename}, {QStringLiteral("part"), QString()}},
    };
}

} // namespace

void installTranscriptionRoutes(StandIn& server)
{
    TranscriptionState& state = transcriptionStateOf(server);
    const auto add = [&server, &state](const QByteArray& method, const QString& pattern, Handler handler) {
        // The handler is copied into the map before it is moved into the route; in the opposite
        // order the map would keep a moved-from handler and scripted faults would have nothing to
        // call.
        state.handlers.insert(routeKey(method, pattern), handler);
        server.route(method, pattern, std::move(handler));
    };

    add("POST", QStringLiteral("/transcribe/presign-multipart"), [&server, &state](const Request& request) {
        const QHash<QString, QString> fields = formFields(request);
        bool sized = false;
        // sized turns false for a missing or non-numeric value, so both are refused along with
        // sizes below 1.
        const qint64 size = fields.value(QStringLiteral("file_size")).toLongLong(&sized);
        if (!fields.contains(QStringLiteral("filename")) || !sized || size < 1)
            return Reply::detail(422, QStringLiteral("filename and file_size are required"));
        Job job;
        job.id = QStringLiteral("job-%1").arg(state.nextJob++);
        job.uploadID = QStringLiteral("upload-") + job.id;
        job.filename = fields.value(QStringLiteral("filename"));
        job.size = size;
        job.partSize = state.settings.partSize;
        // Rounds up so that a short last part is counted: size 25 with partSize 10 gives 34 / 10 =
        // 3 parts. partSize must be above zero. The job keeps its own copy, so a later change of
        // the setting leaves existing plans alone.
        job.partCount = int((size + job.partSize - 1) / job.partSize);
        QJsonArray parts;
        for (int n = 1; n <= job.partCount; ++n) {
            QUrl url = server.baseUrl();
            // Points back at this server's own PUT route below, with the job id and the part
            // number as the last two segments.
            url.setPath(QStringLiteral("/_parts/%1/%2").arg(job.id).arg(n));
            url.setQuery(QStringLiteral("X-Signature=standin-%1").arg(n));
            parts.append(QJsonObject{{QStringLiteral("part_number"), n}, {QStringLiteral("url"), url.toString()}});
        }
        state.jobs.insert(job.id, job);
        return Reply::json(QJsonObject{{QStringLiteral("job_id"), job.id},
                                       {QStringLiteral("upload_id"), job.uploadID},
                                       {QStringLiteral("part_size"), job.partSize},
                                       {QStringLiteral("parts"), parts}});
    });

    add("PUT", QStringLiteral("/_parts/*/*"), [&state](const Request& request) {
        const QList<QByteArray> segments = request.pathSegments();
        const QString jobID = QString::fromUtf8(segments.value(1));
        // toInt yields 0 for text that is not a number, and the range check below then refuses it,
        // since parts count from 1.
        const int number = segments.value(2).toInt();
        auto job = state.jobs.find(jobID);
        if (job == state.jobs.end() || job->aborted || number < 1 || number > job->partCount)
            return Reply::text("<Error><Code>NoSuchUpload</Code></Error>", 404, "application/xml");
        const QByteArray etag = '"' + QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex() + '"';
        // Sending the same part number again replaces both the ETag and the stored part, so a
        // retried PUT is harmless and the last body wins.
        job->etags.insert(number, etag);
        job->parts.insert(number, state.settings.keepBytes ? request.body : QByteArray::number(request.body.size()));
        return Reply::empty(200).withHeader("ETag", etag);
    });

    add("POST", QStringLiteral("/transcribe/complete-multipart/*"), [&state](const Request& request) {
        auto job = state.jobs.find(lastSegment(request));
        if (job == state.jobs.end() || job->aborted)
            return Reply::detail(404, QStringLiteral("Upload not found"));
        const QJsonObject body = request.json().toObject();
        if (body.value(QStringLiteral("upload_id")).toString() != job->uploadID)
            return Reply::detail(400, QStringLiteral("Wrong upload"));
        const QJsonArray listed = body.value(QStringLiteral("parts")).toArray();
        // Must come before the parts are read: the first completion cleared them, and assembling
        // again would overwrite the result with an empty one.
        if (job->completed) // a resend after a lost answer: the same upload is complete already
            return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
        if (listed.size() != job->partCount)
            return Reply::detail(400, QStringLiteral("Parts missing"));
        QCryptographicHash whole(QCryptographicHash::Md5);
        QByteArray assembled;
        qint64 size = 0;
        for (int i = 0; i < listed.size(); ++i) {
            const QJsonObject part = listed.at(i).toObject();
            const int number = part.value(QStringLiteral("part_number")).toInt();
            // The list must be in ascending order without gaps, part 1 first. A part that was
            // never uploaded has an empty ETag here and so fails against any real one.
            if (number != i + 1 || job->etags.value(number) != part.value(QStringLiteral("etag")).toString().toUtf8())
                return Reply::detail(400, QStringLiteral("ETag mismatch for part %1").arg(i + 1));
            const QByteArray bytes = job->parts.value(number);
            // The setting is read both here and in the PUT route, so it must not change in the
            // middle of an upload: a length stored as "2048" would otherwise be assembled as 4
            // bytes of content.
            if (state.settings.keepBytes) {
                assembled += bytes;
                size += bytes.size();
            } else {
                size += bytes.toLongLong();
            }
        }
        // Nothing on the job is changed before this point, so a request refused above can be
        // corrected and sent again.
        job->completed = true;
        job->assembled = assembled;
        job->assembledSize = size;
        job->parts.clear();
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    add("POST", QStringLiteral("/transcribe/start-s3/*"), [&state](const Request& request) {
        auto job = state.jobs.find(lastSegment(request));
        if (job == state.jobs.end())
            return Reply::detail(404, QStringLiteral("Job not found"));
        if (!job->completed)
            return Reply::detail(400, QStringLiteral("The upload is not complete"));
        // Unlike completion, a second start is an error, so a client that lost the first answer
        // sees 409 and has to go on to polling.
        if (job->started)
            return Reply::detail(409, QStringLiteral("Already started"));
        job->started = true;
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}});
    });

    add("GET", QStringLiteral("/transcribe/status/*"), [&server, &state](const Request& request) {
        auto job = state.jobs.find(lastSegment(request));
        if (job == state.jobs.end())
            return Reply::detail(404, QStringLiteral("Job not found"));
        // Tested first, so a cancel wins over every other state, including a finished transcript.
        if (job->cancelled)
            return Reply::json(jobObject(*job, QStringLiteral("cancelled")));
        if (!job->started)
            return Reply::json(jobObject(*job, QStringLiteral("uploading")));
        // With pollsToComplete at 3, the first poll answers pending, the second processing and the
        // third completed; at 1 the first poll completes. Once segments exist the left side is
        // false and polls stops counting.
        if (job->segments.isEmpty() && ++job->polls < state.settings.pollsToComplete)
            return Reply::json(jobObject(*job, job->polls == 1 ? QStringLiteral("pending") : QStringLiteral("processing")));
        // The transcript is produced once, by the poll that completes the job, and later polls
        // return the stored one. A job that nobody polls to the end therefore has no segments.
        if (job->segments.isEmpty() && demoContent(server)) {
            job->segments = demoMeetingSegments();
            job->duration = QStringLiteral("41 min");
        } else if (job->segments.isEmpty()) {
            job->segments = transcriptOf(*job);
        }
        return Reply::json(jobObject(*job, QStringLiteral("completed")));
    });

    add("POST", QStringLiteral("/transcribe/cancel/*"), [&state](const Request& request) {
        auto job = state.jobs.find(lastSegment(request));
        if (job == state.jobs.end())
            return Reply::detail(404, QStringLiteral("Job not found"));
        job->cancelled = true;
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("cancelled")}});
    });

    add("POST", QStringLiteral("/transcribe/abort-multipart/*"), [&state](const Request& request) {
        auto job = state.jobs.find(lastSegment(request));
        if (job == state.jobs.end())
            return Reply::detail(404, QStringLiteral("Upload not found"));
        // A completed upload is an object now: storage refuses to abort it, as it refuses any unknown upload.
        if (job->completed || job->aborted)
            return Reply::detail(404, QStringLiteral("NoSuchUpload"));
        // From here on part PUTs and completion answer 404. The job stays in the map, and as
        // completed can no longer become true, it cannot be started either.
        job->aborted = true;
        job->parts.clear();
        return Reply::empty(204);
    });

    add("POST", QStringLiteral("/transcribe/merge"), [&state](const Request& request) {
        const QJsonArray ids = request.json().toObject().value(QStringLiteral("job_ids")).toArray();
        if (ids.size() < 2)
            return Reply::detail(422, QStringLiteral("Two or more jobs are needed"));
        QJsonArray merged;
        for (const QJsonValue& id : ids) {
            const auto job = state.jobs.constFind(id.toString());
            // A job qualifies only after a status poll has given it segments; being started is not
            // enough. The return happens before anything is stored, so a refused merge changes no
            // job.
            if (job == state.jobs.constEnd() || job->segments.isEmpty())
                return Reply::detail(404, QStringLiteral("Job not found"));
            for (const QJsonValue& value : job->segments) {
                QJsonObject segment = value.toObject();
                // Segments whose text is blank are left out of the merged transcript.
                if (segment.value(QStringLiteral("text")).toString().trimmed().isEmpty())
                    continue;
                segment.insert(QStringLiteral("part"), job->filename);
                merged.append(segment);
            }
        }
        // The merged transcript is also reported under the first part's job.
        state.jobs[ids.first().toString()].segments = merged;
        // Built only to shape the reply and not added to jobs, so the "merged-1" id cannot be
        // polled; the lasting copy is the one under the first job.
        Job result;
        result.id = QStringLiteral("merged-%1").arg(state.nextMerge++);
        result.segments = merged;
        result.filename = QStringLiteral("merged");
        return Reply::json(jobObject(result, QStringLiteral("completed")));
    });

    add("POST", QStringLiteral("/transcribe/identify-speakers/*"), [&state](const Request& request) {
        const auto job = state.jobs.constFind(lastSegment(request));
        if (job == state.jobs.constEnd() || job->segments.isEmpty())
            return Reply::detail(404, QStringLiteral("Job not found"));
        QJsonArray named;
        for (const QJsonValue& value : job->segments) {
            QJsonObject segment = value.toObject();
            // Changes a copy, "Speaker 2" becoming "Person 2"; the job's own segments keep the old
            // labels, and the new ones exist only in the reply.
            segment.insert(QStringLiteral("speaker"),
                           segment.value(QStringLiteral("speaker")).toString().replace(QStringLiteral("Speaker"), QStringLiteral("Person")));
            named.append(segment);
        }
        return Reply::json(QJsonObject{{QStringLiteral("segments"), named}});
    });

    add("POST", QStringLiteral("/analyze"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        // Works from the posted segments alone and touches no job. An empty array passes; only a
        // missing or non-array value is refused.
        if (!body.value(QStringLiteral("segments")).isArray())
            return Reply::detail(422, QStringLiteral("segments are required"));
        if (demoContent(server))
            return Reply::json(QJsonObject{
                {QStringLiteral("summary"), demoMeetingSummary()},
                {QStringLiteral("actionItems"), demoMeetingActions(QDate::currentDate().toString(Qt::ISODate))}});
        return Reply::json(QJsonObject{
            {QStringLiteral("summary"), QStringLiteral("Summary of ") + body.value(QStringLiteral("title")).toString()},
            {QStringLiteral("actionItems"),
             QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Circulate the minutes")},
                                    {QStringLiteral("timestamp"), 12.5}}}}});
    });
}

// Returns the live settings, not a copy: changes apply from the next request that reads them, with
// partSize read at presign, keepBytes at PUT and completion, and pollsToComplete at each poll.
TranscriptionSettings& transcriptionSettings(StandIn& server)
{
    return transcriptionStateOf(server).settings;
}

void scriptTranscriptionFault(StandIn& server, const QByteArray& method, const QString& pattern,
                              TranscriptionFault fault, int times)
{
    // Looked up once, when the fault is scripted, so installTranscriptionRoutes must have run
    // before and the method and pattern must match a registered route.
    const Handler real = transcriptionStateOf(server).handlers.value(routeKey(method, pattern));
    server.script(method, pattern, [real, fault](const Request& request) {
        switch (fault.kind) {
        case TranscriptionFault::Kind::LostAnswer: {
            Reply reply = real(request); // applied, then the connection drops before the answer
            reply.drop = true;
            return reply;
        }
        case TranscriptionFault::Kind::ServerError:
            // The real handler is not called, so the job stays as it was and a retry starts from
            // the same state, in contrast to a lost answer.
            return Reply::detail(fault.status, QStringLiteral("Service unavailable"));
        case TranscriptionFault::Kind::Slow:
            return real(request).after(fault.delayMs);
        }
        return real(request);
    }, times);
}

void scriptTranscriptionFraming(StandIn& server, const QByteArray& method, const QString& pattern,
                                Reply::Framing framing, int times)
{
    // The real handler runs here too, so the request takes full effect and only the shape of its
    // answer differs.
    const Handler real = transcriptionStateOf(server).handlers.value(routeKey(method, pattern));
    server.script(method, pattern, [real, framing](const Request& request) {
        Reply reply = real(request);
        // Only a 200 is turned into 204; error replies keep their status.
        if (framing == Reply::Framing::None && reply.status == 200)
            reply.status = 204; // no body may follow only where none is allowed
        else if (framing == Reply::Framing::Chunked && reply.body.isEmpty())
            reply.body = "<PutPartResult/>";
        return reply.framed(framing);
    }, times);
}

// Empty for an unknown job, before completion, and when keepBytes was off.
QByteArray transcriptionUpload(StandIn& server, const QString& jobID)
{
    return transcriptionStateOf(server).jobs.value(jobID).assembled;
}

// Also valid with keepBytes off, when the bytes themselves are not available; 0 for an unknown or
// incomplete upload.
qint64 transcriptionUploadSize(StandIn& server, const QString& jobID)
{
    return transcriptionStateOf(server).jobs.value(jobID).assembledSize;
}

// Ids come in the map's string order, not in order of creation: "job-10" sorts before "job-2".
QStringList transcriptionJobs(StandIn& server)
{
    return transcriptionStateOf(server).jobs.keys();
}

} // namespace standin
