#pragma once
#include "companies/CompanyText.h"
#include "ui/PaintedTexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStyledItemDelegate>
#include <array>
#include <memory>
#include <optional>

class CompanyRowsModel;
class PelmarJurisdictions;

// Paints the companies list's rows (a CompanyRowsModel): block titles, each company as its row inside the block's
// card (avatar with initials, name and number, what most needs doing or the next deadline, standing pill, chevron),
// the no-match line and the incorporation banner. `columnWidth` caps the content column; rows sit `inset` from the
// left. A name wraps onto further lines rather than be cut, and in a narrow column the pill goes under the name so the
// name keeps the width. A row's texts are measured once and kept by company while they read the same, a reload of the
// book included, and its shape (its name's lines, its line's lines, its height) once per width from those measures, so
// a reload, a keystroke or a filter change lays the rows out without measuring text; only a text that wraps is laid
// out, once for the width it is shown at.
class CompanyListRow : public QStyledItemDelegate, public PaintedRows {
    Q_OBJECT
public:
    static constexpr qreal kInset = 40;
    static constexpr qreal kMaxColumn = 960;
    static constexpr qreal kTitleGap = 24;  // above every block title but the first
    static constexpr qreal kCompanyHeight = 68;
    // The least content column that holds the pill beside the name; a narrower one puts it under.
    static constexpr qreal kPillBesideColumn = 480;
    static constexpr int kNameLines = 3; // a longer name ends in an ellipsis, whole in the row's tooltip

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
    // The banner row's words, one entry a line, at a row `rowWidth` wide.
    static QStringList bannerLines(const QModelIndex& index, int rowWidth);
    // Whether a row `rowWidth` wide shows the standing pill beside the name (else under it).
    static bool pillBeside(qreal rowWidth);
    // The height a row `rowWidth` wide gains by the pill going under the name.
    static qreal pillUnderHeight(qreal rowWidth);
    // The attention line's text (without cost and count), its cost run and count run, as drawn.
    static QString secondLineText(const class PelmarCompany& company, const QList<class PelmarAttentionItem>& items);

    // The first line of a company's row `rowWidth` wide: its name, and its registry number after it only while both
    // fit (the number gives way first, so the name is read in full wherever it can be).
    struct NameLine {
        QString name;
        QString number;
    };
    NameLine nameLine(int row, qreal rowWidth) const;
    // The lines the name is drawn on in a row `rowWidth` wide (at most kNameLines).
    QStringList nameLines(int row, int rowWidth) const;

    // The height a row gains for each line its attention text wraps onto.
    static qreal extraLineHeight();
    // The height a row gains for a name on two lines.
    static qreal nameLineHeight();
    // The lines the row's attention text (or its next deadline) takes in a row `rowWidth` wide (at least one).
    int lineCount(int row, int rowWidth) const;
    // Those lines' texts, as drawn; none for a row that shows its next deadline.
    QStringList attentionLines(int row, int rowWidth) const;

private:
    // How a company's row is laid at one width.
    struct Shape {
        int width = -1;
        QStringList name; // as drawn, the last line elided when the name needs more than kNameLines
        bool nameCut = false;
        QString number; // beside a one-line name, when both fit
        int lines = 1; // of the second line
        int height = 0;
    };
    // What a company's row shows, measured once: kept by company id across indexes while the row reads the same,
    // with its shapes at the last two widths (a scroll bar that comes and goes switches between them).
    struct Measures {
        // What the widths were taken of.
        QString name;
        std::optional<QString> rcNumber;
        std::optional<QString> country;
        QString status;
        bool attention = false;
        QString lineText; // the attention line's
        std::optional<QString> cost;
        int more = 0;
        bool deadline = false;
        QString deadlineTitle;
        QString deadlineDue; // as the service wrote it
        // Whether a company, with its attention line (none for a next deadline), reads as measured.
        bool reads(const class PelmarCompany& company, const std::optional<companies::RowLine>& line) const;

        qreal nameWidth = 0;
        QString number;
        qreal numberWidth = 0;
        qreal secondWidth = 0; // the second line on one line
        std::array<Shape, 2> shapes;
        int next = 0; // the slot a new width takes
    };
    Measures& measuresOf(const class PelmarCompany& company) const;
    // The registry's short name before a company's number ("RC"), by its country.
    QString numberPrefix(const std::optional<QString>& country) const;
    const Shape& shapeOf(const class PelmarCompany& company, int rowWidth) const;
    Shape layShape(const class PelmarCompany& company, const Measures& measures, int rowWidth) const;
    void paintCompany(QPainter& painter, const QStyleOptionViewItem& option, int row) const;
    // How wide the second line may run in a row `rowWidth` wide.
    static qreal runsWidth(const class PelmarCompany& company, bool attention, int rowWidth);
    qreal measured(const QFontMetricsF& metrics, QHash<QString, qreal>& known, const QString& text) const;

    CompanyRowsModel& m_rows;
    PelmarJurisdictions& m_jurisdictions;
    const QFontMetricsF m_regular;
    const QFontMetricsF m_bold;
    const QFontMetricsF m_name;
    const QFontMetricsF m_numberMetrics;
    // By company id; the companies of the current index point at theirs.
    mutable QHash<QString, std::shared_ptr<Measures>> m_measures;
    mutable QHash<const class PelmarCompany*, std::shared_ptr<Measures>> m_indexed;
    mutable QHash<QString, QString> m_numberPrefixes;
    // Widths of the texts measured so far, kept across reloads: most texts recur from company to company.
    mutable QHash<QString, qreal> m_regularWidths;
    mutable QHash<QString, qreal> m_boldWidths;
    mutable QHash<QString, qreal> m_nameWidths;
};
