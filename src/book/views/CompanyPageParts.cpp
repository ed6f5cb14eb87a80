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

void CompanyTabButton::refit()
{
    setAccessibleName(m_count > 0 ? QStringLiteral("%1, %2").arg(m_label).arg(m_count) : m_label);
    setFixedSize(sizeHint());
    update();
}

QSize CompanyTabButton::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(kTabTextSize, m_chosen ? QFont::DemiBold : QFont::Medium));
    qreal width = pt(kTabPadding * 2) + metrics.horizontalAdvance(m_label);
    if (m_count > 0) {
        const QFontMetricsF badge(Fonts::figtree(kBadgeTextSize, QFont::DemiBold));
        width += pt(kTabGap) + std::max(pt(kBadgeSide), badge.horizontalAdvance(QString::number(m_count)) + pt(8));
    }
    return QSizeF(width, pt(kTabHeight)).toSize();
}

void CompanyTabButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Fonts::figtree(kTabTextSize, m_chosen ? QFont::DemiBold : QFont::Medium);
    painter.setFont(font);
    painter.setPen(m_chosen ? Palette::ink : Palette::muted);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(m_label);
    painter.drawText(QRectF(pt(kTabPadding), 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    if (m_count > 0) {
        const QFont badgeFont = Fonts::figtree(kBadgeTextSize, QFont::DemiBold);
        const QString digits = QString::number(m_count);
        const qreal w = std::max(pt(kBadgeSide), QFontMetricsF(badgeFont).horizontalAdvance(digits) + pt(8));
        const QRectF badge(pt(kTabPadding) + textWidth + pt(kTabGap), (height() - pt(kBadgeSide)) / 2, w, pt(kBadgeSide));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_amber ? Palette::status::dueFill : Palette::surface::pill);
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setFont(badgeFont);
        painter.setPen(m_amber ? Palette::status::due : Palette::muted);
        painter.drawText(badge, Qt::AlignCenter, digits);
    }
    if (m_chosen)
        painter.fillRect(QRectF(0, height() - pt(kTabBar), width(), pt(kTabBar)), Palette::ink);
    paintFocusRing(painter, rect(), 6);
}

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


