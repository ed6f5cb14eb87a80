/*
 * Holds time still until a test calls set() or advance(). The instant and the zone are kept apart,
 * so setTimeZone() changes the zone reported without moving the instant that now() returns.
 */
#pragma once
#include "platform/Clock.h"

// Fixed, hand-advanced time.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc()),
                       QTimeZone zone = QTimeZone("Europe/London"))
        : m_now(std::move(start)), m_zone(std::move(zone)) {}
    QDateTime now() const override { return m_now; }
    QTimeZone timeZone() const override { return m_zone; }
    void set(const QDateTime& when) { m_now = when; }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }
    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }

private:
    QDateTime m_now;
    QTimeZone m_zone;
};
