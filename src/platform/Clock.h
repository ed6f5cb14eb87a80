#pragma once
#include <QDateTime>
#include <QTimeZone>

// The time source of everything that decides on "now", so tests can fix it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The device's zone; its IANA id travels in the X-Time-Zone header.
    virtual QTimeZone timeZone() const { return QTimeZone::systemTimeZone(); }

    static Clock& system();
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

