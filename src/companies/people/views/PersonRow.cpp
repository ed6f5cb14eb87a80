#include "companies/people/views/PersonRow.h"

#include "book/PersonRoleLabels.h"
#include "companies/people/PeopleTexts.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/TextDisc.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kPrLeft = 16;
constexpr qreal kPrRight = 12;
constexpr qreal kPrGap = 12;
constexpr qreal kPrAvatar = 36;
constexpr qreal kPrAvatarSize = 12.5;
constexpr qreal kPrNameSize = 14;
constexpr qreal kPrDetailSize = 12.5;
constexpr qreal kPrLineGap = 2;
constexpr qreal kPrPercentSize = 13;
constexpr qreal kPrPercentPadX = 8;
constexpr qreal kPrPercentPadY = 3;
constexpr qreal kPrPercentRadius = 7;
constexpr qreal kPrFormerOpacity = 0.7;
} // namespace

PersonRow::PersonRow(const PelmarPerson& person, bool former, std::optional<QString> percent, bool lineAbove,
                     QList<RowMenu::Item> items, QWidget* parent)
    : QWidget(parent)
    , m_former(former)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!former)
        m_menu = new RowMenu({}, this);
    setPerson(person, std::move(percent), lineAbove, std::move(items));
}

void PersonRow::setPerson(const PelmarPerson& person, std::optional<QString> percent, bool lineAbove,
                          QList<RowMenu::Item> items)
{
    m_person = person;
    m_percent = m_former ? std::nullopt : std::move(percent);
    m_lineAbove = lineAbove;
    m_initials = people::personInitials(person.name);
    const QString detail = people::personDetailText(person);
    if (m_former)
        m_second = personRoleLabel(person.role) + QStringLiteral(" \u00B7 ") + detail;
    else
        m_second = detail.isEmpty() ? personRoleLabel(person.role) : detail;
    setAccessibleName(person.name);
    if (m_menu) {
        m_menu->setItems(std::move(items));
        m_menu->setAccessibleName(QStringLiteral("More for ") + person.name);
    }
    update();
}

QSize PersonRow::sizeHint() const
{
    return QSize(int(pt(320)), int(pt(kHeight)));
}

void PersonRow::resizeEvent(QResizeEvent*)
{
    if (m_menu) {
        const QSize side = m_menu->sizeHint();
        m_menu->setGeometry(width() - int(pt(kPrRight)) - side.width(), (height() - side.height()) / 2, side.width(),
                            side.height());
    }
}

qreal PersonRow::pillRight() const
{
    return m_menu ? m_menu->geometry().left() - pt(kPrGap) : width() - pt(kPrRight);
}

qreal PersonRow::textRight() const
{
    if (!m_percent)
        return pillRight();
    const QFontMetricsF metrics(Fonts::figtreeTabular(kPrPercentSize, QFont::DemiBold));
    return pillRight() - metrics.horizontalAdvance(*m_percent) - 2 * pt(kPrPercentPadX) - pt(8);
}

QList<PaintedText> PersonRow::paintedTexts() const
{
    const qreal left = pt(kPrLeft) + pt(kPrAvatar) + pt(kPrGap);
    const QFont nameFont = Fonts::figtree(kPrNameSize, QFont::DemiBold);
    const QFont detailFont = Fonts::figtree(kPrDetailSize);
    const qreal nameHeight = QFontMetricsF(nameFont).height();
    const qreal detailHeight = QFontMetricsF(detailFont).height();
    const qreal top = height() / 2.0 - (nameHeight + pt(kPrLineGap) + detailHeight) / 2;
    const qreal room = std::max<qreal>(0, textRight() - left);
    return {{QRectF(left, top, room, nameHeight).toAlignedRect(), m_person.name, nameFont, false, false},
            {QRectF(left, top + nameHeight + pt(kPrLineGap), room, detailHeight).toAlignedRect(), m_second, detailFont,
             false, false}};
}

void PersonRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_lineAbove)
        painter.fillRect(QRectF(0, 0, width(), 1), Palette::line);
    if (m_former)
        painter.setOpacity(kPrFormerOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    const QRectF avatar(pt(kPrLeft), mid - pt(kPrAvatar) / 2, pt(kPrAvatar), pt(kPrAvatar));
    paintTextDisc(painter, avatar, m_initials,
                  {kPrAvatar, Fonts::figtree(kPrAvatarSize, QFont::Bold), Palette::surface::tile, Palette::cobalt});

    qreal right = pillRight();
    if (m_percent) {
        const QFont font = Fonts::figtreeTabular(kPrPercentSize, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const qreal w = metrics.horizontalAdvance(*m_percent) + 2 * pt(kPrPercentPadX);
        const qreal h = metrics.height() + 2 * pt(kPrPercentPadY);
        const QRectF pill(right - w, mid - h / 2, w, h);
        painter.fillPath(continuousRoundedRect(pill, pt(kPrPercentRadius)), Palette::surface::row);
        painter.setFont(font);
        painter.setPen(Palette::ink);
        painter.drawText(pill, Qt::AlignCenter, *m_percent);
        right = pill.left() - pt(8);
    }

    const qreal left = avatar.right() + pt(kPrGap);
    const qreal textWidth = std::max<qreal>(0, right - left);
    const QFont nameFont = Fonts::figtree(kPrNameSize, QFont::DemiBold);
    const QFont detailFont = Fonts::figtree(kPrDetailSize);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    const qreal block = nameMetrics.height() + pt(kPrLineGap) + detailMetrics.height();
    const qreal top = mid - block / 2;
    painter.setFont(nameFont);
    painter.setPen(Palette::ink);
    painter.drawText(QRectF(left, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_person.name, Qt::ElideRight, textWidth));
    painter.setFont(detailFont);
    painter.setPen(Palette::muted);
    painter.drawText(QRectF(left, top + nameMetrics.height() + pt(kPrLineGap), textWidth, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(m_second, Qt::ElideRight, textWidth));
}
