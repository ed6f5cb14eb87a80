#pragma once
#include "capture/CalendarConnectService.h"
#include "capture/MeetingsStore.h"
#include "ui/Card.h"

class DSSwitch;
class KitText;
class QVBoxLayout;
class StyleButton;

// One upcoming calendar meeting: platform tile, title, detail line and the switch that tells the service whether
// its notetaker joins. The switch shows the store's value; it moves only when the store's reloaded list says so.
class UpcomingRow : public QWidget {
    Q_OBJECT
public:
    UpcomingRow(const CalendarMeeting& meeting, MeetingsStore& store, QWidget* parent = nullptr);
    const CalendarMeeting& meeting() const { return m_meeting; }
    DSSwitch* captureSwitch() const { return m_switch; }
    QString titleText() const;
    QString detailText() const;

private:
    CalendarMeeting m_meeting;
    KitText* m_title;
    KitText* m_detail;
    DSSwitch* m_switch;
};

// One notetaker capture scheduled by link, with its "Cancel" button (sent at once, without asking).
class ScheduledRow : public QWidget {
    Q_OBJECT
public:
    ScheduledRow(const ScheduledNotetaker& item, MeetingsStore& store, QWidget* parent = nullptr);
    const ScheduledNotetaker& item() const { return m_item; }
    StyleButton* cancelButton() const { return m_cancel; }
    QString titleText() const;
    QString whenText() const;

private:
    ScheduledNotetaker m_item;
    KitText* m_title;
    KitText* m_when;
    StyleButton* m_cancel;
};

// The upcoming meetings of the connected calendars grouped by day, then the captures scheduled by link; a progress
// indicator until the store has loaded once, an empty message when there is nothing.
class UpcomingCard : public Card {
    Q_OBJECT
public:
    UpcomingCard(MeetingsStore& store, const class Clock& clock, QWidget* parent = nullptr);

    QString countText() const;
    // The section labels and rows on show, in order.
    QStringList sectionLabels() const;
    QList<UpcomingRow*> upcomingRows() const;
    QList<ScheduledRow*> scheduledRows() const;
    bool showsSpinner() const;
    // The empty message's detail, empty when no empty message shows.
    QString emptyDetail() const;

private:
    void sync();

    MeetingsStore& m_store;
    const Clock& m_clock;
    KitText* m_count;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentHost;
    QStringList m_labels;
    QString m_emptyDetail;
    bool m_spinner = false;
    // What the card last drew, so a store change that leaves it alone redraws nothing.
    struct Drawn {
        bool loaded = false;
        bool connected = false;
        QList<CalendarMeeting> upcoming;
        QList<ScheduledNotetaker> scheduled;
        QDate today;
        bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> m_drawn;
};
