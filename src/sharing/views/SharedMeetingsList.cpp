/*
 * Shows the shared meetings as painted rows in a list view, a spinner until the store has loaded,
 * and a text when no row is left. A change of the store or of the query runs showRows(), which
 * narrows the store's rows and hands them to the model; the model passes only the difference on to
 * the view where it can. The delegate paints from the model's roles and places the parts with
 * cells(), which the event filter also uses to tell what the mouse is on, so drawing and clicking
 * agree.
 */
#include "sharing/views/SharedMeetingsList.h"

#include "book/DisplayHelpers.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/DisplayDates.h"
#include "platform/SetIfChanged.h"
#include "sharing/SharedMeetingsStore.h"
#include "sharing/SharingText.h"
#include "team/TeamText.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/RoundedBlock.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Widths and paddings in points, turned to pixels by pt() where they are used. The columns are
// laid from the right edge inwards, and the title gets what is left.
constexpr qreal kSharedPadLeft = 20;
constexpr qreal kSharedPadRight = 12;
constexpr qreal kSharedPadY = 12;
constexpr qreal kSharedGap = 14;
constexpr qreal kSharedDay = 64;
constexpr qreal kSharedDuration = 72;
constexpr qreal kSharedChipSlot = 128;
constexpr qreal kSharedTrail = 32;
constexpr qreal kSharedMinTitle = 160; // the title's least width before the duration, then the day, go
constexpr qreal kSharedBadge = 18;

QFont sharedTitleFont() { return Fonts::figtree(16, QFont::Medium); }
QFont sharedLineFont() { return Fonts::figtree(13); }
QFont sharedCellFont() { return Fonts::figtree(14); }
QFont sharedChipFont() { return Fonts::figtree(12, QFont::DemiBold); }

// The title line, a 3-point gap and the taller of sharer line and badge, with padding above and
// below, but at least 64 points. It depends on no row's data: the delegate's size hint and the
// height of the box both count on one height for all rows.
int sharedRowHeight()
{
    const qreal line = std::max(QFontMetricsF(sharedLineFont()).height(), pt(kSharedBadge));
    const qreal content = QFontMetricsF(sharedTitleFont()).height() + pt(3) + line;
    return int(std::ceil(std::max(pt(64), content + 2 * pt(kSharedPadY))));
}
} // namespace

// The narrowed rows; the texts a row shows are worked out when it is painted, so a long list costs only its rows in
// view.
class SharedMeetingsModel : public QAbstractListModel {
public:
    SharedMeetingsModel(const Clock& clock, QObject* parent) : QAbstractListModel(parent), m_clock(clock) {}

    // Keyed by meeting: a meeting that stays keeps its row (the view's place and hover stay with it) and is redrawn
    // only when it changed; gone ones are removed and new ones inserted where they stand. Only an order that changed
    // otherwise, or a repeated id, shows the list anew.
    void setRows(QList<SharedMeeting> rows)
    {
        QSet<QString> before;
        QSet<QString> after;
        for (const SharedMeeting& row : std::as_const(m_rows))
            before.insert(row.id);
        for (const SharedMeeting& row : std::as_const(rows))
            after.insert(row.id);
        // A set smaller than its list means a repeated id. Rows can then not be told apart by id,
        // which the steps below rest on, so the model is reset instead.
        if (before.size() != m_rows.size() || after.size() != rows.size() || !keepsOrder(rows, before, after)) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        // Gone rows leave in runs, from the end, so the indexes still to be visited stay right.
        // With A B C D and B, C gone, last stops at 2, first walks back to 1, rows 1 to 2 go in
        // one step, and the loop goes on at 0.
        for (qsizetype last = m_rows.size() - 1; last >= 0; --last) {
            if (after.contains(m_rows.at(last).id))
                continue;
            qsizetype first = last;
            while (first > 0 && !after.contains(m_rows.at(first - 1).id))
                --first;
            beginRemoveRows({}, int(first), int(last));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
        // What is left is the kept meetings in the new order: a place that differs holds new ones.
        for (qsizetype at = 0; at < rows.size();) {
            // With A C kept and A B C wanted, A matches at 0, place 1 holds C where B is wanted,
            // so B is inserted there, and C then matches at 2.
            if (at < m_rows.size() && m_rows.at(at).id == rows.at(at).id) {
                if (m_rows.at(at) != rows.at(at)) {
                    m_rows[at] = rows.at(at);
                    Q_EMIT dataChanged(index(int(at)), index(int(at)));
                }
                ++at;
                continue;
            }
            // The run holds at least one row: keepsOrder() has passed, so a differing place can't
            // hold a kept meeting. Without that the loop would stand still here.
            qsizetype end = at;
            while (end < rows.size() && !before.contains(rows.at(end).id))
                ++end;
            beginInsertRows({}, int(at), int(end - 1));
            // All places before `at` already match, so `at` is at most the size of m_rows and both
            // first() and sliced() stay in range.
            m_rows = m_rows.first(at) + rows.mid(at, end - at) + m_rows.sliced(at);
            endInsertRows();
            at = end;
        }
    }
    // Null for a row out of range, including the -1 of an invalid index. The pointer leads into
    // m_rows, so it must not be kept across setRows().
    const SharedMeeting* at(int row) const { return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr; }

    // A flat list: rows have no children, so a valid parent counts none.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const SharedMeeting* meeting = at(index.row());
        if (!meeting)
            return {};
        switch (role) {
        case Qt::DisplayRole: return meeting->title;
        case Qt::AccessibleTextRole: return meeting->title + QStringLiteral(", shared by ") + meeting->sharedBy;
        // The whole title and sharer, which a narrow row cuts short.
        case Qt::ToolTipRole:
            return meeting->title + u'\n' + data(index, SharedMeetingsList::SharerRole).toString();
        case SharedMeetingsList::SharerRole:
            // Any access other than "edit" reads as "Can view".
            return QStringLiteral("Shared by ") + sharing::firstWord(meeting->sharedBy) + QStringLiteral(" \u00B7 ")
                + (meeting->access == QLatin1String("edit") ? QStringLiteral("Can edit") : QStringLiteral("Can view"));
        case SharedMeetingsList::InitialsRole: return team::initials(meeting->sharedBy);
        case SharedMeetingsList::DayRole:
            // The meeting's own date wins; the day it was created stands in only when there is
            // none.
            return book::dayLabel(meeting->meetingDate.value_or(formatServerDay(meeting->createdAt, m_clock)),
                                  m_clock);
        case SharedMeetingsList::DurationRole: {
            // A missing duration and one that durationText() turns into an empty text both end as
            // the dash.
            const QString duration = book::durationText(meeting->duration.value_or(QString()));
            return duration.isEmpty() ? QStringLiteral("\u2014") : duration;
        }
        case SharedMeetingsList::ChipRole:
            return meeting->hasMinutes ? QStringLiteral("Minutes ready") : QStringLiteral("No minutes yet");
        case SharedMeetingsList::HasMinutesRole: return meeting->hasMinutes;
        default: return {};
        }
    }

private:
    // Whether the meetings in both lists come in the same order in each.
    bool keepsOrder(const QList<SharedMeeting>& rows, const QSet<QString>& before, const QSet<QString>& after) const
    {
        // Walks both lists side by side, passing over new meetings in one and gone ones in the
        // other. From A B C to X A C, X and B are passed over and A and C meet, so the order
        // holds. From A B to B A, B meets A at once and the answer is no.
        qsizetype old = 0;
        for (const SharedMeeting& row : rows) {
            if (!before.contains(row.id))
                continue;
            while (old < m_rows.size() && !after.contains(m_rows.at(old).id))
                ++old;
            if (old == m_rows.size() || m_rows.at(old).id != row.id)
                return false;
            ++old;
        }
        return true;
    }

    // Held by reference, so the clock must outlive the model.
    const Clock& m_clock;
    QList<SharedMeeting> m_rows;
};

namespace {
// Where a row's texts and marks go, for painting and for reporting them alike.
struct SharedRowLaid {
    SharedMeetingsList::Cells cells;
    QRectF titleLine;
    QRectF badge;
    QRectF sharer;
};

SharedRowLaid sharedRowLaid(const QRectF& row, const QString& chipText)
{
    SharedRowLaid laid;
    laid.cells = SharedMeetingsList::cells(row, chipText);
    const QRectF& title = laid.cells.title;
    const qreal titleHeight = QFontMetricsF(sharedTitleFont()).height();
    const qreal lineHeight = std::max(QFontMetricsF(sharedLineFont()).height(), pt(kSharedBadge));
    // The title and the sharer line are centred as one block on the middle of the title cell.
    const qreal top = title.center().y() - (titleHeight + pt(3) + lineHeight) / 2;
    laid.titleLine = QRectF(title.left(), top, title.width(), titleHeight);
    const qreal lineTop = laid.titleLine.bottom() + pt(3);
    laid.badge
        = QRectF(title.left(), lineTop + (lineHeight - pt(kSharedBadge)) / 2, pt(kSharedBadge), pt(kSharedBadge));
    // The width stops at 0 when the title cell is narrower than the badge and its gap.
    laid.sharer = QRectF(laid.badge.right() + pt(6), lineTop,
                         std::max<qreal>(title.right() - laid.badge.right() - pt(6), 0), lineHeight);
    return laid;
}

class SharedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the height matters to the layout; the width just follows the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), sharedRowHeight());
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        return showPlainRowToolTip(event, view, option.rect, index.data(Qt::ToolTipRole).toString());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QPainter& p = *painter;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF row(option.rect);
        // The first row has no line above it, as the border of the box is already there.
        if (index.row() > 0)
            p.fillRect(QRectF(row.left(), row.top(), row.width(), 1), Palette::fill);
        const QString chipText = index.data(SharedMeetingsList::ChipRole).toString();
        const SharedRowLaid laid = sharedRowLaid(row, chipText);
        const SharedMeetingsList::Cells& c = laid.cells;

        const QFontMetricsF titleMetrics(sharedTitleFont());
        const QFontMetricsF lineMetrics(sharedLineFont());
        p.setFont(sharedTitleFont());
        p.setPen(Palette::ink);
        p.drawText(laid.titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, laid.titleLine.width()));

        p.setPen(Qt::NoPen);
        p.setBrush(Palette::cobalt);
        p.drawEllipse(laid.badge);
        p.setFont(Fonts::figtree(9, QFont::Bold));
        p.setPen(Palette::white);
        p.drawText(laid.badge, Qt::AlignCenter, index.data(SharedMeetingsList::InitialsRole).toString());
        p.setFont(sharedLineFont());
        p.setPen(Palette::muted);
        p.drawText(laid.sharer, Qt::AlignLeft | Qt::AlignVCenter,
                   lineMetrics.elidedText(index.data(SharedMeetingsList::SharerRole).toString(), Qt::ElideRight,
                                          laid.sharer.width()));

        const QFontMetricsF cellMetrics(sharedCellFont());
        p.setFont(sharedCellFont());
        p.setPen(Palette::inkSoft);
        // A column that cells() left out has a rectangle of width 0 and is skipped.
        for (const auto& [rect, role] : {std::pair{c.day, int(SharedMeetingsList::DayRole)},
                                         std::pair{c.duration, int(SharedMeetingsList::DurationRole)}})
            if (rect.width() > 0)
                p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                           cellMetrics.elidedText(index.data(role).toString(), Qt::ElideRight, rect.width()));

        const bool ready = index.data(SharedMeetingsList::HasMinutesRole).toBool();
        p.setPen(Qt::NoPen);
        p.setBrush(ready ? Palette::tealSoft : Palette::fillSoft);
        // A radius of half the height makes the ends of the chip full half circles.
        p.drawRoundedRect(c.chip, c.chip.height() / 2, c.chip.height() / 2);
        p.setFont(sharedChipFont());
        p.setPen(ready ? Palette::teal : Palette::inkSoft);
        p.drawText(c.chip, Qt::AlignCenter, chipText);
        p.restore();
    }
};
} // namespace

SharedMeetingsList::SharedMeetingsList(SharedMeetingsStore& store, const Clock& clock, Open open, QWidget* parent)
    : QWidget(parent), m_store(store), m_open(std::move(open))
{
    setObjectName(QStringLiteral("SharedMeetingsList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(12)));
    m_spinner = new QWidget(this);
    auto* spin = new QVBoxLayout(m_spinner);
    spin->setContentsMargins(0, qRound(pt(40)), 0, qRound(pt(40)));
    spin->addWidget(new QuietSpinner(18, Palette::line, Palette::cobalt, m_spinner), 0, Qt::AlignHCenter);
    column->addWidget(m_spinner);
    m_empty = kitWrapped({}, Fonts::figtree(15), Palette::muted, 0, this);
    m_empty->setAlignment(Qt::AlignHCenter);
    m_empty->setContentsMargins(0, qRound(pt(40)), 0, qRound(pt(40)));
    column->addWidget(m_empty);

    // The box draws the rounded border; the rows paint on its white through a clear view.
    m_box = new RoundedBlock({Palette::white, Palette::line, 14, RoundedBlock::Corners::continuous}, this);
    // The box may grow into the room of the page, but showRows() caps its height at that of its
    // rows.
    m_box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* boxLayout = new QVBoxLayout(m_box);
    // One pixel a side keeps the view off the drawn border. The 2 that showRows() adds to the
    // height of the rows is the top and bottom of this margin, so change them together.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_model = new SharedMeetingsModel(clock, this);
    m_view = new QListView(m_box);
    m_view->setObjectName(QStringLiteral("SharedMeetingsView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    // The view measures one row and takes its height for all, which spares a size hint per row in
    // a long list. It holds only while sharedRowHeight() is the same for every row.
    m_view->setUniformItemSizes(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves arrive only while a button is down, and the cursor would not change
    // over the chip.
    m_view->setMouseTracking(true);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setItemDelegate(new SharedRowDelegate(m_view));
    m_view->setModel(m_model);
    // An item view gets its mouse events on the viewport, so the filter has to sit there and not
    // on the view.
    m_view->viewport()->installEventFilter(this);
    boxLayout->addWidget(m_view);
    column->addWidget(m_box, 1);

    auto* note = new RoundedBlock({Palette::canvas, std::nullopt, 14, RoundedBlock::Corners::continuous}, this);
    auto* noteRow = new QVBoxLayout(note);
    noteRow->setContentsMargins(qRound(pt(16)), qRound(pt(14)), qRound(pt(16)), qRound(pt(14)));
    noteRow->addWidget(kitWrapped(QStringLiteral("Everything else on the team stays private. You only see meetings "
                                                 "someone invited you to."),
                                  Fonts::figtree(14), Palette::inkSoft, 0, note));
    column->addWidget(note);
    // A short list keeps its own height; the room left stays below the note.
    column->addStretch(0);
    connect(&m_store, &SharedMeetingsStore::changed, this, &SharedMeetingsList::showRows);
    // Shows what the store holds already, without waiting for its next change. It uses the
    // spinner, the text, the box and the model, so it must come after they are made.
    showRows();
}

QList<SharedMeeting> SharedMeetingsList::narrowed(const QList<SharedMeeting>& rows, const QString& query)
{
    const QString q = query.toLower();
    if (q.isEmpty())
        return rows;
    QList<SharedMeeting> out;
    // Title and sharer are searched as one text with a space between, so a query may span both:
    // "get ann" finds "Budget" shared by "Ann Lee".
    for (const SharedMeeting& row : rows)
        if ((row.title + u' ' + row.sharedBy).toLower().contains(q))
            out.append(row);
    return out;
}

SharedMeetingsList::Cells SharedMeetingsList::cells(const QRectF& row, const QString& chipText)
{
    Cells c;
    const qreal left = row.left() + pt(kSharedPadLeft);
    qreal x = row.right() + 1 - pt(kSharedPadRight) - pt(kSharedTrail) - pt(kSharedGap);
    const QFontMetricsF chipMetrics(sharedChipFont());
    // The chip is as wide as its text and ends at the right of its slot. The columns to its left
    // are placed from the fixed slot width instead, so they line up from row to row whatever the
    // chip says.
    const QSizeF chip(chipMetrics.horizontalAdvance(chipText) + 2 * pt(10), chipMetrics.height() + 2 * pt(4));
    c.chip = QRectF(QPointF(x - chip.width(), row.center().y() - chip.height() / 2), chip);
    x -= pt(kSharedChipSlot) + pt(kSharedGap);
    // This test also sets aside room for the day, so whenever the duration fits the day does too,
    // and the duration is the first to go. At one pixel a point, a row 500 wide has x at 301 here:
    // with both columns the title would get 117, under 160, but with the day alone it gets 203. So
    // only the day is shown.
    const bool duration = x - pt(kSharedDuration) - pt(kSharedDay) - 2 * pt(kSharedGap) - left >= pt(kSharedMinTitle);
    const bool day = x - pt(kSharedDay) - pt(kSharedGap) - left >= pt(kSharedMinTitle);
    if (duration) {
        c.duration = QRectF(x - pt(kSharedDuration), row.top(), pt(kSharedDuration), row.height());
        x -= pt(kSharedDuration) + pt(kSharedGap);
    }
    if (day) {
        c.day = QRectF(x - pt(kSharedDay), row.top(), pt(kSharedDay), row.height());
        x -= pt(kSharedDay) + pt(kSharedGap);
    }
    // In a very narrow row x can fall left of the title's start; the width is then 0, not
    // negative.
    c.title = QRectF(left, row.top(), std::max<qreal>(x - left, 0), row.height());
    return c;
}

void SharedMeetingsList::setQuery(const QString& query)
{
    // The same query again does no narrowing and leaves the rows alone.
    if (!setIfChanged(m_query, query))
        return;
    showRows();
}

// isHidden() tells only whether this widget itself was hidden, so the answer holds even while the
// whole list is not on screen; isVisible() would then say no.
bool SharedMeetingsList::showsSpinner() const { return !m_spinner->isHidden(); }

QString SharedMeetingsList::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }

QStringList SharedMeetingsList::rowTitles() const
{
    QStringList titles;
    if (m_box->isHidden())
        return titles;
    for (int row = 0; row < m_model->rowCount(); ++row)
        titles.append(m_model->at(row)->title);
    return titles;
}

// `part` picks which rectangle of the row to report. The result is widened to whole pixels, and a
// column left out for lack of room comes back empty.
QRect SharedMeetingsList::cellRect(int index, QRectF Cells::*part) const
{
    const QModelIndex at = m_model->index(index);
    const QRect row = m_view->visualRect(at);
    if (!at.isValid() || !row.isValid())
        return {};
    return (cells(QRectF(row), at.data(ChipRole).toString()).*part).toAlignedRect();
}

QRect SharedMeetingsList::titleRect(int index) const { return cellRect(index, &Cells::title); }
QRect SharedMeetingsList::dayRect(int index) const { return cellRect(index, &Cells::day); }
QRect SharedMeetingsList::chipRect(int index) const { return cellRect(index, &Cells::chip); }

void SharedMeetingsList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // There is no check for an earlier load, so coming back to the list asks the store again.
    detached(this, m_store.load(), "shared meetings load");
}

bool SharedMeetingsList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    // Everything else goes on to the view untouched, so scrolling and tooltips keep working.
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const QModelIndex at = m_view->indexAt(pos);
    // Below the last row the index is invalid and its row is -1, which gives no meeting; the chip
    // and title tests then fail.
    const SharedMeeting* meeting = m_model->at(at.row());
    const Cells c = meeting ? cells(QRectF(m_view->visualRect(at)), at.data(ChipRole).toString()) : Cells{};
    const bool onChip = meeting && c.chip.contains(pos);
    if (event->type() == QEvent::MouseMove) {
        // Only the chip shows the pointing hand; the title block opens the meeting without it.
        m_view->viewport()->setCursor(onChip ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return false;
    }
    if (mouse->button() == Qt::LeftButton && meeting && (onChip || c.title.contains(pos)) && m_open) {
        // Copies, because `meeting` points into the model: if opening leads to a change of the
        // store, showRows() replaces the rows while the callback still uses the id and title.
        const QString id = meeting->id;
        const QString title = meeting->title;
        m_open(id, title);
        // A click that opened a meeting ends here; the view does not see the release.
        return true;
    }
    return false;
}

void SharedMeetingsList::showRows()
{
    QList<SharedMeeting> rows = narrowed(m_store.rows(), m_query);
    // Exactly one of spinner, empty text and box is shown: the spinner until the store has loaded,
    // then one of the others, depending on whether rows are left.
    m_spinner->setVisible(!m_store.loaded());
    const bool none = m_store.loaded() && rows.isEmpty();
    m_empty->setText(m_query.isEmpty() ? QStringLiteral("Nothing shared with you yet. When a teammate invites you to a "
                                                        "meeting, it shows here.")
                                       : QStringLiteral("No shared meetings match."));
    m_empty->setVisible(none);
    m_box->setVisible(m_store.loaded() && !rows.isEmpty());
    // As tall as its rows, up to the room the page has; more rows scroll inside.
    m_box->setMaximumHeight(int(std::min<qsizetype>(rows.size() * sharedRowHeight() + 2, QWIDGETSIZE_MAX)));
    // Moved from last, since the lines above still need the number of rows.
    m_model->setRows(std::move(rows));
}
