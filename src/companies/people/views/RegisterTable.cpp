#include "companies/people/views/RegisterTable.h"

#include "ui/Fonts.h"
#include "ui/FrGrid.h"
#include "ui/KeyedStops.h"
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
// Rows measured at once, more than a tall screen shows; the rest are measured in steps a turn of the event loop apart
// (taken as one line a cell until then), so a register of thousands opens at once and the window answers meanwhile.
constexpr int kRtRowsAtOnce = 60;
constexpr int kRtRowsPerStep = 250;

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
    , m_menus([this] { return tabStopBefore(this); })
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_steps.setSingleShot(true);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, [this] { measureRows(kRtRowsPerStep, true); });
    setRows(std::move(rows));
}

int RegisterTable::textColumns() const
{
    return int(m_headings.size()) - (m_menuColumn ? 1 : 0);
}

bool RegisterTable::isMeasured() const
{
    return m_measured == m_rows.size();
}

void RegisterTable::measureRows(int count, bool step)
{
    const QFontMetricsF bold(Fonts::figtree(kRtCellSize, QFont::DemiBold));
    const QFontMetricsF regular(Fonts::figtree(kRtCellSize));
    const int columns = textColumns();
    const qsizetype end = std::min(m_rows.size(), m_measured + count);
    m_cellWidths.resize(end * columns);
    m_widest.resize(columns);
    for (; m_measured < end; ++m_measured) {
        const QStringList& cells = m_rows.at(m_measured).cells;
        for (int c = 0; c < columns; ++c) {
            const qreal width = c < cells.size() ? (c == 0 ? bold : regular).horizontalAdvance(cells.at(c)) : 0;
            m_cellWidths[m_measured * columns + c] = width;
            m_widest[c] = std::max(m_widest.at(c), width);
        }
    }
    if (isMeasured())
        m_steps.stop();
    else
        m_steps.start();
    if (step) {
        // The rows measured may be taller than they were taken to be.
        updateGeometry();
        placeMenus();
        update();
    }
}

void RegisterTable::setRows(QList<Row> rows)
{
    if (m_menuColumn) {
        // Each row's menu in the Tab order where its row shows, after the menu above it.
        const auto name = [](const Row& row) { return QStringLiteral("More for ") + row.cells.value(0); };
        m_menus.show(
            rows, [](const Row& row) { return row.key; },
            [this, &name](const Row& row) {
                auto* menu = new RowMenu(row.menu, this);
                menu->setAccessibleName(name(row));
                menu->show();
                return menu;
            },
            [&name](RowMenu& menu, const Row& row) {
                menu.setItems(row.menu);
                menu.setAccessibleName(name(row));
            });
    }
    // The rows that stay as they were keep their widths, and those still in their places their tops.
    qsizetype placed = 0;
    while (placed < std::min(m_measured, rows.size()) && m_rows.at(placed).key == rows.at(placed).key
           && m_rows.at(placed).cells == rows.at(placed).cells)
        ++placed;
    QHash<QString, qsizetype> before;
    for (qsizetype i = 0; i < m_measured; ++i)
        before.insert(m_rows.at(i).key, i);
    const int columns = textColumns();
    QList<qreal> widths;
    qsizetype kept = 0;
    for (const Row& row : rows) {
        const auto at = before.constFind(row.key);
        if (at == before.cend() || m_rows.at(*at).cells != row.cells)
            break;
        widths.append(m_cellWidths.mid(*at * columns, columns));
        ++kept;
    }
    m_cellWidths = std::move(widths);
    m_measured = kept;
    m_widest.fill(0, columns);
    for (qsizetype i = 0; i < m_cellWidths.size(); ++i)
        m_widest[i % columns] = std::max(m_widest.at(i % columns), m_cellWidths.at(i));
    for (Tops& tops : m_tops) {
        tops.exact = std::min(tops.exact, placed);
        tops.tops.resize(std::min(tops.tops.size(), placed + 1));
    }
    m_rows = std::move(rows);
    measureRows(std::max<int>(0, kRtRowsAtOnce - int(kept)), false);
    updateGeometry();
    placeMenus();
    update();
}

QSize RegisterTable::sizeHint() const
{
    // Wide enough for the cells measured to take one line in their columns, so the layouts above a register of
    // thousands, which lay it out at their own hints too, need not wrap its cells there.
    const QList<FrGrid::Col> columns = registerColumnsFor(m_menuColumn);
    qreal fixed = 0;
    qreal weights = 0;
    for (const FrGrid::Col& column : columns)
        (column.kind == FrGrid::Col::Kind::Px ? fixed : weights) += column.value;
    qreal shared = 0;
    for (int c = 0; c < std::min<int>(textColumns(), int(columns.size())); ++c) {
        if (columns.at(c).kind != FrGrid::Col::Kind::Px)
            shared = std::max(shared, (m_widest.value(c) + 2) * weights / columns.at(c).value);
    }
    const qreal whole = 2 * pt(kRtTableSide) + pt(kRtTableGap) * qreal(columns.size() - 1) + fixed + shared;
    const int width
        = std::max({int(FrGrid::idealWidth), int(std::ceil(whole)), int(std::ceil(leastGridWidth(m_menuColumn)))});
    return QSize(width, heightForWidth(width));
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

qreal RegisterTable::cellHeight(int row, int column, const QFont& font, qreal line, qreal width) const
{
    // A cell measured narrower than its room takes one line; one not measured yet is taken to.
    if (row >= m_measured || m_cellWidths.at(row * textColumns() + column) + 1 <= width)
        return line;
    return wrappedCellHeight(m_rows.at(row).cells.value(column), font, width);
}

const QList<qreal>& RegisterTable::topsAt(int width) const
{
    auto found = std::find_if(m_tops.begin(), m_tops.end(), [width](const Tops& tops) { return tops.width == width; });
    if (found == m_tops.end()) {
        // A few widths are kept: a layout asks for some, and the paint and the menus for the one it gave.
        if (m_tops.size() == kTopsWidths)
            m_tops.erase(m_tops.begin());
        m_tops.push_back({width, 0, {}});
        found = m_tops.end() - 1;
    }
    Tops& at = *found;
    if (at.exact == m_measured && at.tops.size() == m_rows.size() + 1)
        return at.tops;
    // The rows measured since are laid anew, and the ones after them, taken as one line a cell, placed after them.
    const QFont bold = Fonts::figtree(kRtCellSize, QFont::DemiBold);
    const QFont regular = Fonts::figtree(kRtCellSize);
    const qreal boldLine = QFontMetricsF(bold).height();
    const qreal regularLine = QFontMetricsF(regular).height();
    const int columns = textColumns();
    const bool stacked = stackedAt(width);
    const Stack stack = stackAt(width);
    const QList<qreal> widths = columnWidthsAt(width);
    QList<qreal> titles;
    qreal band = 0;
    if (stacked) {
        // The name on its own line, each other cell under it beside its heading.
        const QFont heading = headingFont();
        for (int c = 0; c < columns; ++c)
            titles.append(wrappedCellHeight(m_headings.value(c).toUpper(), heading, pt(kRtStackLabel)));
    } else {
        // The band grows when a heading wraps in its column.
        band = pt(kHeadHeight);
        for (int c = 0; c < m_headings.size() && c < columns; ++c)
            band = std::max(
                band, wrappedCellHeight(m_headings.at(c).toUpper(), headingFont(), widths.at(c)) + pt(kRtCellPadding));
    }
    const qsizetype from = std::min<qsizetype>(at.exact, at.tops.isEmpty() ? 0 : at.tops.size() - 1);
    at.tops.resize(m_rows.size() + 1);
    qreal top = from == 0 ? band : at.tops.at(from);
    for (qsizetype r = from; r < m_rows.size(); ++r) {
        const Row& row = m_rows.at(r);
        at.tops[r] = top;
        qreal height = 0;
        if (stacked) {
            height = pt(kRtCellPadding)
                + std::max(cellHeight(int(r), 0, bold, boldLine, stack.nameWidth),
                           m_menuColumn ? pt(kRtMenuSide) - pt(kRtCellPadding) : 0);
            for (int c = 1; c < row.cells.size() && c < columns; ++c)
                height += pt(kRtStackGap)
                    + std::max(cellHeight(int(r), c, regular, regularLine, stack.valueWidth), titles.at(c));
            height = std::max(height + pt(kRtCellPadding), pt(kRowHeight));
        } else {
            height = pt(kRowHeight);
            for (int c = 0; c < row.cells.size() && c < columns; ++c)
                height = std::max(
                    height,
                    cellHeight(int(r), c, c == 0 ? bold : regular, c == 0 ? boldLine : regularLine, widths.at(c))
                        + 2 * pt(kRtCellPadding));
        }
        top += height;
    }
    at.tops[m_rows.size()] = top;
    at.exact = m_measured;
    return at.tops;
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
    const QList<RowMenu*>& menus = m_menus.widgets();
    if (menus.isEmpty())
        return;
    const QList<qreal>& tops = topsAt(width());
    if (isStacked()) {
        // Beside the name, at the row's top.
        const qreal left = width() - pt(kRtTableSide) - pt(kRtMenuSide);
        for (int i = 0; i < menus.size(); ++i) {
            const QSize side = menus.at(i)->sizeHint();
            menus.at(i)->setGeometry(int(left + (pt(kRtMenuSide) - side.width()) / 2),
                                     int(tops.at(i) + pt(kRtCellPadding) / 2), side.width(), side.height());
        }
        return;
    }
    const QList<qreal> widths = columnWidths();
    qreal left = pt(kRtTableSide);
    for (int i = 0; i + 1 < widths.size(); ++i)
        left += widths.at(i) + pt(kRtTableGap);
    for (int i = 0; i < menus.size(); ++i) {
        RowMenu* menu = menus.at(i);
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
