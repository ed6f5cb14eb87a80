/*
 * Loads the team's activity for one period at a time and words its headings. load() detaches
 * loading(), which passes the call to m_load, and the reply ends in m_data. selectPeriod() empties
 * that state before it loads again.
 */
#include "team/TeamActivityModel.h"

#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/DisplayDates.h"
#include "platform/SetIfChanged.h"

TeamActivityModel::TeamActivityModel(MinutesAPI& api, const Clock& clock, QObject* parent)
    : QObject(parent), m_api(api), m_clock(clock), m_load({[this] { Q_EMIT changed(); }, QString(), {}})
{
}

void TeamActivityModel::load()
{
    detached(this, loading(), "team activity");
}

QCoro::Task<void> TeamActivityModel::loading()
{
    const Period period = m_period;
    QCoro::Task<std::optional<TeamActivityData>> call = team::teamActivity(m_api, period);
    const auto keep = [this](std::optional<TeamActivityData> reply) { m_data = std::move(reply); };
    co_await m_load.run(this, std::move(call), keep);
}

void TeamActivityModel::selectPeriod(Period period)
{
    if (!setIfChanged(m_period, period))
        return;
    m_data.reset();
    m_load.supersede();
    m_load.clearError();
    // Sent before load(), so the views drop the old figures as soon as the heading changes.
    Q_EMIT changed();
    load();
}

QString TeamActivityModel::periodTitle() const
{
    const QDateTime now = m_clock.now();
    if (m_period == Period::Year)
        return QString::number(now.toLocalTime().date().year()) + QStringLiteral(" so far");
    // Stays empty without data or when the start cannot be read; the current month is named then.
    // Data from 1 May under Last gives "May", under Month "May so far".
    std::optional<QDateTime> from;
    if (m_data)
        from = readServerDateTime(m_data->stats.from);
    const QString month = formatDisplayDate(from.value_or(now), QStringLiteral("MMMM"));
    return m_period == Period::Month ? month + QStringLiteral(" so far") : month;
}

QString TeamActivityModel::comparedText() const
{
    return QStringLiteral("Compared with ")
        + (m_period == Period::Year ? QStringLiteral("last year") : QStringLiteral("the month before"));
}
