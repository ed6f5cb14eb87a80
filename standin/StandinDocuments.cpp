/*
 * Builds the wording of company documents from JSON records and turns text into PDF or Word bytes.
 * The text functions write plain lines with a light markup; documentBlocks() sorts such lines into
 * headings, bullets, numbered items, paragraphs and table rows, and inlineRuns() finds bold and
 * italic within them. Both pdfDocument() and wordDocument() walk the same blocks through
 * walkBlocks(), one filling a QTextDocument and painting it page by page, the other writing XML
 * parts that are zipped at the end. A change to the markup therefore affects both formats.
 */
#include "StandinDocuments.h"

#include "routes/Routes.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QTime>

#include <cstring>
#include <functional>

namespace standin {

namespace {

// MARK: reading the text

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

void appendRun(QList<DocumentRun>& runs, const DocumentRun& run)
{
    if (run.text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().bold == run.bold && runs.last().italic == run.italic)
        runs.last().text += run.text;
    else
        runs.append(run);
}

// Where the `mark` that closes an emphasis opened before `from` starts, or -1. A closing mark follows text, not a
// space; inside a run of marks the last ones close ("***x***"); a single mark skips doubled ones (bold inside
// italics); an underscore closes only at a word's edge.
qsizetype closingMark(QStringView text, qsizetype from, QStringView mark)
{
    const QChar c = mark.front();
    for (qsizetype j = from; j < text.size(); ++j) {
        // An escaped character cannot close the emphasis, so the backslash and the character after
        // it are passed over together.
        if (text[j] == u'\\') {
            ++j;
            continue;
        }
        if (text[j] != c)
            continue;
        qsizetype run = 1;
        while (j + run < text.size() && text[j + run] == c)
            ++run;
        // Looking for the end of "*a **b** c*", the doubled marks at 3 and 6 are stepped over and
        // the single one at 10 closes. The extra step here and the loop's own together pass both
        // characters.
        if (mark.size() == 1 && run == 2) {
            ++j;
            continue;
        }
        // Takes the last marks of the run: in "***x***" the bold opens at 0, the closing run of 3
        // starts at 4, and 4 + 3 - 2 = 5 is returned. That leaves "*x*" between the bold marks for
        // the italics inside.
        const qsizetype at = j + run - mark.size();
        const bool afterText = j > from && !text[j - 1].isSpace();
        const bool atEdge = c != u'_' || j + run >= text.size() || !isWordChar(text[j + run]);
        if (run >= mark.size() && afterText && atEdge)
            return at;
        j += run - 1;
    }
    return -1;
}

// Collects plain text until an emphasis with both ends is found, then calls itself on the inside
// with the new format added to the outer one, so nested marks combine. A mark that does not open
// or has no end stays in the text: in "2 * 3" the star is followed by a space and is printed.
void parseInline(QStringView text, bool bold, bool italic, QList<DocumentRun>& out)
{
    static const QString escapable = QStringLiteral("\\*_#`-[]().+!|>");
    QString plain;
    const auto flush = [&] {
        appendRun(out, DocumentRun{plain, bold, italic});
        plain.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // A backslash counts as an escape only before one of the listed characters; elsewhere, as
        // in "a\b", it is ordinary text.
        if (c == u'\\' && i + 1 < text.size() && escapable.contains(text[i + 1])) {
            plain += text[i + 1];
            i += 2;
            continue;
        }
        if (c == u'*' || c == u'_') {
            const bool doubled = i + 1 < text.size() && text[i + 1] == c;
            const qsizetype width = doubled ? 2 : 1;
            const qsizetype start = i + width;
            // To open, a mark needs text right after it, and an underscore must not follow a
            // letter or digit, so the ones in "file_name_x" stay plain.
            const bool opens = start < text.size() && !text[start].isSpace()
                && (c == u'*' || i == 0 || !isWordChar(text[i - 1]));
            const qsizetype close = opens ? closingMark(text, start, text.mid(i, width)) : -1;
            // Empty emphasis is not accepted, so the inner call gets at least one character and a
            // shorter text than this one, which ends the recursion. The flush comes first to keep
            // the runs in reading order.
            if (close > start) {
                flush();
                parseInline(text.mid(start, close - start), bold || doubled, italic || !doubled, out);
                i = close + width;
                continue;
            }
        }
        plain += c;
        ++i;
    }
    flush();
}

// A line in capitals alone ("NOTICE OF BOARD MEETING") is a heading.
bool isCapitalsLine(const QString& line)
{
    // Digits and punctuation are allowed but do not count as letters: "AGM 2025" qualifies, "2025"
    // and a lone "A" do not. Lines over 90 characters are not taken for headings.
    int letters = 0;
    for (const QChar c : line) {
        if (c.isLower())
            return false;
        if (c.isLetter())
            ++letters;
    }
    return letters >= 2 && line.size() <= 90;
}

// MARK: XML

// Text as XML character data: escaped, and without the control characters XML cannot carry.
QString xmlText(const QString& text)
{
    // Newlines fall under the dropped control characters too, so text that passes here comes out
    // on one line. The escaping afterwards handles &, <, > and the double quote.
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0xFFFE || u == 0xFFFF)
            continue;
        kept += c;
    }
    return kept.toHtmlEscaped();
}

const QString kXmlHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

QString openXmlNamespace()
{
    return QStringLiteral("http:") + QStringLiteral("//schemas.openxmlformats.org/");
}

QString wordNamespaces()
{
    return QStringLiteral("xmlns:w=\"%1wordprocessingml/2006/main\" xmlns:r=\"%1officeDocument/2006/relationships\"")
        .arg(openXmlNamespace());
}

// Bold and italic are each written twice, the second time for complex scripts such as Arabic,
// which Word formats by the bCs and iCs elements.
QString wordRun(const DocumentRun& run)
{
    QString properties;
    if (run.bold)
        properties += QStringLiteral("<w:b/><w:bCs/>");
    if (run.italic)
        properties += QStringLiteral("<w:i/><w:iCs/>");
    QString out = QStringLiteral("<w:r>");
    if (!properties.isEmpty())
        out += QStringLiteral("<w:rPr>") + properties + QStringLiteral("</w:rPr>");
    // Tabs are their own element in a run.
    const QStringList pieces = run.text.split(u'\t');
    // Text with one tab in it becomes a text element, a tab element and a text element. The
    // "preserve" setting keeps the blanks at a run's ends, without which words on either side of a
    // change to bold would run together.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("<w:tab/>");
        if (!pieces.at(i).isEmpty())
            out += QStringLiteral("<w:t xml:space=\"preserve\">") + xmlText(pieces.at(i)) + QStringLiteral("</w:t>");
    }
    return out + QStringLiteral("</w:r>");
}

// The properties have to be the first child of a paragraph. An empty run list gives an empty
// paragraph, which wordDocument() and the page header both use.
QString wordParagraph(const QString& properties, const QList<DocumentRun>& runs)
{
    QString out = QStringLiteral("<w:p>");
    if (!properties.isEmpty())
        out += QStringLiteral("<w:pPr>") + properties + QStringLiteral("</w:pPr>");
    for (const DocumentRun& run : runs)
        out += wordRun(run);
    return out + QStringLiteral("</w:p>");
}

// Callers put this before the other paragraph properties, as the schema wants w:pStyle first.
QString styled(const QString& style)
{
    return QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(style);
}

// The widest row sets the number of columns and shorter rows are filled up with empty cells, so
// that each row matches the grid. The first row is the header: bold, and marked with w:tblHeader
// so that Word repeats it on later pages.
QString wordTable(const QList<QStringList>& rows)
{
    qsizetype columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    // The text area of an A4 page with 2 cm margins, in twentieths of a point, shared between the columns.
    const int width = int(9638 / std::max<qsizetype>(columns, 1));
    // The table's 5000 is in fiftieths of a percent, which is the full text width. The grid
    // columns and cells carry fixed widths besides: 11906 - 2 * 1134 = 9638, so with four columns
    // each gets 2409.
    QString out = QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"5000\" "
                                 "w:type=\"pct\"/><w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" "
                                 "w:firstColumn=\"0\" w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr>"
                                 "<w:tblGrid>");
    for (qsizetype c = 0; c < columns; ++c)
        out += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(width);
    out += QStringLiteral("</w:tblGrid>");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        out += r == 0 ? QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") : QStringLiteral("<w:tr>");
        for (qsizetype c = 0; c < columns; ++c) {
            const QString cell = c < rows.at(r).size() ? rows.at(r).at(c) : QString();
            out += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>").arg(width)
                + wordParagraph(QStringLiteral("<w:spacing w:before=\"40\" w:after=\"40\"/>"),
                                {DocumentRun{cell, r == 0, false}})
                + QStringLiteral("</w:tc>");
        }
        out += QStringLiteral("</w:tr>");
    }
    return out + QStringLiteral("</w:tbl>");
}

QByteArray wordStyles()
{
    const auto paragraphStyle = [](const char* id, const char* name, const QString& paragraph, const QString& run,
                                   bool quick) {
        return QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"%1\"><w:name w:val=\"%2\"/>"
                              "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/>%3<w:pPr>%4</w:pPr><w:rPr>%5"
                              "</w:rPr></w:style>")
            .arg(QLatin1String(id), QLatin1String(name), quick ? QStringLiteral("<w:qFormat/>") : QString(), paragraph,
                 run);
    };
    const QString heading = QStringLiteral("<w:keepNext/><w:spacing w:before=\"%1\" w:after=\"80\"/><w:outlineLvl "
                                           "w:val=\"%2\"/>");
    QString styles = QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" w:eastAsia=\"Calibri\" "
        "w:cs=\"Calibri\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"en-GB\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"120\" w:line=\"264\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
        "</w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/>"
        "</w:style>"
        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\"><w:name w:val=\"Default "
        "Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>");
    styles += paragraphStyle("Title", "Title", QStringLiteral("<w:spacing w:after=\"60\"/>"),
                             QStringLiteral("<w:b/><w:sz w:val=\"36\"/><w:szCs w:val=\"36\"/>"), true);
    styles += paragraphStyle("Subtitle", "Subtitle", QStringLiteral("<w:spacing w:after=\"240\"/>"),
                             QStringLiteral("<w:color w:val=\"555555\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"),
                             true);
    // Half-points: 30, 26 and 23 are 15, 13 and 11.5 points, the heading sizes pdfDocument() uses,
    // so change both together.
    const char* sizes[] = {"30", "26", "23"};
    for (int level = 1; level <= 3; ++level) {
        // The id has to equal the "Heading%1" that wordDocument() refers to; the lower-case name
        // is the one Word knows its built-in headings by. The outline level counts from 0, so
        // heading 1 is written as 0.
        const QByteArray id = "Heading" + QByteArray::number(level);
        const QByteArray name = "heading " + QByteArray::number(level);
        styles += paragraphStyle(id.constData(), name.constData(), heading.arg(level == 1 ? 240 : 180).arg(level - 1),
                                 QStringLiteral("<w:b/><w:bCs/><w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>")
                                     .arg(QLatin1String(sizes[level - 1])),
                                 true);
    }
    styles += paragraphStyle("ListParagraph", "List Paragraph", QStringLiteral("<w:ind w:left=\"720\"/>"
                                                                               "<w:spacing w:after=\"60\"/>"),
                             QString(), true);
    styles += paragraphStyle("Header", "header", QStringLiteral("<w:spacing w:after=\"0\"/>"),
                             QStringLiteral("<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/>"), false);
    styles += paragraphStyle("Footer", "footer", QStringLiteral("<w:spacing w:after=\"0\"/><w:jc w:val=\"center\"/>"),
                             QStringLiteral("<w:color w:val=\"666666\"/><w:sz w:val=\"16\"/><w:szCs w:val=\"16\"/>"),
                             false);
    const QString border = QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"999999\"/>");
    QString borders;
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        borders += border.arg(QLatin1String(side));
    styles += QStringLiteral("<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal "
                             "Table\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/><w:tblPr><w:tblInd w:w=\"0\" "
                             "w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" "
                             "w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
                             "</w:tblCellMar></w:tblPr></w:style>"
                             "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:basedOn "
                             "w:val=\"TableNormal\"/><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
                             "w:lineRule=\"auto\"/></w:pPr><w:tblPr><w:tblBorders>%1</w:tblBorders></w:tblPr>"
                             "</w:style>")
                  .arg(borders);
    return (kXmlHead + QStringLiteral("<w:styles %1>%2</w:styles>").arg(wordNamespaces(), styles)).toUtf8();
}

// A bullet list (num 1) and one decimal list per numbered list of the document, each starting at its first number.
QByteArray wordNumbering(const QList<int>& numberedStarts)
{
    // The decimal level's text is itself "%1.", Word's marker for the current number. It survives
    // because the values are filled in with a single arg() call, here and in the function's last
    // line; a chain of arg() calls could take it for a marker of its own.
    const auto level = [](const char* format, const QString& text) {
        return QStringLiteral("<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"%1\"/><w:lvlText w:val=\"%2\"/>"
                              "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>")
            .arg(QLatin1String(format), text);
    };
    QString out = QStringLiteral("<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"singleLevel\"/>")
        + level("bullet", QStringLiteral("\u2022")) + QStringLiteral("</w:abstractNum>")
        + QStringLiteral("<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"singleLevel\"/>")
        + level("decimal", QStringLiteral("%1.")) + QStringLiteral("</w:abstractNum>")
        + QStringLiteral("<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    // Starts of 1 and 5 give num 2 beginning at 1 and num 3 beginning at 5; number 1 is taken by
    // the bullets. wordDocument() counts the same way when it refers to a list. Without the
    // override, lists that share a definition would count on from one another.
    for (qsizetype i = 0; i < numberedStarts.size(); ++i)
        out += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\">"
                              "<w:startOverride w:val=\"%2\"/></w:lvlOverride></w:num>")
                   .arg(i + 2)
                   .arg(numberedStarts.at(i));
    return (kXmlHead + QStringLiteral("<w:numbering %1>%2</w:numbering>").arg(wordNamespaces(), out)).toUtf8();
}

// `element` is "hdr" or "ftr" and names the root tag. In a header the first line is bold, and an
// empty paragraph with a bottom border follows the lines, in place of the rule that pdfDocument()
// draws by hand.
QByteArray wordHeaderFooter(const char* element, const char* style, const QStringList& lines)
{
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool firm = std::strcmp(element, "hdr") == 0 && i == 0;
        out += wordParagraph(styled(QLatin1String(style)), {DocumentRun{lines.at(i), firm, false}});
    }
    if (std::strcmp(element, "hdr") == 0)
        out += wordParagraph(styled(QLatin1String(style))
                                 + QStringLiteral("<w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
                                                  "w:color=\"999999\"/></w:pBdr>"),
                             {});
    return (kXmlHead + QStringLiteral("<w:%1 %2>%3</w:%1>").arg(QLatin1String(element), wordNamespaces(), out)).toUtf8();
}

QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// MARK: PDF

// Points to the writer's pixels.
qreal px(qreal points, int resolution)
{
    // There are 72 points to an inch: at 300 dots per inch 12 points are 50 pixels.
    return points * resolution / 72.0;
}

const QColor kInk(0x1F, 0x23, 0x28);
const QColor kMuted(0x5A, 0x60, 0x66);
const QColor kRule(0xB0, 0xB4, 0xB8);
const QString kPdfFont = QStringLiteral("Noto Serif");

QFont pdfFont(qreal points, bool bold = false, bool italic = false)
{
    QFont font(kPdfFont);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Fills `document` with the title, the subtitle and the blocks, as a cursor writes them.
class PdfFiller {
public:
    PdfFiller(QTextDocument& document, int resolution)
        : m_cursor(&document)
        , m_resolution(resolution)
    {
    }

    // Also serves the title, the subtitle and headings; `forceBold` makes the whole block bold and
    // leaves the italics of its runs. Clearing m_list ends a running bullet list, so the next
    // bullet starts a new one.
    void paragraph(const QList<DocumentRun>& runs, qreal points, const QColor& colour, qreal before, qreal after,
                   qreal indent = 0, bool forceBold = false)
    {
        QTextBlockFormat block;
        block.setTopMargin(px(before, m_resolution));
        block.setBottomMargin(px(after, m_resolution));
        block.setLeftMargin(px(indent, m_resolution));
        startBlock(block);
        for (const DocumentRun& run : runs) {
            QTextCharFormat format;
            format.setFont(pdfFont(points, run.bold || forceBold, run.italic));
            format.setForeground(colour);
            m_cursor.insertText(run.text, format);
        }
        m_list = nullptr;
    }

    // The number is written as text from the source, not counted by a list. The left margin of 22
    // points with a first line drawn back by 14 puts the number at 8 and the wrapped lines at 22.
    void numbered(const DocumentBlock& block)
    {
        QList<DocumentRun> runs{DocumentRun{QString::number(block.number) + QStringLiteral(".\u2002"), false, false}};
        runs += block.runs;
        QTextBlockFormat format;
        format.setBottomMargin(px(3, m_resolution));
        format.setLeftMargin(px(22, m_resolution));
        format.setTextIndent(-px(14, m_resolution));
        startBlock(format);
        insertRuns(runs);
        m_list = nullptr;
    }

    // Bullets in a row share one QTextList. startBlock() gives the block a fresh format that
    // belongs to no list, so it is added by hand; the first bullet creates the list around the
    // block just started, which is why the block has to exist first.
    void bullet(const DocumentBlock& block)
    {
        QTextBlockFormat format;
        format.setBottomMargin(px(3, m_resolution));
        startBlock(format);
        if (m_list) {
            m_list->add(m_cursor.block());
        } else {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            list.setIndent(1);
            m_list = m_cursor.createList(list);
        }
        insertRuns(block.runs);
    }

    // Expects at least one row and one column, which walkBlocks() and documentBlocks() provide: a
    // group has one row or more and a row two cells or more. Short rows leave their last cells
    // empty.
    void table(const QList<QStringList>& rows)
    {
        qsizetype columns = 0;
        for (const QStringList& row : rows)
            columns = std::max(columns, row.size());
        QTextBlockFormat spacer;
        spacer.setTopMargin(px(2, m_resolution));
        startBlock(spacer);
        QTextTableFormat format;
        format.setBorder(px(0.5, m_resolution));
        format.setBorderBrush(kRule);
        format.setBorderCollapse(true);
        format.setCellPadding(px(3, m_resolution));
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setHeaderRowCount(1);
        QTextTable* table = m_cursor.insertTable(int(rows.size()), int(columns), format);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
                QTextCursor cell = table->cellAt(int(r), int(c)).firstCursorPosition();
                QTextCharFormat text;
                text.setFont(pdfFont(9.5, r == 0));
                text.setForeground(kInk);
                cell.insertText(rows.at(r).at(c), text);
            }
        }
        // The cursor is moved out of the table to the block after it, where the next text belongs.
        // Setting m_fresh lets that text use this block, so no blank line is left.
        m_cursor.movePosition(QTextCursor::End);
        m_fresh = true; // the table leaves an empty block after it
        m_list = nullptr;
    }

private:
    // Uses the empty block that a new document or a table has left, if there is one, and otherwise
    // adds a block. Without this the first paragraph would stand below a blank line.
    void startBlock(const QTextBlockFormat& format)
    {
        if (m_fresh)
            m_cursor.setBlockFormat(format);
        else
            m_cursor.insertBlock(format);
        m_fresh = false;
    }

    void insertRuns(const QList<DocumentRun>& runs)
    {
        for (const DocumentRun& run : runs) {
            QTextCharFormat format;
            format.setFont(pdfFont(11, run.bold, run.italic));
            format.setForeground(kInk);
            m_cursor.insertText(run.text, format);
        }
    }

    QTextCursor m_cursor;
    int m_resolution;
    bool m_fresh = true; // a new document has one empty block
    QTextList* m_list = nullptr;
};

// The blocks' rows gathered into tables: each group of rows is one entry.
template<class Visit, class VisitTable>
void walkBlocks(const QList<DocumentBlock>& blocks, Visit visit, VisitTable visitTable)
{
    // The outer loop has no step of its own, since a group moves `i` past its rows. `visit` never
    // gets a Row. documentBlocks() drops blank lines, so rows with just a blank line between them
    // land in one table; another block between them is needed to part them.
    for (qsizetype i = 0; i < blocks.size();) {
        if (blocks.at(i).kind != DocumentBlock::Kind::Row) {
            visit(blocks.at(i));
            ++i;
            continue;
        }
        QList<QStringList> rows;
        for (; i < blocks.size() && blocks.at(i).kind == DocumentBlock::Kind::Row; ++i)
            rows.append(blocks.at(i).cells);
        visitTable(rows);
    }
}

void drawLines(QPainter& painter, const QStringList& lines, qreal top, qreal width, bool header, int resolution)
{
    qreal y = top;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool firm = header && i == 0;
        const QFont font = pdfFont(firm ? 12 : 8.5, firm);
        painter.setFont(font);
        painter.setPen(firm ? kInk : kMuted);
        const QFontMetricsF metrics(font, painter.device());
        painter.drawText(QRectF(0, y, width, metrics.height()), header ? Qt::AlignLeft : Qt::AlignHCenter, lines.at(i));
        y += metrics.lineSpacing();
    }
    Q_UNUSED(resolution)
}

qreal linesHeight(const QStringList& lines, bool header, QPaintDevice* device)
{
    qreal height = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        height += QFontMetricsF(pdfFont(header && i == 0 ? 12 : 8.5, header && i == 0), device).lineSpacing();
    return height;
}

} // namespace

// MARK: reading

QList<DocumentRun> inlineRuns(const QString& text)
{
    QList<DocumentRun> runs;
    parseInline(text, false, false, runs);
    return runs;
}

// One line gives one block; lines are not joined into paragraphs, and blank ones give none. The
// first test that fits wins, so a line with a tab is a row even if it begins with "#", and "1.
// ABC" is a numbered item, not a capitals heading.
QList<DocumentBlock> documentBlocks(const QString& text)
{
    static const QRegularExpression heading(QStringLiteral("^(#{1,6})\\s+(.*)$"));
    // The blank required after the sign keeps "**Note**" and "-5" from being read as bullets.
    static const QRegularExpression bullet(QStringLiteral("^[-*\u2022+]\\s+(.*)$"));
    // Up to four digits with "." or ")" and a blank: "12) Elect" is item 12, while "3.5 million"
    // is a paragraph.
    static const QRegularExpression numbered(QStringLiteral("^(\\d{1,4})[.)]\\s+(.*)$"));
    QList<DocumentBlock> blocks;
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        DocumentBlock block;
        // Looked for in the untrimmed line, since trimming would take away an empty first or last
        // cell: a tab before "Total" gives two cells, the first one empty.
        if (raw.contains(u'\t')) {
            block.kind = DocumentBlock::Kind::Row;
            for (const QString& cell : raw.split(u'\t'))
                block.cells.append(cell.trimmed());
        } else if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            block.kind = DocumentBlock::Kind::Heading;
            // Six signs are accepted but there are styles for three levels, so "#### Notes"
            // becomes level 3. Closing signs are taken off: "## Notes ##" reads "Notes".
            block.level = int(std::min<qsizetype>(m.capturedLength(1), 3));
            block.runs = inlineRuns(m.captured(2).remove(QRegularExpression(QStringLiteral("\\s+#+$"))));
        } else if (const QRegularExpressionMatch b = bullet.match(line); b.hasMatch()) {
            block.kind = DocumentBlock::Kind::Bullet;
            block.runs = inlineRuns(b.captured(1));
        } else if (const QRegularExpressionMatch n = numbered.match(line); n.hasMatch()) {
            block.kind = DocumentBlock::Kind::Numbered;
            block.number = n.captured(1).toInt();
            block.runs = inlineRuns(n.captured(2));
        } else if (isCapitalsLine(line)) {
            block.kind = DocumentBlock::Kind::Heading;
            block.level = 2;
            block.runs = inlineRuns(line);
        } else {
            block.runs = inlineRuns(line);
        }
        blocks.append(block);
    }
    return blocks;
}

// MARK: PDF

QByteArray pdfDocument(const DocumentSource& source)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    // Left and right margins are 20 mm, so the text is 170 mm wide, about 2008 pixels at 300 dots
    // per inch. The painter's origin is the corner inside the margins, and the positions below
    // count from there.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 16, 20, 14),
                                     QPageLayout::Millimeter));
    writer.setTitle(source.title);
    writer.setCreator(QStringLiteral("Boardlyn"));
    const int resolution = writer.resolution();
    const QRect page = writer.pageLayout().paintRectPixels(resolution);
    const qreal width = page.width();

    // Room is set aside at the top for the letterhead, 4 points to the rule and a gap of 10, and
    // at the bottom for a gap, the footer lines and one line more for the page number. What is
    // left between them is the body's height. Without a header no room is taken at the top.
    const qreal gap = px(10, resolution);
    const qreal headerHeight = source.letterhead.header.isEmpty()
        ? 0
        : linesHeight(source.letterhead.header, true, &writer) + gap + px(4, resolution);
    QStringList footer = source.letterhead.footer;
    const qreal footerHeight = linesHeight(footer, false, &writer) + QFontMetricsF(pdfFont(8.5), &writer).lineSpacing() + gap;
    const qreal bodyHeight = page.height() - headerHeight - footerHeight;

    QTextDocument document;
    // The layout has to know the writer before text is added and pages are counted: it turns the
    // fonts' point sizes into pixels at the writer's resolution, and the page size below is in
    // those same pixels.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    document.setDefaultFont(pdfFont(11));
    // A layout page is exactly as tall as the body area, so page p covers the document from p *
    // bodyHeight on; the painting loop relies on that.
    document.setPageSize(QSizeF(width, bodyHeight));
    PdfFiller fill(document, resolution);
    if (!source.title.isEmpty())
        fill.paragraph(inlineRuns(source.title), 18, kInk, 0, 2, 0, true);
    if (!source.subtitle.isEmpty())
        fill.paragraph({DocumentRun{source.subtitle, false, false}}, 11.5, kMuted, 0, 12);
    walkBlocks(
        documentBlocks(source.text),
        [&](const DocumentBlock& block) {
            switch (block.kind) {
            case DocumentBlock::Kind::Heading:
                fill.paragraph(block.runs, block.level == 1 ? 15 : block.level == 2 ? 13 : 11.5, kInk, 10, 4, 0, true);
                break;
            case DocumentBlock::Kind::Bullet:
                fill.bullet(block);
                break;
            case DocumentBlock::Kind::Numbered:
                fill.numbered(block);
                break;
            case DocumentBlock::Kind::Paragraph:
            case DocumentBlock::Kind::Row:
                fill.paragraph(block.runs, 11, kInk, 0, 6);
                break;
            }
        },
        [&](const QList<QStringList>& rows) { fill.table(rows); });

    const int pages = std::max(1, document.pageCount());
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        if (!source.letterhead.header.isEmpty()) {
            drawLines(painter, source.letterhead.header, 0, width, true, resolution);
            const qreal rule = headerHeight - gap;
            painter.setPen(QPen(kRule, px(0.6, resolution)));
            painter.drawLine(QPointF(0, rule), QPointF(width, rule));
        }
        // The shift and the clip must not reach the footer or the next page's header, so the
        // restore() below undoes them.
        painter.save();
        // Moves the wanted slice of the document under the header. With a header of 200 and a body
        // of 2600, page index 2 is shifted by 200 - 5200 = -5000, so document position 5200 lands
        // at 200.
        painter.translate(0, headerHeight - p * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        // In document coordinates, as the shift is already in place. The context's clip lets the
        // layout skip blocks outside the slice, and the painter's clip cuts off what reaches over
        // its edge.
        context.clip = QRectF(0, p * bodyHeight, width, bodyHeight);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        // The gap comes before the text; the page number is drawn as the last footer line, which
        // is why footerHeight counted one more.
        const qreal footerTop = page.height() - footerHeight + gap;
        drawLines(painter, footer + QStringList{QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)}, footerTop,
                  width, false, resolution);
    }
    // Finishes the PDF; before this `bytes` does not hold a whole file.
    painter.end();
    return bytes;
}

// MARK: Word

QByteArray wordDocument(const DocumentSource& source)
{
    // Filled while the body is written, one entry per numbered list, and handed to wordNumbering()
    // afterwards, so the numbering part can only be made once the walk is done.
    QList<int> numberedStarts;
    QString body;
    if (!source.title.isEmpty())
        body += wordParagraph(styled(QStringLiteral("Title")), inlineRuns(source.title));
    if (!source.subtitle.isEmpty())
        body += wordParagraph(styled(QStringLiteral("Subtitle")), {DocumentRun{source.subtitle, false, false}});
    bool inNumbered = false;
    walkBlocks(
        documentBlocks(source.text),
        [&](const DocumentBlock& block) {
            // A list starts where a numbered block follows something else: "1. A", "2. B", a
            // paragraph and "3. C" give the starts 1 and 3. Within a list the later numbers are
            // not used, as Word counts on from the start.
            const bool numbered = block.kind == DocumentBlock::Kind::Numbered;
            if (numbered && !inNumbered)
                numberedStarts.append(block.number);
            inNumbered = numbered;
            switch (block.kind) {
            case DocumentBlock::Kind::Heading:
                body += wordParagraph(styled(QStringLiteral("Heading%1").arg(block.level)), block.runs);
                break;
            case DocumentBlock::Kind::Bullet:
                body += wordParagraph(styled(QStringLiteral("ListParagraph"))
                                          + QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"),
                                      block.runs);
                break;
            case DocumentBlock::Kind::Numbered:
                // The first list has one start recorded and so uses num 2, the second num 3,
                // matching the ids wordNumbering() gives out.
                body += wordParagraph(styled(QStringLiteral("ListParagraph"))
                                          + QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"%1\"/></w:numPr>")
                                                .arg(numberedStarts.size() + 1),
                                      block.runs);
                break;
            case DocumentBlock::Kind::Paragraph:
            case DocumentBlock::Kind::Row:
                body += wordParagraph(QString(), block.runs);
                break;
            }
        },
        [&](const QList<QStringList>& rows) {
            inNumbered = false;
            body += wordTable(rows);
            // A table directly before the section end needs a paragraph after it.
            body += wordParagraph(QString(), {});
        });

    const Letterhead& letterhead = source.letterhead;
    // The references come first in w:sectPr, and their ids are those of the relationships added
    // below under the same two conditions. A reference without its relationship would point at
    // nothing, so the conditions must stay alike. Sizes are twentieths of a point: 11906 by 16838
    // is A4, 1134 is 2 cm.
    QString section = QStringLiteral("<w:sectPr>");
    if (!letterhead.header.isEmpty())
        section += QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rId3\"/>");
    if (!letterhead.footer.isEmpty())
        section += QStringLiteral("<w:footerReference w:type=\"default\" r:id=\"rId4\"/>");
    section += QStringLiteral("<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1134\" "
                              "w:bottom=\"1134\" w:left=\"1134\" w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/>"
                              "</w:sectPr>");
    const QString ns = openXmlNamespace();
    // The three values go into one arg() call, so a "%1" or "%2" in the document's own text is
    // left alone. With separate calls it could be taken for a marker.
    const QByteArray document =
        (kXmlHead + QStringLiteral("<w:document %1><w:body>%2%3</w:body></w:document>").arg(wordNamespaces(), body, section))
            .toUtf8();

    const QString relationship = QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>");
    const QString officeRelationships = ns + QStringLiteral("officeDocument/2006/relationships/");
    // rId1 and rId2 are fixed; the relationships of the header and the footer are added below if
    // there is one, so the part made from this string has to be built after those blocks. The same
    // holds for the content types and `overrides`.
    QString documentRels = relationship.arg(QStringLiteral("rId1"), officeRelationships + QStringLiteral("styles"),
                                            QStringLiteral("styles.xml"))
        + relationship.arg(QStringLiteral("rId2"), officeRelationships + QStringLiteral("numbering"),
                           QStringLiteral("numbering.xml"));
    const QString override = QStringLiteral("<Override PartName=\"%1\" ContentType=\"%2\"/>");
    const QString wordml = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    QString overrides = override.arg(QStringLiteral("/word/document.xml"), wordml + QStringLiteral("document.main+xml"))
        + override.arg(QStringLiteral("/word/styles.xml"), wordml + QStringLiteral("styles+xml"))
        + override.arg(QStringLiteral("/word/numbering.xml"), wordml + QStringLiteral("numbering+xml"))
        + override.arg(QStringLiteral("/docProps/core.xml"),
                       QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    QList<QPair<QString, QByteArray>> parts;
    if (!letterhead.header.isEmpty()) {
        documentRels += relationship.arg(QStringLiteral("rId3"), officeRelationships + QStringLiteral("header"),
                                         QStringLiteral("header1.xml"));
        overrides += override.arg(QStringLiteral("/word/header1.xml"), wordml + QStringLiteral("header+xml"));
        parts.append({QStringLiteral("word/header1.xml"), wordHeaderFooter("hdr", "Header", letterhead.header)});
    }
    if (!letterhead.footer.isEmpty()) {
        documentRels += relationship.arg(QStringLiteral("rId4"), officeRelationships + QStringLiteral("footer"),
                                         QStringLiteral("footer1.xml"));
        overrides += override.arg(QStringLiteral("/word/footer1.xml"), wordml + QStringLiteral("footer+xml"));
        parts.append({QStringLiteral("word/footer1.xml"), wordHeaderFooter("ftr", "Footer", letterhead.footer)});
    }
    const QByteArray types =
        (kXmlHead + QStringLiteral("<Types xmlns=\"%1package/2006/content-types\"><Default Extension=\"rels\" "
                                   "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
                                   "Extension=\"xml\" ContentType=\"application/xml\"/>%2</Types>")
                        .arg(ns, overrides))
            .toUtf8();
    const QByteArray rels =
        (kXmlHead + QStringLiteral("<Relationships xmlns=\"%1package/2006/relationships\">%2%3</Relationships>")
                        .arg(ns,
                             relationship.arg(QStringLiteral("rId1"), officeRelationships + QStringLiteral("officeDocument"),
                                              QStringLiteral("word/document.xml")),
                             relationship.arg(QStringLiteral("rId2"),
                                              ns + QStringLiteral("package/2006/relationships/metadata/core-properties"),
                                              QStringLiteral("docProps/core.xml"))))
            .toUtf8();
    const QByteArray core =
        (kXmlHead
         + QStringLiteral("<cp:coreProperties xmlns:cp=\"%1package/2006/metadata/core-properties\" "
                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>%2</dc:title><dc:creator>"
                          "Boardlyn</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">%3</dcterms:created>"
                          "</cp:coreProperties>")
               .arg(ns, xmlText(source.title), isoNow()))
            .toUtf8();
    const QByteArray wordRels =
        (kXmlHead + QStringLiteral("<Relationships xmlns=\"%1package/2006/relationships\">%2</Relationships>")
                        .arg(ns, documentRels))
            .toUtf8();
    // Each part goes to the front, so the last one added is first: [Content_Types].xml, then
    // _rels/.rels, the properties, the document and its relationships, styles, numbering, and
    // after them the header and footer.
    parts.prepend({QStringLiteral("word/numbering.xml"), wordNumbering(numberedStarts)});
    parts.prepend({QStringLiteral("word/styles.xml"), wordStyles()});
    parts.prepend({QStringLiteral("word/_rels/document.xml.rels"), wordRels});
    parts.prepend({QStringLiteral("word/document.xml"), document});
    parts.prepend({QStringLiteral("docProps/core.xml"), core});
    parts.prepend({QStringLiteral("_rels/.rels"), rels});
    parts.prepend({QStringLiteral("[Content_Types].xml"), types});
    return storedZip(parts);
}

QByteArray renderedDocument(const QString& format, const DocumentSource& source)
{
    // The comparison is exact: anything but "pdf" in lower case, an empty format included, gives
    // the Word file.
    return format == QLatin1String("pdf") ? pdfDocument(source) : wordDocument(source);
}

// MARK: texts

namespace {
// A fixed locale, so that names of days and months and the thousands separator do not change with
// the machine's settings.
const QLocale kDocumentLocale(QLocale::English, QLocale::UnitedKingdom);

QString meetingKindTitle(const QString& kind)
{
    if (kind == QLatin1String("agm"))
        return QStringLiteral("Annual general meeting");
    if (kind == QLatin1String("egm"))
        return QStringLiteral("Extraordinary general meeting");
    return QStringLiteral("Board meeting");
}

QString meetingWhen(const QJsonObject& meeting)
{
    // Begins with a blank, so callers add it right after a word: " on Tuesday, 4 March 2025 at
    // 2:30 pm". The time is left out when there is none.
    QString out = QStringLiteral(" on ") + writtenDay(meeting.value(QStringLiteral("meeting_date")).toString());
    const QString time = meeting.value(QStringLiteral("meeting_time")).toString();
    if (!time.isEmpty())
        out += QStringLiteral(" at ") + writtenTime(time);
    return out;
}

QString dash()
{
    return QStringLiteral("\u2014");
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? dash() : text;
}

QString dateOrDash(const QJsonObject& object, const char* key)
{
    const QString date = object.value(QLatin1String(key)).toString();
    return date.isEmpty() ? dash() : writtenDate(date);
}

QString holdingText(const QJsonObject& person)
{
    // A share count that is missing or not a number gives a dash. 1000 with no class reads "1,000
    // ordinary"; a fraction is cut off by the conversion to a whole number.
    const QJsonObject meta = person.value(QStringLiteral("meta")).toObject();
    if (!meta.value(QStringLiteral("shares")).isDouble())
        return dash();
    return kDocumentLocale.toString(qint64(meta.value(QStringLiteral("shares")).toDouble())) + QLatin1Char(' ')
        + meta.value(QStringLiteral("share_class")).toString(QStringLiteral("ordinary"));
}
} // namespace

QString writtenDay(const QString& isoDate)
{
    // The first ten characters are the date, so a full timestamp such as "2025-03-04T09:00:00Z"
    // works too and reads "Tuesday, 4 March 2025". Text that is no date is returned as it came in.
    const QDate date = QDate::fromString(isoDate.left(10), Qt::ISODate);
    return date.isValid() ? kDocumentLocale.toString(date, QStringLiteral("dddd, d MMMM yyyy")) : isoDate;
}

QString writtenDate(const QString& isoDate)
{
    const QDate date = QDate::fromString(isoDate.left(10), Qt::ISODate);
    return date.isValid() ? kDocumentLocale.toString(date, QStringLiteral("d MMMM yyyy")) : isoDate;
}

QString writtenTime(const QString& hhmm)
{
    // Seconds are cut off: "14:30:00" is read as "14:30" and gives "2:30 pm". Text that is no time
    // comes back unchanged.
    const QTime time = QTime::fromString(hhmm.left(5), QStringLiteral("HH:mm"));
    return time.isValid() ? kDocumentLocale.toString(time, QStringLiteral("h:mm ap")).toLower() : hhmm;
}

// Writes the notice in lines that documentBlocks() understands: the title in capitals is a heading
// and the items of business are numbered. General meetings are named by kind and get the note on
// proxies; a board meeting gets its own opening sentence and no such note.
QString noticeText(const QString& companyName, const QJsonObject& meeting, const QString& secretary)
{
    const QString kind = meeting.value(QStringLiteral("kind")).toString();
    const bool general = kind == QLatin1String("agm") || kind == QLatin1String("egm");
    const QString company = companyName.isEmpty() ? QStringLiteral("the company") : companyName;
    const QString venue = meeting.value(QStringLiteral("venue")).toString();
    QString text = QStringLiteral("NOTICE OF ") + meetingKindTitle(kind).toUpper() + QStringLiteral("\n\n");
    if (!companyName.isEmpty())
        text += companyName + QStringLiteral("\n\n");
    text += general ? QStringLiteral("Notice is hereby given that the %1 of %2 will be held")
                          .arg(meetingKindTitle(kind).toLower(), company)
                    : QStringLiteral("Notice is hereby given that a meeting of the board of directors of %1 will be held")
                          .arg(company);
    if (!venue.isEmpty())
        text += QStringLiteral(" at ") + venue;
    text += meetingWhen(meeting) + QStringLiteral(", for the following business:\n\n");
    int n = 0;
    // The business is one string with ";" between the items. "approve accounts; elect directors."
    // gives "1. Approve accounts." and "2. Elect directors."; pieces that are blank after trimming
    // are passed over and use no number.
    for (const QString& item : meeting.value(QStringLiteral("business")).toString().split(u';', Qt::SkipEmptyParts)) {
        QString business = item.trimmed();
        if (business.isEmpty())
            continue;
        if (!business.endsWith(u'.'))
            business += u'.';
        business[0] = business[0].toUpper();
        text += QStringLiteral("%1. %2\n").arg(++n).arg(business);
    }
    if (n == 0)
        text += QStringLiteral("1. Any business that may be properly brought before the meeting.\n");
    if (general)
        text += QStringLiteral("\nA member entitled to attend and vote may appoint a proxy to attend and vote instead of "
                               "them. A proxy need not be a member of the company.\n");
    text += QStringLiteral("\nBy order of the board\n");
    if (!secretary.isEmpty())
        text += secretary + QStringLiteral("\nCompany secretary\n");
    return text.trimmed();
}

QString currentSecretary(const QJsonArray& people)
{
    // The first match in the array's order is taken. A person counts as still in office when
    // "ceased_on" is missing altogether; an empty value counts as having left.
    for (const QJsonValue& value : people) {
        const QJsonObject person = value.toObject();
        if (person.value(QStringLiteral("role")).toString() == QLatin1String("secretary")
            && !person.contains(QStringLiteral("ceased_on")))
            return person.value(QStringLiteral("name")).toString();
    }
    return {};
}

QString extractText(const QString& companyName, const QJsonObject& meeting, const QString& resolution)
{
    const QString company = companyName.isEmpty() ? QStringLiteral("the company") : companyName;
    // The words follow "IT WAS RESOLVED", so a leading "That " is put in lower case: "That the
    // accounts be approved" continues as "that the accounts be approved". Other openings stay as
    // written.
    QString resolved = resolution.trimmed();
    if (resolved.startsWith(QLatin1String("That "), Qt::CaseInsensitive))
        resolved[0] = resolved[0].toLower();
    return QStringLiteral("CERTIFIED EXTRACT OF RESOLUTION\n\n%1\n\nExtract from the minutes of the %2 of %3 held%4:"
                          "\n\nIT WAS RESOLVED %5\n\nCertified a true extract of the minutes.\n\n"
                          "Signed: ______________________\nCompany secretary\nDate: ______________________")
        .arg(company, meetingKindTitle(meeting.value(QStringLiteral("kind")).toString()).toLower(), company,
             meetingWhen(meeting), resolved);
}

QString registersText(const QJsonObject& registers, const QJsonArray& transfers)
{
    // Current entries come first and past ones after them. A register that is missing altogether
    // gives an empty array, which is then reported as having no entries.
    const auto rows = [&](const char* key) {
        const QJsonObject entry = registers.value(QLatin1String(key)).toObject();
        QJsonArray all = entry.value(QStringLiteral("current")).toArray();
        for (const QJsonValue& past : entry.value(QStringLiteral("past")).toArray())
            all.append(past);
        return all;
    };
    QString text;
    // Writes one register: a title in capitals, read as a heading, then a line of column names and
    // one line per person with tabs between the cells, read as a table. The title also keeps the
    // table apart from the one before, as a blank line would not. The second column differs
    // between registers, so the caller supplies its name and the function that fills it.
    const auto personRegister = [&](const char* key, const QString& title, const QString& second,
                                    const std::function<QString(const QJsonObject&)>& secondOf) {
        text += title.toUpper() + QLatin1Char('\n');
        const QJsonArray entries = rows(key);
        if (entries.isEmpty()) {
            text += QStringLiteral("No entries.\n\n");
            return;
        }
        text += QStringLiteral("Name\t%1\tAppointed\tCeased\n").arg(second);
        for (const QJsonValue& value : entries) {
            const QJsonObject person = value.toObject();
            // The last column says "Current" when "ceased_on" is absent and shows a dash when it
            // is there without a date. The four values go into one arg() call, so a percent sign
            // in a name is left alone.
            text += QStringLiteral("%1\t%2\t%3\t%4\n")
                        .arg(orDash(person.value(QStringLiteral("name")).toString()), secondOf(person),
                             dateOrDash(person, "appointed_on"),
                             person.contains(QStringLiteral("ceased_on")) ? dateOrDash(person, "ceased_on")
                                                                          : QStringLiteral("Current"));
        }
        text += QLatin1Char('\n');
    };
    // Returns a function that reads one text from the person's "meta" object. `key` is captured by
    // value because the returned function outlives this call.
    const auto meta = [](const char* key) {
        return [key](const QJsonObject& person) {
            return orDash(person.value(QStringLiteral("meta")).toObject().value(QLatin1String(key)).toString());
        };
    };
    personRegister("directors", QStringLiteral("Register of directors"), QStringLiteral("Address"), meta("address"));
    personRegister("secretaries", QStringLiteral("Register of secretaries"), QStringLiteral("Address"), meta("address"));
    personRegister("members", QStringLiteral("Register of members"), QStringLiteral("Holding"), holdingText);
    personRegister("directors_shareholdings", QStringLiteral("Register of directors' shareholdings"),
                   QStringLiteral("Holding"), holdingText);
    personRegister("pscs", QStringLiteral("Register of beneficial owners"), QStringLiteral("Nature of control"),
                   meta("interest"));

    if (!transfers.isEmpty()) {
        text += QStringLiteral("REGISTER OF TRANSFERS\nDate\tShares\tFrom\tTo\n");
        for (const QJsonValue& value : transfers) {
            const QJsonObject transfer = value.toObject();
            text += QStringLiteral("%1\t%2 %3\t%4\t%5\n")
                        .arg(dateOrDash(transfer, "on"),
                             kDocumentLocale.toString(qint64(transfer.value(QStringLiteral("shares")).toDouble())),
                             transfer.value(QStringLiteral("share_class")).toString(QStringLiteral("ordinary")),
                             orDash(transfer.value(QStringLiteral("from_name")).toString()),
                             orDash(transfer.value(QStringLiteral("to_name")).toString()));
        }
        text += u'\n';
    }
    text += QStringLiteral("REGISTER OF CHARGES\n");
    const QJsonArray charges = rows("charges");
    if (charges.isEmpty())
        return text + QStringLiteral("No charges registered.");
    text += QStringLiteral("Charge\tChargee\tAmount secured\tCreated\tStatus\n");
    for (const QJsonValue& value : charges) {
        const QJsonObject charge = value.toObject();
        // Satisfied is tested before registered, so a charge that carries both dates shows as
        // satisfied. With neither key the text set here stays.
        QString status = QStringLiteral("Not yet registered");
        if (charge.contains(QStringLiteral("satisfied_on")))
            status = QStringLiteral("Satisfied ") + dateOrDash(charge, "satisfied_on");
        else if (charge.contains(QStringLiteral("registered_on")))
            status = QStringLiteral("Registered ") + dateOrDash(charge, "registered_on");
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                    .arg(orDash(charge.value(QStringLiteral("description")).toString()),
                         orDash(charge.value(QStringLiteral("chargee")).toString()),
                         orDash(charge.value(QStringLiteral("amount")).toString()), dateOrDash(charge, "created_on"),
                         status);
    }
    return text.trimmed();
}

namespace {
// "annual_return" as "Annual return".
QString kindText(const QString& kind)
{
    QString text = kind;
    text.replace(u'_', u' ');
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString standingText(const QString& status)
{
    if (status == QLatin1String("clear"))
        return QStringLiteral("In good standing.");
    if (status == QLatin1String("due"))
        return QStringLiteral("Something is due soon.");
    if (status == QLatin1String("exposed"))
        return QStringLiteral("Action is needed now.");
    return QStringLiteral("A few details are to be confirmed.");
}
} // namespace

// Works from the arguments alone, with the day passed in, so the same input gives the same text.
// Missing objects and arrays read as empty ones, so an incomplete `detail` still yields the
// STANDING, DEADLINES and FILINGS sections.
QString standingReportText(const QJsonObject& detail, const QDate& today)
{
    const QJsonObject company = detail.value(QStringLiteral("company")).toObject();
    const QJsonObject standing = company.value(QStringLiteral("standing")).toObject();
    QString text = QStringLiteral("CLIENT STANDING REPORT\n\n%1\n").arg(company.value(QStringLiteral("name")).toString());
    if (const QString rc = company.value(QStringLiteral("rc_number")).toString(); !rc.isEmpty())
        text += QStringLiteral("Registration number: %1\n").arg(rc);
    text += QStringLiteral("Prepared on %1\n\nSTANDING\n%2\n")
                .arg(writtenDate(today.toString(Qt::ISODate)),
                     standingText(standing.value(QStringLiteral("status")).toString()));
    for (const QJsonValue& reason : standing.value(QStringLiteral("reasons")).toArray()) {
        const QJsonObject item = reason.toObject();
        QString said = item.value(QStringLiteral("text")).toString();
        if (said.isEmpty())
            continue;
        if (const QString due = item.value(QStringLiteral("due_date")).toString(); !due.isEmpty())
            said += QStringLiteral(" (due ") + writtenDate(due) + u')';
        text += QStringLiteral("- ") + said + u'\n';
    }
    const QJsonArray deadlines = detail.value(QStringLiteral("deadlines")).toArray();
    text += QStringLiteral("\nDEADLINES\n");
    if (deadlines.isEmpty())
        text += QStringLiteral("No deadlines on record.\n");
    for (const QJsonValue& value : deadlines) {
        const QJsonObject deadline = value.toObject();
        text += QStringLiteral("- %1: due %2\n")
                    .arg(deadline.value(QStringLiteral("title")).toString(),
                         writtenDate(deadline.value(QStringLiteral("due_date")).toString()));
    }
    const QJsonArray filings = detail.value(QStringLiteral("filings")).toArray();
    text += QStringLiteral("\nFILINGS\n");
    if (filings.isEmpty())
        text += QStringLiteral("No filings on record.\n");
    for (const QJsonValue& value : filings) {
        const QJsonObject filing = value.toObject();
        // A filed entry shows its filing day and, if there is one, the reference in brackets; its
        // due date is not shown. Otherwise a due date gives "in preparation, due" with the day,
        // and without one the line ends at "in preparation".
        QString line = QStringLiteral("- ") + kindText(filing.value(QStringLiteral("kind")).toString());
        if (filing.value(QStringLiteral("status")).toString() == QLatin1String("filed")) {
            line += QStringLiteral(": filed ") + writtenDate(filing.value(QStringLiteral("filed_on")).toString());
            if (const QString reference = filing.value(QStringLiteral("cac_reference")).toString(); !reference.isEmpty())
                line += QStringLiteral(" (") + reference + u')';
        } else if (const QString due = filing.value(QStringLiteral("due_date")).toString(); !due.isEmpty()) {
            line += QStringLiteral(": in preparation, due ") + writtenDate(due);
        } else {
            line += QStringLiteral(": in preparation");
        }
        text += line + u'\n';
    }
    return text.trimmed();
}

QString filingPackText(const QString& companyName, const QJsonObject& filing, const QDate& today)
{
    QString text = QStringLiteral("FILING PACK\n\n%1\n").arg(kindText(filing.value(QStringLiteral("kind")).toString()));
    if (!companyName.isEmpty())
        text += companyName + u'\n';
    text += QStringLiteral("Prepared on %1\n").arg(writtenDate(today.toString(Qt::ISODate)));
    // Gathered apart from the text, so that the heading and the column line are written only if at
    // least one of the four fields has a value.
    QString details;
    for (const auto& [key, label] : {std::pair{"person", "Person"}, std::pair{"change", "Change"},
                                     std::pair{"effective", "Effective"}, std::pair{"detail", "Detail"}}) {
        // simplified() turns tabs and line breaks inside the value into single blanks. Left in, a
        // tab would add a cell to the row and a line break would cut it in two.
        const QString value = filing.value(QLatin1String(key)).toString().simplified();
        if (value.isEmpty())
            continue;
        // strcmp() compares the characters, where == on two const char* would compare addresses.
        // The effective date is the one field written out as a date.
        details += QStringLiteral("%1\t%2\n")
                       .arg(QLatin1String(label), std::strcmp(key, "effective") == 0 ? writtenDate(value) : value);
    }
    if (!details.isEmpty())
        text += QStringLiteral("\nDETAILS\nItem\tValue\n") + details;
    return text.trimmed();
}

} // namespace standin
