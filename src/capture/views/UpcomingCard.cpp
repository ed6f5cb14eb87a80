/*
 * Turns the store's calendar meetings and the captures scheduled by link into rows, and passes the
 * rows' switch and cancel actions back to the store. A store change runs sync, which takes a
 * snapshot, compares it with the one last drawn and rebuilds the content when they differ. Rows
 * keep a copy of their item and don't update themselves; a new state reaches the screen as new
 * rows. The card holds the store and clock by reference, so both must outlive it.
 */
#include "capture/views/UpcomingCard.h"

#include "capture/CaptureText.h"
#include "capture/views/CaptureParts.h"
#include "capture/views/PlatformTile.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "ui/CardStyle.h"
#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/StyleButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace AP = AdaptivePalette;

namespace {
constexpr qreal kUpcomingCardRowSpacing = 12;
constexpr qreal kRowPadding = 4;

QHBoxLayout* rowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, int(pt(kRowPadding)), 0, int(pt(kRowPadding)));
    layout->setSpacing(int(pt(kUpcomingCardRowSpacing)));
    return layout;
}

// The stretch of 1 gives this column the spare width of the row, which pushes the switch or button
// added after it to the far edge.
QVBoxLayout* textColumn(QHBoxLayout* row)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(2)));
    row->addLayout(column, 1);
    return column;
}

// The section labels sit 6 points below what comes before them.
QWidget* sectionLabel(const QString& text, QWidget* parent)
{
    auto* host = new QWidget(parent);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, int(pt(6)), 0, 0);
    layout->addWidget(CaptureParts::sectionLabel(text, host));
    return host;
}
} // namespace

UpcomingRow::UpcomingRow(const CalendarMeeting& meeting, MeetingsStore& store, QWidget* parent)
    : QWidget(parent), m_meeting(meeting)
{
    QHBoxLayout* row = rowLayout(this);
    row->addWidget(new PlatformTile(meeting.platform, this), 0, Qt::AlignVCenter);
    QVBoxLayout* column = textColumn(row);
    // A narrow card takes more lines rather than cut a title or its times.
    m_title = CaptureParts::wrapped(meeting.title.isEmpty() ? QStringLiteral("Untitled meeting") : meeting.title, 13.5,
                                    QFont::DemiBold, AP::appText, this);
    m_detail = CaptureParts::wrapped(CaptureText::detailLine(meeting), 12, QFont::Normal, AP::appTextSecondary, this);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    m_switch = new DSSwitch(meeting.capturing, this);
    m_switch->setTint(AP::appGreenBright.light);
    m_switch->setToolTip(meeting.capturing ? QStringLiteral("The notetaker joins this meeting")
                                           : QStringLiteral("The notetaker stays out"));
    // Read from the label rather than from the meeting, so a meeting without a title is announced
    // with the same fallback that is on show.
    m_switch->setAccessibleName(QStringLiteral("Notetaker joins ") + m_title->text());
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    MeetingsStore* target = &store;
    // The handler runs long after the constructor's arguments may be gone, so it captures its own
    // copy of the id.
    const QString eventId = meeting.eventId;
    connect(m_switch, &DSSwitch::toggled, this, [this, target, eventId](bool on) {
        // The switch follows the store: it keeps showing the store's value until the reloaded list arrives.
        m_switch->setOn(m_meeting.capturing);
        // The store is passed along instead of the row, because the reload that follows can
        // replace this row while the request is still under way.
        detached(target, target->setCapture(eventId, on), "switch the notetaker for a calendar meeting");
    });
}

QString UpcomingRow::titleText() const
{
    return m_title->text();
}

QString UpcomingRow::detailText() const
{
    return m_detail->text();
}

ScheduledRow::ScheduledRow(const ScheduledNotetaker& item, MeetingsStore& store, QWidget* parent)
    : QWidget(parent), m_item(item)
{
    QHBoxLayout* row = rowLayout(this);
    row->addWidget(new PlatformTile(item.platform, this), 0, Qt::AlignVCenter);
    QVBoxLayout* column = textColumn(row);
    m_title = CaptureParts::wrapped(item.title.value_or(QStringLiteral("Meeting")), 13.5, QFont::DemiBold, AP::appText,
                                    this);
    m_when = CaptureParts::wrapped(CaptureText::scheduledWhen(item), 12, QFont::Normal, AP::appTextSecondary, this);
    column->addWidget(m_title);
    column->addWidget(m_when);
    m_cancel = new StyleButton(QStringLiteral("Cancel"), StyleButton::Kind::Secondary, true, this);
    m_cancel->setAccessibleName(QStringLiteral("Cancel ") + m_title->text());
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    MeetingsStore* target = &store;
    const QString sessionId = item.sessionId;
    connect(m_cancel, &PlainPress::clicked, this, [target, sessionId] {
        // Nothing is hidden or disabled here: the row stays until the store reports a list without
        // it and sync redraws.
        detached(target, target->cancelScheduled(sessionId), "cancel a scheduled notetaker");
    });
}

QString ScheduledRow::titleText() const
{
    return m_title->text();
}

QString ScheduledRow::whenText() const
{
    return m_when->text();
}

UpcomingCard::UpcomingCard(MeetingsStore& store, const Clock& clock, QWidget* parent)
    : Card(CardLook::page(), 16, parent), m_store(store), m_clock(clock)
{
    setObjectName(QStringLiteral("UpcomingCard"));
    body()->setSpacing(int(pt(10)));
    m_count = CaptureParts::line(QStringLiteral("0"), 12.5, QFont::Normal, AP::appTextSecondary);
    addContent(new CardTitle(QStringLiteral("Upcoming"), QStringLiteral("calendar"), m_count));
    auto* host = new QWidget;
    m_contentHost = new QVBoxLayout(host);
    m_contentHost->setContentsMargins(0, 0, 0, 0);
    addContent(host);
    connect(&store, &MeetingsStore::changed, this, &UpcomingCard::sync);
    // The signal reports later changes only, so the first drawing is started by hand.
    sync();
}

void UpcomingCard::sync()
{
    // A missing status counts as not connected. The date belongs to the snapshot because the day
    // groups depend on it: the same meetings on a new day compare as different and are drawn again
    // at the next store change.
    const Drawn now{m_store.isLoaded(), m_store.status() && m_store.status()->connected, m_store.upcoming(),
                    m_store.scheduled(), m_clock.now().toLocalTime().date()};
    // Both lists count: three calendar meetings and two scheduled captures show "5".
    m_count->setText(QString::number(now.upcoming.size() + now.scheduled.size()));
    // m_drawn is unset before the first drawing, so that one goes ahead even when the snapshot
    // holds nothing but defaults.
    if (m_drawn && *m_drawn == now)
        return;
    m_drawn = now;

    QVBoxLayout* column = renewCardContent(m_contentHost, m_content, 10);
    // Each branch below sets only what it shows, so what the last drawing left behind has to go
    // first.
    m_labels.clear();
    m_emptyDetail.clear();
    m_spinner = false;

    // This test must come first: a store that has not loaded yet has empty lists too and would
    // otherwise read "No upcoming meetings".
    if (!now.loaded) {
        m_spinner = true;
        auto* holder = new QHBoxLayout;
        const int pad = int(pt(20));
        holder->setContentsMargins(pad, pad, pad, pad);
        holder->addWidget(CaptureParts::busyRing(16, m_content), 0, Qt::AlignCenter);
        column->addLayout(holder);
    } else if (now.upcoming.isEmpty() && now.scheduled.isEmpty()) {
        m_emptyDetail = now.connected ? QStringLiteral("Meetings with a Zoom, Teams or Meet link show here.")
                                      : QStringLiteral("Connect your calendar, or paste a meeting link to send the notetaker.");
        column->addWidget(new EmptyMessage(QStringLiteral("calendar.badge.clock"), QStringLiteral("No upcoming meetings"),
                                           m_emptyDetail, m_content));
    } else {
        for (const MeetingDayGroup& group : CaptureText::dayGroups(now.upcoming, m_clock.now())) {
            m_labels.append(group.label.toUpper());
            column->addWidget(sectionLabel(group.label, m_content));
            for (const CalendarMeeting& meeting : group.meetings)
                column->addWidget(new UpcomingRow(meeting, m_store, m_content));
        }
        // Without scheduled captures the heading is left out as well, so no label stands over an
        // empty section.
        if (!now.scheduled.isEmpty()) {
            m_labels.append(QStringLiteral("SCHEDULED BY LINK"));
            column->addWidget(sectionLabel(QStringLiteral("Scheduled by link"), m_content));
            for (const ScheduledNotetaker& item : now.scheduled)
                column->addWidget(new ScheduledRow(item, m_store, m_content));
        }
    }
    m_contentHost->addWidget(m_content);
}

QString UpcomingCard::countText() const
{
    return m_count->text();
}

QStringList UpcomingCard::sectionLabels() const
{
    return m_labels;
}

QList<UpcomingRow*> UpcomingCard::upcomingRows() const
{
    // Rows are found by parentage, not from a list of their own. This works because sync makes
    // m_content the direct parent of each row; a row wrapped in another widget would be missed
    // here. Layout nesting does not matter, since layouts are not widgets.
    return m_content ? m_content->findChildren<UpcomingRow*>(Qt::FindDirectChildrenOnly) : QList<UpcomingRow*>();
}

QList<ScheduledRow*> UpcomingCard::scheduledRows() const
{
    return m_content ? m_content->findChildren<ScheduledRow*>(Qt::FindDirectChildrenOnly) : QList<ScheduledRow*>();
}

bool UpcomingCard::showsSpinner() const
{
    return m_spinner;
}

QString UpcomingCard::emptyDetail() const
{
    return m_emptyDetail;
}
