/*
 * Draws the activity of a team for a chosen period: three count tiles, a card of bars per person
 * and a feed of dated events. The tab owns a model and keeps no figures of its own. A pick on the
 * period switch goes to the model, and the model's changed signal runs sync(), which copies the
 * whole state into the widgets. The tiles, bars and feed paint themselves from what they were last
 * handed. The bars and the feed take their height from their width, so the geometry used for
 * measuring and for painting has to agree.
 */
#include "team/views/TeamActivityTab.h"

#include "platform/Clock.h"
#include "team/TeamActivityModel.h"
#include "team/TeamText.h"
#include "team/views/TeamParts.h"
#include "ui/CardBackground.h"
#include "ui/EvenGrid.h"
#include "ui/Fonts.h"
#include "ui/GridGlyph.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/QuietControls.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Lengths that this code measures or paints with go through pt() at the point of use, while the
// font sizes are handed to Fonts as they stand.
constexpr qreal kActTabGap = 14;
constexpr qreal kActLeastTitle = 160; // the month beside the period switch
constexpr qreal kActLeastTile = 150; // a count tile, its label whole
constexpr qreal kActTileGap = 10;
constexpr qreal kActTilePadX = 14;
constexpr qreal kActTilePadY = 12;
constexpr qreal kActTileRadius = 14;
constexpr qreal kActTileValuePt = 24;
constexpr qreal kActTileChangePt = 12;
constexpr qreal kActTileLabelPt = 12;
constexpr qreal kActCardPad = 16;
constexpr qreal kActCardRadius = 14;
constexpr qreal kActCardGap = 12;
constexpr qreal kActNameColumn = 110;
constexpr qreal kActCountColumn = 190;
constexpr qreal kActBarHeight = 12;
constexpr qreal kActRowHeight = 20;
constexpr qreal kActLeastTrack = 120; // below it a row's bar goes under its name and counts
constexpr qreal kActStackGap = 6; // between the lines of a stacked row
constexpr qreal kActLegendSquare = 10;
constexpr qreal kActBadge = 32;
constexpr qreal kActBadgeGlyph = 15;
constexpr qreal kActEventGap = 12;
constexpr qreal kActEventBelow = 12;
constexpr qreal kActEventTextPt = 14;
constexpr qreal kActEventSubPt = 12;
constexpr qreal kActEventLineSpacing = 2;
// Centres the line under the badge: 15 plus half the width of 2 is 16, half of the 32 badge.
constexpr qreal kActConnectorX = 15;
constexpr qreal kActConnectorWidth = 2;

// How one kind of event is drawn. An empty path means the circle is painted without a glyph.
struct ActEventLook {
    QColor glyph;
    QColor circle;
    QString path;
};
// Returns a reference into static tables, so the look outlives the call and nothing is copied per
// row. The kind has to match a key exactly; one that is not listed gets the grey look with no
// glyph.
const ActEventLook& actEventLook(const QString& kind)
{
    static const QString person = QStringLiteral("M12 4a4 4 0 1 1 0 8 4 4 0 0 1 0-8zM4 21a8 8 0 0 1 16 0");
    static const QHash<QString, ActEventLook> looks{
        {QStringLiteral("invite"), {Palette::orange, Palette::orangeSoft, QStringLiteral("M3 5h18v14H3zM3 7l9 6 9-6")}},
        {QStringLiteral("join"), {Palette::teal, Palette::tealSoft, person}},
        {QStringLiteral("leave"), {Palette::danger, Palette::status::badFill, person}},
        {QStringLiteral("access"),
         {Palette::inkSoft, Palette::fillSoft,
          QStringLiteral("M8 11a4 4 0 1 0 0 8 4 4 0 0 0 0-8zM11 12l9-9M17 6l3 3")}},
        {QStringLiteral("team"),
         {Palette::cobalt, Palette::cobaltSoft,
          QStringLiteral("M9 4.5a3.5 3.5 0 1 1 0 7 3.5 3.5 0 0 1 0-7zM2.5 20a6.5 6.5 0 0 1 13 0")}},
    };
    static const ActEventLook other{Palette::inkSoft, Palette::fillSoft, QString()};
    const auto found = looks.constFind(kind);
    return found == looks.cend() ? other : *found;
}

qreal actLineHeight(const QFont& font, qreal spacing = 0)
{
    return QFontMetricsF(font).height() + spacing;
}
} // namespace

// The height is fixed once, here, from the fonts alone. That works because neither text ever
// wraps, so later counts cannot change it.
TeamStatTile::TeamStatTile(const QString& label, team::CountForm form, QWidget* parent)
    : QWidget(parent), m_label(label), m_form(form)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

// Formats both texts now so that painting only draws them. A repaint is enough, since the size
// hint does not depend on the counts.
void TeamStatTile::setCounts(double current, double previous)
{
    m_value = team::countText(current, m_form);
    m_change = team::changeText(current, previous, m_form);
    update();
}

// Padding, value line, a gap of 2, label line, padding: 12 + 2 + 12 = 26 plus the two line
// heights. paintEvent places its texts by the same sums, so change both together.
QSize TeamStatTile::sizeHint() const
{
    const qreal h = 2 * pt(kActTilePadY) + actLineHeight(Fonts::figtreeTabular(kActTileValuePt, QFont::Bold)) + pt(2)
        + actLineHeight(Fonts::figtree(kActTileLabelPt));
    return QSize(int(pt(160)), int(std::ceil(h)));
}

void TeamStatTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    dsCardBackground(painter, rect(), {Palette::white, Palette::line, pt(kActTileRadius)});
    const QFont valueFont = Fonts::figtreeTabular(kActTileValuePt, QFont::Bold);
    const QFontMetricsF valueMetrics(valueFont);
    const qreal left = pt(kActTilePadX);
    // drawText at a point takes the baseline, not the top, hence the ascent. The change text uses
    // the same baseline and so lines up with the larger value.
    const qreal baseline = pt(kActTilePadY) + valueMetrics.ascent();
    painter.setFont(valueFont);
    painter.setPen(Palette::ink);
    painter.drawText(QPointF(left, baseline), m_value);
    if (!m_change.text.isEmpty()) {
        painter.setFont(Fonts::figtree(kActTileChangePt, QFont::DemiBold));
        painter.setPen(m_change.up ? Palette::teal : Palette::orange);
        painter.drawText(QPointF(left + valueMetrics.horizontalAdvance(m_value) + pt(8), baseline), m_change.text);
    }
    const QFont labelFont = Fonts::figtree(kActTileLabelPt);
    painter.setFont(labelFont);
    painter.setPen(Palette::muted);
    painter.drawText(QPointF(left, pt(kActTilePadY) + valueMetrics.height() + pt(2) + QFontMetricsF(labelFont).ascent()),
                     m_label);
}

// The height depends on the width because a narrow card stacks each row, so the policy must
// announce height-for-width or a layout would not ask for it.
TeamPeopleBars::TeamPeopleBars(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The peak is taken over the whole list once, so that every row's bars share one scale. The number
// of people sets the height, which is why the layout has to be told as well.
void TeamPeopleBars::setPeople(QList<TeamPersonCounts> people)
{
    m_people = std::move(people);
    m_peak = team::activityPeak(m_people);
    updateGeometry();
    update();
}

// Works out the track left beside the name and counts. With pt() at one to one that is width - 32
// - 110 - 190 - 24, or width - 356: at 476 the track is exactly 120 and stays beside them, at 475
// the rows stack.
bool TeamPeopleBars::stackedAt(qreal width)
{
    return width - 2 * pt(kActCardPad) - pt(kActNameColumn) - pt(kActCountColumn) - 2 * pt(kActCardGap)
        < pt(kActLeastTrack);
}

bool TeamPeopleBars::stacked() const
{
    return stackedAt(width());
}

// One line, or two: the title over the legend, the name and counts over the bar.
qreal TeamPeopleBars::lineBlock(bool stacked)
{
    // 20 for a single line, or 20 + 6 + 20 = 46 when stacked.
    return stacked ? 2 * pt(kActRowHeight) + pt(kActStackGap) : pt(kActRowHeight);
}

// The title block counts as one block, then each person adds a gap and a block. Three people take
// 32 + 20 + 3 × 32 = 148 beside, or 32 + 46 + 3 × 58 = 252 stacked. Rounding up keeps a fraction
// from cutting off the last row.
int TeamPeopleBars::heightAt(bool stacked) const
{
    const qreal h = 2 * pt(kActCardPad) + lineBlock(stacked) + m_people.size() * (pt(kActCardGap) + lineBlock(stacked));
    return int(std::ceil(h));
}

// The first word of the name, with leading and repeated spaces skipped. A name that is empty or
// only spaces comes back unchanged.
QString TeamPeopleBars::shortName(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? name : words.first();
}

// paintEvent builds the same sentence from four pieces to mix bold and plain, so a change of
// wording has to be made in both. Only a count of exactly 1 takes the singular; zero reads "0
// meetings".
QString TeamPeopleBars::countLine(const TeamPersonCounts& person)
{
    return QString::number(person.meetings)
        + (person.meetings == 1 ? QStringLiteral(" meeting · ") : QStringLiteral(" meetings · "))
        + QString::number(person.minutes) + QStringLiteral(" with minutes");
}

// Judges stacking by the width the widget has now, whereas heightForWidth judges it by the width
// being offered.
QSize TeamPeopleBars::sizeHint() const
{
    return QSize(int(pt(600)), heightAt(stacked()));
}

int TeamPeopleBars::heightForWidth(int width) const
{
    return heightAt(stackedAt(width));
}

// Row 0 starts below the padding, the title block and a gap: 16 + 20 + 12 = 48, and row 1 at 80.
// Stacked they start at 74 and 132. heightAt must count the same blocks and gaps.
QRectF TeamPeopleBars::rowRect(int index) const
{
    const qreal block = lineBlock(stacked());
    const qreal top = pt(kActCardPad) + block + pt(kActCardGap) + index * (block + pt(kActCardGap));
    return QRectF(pt(kActCardPad), top, width() - 2 * pt(kActCardPad), block);
}

// Gives the track and the lengths of the two bars within it; the index must be that of a person in
// the list. On a card 600 wide the row is 568, so the track starts at 138 and is 568 - 110 - 190 -
// 24 = 244 wide, leaving the last 190 for the counts.
TeamPeopleBars::RowBars TeamPeopleBars::rowBars(int index) const
{
    const QRectF row = rowRect(index);
    const bool under = stacked();
    const qreal left = under ? row.left() : row.left() + pt(kActNameColumn) + pt(kActCardGap);
    const qreal trackWidth = under
        ? row.width()
        : qMax<qreal>(0, row.width() - pt(kActNameColumn) - pt(kActCountColumn) - 2 * pt(kActCardGap));
    // A stacked row has its bar centred in its second line: 46 - 10 = 36 below the row's top, so
    // the bar runs from 30 to 42.
    const qreal middle = under ? row.bottom() - pt(kActRowHeight) / 2 : row.center().y();
    RowBars bars;
    bars.track = QRectF(left, middle - pt(kActBarHeight) / 2, trackWidth, pt(kActBarHeight));
    const TeamPersonCounts& person = m_people.at(index);
    bars.meetings = team::barWidth(trackWidth, person.meetings, m_peak);
    bars.minutes = team::barWidth(trackWidth, person.minutes, m_peak);
    return bars;
}

void TeamPeopleBars::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    dsCardBackground(painter, rect(), {Palette::white, Palette::line, pt(kActCardRadius)});
    const bool under = stacked();
    const QRectF head(pt(kActCardPad), pt(kActCardPad), width() - 2 * pt(kActCardPad), pt(kActRowHeight));
    // Beside the title, or under it on a narrow card.
    const QRectF legendLine = under ? head.translated(0, pt(kActRowHeight) + pt(kActStackGap)) : head;
    painter.setFont(Fonts::figtree(15, QFont::DemiBold));
    painter.setPen(Palette::ink);
    painter.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("By person"));
    // The legend, right-aligned: a pale square with "Meetings recorded", a cobalt one with "Minutes written".
    const QFont legendFont = Fonts::figtree(12);
    const QFontMetricsF legend(legendFont);
    const QString first = QStringLiteral("Meetings recorded");
    const QString second = QStringLiteral("Minutes written");
    // Worked back from the right edge: second text, gap, square, space between the items, first
    // text, gap, square. The offsets must match those used for x and inside legendItem, or the
    // second item would not end at the edge.
    qreal firstX = head.right() - legend.horizontalAdvance(second) - pt(6) - pt(kActLegendSquare) - pt(14)
        - legend.horizontalAdvance(first) - pt(6) - pt(kActLegendSquare);
    // On its own line the legend starts at the left, under the title, and needs no right
    // alignment.
    if (under)
        firstX = head.left();
    const qreal x = firstX + pt(kActLegendSquare) + pt(6) + legend.horizontalAdvance(first) + pt(14);
    painter.setFont(legendFont);
    // Draws one square and its text at the given left edge. The save and restore confine the
    // brush, the missing pen and the antialiasing to the square; the text relies on the legend
    // font set just before.
    const auto legendItem = [&](qreal at, const QColor& colour, const QString& text) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(
            QRectF(at, legendLine.center().y() - pt(kActLegendSquare) / 2, pt(kActLegendSquare), pt(kActLegendSquare)),
            pt(3), pt(3));
        painter.restore();
        painter.setPen(Palette::muted);
        // The extra 1 in width leaves room for rounding, so that the last letter is not clipped.
        painter.drawText(QRectF(at + pt(kActLegendSquare) + pt(6), legendLine.top(), legend.horizontalAdvance(text) + 1,
                                legendLine.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    legendItem(firstX, Palette::edge::accentPale, first);
    legendItem(x, Palette::cobalt, second);

    const QFont nameFont = Fonts::figtree(14, QFont::DemiBold);
    const QFont youFont = Fonts::figtree(14);
    const QFont countBold = Fonts::figtree(13, QFont::DemiBold);
    const QFont countPlain = Fonts::figtree(13);
    const qreal step = lineBlock(under) + pt(kActCardGap);
    // Only rows near the exposed area are painted. The title block takes up one step, hence the -
    // 1: with a step of 32, y = 100 gives int(84 / 32) - 1 = 1, and row 1 spans 80 to 100. The top
    // edge is clamped to row 0.
    const int firstRow = qMax(0, int((event->rect().top() - pt(kActCardPad)) / step) - 1);
    // Errs towards a row or two too many, which costs little and misses none. With nobody in the
    // list this is -1 and the loop does not run.
    const int lastRow = qMin<int>(int(m_people.size()) - 1, int((event->rect().bottom() - pt(kActCardPad)) / step) + 1);
    for (int i = firstRow; i <= lastRow; ++i) {
        const TeamPersonCounts& person = m_people.at(i);
        const QRectF whole = rowRect(i);
        // The name and counts take the row's first line.
        const QRectF row(whole.left(), whole.top(), whole.width(), pt(kActRowHeight));
        // Name column.
        const QString name = shortName(person.name);
        const QString you = person.you ? QStringLiteral(" (you)") : QString();
        const qreal youWidth = QFontMetricsF(youFont).horizontalAdvance(you);
        // The name gives up the width of " (you)" first, so a long name is shortened and the
        // marker still fits in the column.
        const QString shown = QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, pt(kActNameColumn) - youWidth);
        painter.setFont(nameFont);
        painter.setPen(Palette::ink);
        painter.drawText(QRectF(row.left(), row.top(), pt(kActNameColumn), row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
        if (!you.isEmpty()) {
            painter.setFont(youFont);
            painter.setPen(Palette::muted);
            // Placed after the width of the name as shown, not the full name, so the marker
            // follows an elided name directly.
            painter.drawText(QRectF(row.left() + QFontMetricsF(nameFont).horizontalAdvance(shown), row.top(), youWidth + 1,
                                    row.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, you);
        }
        // Bars.
        const RowBars bars = rowBars(i);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Half the bar's height, which makes the ends fully round.
        const qreal r = pt(kActBarHeight) / 2;
        painter.setBrush(Palette::fillSoft);
        painter.drawRoundedRect(bars.track, r, r);
        // A zero count draws nothing and leaves the bare track, rather than an empty rounded
        // shape.
        if (bars.meetings > 0) {
            painter.setBrush(Palette::edge::accentPale);
            painter.drawRoundedRect(QRectF(bars.track.topLeft(), QSizeF(bars.meetings, bars.track.height())), r, r);
        }
        // Painted after the meetings bar and from the same left edge, so the pale colour shows
        // only where meetings reach beyond minutes. In the other order the pale bar could hide
        // this one.
        if (bars.minutes > 0) {
            painter.setBrush(Palette::cobalt);
            painter.drawRoundedRect(QRectF(bars.track.topLeft(), QSizeF(bars.minutes, bars.track.height())), r, r);
        }
        painter.restore();
        // Counts, right-aligned: bold numbers, plain words.
        const QString pieces[4] = {QString::number(person.meetings),
                                   person.meetings == 1 ? QStringLiteral(" meeting · ") : QStringLiteral(" meetings · "),
                                   QString::number(person.minutes), QStringLiteral(" with minutes")};
        // The widths are added up first, each in the font it will be drawn in, because right
        // alignment needs the starting point before the first piece is drawn. Even pieces are the
        // bold numbers, odd ones the plain words.
        qreal total = 0;
        for (int p = 0; p < 4; ++p)
            total += QFontMetricsF(p % 2 == 0 ? countBold : countPlain).horizontalAdvance(pieces[p]);
        qreal at = row.right() - total;
        for (int p = 0; p < 4; ++p) {
            const QFont& font = p % 2 == 0 ? countBold : countPlain;
            painter.setFont(font);
            painter.setPen(p % 2 == 0 ? Palette::ink : Palette::inkSoft);
            const qreal w = QFontMetricsF(font).horizontalAdvance(pieces[p]);
            painter.drawText(QRectF(at, row.top(), w + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter, pieces[p]);
            at += w;
        }
    }
}

// Sentences wrap, so the height follows from the width; the fixed vertical policy keeps a layout
// from stretching the feed beyond its rows.
TeamEventFeed::TeamEventFeed(const Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Both caches must be dropped here. The width alone would look unchanged to layoutRows, and its
// size check would keep the old sentence widths whenever the new list has as many events as the
// old.
void TeamEventFeed::setEvents(QList<TeamEvent> events)
{
    m_events = std::move(events);
    m_laidWidth = -1;
    m_advances.clear();
    updateGeometry();
    update();
}

// Reads the clock at each call, so the day's wording follows the current time whenever the row is
// next painted. An event without a sub text shows the day alone.
QString TeamEventFeed::subLine(const TeamEvent& event) const
{
    QString line = team::dayText(event.at, m_clock.now());
    if (event.sub)
        line += QStringLiteral(" · ") + *event.sub;
    return line;
}

// Fills m_tops with the top of each row plus one last entry, the total height, so row i runs from
// m_tops[i] to m_tops[i + 1]. The result is kept for one width only, and asking about another
// width replaces it.
void TeamEventFeed::layoutRows(int width) const
{
    if (width == m_laidWidth)
        return;
    m_laidWidth = width;
    m_tops.clear();
    m_tops.reserve(m_events.size() + 1);
    const QFont textFont = Fonts::figtree(kActEventTextPt);
    const QFontMetricsF text(textFont);
    const qreal line = text.height() + pt(kActEventLineSpacing);
    const qreal sub = QFontMetricsF(Fonts::figtree(kActEventSubPt)).height();
    // What is left beside the badge and gap: 600 - 32 - 12 = 556. The floor of 1 keeps the wrap
    // measurable when the widget is narrower than the badge.
    const qreal textWidth = qMax<qreal>(1, width - pt(kActBadge) - pt(kActEventGap));
    // A layout asks about several widths and a resize about many: shaping every sentence once keeps each quick.
    if (m_advances.size() != m_events.size()) {
        m_advances.clear();
        m_advances.reserve(m_events.size());
        for (const TeamEvent& event : m_events)
            m_advances.append(text.horizontalAdvance(event.text));
    }
    qreal top = 0;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const TeamEvent& event = m_events.at(i);
        m_tops.append(top);
        // The wrapped height divided by the height of one line gives the count; rounding absorbs
        // small differences in the measured height.
        int lines = 1;
        // Most sentences fit on a line: measuring the wrap only when they do not keeps a long feed quick.
        if (m_advances.at(i) > textWidth)
            lines = qMax(1, int(std::lround(text.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, event.text)
                                                .height()
                                            / text.height())));
        // With a text height of 17 and a sub line of 15, one line gives 1 + 19 + 1 + 15 = 36. That
        // is more than the badge's 32, so the row takes 36 + 12 = 48. A shorter body would still
        // get the badge's height.
        const qreal body = pt(1) + lines * line + pt(1) + sub;
        top += qMax(pt(kActBadge), body) + pt(kActEventBelow);
    }
    // Closes the last row and doubles as the feed's height. With no events it is the only entry,
    // 0.
    m_tops.append(top);
}

int TeamEventFeed::heightForWidth(int width) const
{
    layoutRows(width);
    return int(std::ceil(m_tops.isEmpty() ? 0 : m_tops.last()));
}

// Falls back to a width of 600 while the widget has none, since a height cannot be worked out
// without one.
QSize TeamEventFeed::sizeHint() const
{
    return QSize(int(pt(600)), heightForWidth(width() > 0 ? width() : int(pt(600))));
}

// A new width can change how sentences wrap. The layout is asked again only if the height is
// really off, so a resize to the right height does not set off another round.
void TeamEventFeed::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int wanted = heightForWidth(width());
    if (height() != wanted)
        updateGeometry();
}

void TeamEventFeed::paintEvent(QPaintEvent* paint)
{
    // A layout may last have asked heightForWidth about a different width, so the rows must be
    // brought back to the actual one before m_tops is read.
    layoutRows(width());
    QPainter painter(this);
    const QFont textFont = Fonts::figtree(kActEventTextPt);
    const QFont subFont = Fonts::figtree(kActEventSubPt);
    const qreal line = QFontMetricsF(textFont).height() + pt(kActEventLineSpacing);
    const qreal textLeft = pt(kActBadge) + pt(kActEventGap);
    const qreal textWidth = qMax<qreal>(1, width() - textLeft);
    // Finds the first row that starts below the exposed top; the row before it is the one to begin
    // with. For tops 0, 48, 96 and a total of 144, an exposed top of 50 finds index 2 and painting
    // starts at row 1. The closing total is left out of the search because it is not a row.
    const auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend() - 1, qreal(paint->rect().top()));
    for (qsizetype i = qMax<qsizetype>(0, (first - m_tops.cbegin()) - 1); i < m_events.size(); ++i) {
        const qreal top = m_tops.at(i);
        // Tops only grow, so every later row is below the exposed area too.
        if (top > paint->rect().bottom())
            break;
        const qreal bottom = m_tops.at(i + 1);
        const TeamEvent& event = m_events.at(i);
        const ActEventLook& look = actEventLook(event.kind);
        // The line starts 2 below this badge and runs 6 into the next row. It has to be drawn
        // before the next row's badge, which then covers its end.
        if (hasConnector(int(i)))
            painter.fillRect(QRectF(pt(kActConnectorX), top + pt(kActBadge) + pt(2), pt(kActConnectorWidth),
                                    bottom - top - pt(kActBadge) - pt(2) + pt(6)),
                             Palette::fill);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.circle);
        painter.drawEllipse(QRectF(0, top, pt(kActBadge), pt(kActBadge)));
        painter.restore();
        if (!look.path.isEmpty()) {
            // Centres the glyph in the badge: (32 - 15) / 2 = 8.5 on each side.
            const qreal inset = (pt(kActBadge) - pt(kActBadgeGlyph)) / 2;
            strokeGridPaths(painter, QRectF(inset, top + inset, pt(kActBadgeGlyph), pt(kActBadgeGlyph)), {look.path},
                                look.glyph);
        }
        // Undoes the sum made in layoutRows: a row of 48 less the gap of 12 is 36, and less a sub
        // line of 15 and the two single units leaves 19 for the sentence. A change to either sum
        // must be carried into the other.
        const qreal textHeight = bottom - top - pt(kActEventBelow);
        const qreal subHeight = QFontMetricsF(subFont).height();
        painter.setFont(textFont);
        painter.setPen(Palette::ink);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        const QRectF textRect(textLeft, top + pt(1), textWidth, qMax<qreal>(line, textHeight - subHeight - pt(2)));
        painter.drawText(textRect, event.text, option);
        painter.setFont(subFont);
        painter.setPen(Palette::muted);
        // Elided rather than wrapped, because layoutRows reserves exactly one line for it.
        painter.drawText(QRectF(textLeft, textRect.bottom() + pt(1), textWidth, subHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(subFont).elidedText(subLine(event), Qt::ElideRight, textWidth));
    }
}

// Builds all the widgets before the first sync(), which touches each part it fills without
// checking for null. The model is a child of the tab and goes with it.
TeamActivityTab::TeamActivityTab(MinutesAPI& api, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(new TeamActivityModel(api, clock, this))
{
    setObjectName(QStringLiteral("TeamActivityTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kActTabGap)));

    auto* head = new QWidget(this);
    m_title = kitLine(QString(), Fonts::figtree(17, QFont::DemiBold), Palette::ink, head);
    SegmentedLook look = SegmentedLook::company();
    look.outfit = false;
    look.textSize = 13;
    look.selectedWeight = QFont::DemiBold;
    look.weight = QFont::DemiBold;
    look.selectedText = {Palette::ink, Palette::ink};
    look.text = {Palette::muted, Palette::muted};
    look.track = {Palette::fillSoft, Palette::fillSoft};
    look.selectedFill = {Palette::white, Palette::white};
    look.trackRadius = 10;
    look.segmentRadius = 8;
    look.segmentPadding = 10;
    look.segmentHeight = 26;
    look.spacing = 0;
    look.stretch = false;
    // Each segment's value is the number of its Period. The picked handler casts it back, and
    // sync() selects by the same number, so all three must use this enum.
    m_switch = new Segmented({{int(TeamActivityModel::Period::Month), QStringLiteral("This month")},
                              {int(TeamActivityModel::Period::Last), QStringLiteral("Last month")},
                              {int(TeamActivityModel::Period::Year), QStringLiteral("This year")}},
                             int(TeamActivityModel::Period::Month), look, head);
    // The period switch goes under the month where both do not fit on one line.
    new LeadTrailLayout(m_title, m_switch, pt(kActLeastTitle), pt(kActTileGap), true, head);
    column->addWidget(head);
    // The pick only tells the model; title, figures and selection follow through sync() when the
    // model reports a change.
    connect(m_switch, &Segmented::picked, this, [this](const QVariant& value) {
        m_model->selectPeriod(TeamActivityModel::Period(value.toInt()));
    });

    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, this);
    column->addWidget(m_error);
    m_progress = new QWidget(this);
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(int(pt(24)), int(pt(24)), int(pt(24)), int(pt(24)));
    progressRow->addStretch(1);
    progressRow->addWidget(new QuietSpinner(18, Palette::fill, Palette::muted, m_progress));
    progressRow->addStretch(1);
    column->addWidget(m_progress);

    m_tilesRow = new QWidget(this);
    // Three side by side while each keeps its label whole, else two and one.
    auto* tiles = new EvenGrid(kActLeastTile, kActTileGap, m_tilesRow);
    // The order matters: sync() fills the tiles by position, with meetings at 0, minutes at 1 and
    // recorded time at 2.
    m_tiles = {new TeamStatTile(QStringLiteral("meetings recorded"), team::CountForm::Whole, m_tilesRow),
               new TeamStatTile(QStringLiteral("minutes written"), team::CountForm::Whole, m_tilesRow),
               new TeamStatTile(QStringLiteral("recorded"), team::CountForm::Duration, m_tilesRow)};
    for (TeamStatTile* tile : std::as_const(m_tiles))
        tiles->addWidget(tile, 1);
    column->addWidget(m_tilesRow);

    m_bars = new TeamPeopleBars(this);
    // The same widget under two names: sync() shows and hides it as the card and fills it as the
    // bars.
    m_barsCard = m_bars;
    column->addWidget(m_barsCard);

    m_events = new QWidget(this);
    auto* events = new QVBoxLayout(m_events);
    events->setContentsMargins(0, 0, 0, 0);
    events->setSpacing(int(pt(kActCardGap)));
    events->addWidget(kitLine(QStringLiteral("Team events"), Fonts::figtree(15, QFont::DemiBold), Palette::ink, m_events));
    m_nothing = kitLine(QStringLiteral("Nothing yet."), Fonts::figtree(13), Palette::muted, m_events);
    events->addWidget(m_nothing);
    m_feed = new TeamEventFeed(clock, m_events);
    events->addWidget(m_feed);
    column->addWidget(m_events);

    column->addWidget(kitWrapped(QStringLiteral("Counts only. Nobody sees anyone else's meetings or minutes."),
                                 Fonts::figtree(13), Palette::muted, 0, this));
    column->addStretch(1);

    // Connected before load(), so that a change reported during the call is not missed. The sync()
    // in between puts the widgets in the model's starting state, hiding the data parts if there is
    // no data yet.
    connect(m_model, &TeamActivityModel::changed, this, &TeamActivityTab::sync);
    sync();
    m_model->load();
}

QString TeamActivityTab::title() const
{
    return m_title->text();
}

QString TeamActivityTab::errorText() const
{
    // isVisibleTo asks whether the line would show if the tab were shown, so the answer holds even
    // while the tab itself is hidden.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

bool TeamActivityTab::showsProgress() const
{
    return m_progress->isVisibleTo(this);
}

bool TeamActivityTab::showsData() const
{
    return m_tilesRow->isVisibleTo(this);
}

QString TeamActivityTab::emptyEventsText() const
{
    // Also empty while there is no data, because the line sits inside m_events and isVisibleTo
    // takes that hidden parent into account.
    return m_nothing->isVisibleTo(this) ? m_nothing->text() : QString();
}

// Sets everything from the model each time, so it can run after any change and in any state.
// Error, progress and data are shown independently: figures the model still holds stay up beside a
// spinner or an error.
void TeamActivityTab::sync()
{
    m_title->setText(m_model->periodTitle());
    m_switch->setSelection(int(m_model->period()));
    showMessageLine(m_error, m_model->error());
    m_progress->setVisible(m_model->waiting());
    const std::optional<TeamActivityData>& data = m_model->data();
    m_tilesRow->setVisible(bool(data));
    m_barsCard->setVisible(bool(data));
    m_events->setVisible(bool(data));
    m_tilesRow->setToolTip(m_model->comparedText());
    // Without data the tiles, bars and feed keep their last contents, but they have just been
    // hidden.
    if (!data)
        return;
    const TeamActivityData::Stats& stats = data->stats;
    m_tiles.at(0)->setCounts(double(stats.total.meetings), double(stats.previous.meetings));
    m_tiles.at(1)->setCounts(double(stats.total.minutes), double(stats.previous.minutes));
    m_tiles.at(2)->setCounts(stats.total.seconds, stats.previous.seconds);
    m_bars->setPeople(stats.people);
    // An empty list shows "Nothing yet." while the feed, given the same list, shrinks to a height
    // of 0.
    m_nothing->setVisible(data->events.isEmpty());
    m_feed->setEvents(data->events);
}
