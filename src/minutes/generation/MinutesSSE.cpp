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

QList<MinutesSSEEvent> MinutesSSEParser::feed(QByteArrayView bytes)
{
    QList<MinutesSSEEvent> out;
    if (m_failed)
        return out;
    // Only the new bytes are searched: what is held back holds no line feed.
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype feedAt = bytes.indexOf('\n', from);
        if (feedAt < 0)
            break;
        const QByteArrayView piece = bytes.sliced(from, feedAt - from);
        if (m_leftover.isEmpty()) {
            takeLine(piece, out);
        } else {
            m_leftover.append(piece);
            const QByteArray line = std::exchange(m_leftover, QByteArray());
            takeLine(line, out);
        }
        if (m_failed)
            return out;
        from = feedAt + 1;
    }
    if (from < bytes.size())
        m_leftover.append(bytes.sliced(from));
    if (overLimit())
        fail(out);
    return out;
}

void MinutesSSEParser::takeLine(QByteArrayView line, QList<MinutesSSEEvent>& out)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (std::optional<MinutesSSEEvent> event = line.isValidUtf8() ? handleLine(line)
                                                                   : handleLine(QString::fromUtf8(line).toUtf8()))
        out.append(std::move(*event));
    if (overLimit())
        fail(out);
}

void MinutesSSEParser::fail(QList<MinutesSSEEvent>& out)
{
    m_failed = true;
    m_leftover.clear();
    m_dataLines.clear();
    m_dataBytes = 0;
    m_currentEvent.clear();
    out.append(MinutesSSEEvent::error(overflowText));
}

std::optional<MinutesSSEEvent> MinutesSSEParser::handleLine(QByteArrayView line)
{
    if (line.isEmpty()) {
        std::optional<MinutesSSEEvent> event;
        if (!m_dataLines.isEmpty()) {
            QByteArray data;
            if (m_dataLines.size() == 1) {
                data = m_dataLines.constFirst();
            } else {
                data.reserve(m_dataBytes + m_dataLines.size());
                for (qsizetype i = 0; i < m_dataLines.size(); ++i) {
                    if (i > 0)
                        data.append('\n');
                    data.append(m_dataLines.at(i));
                }
            }
            event = makeEvent(m_currentEvent, data);
            m_dataLines.clear();
            m_dataBytes = 0;
        }
        m_currentEvent.clear();
        return event;
    }
    if (line.front() == ':') {
        const QString text = trimBlanks(QString::fromUtf8(line.sliced(1)));
        if (text == QLatin1String("connected"))
            return MinutesSSEEvent::connected();
        if (text == QLatin1String("heartbeat"))
            return MinutesSSEEvent::heartbeat();
        return MinutesSSEEvent::comment(text);
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView name = colon < 0 ? line : line.first(colon);
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);
    if (name == "event") {
        m_currentEvent = value.toByteArray();
    } else if (name == "data") {
        m_dataLines.append(value.toByteArray());
        m_dataBytes += value.size();
    }
    return std::nullopt;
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
