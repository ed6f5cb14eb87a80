#pragma once
#include "ui/PaintedTexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStyledItemDelegate>

class CompanyRowsModel;
class PelmarJurisdictions;

// Paints the companies list's rows (a CompanyRowsModel): block titles, each company as its row inside the block's
// card (avatar with initials, name and number, what most needs doing or the next deadline, standing pill, chevron),
// the no-match line and the incorporation banner. `columnWidth` caps the content column; rows sit `inset` from the
// left. A row's height needs the width of its attention line: that is measured once per company and kept until the
// book is indexed again, so a keystroke or a filter change lays the rows out without measuring text; a line that
// wraps is laid out once for the width it is shown at.
class CompanyListRow : public QStyledItemDelegate, public PaintedRows {
    Q_OBJECT
public:
    static constexpr qreal kInset = 40;
    static constexpr qreal kMaxColumn = 960;
    static constexpr qreal kTitleGap = 24;  // above every block title but the first
    static constexpr qreal kCompanyHeight = 68;

    CompanyListRow(CompanyRowsModel& rows, PelmarJurisdictions& jurisdictions, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A company row's name and its deadline line, in the text column the row leaves them.
    QList<PaintedText> paintedTexts(const QModelIndex& index, const QRect& itemRect) const override;
    // A row's tooltip: the whole name and line, which a narrow list elides.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The content column inside a row rectangle.
    static QRectF column(const QRectF& rowRect);
    // The attention line's text (without cost and count), its cost run and count run, as drawn.
    static QString secondLineText(const class PelmarCompany& company, const QList<class PelmarAttentionItem>& items);

    // The first line of a company's row `rowWidth` wide: its name, and its registry number after it only while both
    // fit (the number gives way first, so the name is read in full wherever it can be).
    struct NameLine {
        QString name;
        QString number;
    };
    NameLine nameLine(int row, qreal rowWidth) const;

    // The height a row gains for each line its attention text wraps onto.
    static qreal extraLineHeight();
    // The lines the row's attention text takes in a row `rowWidth` wide (at least one).
    int lineCount(int row, int rowWidth) const;
    // Those lines' texts, as drawn; none for a row that shows its next deadline.
    QStringList attentionLines(int row, int rowWidth) const;

private:
    void paintCompany(QPainter& painter, const QStyleOptionViewItem& option, int row) const;
    // The width of a company's attention line on one line; none for a row that shows its next deadline instead.
    std::optional<qreal> attentionWidth(const class PelmarCompany& company) const;
    // How wide the attention text may run in a row `rowWidth` wide.
    static qreal runsWidth(const class PelmarCompany& company, int rowWidth);

    CompanyRowsModel& m_rows;
    PelmarJurisdictions& m_jurisdictions;
    const QFontMetricsF m_regular;
    const QFontMetricsF m_bold;
    mutable QHash<const class PelmarCompany*, qreal> m_attentionWidths; // -1: no attention line
    mutable QHash<const class PelmarCompany*, QPair<int, int>> m_lineCounts; // row width, lines: wrapping ones only
    // Widths of the texts measured so far, kept across reloads: most texts recur from company to company.
    mutable QHash<QString, qreal> m_regularWidths;
    mutable QHash<QString, qreal> m_boldWidths;
};
