/*
 * Lets the user pick a time of day from a scrolling popup and keeps it as text in a box. The box
 * creates the popup, which reports a choice by signal and then closes and deletes itself; the box
 * checks the time, stores it and passes it on. Inside the popup, mouse, wheel and keys change the
 * hovered row, the focused row and the scroll offset, and painting and hit testing both work from
 * that offset. A value set by code takes another path, which emits nothing.
 */
#include "ui/TimeBox.h"


#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DateBox.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QWheelEvent>
#include <algorithm>

namespace {
const QString kTimeFormat = QStringLiteral("HH:mm");
constexpr qreal kListRow = 32;
constexpr int kListRowsShown = 8;
constexpr qreal kListPadding = 6;
constexpr qreal kListWidth = 120;
constexpr qreal kListRadius = 12;
constexpr qreal kTimeIcon = 16;
constexpr int kStepMinutes = 15;

// Any other text gives an invalid QTime, which the callers test with isValid(): "24:00" has the
// right length but is no time of the day.
QTime parseTime(const QString& text)
{
    // Exactly HH:mm: "9:5" or "09:05:00" are not times of the box.
    return text.size() == 5 ? QTime::fromString(text, kTimeFormat) : QTime();
}
} // namespace

// ---- The list ----

TimePopup::TimePopup(const QString& chosen, QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_chosen(parseTime(chosen).isValid() ? chosen : QString())
{
    // Closing destroys the popup, and that clears the box's QPointer so the list can be opened
    // again.
    setAttribute(Qt::WA_DeleteOnClose);
    // The press outside that closes the popup is not replayed to the widget under it, so a press
    // on the box closes the list without opening it anew.
    setAttribute(Qt::WA_NoMouseReplay);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The role first: naming the widget makes its accessible face, which keeps the role it had then.
    setWidgetRole(this, QAccessible::List);
    setAccessibleName(tr("Times"));
    // 1440 minutes in steps of 15 make 96 rows, from 00:00 to 23:45.
    for (int minutes = 0; minutes < 24 * 60; minutes += kStepMinutes)
        m_times.append(QTime(minutes / 60, minutes % 60).toString(kTimeFormat));
    // A time off the quarters, such as 10:07, gets its own row. Sorting as text is enough to put
    // it between 10:00 and 10:15, because hours and minutes have two digits.
    if (!m_chosen.isEmpty() && !m_times.contains(m_chosen)) {
        m_times.append(m_chosen);
        std::sort(m_times.begin(), m_times.end());
    }
    scrollTo(m_chosen.isEmpty() ? QStringLiteral("10:00") : m_chosen);
}

QSize TimePopup::sizeHint() const
{
    return QSize(int(pt(kListWidth)), int(2 * pt(kListPadding) + kListRowsShown * pt(kListRow)));
}

// The scroll offset is already taken off, so a row scrolled out of sight gives a rectangle above
// or below the popup, not an empty one.
QRect TimePopup::rowRect(const QString& time) const
{
    const qsizetype row = m_times.indexOf(time);
    if (row < 0)
        return {};
    return QRectF(pt(kListPadding), pt(kListPadding) + qreal(row) * pt(kListRow) - m_scroll,
                  sizeHint().width() - 2 * pt(kListPadding), pt(kListRow))
        .toRect();
}

// Moves the keyboard focus to the row as well. The whole-number division 8 / 3 leaves two rows
// above it: 10:00 is row 40 of the plain list, so row 38 comes to the top. Near the ends of the
// list setScroll() limits this.
void TimePopup::scrollTo(const QString& time)
{
    const qsizetype row = m_times.indexOf(time);
    if (row < 0)
        return;
    m_focus = int(row);
    // The row a third of the way down, so earlier times show above it.
    setScroll(int(qreal(row) * pt(kListRow) - pt(kListRow) * (kListRowsShown / 3)));
}

void TimePopup::setScroll(int pixels)
{
    // The furthest offset shows the last eight rows: with 96 rows, 88 rows' height. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int most = int(m_times.size() * pt(kListRow) - kListRowsShown * pt(kListRow));
    if (setIfChanged(m_scroll, std::clamp(pixels, 0, std::max(0, most))))
        update();
}

// Scrolls no further than needed. With rows 38 to 45 in view, row 48 moves the offset to row 41
// and becomes the lowest one shown.
void TimePopup::keepInView(int row)
{
    const int top = int(row * pt(kListRow));
    const int bottom = int((row + 1) * pt(kListRow));
    const int shown = int(kListRowsShown * pt(kListRow));
    if (top < m_scroll)
        setScroll(top);
    else if (bottom > m_scroll + shown)
        setScroll(bottom - shown);
    // The focused row may have changed without any scrolling, and setScroll() then asks for no
    // repaint.
    update();
}

int TimePopup::rowAt(const QPoint& point) const
{
    // The padding must be ruled out first: int() cuts toward zero, so at offset 0 a point just
    // above the first row would otherwise count as row 0.
    if (point.y() < pt(kListPadding) || point.y() >= height() - pt(kListPadding))
        return -1;
    const int row = int((point.y() - pt(kListPadding) + m_scroll) / pt(kListRow));
    return row >= 0 && row < m_times.size() ? row : -1;
}

void TimePopup::mouseMoveEvent(QMouseEvent* event)
{
    if (setIfChanged(m_hover, rowAt(event->position().toPoint())))
        update();
}

void TimePopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    emit chosen(m_times.at(row));
    close();
}

void TimePopup::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units and moves two rows; turning up is positive and lowers the
    // offset.
    setScroll(m_scroll - event->angleDelta().y() / 120 * int(pt(kListRow)) * 2);
    event->accept();
}

// Keys that move change m_focus, held within the list, and go on to keepInView() at the end.
// Choosing, closing and keys passed to the base class return before that.
void TimePopup::keyPressEvent(QKeyEvent* event)
{
    const int last = int(m_times.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Up: m_focus = std::max(0, m_focus - 1); break;
    case Qt::Key_Down: m_focus = std::min(last, m_focus + 1); break;
    case Qt::Key_PageUp: m_focus = std::max(0, m_focus - kListRowsShown); break;
    case Qt::Key_PageDown: m_focus = std::min(last, m_focus + kListRowsShown); break;
    case Qt::Key_Home: m_focus = 0; break;
    case Qt::Key_End: m_focus = last; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit chosen(m_times.at(m_focus));
        close();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default: {
        // Typing the hour ("9", "14") goes to it; a third digit starts again.
        const QString text = event->text();
        if (text.size() != 1 || !text.at(0).isDigit())
            return QWidget::keyPressEvent(event);
        m_typed = m_typed.size() >= 2 ? text : m_typed + text;
        const int hour = m_typed.toInt();
        // "1" then "4" goes to 14:00. "2" then "7" would make 27, so the 7 starts a new hour and
        // goes to 07:00.
        if (hour > 23)
            m_typed = text;
        const QString target = QTime(std::min(m_typed.toInt(), 23), 0).toString(kTimeFormat);
        m_focus = int(std::max<qsizetype>(0, m_times.indexOf(target)));
        break;
    }
    }
    keepInView(m_focus);
}

void TimePopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, rect(), {Palette::white, Palette::lineStrong, pt(kListRadius)});
    // Rows partly scrolled out are cut at the padding, so they do not run over the card's rounded
    // ends.
    painter.setClipRect(QRectF(rect()).adjusted(0, pt(kListPadding), 0, -pt(kListPadding)));
    painter.setFont(Fonts::figtree(13));
    for (int row = 0; row < m_times.size(); ++row) {
        const QRectF cell = rowRect(m_times.at(row));
        if (cell.bottom() < 0 || cell.top() > height())
            continue;
        // The chosen row keeps its ink fill under the pointer or the keyboard focus; other rows
        // share one soft fill for both.
        const bool chosen = m_times.at(row) == m_chosen;
        painter.setPen(Qt::NoPen);
        if (chosen) {
            painter.setBrush(Palette::ink);
            painter.drawRoundedRect(cell.adjusted(0, 1, 0, -1), 8, 8);
        } else if (row == m_hover || row == m_focus) {
            painter.setBrush(Palette::fillSoft);
            painter.drawRoundedRect(cell.adjusted(0, 1, 0, -1), 8, 8);
        }
        painter.setPen(chosen ? Palette::white : Palette::ink);
        painter.drawText(cell.adjusted(pt(10), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_times.at(row));
    }
}

// ---- The box ----

TimeBox::TimeBox(const QString& value, QWidget* parent) : PickerBox(parent), m_value(value)
{
    setAccessibleName(tr("Time"));
    setAccessibleDescription(shownText());
}

// A value that is not a time stays in m_value as given, but the box shows it as empty.
QString TimeBox::shownText() const
{
    return parseTime(m_value).isValid() ? m_value : QString();
}

void TimeBox::setValue(const QString& value)
{
    if (!setIfChanged(m_value, value))
        return;
    setAccessibleDescription(shownText());
    update();
}

QSize TimeBox::sizeHint() const
{
    const QFontMetrics metrics(Fonts::figtree(13));
    // Measured on a fixed sample, so the box keeps its width whatever time it holds, or none.
    return QSize(int(2 * pt(DateBox::kPadding) + metrics.horizontalAdvance(QStringLiteral("00:00")) + pt(8)
                     + pt(kTimeIcon)),
                 int(pt(DateBox::kHeight)));
}

QSize TimeBox::minimumSizeHint() const
{
    return sizeHint();
}

void TimeBox::openList()
{
    if (m_popup)
        return;
    auto* popup = new TimePopup(m_value, this);
    connect(popup, &TimePopup::chosen, this, &TimeBox::userPicked);
    // pickerOpen() turns false when the popup is gone, so the box is painted again then.
    connect(popup, &QObject::destroyed, this, [this] { update(); });
    m_popup = popup;
    popup->setFixedWidth(std::max(popup->sizeHint().width(), width()));
    placeUnder(popup, this);
    popup->show();
    popup->setFocus(Qt::PopupFocusReason);
}

void TimeBox::userPicked(const QString& time)
{
    // In an empty box, picking 10:00, the row the list opened at, is a change and is emitted.
    // Picking the time already held emits nothing.
    if (!parseTime(time).isValid() || !setIfChanged(m_value, time))
        return;
    setAccessibleDescription(shownText());
    update();
    emit picked(time);
}

void TimeBox::paintEvent(QPaintEvent*)
{
    paintBox(shownText(), DSIconName::chevronDown);
}
