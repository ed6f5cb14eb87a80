/*
 * Builds the assistant's requests, sends them through the shared client as coroutines and decodes
 * the replies. A chat question travels as a multipart body whose payload carries every message it
 * is given, while saved conversations are listed and stored as JSON. Failures reach the caller as
 * exceptions; only an unreadable entry in the list of conversations is skipped.
 */
#include "assistant/AssistantAPI.h"

#include "net/APIClient.h"
#include "net/BookHeaderSource.h"

#include <QJsonArray>
#include <QJsonObject>

namespace AssistantAPI {
namespace {

// The book rule of the assistant's calls.
void applyBook(APIClient::Request& request, const QString& path, const BookHeaderSource* book)
{
    // "/assistant/chat" passes this test and "/chat-sessions" does not.
    if (!book || !path.startsWith(QLatin1String("/assistant/")))
        return;
    // With no owner id the header is left off altogether, not sent empty.
    if (const std::optional<QString> owner = book->ownerId())
        request.setHeader("X-Book", owner->toUtf8());
}

// What the "payload" part holds; fields in key order. A message's context is left out when it has none, the
// transcript id goes as null.
struct SentMessage {
    QString content;
    std::optional<QString> context;
    QString role;
    BOARDLYN_JSON_FIELDS(SentMessage, content, context, role)
};
struct ChatPayload {
    QList<SentMessage> messages;
    std::optional<QString> transcriptId;
    QString tz;
    // Spelled out because one key differs from its member's name and has to be written even when
    // it has no value.
    static constexpr auto jsonFields()
    {
        using T = ChatPayload;
        return std::tuple{json::field("messages", &T::messages),
                          json::field("transcript_id", &T::transcriptId).writeNullWhenAbsent(),
                          json::field("tz", &T::tz)};
    }
};

// Only content, context and role are copied; timestamps, cards and steps are not sent back with a
// question.
ChatPayload payload(const QList<ChatMessage>& messages, const QString& timeZone,
                    const std::optional<QString>& transcriptId)
{
    ChatPayload out{{}, transcriptId, timeZone};
    for (const ChatMessage& message : messages)
        out.messages.append({message.content, message.context, message.role});
    return out;
}

} // namespace

MultipartBody chatBody(const QList<ChatMessage>& messages, const QString& timeZone,
                       const std::optional<QString>& transcriptId, const std::optional<Attachment>& attachment,
                       QByteArray boundary)
{
    const QString text = QString::fromUtf8(json::encodeBytes(payload(messages, timeZone, transcriptId)));
    std::optional<MultipartFile> file;
    // A question about a meeting is answered from the meeting: no file goes with it.
    if (attachment && !transcriptId) {
        file = Multipart::filePartFromDisk(attachment->path);
        // The name kept at attach time and a fixed type replace what the part got from disk.
        file->fileName = attachment->fileName;
        file->contentType = QStringLiteral("application/octet-stream");
    }
    return Multipart::build({{QStringLiteral("payload"), text}}, file, std::move(boundary));
}

// The lists and optionals are taken by value because a coroutine's reference parameters can dangle
// once it suspends. The client and the book stay references and must outlive the call.
QCoro::Task<Turn> chat(APIClient& client, const BookHeaderSource& book, QList<ChatMessage> messages,
                       std::optional<QString> transcriptId, std::optional<Attachment> attachment)
{
    const QString path = QStringLiteral("/assistant/chat");
    APIClient::Request request = client.request(path, "POST");
    request.timeout = kTimeout;
    applyBook(request, path, &book);
    // Read back from the request the client prepared, so the payload's "tz" and the header name
    // the same zone.
    const QString zone = QString::fromUtf8(request.request.rawHeader("X-Time-Zone"));
    const MultipartBody body = chatBody(messages, zone, transcriptId, attachment);
    request.body = Multipart::httpBody(body);
    // Must come from the same body, since the content type names the boundary that separates its
    // parts.
    request.setHeader("Content-Type", body.contentType());
    QCoro::Task<QByteArray> sending = client.send(std::move(request));
    const QByteArray reply = co_await sending;
    co_return json::decodeBytes<Turn>(reply);
}

QCoro::Task<QList<ChatSession>> sessions(APIClient& client)
{
    APIClient::Request request = client.request(QStringLiteral("/chat-sessions"), "GET");
    request.timeout = kTimeout;
    QCoro::Task<QByteArray> sending = client.send(std::move(request));
    const QByteArray reply = co_await sending;
    // Reading into Lossy keeps one bad entry from failing the whole list: of three entries where
    // the second has no "id", the first and third are returned in order.
    const QList<Lossy> read = json::decodeBytes<QList<Lossy>>(reply);
    QList<ChatSession> out;
    out.reserve(read.size());
    for (const Lossy& entry : read) {
        if (entry.value)
            out.append(*entry.value);
    }
    co_return out;
}

QCoro::Task<void> saveSession(APIClient& client, QString id, QString title, QList<ChatMessage> messages)
{
    APIClient::Request request = client.request(QStringLiteral("/chat-sessions"), "POST");
    request.timeout = kTimeout;
    request.setBody(json::encodeBytes(Body{std::move(id), std::move(title), std::move(messages)}), "application/json");
    QCoro::Task<QByteArray> sending = client.send(std::move(request));
    // Awaited although the reply is unused, so that a failure is thrown to the caller.
    co_await sending;
}

} // namespace AssistantAPI
