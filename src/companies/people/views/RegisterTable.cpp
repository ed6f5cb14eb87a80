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
constexpr qreal kRtLeastShare = 110; // a shared column's least width before the cells drop under the name
constexpr qreal kRtStackLabel = 92; // a dropped cell's heading beside its value
constexpr qreal kRtStackGap = 4; // between the name and each dropped cell
constexpr qreal kRtMenuSide = 36;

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

QFont headingFont()
{
    QFont font = Fonts::figtree(kRtHeadingSize, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, pt(kRtHeadingTracking));
    return font;
}

QList<FrGrid::Col> registerColumnsFor(bool menu)
{
    if (menu)
        return {FrGrid::Col::fr(1.6), FrGrid::Col::fr(1.2), FrGrid::Col::px(110), FrGrid::Col::px(150),
                FrGrid::Col::px(kRtMenuSide)};
    return {FrGrid::Col::fr(1.4), FrGrid::Col::fr(1.6), FrGrid::Col::px(110), FrGrid::Col::px(110)};
}

// The least width of the columns side by side: the fixed ones, the gaps and each share at its least.
qreal leastGridWidth(bool menu)
{
    qreal width = 2 * pt(kRtTableSide);
    const QList<FrGrid::Col> columns = registerColumnsFor(menu);
    for (const FrGrid::Col& column : columns)
        width += column.kind == FrGrid::Col::Kind::Px ? pt(column.value) : pt(kRtLeastShare);
    return width + (columns.size() - 1) * pt(kRtTableGap);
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

bool RegisterTable::stackedAt(int width) const
{
    return width < leastGridWidth(m_menuColumn);
}

bool RegisterTable::isStacked() const
{
    return stackedAt(width());
}

RegisterTable::Stack RegisterTable::stackAt(int width) const
{
    Stack stack;
    stack.left = pt(kRtTableSide);
    stack.nameWidth
        = std::max<qreal>(1, width - 2 * pt(kRtTableSide) - (m_menuColumn ? pt(kRtMenuSide) + pt(kRtTableGap) : 0));
    stack.valueLeft = stack.left + pt(kRtStackLabel) + pt(kRtTableGap);
    stack.valueWidth = std::max<qreal>(1, width - pt(kRtTableSide) - stack.valueLeft);
    return stack;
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
    if (stackedAt(width)) {
        // The name on its own line, each other cell under it beside its heading.
        const Stack stack = stackAt(width);
        const QFont bold = Fonts::figtree(kRtCellSize, QFont::DemiBold);
        const QFont regular = Fonts::figtree(kRtCellSize);
        const QFont heading = headingFont();
        const int textColumns = int(m_headings.size()) - (m_menuColumn ? 1 : 0);
        m_tops.clear();
        m_tops.reserve(m_rows.size() + 1);
        qreal top = 0;
        for (const Row& row : m_rows) {
            m_tops.append(top);
            qreal height = pt(kRtCellPadding)
                + std::max(wrappedCellHeight(row.cells.value(0), bold, stack.nameWidth),
                           m_menuColumn ? pt(kRtMenuSide) - pt(kRtCellPadding) : 0);
            for (int c = 1; c < row.cells.size() && c < textColumns; ++c)
                height += pt(kRtStackGap)
                    + std::max(wrappedCellHeight(row.cells.at(c), regular, stack.valueWidth),
                               wrappedCellHeight(m_headings.value(c).toUpper(), heading, pt(kRtStackLabel)));
            top += std::max(height + pt(kRtCellPadding), pt(kRowHeight));
        }
        m_tops.append(top);
        m_topsWidth = width;
        return m_tops;
    }
    const QList<qreal> widths = columnWidthsAt(width);
    const int textColumns = m_menuColumn ? int(widths.size()) - 1 : int(widths.size());
    const QFont bold = Fonts::figtree(kRtCellSize, QFont::DemiBold);
    const QFont regular = Fonts::figtree(kRtCellSize);
    // The band grows when a heading wraps in its column.
    qreal top = pt(kHeadHeight);
    for (int c = 0; c < m_headings.size() && c < textColumns; ++c)
        top = std::max(top,
                       wrappedCellHeight(m_headings.at(c).toUpper(), headingFont(), widths.at(c)) + pt(kRtCellPadding));
    m_tops.clear();
    m_tops.reserve(m_rows.size() + 1);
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
    const QList<qreal>& tops = topsAt(width());
    if (isStacked()) {
        // Beside the name, at the row's top.
        const qreal left = width() - pt(kRtTableSide) - pt(kRtMenuSide);
        for (int i = 0; i < m_menus.size(); ++i) {
            const QSize side = m_menus.at(i)->sizeHint();
            m_menus.at(i)->setGeometry(int(left + (pt(kRtMenuSide) - side.width()) / 2),
                                       int(tops.at(i) + pt(kRtCellPadding) / 2), side.width(), side.height());
        }
        return;
    }
    const QList<qreal> widths = columnWidths();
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

QList<RegisterTable::Laid> RegisterTable::laidHeadings() const
{
    if (isStacked())
        return {};
    const QFont font = headingFont();
    const QList<qreal> widths = columnWidths();
    const int textColumns = m_menuColumn ? int(widths.size()) - 1 : int(widths.size());
    const qreal band = topsAt(width()).constFirst();
    QList<Laid> laid;
    qreal x = pt(kRtTableSide);
    for (int c = 0; c < m_headings.size() && c < textColumns; ++c) {
        laid.append({QRectF(x, 0, widths.at(c), band), m_headings.at(c).toUpper(), font, true});
        x += widths.at(c) + pt(kRtTableGap);
    }
    return laid;
}

QList<RegisterTable::Laid> RegisterTable::laidRow(int r) const
{
    const Row& row = m_rows.at(r);
    const QFont bold = Fonts::figtree(kRtCellSize, QFont::DemiBold);
    const QFont regular = Fonts::figtree(kRtCellSize);
    const QList<qreal>& tops = topsAt(width());
    QList<Laid> laid;
    if (isStacked()) {
        // The name on its own line, each other cell under it beside its heading.
        const Stack stack = stackAt(width());
        const QFont heading = headingFont();
        const int textColumns = int(m_headings.size()) - (m_menuColumn ? 1 : 0);
        const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
        qreal y = tops.at(r) + pt(kRtCellPadding);
        const qreal nameHeight = wrappedCellHeight(row.cells.value(0), bold, stack.nameWidth);
        laid.append({QRectF(stack.left, y, stack.nameWidth, nameHeight), row.cells.value(0), bold, false, top});
        y += std::max(nameHeight, m_menuColumn ? pt(kRtMenuSide) - pt(kRtCellPadding) : 0);
        for (int c = 1; c < row.cells.size() && c < textColumns; ++c) {
            y += pt(kRtStackGap);
            const QString title = m_headings.value(c).toUpper();
            const qreal height = wrappedCellHeight(row.cells.at(c), regular, stack.valueWidth);
            const qreal titleHeight = wrappedCellHeight(title, heading, pt(kRtStackLabel));
            laid.append({QRectF(stack.left, y, pt(kRtStackLabel), titleHeight), title, heading, true, top});
            laid.append({QRectF(stack.valueLeft, y, stack.valueWidth, height), row.cells.at(c), regular, false, top});
            y += std::max(height, titleHeight);
        }
        return laid;
    }
    const QList<qreal> widths = columnWidths();
    const int textColumns = m_menuColumn ? int(widths.size()) - 1 : int(widths.size());
    const qreal top = tops.at(r);
    const qreal rowHeight = tops.at(r + 1) - top;
    qreal x = pt(kRtTableSide);
    for (int c = 0; c < row.cells.size() && c < textColumns; ++c) {
        laid.append({QRectF(x, top, widths.at(c), rowHeight), row.cells.at(c), c == 0 ? bold : regular});
        x += widths.at(c) + pt(kRtTableGap);
    }
    return laid;
}

QList<PaintedText> RegisterTable::paintedTexts() const
{
    QList<PaintedText> texts;
    const auto add = [&texts](const QList<Laid>& laid) {
        for (const Laid& text : laid)
            texts.append({text.rect.toAlignedRect(), text.text, text.font, true, false});
    };
    add(laidHeadings());
    for (int r = 0; r < m_rows.size(); ++r)
        add(laidRow(r));
    return texts;
}

void RegisterTable::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    const bool stacked = isStacked();
    const qreal band = stacked ? 0 : topsAt(width()).constFirst();
    if (exposed.top() < band)
        painter.fillRect(QRectF(0, 0, width(), band), Palette::surface::row);
    const auto draw = [&painter](const QList<Laid>& laid, bool muted) {
        for (const Laid& text : laid) {
            painter.setFont(text.font);
            painter.setPen(text.heading || muted ? Palette::placeholder : Palette::ink);
            QTextOption wrap(text.align);
            wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            painter.drawText(text.rect, text.text, wrap);
        }
    };
    if (exposed.top() < band)
        draw(laidHeadings(), false);
    const QList<qreal>& tops = topsAt(width());
    // Only the rows the paint reaches: the first whose end is below the exposed top, to the last that starts above
    // its bottom.
    const auto firstRow = std::upper_bound(tops.cbegin() + 1, tops.cend(), qreal(exposed.top()));
    const int first = int(firstRow - tops.cbegin()) - 1;
    for (int r = std::max(0, first); r < m_rows.size() && tops.at(r) <= exposed.bottom(); ++r) {
        if (!stacked || r > 0)
            painter.fillRect(QRectF(0, tops.at(r), width(), 1), Palette::line);
        draw(laidRow(r), m_rows.at(r).muted);
    }
}
