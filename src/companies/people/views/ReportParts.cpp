/*
 * Paints two pressable widgets by hand: a dashed tile that stands for a file reading, and a ticked
 * row with a title over a detail. Both take their strings through a setter that asks for a new
 * layout and a repaint, and work their geometry out again from strings and size at each use. The
 * tile cuts a long line short and puts the whole words in its tooltip. The row wraps instead, and
 * laidAt() alone decides its height, its painting and the texts it reports, so these three agree.
 */
#include "companies/people/views/ReportParts.h"

#include "platform/LatestAction.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/TextDisc.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// Sizes before scaling. Where one goes through pt() in measuring, it must do so in painting too,
// or the texts drift away from the shapes beside them.
constexpr qreal kRpTileBadge = 46;
constexpr qreal kRpTileBadgeRadius = 13;
constexpr qreal kRpTileIcon = 22;
constexpr qreal kRpTileGap = 6;
constexpr qreal kRpTileTopBottom = 36;
constexpr qreal kRpTileRadius = 14;
constexpr qreal kRpTileTitleSize = 14.5;
constexpr qreal kRpTileSubSize = 12.5;
constexpr qreal kRpRowSide = 12;
constexpr qreal kRpRowTopBottom = 10;
constexpr qreal kRpRowGap = 12;
constexpr qreal kRpRowRadius = 11;
constexpr qreal kRpRowAvatar = 30;
constexpr qreal kRpRowTitleSize = 14;
constexpr qreal kRpRowDetailSize = 12.5;
constexpr qreal kRpRowCheck = 16;
constexpr qreal kRpDisabledRowOpacity = 0.55;
constexpr qreal kRpTileTextSide = 20;
constexpr qreal kRpRowLineGap = 2;

QFont rpTileTitleFont()
{
    return Fonts::figtree(kRpTileTitleSize, QFont::DemiBold);
}

QFont rpTileSubFont()
{
    return Fonts::figtree(kRpTileSubSize);
}

QFont rpRowTitleFont()
{
    return Fonts::figtree(kRpRowTitleSize, QFont::DemiBold);
}

QFont rpRowDetailFont()
{
    return Fonts::figtree(kRpRowDetailSize);
}
} // namespace

// The reading is borrowed, not owned, and must outlive the tile: each paint asks it whether it is
// busy. The width stretches with the layout while the height stays at sizeHint().
ReportTile::ReportTile(const LatestAction& reading, QWidget* parent) : PlainPress(parent), m_reading(reading)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// To be called after the reading's state has changed: busy() is read here to allow or stop
// presses, and nothing else in this class does that. Both strings are stored before the tooltip is
// decided, since it measures them.
void ReportTile::setTexts(const QString& title, const QString& subtitle)
{
    m_title = title;
    m_subtitle = subtitle;
    setAccessibleName(title);
    setEnabled(!busy());
    updateToolTip();
    updateGeometry();
    update();
}

// Measures the whole title in the painting font against the width paintContent() cuts it to, so
// the tooltip and the cut follow the same rule.
bool ReportTile::titleCut() const
{
    return QFontMetricsF(rpTileTitleFont()).horizontalAdvance(m_title) > titleRect().width();
}

bool ReportTile::subtitleCut() const
{
    return QFontMetricsF(rpTileSubFont()).horizontalAdvance(m_subtitle) > subtitleRect().width();
}

void ReportTile::updateToolTip()
{
    setToolTip(titleCut() || subtitleCut() ? plainToolTip(m_title + QLatin1Char('\n') + m_subtitle) : QString());
}

// Whether a line is cut depends on the width, so the tooltip is decided again at each new size.
void ReportTile::resizeEvent(QResizeEvent* event)
{
    PlainPress::resizeEvent(event);
    updateToolTip();
}

bool ReportTile::busy() const
{
    return m_reading.busy();
}

QSize ReportTile::sizeHint() const
{
    const QFontMetricsF title(Fonts::figtree(kRpTileTitleSize, QFont::DemiBold));
    const QFontMetricsF sub(Fonts::figtree(kRpTileSubSize));
    // The sum of what paintContent() stacks. With pt() leaving sizes as they are, that is 72 for
    // top and bottom, 46 for the badge, 12 under it and 6 between the lines: 136 plus the two line
    // heights. titleRect() and subtitleRect() place the same parts, so a change belongs in all
    // three.
    return QSize(400, int(std::ceil(2 * pt(kRpTileTopBottom) + pt(kRpTileBadge) + 2 * pt(kRpTileGap) + pt(kRpTileGap)
                                    + title.height() + sub.height())));
}

void ReportTile::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is 1.5 wide and reaches 0.75 beyond its path; the inset of 1 keeps it inside the
    // widget.
    const QPainterPath ground = continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), pt(kRpTileRadius));
    painter.fillPath(ground, Palette::surface::row);
    QPen dash(Palette::edge::dash, 1.5);
    // Qt counts a dash pattern in pen widths, hence the division: 5 drawn and 4 left open.
    dash.setDashPattern({5 / 1.5, 4 / 1.5});
    painter.setPen(dash);
    painter.drawPath(ground);

    qreal y = pt(kRpTileTopBottom);
    const QRectF badge((width() - pt(kRpTileBadge)) / 2, y, pt(kRpTileBadge), pt(kRpTileBadge));
    const QPainterPath badgeShape = continuousRoundedRect(badge, pt(kRpTileBadgeRadius));
    QColor shadow = Palette::ink;
    shadow.setAlphaF(0.08);
    painter.fillPath(badgeShape.translated(0, 1), shadow);
    painter.fillPath(badgeShape, Palette::white);
    if (busy()) {
        QPen ring(Palette::cobalt, 2.5);
        ring.setCapStyle(Qt::RoundCap);
        painter.setPen(ring);
        // Angles are in sixteenths of a degree and a negative span runs clockwise: from the top,
        // through right and bottom, to the left, leaving the upper left quarter open.
        painter.drawArc(badge.adjusted(14, 14, -14, -14), 90 * 16, -270 * 16);
    } else {
        paintDSIcon(painter, DSIconName::upload, badge.center() - QPointF(pt(kRpTileIcon) / 2, pt(kRpTileIcon) / 2),
                    pt(kRpTileIcon), 2, Palette::cobalt);
    }
    const QFont titleFont = rpTileTitleFont();
    painter.setFont(titleFont);
    painter.setPen(Palette::ink);
    const QRectF title = titleRect();
    // Cut in the middle, a long title keeps both its start and its end; the subtitle below loses
    // its end instead.
    painter.drawText(title, Qt::AlignCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideMiddle, title.width()));
    const QFont subFont = rpTileSubFont();
    painter.setFont(subFont);
    painter.setPen(Palette::muted);
    const QRectF subtitle = subtitleRect();
    painter.drawText(subtitle, Qt::AlignCenter,
                     QFontMetricsF(subFont).elidedText(m_subtitle, Qt::ElideRight, subtitle.width()));
}

QRectF ReportTile::titleRect() const
{
    const qreal top = pt(kRpTileTopBottom) + pt(kRpTileBadge) + 2 * pt(kRpTileGap);
    return QRectF(kRpTileTextSide, top, width() - 2 * kRpTileTextSide, QFontMetricsF(rpTileTitleFont()).height());
}

QRectF ReportTile::subtitleRect() const
{
    const QRectF title = titleRect();
    return QRectF(title.left(), title.bottom() + pt(kRpTileGap), title.width(),
                  QFontMetricsF(rpTileSubFont()).height());
}

ProposalRow::ProposalRow(const QString& initials, const QString& title, const QString& detail, bool ticked,
                         QWidget* parent)
    : PlainPress(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProposal(initials, title, detail, ticked);
}

// The new texts may wrap to another number of lines, so the layout is asked for a new height
// before the repaint.
void ProposalRow::setProposal(const QString& initials, const QString& title, const QString& detail, bool ticked)
{
    m_initials = initials;
    m_title = title;
    m_detail = detail;
    m_ticked = ticked;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize ProposalRow::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

int ProposalRow::heightForWidth(int width) const
{
    return laidAt(width).height;
}

void ProposalRow::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * kRpDisabledRowOpacity);
    const QPainterPath ground = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(kRpRowRadius));
    painter.fillPath(ground, Palette::white);
    painter.setPen(QPen(Palette::line, 1));
    painter.drawPath(ground);
    const qreal mid = height() / 2.0;
    qreal x = pt(kRpRowSide);
    const QRectF box(x, mid - pt(kRpRowCheck) / 2, pt(kRpRowCheck), pt(kRpRowCheck));
    if (m_ticked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(box, 3.5, 3.5);
        paintDSIcon(painter, DSIconName::check, box.topLeft() + QPointF(2, 2), pt(kRpRowCheck) - 4, 3, Palette::white);
    } else {
        painter.setPen(QPen(Palette::muted, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen, so the empty box has the same outer size as the filled one.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3.5, 3.5);
    }
    // laidAt() counts the same side, box, gap and avatar for the texts; a change to one of them
    // has to be made in both places.
    x += pt(kRpRowCheck) + pt(kRpRowGap);
    if (!m_initials.isEmpty()) {
        const QRectF avatar(x, mid - pt(kRpRowAvatar) / 2, pt(kRpRowAvatar), pt(kRpRowAvatar));
        paintTextDisc(painter, avatar, m_initials,
                      {kRpRowAvatar, Fonts::figtree(11, QFont::Bold), Palette::surface::tile, Palette::cobalt});
    }
    const Laid laid = laidAt(width());
    const auto paintLines = [&painter](const QRectF& rect, const QStringList& lines, const QFont& font) {
        const qreal line = QFontMetricsF(font).height();
        painter.setFont(font);
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QRectF(rect.left(), rect.top() + qreal(i) * line, rect.width(), line),
                             Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
    };
    painter.setPen(Palette::ink);
    paintLines(laid.title, laid.titleLines, rpRowTitleFont());
    painter.setPen(Palette::muted);
    paintLines(laid.detail, laid.detailLines, rpRowDetailFont());
}

// Texts start after side, box and gap (12 + 16 + 12 = 40 with pt() leaving sizes alone), or at 82
// with an avatar; a row 400 wide then leaves them 348 or 306. The widget's present height moves
// the rectangles but not `height`, so heightForWidth() gives the same answer whatever size the row
// has now.
ProposalRow::Laid ProposalRow::laidAt(int width) const
{
    qreal x = pt(kRpRowSide) + pt(kRpRowCheck) + pt(kRpRowGap);
    if (!m_initials.isEmpty())
        x += pt(kRpRowAvatar) + pt(kRpRowGap);
    // At least 1, so a row narrower than its box and margins still gives the wrapping a positive
    // width.
    const qreal room = std::max<qreal>(1, width - x - pt(kRpRowSide));
    Laid laid;
    // Broken where the kit breaks a text, so never inside a date or a section reference.
    laid.titleLines = wordWrappedLines(m_title, rpRowTitleFont(), room);
    laid.detailLines = wordWrappedLines(m_detail, rpRowDetailFont(), room);
    const auto linesHeight = [](const QStringList& lines, const QFont& font) {
        // An empty text still counts as one line, so a row without a detail keeps the room for it.
        return qreal(std::max<qsizetype>(1, lines.size())) * QFontMetricsF(font).height();
    };
    const qreal titleHeight = linesHeight(laid.titleLines, rpRowTitleFont());
    const qreal detailHeight = linesHeight(laid.detailLines, rpRowDetailFont());
    const qreal texts = titleHeight + kRpRowLineGap + detailHeight;
    laid.height = int(std::ceil(std::max(pt(kRpRowAvatar), texts) + 2 * pt(kRpRowTopBottom)));
    // Centred in the row as it is, which a layout may make taller than the texts ask.
    const qreal top = std::max(pt(kRpRowTopBottom), (std::max(height(), laid.height) - texts) / 2);
    laid.title = QRectF(x, top, room, titleHeight);
    laid.detail = QRectF(x, laid.title.bottom() + kRpRowLineGap, room, detailHeight);
    return laid;
}

QList<PaintedText> ProposalRow::paintedTexts() const
{
    // Laid out at the present width, as in painting, but with the unbroken strings; the rectangles
    // are rounded outwards to whole pixels.
    const Laid laid = laidAt(width());
    return {{laid.title.toAlignedRect(), m_title, rpRowTitleFont(), true},
            {laid.detail.toAlignedRect(), m_detail, rpRowDetailFont(), true}};
}
