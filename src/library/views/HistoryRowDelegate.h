#pragma once
#include "library/HistoryRow.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "ui/PaintedTexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <optional>

class Clock;
class HistoryList;

// Paints the history page's list (a HistoryEntriesModel): month headings, each section's entries in a rounded card
// (meeting rows and the running transcription), and the footer with "Show older meetings". Rows are painted, never
// widgets, so the list stays smooth however many pages are loaded. The page asks it where a press landed. The item
// the keyboard is on wears the kit's focus ring while the list has the focus.
class HistoryRowDelegate : public QStyledItemDelegate, public PaintedRows {
    Q_OBJECT
public:
    static constexpr qreal kSide = 40;        // page margin left and right
    static constexpr qreal kMaxColumn = 960;  // content column
    static constexpr qreal kTop = 20;         // above the first heading
    static constexpr qreal kSectionGap = 20;  // between sections
    static constexpr qreal kHeadingGap = 10;  // heading to its card
    static constexpr qreal kRowHeight = 64;
    static constexpr qreal kBottom = 96;      // below the last entry
    static constexpr qreal kButtonHeight = 40; // "Show older meetings"
    static constexpr qreal kMoreSide = 32;

    // What a press at a point of an item does.
    enum class Part { none, open, more, job, loadMore };

    HistoryRowDelegate(const HistoryList& list, const Clock& clock, std::function<TranscriptionSnapshot()> job,
                       QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A meeting row's height as measured at this width; a row not measured at it yet is placed by an estimate (its
    // height at the nearest width it was measured at, else a one-line row's), with nothing wrapped or measured, so a
    // layout of thousands of rows stays cheap. The list measures the rows it shows (HistoryListView).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The item's height at `rowWidth` as painted, measuring a meeting row there once.
    int measuredHeight(const QModelIndex& index, int rowWidth) const;
    // The item's height at `rowWidth` when it is known without measuring anything: what sizeHint gives for it.
    std::optional<int> knownHeight(const QModelIndex& index, int rowWidth) const;
    // How many meeting rows are measured at `rowWidth`.
    int rowsMeasuredAt(int rowWidth) const;
    // A heading, and a meeting's title, type, day and duration in their cells.
    QList<PaintedText> paintedTexts(const QModelIndex& index, const QRect& itemRect) const override;
    // A row's tooltip: the more button's, else the row's whole title and type, which a narrow page elides.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    Part partAt(const QModelIndex& index, const QRect& itemRect, const QPoint& pos) const;
    // Whether the keyboard can stand on the item: a meeting, the running job, the footer while it has its button.
    bool takesKeys(const QModelIndex& index) const;
    // The more button of a row, in the item's coordinates (its menu's anchor).
    static QRectF moreRect(const QRect& itemRect);
    // The content column inside an item's rectangle.
    static QRectF column(const QRectF& itemRect);
    // The footer's button, in the item's coordinates.
    QRectF loadMoreRect(const QRect& itemRect) const;

    // Room above the first heading, for what lies over the list's top and scrolls away with it.
    void setLead(int lead) { m_lead = lead; }
    int lead() const { return m_lead; }
    // The lead in the item `index`: the first heading's, which holds it above its line.
    int leadOf(const QModelIndex& index) const;

    // The row whose menu is open (its more button shows pressed); empty for none.
    void setMenuRow(const QString& id) { m_menuRow = id; }
    const QString& menuRow() const { return m_menuRow; }

    // A row's cells inside its card; in a narrow card the duration, then the day, are empty before the title
    // gets too little room, and then the minutes badge moves under the title (stacked) so the title keeps the
    // row's whole width. A stacked row's minutes cell is the lower half of the row.
    struct Cells {
        QRectF title, day, duration, minutes, more;
        bool stacked = false;
    };
    static Cells cells(const QRectF& card);

    // A meeting's title takes a second line where its cell is too narrow for it, and the row grows to hold it. In a
    // card too narrow for the day, a meeting row reads as a block instead: its title on up to two lines across the
    // row, then its day and length with its kind after them, then the minutes badge beside that line when it fits,
    // else under it. The row is as tall as its block.
    static constexpr int kTitleLines = 2; // a longer title ends in an ellipsis, whole in the row's tooltip
    static bool rowBlocks(const QRectF& card) { return cells(card).day.width() <= 0; }
    // A meeting row's title as drawn in a row `rowWidth` wide.
    QStringList titleLines(const QModelIndex& index, int rowWidth) const;

private:
    void paintRow(QPainter& p, const QRectF& card, const QModelIndex& index, int rowWidth) const;
    // The room of a row's type line: a stacked row's stops short of the minutes badge beside it.
    qreal typeWidth(const Cells& cells, const QString& badge) const;
    void paintJob(QPainter& p, const QRectF& card) const;
    void paintFooter(QPainter& p, const QStyleOptionViewItem& option) const;

    // How a meeting row reads at one width, worked out once per row and width: its title's lines and its height,
    // and as a block where it reads as one, the places of its day, kind and badge.
    struct Block {
        int width = -1;
        HistoryRow laidOutFor; // the meeting as it was then
        qreal titleAdvance = 0; // its words' widths on one line, at any width
        QSizeF badge; // measured once it reads as a block
        qreal leadAdvance = 0;
        qreal kindAdvance = 0; // " · " and the kind, 0 with no kind
        QStringList title;
        bool titleCut = false;
        bool badgeUnder = false;
        bool kindUnder = false; // the kind takes a line of its own under the day and length
        int height = 0;
        // The heights it had at the last widths it was measured at: the estimate at a width not measured yet.
        std::array<std::pair<int, int>, 4> seen{};
        int nextSeen = 0;
    };
    const Block& blockOf(const QModelIndex& index, int rowWidth) const;
    // The meeting row `index` shows, or none.
    const HistoryRow* rowOf(const QModelIndex& index) const;
    // The height of a row whose title takes one line, at `rowWidth`.
    int oneLineHeight(int rowWidth) const;
    // The height of an item that is not a meeting row.
    int fixedHeight(const QModelIndex& index) const;
    // Where a row with its cells draws its title's lines, centred with the type line under them.
    QRectF titlePlace(const Cells& cells, const Block& block) const;
    struct BlockPlaces {
        QRectF title, lead, kind, badge; // the badge's box: right edge and middle
    };
    BlockPlaces blockPlaces(const QRectF& card, const QModelIndex& index, const Block& block) const;
    void paintBlock(QPainter& p, const QRectF& card, const QModelIndex& index, int rowWidth) const;
    void paintMore(QPainter& p, const QRectF& more, const QModelIndex& index) const;
    // "Minutes ready" or "Get minutes", and its capsule's size.
    static QString badgeText(const QModelIndex& index);
    QSizeF badgeSize(const QModelIndex& index) const;
    // The day and length of a row, as its block's line starts.
    QString leadText(const QModelIndex& index) const;

    mutable QHash<QString, Block> m_blocks;
    mutable qint64 m_blocksDayEnds = 0; // when "Today" and "Yesterday" move, in ms since the epoch
    mutable int m_oneLineWidth = -1;
    mutable int m_oneLineHeight = 0;
    const HistoryList& m_list;
    const Clock& m_clock;
    std::function<TranscriptionSnapshot()> m_job;
    QString m_menuRow;
    int m_lead = 0;
    QFont m_heading, m_title, m_sub, m_cell, m_badge, m_button;
    QFontMetricsF m_headingMetrics, m_titleMetrics, m_subMetrics, m_cellMetrics, m_badgeMetrics;
};
