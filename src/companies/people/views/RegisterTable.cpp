#include "companies/people/views/RegisterTable.h"

#include "ui/Fonts.h"
#include "ui/FrGrid.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr qreal kRtTableGap = 14;
constexpr qreal kRtTableSide = 16;
constexpr qreal kRtHeadingSize = 11.5;
constexpr qreal kRtHeadingTracking = 0.46;
constexpr qreal kRtCellSize = 13;
constexpr QColor kRtHeadingText{0x8C, 0x9A, 0xAD}; // headings and former entries
constexpr QColor kRtHeadingBand{0xF8, 0xFA, 0xFC}; // behind the headings

QList<FrGrid::Col> registerColumnsFor(bool menu)
{
    if (menu)
        return {FrGrid::Col::fr(1.6), FrGrid::Col::fr(1.2), FrGrid::Col::px(110), FrGrid::Col::px(150), FrGrid::Col::px(36)};
    return {FrGrid::Col::fr(1.4), FrGrid::Col::fr(1.6), FrGrid::Col::px(110), FrGrid::Col::px(110)};
}
} // namespace

RegisterTable::RegisterTable(QStringList headings, bool menuColumn, QList<Row> rows, QWidget* parent)
    : QWidget(parent), m_headings(std::move(headings)), m_menuColumn(menuColumn), m_rows(std::move(rows))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(pt(kHeadHeight) + m_rows.size() * pt(kRowHeight)));
    if (m_menuColumn) {
        for (const Row& row : m_rows) {
            auto* menu = new RowMenu(row.menu, this);
            menu->setAccessibleName(QStringLiteral("More for ") + row.cells.value(0));
            m_menus.append(menu);
        }
    }
}

QSize RegisterTable::sizeHint() const
{
    return QSize(int(FrGrid::idealWidth), height());
}

QSize RegisterTable::minimumSizeHint() const
{
    return QSize(0, height());
}

QList<qreal> RegisterTable::columnWidths() const
{
    return FrGrid::columnWidths(registerColumnsFor(m_menuColumn), width() - 2 * pt(kRtTableSide), pt(kRtTableGap));
}

void RegisterTable::resizeEvent(QResizeEvent*)
{
    if (m_menus.isEmpty())
        return;
    const QList<qreal> widths = columnWidths();
    qreal left = pt(kRtTableSide);
    for (int i = 0; i + 1 < widths.size(); ++i)
        left += widths.at(i) + pt(kRtTableGap);
    for (int i = 0; i < m_menus.size(); ++i) {
        RowMenu* menu = m_menus.at(i);
        const QSize side = menu->sizeHint();
        const qreal top = pt(kHeadHeight) + i * pt(kRowHeight);
        menu->setGeometry(int(left), int(top + (pt(kRowHeight) - side.height()) / 2), side.width(), side.height());
    }
}

void RegisterTable::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QList<qreal> widths = columnWidths();
    QList<qreal> lefts;
    qreal x = pt(kRtTableSide);
    for (const qreal w : widths) {
        lefts.append(x);
        x += w + pt(kRtTableGap);
    }
    const QRect exposed = event->rect();
    if (exposed.top() < pt(kHeadHeight)) {
        painter.fillRect(QRectF(0, 0, width(), pt(kHeadHeight)), kRtHeadingBand);
        QFont font = Fonts::figtree(kRtHeadingSize, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, pt(kRtHeadingTracking));
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(kRtHeadingText);
        for (int c = 0; c < m_headings.size() && c < widths.size(); ++c) {
            if (m_menuColumn && c == widths.size() - 1)
                break;
            painter.drawText(QRectF(lefts.at(c), 0, widths.at(c), pt(kHeadHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(m_headings.at(c).toUpper(), Qt::ElideRight, widths.at(c)));
        }
    }
    const QFont bold = Fonts::figtree(kRtCellSize, QFont::DemiBold);
    const QFont regular = Fonts::figtree(kRtCellSize);
    const QFontMetricsF boldMetrics(bold);
    const QFontMetricsF regularMetrics(regular);
    const int first = std::max(0, int((exposed.top() - pt(kHeadHeight)) / pt(kRowHeight)));
    const int last = std::min(int(m_rows.size()) - 1, int((exposed.bottom() - pt(kHeadHeight)) / pt(kRowHeight)));
    const int textColumns = m_menuColumn ? int(widths.size()) - 1 : int(widths.size());
    for (int r = first; r <= last; ++r) {
        const Row& row = m_rows.at(r);
        const qreal top = pt(kHeadHeight) + r * pt(kRowHeight);
        painter.fillRect(QRectF(0, top, width(), 1), Palette::line);
        painter.setPen(row.muted ? kRtHeadingText : Palette::ink);
        for (int c = 0; c < row.cells.size() && c < textColumns; ++c) {
            const QFontMetricsF& metrics = c == 0 ? boldMetrics : regularMetrics;
            painter.setFont(c == 0 ? bold : regular);
            painter.drawText(QRectF(lefts.at(c), top, widths.at(c), pt(kRowHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(row.cells.at(c), Qt::ElideRight, widths.at(c)));
        }
    }
}
