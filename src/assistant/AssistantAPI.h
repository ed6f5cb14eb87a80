#pragma once
#include "assistant/AssistantRecords.h"
#include "net/Multipart.h"

#include <QCoro/QCoroTask>

class APIClient;
class BookHeaderSource;

// The assistant's calls through the general client (one renewal and resend on a 401), each with a 180-second
// time-out. Only paths under "/assistant/" carry "X-Book" (while a book is open); "/chat-sessions" never does.
namespace AssistantAPI {

inline constexpr auto kTimeout = std::chrono::seconds(180);

// "bl-" followed by a new random UUID in upper case.
inline QByteArray newBoundary()
{
    return Multipart::newBoundary("bl-");
}

// The chat request's body: a "payload" part (no type) holding {"messages":[{role,content,context?}],"tz",
// "transcript_id": id or null}, then, for a question not about a meeting, the attached file as
// "application/octet-stream" under its cleaned name,
// streamed from disk. Throws FileReadError when the attached file cannot be read.
MultipartBody chatBody(const QList<ChatMessage>& messages, const QString& timeZone,
                       const std::optional<QString>& transcriptId, const std::optional<Attachment>& attachment,
                       QByteArray boundary = newBoundary());

// Throws APIClientError, FileReadError, json::DecodeError (a reply that is not an object).
QCoro::Task<Turn> chat(APIClient& client, const BookHeaderSource& book, QList<ChatMessage> messages,
                       std::optional<QString> transcriptId, std::optional<Attachment> attachment);
// The saved conversations in the reply's order; an element that is not a readable conversation is skipped.
QCoro::Task<QList<ChatSession>> sessions(APIClient& client);
// The reply is not read.
QCoro::Task<void> saveSession(APIClient& client, QString id, QString title, QList<ChatMessage> messages);

} // namespace AssistantAPI
