/*
 * Holds the record code that is kept out of the header: the self-nesting card's comparison, the
 * codec that turns an unreadable conversation into an empty entry, and the rule for a message's
 * shown text.
 */
#include "assistant/AssistantRecords.h"

bool AssistantCard::operator==(const AssistantCard&) const = default;

BOARDLYN_JSON_INSTANTIATE(AssistantAPI::Body)

AssistantAPI::Lossy json::Codec<AssistantAPI::Lossy>::decode(const QJsonValue& v, const DecodeOptions& o)
{
    try {
        return {json::decode<ChatSession>(v, o)};
    } catch (const json::DecodeError&) {
        return {}; // dropped from its list; the elements around it still read
    }
}

QJsonValue json::Codec<AssistantAPI::Lossy>::encode(const AssistantAPI::Lossy& v, const EncodeOptions& o)
{
    return v.value ? json::encode(*v.value, o) : QJsonValue(QJsonValue::Null);
}

QString questionText(const QString& content)
{
    static const QString paperclip = QStringLiteral("\U0001F4CE");
    if (!content.startsWith(paperclip))
        return content;
    const qsizetype newline = content.indexOf(QLatin1Char('\n'));
    // Only the first line feed counts, so a question of several lines keeps its own.
    return newline < 0 ? QString() : content.mid(newline + 1);
}
