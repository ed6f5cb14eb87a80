/*
 * Shows the user's team, the product's name or nothing at the head of the sidebar. A change in the
 * team runs sync(), which picks the face, stores the words and asks for a repaint; painting then
 * works from those stored words, not from the team. laid() turns the face and the widget's size
 * into fonts and rectangles, and both the painting and the tooltip use it, so they agree on when a
 * name is too long.
 */
#include "team/views/TeamLabel.h"

#include "team/DeskTeam.h"
#include "team/TeamText.h"
#include "ui/CardBackground.h"
#include "ui/DSBrandMark.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"

#include <QPainter>

namespace {
constexpr qreal kLabelPadX = 10;         // left and right of the row
constexpr qreal kLabelGap = 10;          // between the tile (or mark) and the words
constexpr qreal kLabelTile = 32;         // the team's square tile
constexpr qreal kLabelTileRadius = 9;
constexpr qreal kLabelMonogramPt = 12;
constexpr qreal kLabelNamePt = 15;
constexpr qreal kLabelRolePt = 12;
constexpr qreal kLabelLineGap = 1;       // between the name and "Team member"
constexpr qreal kLabelMark = 28;         // the product's mark
constexpr qreal kLabelBrandPt = 17;
constexpr qreal kLabelBrandTracking = -0.17;
constexpr qreal kLabelWidthHint = 200;
} // namespace

TeamLabel::TeamLabel(DeskTeam& team, QWidget* parent) : QWidget(parent), m_team(team)
{
    setObjectName(QStringLiteral("TeamLabel"));
    setWidgetRole(this, QAccessible::StaticText); // one element, read as its combined name
    setMinimumHeight(int(pt(kMinHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&team, &DeskTeam::changed, this, &TeamLabel::sync);
    // The signal reports later changes only, so the first face is set here from what the team
    // already knows.
    sync();
}

// A known status wins even when loaded() is false. Without a status, loaded() tells "has no team"
// from "not known yet". Each branch sets the title, subtitle, monogram and accessible name, so
// nothing of the previous face is left behind.
void TeamLabel::sync()
{
    const std::optional<TeamStatus>& status = m_team.status();
    if (status) {
        m_face = Face::Team;
        m_title = status->name;
        m_subtitle = status->isOwner() ? QString() : QStringLiteral("Team member");
        m_monogram = team::monogram(status->name);
        setAccessibleName(QStringLiteral("Your team: ") + status->name);
    } else if (m_team.loaded()) {
        m_face = Face::Brand;
        m_title = QStringLiteral("Boardlyn");
        m_subtitle.clear();
        m_monogram.clear();
        setAccessibleName(m_title);
    } else {
        m_face = Face::Empty;
        m_title.clear();
        m_subtitle.clear();
        m_monogram.clear();
        setAccessibleName(QString());
    }
    // Must come after the branches: laid() reads the new face and subtitle, and the title is
    // measured against its result.
    updateToolTip();
    update();
}

void TeamLabel::updateToolTip()
{
    const Laid words = laid();
    const bool cut
        = m_face == Face::Team && QFontMetricsF(words.nameFont).horizontalAdvance(m_title) > words.name.width();
    setToolTip(cut ? plainToolTip(m_title) : QString());
}

void TeamLabel::resizeEvent(QResizeEvent* event)
{
    // The name's room follows the width, so a name that fitted may now be cut, or the other way
    // round.
    QWidget::resizeEvent(event);
    updateToolTip();
}

QSize TeamLabel::sizeHint() const
{
    return QSize(int(pt(kLabelWidthHint)), int(pt(kMinHeight)));
}

QSize TeamLabel::minimumSizeHint() const
{
    // Zero width lets the sidebar become narrower than the name, which is then elided; the height
    // stays fixed.
    return QSize(0, int(pt(kMinHeight)));
}

void TeamLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    switch (m_face) {
    case Face::Team:
        paintTeam(painter);
        break;
    case Face::Brand:
        paintBrand(painter);
        break;
    case Face::Empty:
        break;
    }
}

// For a team the words start at 10 + 32 + 10 = 52 points, so a row 200 points wide leaves them 200
// - 52 - 10 = 138. Widths stop at zero in a very narrow row. The product's face has a single line
// over the whole height, and its role rectangle stays empty.
TeamLabel::Laid TeamLabel::laid() const
{
    Laid laid;
    if (m_face == Face::Brand) {
        laid.nameFont = Fonts::figtree(kLabelBrandPt, QFont::Bold);
        laid.nameFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(kLabelBrandTracking));
        const qreal left = pt(kLabelPadX) + pt(kLabelMark) + pt(kLabelGap);
        laid.name = QRectF(left, 0, qMax<qreal>(0, width() - left - pt(kLabelPadX)), height());
        return laid;
    }
    const qreal left = pt(kLabelPadX) + pt(kLabelTile) + pt(kLabelGap);
    const qreal width = qMax<qreal>(0, this->width() - left - pt(kLabelPadX));
    laid.nameFont = Fonts::figtree(kLabelNamePt, QFont::DemiBold);
    laid.roleFont = Fonts::figtree(kLabelRolePt);
    const qreal nameHeight = QFontMetricsF(laid.nameFont).height();
    // Includes the gap above the role line, so name and role are centred as one block; without a
    // subtitle it is zero and the name is centred alone.
    const qreal roleHeight = m_subtitle.isEmpty() ? 0 : pt(kLabelLineGap) + QFontMetricsF(laid.roleFont).height();
    const qreal top = (height() - nameHeight - roleHeight) / 2;
    laid.name = QRectF(left, top, width, nameHeight);
    if (!m_subtitle.isEmpty())
        laid.role = QRectF(left, top + nameHeight + pt(kLabelLineGap), width, roleHeight - pt(kLabelLineGap));
    return laid;
}

void TeamLabel::paintTeam(QPainter& painter)
{
    const QRectF tile(pt(kLabelPadX), (height() - pt(kLabelTile)) / 2, pt(kLabelTile), pt(kLabelTile));
    // Keeps the tile's brush and antialiasing from reaching the text drawn after it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::cobalt);
    painter.drawPath(continuousRoundedRect(tile, pt(kLabelTileRadius)));
    painter.restore();
    painter.setFont(Fonts::figtree(kLabelMonogramPt, QFont::DemiBold));
    painter.setPen(Palette::white);
    painter.drawText(tile, Qt::AlignCenter, m_monogram);

    const Laid words = laid();
    painter.setFont(words.nameFont);
    painter.setPen(Palette::ink);
    painter.drawText(words.name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(words.nameFont).elidedText(m_title, Qt::ElideRight, words.name.width()));
    if (!m_subtitle.isEmpty()) {
        painter.setFont(words.roleFont);
        painter.setPen(Palette::muted);
        painter.drawText(words.role, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(words.roleFont).elidedText(m_subtitle, Qt::ElideRight, words.role.width()));
    }
}

void TeamLabel::paintBrand(QPainter& painter)
{
    const QPointF markAt(pt(kLabelPadX), (height() - pt(kLabelMark)) / 2);
    paintDSBrandMark(painter, markAt, pt(kLabelMark), Palette::ink);
    // Takes the font from laid() too, since the tighter letter spacing is set there.
    const Laid words = laid();
    painter.setFont(words.nameFont);
    painter.setPen(Palette::ink);
    painter.drawText(words.name, Qt::AlignLeft | Qt::AlignVCenter, m_title);
}
