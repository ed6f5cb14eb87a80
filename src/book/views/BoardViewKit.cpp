#include "book/views/BoardViewKit.h"

#include "ui/DSIcon.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr qreal kChipSize = 12;       // chip text
constexpr qreal kChipSide = 10;       // chip inset left and right
constexpr qreal kChipTop = 3;         // chip inset above and below
constexpr qreal kChipRadius = 10;
constexpr qreal kEmptyTitleGap = 6;   // side empty: title to sentence
constexpr qreal kEmptyActionsGap = 12;
constexpr qreal kEmptyActionSpacing = 8;
constexpr int kNoWidth = 800;         // the width measured when none is proposed
} // namespace

StatusChip::StatusChip(const QString& text, bool on, QWidget* parent)
    : QWidget(parent), m_text(text), m_on(on)
{
    setFont(Fonts::figtree(kChipSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize StatusChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(metrics.horizontalAdvance(m_text) + 2 * pt(kChipSide), metrics.height() + 2 * pt(kChipTop))
        .toSize();
}

void StatusChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? Palette::status::goodFill : Palette::fillSoft);
    painter.drawRoundedRect(QRectF(rect()), pt(kChipRadius), pt(kChipRadius));
    painter.setPen(m_on ? Palette::status::good : Palette::muted);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

DSIcon* boardRowChevron(QWidget* parent)
{
    auto* icon = new DSIcon(DSIconName::chevronRight, 16, 2, parent);
    icon->setColor(Palette::placeholder);
    return icon;
}

SideEmpty::SideEmpty(const QString& title, const QString& text, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(kitLine(title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this));
    column->addSpacing(int(pt(kEmptyTitleGap)));
    column->addWidget(kitWrapped(text, Fonts::figtree(13.5), Palette::muted, 0, this));
    if (!actions.isEmpty()) {
        column->addSpacing(int(pt(kEmptyActionsGap)));
        auto* holder = new QWidget(this);
        auto* flow = new FlowLayout(holder, kEmptyActionSpacing);
        for (QWidget* action : actions)
            flow->addWidget(action);
        column->addWidget(holder);
    }
}

SideColumns::SideColumns(qreal side, qreal gap, qreal minMain, QWidget* parent)
    : QLayout(parent), m_side(side), m_gap(gap), m_minMain(minMain)
{
    setContentsMargins(0, 0, 0, 0);
}

SideColumns::~SideColumns()
{
    qDeleteAll(m_items);
}

void SideColumns::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* SideColumns::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int SideColumns::heightOf(QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int SideColumns::heightForWidth(int width) const
{
    if (m_items.size() != 2)
        return 0;
    QLayoutItem* main = m_items.at(0);
    QLayoutItem* side = m_items.at(1);
    if (sideBySide(width, m_side, m_gap, m_minMain))
        return std::max(heightOf(main, int(width - pt(m_gap) - pt(m_side))), heightOf(side, int(pt(m_side))));
    return heightOf(main, width) + int(pt(m_gap)) + heightOf(side, width);
}

QSize SideColumns::sizeHint() const
{
    if (m_items.size() != 2)
        return {0, 0};
    return {kNoWidth, heightForWidth(kNoWidth)};
}

QSize SideColumns::minimumSize() const
{
    return {0, 0};
}

void SideColumns::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (m_items.size() != 2)
        return;
    QLayoutItem* main = m_items.at(0);
    QLayoutItem* side = m_items.at(1);
    const int w = rect.width();
    if (sideBySide(w, m_side, m_gap, m_minMain)) {
        const int mainWidth = int(w - pt(m_gap) - pt(m_side));
        main->setGeometry(QRect(rect.x(), rect.y(), mainWidth, heightOf(main, mainWidth)));
        side->setGeometry(QRect(rect.x() + w - int(pt(m_side)), rect.y(), int(pt(m_side)), heightOf(side, int(pt(m_side)))));
        return;
    }
    const int mainHeight = heightOf(main, w);
    main->setGeometry(QRect(rect.x(), rect.y(), w, mainHeight));
    side->setGeometry(QRect(rect.x(), rect.y() + mainHeight + int(pt(m_gap)), w, heightOf(side, w)));
}
