/*
 * Lays out and paints the rows of a meetings table: saved meetings, a transcript not yet saved and
 * a running job. DeskRecentGrid turns a row's rectangle into columns and laid cells, and painting,
 * tooltips and reported texts are all taken from those, so they agree on what is cut. Rows supply
 * name, date and length as strings and draw their own content in the status column. A saved row
 * without room for the table takes its height, tooltip and paint from stack() instead. The job row
 * keeps no copy of the job: it reads the session's snapshot afresh and repaints when that changes.
 */
#include "library/views/RecentRows.h"

#include "book/DisplayHelpers.h"
#include "library/DeskNavigator.h"
#include "library/HistoryLabels.h"
#include "library/HomeRules.h"
#include "library/TitleFromFileName.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Lengths here and in DeskRecentGrid go through pt() where they are used; adding one raw to a font
// metric would mix two units.
constexpr qreal kRowPadY = 14;
constexpr qreal kRecentRowsBarHeight = 6;
// Stands for an unknown length. stack() compares against it to leave the length out, so code that
// fills the length cell has to use this same constant.
const QString kDash = QStringLiteral("\u2014");

// A capsule or rounded chip of `text` ending at `right`.
QRectF chipRect(const QFont& font, const QString& text, qreal right, qreal midY, qreal padX, qreal padY)
{
    // The text is measured in the font given here, so paintChip must get the same font or the
    // words no longer fit their padding. Callers that need just the size pass 0 for `right` and
    // `midY` and read size() from the result.
    const QFontMetricsF metrics(font);
    const qreal w = metrics.horizontalAdvance(text) + 2 * pt(padX);
    const qreal h = metrics.height() + 2 * pt(padY);
    return QRectF(right - w, midY - h / 2, w, h);
}

void paintChip(QPainter& p, const QFont& font, const QString& text, const QRectF& chip, const QColor& face,
               const QColor& ink, qreal radius)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    // A negative radius asks for a full capsule, rounded by half the height. Others are capped at
    // that half: a radius of 16 on a chip 30 high becomes 15.
    const qreal r = radius < 0 ? chip.height() / 2 : std::min(pt(radius), chip.height() / 2);
    p.drawRoundedRect(chip, r, r);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(chip, Qt::AlignCenter, text);
}

void paintTopRule(QPainter& p, const QRect& rect)
{
    // At y 0.5 a pen 1 wide covers exactly the first pixel row instead of straddling two.
    // QRect::right() is left + width - 1, hence the + 1 to reach the row's real edge.
    p.setPen(QPen(Palette::fill, 1));
    p.drawLine(QPointF(rect.left(), 0.5), QPointF(rect.right() + 1, 0.5));
}

qreal rowHeight()
{
    // The tallest cell is the "Get minutes" chip (13 semibold, 7 above and below).
    const qreal chip = QFontMetricsF(Fonts::figtree(13, QFont::DemiBold)).height() + 2 * pt(7);
    const qreal title = QFontMetricsF(Fonts::figtree(16, QFont::Medium)).height();
    // Rounded up, so the callers' cast to int cannot shave off part of a pixel. With a 30-high
    // chip, a 20-high title and 14 of padding above and below, the row is 58.
    return std::ceil(std::max(chip, title) + 2 * pt(kRowPadY));
}
} // namespace

// Splits a row from the right: status, then length, then date, and the meeting gets what remains.
// Widths depend on the row's width alone, so a caller may ask with a provisional height. A dropped
// column comes back with zero width, which callers test before using it.
DeskRecentGrid::Columns DeskRecentGrid::columns(const QRectF& row)
{
    const QRectF inner = row.adjusted(pt(kSide), 0, -pt(kSide), 0);
    // A column stays while the meeting keeps kRoomyMeeting beside the status at its least; the length goes first.
    const qreal least = pt(kMinStatus) + pt(kSpacing);
    // The length is kept only if the date fits beside it as well, while the date's own test leaves
    // the length out. So the date can stand alone, but the length cannot.
    const bool length = inner.width() - least - pt(kDate) - pt(kLength) - 2 * pt(kSpacing) >= pt(kRoomyMeeting);
    const bool date = inner.width() - least - pt(kDate) - pt(kSpacing) >= pt(kRoomyMeeting);
    const qreal others = (date ? pt(kDate) + pt(kSpacing) : 0) + (length ? pt(kLength) + pt(kSpacing) : 0);
    // The status takes what the meeting leaves over kWideMeeting, between its least and its full width.
    const qreal status
        = std::clamp(inner.width() - others - pt(kSpacing) - pt(kWideMeeting), pt(kMinStatus), pt(kStatus));
    Columns c;
    c.status = QRectF(inner.right() - status, inner.top(), status, inner.height());
    // A dropped column collapses onto the left edge of its right-hand neighbour, so the next
    // column can subtract one spacing from it without knowing whether it is there. Without the
    // length, the date therefore ends one spacing before the status.
    c.length = length ? QRectF(c.status.left() - pt(kSpacing) - pt(kLength), inner.top(), pt(kLength), inner.height())
                      : QRectF(c.status.left(), inner.top(), 0, inner.height());
    c.date = date ? QRectF(c.length.left() - pt(kSpacing) - pt(kDate), inner.top(), pt(kDate), inner.height())
                  : QRectF(c.length.left(), inner.top(), 0, inner.height());
    c.meeting = QRectF(inner.left(), inner.top(), std::max<qreal>(c.date.left() - pt(kSpacing) - inner.left(), 0),
                       inner.height());
    return c;
}

// A name that fits is returned as it is and `cut` is not written, so the caller must start its
// flag at false. Rows measure their height and draw through this same function, which keeps the
// height in step with the lines painted.
QStringList DeskRecentGrid::nameLines(const QString& name, qreal width, int most, bool* cut)
{
    const QFont font = Fonts::figtree(16, QFont::Medium);
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(name) <= width)
        return {name};
    return wrappedLinesAtMost(name, font, width, most, cut);
}

namespace {
// A cell as laid in its column: painted, and reported, from the one place. The meeting's name may take more than
// one line, centred in the row as a block.
struct LaidCell {
    QRectF rect;
    // The whole text, kept beside the drawn lines because tooltips and reports need the words the
    // ellipsis replaced.
    QString text;
    QStringList lines; // as drawn
    bool cut = false;
    QFont font;
    QColor color;
    Qt::Alignment align;
};

// The single source for paintCells and cellTexts. Cells are read with value(), so a list shorter
// than the columns gives empty text instead of an out-of-range access; meeting rows pass three
// entries and have no status string here.
QList<LaidCell> laidCells(const QRectF& row, const QStringList& cells, bool header, int nameLines)
{
    const DeskRecentGrid::Columns c = DeskRecentGrid::columns(row);
    const QFont head = Fonts::figtree(13, QFont::DemiBold);
    const QFont other = header ? head : Fonts::figtree(14);
    const QColor otherColor = header ? Palette::muted : Palette::inkSoft;
    const auto cell = [](const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                         Qt::Alignment align) {
        const QFontMetricsF metrics(font);
        // Judged on the whole text's width, since the elided string fits by design and could not
        // tell whether something was lost.
        const bool cut = metrics.horizontalAdvance(text) > rect.width();
        return LaidCell{rect, text, {metrics.elidedText(text, Qt::ElideRight, rect.width())}, cut, font, color, align};
    };
    QList<LaidCell> laid;
    if (header || nameLines <= 1) {
        laid.append(cell(c.meeting, cells.value(0), header ? head : Fonts::figtree(16, QFont::Medium),
                         header ? Palette::muted : Palette::ink, Qt::AlignLeft));
    } else {
        LaidCell name{c.meeting,    cells.value(0), {}, false, Fonts::figtree(16, QFont::Medium),
                      Palette::ink, Qt::AlignLeft};
        name.lines = DeskRecentGrid::nameLines(name.text, c.meeting.width(), nameLines, &name.cut);
        const qreal height = name.lines.size() * QFontMetricsF(name.font).height();
        // The rectangle shrinks to the lines and is centred on the row: two lines of 20 in a row
        // 64 high make a block of 40 starting at 12. paintCells counts its baselines down from
        // this top.
        name.rect = QRectF(c.meeting.left(), c.meeting.center().y() - height / 2, c.meeting.width(), height);
        laid.append(name);
    }
    if (c.date.width() > 0)
        laid.append(cell(c.date, cells.value(1), other, otherColor, Qt::AlignLeft));
    if (c.length.width() > 0)
        laid.append(cell(c.length, cells.value(2), other, otherColor, Qt::AlignLeft));
    // Only the heading has words in the status column; a meeting row paints its chip or progress
    // there itself.
    if (header)
        laid.append(cell(c.status, cells.value(3), head, Palette::muted, Qt::AlignRight));
    return laid;
}
} // namespace

// Reports cells as paintCells draws them, with rectangles widened outward to whole pixels. The
// last two values say whether the text takes more than one line and whether part of it is lost.
QList<PaintedText> DeskRecentGrid::cellTexts(const QRectF& row, const QStringList& cells, bool header, int nameLines)
{
    QList<PaintedText> texts;
    for (const LaidCell& cell : laidCells(row, cells, header, nameLines))
        texts.append({cell.rect.toAlignedRect(), cell.text, cell.font, cell.lines.size() > 1, cell.cut});
    return texts;
}

void DeskRecentGrid::paintCells(QPainter& p, const QRectF& row, const QStringList& cells, bool header, int nameLines)
{
    for (const LaidCell& cell : laidCells(row, cells, header, nameLines)) {
        p.setFont(cell.font);
        p.setPen(cell.color);
        if (cell.lines.size() == 1) {
            p.drawText(cell.rect, cell.align | Qt::AlignVCenter, cell.lines.first());
            continue;
        }
        const QFontMetricsF metrics(cell.font);
        // drawText with a point takes the baseline, not the top, hence the ascent. The step
        // between lines is metrics.height(), the same figure laidCells used for the block's
        // height; changing one alone would put the lines off centre.
        for (qsizetype i = 0; i < cell.lines.size(); ++i)
            p.drawText(QPointF(cell.rect.left(), cell.rect.top() + i * metrics.height() + metrics.ascent()),
                       cell.lines.at(i));
    }
}

// Gathers the full text of the cut cells, one to a line, for the row's tooltip. The result depends
// on the width and on `nameLines`, so rows recompute it on resize and must pass the line count
// they paint with.
QString DeskRecentGrid::cutCells(const QRectF& row, const QStringList& cells, int nameLines)
{
    QStringList cut;
    for (const PaintedText& text : cellTexts(row, cells, false, nameLines))
        if (text.elides)
            cut.append(text.text);
    return plainToolTip(cut.join(QLatin1Char('\n')));
}

// Keeps a text marked as elided only while the tooltip holds its full words, so a cut that the
// tooltip does not make good is not reported.
QList<PaintedText> DeskRecentGrid::reported(QList<PaintedText> texts, const QString& toolTip)
{
    for (PaintedText& text : texts)
        text.elides = text.elides && toolTip.contains(text.text);
    return texts;
}

// Lays a narrow row as a block: the name's lines, then date and length, with the chip at the right
// of that line if it fits, else below it. Coordinates start at the row's top left corner. Of
// `chip` only the size matters, and `height` already includes the padding at both ends.
DeskRecentGrid::Stack DeskRecentGrid::stack(qreal width, const QStringList& cells, const QSizeF& chip)
{
    const QFontMetricsF name(Fonts::figtree(16, QFont::Medium));
    const QFontMetricsF sub(Fonts::figtree(14));
    // At least 1, so a row not yet given a real width still wraps its name to a positive width.
    const qreal inner = std::max<qreal>(width - 2 * pt(kSide), 1);
    Stack laid;
    laid.name = nameLines(cells.value(0), inner, kNameLines, &laid.cut);
    const QString length = cells.value(2);
    // An unknown length is left out: the line reads "Today", not "Today · —".
    laid.date
        = length.isEmpty() || length == kDash ? cells.value(1) : cells.value(1) + QStringLiteral(" \u00b7 ") + length;
    // One extra unit keeps rounding from clipping the last glyph.
    const qreal dateWidth = sub.horizontalAdvance(laid.date) + 1;
    const bool beside = dateWidth + pt(kSpacing) + chip.width() <= inner;
    qreal y = pt(kRowPadY);
    laid.nameRect = QRectF(pt(kSide), y, inner, laid.name.size() * name.height());
    y = laid.nameRect.bottom() + pt(3);
    // Beside the chip, the line is as tall as the taller of the two and both are centred in it: an
    // 18-high date next to a 32-high chip starts 7 below the line's top.
    const qreal line = beside ? std::max(sub.height(), chip.height()) : sub.height();
    laid.dateRect = QRectF(pt(kSide), y + (line - sub.height()) / 2, std::min(dateWidth, inner), sub.height());
    if (beside)
        laid.chip = QRectF(QPointF(pt(kSide) + inner - chip.width(), y + (line - chip.height()) / 2), chip);
    else
        laid.chip = QRectF(QPointF(pt(kSide), y + line + pt(8)), chip);
    // A chip on its own row reaches below the date line and sets the bottom; one beside it lies
    // within the line, so the line does.
    laid.height
        = std::ceil(laid.chip.bottom() > y + line ? laid.chip.bottom() + pt(kRowPadY) : y + line + pt(kRowPadY));
    return laid;
}

DeskRecentHeading::DeskRecentHeading(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DeskRecentHeading"));
    setFixedHeight(int(pt(DeskRecentGrid::kHeadingHeight)));
}

namespace {
QStringList headingCells()
{
    return {QStringLiteral("Meeting"), QStringLiteral("Date"), QStringLiteral("Length"), QStringLiteral("Status")};
}
} // namespace

void DeskRecentHeading::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::canvas);
    DeskRecentGrid::paintCells(p, QRectF(rect()), headingCells(), true);
}

DeskRecentRow::DeskRecentRow(NativeTranscriptHistoryItem item, const Clock& clock, QWidget* parent) : PlainPress(parent)
{
    setObjectName(QStringLiteral("DeskRecentRow"));
    setAttribute(Qt::WA_Hover);
    // One line in a wide table; a block as tall as its name and date where the table has no room for the date.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth(), without which a wrapped name or a stacked block would
    // get just the one-line height of sizeHint().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setItem(std::move(item), clock);
    connect(this, &PlainPress::hoveredChanged, this, [this] { update(); });
}

void DeskRecentRow::setItem(NativeTranscriptHistoryItem item, const Clock& clock)
{
    // Stored first, because status() below reads m_item while m_status still holds the value from
    // before; that difference is how a change in the minutes is noticed.
    m_item = std::move(item);
    // The last segment's timestamp goes along with the stated duration to durationText(); if that
    // yields nothing, the dash is shown.
    const QString last = m_item.segments.isEmpty() ? QString() : m_item.segments.constLast().timestamp;
    QString length = book::durationText(m_item.duration.value_or(QString()), last);
    if (length.isEmpty())
        length = kDash;
    QStringList cells{m_item.title, book::dayLabel(history::meetingDay(m_item, clock), clock), length};
    if (m_item.title != accessibleName())
        setAccessibleName(m_item.title);
    if (cells != m_cells || m_status != status()) {
        m_cells = std::move(cells);
        m_status = status();
        setToolTip(cutText());
        // A new name or status can change how many lines the row needs, so the layout has to ask
        // for its height again; update() alone would repaint at the old one.
        updateGeometry();
        update();
    }
}

void DeskRecentRow::resizeEvent(QResizeEvent* event)
{
    PlainPress::resizeEvent(event);
    setToolTip(cutText());
}

// In a block the name is the one text checked for a cut, so the tooltip is the name or nothing. In
// the table it may list several cells.
QString DeskRecentRow::cutText() const
{
    if (!DeskRecentGrid::stacked(QRectF(rect())))
        return DeskRecentGrid::cutCells(QRectF(rect()), m_cells, DeskRecentGrid::kNameLines);
    const DeskRecentGrid::Stack laid = DeskRecentGrid::stack(width(), m_cells, statusChip(0, 0).size());
    return laid.cut ? plainToolTip(m_cells.value(0)) : QString();
}

// Must follow the same branches as paintContent(), or text would be clipped or leave a gap. The
// height of `row` is provisional, as column widths do not depend on it.
int DeskRecentRow::heightForWidth(int width) const
{
    const QRectF row(0, 0, width, rowHeight());
    if (!DeskRecentGrid::stacked(row)) {
        // A name too long for its column takes a second line, and the row grows to hold it.
        const qsizetype lines
            = DeskRecentGrid::nameLines(m_cells.value(0), DeskRecentGrid::columns(row).meeting.width(),
                                        DeskRecentGrid::kNameLines, nullptr)
                  .size();
        const qreal name = lines * QFontMetricsF(Fonts::figtree(16, QFont::Medium)).height();
        // The chip can be taller than one line of the name, so the ordinary row height is the
        // floor. With 20-high lines, a 30-high chip and 14 of padding, one line gives 58 and two
        // give 68.
        return int(std::max(rowHeight(), std::ceil(name + 2 * pt(kRowPadY))));
    }
    return int(DeskRecentGrid::stack(width, m_cells, statusChip(0, 0).size()).height);
}

namespace {
QFont readyFont()
{
    return Fonts::figtree(12, QFont::DemiBold);
}
QFont getFont()
{
    return Fonts::figtree(13, QFont::DemiBold);
}
} // namespace

// The chip's box with its right edge and middle where asked. The font and padding pairs, 10 and 4
// or 14 and 7, are repeated in paintContent()'s table branch and have to change together with it.
QRectF DeskRecentRow::statusChip(qreal right, qreal midY) const
{
    const bool ready = status() == QLatin1String("Minutes ready");
    return chipRect(ready ? readyFont() : getFont(), status(), right, midY, ready ? 10 : 14, ready ? 4 : 7);
}

QList<PaintedText> DeskRecentRow::paintedTexts() const
{
    // Only the name wraps: the paint tells the rest.
    if (DeskRecentGrid::stacked(QRectF(rect()))) {
        const DeskRecentGrid::Stack laid = DeskRecentGrid::stack(width(), m_cells, statusChip(0, 0).size());
        return {{laid.nameRect.toAlignedRect(), m_cells.value(0), Fonts::figtree(16, QFont::Medium),
                 laid.name.size() > 1, laid.cut && toolTip().contains(m_cells.value(0))}};
    }
    // The tooltip and the cells are worked out at the same width, then everything but the first
    // cell, the name, is dropped.
    return DeskRecentGrid::reported(
               DeskRecentGrid::cellTexts(QRectF(rect()), m_cells, false, DeskRecentGrid::kNameLines), toolTip())
        .mid(0, 1);
}

// Minutes that are present but empty count as not ready. The returned words are also compared
// literally in statusChip() and paintContent(), so rewording them here alone would pick the wrong
// chip.
QString DeskRecentRow::status() const
{
    return m_item.minutes && !m_item.minutes->isEmpty() ? QStringLiteral("Minutes ready")
                                                        : QStringLiteral("Get minutes");
}

QSize DeskRecentRow::sizeHint() const
{
    // The height for a row in one line; the real one at a given width comes from heightForWidth().
    return QSize(600, int(rowHeight()));
}

// The block branch draws everything itself, focus ring included, and returns; the table branch
// follows. The ring comes last in both, so the row's content does not cover it, and is inset by 2
// to stay inside the row.
void DeskRecentRow::paintContent(QPainter& p)
{
    p.fillRect(rect(), isHovered() ? Palette::canvas : Palette::white);
    paintTopRule(p, rect());
    if (DeskRecentGrid::stacked(QRectF(rect()))) {
        const DeskRecentGrid::Stack laid = DeskRecentGrid::stack(width(), m_cells, statusChip(0, 0).size());
        const QFont name = Fonts::figtree(16, QFont::Medium);
        const QFontMetricsF metrics(name);
        p.setFont(name);
        p.setPen(Palette::ink);
        for (int i = 0; i < laid.name.size(); ++i)
            p.drawText(QPointF(laid.nameRect.left(), laid.nameRect.top() + i * metrics.height() + metrics.ascent()),
                       laid.name.at(i));
        p.setFont(Fonts::figtree(14));
        p.setPen(Palette::inkSoft);
        p.drawText(laid.dateRect, Qt::AlignLeft | Qt::AlignVCenter, laid.date);
        if (status() == QLatin1String("Minutes ready"))
            paintChip(p, readyFont(), status(), laid.chip, Palette::tealSoft, Palette::teal, -1);
        else
            paintChip(p, getFont(), status(), laid.chip, Palette::cobalt, Palette::white, 16);
        if (showsFocus())
            paintFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), pt(6));
        return;
    }
    DeskRecentGrid::paintCells(p, QRectF(rect()), m_cells, false, DeskRecentGrid::kNameLines);
    const DeskRecentGrid::Columns c = DeskRecentGrid::columns(QRectF(rect()));
    const qreal mid = height() / 2.0;
    if (status() == QLatin1String("Minutes ready")) {
        const QFont font = readyFont();
        paintChip(p, font, status(), chipRect(font, status(), c.status.right(), mid, 10, 4), Palette::tealSoft,
                  Palette::teal, -1);
    } else {
        const QFont font = getFont();
        paintChip(p, font, status(), chipRect(font, status(), c.status.right(), mid, 14, 7), Palette::cobalt,
                  Palette::white, 16);
    }
    if (showsFocus())
        paintFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), pt(6));
}

namespace {
// "Failed · dismiss": cancels the failed job; its tooltip is the failure.
class DismissButton : public PlainPress {
public:
    explicit DismissButton(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("JobDismiss"));
        setAccessibleName(kText);
        // Measured with the font and padding paintContent() uses, so the widget is exactly the
        // capsule. The position is irrelevant here, hence the zeros.
        const QRectF chip = chipRect(Fonts::figtree(12, QFont::DemiBold), kText, 0, 0, 10, 4);
        setFixedSize(int(std::ceil(chip.width())), int(std::ceil(chip.height())));
    }
    inline static const QString kText = QStringLiteral("Failed \u00B7 dismiss");

protected:
    void paintContent(QPainter& p) override
    {
        paintChip(p, Fonts::figtree(12, QFont::DemiBold), kText, QRectF(rect()), Palette::orangeSoft, Palette::orange,
                  -1);
    }
};
} // namespace

namespace {
// The unsaved row's "Dismiss" link: drops the kept transcript.
class UnsavedDismiss : public PlainPress {
public:
    explicit UnsavedDismiss(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("UnsavedDismiss"));
        setAccessibleName(QStringLiteral("Dismiss"));
        const QFontMetricsF metrics(Fonts::figtree(13, QFont::DemiBold));
        // Slightly larger than the word: 2 more in width and pt(8) in height, which leaves room
        // for the focus ring drawn along the widget's edge.
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Dismiss")) + 2)),
                     int(std::ceil(metrics.height() + pt(8))));
    }

protected:
    void paintContent(QPainter& p) override
    {
        p.setFont(Fonts::figtree(13, QFont::DemiBold));
        p.setPen(isHovered() ? Palette::ink : Palette::muted);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Dismiss"));
        if (showsFocus())
            paintFocusRing(p, QRectF(rect()), pt(4));
    }
};
const QString kNotSaved = QStringLiteral("Not saved");
} // namespace

// The unsaved row's pressable face under its dismiss control; the row paints what it shows.
class UnsavedFace : public PlainPress {
public:
    explicit UnsavedFace(QWidget* parent) : PlainPress(parent) { setAttribute(Qt::WA_Hover); }

protected:
    // Children are painted over their parent, so this face draws nothing but its ring and lets the
    // row's cells show through.
    void paintContent(QPainter& p) override
    {
        if (showsFocus())
            paintFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), pt(6));
    }
};

DeskUnsavedRow::DeskUnsavedRow(NativeTranscriptionResult result, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_open(new UnsavedFace(this))
    , m_dismiss(new UnsavedDismiss(this))
{
    setObjectName(QStringLiteral("DeskUnsavedRow"));
    setFixedHeight(int(rowHeight()));
    setResult(std::move(result), clock);
    // The face is stretched over the whole row in resizeEvent(); the dismiss control has to lie
    // above it, or a press on "Dismiss" would land on the face and open the transcript.
    m_dismiss->raise();
    // The row paints the hover colour, but the face is what receives the pointer, so its change
    // has to trigger the row's repaint.
    connect(m_open, &PlainPress::hoveredChanged, this, [this] { update(); });
    connect(m_open, &PlainPress::clicked, this, &DeskUnsavedRow::openRequested);
    connect(m_dismiss, &PlainPress::clicked, this, &DeskUnsavedRow::dismissRequested);
}

void DeskUnsavedRow::setResult(NativeTranscriptionResult result, const Clock& clock)
{
    m_result = std::move(result);
    const QString title = titleFromFileName(m_result.filename);
    // The "Not saved" chip is only painted, so the face's accessible name has to carry that fact
    // in words.
    const QString name = title + QStringLiteral(", not saved");
    if (name != m_open->accessibleName())
        m_open->setAccessibleName(name);
    const QString last = m_result.segments.isEmpty() ? QString() : m_result.segments.constLast().timestamp;
    QString length = book::durationText(m_result.durationText.value_or(QString()), last);
    if (length.isEmpty())
        length = kDash;
    const QString day = m_result.recordedAt ? book::dayLabel(*m_result.recordedAt, clock) : QString();
    // Without a recording time, or with an empty label for it, the day reads "Today".
    QStringList cells{title, day.isEmpty() ? QStringLiteral("Today") : day, length};
    if (cells != m_cells) {
        m_cells = std::move(cells);
        setToolTip(DeskRecentGrid::cutCells(QRectF(rect()), m_cells));
        update();
    }
}

namespace {
QRectF notSavedChip(const QRectF& row, int dismissWidth)
{
    const DeskRecentGrid::Columns c = DeskRecentGrid::columns(row);
    // Ends pt(12) left of the dismiss control, which sits at the status column's right edge. With
    // that edge at 900, a control 50 wide and a gap of 12, the chip ends at 838.
    return chipRect(readyFont(), kNotSaved, c.status.right() - dismissWidth - pt(12), row.height() / 2.0, 10, 4);
}
} // namespace

QSize DeskUnsavedRow::sizeHint() const
{
    return QSize(600, int(rowHeight()));
}

void DeskUnsavedRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_open->setGeometry(rect());
    const DeskRecentGrid::Columns c = DeskRecentGrid::columns(QRectF(rect()));
    // Aligned to the same status edge that notSavedChip() measures from, so control and chip move
    // together as the row's width changes.
    m_dismiss->move(int(c.status.right() - m_dismiss->width()), (height() - m_dismiss->height()) / 2);
    setToolTip(DeskRecentGrid::cutCells(QRectF(rect()), m_cells));
}

void DeskUnsavedRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_open->isHovered() ? Palette::canvas : Palette::white);
    paintTopRule(p, rect());
    DeskRecentGrid::paintCells(p, QRectF(rect()), m_cells, false);
    paintChip(p, readyFont(), kNotSaved, notSavedChip(QRectF(rect()), m_dismiss->width()), Palette::orangeSoft,
              Palette::orange, -1);
}

// The session and the navigator are used through references for the row's whole life, so both must
// outlive it.
DeskJobRow::DeskJobRow(ProductionTranscriptionSession& session, DeskNavigator& model, QWidget* parent)
    : QWidget(parent), m_session(session), m_model(model), m_dismiss(new DismissButton(this))
{
    setObjectName(QStringLiteral("DeskJobRow"));
    setWidgetRole(this, QAccessible::Button);
    setFocusPolicy(Qt::TabFocus); // opened from the keyboard as by a click; the dismiss button is its own stop
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(int(rowHeight()));
    connect(m_dismiss, &PlainPress::clicked, this, [this] { m_session.cancel(); });
    connect(&session, &ProductionTranscriptionSession::snapshotChanged, this, &DeskJobRow::sync);
    // The signal tells of later changes only; this call takes up the state the job is already in.
    sync();
}

QString DeskJobRow::title() const
{
    const QStringList names = m_session.snapshot().filenames;
    // A job of several files is named after its first.
    return names.isEmpty() ? QStringLiteral("Your recording") : titleFromFileName(names.first());
}

QString DeskJobRow::stageText() const
{
    const NativeTranscriptionState state = m_session.snapshot().state;
    return state.kind == NativeTranscriptionState::Kind::Failed ? DismissButton::kText : home::jobStage(state).text;
}

QSize DeskJobRow::sizeHint() const
{
    return QSize(600, int(rowHeight()));
}

QStringList DeskJobRow::cells() const
{
    // Built on demand from the current snapshot, since the title can change with it. The length
    // stays a dash while the job has a row here.
    return {title(), QStringLiteral("Today"), kDash};
}

QRectF DeskJobRow::stageRect() const
{
    const DeskRecentGrid::Columns c = DeskRecentGrid::columns(QRectF(rect()));
    // Measures the same words and font that paintEvent() draws, plus 1 against rounding. The
    // progress track ends relative to this left edge, so longer stage words shorten the track.
    const qreal textWidth
        = QFontMetricsF(readyFont()).horizontalAdvance(home::jobStage(m_session.snapshot().state).text) + 1;
    return QRectF(c.status.right() - textWidth, c.status.top(), textWidth, c.status.height());
}

void DeskJobRow::sync()
{
    const NativeTranscriptionState state = m_session.snapshot().state;
    const bool failed = state.kind == NativeTranscriptionState::Kind::Failed;
    // The dismiss button and the progress share the status column: it shows on failure, and
    // paintEvent() stops before the progress in that same state, so they do not overlap.
    m_dismiss->setVisible(failed);
    m_dismiss->setToolTip(failed ? plainToolTip(state.message) : QString());
    setAccessibleName(title());
    setToolTip(DeskRecentGrid::cutCells(QRectF(rect()), cells()));
    update();
}

void DeskJobRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const DeskRecentGrid::Columns c = DeskRecentGrid::columns(QRectF(rect()));
    m_dismiss->move(int(c.status.right() - m_dismiss->width()), (height() - m_dismiss->height()) / 2);
    setToolTip(DeskRecentGrid::cutCells(QRectF(rect()), cells()));
}

void DeskJobRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintTopRule(p, rect());
    if (hasFocus())
        paintKitFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), pt(6));
    DeskRecentGrid::paintCells(p, QRectF(rect()), cells(), false);
    const NativeTranscriptionState state = m_session.snapshot().state;
    if (state.kind == NativeTranscriptionState::Kind::Failed)
        return;
    const home::JobStage stage = home::jobStage(state);
    const DeskRecentGrid::Columns c = DeskRecentGrid::columns(QRectF(rect()));
    const QRectF text = stageRect();
    const qreal mid = height() / 2.0;
    p.setFont(readyFont());
    p.setPen(Palette::cobalt);
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, stage.text);
    // Fills the column from its left edge to pt(10) before the stage text, and shrinks to nothing
    // rather than going negative when the words take the whole column.
    const QRectF track(c.status.left(), mid - pt(kRecentRowsBarHeight) / 2,
                       std::max<qreal>(text.left() - pt(10) - c.status.left(), 0), pt(kRecentRowsBarHeight));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::cobaltSoft);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (stage.fraction > 0) {
        // At least as wide as it is high, so its rounded ends stay a full circle: on a track 100
        // by 6, a fraction of 0.02 would give 2 and is drawn as 6. A fraction of 0 leaves the
        // empty track.
        const QRectF bar(track.left(), track.top(), std::max(track.height(), track.width() * stage.fraction),
                         track.height());
        p.setBrush(Palette::cobalt);
        p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    }
}

void DeskJobRow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        m_model.setJobOpen(true);
        return;
    }
    // Other keys go to the base class, which lets them travel on to the parent, so navigation
    // handled there keeps working.
    QWidget::keyPressEvent(event);
}

void DeskJobRow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The ring is painted from hasFocus(), so gaining or losing the focus has to be followed by a
    // repaint.
    update();
}

void DeskJobRow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void DeskJobRow::mousePressEvent(QMouseEvent* event)
{
    // Taken, so the release that opens the progress page comes back here.
    event->accept();
}

void DeskJobRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Opens on release, and only for the left button inside the row, so dragging off before
    // letting go cancels the press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_model.setJobOpen(true);
    QWidget::mouseReleaseEvent(event);
}
