#include "team/views/TeamLabel.h"

#include "team/DeskTeam.h"
#include "team/TeamText.h"
#include "ui/CardBackground.h"
#include "ui/DSBrandMark.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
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
    sync();
}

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
    update();
}

QSize TeamLabel::sizeHint() const
{
    return QSize(int(pt(kLabelWidthHint)), int(pt(kMinHeight)));
}

QSize TeamLabel::minimumSizeHint() const
{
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

void TeamLabel::paintTeam(QPainter& painter)
{
    const QRectF tile(pt(kLabelPadX), (height() - pt(kLabelTile)) / 2, pt(kLabelTile), pt(kLabelTile));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::cobalt);
    painter.drawPath(continuousRoundedRect(tile, pt(kLabelTileRadius)));
    painter.restore();
    painter.setFont(Fonts::figtree(kLabelMonogramPt, QFont::DemiBold));
    painter.setPen(Palette::white);
    painter.drawText(tile, Qt::AlignCenter, m_monogram);

    const qreal left = tile.right() + pt(kLabelGap);
    const qreal width = qMax<qreal>(0, this->width() - left - pt(kLabelPadX));
    const QFont nameFont = Fonts::figtree(kLabelNamePt, QFont::DemiBold);
    const QFont roleFont = Fonts::figtree(kLabelRolePt);
    const qreal nameHeight = QFontMetricsF(nameFont).height();
    const qreal roleHeight = m_subtitle.isEmpty() ? 0 : pt(kLabelLineGap) + QFontMetricsF(roleFont).height();
    const qreal top = (height() - nameHeight - roleHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(Palette::ink);
    painter.drawText(QRectF(left, top, width, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(m_title, Qt::ElideRight, width));
    if (!m_subtitle.isEmpty()) {
        painter.setFont(roleFont);
        painter.setPen(Palette::muted);
        painter.drawText(QRectF(left, top + nameHeight + pt(kLabelLineGap), width, roleHeight - pt(kLabelLineGap)),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(roleFont).elidedText(m_subtitle, Qt::ElideRight, width));
    }
}

void TeamLabel::paintBrand(QPainter& painter)
{
    const QPointF markAt(pt(kLabelPadX), (height() - pt(kLabelMark)) / 2);
    paintDSBrandMark(painter, markAt, pt(kLabelMark), Palette::ink);
    QFont font = Fonts::figtree(kLabelBrandPt, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, pt(kLabelBrandTracking));
    painter.setFont(font);
    painter.setPen(Palette::ink);
    const qreal left = markAt.x() + pt(kLabelMark) + pt(kLabelGap);
    painter.drawText(QRectF(left, 0, qMax<qreal>(0, width() - left - pt(kLabelPadX)), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
}
