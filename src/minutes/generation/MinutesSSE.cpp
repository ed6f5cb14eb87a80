/*
 * Turns the raw bytes of a minutes stream into typed events. feed() passes each block to the
 * framing, which holds unfinished input between calls and calls back into a receiver that exists
 * for that one call and appends to the returned list. Colon lines become events from their own
 * text, while named blocks go through makeEvent(), which reads the JSON payload and drops progress
 * and chunk blocks that carry no text. An overflow of the framing is reported as an ordinary error
 * event.
 */
#include "minutes/generation/MinutesSSE.h"

#include "platform/TextTrim.h"
#include "json/JsonLenient.h"

const QString MinutesSSEParser::overflowText =
    QStringLiteral("The minutes stream sent more than can be read at once. Please try again.");
const QString MinutesSSEParser::defaultErrorText = QStringLiteral("Minutes generation failed");

namespace {

// The shape nearly every payload has, {"<key>":"<text>"} with no escape, no control character and no blank: its text
// is its bytes as they stand, so the general JSON reader is not needed. Anything else goes to the JSON reader.
struct PlainMember {
    QByteArrayView key;
    QByteArrayView value;
};

// The returned views point into `data` and are valid only as long as it is. In {"text":"Hi"}, 13
// bytes long, the key ends at the quote at index 6, and the value starts at 9 with 13 - 2 - 9 = 2
// bytes.
std::optional<PlainMember> plainMember(QByteArrayView data)
{
    // The shortest match, {"":""}, has 7 bytes; the size test also keeps the fixed indexes below
    // in range.
    if (data.size() < 7 || data.front() != '{' || data.back() != '}' || data.at(1) != '"'
        || data.at(data.size() - 2) != '"')
        return std::nullopt;
    const qsizetype keyEnd = data.indexOf('"', 2);
    // In {"text":"} one quote would both open and close the value: keyEnd + 3 is 9, past the
    // closing quote at 8, so it is rejected.
    if (keyEnd < 0 || keyEnd + 3 > data.size() - 2 || data.at(keyEnd + 1) != ':' || data.at(keyEnd + 2) != '"')
        return std::nullopt;
    const QByteArrayView key = data.sliced(2, keyEnd - 2);
    const QByteArrayView value = data.sliced(keyEnd + 3, data.size() - 2 - (keyEnd + 3));
    for (const QByteArrayView part : {key, value}) {
        for (const char c : part) {
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed
            // and count as control characters. A quote within the value means more members, as in
            // {"a":"b","c":"d"}.
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\')
                return std::nullopt;
        }
    }
    return PlainMember{key, value};
}

// What the events' payloads carry; a key missing or not text is none.
struct MinutesPayload {
    std::optional<QString> stage;
    std::optional<QString> text;
    std::optional<QString> formattedMinutes;
    std::optional<QString> message;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(MinutesPayload, stage, text, formattedMinutes, message)
};

MinutesPayload readPayload(const QByteArray& data)
{
    MinutesPayload payload;
    if (const std::optional<PlainMember> plain = plainMember(data)) {
        const QString value = QString::fromUtf8(plain->value);
        if (plain->key == "stage")
            payload.stage = value;
        else if (plain->key == "text")
            payload.text = value;
        else if (plain->key == "formattedMinutes")
            payload.formattedMinutes = value;
        else if (plain->key == "message")
            payload.message = value;
        return payload;
    }
    try {
        payload = json::decodeBytes<MinutesPayload>(data);
    } catch (const json::DecodeError&) {
        // Not JSON, or not an object: a payload with nothing in it.
    }
    return payload;
}

} // namespace

namespace {

class MinutesEvents final : public EventStreamFraming::Receiver {
public:
    explicit MinutesEvents(QList<MinutesSSEEvent>& out) : m_out(out) {}

    void line(QByteArrayView line) override
    {
        if (line.isEmpty() || line.front() != ':')
            return;
        const QString text = trimBlanks(QString::fromUtf8(line.sliced(1)));
        if (text == QLatin1String("connected"))
            m_out.append(MinutesSSEEvent::connected());
        else if (text == QLatin1String("heartbeat"))
            m_out.append(MinutesSSEEvent::heartbeat());
        else
            m_out.append(MinutesSSEEvent::comment(text));
    }
    void event(QByteArrayView name, const QByteArray& data) override
    {
        if (std::optional<MinutesSSEEvent> made = MinutesSSEParser::makeEvent(name, data))
            m_out.append(std::move(*made));
    }
    void overflow() override { m_out.append(MinutesSSEEvent::error(MinutesSSEParser::overflowText)); }

private:
    QList<MinutesSSEEvent>& m_out;
};

} // namespace

QList<MinutesSSEEvent> MinutesSSEParser::feed(QByteArrayView bytes)
{
    QList<MinutesSSEEvent> out;
    MinutesEvents events(out);
    m_framing.feed(bytes, events);
    return out;
}

std::optional<MinutesSSEEvent> MinutesSSEParser::makeEvent(QByteArrayView name, const QByteArray& data)
{
    // Tested before the payload is read, so that blocks of other names cost no decoding.
    if (name != "progress" && name != "chunk" && name != "done" && name != "error")
        return std::nullopt;
    const MinutesPayload payload = readPayload(data);
    if (name == "progress") {
        if (payload.stage && !payload.stage->isEmpty())
            return MinutesSSEEvent::progress(*payload.stage);
        return std::nullopt;
    }
    if (name == "chunk") {
        if (payload.text && !payload.text->isEmpty())
            return MinutesSSEEvent::chunk(*payload.text);
        return std::nullopt;
    }
    // The event is made even without formatted minutes, because it also marks the stream as
    // complete.
    if (name == "done")
        return MinutesSSEEvent::done(payload.formattedMinutes);
    if (name == "error") {
        // An error block is never dropped for lack of a message; the default text stands in.
        if (payload.message && !payload.message->isEmpty())
            return MinutesSSEEvent::error(*payload.message);
        return MinutesSSEEvent::error(defaultErrorText);
    }
    return std::nullopt;
}
