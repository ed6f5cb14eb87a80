#pragma once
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

// Reads the server-sent events of one minutes stream from blocks of bytes split anywhere. Lines end at a line feed
// (one carriage return before it is dropped); whole lines only are decoded, so a character split between blocks is
// read whole, and ill-formed UTF-8 becomes U+FFFD. A block of fields becomes an event at its blank line.
//
// The bytes held back (an unfinished line plus the data of an unfinished block) are capped: a stream that passes
// the cap yields one error event with overflowText and nothing after it, instead of growing without bound.
class MinutesSSEParser {
public:
    static constexpr qsizetype kDefaultLimit = 8 * 1024 * 1024;
    static const QString overflowText;
    static const QString defaultErrorText; // an "error" event without a usable message

    explicit MinutesSSEParser(qsizetype limit = kDefaultLimit) : m_limit(limit) {}

    // The events the complete lines now received produce, in order.
    QList<MinutesSSEEvent> feed(QByteArrayView bytes);
    // One line without its terminator (a final carriage return already dropped).
    std::optional<MinutesSSEEvent> handleLine(QByteArrayView line);
    // The event of a dispatched block from its name and joined data.
    static std::optional<MinutesSSEEvent> makeEvent(QByteArrayView name, const QByteArray& data);

    bool failed() const { return m_failed; }
    qsizetype heldBytes() const { return m_leftover.size() + m_dataBytes; }

private:
    void takeLine(QByteArrayView line, QList<MinutesSSEEvent>& out);
    bool overLimit() const { return heldBytes() > m_limit; }
    void fail(QList<MinutesSSEEvent>& out);

    qsizetype m_limit;
    QByteArray m_leftover;
    QByteArray m_currentEvent;
    QList<QByteArray> m_dataLines;
    qsizetype m_dataBytes = 0;
    bool m_failed = false;
};
