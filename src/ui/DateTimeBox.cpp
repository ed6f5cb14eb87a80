/*
 * Keeps one optional moment and derives both boxes from it. A pick in either box goes through
 * pick(), which fills in the other half, stores the result, has showValue() rewrite both boxes and
 * only then emits picked(); setValue() shares showValue() but emits nothing. The stored value is
 * converted to the clock's zone before its date and time are read.
 */
#include "ui/DateTimeBox.h"

#include "platform/Clock.h"
#include "ui/DateBox.h"
#include "ui/Fonts.h"
#include "ui/TimeBox.h"

#include <QHBoxLayout>

DateTimeBox::DateTimeBox(const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_day(new FutureDateBox(QString(), &clock))
    , m_time(new TimeBox)
{
    m_time->setFixedWidth(int(pt(kTimeWidth)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(8)));
    row->addWidget(m_day, 1);
    row->addWidget(m_time);
    setFocusProxy(m_day);
    connect(m_day, &DateBox::picked, this, [this](const QString& day) { pick(DateBox::parseDay(day), std::nullopt); });
    connect(m_time, &TimeBox::picked, this,
            [this](const QString& time) { pick(std::nullopt, QTime::fromString(time, QStringLiteral("HH:mm"))); });
}

void DateTimeBox::setValue(std::optional<QDateTime> value)
{
    // An invalid date-time is stored as none, so later code need only test whether m_value is set.
    m_value = value && value->isValid() ? value : std::nullopt;
    showValue();
}

void DateTimeBox::pick(std::optional<QDate> day, std::optional<QTime> time)
{
    const QTimeZone zone = m_clock.timeZone();
    const QDateTime now = m_clock.now().toTimeZone(zone);
    const QDateTime shown = m_value ? m_value->toTimeZone(zone) : QDateTime();
    // Integer division drops to the quarter already begun: at 10:44, 44 / 15 * 15 = 30 gives
    // 10:30.
    const QTime nowQuarter(now.time().hour(), now.time().minute() / 15 * 15);
    const QDate useDay = day ? *day : shown.isValid() ? shown.date() : now.date();
    const QTime useTime = time ? *time : shown.isValid() ? shown.time() : nowQuarter;
    if (!useDay.isValid() || !useTime.isValid())
        return;
    m_value = QDateTime(useDay, useTime, zone);
    showValue();
    emit picked(*m_value);
}

void DateTimeBox::showValue()
{
    if (!m_value) {
        m_day->setValue(QString());
        m_time->setValue(QString());
        return;
    }
    const QDateTime local = m_value->toTimeZone(m_clock.timeZone());
    m_day->setValue(DateBox::formatDay(local.date()));
    m_time->setValue(local.time().toString(QStringLiteral("HH:mm")));
}
