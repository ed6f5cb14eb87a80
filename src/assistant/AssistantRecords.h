#pragma once
#include "json/Json.h"
#include "json/JsonLenient.h"

#include <array>

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The assistant's records. Keys travel exactly as the fields are named (no case conversion), but for the card's
// "transcript_id" and "job_id". Every field reads leniently: missing, null or of another type gives its default, so
// a message or a card always reads when it is an object; only a saved conversation without a readable "id" fails.

struct AssistantCardItem {
    QString label;
    std::optional<QString> sub;
    std::optional<QString> href;
    std::optional<QString> badge;
    bool operator==(const AssistantCardItem&) const = default;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr auto jsonFields()
    {
        using T = AssistantCardItem;
        return std::tuple{json::field("label", &T::label), json::field("sub", &T::sub),
                          json::field("href", &T::href),
                          json::field("badge", &T::badge)};
    }
};

// A result card. The record carries whatever the service sends; the card view draws its title, label, sub, href
// and items only.
struct AssistantCard {
    QString type;
    std::optional<QString> title;
    std::optional<QString> label;
    std::optional<QString> sub;
    std::optional<QString> href;
    std::optional<QString> empty;
    std::optional<QList<AssistantCardItem>> items;
    std::optional<QString> transcriptId;
    std::optional<QString> format;
    std::optional<QString> kind;
    std::optional<QString> token;
    std::optional<QList<QString>> lines;
    std::optional<QString> button;
    std::optional<QString> status;
    std::optional<QString> error;
    std::optional<QString> filename;
    std::optional<QString> text;
    std::optional<QString> action;
    std::optional<QMap<QString, QString>> params;
    std::optional<QString> jobId;
    std::optional<QList<AssistantCard>> cards;
    std::optional<QString> id;
    std::optional<double> progress;
    bool operator==(const AssistantCard&) const; // defaulted where the type is complete (it nests itself)
    static constexpr bool jsonReadsLeniently = true;
    static constexpr auto jsonFields()
    {
        using T = AssistantCard;
        return std::tuple{
            json::field("type", &T::type), json::field("title", &T::title),
            json::field("label", &T::label), json::field("sub", &T::sub),
            json::field("href", &T::href), json::field("empty", &T::empty),
            json::field("items", &T::items),
            json::field("transcript_id", &T::transcriptId),
            json::field("format", &T::format), json::field("kind", &T::kind),
            json::field("token", &T::token), json::field("lines", &T::lines),
            json::field("button", &T::button), json::field("status", &T::status),
            json::field("error", &T::error), json::field("filename", &T::filename),
            json::field("text", &T::text), json::field("action", &T::action),
            json::field("params", &T::params),
            json::field("job_id", &T::jobId),
            json::field("cards", &T::cards), json::field("id", &T::id),
            json::field("progress", &T::progress)};
    }
};

struct ChatMessage {
    QString role = QStringLiteral("assistant"); // "user" or "assistant"
    QString content;
    QString timestamp; // ISO 8601, UTC, when the message was made here
    std::optional<QList<AssistantCard>> cards;
    std::optional<QList<QString>> steps;
    std::optional<QString> context; // the service's own, sent back with the message in later questions
    bool operator==(const ChatMessage&) const = default;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr auto jsonFields()
    {
        using T = ChatMessage;
        return std::tuple{json::field("role", &T::role),
                          json::field("content", &T::content),
                          json::field("timestamp", &T::timestamp),
                          json::field("cards", &T::cards),
                          json::field("steps", &T::steps),
                          json::field("context", &T::context)};
    }
};

// A conversation saved on the service.
struct ChatSession {
    QString id;
    QString title;
    QList<ChatMessage> messages;
    QString createdAt;
    bool operator==(const ChatSession&) const = default;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 1> jsonRequired{"id"};
    static constexpr auto jsonFields()
    {
        using T = ChatSession;
        return std::tuple{json::field("id", &T::id), json::field("title", &T::title),
                          json::field("messages", &T::messages),
                          json::field("createdAt", &T::createdAt)};
    }
};

namespace AssistantAPI {

// The answer to one question.
struct Turn {
    QString reply; // Markdown of the dock's small subset
    QList<AssistantCard> cards;
    std::optional<QString> context;
    std::optional<QList<QString>> steps;
    bool operator==(const Turn&) const = default;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr auto jsonFields()
    {
        using T = Turn;
        return std::tuple{json::field("reply", &T::reply),
                          json::field("cards", &T::cards),
                          json::field("context", &T::context),
                          json::field("steps", &T::steps)};
    }
};

// The conversation sent for saving.
struct Body {
    QString id;
    QString title;
    QList<ChatMessage> messages;
    BOARDLYN_JSON_FIELDS(Body, id, title, messages)
};

// A file attached to the next question. It stays on disk and is streamed into the request when sent; `size` is
// what it held when attached.
struct Attachment {
    QString path;
    QString fileName; // the last component of the path
    qint64 size = 0;
    bool operator==(const Attachment&) const = default;
};

// A list element that may not read: `value` is none then, and the list drops it.
struct Lossy {
    std::optional<ChatSession> value;
};

} // namespace AssistantAPI

template<>
struct json::Codec<AssistantAPI::Lossy> {
    static constexpr bool acceptsNull = true;
    static AssistantAPI::Lossy decode(const QJsonValue& v, const DecodeOptions& o);
    static QJsonValue encode(const AssistantAPI::Lossy& v, const EncodeOptions& o);
};

BOARDLYN_JSON_EXTERN(AssistantAPI::Body)

// The text a message shows: a question sent with a file ("📎", the file name, a line feed, the question) shows the
// question only (empty when there is no line feed); anything else shows as it is.
QString questionText(const QString& content);
