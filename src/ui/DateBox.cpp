/*
 * Shows a date field and the month calendar that opens under it. PickerBox turns a click or a key
 * into openPicker(); DateBox answers by creating a DatePopup, whose chosen() signal reaches
 * userPicked(), where the value is stored and picked() is emitted. The value is kept as text and
 * parsed whenever it is shown, so text that is not a day stays stored but reads as empty. In the
 * popup m_month decides the grid and m_focus the day the keys act on, and showMonth() keeps both
 * in the same month.
 */
#include "ui/DateBox.h"

#include "platform/Clock.h"
#include "platform/DisplayDates.h"
#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/PopupPlace.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr qreal kCalPadding = 12;
constexpr qreal kCalCell = 36;
constexpr qreal kCalHead = 36;     // the month title and its arrows
constexpr qreal kCalWeekdays = 24; // the row of weekday initials
constexpr qreal kCalRadius = 12;
constexpr qreal kCalArrow = 28;
constexpr qreal kBoxIcon = 16;
// Six rows hold the longest case, a 31-day month starting on a Sunday: 6 + 31 = 37 cells, more
// than five rows of 7. The popup's height therefore stays the same for every month.
constexpr int kCalRows = 6;

// A fixed locale keeps the month names in the title and in the box the same whatever the system's
// language is.
QLocale dateBoxLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// For paths from dsIconShape() that are stroked directly; unlike in paintDSIcon(), the width stays
// 2 whatever the glyph's size.
QPen iconPen(const QColor& colour)
{
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}
} // namespace

PickerBox::PickerBox(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(pt(DateBox::kHeight)));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // A reader hears a box that opens a list of choices, not a plain panel.
    setWidgetRole(this, QAccessible::ComboBox);
}

void PickerBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    openPicker();
}

void PickerBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_F4:
        openPicker();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The width left after both paddings, the icon and a gap of 6 before it. If pt() returned its
// numbers unchanged, a box 200 wide would leave 200 - 20 - 16 - 6 = 158.
int PickerBox::textRoom() const
{
    return int(width() - 2 * pt(DateBox::kPadding) - pt(kBoxIcon) - pt(6));
}

void PickerBox::paintBox(const QString& text, DSIconName icon, const QString& placeholder)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = hasFocus() ? Palette::cobalt : Palette::line;
    dsCardBackground(painter, rect(), {Palette::white, border, pt(DateBox::kRadius)});
    const qreal pad = pt(DateBox::kPadding);
    const QRectF glyph(width() - pad - pt(kBoxIcon), (height() - pt(kBoxIcon)) / 2, pt(kBoxIcon), pt(kBoxIcon));
    painter.setFont(Fonts::figtree(13));
    painter.setPen(text.isEmpty() ? Palette::placeholder : Palette::ink);
    // Measured with the painter's font, which must be set before this, and shortened with an
    // ellipsis so that long text does not run under the icon.
    painter.drawText(
        QRectF(pad, 0, textRoom(), height()), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter.font()).elidedText(text.isEmpty() ? placeholder : text, Qt::ElideRight, textRoom()));
    painter.setPen(iconPen(pickerOpen() ? Palette::ink : Palette::muted));
    painter.drawPath(dsIconShape(icon, glyph));
}

void placeUnder(QWidget* popup, QWidget* anchor)
{
    // The popup has not been shown yet, so it is brought to its proper size before that size is
    // used for placing.
    popup->adjustSize();
    const int gap = int(pt(4));
    // The gap is counted as part of the height, so the search for room includes it. Below the
    // anchor the popup then moves down by the gap; above it, the popup stays at the top of the
    // space and the gap is left between the two.
    const PopupPlace place = placePopup(anchor, popup->size() + QSize(0, gap), false);
    popup->move(place.at + QPoint(0, place.above ? 0 : gap));
}

// ---- The calendar ----

DatePopup::DatePopup(QDate chosen, QDate today, QDate last, QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_chosen(chosen)
    , m_today(today)
    , m_last(last)
{
    // Closing also destroys the popup, so the box must hold it through a pointer that clears
    // itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoMouseReplay); // a click on the box closes the calendar without opening it again
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The role first: naming the widget makes its accessible face, which keeps the role it had then.
    setWidgetRole(this, QAccessible::Dialog);
    setAccessibleName(tr("Calendar"));
    // The highlight starts on the chosen day, else on today, but not past the limit, so that
    // Return straight after opening has a day it can choose.
    m_focus = chosen.isValid() ? chosen : today;
    if (m_last.isValid() && m_focus > m_last)
        m_focus = m_last;
    showMonth(m_focus);
}

QSize DatePopup::sizeHint() const
{
    // Unscaled this is 24 + 7 × 36 = 276 wide and 24 + 36 + 24 + 6 × 36 = 300 high.
    return QSize(int(2 * pt(kCalPadding) + 7 * pt(kCalCell)),
                 int(2 * pt(kCalPadding) + pt(kCalHead) + pt(kCalWeekdays) + kCalRows * pt(kCalCell)));
}

// Ignores an invalid day. When the highlight lies in another month it moves into the new one,
// keeping its day number where that exists: from 31 January to February 2026 it becomes the 28th.
// The highlight may land after the last allowed day; choose() then refuses it.
void DatePopup::showMonth(const QDate& day)
{
    if (!day.isValid())
        return;
    m_month = QDate(day.year(), day.month(), 1);
    if (m_focus.year() != m_month.year() || m_focus.month() != m_month.month())
        m_focus = QDate(m_month.year(), m_month.month(), std::min(std::max(m_focus.day(), 1), m_month.daysInMonth()));
    update();
}

QString DatePopup::monthTitle() const
{
    return dateBoxLocale().toString(m_month, QStringLiteral("MMMM yyyy"));
}

QDate DatePopup::firstShown() const
{
    // October 2026 starts on a Thursday (4), so the grid starts 3 days earlier, on 28 September. A
    // month starting on a Monday begins in the first cell.
    return m_month.addDays(1 - m_month.dayOfWeek()); // Monday is 1
}

// Counts the days from the first cell, then splits the count into column and row: 8 October 2026
// is 10 days after 28 September, so column 3, row 1. The validity test matters because daysTo()
// returns 0 for an invalid date, which would otherwise get the first cell.
QRect DatePopup::dayRect(const QDate& day) const
{
    const qint64 index = firstShown().daysTo(day);
    if (!day.isValid() || index < 0 || index >= 7 * kCalRows)
        return {};
    const qreal top = pt(kCalPadding) + pt(kCalHead) + pt(kCalWeekdays);
    return QRectF(pt(kCalPadding) + qreal(index % 7) * pt(kCalCell), top + qreal(index / 7) * pt(kCalCell),
                  pt(kCalCell), pt(kCalCell))
        .toRect();
}

// The two arrows sit side by side against the right padding, so this one starts two arrow widths
// before it and nextRect() one width further on. It depends on width(), so the popup needs its
// final size first.
QRect DatePopup::previousRect() const
{
    const qreal y = pt(kCalPadding) + (pt(kCalHead) - pt(kCalArrow)) / 2;
    return QRectF(width() - pt(kCalPadding) - 2 * pt(kCalArrow), y, pt(kCalArrow), pt(kCalArrow)).toRect();
}

QRect DatePopup::nextRect() const
{
    return previousRect().translated(int(pt(kCalArrow)), 0);
}

// Tests the same rectangles that painting uses, so a click always meets the day drawn there. A
// point outside the cells gives an invalid date, which allowed() turns down.
QDate DatePopup::dayAt(const QPoint& point) const
{
    const QDate first = firstShown();
    for (int i = 0; i < 7 * kCalRows; ++i) {
        const QDate day = first.addDays(i);
        if (dayRect(day).contains(point))
            return day;
    }
    return {};
}

// The last day itself is allowed, and an invalid m_last means there is no limit.
bool DatePopup::allowed(const QDate& day) const
{
    return day.isValid() && (!m_last.isValid() || day <= m_last);
}

// A refused day leaves the calendar open. Grey days of the neighbouring months can be chosen too,
// as only the limit counts.
void DatePopup::choose(const QDate& day)
{
    if (!allowed(day))
        return;
    // Sent before close(), because closing starts the popup's deletion.
    emit chosen(day);
    close();
}

void DatePopup::mouseMoveEvent(QMouseEvent* event)
{
    const QDate day = dayAt(event->position().toPoint());
    // Days that cannot be chosen are stored as no hover at all, and moving within one cell causes
    // no repaint.
    if (setIfChanged(m_hover, allowed(day) ? day : QDate()))
        update();
}

void DatePopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (previousRect().contains(at)) {
        // The arrows are not held back by the limit: later months can be viewed, with their days
        // drawn as disabled.
        showMonth(m_month.addMonths(-1));
        return;
    }
    if (nextRect().contains(at)) {
        showMonth(m_month.addMonths(1));
        return;
    }
    choose(dayAt(at));
}

void DatePopup::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -7; break;
    case Qt::Key_Down: step = 7; break;
    case Qt::Key_PageUp:
        // addMonths() shortens the day where needed, and it is not restored later: 31 March goes
        // to 28 February in 2026, and Page Down from there gives 28 March.
        m_focus = m_focus.addMonths(-1);
        showMonth(m_focus);
        return;
    case Qt::Key_PageDown:
        m_focus = m_focus.addMonths(1);
        showMonth(m_focus);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_focus);
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A step may cross into the next month, and showMonth() then turns the page: Right on 31
    // October shows November.
    m_focus = m_focus.addDays(step);
    showMonth(m_focus);
}

void DatePopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, rect(), {Palette::white, Palette::lineStrong, pt(kCalRadius)});

    const qreal pad = pt(kCalPadding);
    painter.setPen(Palette::ink);
    painter.setFont(Fonts::figtree(14, QFont::DemiBold));
    painter.drawText(QRectF(pad + 6, pad, width() - 2 * pad, pt(kCalHead)), Qt::AlignLeft | Qt::AlignVCenter,
                     monthTitle());
    painter.setPen(iconPen(Palette::muted));
    const auto arrow = [&](DSIconName icon, const QRect& box) {
        // QRect::center() is rounded to whole pixels towards the top left, and the 0.5 moves the
        // glyph back towards the middle.
        const QRectF glyph(box.center().x() - pt(kBoxIcon) / 2 + 0.5, box.center().y() - pt(kBoxIcon) / 2 + 0.5,
                           pt(kBoxIcon), pt(kBoxIcon));
        painter.drawPath(dsIconShape(icon, glyph));
    };
    arrow(DSIconName::chevronLeft, previousRect());
    arrow(DSIconName::chevronRight, nextRect());

    painter.setFont(Fonts::figtree(11.5, QFont::DemiBold));
    painter.setPen(Palette::placeholder);
    const QStringList initials{QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
                               QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
    for (int i = 0; i < 7; ++i)
        painter.drawText(QRectF(pad + i * pt(kCalCell), pad + pt(kCalHead), pt(kCalCell), pt(kCalWeekdays)),
                         Qt::AlignCenter, initials.at(i));

    const QDate first = firstShown();
    for (int i = 0; i < 7 * kCalRows; ++i) {
        const QDate day = first.addDays(i);
        // The inset of 2 leaves a space of 4 between the fills of neighbouring days.
        const QRectF cell = QRectF(dayRect(day)).adjusted(2, 2, -2, -2);
        // Comparing month numbers is enough: the grid spans 42 days and cannot reach the same
        // month of another year.
        const bool inMonth = day.month() == m_month.month();
        const bool can = allowed(day);
        const bool chosen = day == m_chosen;
        painter.setPen(Qt::NoPen);
        // The chosen day's fill wins over hover and highlight, and the keyboard highlight shows
        // only while the popup has the focus.
        if (chosen) {
            painter.setBrush(Palette::ink);
            painter.drawRoundedRect(cell, 8, 8);
        } else if (day == m_hover || (day == m_focus && hasFocus())) {
            painter.setBrush(Palette::fillSoft);
            painter.drawRoundedRect(cell, 8, 8);
        }
        if (day == m_today && !chosen) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Palette::cobalt, 1.5));
            // Moved in by half the 1.5 pen width, so the ring's outer edge stays on the cell's
            // edge.
            painter.drawRoundedRect(cell.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
        }
        QColor text = chosen ? Palette::white : inMonth ? Palette::ink : Palette::placeholder;
        // Comes last, so a day past the limit looks disabled even when it is the chosen one.
        if (!can)
            text = Palette::disabled;
        painter.setPen(text);
        painter.setFont(Fonts::figtree(13, chosen ? QFont::DemiBold : QFont::Normal));
        painter.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
    }
}

// ---- The box ----

DateBox::DateBox(const QString& value, const Clock* clock, QWidget* parent) : DateBox(value, clock, parent, false) {}

// The clock is not owned: one passed in must outlive the box, and null selects the system clock.
DateBox::DateBox(const QString& value, const Clock* clock, QWidget* parent, bool anyDay)
    : PickerBox(parent), m_clock(clock ? clock : &Clock::system()), m_anyDay(anyDay), m_value(value)
{
    setAccessibleName(tr("Date"));
    setAccessibleDescription(shownText());
}

QDate DateBox::parseDay(const QString& text)
{
    return parseISODay(text);
}

// Pads with zeros, so 5 March 2026 becomes "2026-03-05"; an invalid day gives the empty text.
QString DateBox::formatDay(const QDate& day)
{
    if (!day.isValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QDate DateBox::today() const
{
    // The moment is moved into the clock's time zone before the date is taken: 23:30 UTC on 1 May
    // is already 2 May in a zone two hours ahead.
    return m_clock->now().toTimeZone(m_clock->timeZone()).date();
}

QDate DateBox::lastDay() const
{
    // An invalid date stands for no limit, which is how DatePopup::allowed() reads it.
    return m_anyDay ? QDate() : today();
}

void DateBox::setPlaceholder(const QString& text)
{
    if (!setIfChanged(m_placeholder, text))
        return;
    setAccessibleDescription(looksEmpty() ? m_placeholder : shownText());
    update();
}

QString DateBox::shownText() const
{
    const QDate day = parseDay(m_value);
    return day.isValid() ? dateBoxLocale().toString(day, QStringLiteral("d MMM yyyy")) : QString();
}

// Stores the text as given, even if it is not a day, and emits nothing, so a caller can set it in
// answer to picked() without a loop.
void DateBox::setValue(const QString& value)
{
    if (!setIfChanged(m_value, value))
        return;
    setAccessibleDescription(shownText());
    update();
}

QSize DateBox::sizeHint() const
{
    const QFontMetrics metrics(Fonts::figtree(13));
    // A sample date sets the width, in the font paintBox() uses. The gap of 8 against the 6 in
    // textRoom() leaves a little to spare, so a date of this length is not shortened.
    const int text = metrics.horizontalAdvance(QStringLiteral("30 Sep 2026"));
    return QSize(int(2 * pt(kPadding) + text + pt(8) + pt(kBoxIcon)), int(pt(kHeight)));
}

QSize DateBox::minimumSizeHint() const
{
    return sizeHint();
}

void DateBox::openCalendar()
{
    // Only one calendar at a time; m_popup becomes null by itself once the popup is destroyed.
    if (m_popup)
        return;
    // The limit follows the calendar: a box opened after midnight allows the new day.
    auto* popup = new DatePopup(parseDay(m_value), today(), lastDay(), this);
    connect(popup, &DatePopup::chosen, this, &DateBox::userPicked);
    // The icon is drawn darker while the calendar is open, so the box has to be repainted when it
    // goes away.
    connect(popup, &QObject::destroyed, this, [this] { update(); });
    m_popup = popup;
    placeUnder(popup, this);
    popup->show();
    popup->setFocus(Qt::PopupFocusReason);
}

void DateBox::userPicked(const QDate& day)
{
    // Checks the limit again on the box's own clock, independently of the limit the popup was
    // given when it opened.
    if (!day.isValid() || (!m_anyDay && day > today()))
        return;
    const QString text = formatDay(day);
    // Picking the day already held gives the same text and ends here without picked().
    if (!setIfChanged(m_value, text))
        return;
    setAccessibleDescription(shownText());
    update();
    // Emitted last, so a slot that calls value() or shownText() already sees the new day.
    emit picked(text);
}

void DateBox::paintEvent(QPaintEvent*)
{
    paintBox(shownText(), DSIconName::calendar, m_placeholder);
}
