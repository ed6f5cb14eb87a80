#pragma once
#include "platform/LatestAction.h"
#include "team/TeamCalls.h"

#include <QObject>
#include <optional>

class Clock;
class MinutesAPI;

// The activity tab's state: the chosen period, the last reply for it and the words of a failed load. Choosing
// another period forgets the data and loads anew; the reply of an earlier period's load is dropped, whatever it
// brings, so it never shows under the new heading nor leaves a false error over the new data.
class TeamActivityModel : public QObject {
    Q_OBJECT
public:
    using Period = team::TeamPeriod;
    TeamActivityModel(MinutesAPI& api, const Clock& clock, QObject* parent = nullptr);

    Period period() const { return m_period; }
    const std::optional<TeamActivityData>& data() const { return m_data; }
    const QString& error() const { return m_load.error(); }
    // No data and no error: the progress shows (a null reply keeps it, as nothing is known).
    bool waiting() const { return !m_data && m_load.error().isEmpty(); }

    // Loads the chosen period (the tab shown).
    void load();
    // Another period: the data goes first, then it loads. The chosen one again does nothing.
    void selectPeriod(Period period);

    // "2025 so far", "June so far" or "May", the month from the data's start, else now.
    QString periodTitle() const;
    // The tiles' tooltip.
    QString comparedText() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> loading();

    MinutesAPI& m_api;
    const Clock& m_clock;
    Period m_period = Period::Month;
    std::optional<TeamActivityData> m_data;
    LatestAction m_load;
};
