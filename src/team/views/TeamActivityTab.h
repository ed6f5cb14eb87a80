#pragma once
#include "team/TeamGeometry.h"
#include "team/TeamRecords.h"

#include <QWidget>

class Clock;
class KitText;
class QuietSpinner;
class MinutesAPI;
class Segmented;
class TeamActivityModel;

// One count of the period beside its change from the period before.
class TeamStatTile : public QWidget {
    Q_OBJECT
public:
    TeamStatTile(const QString& label, team::CountForm form, QWidget* parent = nullptr);
    void setCounts(double current, double previous);
    QString valueText() const { return m_value; }
    team::Change change() const { return m_change; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    team::CountForm m_form;
    QString m_value;
    team::Change m_change;
};

// The counts person by person, as bars against the busiest person; rows are painted, so a large team stays cheap.
class TeamPeopleBars : public QWidget {
    Q_OBJECT
public:
    explicit TeamPeopleBars(QWidget* parent = nullptr);
    void setPeople(QList<TeamPersonCounts> people);
    // The first word of the name, the whole name when it has none.
    static QString shortName(const QString& name);
    static QString countLine(const TeamPersonCounts& person);
    // The bars of row `index` laid out at this width: the track, the meetings and the minutes bar.
    struct RowBars {
        QRectF track;
        qreal meetings = 0;
        qreal minutes = 0;
    };
    RowBars rowBars(int index) const;
    // Whether each bar sits under its name and counts (and the legend under the title), at this width.
    bool stacked() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF rowRect(int index) const;
    static bool stackedAt(qreal width);
    static qreal lineBlock(bool stacked);
    int heightAt(bool stacked) const;

    QList<TeamPersonCounts> m_people;
    qint64 m_peak = 1;
};

// The team's events, newest first as sent, each with its badge and day; painted, with the rows' heights kept per width.
class TeamEventFeed : public QWidget {
    Q_OBJECT
public:
    TeamEventFeed(const Clock& clock, QWidget* parent = nullptr);
    void setEvents(QList<TeamEvent> events);
    // The day line under an event: "Today · sub".
    QString subLine(const TeamEvent& event) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Whether row `index` draws the line down to the next badge.
    bool hasConnector(int index) const { return index + 1 < m_events.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows(int width) const;

    const Clock& m_clock;
    QList<TeamEvent> m_events;
    mutable int m_laidWidth = -1;
    mutable QList<qreal> m_tops;     // each row's top, then the total height
    mutable QList<qreal> m_advances; // each event's text on one line: measured once, whatever the width
};

// The activity tab of the team page: the period switch and title, the three counts, the by-person bars, the events
// and the footnote. Its state starts afresh each time it is made.
class TeamActivityTab : public QWidget {
    Q_OBJECT
public:
    TeamActivityTab(MinutesAPI& api, const Clock& clock, QWidget* parent = nullptr);

    TeamActivityModel& model() const { return *m_model; }
    QString title() const;
    QString errorText() const;
    bool showsProgress() const;
    bool showsData() const;
    Segmented* periodSwitch() const { return m_switch; }
    TeamStatTile* tile(int index) const { return m_tiles.at(index); }
    TeamPeopleBars* peopleBars() const { return m_bars; }
    TeamEventFeed* feed() const { return m_feed; }
    QString emptyEventsText() const;

private:
    void sync();

    TeamActivityModel* m_model;
    KitText* m_title;
    Segmented* m_switch;
    KitText* m_error;
    QWidget* m_progress;
    QWidget* m_tilesRow;
    QList<TeamStatTile*> m_tiles;
    QWidget* m_barsCard;
    TeamPeopleBars* m_bars;
    QWidget* m_events;
    KitText* m_nothing;
    TeamEventFeed* m_feed;
};
