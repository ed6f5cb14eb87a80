/*
 * Lays out minutes text as a printed page in a read-only document, shown at full height without
 * scroll bars. setSource drops repeats, clears the document and hands it to build, which styles
 * the parsed blocks in order. Headings, paragraphs and list items pass through insertInline, where
 * a scratch document reads the Markdown and its fragments are copied over in the paper's own
 * fonts. Height follows width: sizeHint, heightForWidth and resizeEvent keep the surrounding
 * layout told of the room the wrapped text needs. Clicked links go to the UrlOpener.
 */
#include "meeting/views/MinutesPaperView.h"

#include "meeting/MinutesPaper.h"
#include "platform/UrlOpener.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Block spacing of the paper, in points.
constexpr qreal kBlockGap = 16;
// Left margin of a list item, in points. With a text indent of 0, wrapped lines start level with
// the bullet, not with the words after it.
constexpr qreal kListIndent = 12;

struct BlockStyle {
    qreal size;
    QFont::Weight weight;
    QColor colour;
    qreal lineSpacing;
    qreal padding;
    Qt::Alignment align;
};

// A line's leading block markers are escaped so only inline syntax is read ("1. item" stays a line of text). Signs
// that also mark emphasis or code are escaped only where they would start a block (a bullet, a rule, a fence):
// "**Present:**" at the start of a line stays bold.
QString inlineOnly(const QString& line)
{
    // Group 1 is set for an ordered item alone; group 3 holds a rule's sign so that "***" needs
    // the same sign repeated. "1.5 million" matches the first branch too and reads the same, since
    // an escaped sign prints as itself.
    static const QRegularExpression marker(QStringLiteral("^(\\d+)([.)])"        // an ordered item
                                                          "|^[#>+\\-=|]"         // no inline meaning: always escaped
                                                          "|^\\*(?=\\s|$)"       // a bullet
                                                          "|^([*_])(?=(?:\\s*\\3){2,}\\s*$)" // a rule
                                                          "|^(?=```|~~~)"));      // a fence
    const auto match = marker.match(line);
    if (!match.hasMatch())
        return line;
    // Markdown escapes punctuation, not digits, so the backslash goes after the number: "12.
    // Budget" becomes "12\. Budget".
    if (match.capturedLength(1))
        return match.captured(1) + u'\\' + line.mid(match.capturedLength(1));
    return u'\\' + line;
}

void insertInline(QTextCursor& cursor, const QString& line, const QFont& base, const QFont::Weight strong,
                  const QColor& colour)
{
    QTextDocument parsed;
    // The escaping has to come before the parse: "# Budget" would otherwise turn into a heading
    // and lose its sign.
    parsed.setMarkdown(inlineOnly(line),
                       QTextDocument::MarkdownFeatures(QTextDocument::MarkdownNoHTML
                                                       | QTextDocument::MarkdownDialectCommonMark));
    bool first = true;
    for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
        // If the parser splits the line into several blocks, they are joined by a space, so the
        // text stays in the one block the caller opened.
        if (!first)
            cursor.insertText(QStringLiteral(" "));
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat from = fragment.charFormat();
            QTextCharFormat format;
            QFont font = base;
            // Bold is recognised by weight and replaced by the caller's own. In a heading the base
            // is DemiBold as well, so bold words there look like the rest.
            if (from.fontWeight() >= QFont::DemiBold)
                font.setWeight(strong);
            font.setItalic(from.fontItalic());
            font.setStrikeOut(from.fontStrikeOut());
            if (from.fontFixedPitch())
                font.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
            format.setFont(font);
            format.setForeground(colour);
            // Comes after setFont and the caller's colour, which would otherwise overwrite the
            // link's underline and cobalt.
            if (from.isAnchor()) {
                format.setAnchor(true);
                format.setAnchorHref(from.anchorHref());
                format.setForeground(Palette::cobalt);
                format.setFontUnderline(true);
            }
            cursor.insertText(fragment.text(), format);
        }
    }
}

QTextBlockFormat blockFormat(const BlockStyle& style, bool firstBlock, qreal indent = 0)
{
    QTextBlockFormat format;
    format.setAlignment(style.align);
    // The first block has no gap above it. A body paragraph has 4 points above when first and 16 +
    // 4 = 20 when later, with 4 below in both cases.
    format.setTopMargin((firstBlock ? 0 : pt(kBlockGap)) + pt(style.padding));
    format.setBottomMargin(pt(style.padding));
    // Every line of a style is as tall as its own font's line and spacing: a line holding a glyph of a fallback
    // font ("\u20A6") took that font's taller line.
    const QFontMetricsF metrics(paperFont(style.size, style.weight));
    format.setLineHeight(metrics.height() + pt(style.lineSpacing), QTextBlockFormat::FixedHeight);
    format.setLeftMargin(indent);
    return format;
}
} // namespace

QString paperFamily()
{
    // Registration comes before the lookup, or hasFamily could miss the bundled face and settle
    // for a fallback.
    Fonts::ensureRegistered(Fonts::kNewsreader);
    static const QStringList candidates{QString::fromLatin1(Fonts::kNewsreader), QStringLiteral("Georgia"),
                                        QStringLiteral("Noto Serif")};
    for (const QString& family : candidates)
        if (QFontDatabase::hasFamily(family))
            return family;
    return QStringLiteral("serif");
}

QFont paperFont(qreal points, QFont::Weight weight)
{
    QFont font(paperFamily());
    font.setPixelSize(qRound(pt(points)));
    font.setWeight(weight);
    return font;
}

MinutesPaperView::MinutesPaperView(UrlOpener* opener, QWidget* parent) : QTextBrowser(parent), m_opener(opener)
{
    setObjectName(QStringLiteral("MinutesPaperView"));
    setAccessibleName(QStringLiteral("Minutes"));
    setReadOnly(true);
    // Left on, QTextBrowser would load the clicked address into itself in place of the minutes.
    // anchorClicked is still emitted when this is off.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    document()->setDocumentMargin(0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::ink);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (m_opener)
            m_opener->open(url);
    });
}

void MinutesPaperView::setSource(const QString& source)
{
    if (source == m_source && !document()->isEmpty())
        return;
    m_source = source;
    // build writes from the start of the document and restyles its first block, so the old text
    // has to go first.
    document()->clear();
    build(*document(), source);
    updateGeometry();
}

void MinutesPaperView::build(QTextDocument& document, const QString& source)
{
    const QList<paper::Block> blocks = paper::blocks(source);
    QTextCursor cursor(&document);
    // Padding is half the line spacing in each style: 2.4 of 4.8, 2.25 of 4.5 and 4 of 8.
    const BlockStyle titleStyle{16, QFont::Medium, Palette::ink, 4.8, 2.4, Qt::AlignHCenter};
    const BlockStyle subtitleStyle{15, QFont::Normal, Palette::inkSoft, 4.5, 2.25, Qt::AlignHCenter};
    const BlockStyle headingStyle{16, QFont::DemiBold, Palette::ink, 4.8, 2.4, Qt::AlignLeft};
    const BlockStyle paraStyle{16, QFont::Normal, Palette::ink, 8, 4, Qt::AlignLeft};
    const bool newsreader = paperFamily() == QLatin1String(Fonts::kNewsreader);
    bool first = true;
    // An empty QTextDocument already holds one block. The first paper block restyles it; inserting
    // there would leave a blank line on top.
    const auto startBlock = [&](const QTextBlockFormat& format) {
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
    };
    for (int i = 0; i < blocks.size(); ++i) {
        const paper::Block& block = blocks.at(i);
        switch (block.kind) {
        case paper::Block::Kind::title: {
            startBlock(blockFormat(titleStyle, first));
            QTextCharFormat format;
            QFont font = paperFont(16, newsreader ? QFont::Medium : QFont::Normal);
            font.setLetterSpacing(QFont::AbsoluteSpacing, pt(0.64));
            format.setFont(font);
            format.setForeground(Palette::ink);
            // The title goes in as plain text: Markdown signs in it are not read, unlike in the
            // other kinds.
            cursor.insertText(block.text.toUpper(), format);
            break;
        }
        case paper::Block::Kind::heading:
            startBlock(blockFormat(headingStyle, first));
            insertInline(cursor, block.text, paperFont(16, QFont::DemiBold), QFont::DemiBold, Palette::ink);
            break;
        case paper::Block::Kind::para: {
            const bool subtitle = paper::isSubtitle(blocks, i);
            const BlockStyle& style = subtitle ? subtitleStyle : paraStyle;
            startBlock(blockFormat(style, first));
            insertInline(cursor, block.text, paperFont(style.size, QFont::Normal), QFont::DemiBold, style.colour);
            break;
        }
        case paper::Block::Kind::list: {
            bool firstItem = true;
            for (const QString& item : block.items) {
                BlockStyle itemStyle = paraStyle;
                QTextBlockFormat format = blockFormat(itemStyle, first, pt(kListIndent));
                // Items after the first sit close together: 4 points above instead of 16 + 4 = 20.
                if (!firstItem)
                    format.setTopMargin(pt(itemStyle.padding));
                format.setTextIndent(0);
                startBlock(format);
                // Cleared inside the loop, or the second item would restyle the block just filled
                // instead of starting its own.
                first = false;
                firstItem = false;
                QTextCharFormat bullet;
                bullet.setFont(paperFont(16));
                bullet.setForeground(Palette::ink);
                cursor.insertText(QStringLiteral("\u2022"), bullet);
                // An en space: the bullet stands about 10 points from its text.
                cursor.insertText(QStringLiteral("\u2002"), bullet);
                insertInline(cursor, item, paperFont(16), QFont::DemiBold, Palette::ink);
            }
            break;
        }
        }
        first = false;
    }
}

QSize MinutesPaperView::sizeHint() const
{
    return QSize(QTextBrowser::sizeHint().width(), heightForWidth(width() > 0 ? width() : 528));
}

int MinutesPaperView::heightForWidth(int width) const
{
    // Measures with the live document, so the width it had is put back afterwards; otherwise a
    // mere size question would rewrap the text on screen. The height is rounded up so the last
    // line is not cut.
    QTextDocument* doc = document();
    const qreal old = doc->textWidth();
    doc->setTextWidth(width);
    const int height = qCeil(doc->size().height());
    doc->setTextWidth(old);
    return height;
}

void MinutesPaperView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    // Asks for a new layout only when the height is wrong for this width; once they agree the
    // resizing stops.
    const int wanted = heightForWidth(width());
    if (wanted != height())
        updateGeometry();
}
