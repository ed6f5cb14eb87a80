/*
 * Draws and measures the items of a meeting history list and tells which part of one lies under
 * the pointer. Painting, hit testing and heights take their geometry from column() and cells(), so
 * a press lands on what was drawn. A meeting row is painted as side-by-side cells or, where
 * rowBlocks() holds for its card, as a text block with the badge beside or under it. Wrapped
 * titles and row heights live in m_blocks, keyed by meeting id: blockOf() fills it for painting
 * and measuredHeight(), while sizeHint() and knownHeight() only read it. The cache depends on the
 * item's width, the meeting's content and the clock's day.
 */
#include "library/views/HistoryRowDelegate.h"

#include "book/DisplayHelpers.h"
#include "library/HistoryEntriesModel.h"
#include "library/HistoryLabels.h"
#include "library/HistoryList.h"
#include "library/TitleFromFileName.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QToolTip>
#include <algorithm>

namespace {
constexpr qreal kHistoryRowDelegateRadius = 14;       // section card corners
constexpr qreal kLeading = 20;      // row padding before the title
constexpr qreal kTrailing = 12;     // row padding after the more button
constexpr qreal kHistoryRowDelegateSpacing = 14;      // between a row's cells
constexpr qreal kDayWidth = 64;
constexpr qreal kDurationWidth = 72;
constexpr qreal kMinutesWidth = 128; // the most the minutes cell takes: no wider than its widest badge
constexpr qreal kMinTitle = 150;  // the title's least width before the duration, then the day, go
constexpr qreal kStackBelow = 260; // a title narrower than this beside the badge takes the row's width instead
constexpr qreal kTitleGap = 3;      // title to type line
constexpr qreal kHistoryRowPadY = 12; // above and below a row's cells
constexpr qreal kBarHeight = 6;     // job progress bar

using Item = HistoryEntriesModel::Item;

// An invalid index has no data and would read as the kind numbered 0, so callers that may hold one
// test isValid() first.
HistoryEntriesModel::Item itemOf(const QModelIndex& index)
{
    return Item(index.data(HistoryEntriesModel::KindRole).toInt());
}

// Decides where a card ends. paint() asks for the neighbours at row - 1 and row + 1; an invalid
// index past the start or end of the model counts as an end, like a heading or the footer.
bool isHeadingOrEnd(const QModelIndex& index)
{
    if (!index.isValid())
        return true;
    const Item item = itemOf(index);
    return item == Item::heading || item == Item::footer;
}

// A capsule badge of `text` ending at `right`, centred on `midY`.
void paintBadge(QPainter& p, const QFont& font, const QFontMetricsF& metrics, const QString& text, qreal right,
                qreal midY, qreal padX, qreal padY, const QColor& face, const QColor& ink, qreal radius)
{
    const qreal w = metrics.horizontalAdvance(text) + 2 * pt(padX);
    const qreal h = metrics.height() + 2 * pt(padY);
    // The badge grows leftwards from `right`: text 80 wide with 10 padding on both sides is 100
    // wide, so a right edge of 500 puts its left at 400 (one unit per point).
    const QRectF badge(right - w, midY - h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    // A negative radius asks for full half-circle ends. A given radius is held to half the height,
    // so a thin badge with radius 16 becomes a capsule too.
    const qreal r = radius < 0 ? h / 2 : std::min(pt(radius), h / 2);
    p.drawRoundedRect(badge, r, r);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(badge, Qt::AlignCenter, text);
}
} // namespace

// The metrics are built from the font members, and members initialise in the order the class
// declares them, so the fonts must be declared before the metrics. `job` may be empty; paintJob()
// checks it before calling.
HistoryRowDelegate::HistoryRowDelegate(const HistoryList& list, const Clock& clock,
                                       std::function<TranscriptionSnapshot()> job, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_list(list)
    , m_clock(clock)
    , m_job(std::move(job))
    , m_heading(Fonts::figtree(17, QFont::DemiBold))
    , m_title(Fonts::figtree(16, QFont::Medium))
    , m_sub(Fonts::figtree(13))
    , m_cell(Fonts::figtree(14))
    , m_badge(Fonts::figtree(12, QFont::DemiBold))
    , m_button(Fonts::figtree(14, QFont::DemiBold))
    , m_headingMetrics(m_heading)
    , m_titleMetrics(m_title)
    , m_subMetrics(m_sub)
    , m_cellMetrics(m_cell)
    , m_badgeMetrics(m_badge)
{
}

// The column keeps to the left: once the width is capped at kMaxColumn, further room stays empty
// on the right. An item narrower than its two margins gives a column of width 0 rather than a
// negative one.
QRectF HistoryRowDelegate::column(const QRectF& itemRect)
{
    const qreal width = std::min(pt(kMaxColumn), itemRect.width() - 2 * pt(kSide));
    return QRectF(itemRect.left() + pt(kSide), itemRect.top(), std::max<qreal>(width, 0), itemRect.height());
}

// Places the cells from the right edge inwards: more button, minutes, duration, day, and the title
// takes what is left. paintRow(), paintJob(), blockOf() and partAt() all rely on this one split.
HistoryRowDelegate::Cells HistoryRowDelegate::cells(const QRectF& card)
{
    Cells c;
    const qreal top = card.top();
    const qreal h = card.height();
    qreal right = card.right() - pt(kTrailing);
    c.more = QRectF(right - pt(kMoreSide), card.center().y() - pt(kMoreSide) / 2, pt(kMoreSide), pt(kMoreSide));
    right = c.more.left() - pt(kHistoryRowDelegateSpacing);
    // The badge's room beyond its own width goes to the title.
    static const qreal minutesWidth = [] {
        // Measured once, on the first call, and kept for later ones. The font and the paddings of
        // 10 and 12 have to match what the painting code hands to paintBadge(), or the badge
        // outgrows its cell.
        const QFontMetricsF badge(Fonts::figtree(12, QFont::DemiBold));
        return std::min(pt(kMinutesWidth),
                        std::ceil(std::max(badge.horizontalAdvance(QStringLiteral("Minutes ready")) + 2 * pt(10),
                                           badge.horizontalAdvance(QStringLiteral("Get minutes")) + 2 * pt(12))));
    }();
    c.minutes = QRectF(right - minutesWidth, top, minutesWidth, h);
    right = c.minutes.left() - pt(kHistoryRowDelegateSpacing);
    const qreal left = card.left() + pt(kLeading);
    // In a narrow page the duration, then the day, give their room to the title.
    const qreal spacing = pt(kHistoryRowDelegateSpacing);
    // With one unit per point, 314 between the edges leaves 314 - 72 - 64 - 28 = 150, so both
    // cells stay. At 300 that is 136 and the duration goes, while the day still fits with 300 - 64
    // - 14 = 222. Below 228 the day goes as well. The duration's test is the stricter, so it never
    // shows without the day.
    const bool duration = right - left - pt(kDurationWidth) - pt(kDayWidth) - 2 * spacing >= pt(kMinTitle);
    const bool day = right - left - pt(kDayWidth) - spacing >= pt(kMinTitle);
    // A dropped cell keeps a rectangle of width 0; the painters and paintedTexts() test width() >
    // 0 to skip it.
    c.duration = duration ? QRectF(right - pt(kDurationWidth), top, pt(kDurationWidth), h) : QRectF(right, top, 0, h);
    right = duration ? c.duration.left() - spacing : right;
    c.day = day ? QRectF(right - pt(kDayWidth), top, pt(kDayWidth), h) : QRectF(right, top, 0, h);
    right = day ? c.day.left() - spacing : right;
    c.title = QRectF(left, top, std::max<qreal>(right - left, 0), h);
    if (!day && c.title.width() < pt(kStackBelow)) {
        // Title over the type line and the badge, both reaching the more button.
        c.stacked = true;
        // The title wins back the minutes cell and one spacing: 200 wide beside a 110 wide cell,
        // it becomes 200 + 14 + 110 = 324. The badge then moves to the lower half, and the type
        // line has to stop before it, see typeWidth().
        const qreal end = c.more.left() - spacing;
        c.title = QRectF(left, top, std::max<qreal>(end - left, 0), h);
        c.minutes = QRectF(end - minutesWidth, top + h / 2, minutesWidth, h / 2);
    }
    return c;
}

// The button is centred on the item's height, so itemRect must be the item's real rectangle, not
// one of an estimated height.
QRectF HistoryRowDelegate::moreRect(const QRect& itemRect)
{
    return cells(column(itemRect)).more;
}

// The width follows "Show older meetings" even while the button reads "Loading…", so it doesn't
// change size during a load.
QRectF HistoryRowDelegate::loadMoreRect(const QRect& itemRect) const
{
    const QRectF col = column(itemRect);
    const QString text = QStringLiteral("Show older meetings");
    const qreal w = QFontMetricsF(m_button).horizontalAdvance(text) + 2 * pt(16);
    return QRectF(col.center().x() - w / 2, col.top() + pt(kSectionGap), w, pt(kButtonHeight));
}

// The extra lead counts only above a heading in row 0. paint() places a heading's text from the
// bottom of its item, so the lead shows up as empty space above it.
int HistoryRowDelegate::leadOf(const QModelIndex& index) const
{
    return index.row() == 0 && itemOf(index) == Item::heading ? m_lead : 0;
}

// Heights that don't depend on the width. For a meeting row this is only the fallback when its
// index matches no row of the list.
int HistoryRowDelegate::fixedHeight(const QModelIndex& index) const
{
    switch (itemOf(index)) {
    case Item::heading: {
        // The first heading stands under the lead and kTop, later ones under a section gap. The
        // sum is rounded up so that the text isn't cut by a fraction of a pixel.
        const qreal above = index.row() == 0 ? leadOf(index) + pt(kTop) : pt(kSectionGap);
        return int(std::ceil(above + m_headingMetrics.height() + pt(kHeadingGap)));
    }
    case Item::row:
    case Item::job:
        return int(pt(kRowHeight));
    case Item::footer:
        // Has to agree with loadMoreRect(), which puts the button kSectionGap below the top.
        // Without older meetings only the bottom padding is left.
        return int((m_list.hasMore() ? pt(kSectionGap) + pt(kButtonHeight) : 0) + pt(kBottom));
    }
    return 0;
}

// Never lays a row out, since a view may ask for the whole list at once: it returns the cached
// height, or else an estimate. An exact height needs measuredHeight() for the same width first.
QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Before the view has given the item a width, 800 stands in so that an estimate can still be
    // made.
    const int width = option.rect.width() > 0 ? option.rect.width() : 800;
    // A layout asks every item: its kind and row are read from the model itself where it is the entries model.
    const auto* entries = qobject_cast<const HistoryEntriesModel*>(index.model());
    const Item item = entries ? entries->itemAt(index.row()) : itemOf(index);
    if (item != Item::row)
        return QSize(width, fixedHeight(index));
    const int at = entries ? entries->listRowAt(index.row()) : index.data(HistoryEntriesModel::RowIndexRole).toInt();
    const HistoryRow* row = at >= 0 && at < m_list.rows().size() ? &m_list.rows().at(at) : nullptr;
    const auto found = row ? m_blocks.constFind(row->id) : m_blocks.cend();
    // A meeting without a cached block, or an index outside the list, is taken to have a title of
    // one line.
    if (found == m_blocks.cend())
        return QSize(width, oneLineHeight(width));
    // The width alone isn't enough: a meeting whose content changed may wrap differently at the
    // same width.
    if (found->width == width && found->laidOutFor == *row)
        return QSize(width, found->height);
    // Not measured at this width (or the meeting changed since): its height at the nearest width it was measured at.
    int nearest = -1;
    // Stays the result if no slot is filled; unfilled slots have width 0 and are passed over. With
    // 600 and 900 seen, a width of 700 takes the height found at 600, 100 away against 200. On a
    // tie the earlier slot wins.
    int height = oneLineHeight(width);
    for (const auto& [seenWidth, seenHeight] : found->seen) {
        if (seenWidth > 0 && (nearest < 0 || std::abs(seenWidth - width) < nearest)) {
            nearest = std::abs(seenWidth - width);
            height = seenHeight;
        }
    }
    return QSize(width, height);
}

// Gives the height only if it is exact; nullopt means that measuredHeight() has to lay the row
// out. Headings, jobs and the footer have an exact height at any time.
std::optional<int> HistoryRowDelegate::knownHeight(const QModelIndex& index, int rowWidth) const
{
    if (itemOf(index) != Item::row)
        return fixedHeight(index);
    // Past midnight a row's day may read otherwise: it is measured again.
    if (m_clock.now().toMSecsSinceEpoch() >= m_blocksDayEnds)
        return std::nullopt;
    const HistoryRow* row = rowOf(index);
    if (!row)
        return fixedHeight(index);
    const auto found = m_blocks.constFind(row->id);
    if (found == m_blocks.cend() || found->width != rowWidth || !(found->laidOutFor == *row))
        return std::nullopt;
    return found->height;
}

// Lays the row out if needed and stores the result, so knownHeight() and sizeHint() return the
// same number for this width until the meeting changes or the cache is cleared.
int HistoryRowDelegate::measuredHeight(const QModelIndex& index, int rowWidth) const
{
    if (itemOf(index) != Item::row || !rowOf(index))
        return fixedHeight(index);
    return blockOf(index, rowWidth).height;
}

// A block holds one current width, the last it was laid out at. Measuring a row at another width
// therefore takes it out of the count for the earlier one.
int HistoryRowDelegate::rowsMeasuredAt(int rowWidth) const
{
    return int(std::count_if(m_blocks.cbegin(), m_blocks.cend(),
                             [rowWidth](const Block& block) { return block.width == rowWidth; }));
}

int HistoryRowDelegate::oneLineHeight(int rowWidth) const
{
    // One remembered width is enough because a layout asks for many rows at the same width. The
    // fonts are set in the constructor, so nothing but the width can change the result here.
    if (rowWidth == m_oneLineWidth)
        return m_oneLineHeight;
    const QRectF card = column(QRectF(0, 0, rowWidth, pt(kRowHeight)));
    const qreal title = m_titleMetrics.height() + pt(kTitleGap);
    // As blockOf lays out a row whose title takes one line, the badge and the kind beside the day and length.
    const qreal height = rowBlocks(card)
        ? 2 * pt(14) + title + std::max(m_subMetrics.height(), m_badgeMetrics.height() + 2 * pt(6))
        : std::max(pt(kRowHeight), 2 * pt(kHistoryRowPadY) + title + m_subMetrics.height());
    // The block estimate above pads the badge by 6, as "Get minutes" is, the taller of the two. It
    // counts no extra line for a kind or badge that goes under, so the measured height can be
    // larger.
    m_oneLineWidth = rowWidth;
    m_oneLineHeight = int(std::ceil(height));
    return m_oneLineHeight;
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QPainter& p = *painter;
    // The footer changes the opacity and other cases change pens, brushes and fonts; restore()
    // undoes this for the next item. The cases break instead of returning so that it is reached.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF col = column(option.rect);
    const Item item = itemOf(index);
    switch (item) {
    case Item::heading: {
        p.setFont(m_heading);
        p.setPen(Palette::ink);
        const QRectF text(col.left(), col.bottom() - pt(kHeadingGap) - m_headingMetrics.height(), col.width(),
                          m_headingMetrics.height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   m_headingMetrics.elidedText(index.data(HistoryEntriesModel::TitleRole).toString(), Qt::ElideRight,
                                               col.width()));
        break;
    }
    case Item::row:
    case Item::job: {
        const QAbstractItemModel* model = index.model();
        // Neighbouring rows form one card: only the row after a heading and the one before the
        // next heading or the end are marked as its first and last slice.
        const bool first = isHeadingOrEnd(model->index(index.row() - 1, 0));
        const bool last = isHeadingOrEnd(model->index(index.row() + 1, 0));
        dsCardSlice(p, col, kHistoryRowDelegateRadius, first, last, Palette::white);
        // The same test as in blockOf() and partAt(). The item's full width is passed on, not the
        // card's, because blockOf() applies column() itself; with the card's width the margins
        // would come off twice and the cached block wouldn't match.
        if (item == Item::row && rowBlocks(col))
            paintBlock(p, col, index, option.rect.width());
        else if (item == Item::row)
            paintRow(p, col, index, option.rect.width());
        else
            paintJob(p, col);
        // The row the keyboard is on, while the list has the focus.
        if (option.state & QStyle::State_HasFocus)
            paintKitFocusRing(p, col, pt(8));
        break;
    }
    case Item::footer: paintFooter(p, option); break;
    }
    p.restore();
}

// Room for the type line. In a stacked row it ends one spacing before the badge: right edge 400,
// badge text 80, left 20 gives 400 - 80 - 24 - 14 - 20 = 262. The 24 is twice the wider padding of
// 12, so "Minutes ready", padded by 10, leaves 4 to spare. The result can be negative in a very
// narrow row; callers clamp it.
qreal HistoryRowDelegate::typeWidth(const Cells& c, const QString& badge) const
{
    return c.stacked ? c.minutes.right() - m_badgeMetrics.horizontalAdvance(badge) - pt(24)
            - pt(kHistoryRowDelegateSpacing) - c.title.left()
                     : c.title.width();
}

// Reports the texts of a heading or meeting row with the places and fonts paint() uses; job rows
// and the footer report none. The words are given whole, before any eliding, so they can be longer
// than what is seen.
QList<PaintedText> HistoryRowDelegate::paintedTexts(const QModelIndex& index, const QRect& itemRect) const
{
    const QRectF col = column(itemRect);
    const QString tip = index.data(Qt::ToolTipRole).toString();
    const auto text = [&tip](const QRectF& room, const QString& words, const QFont& font) {
        // toAlignedRect() rounds outwards, so the whole-pixel rectangle still covers the place.
        // The last flag says whether the row's tooltip contains the words.
        return PaintedText{room.toAlignedRect(), words, font, false, tip.contains(words)};
    };
    const Item item = itemOf(index);
    if (item == Item::heading)
        return {text(col, index.data(HistoryEntriesModel::TitleRole).toString(), m_heading)};
    if (item != Item::row)
        return {};
    if (rowBlocks(col)) {
        const Block& block = blockOf(index, itemRect.width());
        const BlockPlaces at = blockPlaces(col, index, block);
        const QString title = index.data(HistoryEntriesModel::TitleRole).toString();
        return {
            {at.title.toAlignedRect(), title, m_title, block.title.size() > 1, block.titleCut && tip.contains(title)},
            {at.lead.toAlignedRect(), leadText(index), m_sub},
            text(at.kind, index.data(HistoryEntriesModel::TypeLabelRole).toString(), m_sub)};
    }
    const Cells c = cells(col);
    const QString badge = index.data(HistoryEntriesModel::HasMinutesRole).toBool() ? QStringLiteral("Minutes ready")
                                                                                   : QStringLiteral("Get minutes");
    const Block& shape = blockOf(index, itemRect.width());
    const QRectF title = titlePlace(c, shape);
    const QString words = index.data(HistoryEntriesModel::TitleRole).toString();
    // A title counts as covered by the tooltip only if it was really cut; for the type line it is
    // enough that the tooltip contains it.
    QList<PaintedText> texts{
        {title.toAlignedRect(), words, m_title, shape.title.size() > 1, shape.titleCut && tip.contains(words)},
        text(QRectF(c.title.left(), title.bottom() + pt(kTitleGap), std::max<qreal>(typeWidth(c, badge), 0),
                    m_subMetrics.height()),
             index.data(HistoryEntriesModel::TypeLabelRole).toString(), m_sub)};
    if (c.day.width() > 0)
        texts.append(text(c.day, book::dayLabel(index.data(HistoryEntriesModel::DayRole).toString(), m_clock), m_cell));
    const QString duration = book::durationText(index.data(HistoryEntriesModel::DurationRole).toString());
    if (c.duration.width() > 0)
        texts.append(text(c.duration, duration.isEmpty() ? QStringLiteral("\u2014") : duration, m_cell));
    return texts;
}

bool HistoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // Other help requests keep the default handling.
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The page names the more button's meeting on the viewport while the pointer is over it.
    const QString more = view->viewport()->toolTip();
    // Returning here keeps the row's own tooltip from replacing the one for the button.
    if (!more.isEmpty()) {
        QToolTip::showText(event->globalPos(), more, view->viewport(), option.rect);
        return true;
    }
    return showPlainRowToolTip(event, view, option.rect, index.data(Qt::ToolTipRole).toString());
}

void HistoryRowDelegate::paintRow(QPainter& p, const QRectF& card, const QModelIndex& index, int rowWidth) const
{
    const Cells c = cells(card);
    const qreal mid = card.center().y();
    const bool ready = index.data(HistoryEntriesModel::HasMinutesRole).toBool();
    const QString badge = ready ? QStringLiteral("Minutes ready") : QStringLiteral("Get minutes");
    // Title on its lines and the type under it; a stacked row's type line stops short of the badge beside it.
    const Block& shape = blockOf(index, rowWidth);
    const QRectF title = titlePlace(c, shape);
    // In a stacked row the badge is centred on the type line instead of the whole card, and the
    // calls below halve its vertical padding so it fits beside that line.
    const qreal badgeMid = c.stacked ? title.bottom() + pt(kTitleGap) + m_subMetrics.height() / 2 : mid;
    p.setFont(m_title);
    p.setPen(Palette::ink);
    // The lines come wrapped, and cut if need be, from blockOf(), so they are drawn as they are.
    // drawText() with a point takes the baseline, hence the added ascent.
    for (int i = 0; i < shape.title.size(); ++i)
        p.drawText(QPointF(title.left(), title.top() + i * m_titleMetrics.height() + m_titleMetrics.ascent()),
                   shape.title.at(i));
    p.setFont(m_sub);
    p.setPen(Palette::muted);
    p.drawText(QPointF(title.left(), title.bottom() + pt(kTitleGap) + m_subMetrics.ascent()),
               m_subMetrics.elidedText(index.data(HistoryEntriesModel::TypeLabelRole).toString(), Qt::ElideRight,
                                       std::max<qreal>(typeWidth(c, badge), 0)));
    // Day and duration.
    p.setFont(m_cell);
    p.setPen(Palette::inkSoft);
    const QString day = book::dayLabel(index.data(HistoryEntriesModel::DayRole).toString(), m_clock);
    if (c.day.width() > 0)
        p.drawText(c.day, Qt::AlignLeft | Qt::AlignVCenter, m_cellMetrics.elidedText(day, Qt::ElideRight, c.day.width()));
    QString duration = book::durationText(index.data(HistoryEntriesModel::DurationRole).toString());
    // A meeting without a duration shows a dash, so the column isn't left blank.
    if (duration.isEmpty())
        duration = QStringLiteral("\u2014");
    if (c.duration.width() > 0)
        p.drawText(c.duration, Qt::AlignLeft | Qt::AlignVCenter,
                   m_cellMetrics.elidedText(duration, Qt::ElideRight, c.duration.width()));
    // Minutes badge.
    if (ready)
        paintBadge(p, m_badge, m_badgeMetrics, badge, c.minutes.right(), badgeMid, 10, c.stacked ? 2 : 4,
                   Palette::tealSoft, Palette::teal, -1);
    else
        paintBadge(p, m_badge, m_badgeMetrics, badge, c.minutes.right(), badgeMid, 12, c.stacked ? 3 : 6,
                   Palette::cobalt, Palette::white, 16);
    paintMore(p, c.more, index);
}

// More: three upright dots, on a soft face while this row's menu is open.
void HistoryRowDelegate::paintMore(QPainter& p, const QRectF& more, const QModelIndex& index) const
{
    // The emptiness test matters: without it, a row with an empty id would look pressed while no
    // menu is open.
    if (!m_menuRow.isEmpty() && index.data(HistoryEntriesModel::IdRole).toString() == m_menuRow) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::fillSoft);
        p.drawRoundedRect(more, pt(8), pt(8));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::muted);
    const qreal dot = pt(3.2);
    // Dots 3.2 across at -5, 0 and +5 from the centre leave 1.8 between them.
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(more.center().x(), more.center().y() + i * pt(5)), dot / 2, dot / 2);
}

void HistoryRowDelegate::paintJob(QPainter& p, const QRectF& card) const
{
    // The snapshot is a local copy, so `state`, a reference into it, holds until the method ends.
    // Without a callback a default snapshot is drawn.
    const TranscriptionSnapshot snapshot = m_job ? m_job() : TranscriptionSnapshot{};
    const NativeTranscriptionState& state = snapshot.state;
    const Cells c = cells(card);
    const qreal mid = card.center().y();
    // Of several files only the first names the row.
    const QString title = snapshot.filenames.isEmpty() ? QStringLiteral("Your recording")
                                                       : titleFromFileName(snapshot.filenames.first());
    const qreal block = m_titleMetrics.height() + pt(kTitleGap) + m_subMetrics.height();
    const qreal top = mid - block / 2;
    // A stacked row shows its progress on the status line, after the status.
    const qreal barMid = c.stacked ? top + m_titleMetrics.height() + pt(kTitleGap) + m_subMetrics.height() / 2 : mid;
    // The bar and its label fill the whole minutes cell, so in a stacked row the status stops at
    // the cell's left edge, not at a badge's as in typeWidth().
    const qreal statusWidth =
            c.stacked ? std::max<qreal>(c.minutes.left() - pt(kHistoryRowDelegateSpacing) - c.title.left(), 0)
                      : c.title.width();
    p.setFont(m_title);
    p.setPen(Palette::ink);
    // A job's height is fixed at kRowHeight, so its title is elided on one line instead of
    // wrapped.
    p.drawText(QPointF(c.title.left(), top + m_titleMetrics.ascent()),
               m_titleMetrics.elidedText(title, Qt::ElideRight, c.title.width()));
    p.setFont(m_sub);
    p.setPen(Palette::muted);
    p.drawText(QPointF(c.title.left(), top + m_titleMetrics.height() + pt(kTitleGap) + m_subMetrics.ascent()),
               m_subMetrics.elidedText(history::jobStatusLine(state), Qt::ElideRight, statusWidth));
    p.setFont(m_cell);
    p.setPen(Palette::inkSoft);
    if (c.day.width() > 0)
        p.drawText(c.day, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Today"));
    if (c.duration.width() > 0)
        p.drawText(c.duration, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u2014"));
    if (state.kind == NativeTranscriptionState::Kind::Failed) {
        paintBadge(p, m_badge, m_badgeMetrics, QStringLiteral("Failed"), c.minutes.right(), barMid, 10, c.stacked ? 2 : 4,
                   Palette::orangeSoft, Palette::orange, -1);
        // A failed job has no progress to show, so the percentage and the bar are left out.
        return;
    }
    const int percent = history::jobPercent(state);
    const QString label = QString::number(percent) + QLatin1Char('%');
    const qreal labelWidth = m_badgeMetrics.horizontalAdvance(label);
    p.setFont(m_badge);
    p.setPen(Palette::cobalt);
    p.drawText(QRectF(c.minutes.right() - labelWidth - 1, barMid - m_badgeMetrics.height(), labelWidth + 1,
                      2 * m_badgeMetrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, label);
    // The track gets what the label leaves: a cell of 110 with a label of 30 gives 110 - 30 - 8 =
    // 72, and 0 if nothing is left.
    const QRectF track(c.minutes.left(), barMid - pt(kBarHeight) / 2,
                       std::max<qreal>(c.minutes.width() - labelWidth - pt(8), 0), pt(kBarHeight));
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::cobaltSoft);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (percent > 0) {
        // The bar is at least as long as it is high, so its round ends keep their shape: 2 percent
        // of 72 would be 1.44 and is drawn as 6. At 0 percent only the track shows.
        const QRectF bar(track.left(), track.top(), std::max(track.height(), track.width() * percent / 100.0),
                         track.height());
        p.setBrush(Palette::cobalt);
        p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    }
}

void HistoryRowDelegate::paintFooter(QPainter& p, const QStyleOptionViewItem& option) const
{
    if (!m_list.hasMore())
        return;
    const QRectF button = loadMoreRect(option.rect);
    // Matches partAt(), which reports no part for the button during a load.
    const bool enabled = !m_list.loadingMore();
    p.setOpacity(enabled ? 1.0 : 0.5);
    p.setPen(QPen(Palette::lineStrong, 1));
    p.setBrush(Palette::white);
    // Moving in by half a unit keeps the outline, 1 wide and drawn centred on its path, inside the
    // button's rectangle.
    p.drawRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), pt(12), pt(12));
    p.setFont(m_button);
    p.setPen(Palette::ink);
    p.drawText(button, Qt::AlignCenter,
               m_list.loadingMore() ? QStringLiteral("Loading\u2026") : QStringLiteral("Show older meetings"));
    if (option.state & QStyle::State_HasFocus)
        paintKitFocusRing(p, button, pt(12));
}

// Tells what a press at `pos` means. itemRect must be the rectangle the item was painted in, as
// the places are worked out again from it.
HistoryRowDelegate::Part HistoryRowDelegate::partAt(const QModelIndex& index, const QRect& itemRect,
                                                    const QPoint& pos) const
{
    if (!index.isValid())
        return Part::none;
    const QRectF col = column(itemRect);
    switch (itemOf(index)) {
    case Item::heading: return Part::none;
    case Item::job: return col.contains(pos) ? Part::job : Part::none;
    case Item::footer:
        return m_list.hasMore() && !m_list.loadingMore() && loadMoreRect(itemRect).contains(pos) ? Part::loadMore
                                                                                                : Part::none;
    case Item::row: {
        const Cells c = cells(col);
        // Tested first because in a block row the button lies inside the area that opens the
        // meeting.
        if (c.more.contains(pos))
            return Part::more;
        if (rowBlocks(col))
            return col.contains(pos) ? Part::open : Part::none;
        // The title's area reaches back over the leading padding to the card's edge. In a row with
        // cells, a press on the day, the duration or the gaps between cells does nothing.
        if (QRectF(c.title.left() - pt(kLeading), col.top(), c.title.width() + pt(kLeading), col.height()).contains(pos)
            || c.minutes.contains(pos))
            return Part::open;
        return Part::none;
    }
    }
    return Part::none;
}

// Says whether the keyboard may stop on an item. Unlike partAt(), the footer still counts while
// older meetings load, so the focus needn't leave it.
bool HistoryRowDelegate::takesKeys(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    switch (itemOf(index)) {
    case Item::heading:
        return false;
    case Item::row:
    case Item::job:
        return true;
    case Item::footer:
        return m_list.hasMore();
    }
    return false;
}

// cells(), paintRow() and paintedTexts() spell out the same two texts. Change them together, or
// the minutes cell is measured for other words than it shows.
QString HistoryRowDelegate::badgeText(const QModelIndex& index)
{
    return index.data(HistoryEntriesModel::HasMinutesRole).toBool() ? QStringLiteral("Minutes ready")
                                                                    : QStringLiteral("Get minutes");
}

QSizeF HistoryRowDelegate::badgeSize(const QModelIndex& index) const
{
    // As paintBadge draws them: "Minutes ready" padded 10 by 4, "Get minutes" 12 by 6.
    const bool ready = index.data(HistoryEntriesModel::HasMinutesRole).toBool();
    // blockOf() and blockPlaces() reserve this size, and paintBlock() passes the same paddings to
    // paintBadge(). Text 80 wide and 15 high gives 100 by 23 when ready, 104 by 27 when not.
    return {m_badgeMetrics.horizontalAdvance(badgeText(index)) + 2 * pt(ready ? 10 : 12),
            m_badgeMetrics.height() + 2 * pt(ready ? 4 : 6)};
}

QString HistoryRowDelegate::leadText(const QModelIndex& index) const
{
    const QString day = book::dayLabel(index.data(HistoryEntriesModel::DayRole).toString(), m_clock);
    const QString duration = book::durationText(index.data(HistoryEntriesModel::DurationRole).toString());
    // Without a duration the day stands alone, with neither separator nor the dash that paintRow()
    // draws.
    return duration.isEmpty() ? day : day + QStringLiteral(" \u00b7 ") + duration;
}

// Lays the row out if it isn't cached at this width. An index without a meeting gives an empty
// list.
QStringList HistoryRowDelegate::titleLines(const QModelIndex& index, int rowWidth) const
{
    return blockOf(index, rowWidth).title;
}

// Returns the row's layout at this width, doing only the work that is missing. The reference
// points into m_blocks, which a later call may clear, so use it before asking for another row. An
// index without a meeting gets a shared empty block.
const HistoryRowDelegate::Block& HistoryRowDelegate::blockOf(const QModelIndex& index, int rowWidth) const
{
    // A list's layout asks every row for its height, so a row as it was is found by comparing its meeting, with
    // nothing formatted or measured. The day labels move at midnight: every row is laid out again.
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    if (now >= m_blocksDayEnds) {
        m_blocks.clear();
        const QTimeZone zone = m_clock.timeZone();
        const QDate today = QDateTime::fromMSecsSinceEpoch(now, zone).date();
        // Midnight is taken in the clock's time zone: at 23:59 the limit is one minute away, and
        // the first call from then on starts with an empty cache, earlier height estimates
        // included.
        m_blocksDayEnds = QDateTime(today.addDays(1), QTime(0, 0), zone).toMSecsSinceEpoch();
    }
    // Keyed by the meeting: a reload keeps the shapes of the rows it keeps; a row that changed is laid out again.
    static const Block none;
    const HistoryRow* shown = rowOf(index);
    if (!shown)
        return none;
    const HistoryRow& row = *shown;
    Block& block = m_blocks[row.id];
    const bool same = block.laidOutFor == row;
    if (same && block.width == rowWidth)
        return block;
    // Its words' widths hold at any width: a new width only places them again.
    if (!same) {
        // Replacing the block drops its measured badge, day and kind, which must be taken anew.
        // The heights at earlier widths are carried over, since sizeHint() can still estimate from
        // them.
        const std::array<std::pair<int, int>, 4> seen = block.seen;
        const int nextSeen = block.nextSeen;
        block = Block{-1, row, m_titleMetrics.horizontalAdvance(row.title)};
        block.seen = seen;
        block.nextSeen = nextSeen;
    }
    block.width = rowWidth;
    // Its height at this width is kept among the last few, the estimate for a width near it.
    const auto remember = [&block, rowWidth]() -> const Block& {
        auto kept = std::find_if(block.seen.begin(), block.seen.end(),
                                 [rowWidth](const std::pair<int, int>& seen) { return seen.first == rowWidth; });
        // A width already kept is updated in its slot. A new one takes the next slot in turn:
        // after 600, 700, 800 and 900 have filled the four, 1000 replaces 600.
        if (kept == block.seen.end()) {
            kept = block.seen.begin() + block.nextSeen;
            block.nextSeen = (block.nextSeen + 1) % int(block.seen.size());
        }
        *kept = {rowWidth, block.height};
        return block;
    };
    // The flags may still be set from another width, and not every path below sets them again.
    block.titleCut = block.badgeUnder = block.kindUnder = false;
    const QString& title = row.title;
    const QRectF card = column(QRectF(0, 0, rowWidth, pt(kRowHeight)));
    const Cells c = cells(card);
    // At least 1, so that a card without room still gives the wrapping a positive width.
    const qreal width = std::max<qreal>(c.title.width(), 1);
    // The title's full width was measured with its content, so a title that fits is settled
    // without wrapping it again.
    if (block.titleAdvance <= width) {
        block.title = QStringList{title};
    } else {
        block.title = wrappedLinesAtMost(title, m_title, width, kTitleLines, &block.titleCut);
    }
    if (!rowBlocks(card)) {
        // A row with its cells: the title's lines over the type line, centred, in a row at least kRowHeight high.
        block.height = int(std::ceil(std::max(pt(kRowHeight),
                                              2 * pt(kHistoryRowPadY) + block.title.size() * m_titleMetrics.height()
                                                  + pt(kTitleGap) + m_subMetrics.height())));
        return remember();
    }
    // The badge stays beside the day and length while both fit; else it goes under them. The kind follows the day
    // and length while it fits whole beside them (and the badge beside it), else it takes a line of its own.
    if (block.badge.isEmpty()) {
        // Empty only after the content changed, so these widths are taken once and reused at other
        // widths. The kind's advance includes the separator before it.
        block.badge = badgeSize(index);
        block.leadAdvance = m_subMetrics.horizontalAdvance(leadText(index));
        const QString kind = index.data(HistoryEntriesModel::TypeLabelRole).toString();
        block.kindAdvance = kind.isEmpty() ? 0 : m_subMetrics.horizontalAdvance(QStringLiteral(" \u00b7 ") + kind);
    }
    const QSizeF badge = block.badge;
    const qreal lead = block.leadAdvance;
    // Width 300, day and length 120, badge 100: 120 + 14 + 100 = 234 fits, so the badge stays
    // beside. The kind may then reach 300 - 100 - 14 = 186; with 80 it would end at 200 and goes
    // under. At width 220 the badge goes under instead, and the kind, free to reach 220, stays on
    // the line.
    block.badgeUnder = lead + pt(kHistoryRowDelegateSpacing) + badge.width() > width;
    const qreal kindEnd = block.badgeUnder ? width : width - badge.width() - pt(kHistoryRowDelegateSpacing);
    block.kindUnder = block.kindAdvance > 0 && lead + block.kindAdvance > kindEnd;
    const qreal line = std::max(m_subMetrics.height(), block.badgeUnder ? 0 : badge.height());
    // Must add up to what blockPlaces() lays out, or the last line leaves the card. With a title
    // line of 20, small text of 16 and a badge of 27, all on one line takes 28 + 20 + 3 + 27 = 78.
    // A kind under it makes 98; a badge under it instead makes 28 + 20 + 3 + 16 + 35 = 102.
    block.height = int(std::ceil(2 * pt(14) + block.title.size() * m_titleMetrics.height() + pt(kTitleGap) + line
                                 + (block.kindUnder ? pt(4) + m_subMetrics.height() : 0)
                                 + (block.badgeUnder ? pt(8) + badge.height() : 0)));
    return remember();
}

// The pointer reaches into the list's own rows, so it is for use at once, not to keep across a
// change of the list. It is null when the index lies outside the list, as it may after rows are
// removed.
const HistoryRow* HistoryRowDelegate::rowOf(const QModelIndex& index) const
{
    const int at = index.data(HistoryEntriesModel::RowIndexRole).toInt();
    return at >= 0 && at < m_list.rows().size() ? &m_list.rows().at(at) : nullptr;
}

// Centres the title, the gap and the type line as one group: around 50, two lines of 20 with a
// type line of 16 make 59, so the title starts at 20.5 and is 40 high.
QRectF HistoryRowDelegate::titlePlace(const Cells& cells, const Block& block) const
{
    const qreal height = block.title.size() * m_titleMetrics.height();
    const qreal top = cells.title.center().y() - (height + pt(kTitleGap) + m_subMetrics.height()) / 2;
    return QRectF(cells.title.left(), top, cells.title.width(), height);
}

// Gives the places for the choices blockOf() made. The block must come from the same card width,
// as its flags and line count are taken over unchecked.
HistoryRowDelegate::BlockPlaces HistoryRowDelegate::blockPlaces(const QRectF& card, const QModelIndex& index,
                                                                const Block& block) const
{
    const Cells c = cells(card);
    const qreal left = c.title.left();
    const qreal width = c.title.width();
    const QSizeF badge = badgeSize(index);
    BlockPlaces at;
    qreal y = card.top() + pt(14);
    at.title = QRectF(left, y, width, block.title.size() * m_titleMetrics.height());
    y = at.title.bottom() + pt(kTitleGap);
    const qreal line = std::max(m_subMetrics.height(), block.badgeUnder ? 0 : badge.height());
    // One unit more than the text measures, held to the row's width; paintBlock() takes it off
    // again when it puts the kind behind this text.
    const qreal leadWidth = std::min(m_subMetrics.horizontalAdvance(leadText(index)) + 1, width);
    // Centred in a line that may be as high as the badge: text of 16 in a line of 27 starts 5.5
    // down.
    at.lead = QRectF(left, y + (line - m_subMetrics.height()) / 2, leadWidth, m_subMetrics.height());
    // The kind after the day and length, up to the badge beside them, or on a line of its own under them.
    if (block.kindUnder) {
        at.kind = QRectF(left, y + line + pt(4), width, m_subMetrics.height());
        // A badge under them goes under the kind; one beside them stays beside the day and length.
        if (block.badgeUnder)
            y = at.kind.bottom() - line;
    } else {
        // The place is for the kind's words alone, after the separator. It can start beyond its
        // end, which gives width 0.
        const qreal kindLeft = at.lead.right() + m_subMetrics.horizontalAdvance(QStringLiteral(" \u00b7 "));
        const qreal kindEnd
            = block.badgeUnder ? left + width : left + width - badge.width() - pt(kHistoryRowDelegateSpacing);
        at.kind = QRectF(kindLeft, at.lead.top(), std::max<qreal>(kindEnd - kindLeft, 0), m_subMetrics.height());
    }
    // Here y + line is the bottom of whatever stands above the badge. With y 100 and a line of 16,
    // a kind underneath fills 120 to 136; y was then set to 120, so the badge starts at 120 + 16 +
    // 8 = 144.
    if (block.badgeUnder)
        at.badge = QRectF(left, y + line + pt(8), badge.width(), badge.height());
    else
        at.badge = QRectF(left + width - badge.width(), y + (line - badge.height()) / 2, badge.width(), badge.height());
    return at;
}

void HistoryRowDelegate::paintBlock(QPainter& p, const QRectF& card, const QModelIndex& index, int rowWidth) const
{
    const Block& block = blockOf(index, rowWidth);
    const BlockPlaces at = blockPlaces(card, index, block);
    p.setFont(m_title);
    p.setPen(Palette::ink);
    for (int i = 0; i < block.title.size(); ++i)
        p.drawText(QPointF(at.title.left(), at.title.top() + i * m_titleMetrics.height() + m_titleMetrics.ascent()),
                   block.title.at(i));
    p.setFont(m_sub);
    p.setPen(Palette::muted);
    p.drawText(QPointF(at.lead.left(), at.lead.top() + m_subMetrics.ascent()), leadText(index));
    const QString kind = index.data(HistoryEntriesModel::TypeLabelRole).toString();
    // On its own line the kind needs no separator. Beside the day and length the two are drawn
    // together, and neither appears if there isn't room for more than an ellipsis, so no separator
    // is left hanging.
    if (block.kindUnder)
        p.drawText(QPointF(at.kind.left(), at.kind.top() + m_subMetrics.ascent()),
                   m_subMetrics.elidedText(kind, Qt::ElideRight, at.kind.width()));
    else if (!kind.isEmpty() && at.kind.width() > m_subMetrics.horizontalAdvance(QStringLiteral("\u2026")))
        p.drawText(QPointF(at.lead.right() - 1, at.lead.top() + m_subMetrics.ascent()),
                   QStringLiteral(" \u00b7 ") + m_subMetrics.elidedText(kind, Qt::ElideRight, at.kind.width()));
    // The paddings repeat those in badgeSize(); with the same right edge and centre, paintBadge()
    // then fills exactly the place blockPlaces() reserved.
    const bool ready = index.data(HistoryEntriesModel::HasMinutesRole).toBool();
    if (ready)
        paintBadge(p, m_badge, m_badgeMetrics, badgeText(index), at.badge.right(), at.badge.center().y(), 10, 4,
                   Palette::tealSoft, Palette::teal, -1);
    else
        paintBadge(p, m_badge, m_badgeMetrics, badgeText(index), at.badge.right(), at.badge.center().y(), 12, 6,
                   Palette::cobalt, Palette::white, 16);
    // The button keeps its place from cells() in a block row too, where partAt() and moreRect()
    // look for it.
    paintMore(p, cells(card).more, index);
}
