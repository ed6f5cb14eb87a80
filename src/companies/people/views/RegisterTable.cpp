#include "companies/people/views/RegisterTable.h"

#include "ui/Fonts.h"
#include "ui/FrGrid.h"
#include "ui/KeyedRows.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kRtTableGap = 14;
constexpr qreal kRtTableSide = 16;
constexpr qreal kRtHeadingSize = 11.5;
constexpr qreal kRtHeadingTracking = 0.46;
constexpr qreal kRtCellSize = 13;

constexpr qreal kRtCellPadding = 10; // above and below a cell that wraps

// The height `text` takes wrapped at `width`, breaking inside a word only when the word alone is wider.
qreal wrappedCellHeight(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QList<FrGrid::Col> registerColumnsFor(bool menu)
{
    if (menu)
        return {FrGrid::Col::fr(1.6), FrGrid::Col::fr(1.2), FrGrid::Col::px(110), FrGrid::Col::px(150), FrGrid::Col::px(36)};
    return {FrGrid::Col::fr(1.4), FrGrid::Col::fr(1.6), FrGrid::Col::px(110), FrGrid::Col::px(110)};
}
} // namespace

RegisterTable::RegisterTable(QStringList headings, bool menuColumn, QList<Row> rows, QWidget* parent)
    : QWidget(parent)
    , m_headings(std::move(headings))
    , m_menuColumn(menuColumn)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setRows(std::move(rows));
}

void RegisterTable::setRows(QList<Row> rows)
{
    if (m_menuColumn) {
        QHash<QString, RowMenu*> kept;
        for (int i = 0; i < m_menus.size(); ++i) {
            if (kept.contains(m_rows.at(i).key))
                dropLater(m_menus.at(i));
            else
                kept.insert(m_rows.at(i).key, m_menus.at(i));
        }
        QList<RowMenu*> menus;
        for (const Row& row : rows) {
            RowMenu* menu = kept.take(row.key);
            if (!menu) {
                menu = new RowMenu({}, this);
                menu->show();
            }
            menu->setItems(row.menu);
            menu->setAccessibleName(QStringLiteral("More for ") + row.cells.value(0));
            menus.append(menu);
        }
        for (RowMenu* gone : std::as_const(kept))
            dropLater(gone);
        m_menus = std::move(menus);
    }
    m_rows = std::move(rows);
    m_topsWidth = -1;
    updateGeometry();
    placeMenus();
    update();
}

QSize RegisterTable::sizeHint() const
{
    return QSize(int(FrGrid::idealWidth), heightForWidth(int(FrGrid::idealWidth)));
}

QSize RegisterTable::minimumSizeHint() const
{
    return QSize(0, int(pt(kHeadHeight) + m_rows.size() * pt(kRowHeight)));
}

QList<qreal> RegisterTable::columnWidthsAt(int width) const
{
    return FrGrid::columnWidths(registerColumnsFor(m_menuColumn), width - 2 * pt(kRtTableSide), pt(kRtTableGap));
}

QList<qreal> RegisterTable::columnWidths() const
{
    return columnWidthsAt(width());
}

const QList<qreal>& RegisterTable::topsAt(int width) const
{
    if (width == m_topsWidth)
        return m_tops;
    const QList<qreal> widths = columnWidthsAt(width);
    const int textColumns = m_menuColumn ? int(widths.size()) - 1 : int(widths.size());
    const QFont bold = Fonts::figtree(kRtCellSize, QFont::DemiBold);
    const QFont regular = Fonts::figtree(kRtCellSize);
    m_tops.clear();
    m_tops.reserve(m_rows.size() + 1);
    qreal top = pt(kHeadHeight);
    for (const Row& row : m_rows) {
        m_tops.append(top);
        qreal height = pt(kRowHeight);
        for (int c = 0; c < row.cells.size() && c < textColumns; ++c)
            height = std::max(height, wrappedCellHeight(row.cells.at(c), c == 0 ? bold : regular, widths.at(c))
                                          + 2 * pt(kRtCellPadding));
        top += height;
    }
    m_tops.append(top);
    m_topsWidth = width;
    return m_tops;
}

int RegisterTable::heightForWidth(int width) const
{
    return int(std::ceil(topsAt(width).constLast()));
}

qreal RegisterTable::rowTop(int row) const
{
    return topsAt(width()).value(row);
}

void RegisterTable::resizeEvent(QResizeEvent*)
{
    placeMenus();
}

void RegisterTable::placeMenus()
{
    if (m_menus.isEmpty())
        return;
    const QList<qreal> widths = columnWidths();
    const QList<qreal>& tops = topsAt(width());
    qreal left = pt(kRtTableSide);
    for (int i = 0; i + 1 < widths.size(); ++i)
        left += widths.at(i) + pt(kRtTableGap);
    for (int i = 0; i < m_menus.size(); ++i) {
        RowMenu* menu = m_menus.at(i);
        const QSize side = menu->sizeHint();
        const qreal rowHeight = tops.at(i + 1) - tops.at(i);
        menu->setGeometry(int(left), int(tops.at(i) + (rowHeight - side.height()) / 2), side.width(), side.height());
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
        painter.fillRect(QRectF(0, 0, width(), pt(kHeadHeight)), Palette::surface::row);
        QFont font = Fonts::figtree(kRtHeadingSize, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, pt(kRtHeadingTracking));
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Palette::placeholder);
        for (int c = 0; c < m_headings.size() && c < widths.size(); ++c) {
            if (m_menuColumn && c == widths.size() - 1)
                break;
            painter.drawText(QRectF(lefts.at(c), 0, widths.at(c), pt(kHeadHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(m_headings.at(c).toUpper(), Qt::ElideRight, widths.at(c)));
        }
    }
    const QFont bold = Fonts::figtree(kRtCellSize, QFont::DemiBold);
    const QFont regular = Fonts::figtree(kRtCellSize);
    const QList<qreal>& tops = topsAt(width());
    // Only the rows the paint reaches: the first whose end is below the exposed top, to the last that starts above
    // its bottom.
    const auto firstRow = std::upper_bound(tops.cbegin() + 1, tops.cend(), qreal(exposed.top()));
    const int first = int(firstRow - tops.cbegin()) - 1;
    const int textColumns = m_menuColumn ? int(widths.size()) - 1 : int(widths.size());
    QTextOption wrap(Qt::AlignLeft | Qt::AlignVCenter);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (int r = std::max(0, first); r < m_rows.size() && tops.at(r) <= exposed.bottom(); ++r) {
        const Row& row = m_rows.at(r);
        const qreal top = tops.at(r);
        const qreal rowHeight = tops.at(r + 1) - top;
        painter.fillRect(QRectF(0, top, width(), 1), Palette::line);
        painter.setPen(row.muted ? Palette::placeholder : Palette::ink);
        for (int c = 0; c < row.cells.size() && c < textColumns; ++c) {
            painter.setFont(c == 0 ? bold : regular);
            painter.drawText(QRectF(lefts.at(c), top, widths.at(c), rowHeight), row.cells.at(c), wrap);
        }
    }
}
