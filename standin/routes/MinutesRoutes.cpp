// The minutes stream: POST /generate-minutes/stream answers a server-sent event stream written in timed chunks on
// the raw responder, so tests can cut lines and characters anywhere, pause, stall, refuse or break the stream off.
#include "routes/Routes.h"

#include "DemoMeeting.h"
#include "StandIn.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

namespace standin {

namespace {
const QString kStreamKey = QStringLiteral("minutes.stream"); // the default answer's chunk size and pause

// The minutes in pieces of a paragraph, as a model writes them.
QStringList minutesPieces(const QString& minutes)
{
    QStringList pieces;
    for (const QString& paragraph : minutes.split(QStringLiteral("\n\n")))
        pieces.append(paragraph + QStringLiteral("\n\n"));
    if (!pieces.isEmpty())
        pieces.last().chop(2);
    return pieces;
}

QStringList briefOf(const Request& request)
{
    QStringList brief;
    for (const QJsonValue& line : request.json().toObject().value(QStringLiteral("instructions")).toArray())
        brief.append(line.toString());
    return brief;
}

QByteArray minutesStream(const QString& minutes)
{
    QByteArray out = ": connected\n\n";
    out += minutesEvent("progress", QJsonObject{{"stage", "Reading the transcript"}});
    out += ": heartbeat\n\n";
    out += minutesEvent("progress", QJsonObject{{"stage", "Writing the minutes"}});
    for (const QString& piece : minutesPieces(minutes))
        out += minutesEvent("chunk", QJsonObject{{"text", piece}});
    out += minutesEvent("progress", QJsonObject{{"stage", "Checking the minutes"}});
    out += minutesEvent("done", QJsonObject{});
    return out;
}
} // namespace

QByteArray minutesEvent(const QByteArray& name, const QJsonObject& data)
{
    return "event: " + name + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
}

QByteArray demoMinutesStream()
{
    return minutesStream(demoMinutesText());
}

QString demoMinutesText()
{
    return demoMeetingMinutes();
}

QList<Reply::Chunk> cutInto(const QByteArray& bytes, int size, int pauseMs)
{
    QList<Reply::Chunk> chunks;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        chunks.append(Reply::Chunk{bytes.mid(at, size), at == 0 ? 0 : pauseMs});
    return chunks;
}

Reply minutesStreamReply(QList<Reply::Chunk> chunks, const QByteArray& contentType, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.append(Header("Content-Type", contentType));
    reply.headers.append(Header("Cache-Control", "no-cache"));
    reply.stream = std::move(chunks);
    return reply;
}

void setMinutesStreamPacing(StandIn& server, int chunkSize, int pauseMs)
{
    server.data().insert(kStreamKey, QJsonObject{{"size", chunkSize}, {"pause", pauseMs}});
}

void installMinutesRoutes(StandIn& server)
{
    server.route("POST", kMinutesStreamPath, [&server](const Request& request) {
        if (!request.header("Authorization").startsWith("Bearer "))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject pacing = server.data().value(kStreamKey).toObject();
        // Small pieces by default, so a line, and the odd character, is always cut somewhere.
        const int size = pacing.value(QStringLiteral("size")).toInt(37);
        const int pause = pacing.value(QStringLiteral("pause")).toInt(15);
        return minutesStreamReply(cutInto(minutesStream(demoMeetingMinutes(briefOf(request))), size, pause));
    });
}

} // namespace standin
