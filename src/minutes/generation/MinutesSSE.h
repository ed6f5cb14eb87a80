#pragma once
#include "net/EventStream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// One event of a minutes stream.
struct MinutesSSEEvent {
    enum class Kind { comment, progress, chunk, done, error, connected, heartbeat };
    Kind kind = Kind::heartbeat;
    // comment: the trimmed text; progress: the stage; chunk: the piece; done: the formatted minutes, when sent;
    // error: the message. None for connected and heartbeat.
    std::optional<QString> text;

    static MinutesSSEEvent comment(QString text) { return {Kind::comment, std::move(text)}; }
    static MinutesSSEEvent progress(QString stage) { return {Kind::progress, std::move(stage)}; }
    static MinutesSSEEvent chunk(QString piece) { return {Kind::chunk, std::move(piece)}; }
    static MinutesSSEEvent done(std::optional<QString> formatted = std::nullopt) { return {Kind::done, std::move(formatted)}; }
    static MinutesSSEEvent error(QString message) { return {Kind::error, std::move(message)}; }
    static MinutesSSEEvent connected() { return {Kind::connected, std::nullopt}; }
    static MinutesSSEEvent heartbeat() { return {Kind::heartbeat, std::nullopt}; }

    bool operator==(const MinutesSSEEvent&) const = default;
};

// Decodes the events of one minutes stream from blocks of bytes split anywhere, over the event-stream framing:
// comment lines become connected, heartbeat or comment events, blocks named progress, chunk, done or error their
// events. Past the framing's cap the stream yields one error event with overflowText and nothing after it.
class MinutesSSEParser {
public:
    static constexpr qsizetype kDefaultLimit = EventStreamFraming::kDefaultLimit;
    static const QString overflowText;
    static const QString defaultErrorText; // an "error" event without a usable message

    explicit MinutesSSEParser(qsizetype limit = kDefaultLimit) : m_framing(limit) {}

    // The events the complete lines now received produce, in order.
    QList<MinutesSSEEvent> feed(QByteArrayView bytes);
    // The event of a dispatched block from its name and joined data.
    static std::optional<MinutesSSEEvent> makeEvent(QByteArrayView name, const QByteArray& data);

    bool failed() const { return m_framing.failed(); }
    qsizetype heldBytes() const { return m_framing.heldBytes(); }

private:
    EventStreamFraming m_framing;
};
