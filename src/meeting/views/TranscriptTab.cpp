/*
 * Shows a meeting's transcript as one scrolling page: speaker chips and a button on top, then a
 * row per segment with its time, speaker and wrapped text. When the meeting's result changes,
 * refresh rebuilds the chips and hands the segments and speaker colours to the list model. The
 * delegate measures and paints the rows, and the list turns pointer positions into a row and
 * character offset to keep a text selection across rows. Painting and hit-testing both start from
 * layoutText and textOrigin, so a change to the row geometry has to go through those. The list is
 * as high as its rows, so scrolling belongs to the scroll area around it, which gets the list's
 * wheel and navigation keys.
 */
#include "meeting/views/TranscriptTab.h"

#include "meeting/MeetingModel.h"
#include "meeting/MeetingText.h"
#include "platform/Clipboard.h"
#include "ui/ColumnScroll.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/TitledPress.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>

namespace {
// Transcript line layout, in points.
constexpr qreal kTimeColumn = 64;
constexpr qreal kTranscriptTabColumnGap = 16;
constexpr qreal kLineGap = 20;      // between lines
constexpr qreal kNameGap = 4;       // speaker name to text
constexpr qreal kTextSpacing = 6.4; // extra space between wrapped lines of the text
constexpr qreal kHeaderHeight = 88;
constexpr qreal kTranscriptTabChipHeight = 32;

QFont timeFont() { return Fonts::figtree(13); }
QFont nameFont() { return Fonts::figtree(14, QFont::DemiBold); }
QFont textFont() { return Fonts::figtree(16); }

// The step from the top of one wrapped line to the next: the font's height plus the extra spacing.
qreal textLineHeight() { return QFontMetricsF(textFont()).height() + pt(kTextSpacing); }

// Lays the text out at `width`; returns its height.
qreal layoutText(QTextLayout& layout, qreal width)
{
    // The spacing is split, half above the first line and half below the last. With a 20-pixel
    // font height and 6 of spacing, three lines sit at 3, 29 and 55, y ends at 81, and the result
    // is 78, three steps of 26. Line positions are relative to the layout, so callers add the
    // row's text origin themselves.
    layout.setFont(textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = pt(kTextSpacing) / 2;
    const qreal step = textLineHeight();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += step;
    }
    layout.endLayout();
    return y - pt(kTextSpacing) / 2;
}

// Each speaker's colour, from their tone.
QHash<QString, QColor> speakerColours(const QStringList& names)
{
    // A tone is an index into this array, so its entries have to cover each tone speakerTones can
    // give; at() throws on an index outside it.
    static constexpr std::array<QColor, kSpeakerTones> colours{Palette::cobalt, Palette::teal, Palette::orange,
                                                               Palette::speaker::purple, Palette::ink};
    QHash<QString, QColor> byName;
    const QHash<QString, int> tones = speakerTones(names);
    for (auto tone = tones.cbegin(); tone != tones.cend(); ++tone)
        byName.insert(tone.key(), colours.at(std::size_t(tone.value())));
    return byName;
}

// One speaker chip: a dot in their colour, the name and the speaking time on a light capsule.
class SpeakerChip : public QWidget {
public:
    // An invalid `dot` colour makes a chip without a dot and with softer text, as used for "+3
    // more"; an empty `time` leaves out the time and its gap.
    SpeakerChip(const QColor& dot, const QString& name, const QString& time, QWidget* parent = nullptr)
        : QWidget(parent), m_dot(dot), m_name(name), m_time(time)
    {
        setFixedHeight(qRound(pt(kTranscriptTabChipHeight)));
        setAccessibleName(time.isEmpty() ? name : name + QLatin1Char(' ') + time);
    }
    QString text() const { return m_time.isEmpty() ? m_name : m_name + QLatin1Char(' ') + m_time; }
    QSize sizeHint() const override
    {
        // Has to add up to the places laidOut gives. In points, a name 40 wide and a time 30 wide
        // with a dot need 24 + 40 + 16 + 8 + 30 = 118; laidOut then puts the name at 28 to 68 and
        // the time at 76 to 106, which leaves the 12-point margin at the end.
        qreal width = pt(12) * 2 + QFontMetricsF(Fonts::figtree(13, QFont::Medium)).horizontalAdvance(m_name);
        if (m_dot.isValid())
            width += pt(8 + 8);
        if (!m_time.isEmpty())
            width += pt(8) + QFontMetricsF(Fonts::figtree(13)).horizontalAdvance(m_time);
        return QSize(qCeil(width), qRound(pt(kTranscriptTabChipHeight)));
    }

protected:
    static QFont nameFont() { return Fonts::figtree(13, QFont::Medium); }
    static QFont timeFont() { return Fonts::figtree(13); }
    struct Laid {
        QRectF name, time;
    };
    // The name after the dot, the time after the name, each as wide as its words and cut at the chip's end.
    Laid laidOut() const
    {
        // With a dot the name starts after the margin of 12, the dot of 8 and a gap of 8. In a
        // chip squeezed below its size hint the widths can come out negative here, so they are
        // raised to zero in the result.
        const qreal x = m_dot.isValid() ? pt(12) + pt(16) : pt(12);
        const qreal end = width() - pt(12);
        const qreal name = std::min(QFontMetricsF(nameFont()).horizontalAdvance(m_name), end - x);
        const qreal timeX = x + name + pt(8);
        const qreal time = std::min(QFontMetricsF(timeFont()).horizontalAdvance(m_time), end - timeX);
        return {QRectF(x, 0, std::max<qreal>(name, 0), height()), QRectF(timeX, 0, std::max<qreal>(time, 0), height())};
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::fillSoft);
        painter.drawRoundedRect(QRectF(rect()), pt(16), pt(16));
        if (m_dot.isValid()) {
            painter.setBrush(m_dot);
            painter.drawEllipse(QRectF(pt(12), (height() - pt(8)) / 2, pt(8), pt(8)));
        }
        const Laid laid = laidOut();
        painter.setFont(nameFont());
        painter.setPen(m_dot.isValid() ? Palette::ink : Palette::inkSoft);
        // Painted from its place to the chip's end, as before; the reported room is as wide as the words.
        painter.drawText(QRectF(laid.name.left(), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_name);
        if (m_time.isEmpty())
            return;
        painter.setFont(timeFont());
        painter.setPen(Palette::muted);
        painter.drawText(QRectF(laid.time.left(), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_time);
    }

private:
    QColor m_dot;
    QString m_name;
    QString m_time;
};

} // namespace

void TranscriptLines::setLines(const QList<NativeTranscriptSegment>& segments, const QHash<QString, QColor>& colours)
{
    // A reset makes the view drop what it knows of the old rows. It does not reach what is kept by
    // row number elsewhere, the delegate's heights and the list's selection, so refresh clears
    // those before calling this.
    beginResetModel();
    m_segments = segments;
    m_colours = colours;
    endResetModel();
}

int TranscriptLines::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows hang under the invalid root index, and a row has no children.
    return parent.isValid() ? 0 : int(m_segments.size());
}

QVariant TranscriptLines::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_segments.size())
        return {};
    const NativeTranscriptSegment& segment = m_segments.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return segment.text;
    case TimeRole: return segment.timestamp;
    case SpeakerRole: return meeting::speakerName(segment);
    // The colours are keyed by the same display name the row shows; a name without an entry is
    // drawn in plain ink.
    case ColourRole: return m_colours.value(meeting::speakerName(segment), Palette::ink);
    case Qt::AccessibleTextRole:
        return meeting::speakerName(segment) + QStringLiteral(", ") + segment.timestamp + QStringLiteral(": ")
            + segment.text;
    case Qt::ToolTipRole:
        return meeting::speakerName(segment) + QStringLiteral(" \u00b7 ") + segment.timestamp;
    default: return {};
    }
}

QList<PaintedText> TranscriptLineDelegate::paintedTexts(const QModelIndex& index, const QRect& row) const
{
    // Works out the same places as paint(), including the 8 points above the first row, so the two
    // have to change together. The strings are given in full, also where paint() shortens them
    // with an ellipsis.
    const qreal top = row.top() + (index.row() == 0 ? pt(8) : 0);
    const QPointF origin = TranscriptList::textOrigin(row, index.row());
    const qreal width = TranscriptList::textWidth(row);
    QTextLayout layout(index.data(Qt::DisplayRole).toString());
    const qreal height = layoutText(layout, width);
    return {{QRectF(row.left(), top, pt(kTimeColumn), QFontMetricsF(timeFont()).height()).toAlignedRect(),
             index.data(TranscriptLines::TimeRole).toString(), timeFont(), false, false},
            {QRectF(origin.x(), top, width, QFontMetricsF(nameFont()).height()).toAlignedRect(),
             index.data(TranscriptLines::SpeakerRole).toString(), nameFont(), false, false},
            {QRectF(origin, QSizeF(width, height)).toAlignedRect(), index.data(Qt::DisplayRole).toString(), textFont(),
             true, false}};
}

void TranscriptLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // The painter goes on to other rows after this one, so the fonts and pens set here are undone
    // by restore().
    painter->save();
    const QRect row = option.rect;
    const qreal top = row.top() + (index.row() == 0 ? pt(8) : 0);
    painter->setFont(timeFont());
    painter->setPen(Palette::muted);
    const QFontMetricsF timeMetrics(timeFont());
    const QString time = timeMetrics.elidedText(index.data(TranscriptLines::TimeRole).toString(), Qt::ElideRight,
                                                pt(kTimeColumn));
    // drawText at a point takes the baseline, not the top, hence the ascent added to the row's
    // top.
    painter->drawText(QPointF(row.left(), top + timeMetrics.ascent()), time);

    const QPointF origin = TranscriptList::textOrigin(row, index.row());
    const qreal x = origin.x();
    const qreal width = TranscriptList::textWidth(row);
    painter->setFont(nameFont());
    painter->setPen(index.data(TranscriptLines::ColourRole).value<QColor>());
    const QFontMetricsF nameMetrics(nameFont());
    painter->drawText(QPointF(x, top + nameMetrics.ascent()),
                      nameMetrics.elidedText(index.data(TranscriptLines::SpeakerRole).toString(), Qt::ElideRight,
                                             width));
    QTextLayout layout(index.data(Qt::DisplayRole).toString());
    layoutText(layout, width);
    painter->setPen(Palette::ink);
    QList<QTextLayout::FormatRange> chosen;
    // The selection lives in the list, not in the model or in the option's state, so it is fetched
    // from the widget being painted. In another kind of view the text is drawn without a
    // highlight.
    if (const auto* list = qobject_cast<const TranscriptList*>(option.widget)) {
        const auto [from, to] = list->selectedRange(index.row());
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = from;
            range.length = to - from;
            // The Active colours are asked for by name, so the selection keeps its look when the
            // window or the list loses the focus.
            range.format.setBackground(option.palette.brush(QPalette::Active, QPalette::Highlight));
            range.format.setForeground(option.palette.brush(QPalette::Active, QPalette::HighlightedText));
            chosen.append(range);
        }
    }
    layout.draw(painter, origin, chosen);
    painter->restore();
}

bool TranscriptLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The same limits that make paint() shorten the time or the name; a row showing both in full
    // passes an empty tooltip text.
    const bool cut = QFontMetricsF(timeFont()).horizontalAdvance(index.data(TranscriptLines::TimeRole).toString())
            > pt(kTimeColumn)
        || QFontMetricsF(nameFont()).horizontalAdvance(index.data(TranscriptLines::SpeakerRole).toString())
            > TranscriptList::textWidth(option.rect);
    return showPlainRowToolTip(event, view, option.rect, cut ? index.data(Qt::ToolTipRole).toString() : QString());
}

QSize TranscriptLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Before the view has given the option a width, 600 stands in, so that the text can be wrapped
    // at all.
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    // The row goes above the low 20 bits, which hold the width: row 3 at width 700 gives 3 *
    // 1048576 + 700 = 3146428. The text and the number of rows are not part of the key, although
    // the height depends on both, so the cache has to be cleared whenever the lines change.
    const quint64 key = (quint64(index.row()) << 20) | quint64(width & 0xFFFFF);
    if (const auto it = m_heights.constFind(key); it != m_heights.constEnd())
        return QSize(width, *it);
    const qreal textWidth = width - pt(kTimeColumn + kTranscriptTabColumnGap);
    QTextLayout layout(index.data(Qt::DisplayRole).toString());
    const qreal text = layoutText(layout, std::max<qreal>(textWidth, 40));
    qreal height = QFontMetricsF(nameFont()).height() + pt(kNameGap) + text + pt(kLineGap);
    // Room above the first line; textOrigin, paint and paintedTexts shift row 0 down by the same 8
    // points.
    if (index.row() == 0)
        height += pt(8);
    // The last line ends in 96 points of space in place of the usual 20, so 76 are added. A
    // transcript of a single line gets both extras, 84 points in all.
    if (index.row() == index.model()->rowCount() - 1)
        height += pt(96) - pt(kLineGap);
    const int rounded = qCeil(height);
    m_heights.insert(key, rounded);
    return QSize(width, rounded);
}

TranscriptList::TranscriptList(Clipboard& clipboard, QWidget* parent) : QListView(parent), m_clipboard(clipboard)
{
    // The view's own row selection would pick whole lines; the text is selected instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setCursor(Qt::IBeamCursor);
    // As high as its lines: the tab's scroll area moves it, and still only the lines in view are painted.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed vertically because updateGeometries sets the height from the content; the layout
    // around the list decides its width only.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QScrollArea* TranscriptList::page() const
{
    // The nearest scroll area around the list that has a widget set. Callers handle null: the
    // wheel event is then ignored, a drag does not scroll, and the keys go to QListView.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget())
            return area;
    return nullptr;
}

void TranscriptList::updateGeometries()
{
    QListView::updateGeometries();
    // Setting the height resizes the list, which can lead back here, so it is done only when
    // something differs. The minimum height is compared too: a list that happens to have the right
    // height may not have been fixed to it yet.
    const int height = std::max(contentsSize().height(), 0);
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void TranscriptList::resizeEvent(QResizeEvent* event)
{
    // A change of height alone, such as the one updateGeometries makes, wraps nothing differently
    // and asks for no new layout.
    QListView::resizeEvent(event);
    // The lines wrap to the width: a new width lays them out again.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void TranscriptList::wheelEvent(QWheelEvent* event)
{
    // The list has no hidden rows of its own to scroll to, so the event goes to the page's
    // viewport. Without a page it is left ignored for a parent to take.
    if (QScrollArea* area = page()) {
        QCoreApplication::sendEvent(area->viewport(), event);
        return;
    }
    event->ignore();
}

QPointF TranscriptList::textOrigin(const QRect& rect, int row)
{
    // The text starts 80 points in, after the time column of 64 and the gap of 16, and below the
    // speaker's name.
    const qreal top = rect.top() + (row == 0 ? pt(8) : 0);
    return QPointF(rect.left() + pt(kTimeColumn + kTranscriptTabColumnGap),
                   top + QFontMetricsF(nameFont()).height() + pt(kNameGap));
}

qreal TranscriptList::textWidth(const QRect& rect)
{
    return rect.right() - (rect.left() + pt(kTimeColumn + kTranscriptTabColumnGap));
}

QString TranscriptList::lineText(int row) const
{
    return model() ? model()->index(row, 0).data(Qt::DisplayRole).toString() : QString();
}

TranscriptList::Place TranscriptList::placeAt(QPoint point) const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return {};
    QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        // Above the first line or below the last: the text's start or end.
        const QModelIndex last = model()->index(rows - 1, 0);
        if (point.y() >= visualRect(last).bottom())
            return {rows - 1, int(lineText(rows - 1).size())};
        return {0, 0};
    }
    const QRect rect = visualRect(index);
    const QString text = lineText(index.row());
    const QPointF origin = textOrigin(rect, index.row());
    // On the name or above it counts as the start of this row's text.
    if (point.y() < origin.y())
        return {index.row(), 0};
    QTextLayout layout(text);
    layoutText(layout, std::max<qreal>(textWidth(rect), 40));
    const qreal y = point.y() - origin.y();
    // Takes the first wrapped line whose bottom is below the point, so the gap between two lines
    // belongs to the lower one. With lines at 3 to 23 and 29 to 49, a y of 25 lands in the second;
    // a y of 60 passes both and gives the end of the text.
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (y < line.y() + line.height())
            return {index.row(), line.xToCursor(point.x() - origin.x())};
    }
    return {index.row(), int(text.size())};
}

std::pair<int, int> TranscriptList::selectedRange(int row) const
{
    // The anchor stays where the selection began and the focus follows the pointer, so after a
    // drag upwards the focus comes first; min and max put them in text order. With the anchor at
    // row 4, offset 2 and the focus at row 2, offset 7, row 2 is selected from 7 to its end, row 3
    // whole and row 4 from 0 to 2. {0, 0} means nothing is selected in the row.
    const Place start = std::min(m_anchor, m_focus);
    const Place end = std::max(m_anchor, m_focus);
    if (start == end || row < start.row || row > end.row)
        return {0, 0};
    const int from = row == start.row ? start.offset : 0;
    const int to = row == end.row ? end.offset : int(lineText(row).size());
    return {from, std::max(from, to)};
}

QString TranscriptList::selectedText() const
{
    const Place start = std::min(m_anchor, m_focus);
    const Place end = std::max(m_anchor, m_focus);
    if (start == end)
        return {};
    QStringList lines;
    // One line of output per row, with the spoken text alone: times and names are not copied. A
    // row with nothing selected between the ends still gives an empty line.
    for (int row = start.row; row <= end.row; ++row) {
        const auto [from, to] = selectedRange(row);
        lines.append(lineText(row).mid(from, to - from));
    }
    return lines.join(u'\n');
}

void TranscriptList::selectAllText()
{
    const int rows = model() ? model()->rowCount() : 0;
    m_anchor = {};
    m_focus = rows > 0 ? Place{rows - 1, int(lineText(rows - 1).size())} : Place{};
    viewport()->update();
}

void TranscriptList::clearTextSelection()
{
    // Places are row numbers and offsets into the current text, so they mean nothing once the
    // lines are replaced. Ending the drag as well keeps later mouse moves from stretching a
    // selection out of the reset anchor until the next press.
    m_anchor = m_focus = {};
    m_dragging = false;
    viewport()->update();
}

void TranscriptList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // The left press is not passed on to QListView; the focus is taken here so that Copy and
    // Select All reach this list.
    setFocus(Qt::MouseFocusReason);
    const Place place = placeAt(event->position().toPoint());
    // With Shift the anchor stays and only the focus moves, which extends the selection from where
    // it began.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = place;
    m_focus = place;
    m_dragging = true;
    viewport()->update();
}

void TranscriptList::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    QPoint point = event->position().toPoint();
    // Past the top or bottom edge of the tab's view the tab scrolls on under the pointer.
    if (QScrollArea* area = page()) {
        // The scroll bar moves by as much as the pointer is past the edge: at y = -15 it goes up
        // 15, and in a view 400 high a y of 430 takes it down 30. The bar keeps the value within
        // its range.
        const int y = viewport()->mapTo(area->viewport(), point).y();
        QScrollBar* bar = area->verticalScrollBar();
        if (y < 0)
            bar->setValue(bar->value() + y);
        else if (y > area->viewport()->height())
            bar->setValue(bar->value() + y - area->viewport()->height());
        // Scrolling has moved the list under a pointer that stayed where it was, so its place in
        // the list is worked out again from the screen position.
        point = viewport()->mapFromGlobal(event->globalPosition()).toPoint();
    }
    m_focus = placeAt(point);
    viewport()->update();
}

void TranscriptList::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection stays; only its following of the pointer ends.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    else
        QListView::mouseReleaseEvent(event);
}

void TranscriptList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Place place = placeAt(event->position().toPoint());
    const QString text = lineText(place.row);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(std::clamp(place.offset, 0, int(text.size())));
    // A click just before a word takes that word rather than the gap before it. In "good morning",
    // offset 5 is the start of "morning" and is kept, while offset 7 goes back to 5; the next
    // boundary is 12, so 5 to 12 is selected. toPreviousBoundary gives -1 when there is none,
    // which becomes 0.
    const int start = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                          ? place.offset
                          : std::max<qsizetype>(0, words.toPreviousBoundary());
    words.setPosition(start);
    const qsizetype next = words.toNextBoundary();
    m_anchor = {place.row, start};
    m_focus = {place.row, int(next < 0 ? text.size() : next)};
    // Moving the mouse with the button still down after the double click leaves the chosen word as
    // it is.
    m_dragging = false;
    viewport()->update();
}

void TranscriptList::keyPressEvent(QKeyEvent* event)
{
    // With nothing selected the clipboard keeps what it had, but the key is still used up here.
    if (event->matches(QKeySequence::Copy)) {
        const QString text = selectedText();
        if (!text.isEmpty())
            m_clipboard.setText(text);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAllText();
        return;
    }
    // The keys that would scroll a list scroll the tab.
    if (QScrollArea* area = page()) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            QCoreApplication::sendEvent(area->verticalScrollBar(), event);
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

TranscriptTab::TranscriptTab(MeetingModel& model, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("TranscriptTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The chips and "Name them" flow onto more rows where the page is narrow; "Open minutes" sits beside them while
    // they fit on one row, and under them otherwise.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("TranscriptHeader"));
    m_chips = new QWidget(header);
    m_chipRow = new FlowLayout(m_chips, pt(8));
    // A chip's height, so that it sits centred on the chips' row, with 4 points before it.
    m_nameThem = new QWidget(m_chips);
    m_nameThem->setFixedHeight(qRound(pt(kTranscriptTabChipHeight)));
    auto* nameThem = new QHBoxLayout(m_nameThem);
    nameThem->setContentsMargins(qRound(pt(4)), 0, 0, 0);
    nameThem->addWidget(
        kitLine(QStringLiteral("Name them"), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt, m_nameThem), 0,
        Qt::AlignVCenter);
    m_chipRow->addWidget(m_nameThem);
    auto* openMinutes = new DSButton(QStringLiteral("Open minutes"), std::nullopt, {true, 15, 52, 12, 24}, header);
    openMinutes->setObjectName(QStringLiteral("OpenMinutes"));
    connect(openMinutes, &DSButton::clicked, this, [this] { m_model.setTab(MeetingTab::minutes); });
    auto* headerColumn = new QVBoxLayout(header);
    // 88 high in one row: the 52-point button centred.
    const int rim = qRound(pt(kHeaderHeight - 52) / 2);
    // 18 points above and below the 52-point button make 88; when the chips wrap, the header grows
    // past that.
    headerColumn->setContentsMargins(0, rim, 0, rim);
    m_headerRow = new LeadTrailLayout(m_chips, openMinutes, 0, pt(8), true, nullptr);
    headerColumn->addLayout(m_headerRow);

    // The chips scroll away with the lines: in a short window they would otherwise leave the transcript a few lines.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("TranscriptScroll"));
    QWidget* body = columnScrollBody(m_scroll, Palette::white);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(header);

    // setModel and setItemDelegate do not take ownership, so both are parented to the tab.
    m_lines = new TranscriptLines(this);
    m_delegate = new TranscriptLineDelegate(this);
    m_list = new TranscriptList(clipboard, body);
    m_list->setObjectName(QStringLiteral("TranscriptList"));
    m_list->setModel(m_lines);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Set on the page's bar, not the list's, because that is the one the arrow keys and the wheel
    // move.
    m_scroll->verticalScrollBar()->setSingleStep(qRound(pt(24)));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    // Rows are laid out in batches of 200, so a long transcript does not hold up the window while
    // each text is wrapped: 500 rows take three passes.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->setWordWrap(true);
    m_list->setAccessibleName(QStringLiteral("Transcript"));
    QPalette colours = m_list->palette();
    colours.setColor(QPalette::Base, Palette::white);
    m_list->setPalette(colours);
    inner->addWidget(m_list);
    // Takes up the spare height under a short transcript, so the header and the lines stay at the
    // top.
    inner->addStretch(1);
    m_scroll->setWidget(body);
    column->addWidget(m_scroll, 1);

    connect(&m_model, &MeetingModel::resultChanged, this, &TranscriptTab::refresh);
    // The signal reports later changes only, so what the model already holds is shown here.
    refresh();
}

bool TranscriptTab::buttonBeside() const
{
    return m_headerRow->sideBySide(m_headerRow->geometry().width());
}

QStringList TranscriptTab::chipTexts() const
{
    QStringList texts;
    // "Name them" sits in the same layout and is skipped by the cast. SpeakerChip has no Q_OBJECT,
    // which rules out qobject_cast.
    for (int i = 0; i < m_chipRow->count(); ++i)
        if (auto* chip = dynamic_cast<SpeakerChip*>(m_chipRow->itemAt(i)->widget()))
            texts.append(chip->text());
    return texts;
}

void TranscriptTab::refresh()
{
    const QList<NativeTranscriptSegment> segments =
        m_model.result() ? m_model.result()->segments : QList<NativeTranscriptSegment>();
    // Unchanged segments leave the rows, the measured heights and the user's selection alone.
    // m_hasShown lets the first call through even when there is no transcript, as an empty list
    // would equal the initial m_shown and the chips would not be set up.
    if (m_hasShown && segments == m_shown)
        return;
    m_hasShown = true;
    m_shown = segments;
    const QStringList speakers = m_model.speakers();
    const QHash<QString, QColor> colours = speakerColours(speakers);
    // Deleting a layout item does not delete its widget, so the old chips are deleted themselves.
    // "Name them" is kept and put back after the new chips.
    while (QLayoutItem* item = m_chipRow->takeAt(0)) {
        if (item->widget() != m_nameThem)
            delete item->widget();
        delete item;
    }
    // At most two speakers get a chip with their minutes; five speakers show as two chips and "+3
    // more".
    for (qsizetype i = 0; i < std::min<qsizetype>(2, speakers.size()); ++i) {
        const QString& name = speakers.at(i);
        const QString time = QString::number(meeting::speakingMinutes(segments, name)) + QStringLiteral(" min");
        m_chipRow->addWidget(new SpeakerChip(colours.value(name, Palette::ink), name, time, m_chips));
    }
    if (speakers.size() > 2)
        m_chipRow->addWidget(new SpeakerChip(QColor(), QStringLiteral("+%1 more").arg(speakers.size() - 2), {}, m_chips));
    m_chipRow->addWidget(m_nameThem);
    // The button goes under the chips before they would take a second row. Measured from the widgets: the layout
    // counts none of them before the tab is first shown.
    QList<QSizeF> sizes;
    for (int i = 0; i < m_chipRow->count(); ++i)
        sizes.append(QSizeF(m_chipRow->itemAt(i)->widget()->sizeHint()));
    m_headerRow->setLeastLead(std::ceil(FlowLayout::sizeFor(sizes, std::nullopt, m_chipRow->flowSpacing()).width()));
    // Both go before setLines: its reset makes the view measure and paint again, and by then
    // neither heights nor selection offsets from the old lines may be left.
    m_delegate->clearCache();
    m_list->clearTextSelection();
    m_lines->setLines(segments, colours);
}
