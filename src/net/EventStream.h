#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Frames an event stream read in blocks split anywhere. Lines end at a line feed (one carriage return before it is
// dropped) and are handed on whole, so a character split between blocks arrives whole; ill-formed UTF-8 becomes
// U+FFFD. Each line goes to the receiver as it completes; a blank line that ends a block holding "data" fields then
// hands on the block's event: its "event" name and its data lines joined by line feeds.
//
// The bytes held back (a line plus the data of an unfinished block) are capped: past the cap the receiver hears
// overflow() once, instead of that line, and nothing after it, however the bytes were split.
class EventStreamFraming {
public:
    static constexpr qsizetype kDefaultLimit = 8 * 1024 * 1024;

    class Receiver {
    public:
        virtual void line(QByteArrayView line) = 0;
        virtual void event(QByteArrayView name, const QByteArray& data) = 0;
        virtual void overflow() = 0;

    protected:
        ~Receiver() = default;
    };

    explicit EventStreamFraming(qsizetype limit = kDefaultLimit) : m_limit(limit) {}

    void feed(QByteArrayView bytes, Receiver& receiver);
    // The end of the stream: an unfinished last line is taken as a line; an unfinished block is dropped.
    void finish(Receiver& receiver);

    bool failed() const { return m_failed; }
    qsizetype heldBytes() const { return m_leftover.size() + m_dataBytes; }

private:
    void takeLine(QByteArrayView line, Receiver& receiver);
    void takeField(QByteArrayView line, Receiver& receiver);
    bool overLimit() const { return heldBytes() > m_limit; }
    void fail(Receiver& receiver);

    qsizetype m_limit;
    QByteArray m_leftover;
    QByteArray m_currentEvent;
    QList<QByteArray> m_dataLines;
    qsizetype m_dataBytes = 0;
    bool m_failed = false;
};
