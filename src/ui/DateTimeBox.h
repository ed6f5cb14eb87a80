#pragma once
#include <QDateTime>
#include <QWidget>
#include <optional>

class Clock;
class FutureDateBox;
class TimeBox;

// A day box and a time box side by side for one moment, read in the clock's zone. Empty while it has none; the
// user's pick of either half gives it one, the other half taken from the moment shown, else from the clock's now (the
// time to the quarter hour below, as a new meeting would start). Only the user's pick emits picked().
class DateTimeBox : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kTimeWidth = 96;

    explicit DateTimeBox(const Clock& clock, QWidget* parent = nullptr);

    const std::optional<QDateTime>& value() const { return m_value; }
    void setValue(std::optional<QDateTime> value);
    FutureDateBox* dayBox() const { return m_day; }
    TimeBox* timeBox() const { return m_time; }

signals:
    void picked(const QDateTime& value);

private:
    void pick(std::optional<QDate> day, std::optional<QTime> time);
    void showValue();

    const Clock& m_clock;
    std::optional<QDateTime> m_value;
    FutureDateBox* m_day;
    TimeBox* m_time;
};
