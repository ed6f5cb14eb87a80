#include "minutes/generation/MinutesSSE.h"

#include "platform/TextTrim.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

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

std::optional<PlainMember> plainMember(QByteArrayView data)
{
    if (data.size() < 7 || data.front() != '{' || data.back() != '}' || data.at(1) != '"'
        || data.at(data.size() - 2) != '"')
        return std::nullopt;
    const qsizetype keyEnd = data.indexOf('"', 2);
    if (keyEnd < 0 || keyEnd + 3 > data.size() - 2 || data.at(keyEnd + 1) != ':' || data.at(keyEnd + 2) != '"')
        return std::nullopt;
    const QByteArrayView key = data.sliced(2, keyEnd - 2);
    const QByteArrayView value = data.sliced(keyEnd + 3, data.size() - 2 - (keyEnd + 3));
    for (const QByteArrayView part : {key, value}) {
        for (const char c : part) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\')
                return std::nullopt;
        }
    }
    return PlainMember{key, value};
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
    if (name != "progress" && name != "chunk" && name != "done" && name != "error")
        return std::nullopt;
    const std::optional<PlainMember> plain = plainMember(data);
    QJsonObject payload;
    if (!plain) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
        if (parseError.error == QJsonParseError::NoError && document.isObject())
            payload = document.object();
    }
    // A text value of the payload; none when the key is missing or not text.
    const auto textOf = [&](QLatin1String key) -> std::optional<QString> {
        if (plain) {
            if (plain->key != QByteArrayView(key.data(), key.size()))
                return std::nullopt;
            return QString::fromUtf8(plain->value);
        }
        const QJsonValue value = payload.value(key);
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    };
    if (name == "progress") {
        if (auto stage = textOf(QLatin1String("stage")); stage && !stage->isEmpty())
            return MinutesSSEEvent::progress(*stage);
        return std::nullopt;
    }
    if (name == "chunk") {
        if (auto text = textOf(QLatin1String("text")); text && !text->isEmpty())
            return MinutesSSEEvent::chunk(*text);
        return std::nullopt;
    }
    if (name == "done")
        return MinutesSSEEvent::done(textOf(QLatin1String("formattedMinutes")));
    if (name == "error") {
        if (auto message = textOf(QLatin1String("message")); message && !message->isEmpty())
            return MinutesSSEEvent::error(*message);
        return MinutesSSEEvent::error(defaultErrorText);
    }
    return std::nullopt;
}
