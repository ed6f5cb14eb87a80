/*
 * Builds the tab buttons, the registry button and the tinted notes from the kit's fonts, icons and
 * palette. A tab measures its label and badge with the same font helpers it paints with, so its
 * size, its rectangles and its drawing agree. Changes of count or choice end in refit(), which
 * brings the accessible name, the fixed size and the picture up to date together. TintedBox paints
 * only its background and leaves the content to a child widget; warningNote() is that box with
 * amber colours and a wrapping text line.
 */
#include "book/views/CompanyPageParts.h"

#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace {
// Tabs
constexpr qreal kTabTextSize = 14;
constexpr qreal kTabPadding = 12;
constexpr qreal kTabHeight = 44;
constexpr qreal kTabGap = 6;
constexpr qreal kTabBar = 2;
constexpr qreal kBadgeTextSize = 11;
constexpr qreal kBadgeSide = 18;

QFont badgeFont()
{
    return Fonts::figtree(kBadgeTextSize, QFont::DemiBold);
}

// The badge is never narrower than it is high, so a short count sits in a circle and a longer one
// stretches it to a pill. With pt() at 1:1, digits 6 wide give 14 and the minimum of 18 wins;
// digits 20 wide give 28.
qreal badgeWidth(int count)
{
    return std::max(pt(kBadgeSide), QFontMetricsF(badgeFont()).horizontalAdvance(QString::number(count)) + pt(8));
}

} // namespace

PmButton* registryRefreshButton(const QString& registry, QWidget* parent)
{
    auto* button = new PmButton(QStringLiteral("Check ") + registry, std::nullopt, false, false, false, parent);
    button->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    button->setToolTip(QStringLiteral("Re-read the %1 register").arg(registry));
    return button;
}

CompanyTabButton::CompanyTabButton(const QString& id, const QString& label, int count, bool amber, bool chosen,
                                   QWidget* parent)
    : PlainPress(parent), m_id(id), m_label(label), m_count(count), m_amber(amber), m_chosen(chosen)
{
    setAccessibleRole(QAccessible::PageTab);
    refit();
}

void CompanyTabButton::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    refit();
}

void CompanyTabButton::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    refit();
}

// Must run after a change to anything sizeHint() reads. That includes the choice, because a chosen
// label is set in a heavier weight and so measures wider. A count of zero or less is left out of
// the accessible name, just as no badge is drawn for it.
void CompanyTabButton::refit()
{
    setAccessibleName(m_count > 0 ? QStringLiteral("%1, %2").arg(m_label).arg(m_count) : m_label);
    setFixedSize(sizeHint());
    update();
}

QSize CompanyTabButton::sizeHint() const
{
    qreal width = pt(kTabPadding * 2) + QFontMetricsF(labelFont()).horizontalAdvance(m_label);
    if (m_count > 0)
        width += pt(kTabGap) + badgeWidth(m_count);
    return QSizeF(width, pt(kTabHeight)).toSize();
}

QFont CompanyTabButton::labelFont() const
{
    return Fonts::figtree(kTabTextSize, m_chosen ? QFont::DemiBold : QFont::Medium);
}

QRectF CompanyTabButton::labelRect() const
{
    return QRectF(pt(kTabPadding), 0, QFontMetricsF(labelFont()).horizontalAdvance(m_label) + 1, height());
}

QRectF CompanyTabButton::badgeRect() const
{
    // Takes off the 1 that labelRect() adds to its width, so the gap starts at the measured end of
    // the label, as sizeHint() assumes. At 1:1, a label 50 wide runs from 12 to 62, an 18-wide
    // badge from 68 to 86, and the 12 of padding ends at 98, the hinted width.
    return QRectF(labelRect().right() - 1 + pt(kTabGap), (height() - pt(kBadgeSide)) / 2, badgeWidth(m_count),
                  pt(kBadgeSide));
}

void CompanyTabButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(labelFont());
    painter.setPen(m_chosen ? Palette::ink : Palette::muted);
    painter.drawText(labelRect(), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    if (m_count > 0) {
        const QRectF badge = badgeRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_amber ? Palette::status::dueFill : Palette::surface::pill);
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setFont(badgeFont());
        painter.setPen(m_amber ? Palette::status::due : Palette::muted);
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_count));
    }
    if (m_chosen)
        painter.fillRect(QRectF(0, height() - pt(kTabBar), width(), pt(kTabBar)), Palette::ink);
    paintFocusRing(painter, rect(), 6);
}

// The margins are used as given while the radius goes through pt() when painting, so callers scale
// the padding themselves and pass the radius unscaled. Adding the content to the layout makes this
// box its parent and owner.
TintedBox::TintedBox(QWidget* content, const QColor& fill, qreal radius, const QMargins& padding, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(content, 1);
}

void TintedBox::setFill(const QColor& fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

TintedBox* warningNote(const QString& text, QWidget* parent)
{
    auto* line = kitWrapped(text, Fonts::figtree(13), Palette::status::dueDeep, 0);
    line->setObjectName(QStringLiteral("warningText"));
    auto* note = new TintedBox(line, Palette::status::dueWash, 10,
                               QMargins(int(pt(13)), int(pt(11)), int(pt(13)), int(pt(11))), parent);
    note->setObjectName(QStringLiteral("warningNote"));
    return note;
}

void TintedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect(), pt(m_radius)), m_fill);
}


