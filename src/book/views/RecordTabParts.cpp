/*
 * Provides the pieces the record tabs are assembled from: a content column, two pressable headers,
 * a card background and the confirmed removal of an entry. The pressable widgets size themselves
 * from their title's font metrics and place the icon and text from the same constants when
 * painting. The removal is a coroutine that asks, starts the call with its reload, and then either
 * just awaits it or runs it through the entry's action, depending on whether the tab still exists.
 */
#include "book/views/RecordTabParts.h"

#include "platform/SetIfChanged.h"
#include "platform/UserError.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kTpAddIcon = 14;
constexpr qreal kTpAddStroke = 2;
constexpr qreal kTpAddGap = 5;
constexpr qreal kTpAddSide = 11;
constexpr qreal kTpAddHeight = 32;
constexpr qreal kTpAddSize = 12.5;
constexpr qreal kTpDisclosureSize = 13.5;
constexpr qreal kTpDisclosureSide = 16;
constexpr qreal kTpDisclosureTopBottom = 13;
constexpr qreal kTpChevron = 12;
constexpr qreal kTpDisclosureGap = 6;
constexpr qreal kTpPlainCardRadius = 14;

QFont tpAddFont()
{
    return Fonts::figtree(kTpAddSize, QFont::Medium);
}
} // namespace

// The content widget is not placed or sized here; the caller does that and can reach it as the
// returned column's parentWidget().
QVBoxLayout* newTabContent(QWidget* tab, qreal spacing)
{
    auto* content = new QWidget(tab);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(spacing)));
    return column;
}

BarAddButton::BarAddButton(const QString& title, QWidget* parent) : PlainPress(parent), m_title(title)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

// Rounds up, since cutting the fraction would leave less room than the title needs. At 1:1, a
// title 24.3 wide gives 22 + 14 + 5 + 24.3 = 65.3, so 66.
QSize BarAddButton::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(kTpAddSize, QFont::Medium));
    return QSize(int(std::ceil(2 * pt(kTpAddSide) + pt(kTpAddIcon) + pt(kTpAddGap) + metrics.horizontalAdvance(m_title))),
                 int(pt(kTpAddHeight)));
}

// Centres the plus, the gap and the title as one group and returns the title's part;
// paintContent() steps back from its left edge to place the plus. At 1:1 in a button 80 wide, a
// title of 25 leaves 18 on either side and starts at 37.
QRectF BarAddButton::titleRect() const
{
    const qreal textWidth = QFontMetricsF(tpAddFont()).horizontalAdvance(m_title);
    const qreal left = (width() - pt(kTpAddIcon) - pt(kTpAddGap) - textWidth) / 2;
    return QRectF(left + pt(kTpAddIcon) + pt(kTpAddGap), 0, textWidth, height());
}

void BarAddButton::paintContent(QPainter& painter)
{
    const QRectF title = titleRect();
    painter.setRenderHint(QPainter::Antialiasing);
    paintDSIcon(painter, DSIconName::plus,
                QPointF(title.left() - pt(kTpAddGap) - pt(kTpAddIcon), (height() - pt(kTpAddIcon)) / 2), pt(kTpAddIcon),
                kTpAddStroke, Palette::muted);
    painter.setFont(tpAddFont());
    painter.setPen(Palette::muted);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

DisclosureHeader::DisclosureHeader(const QString& title, bool open, QWidget* parent)
    : PlainPress(parent), m_title(title), m_open(open)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DisclosureHeader::setTitle(const QString& title)
{
    if (!setIfChanged(m_title, title))
        return;
    setAccessibleName(title);
    // The width hint depends on the title, so the layout has to ask for it again. setOpen() needs
    // only a repaint, because both chevrons are drawn in the same square.
    updateGeometry();
    update();
}

void DisclosureHeader::setOpen(bool open)
{
    if (setIfChanged(m_open, open))
        update();
}

QSize DisclosureHeader::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(kTpDisclosureSize, QFont::Medium));
    return QSize(int(std::ceil(2 * pt(kTpDisclosureSide) + pt(kTpChevron) + pt(kTpDisclosureGap)
                               + metrics.horizontalAdvance(m_title))),
                 int(std::ceil(metrics.height() + 2 * pt(kTpDisclosureTopBottom))));
}

QRectF DisclosureHeader::titleRect() const
{
    const qreal left = pt(kTpDisclosureSide) + pt(kTpChevron) + pt(kTpDisclosureGap);
    // The title begins after the side padding, chevron and gap, 16 + 12 + 6 = 34 at 1:1. A header
    // squeezed below that gets an empty rectangle instead of one with a negative width.
    return QRectF(left, 0, std::max<qreal>(0, width() - left), height());
}

void DisclosureHeader::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal left = pt(kTpDisclosureSide);
    paintDSIcon(painter, m_open ? DSIconName::chevronDown : DSIconName::chevronRight,
                QPointF(left, (height() - pt(kTpChevron)) / 2), pt(kTpChevron), 2.4, Palette::muted);
    painter.setFont(Fonts::figtree(kTpDisclosureSize, QFont::Medium));
    painter.setPen(Palette::muted);
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

PlainCard::PlainCard(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    // Keeps the children off the border, which paintEvent() draws in the outermost pixel.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PlainCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so the half-pixel inset puts the straight edges on
    // whole pixels and keeps the stroke inside the widget.
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(kTpPlainCardRadius));
    painter.fillPath(shape, Palette::white);
    painter.setPen(QPen(Palette::line, 1));
    painter.drawPath(shape);
}

// `removals` may be used only while `tab` is alive, because the tab holds it; that is why this is
// static and gets the tab as a QPointer. The other arguments are taken by value so that they last
// across the awaits. Without a `confirm`, or when the user declines, nothing is removed.
QCoro::Task<> EntryRemovals::confirmThenRemove(QPointer<QWidget> tab, EntryRemovals* removals,
                                               CompanyTabContext::Confirm confirm, QString message, QString entryId,
                                               std::function<QCoro::Task<>()> remove, CompanyTabContext::Reload reload)
{
    if (!confirm)
        co_return;
    QCoro::Task<bool> asking = confirm(std::move(message), QStringLiteral("Remove"));
    const bool yes = co_await asking;
    if (!yes)
        co_return;
    QCoro::Task<> call = callThenReload(remove(), std::move(reload));
    // The tab may have gone while the question was open, and `removals` with it. The confirmed
    // call is still awaited to its end, but without an entry action to report through.
    if (!tab) {
        co_await call;
        co_return;
    }
    // Looking up a new id inserts an empty pointer, which is filled just below; a later removal of
    // the same id reuses that action. The reference holds only until the hash changes, so nothing
    // after the await may use `slot`.
    std::shared_ptr<LatestAction>& slot = removals->m_actions[entryId];
    if (!slot)
        slot = std::make_shared<LatestAction>(LatestAction::Options{{}, UserError::somethingWentWrong(), removals->m_failed});
    const std::shared_ptr<LatestAction> action = slot; // outlives the tab while the removal runs
    QCoro::Task<bool> running = action->run(tab.data(), std::move(call), [] {});
    co_await running;
}
