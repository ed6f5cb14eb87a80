#pragma once
#include <QListView>
#include <optional>

class HistoryRowDelegate;

// The history page's list. A meeting row is as tall as its name's lines at the list's width, which takes measuring
// its words; with thousands of meetings loaded, measuring them all at each resize step or new page would take frames.
// So only the rows in view and half a screen's height around them are measured; the rest are placed by the delegate's
// estimate and measured as they come near. A correction keeps the row at the top of the view where it is (the rows
// above it may move the scroll bar a little), and a list scrolled to its end stays at its end. A row scrolled to (a
// key, a press on a far row) is measured with the rows around it first, so it lands whole where it was asked to.
class HistoryListView : public QListView {
    Q_OBJECT
public:
    explicit HistoryListView(QWidget* parent = nullptr);

    void doItemsLayout() override;
    // The first heading's item holds the room of the top that lies over it: the place it tells (to a reader of the
    // screen, to its paint) starts under that room.
    QRect visualRect(const QModelIndex& index) const override;
    // The first item the keyboard stands on, brought into sight, shows the list from its top: the top that lies over
    // it comes back whole, as a page scrolled to its start shows its header. The last shows the list to its end.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The first and the last item the keyboard can stand on; none while there is none.
    QModelIndex firstStop() const;
    QModelIndex lastStop() const;

    // How far past the view, above and below, rows are measured: a share of the view's height.
    static constexpr double kNearViews = 0.5;

protected:
    // The keys pass over what the keyboard cannot stand on (the month headings, the footer without its button), and
    // Up, PageUp or Home at the first item still show the list's top (Down, PageDown or End at the last its end).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab's landing: the first item in view the keyboard can stand on.
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the list is to stay through a layout: the row at the top of the view `top` pixels from its top, or at its
    // end.
    struct Anchor {
        int row = -1;
        int top = 0;
        bool atEnd = false;
    };
    HistoryRowDelegate* rowDelegate() const;
    // The first item from `row` on, going by `step`, that the keyboard can stand on; none past the ends.
    QModelIndex stopFrom(int row, int step) const;
    // The item at content height `y` (the last one past the end) by the layout as it stands; -1 with none placed.
    int rowAtContentY(int y) const;
    // The room item `row` has in the layout as it stands, in content coordinates.
    QRect placed(int row) const;
    // Whether the item has the height it measures at its width.
    bool heightHolds(int row, const QRect& placed) const;
    // Calls `visit(row, room)` for the items that reach into content heights [top, bottom), in order, while it
    // returns true.
    template<typename Visit> void forEachPlaced(int top, int bottom, Visit&& visit) const;
    // Whether every item that reaches into content heights [top, bottom) has the height it measures.
    bool settledIn(int top, int bottom) const;
    // Measures the items that reach into content heights [top, bottom); true when one of them was placed at
    // another height than it measures.
    bool measure(int top, int bottom);
    // Where the list stands now: the first row whose top is in view (the one partly above it may shrink out of
    // sight), and where `measuredOnly` the first of those whose height is measured (one that is not may itself grow
    // or shrink); else the row at the top.
    Anchor anchorNow(bool measuredOnly) const;
    void keep(const Anchor& anchor);
    // Measures at the view's width the rows that will show, and those near them, once the list is laid out with
    // `anchor` kept: one layout then places them right.
    void premeasure(const Anchor& anchor);
    // Measures what is in view and near it and, where a height was wrong, lays the list out again with `anchor` (by
    // default where the list stands now) kept.
    void settle(std::optional<Anchor> anchor = std::nullopt);

    // The list's own layout, counted.
    void layOut();

    // The rows last found to have their heights, at a width and a layout.
    struct Settled {
        int first = 0;
        int last = -1;
        int width = -1;
        quint64 layouts = 0;
    };
    bool m_settling = false;
    quint64 m_layouts = 0;
    Settled m_settled;
};
