/*
 * Cuts incoming blocks into lines, cleans each line and gathers its fields until a blank line
 * completes an event. Between calls, m_leftover carries the unfinished line, while m_dataLines and
 * m_currentEvent carry the unfinished block. Call finish() after the last feed(), or a last line
 * without a line feed is never handed on.
 */
#include "net/EventStream.h"

#include <QString>
#include <utility>

void EventStreamFraming::feed(QByteArrayView bytes, Receiver& receiver)
{
    if (m_failed)
        return;
    // Only the new bytes are searched: what is held back holds no line feed.
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype feedAt = bytes.indexOf('\n', from);
        if (feedAt < 0)
            break;
        // With a limit of 10, 4 data bytes gathered and 3 bytes left over, a piece of 4 makes 11
        // and fails before its line is handed on.
        const QByteArrayView piece = bytes.sliced(from, feedAt - from);
        // Checked whole, so the cap does not depend on how the bytes were split.
        if (m_leftover.size() + piece.size() + m_dataBytes > m_limit) {
            fail(receiver);
            return;
        }
        if (m_leftover.isEmpty()) {
            takeLine(piece, receiver);
        } else {
            m_leftover.append(piece);
            // The local array owns the bytes that takeLine views, and m_leftover is already empty
            // for the next line.
            const QByteArray line = std::exchange(m_leftover, QByteArray());
            takeLine(line, receiver);
        }
        if (m_failed)
            return;
        from = feedAt + 1;
    }
    if (from < bytes.size())
        m_leftover.append(bytes.sliced(from));
    // Catches a line that never ends as soon as the held bytes pass the limit, without waiting for
    // its line feed.
    if (overLimit())
        fail(receiver);
}

void EventStreamFraming::finish(Receiver& receiver)
{
    if (m_failed || m_leftover.isEmpty())
        return;
    if (overLimit()) {
        fail(receiver);
        return;
    }
    const QByteArray line = std::exchange(m_leftover, QByteArray());
    takeLine(line, receiver);
}

void EventStreamFraming::takeLine(QByteArrayView line, Receiver& receiver)
{
    // Done before the blank-line test, so a line holding just a carriage return also ends a block.
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isValidUtf8()) {
        takeField(line, receiver);
    } else {
        const QByteArray mended = QString::fromUtf8(line).toUtf8();
        takeField(mended, receiver);
    }
}

void EventStreamFraming::takeField(QByteArrayView line, Receiver& receiver)
{
    receiver.line(line);
    if (line.isEmpty()) {
        // The list is tested, not the byte count: a lone "data:" adds one empty entry and still
        // gives an event.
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
            // The block is emptied before the receiver is called, so heldBytes() no longer counts
            // it there.
            m_dataLines.clear();
            m_dataBytes = 0;
            const QByteArray name = std::exchange(m_currentEvent, QByteArray());
            receiver.event(name, data);
        }
        m_currentEvent.clear();
        return;
    }
    if (line.front() == ':')
        return; // a comment: a line only
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView name = colon < 0 ? line : line.first(colon);
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    // Just one space goes: "data:  x" with two keeps " x". Without a colon the whole line is the
    // name and the value is empty.
    if (value.startsWith(' '))
        value = value.sliced(1);
    if (name == "event") {
        // A later "event" field in the same block replaces the earlier one, while "data" fields
        // add up.
        m_currentEvent = value.toByteArray();
    } else if (name == "data") {
        m_dataLines.append(value.toByteArray());
        m_dataBytes += value.size();
    }
}

void EventStreamFraming::fail(Receiver& receiver)
{
    // Set before overflow() is called, so feed() and finish() do nothing from then on.
    m_failed = true;
    m_leftover.clear();
    m_dataLines.clear();
    m_dataBytes = 0;
    m_currentEvent.clear();
    receiver.overflow();
}
