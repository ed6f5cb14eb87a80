// The minutes stream: POST /generate-minutes/stream answers a server-sent event stream written in timed chunks on
// the raw responder, so tests can cut lines and characters anywhere, pause, stall, refuse or break the stream off.
#include "routes/Routes.h"

#include "StandIn.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace standin {

namespace {
const QString kStreamKey = QStringLiteral("minutes.stream"); // the default answer's chunk size and pause

const char* kDemoMinutes[] = {
    "# Minutes of the Board Meeting\n\n",
    "**Present:** Ama Mensah (Chair), Daniel Okafor, Priya Naidoo.\n\n",
    "**Apologies:** None.\n\n",
    "## 1. Opening\n\nThe Chair opened the meeting at 10:00 and confirmed a quorum was present.\n\n",
    "## 2. Minutes of the previous meeting\n\nThe minutes of the meeting of 12 March were approved as a true record.\n\n",
    "## 3. Financial statements\n\nThe board reviewed the draft financial statements for the year. ",
    "It was **resolved** that the statements be approved and signed by two directors.\n\n",
    "## 4. Action items\n\n- Daniel Okafor to file the annual return by 30 April.\n",
    "- Priya Naidoo to circulate the revised risk register before the next meeting.\n\n",
    "## 5. Close\n\nThere being no further business, the meeting closed at 11:15.\n",
};
} // namespace

QByteArray minutesEvent(const QByteArray& name, const QJsonObject& data)
{
    return "event: " + name + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
}

QByteArray demoMinutesStream()
{
    QByteArray out = ": connected\n\n";
    out += minutesEvent("progress", QJsonObject{{"stage", "Reading the transcript"}});
    out += ": heartbeat\n\n";
    out += minutesEvent("progress", QJsonObject{{"stage", "Writing the minutes"}});
    for (const char* piece : kDemoMinutes)
        out += minutesEvent("chunk", QJsonObject{{"text", QString::fromUtf8(piece)}});
    out += minutesEvent("progress", QJsonObject{{"stage", "Checking the minutes"}});
    out += minutesEvent("done", QJsonObject{});
    return out;
}

QString demoMinutesText()
{
    QString out;
    for (const char* piece : kDemoMinutes)
        out += QString::fromUtf8(piece);
    return out;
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
        return minutesStreamReply(cutInto(demoMinutesStream(), size, pause));
    });
}

} // namespace standin
