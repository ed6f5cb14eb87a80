/*
 * Turns parsed Markdown blocks into a QTextDocument and shows it in a read-only text widget whose
 * height follows its width. The constructor fills the document once; layouts then ask for a height
 * through sizeHint or heightForWidth, and a visible widget applies the same height to itself when
 * resized. Heights are remembered per width, which holds only while the text and its formats stay
 * as the constructor left them.
 */
#include "assistant/views/MarkdownView.h"

#include "assistant/MarkdownText.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
constexpr qreal kMarkdownBlockGap = 4;      // between blocks
constexpr qreal kMarkdownHeadingAbove = 6;  // extra space over a heading
constexpr qreal kMarkdownParaPadding = 3;   // over and under a paragraph
constexpr qreal kMarkdownBulletIndent = 6;  // bullets' left inset
constexpr qreal kMarkdownBulletGap = 8;     // between the bullet and its text
constexpr qreal kMarkdownCodeSize = 0.9;    // inline code, of the base size

// Marks are separate bits, so one run can take several of these formats. Each run starts from a
// fresh copy of base, so nothing carries over to the next.
void MarkdownInsertInline(QTextCursor& cursor, const QString& text, const QTextCharFormat& base, qreal size)
{
    for (const Markdown::Run& run : Markdown::inlineRuns(text)) {
        QTextCharFormat format = base;
        if (run.marks & Markdown::Run::Strong)
            format.setFont(Fonts::figtree(size, QFont::Bold), QTextCharFormat::FontPropertiesSpecifiedOnly);
        if (run.marks & Markdown::Run::Emphasis)
            format.setFontItalic(true);
        if (run.marks & Markdown::Run::Strike)
            format.setFontStrikeOut(true);
        // Comes after the Strong step so that the monospace family and smaller size win in a run
        // with both marks.
        if (run.marks & Markdown::Run::Code) {
            format.setFontFamilies({QStringLiteral("monospace")});
            format.setFontPointSize(pt(size * kMarkdownCodeSize) * 0.75);
            format.setBackground(Palette::fillSoft);
        }
        if (run.marks & Markdown::Run::Link) {
            // Shown as a link, never followed: its address is only a tooltip.
            format.setForeground(Palette::cobalt);
            format.setFontUnderline(true);
            format.setToolTip(plainToolTip(run.href));
        }
        cursor.insertText(run.text, format);
    }
}
} // namespace

void MarkdownView::fill(QTextDocument& document, const QString& source, const Style& style)
{
    document.clear();
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    // Only what the style asks beyond 1.2 times the size is added between lines: 25.6 - 1.2 * 16
    // leaves 6.4. A tighter style gives 0, not a negative distance.
    const qreal spacing = std::max<qreal>(0, style.lineHeight - 1.2 * style.size);
    bool first = true;
    for (const Markdown::Block& block : Markdown::blocks(source)) {
        QTextBlockFormat blockFormat;
        blockFormat.setLineHeight(pt(spacing), QTextBlockFormat::LineDistanceHeight);
        QTextCharFormat base;
        base.setForeground(style.color);
        base.setFont(Fonts::figtree(style.size));
        QString text = block.text;
        // The first block starts at the top edge. Later ones add to this gap of 4: a heading ends
        // up with 10 above it, a paragraph with 7.
        qreal above = first ? 0 : kMarkdownBlockGap;
        switch (block.kind) {
        case Markdown::Block::Kind::Heading:
            base.setFont(Fonts::figtree(block.level <= 2 ? style.size + 2 : style.size, QFont::Bold));
            above += first ? 0 : kMarkdownHeadingAbove;
            break;
        case Markdown::Block::Kind::Bullet:
            blockFormat.setLeftMargin(pt(kMarkdownBulletIndent));
            break;
        case Markdown::Block::Kind::Para:
            above += first ? 0 : kMarkdownParaPadding;
            blockFormat.setBottomMargin(pt(kMarkdownParaPadding));
            break;
        }
        blockFormat.setTopMargin(pt(above));
        // A cleared document still holds one empty block, which the first block takes over;
        // inserting here would leave a blank line on top.
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat);
        cursor.setBlockCharFormat(base);
        if (block.kind == Markdown::Block::Kind::Bullet) {
            QTextCharFormat bullet = base;
            cursor.insertText(QStringLiteral("\u2022"), bullet);
            QTextCharFormat gap = base;
            gap.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            // Letter spacing adds to the space's own advance, so that advance is subtracted first:
            // for a gap of 8, a space 5 wide gets 3 more.
            gap.setFontLetterSpacing(pt(kMarkdownBulletGap) - QFontMetricsF(base.font()).horizontalAdvance(u' '));
            cursor.insertText(QStringLiteral(" "), gap);
        }
        MarkdownInsertInline(cursor, text, base, style.size);
        first = false;
    }
}

MarkdownView::MarkdownView(const QString& source, const Style& style, QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    fill(*document(), source, style);
    setAccessibleName(toPlainText());
}

int MarkdownView::heightForWidth(int width) const
{
    // Layouts ask at several widths while they settle (with and without a scroll bar); each new width costs a
    // layout of the whole text, so each is laid out once.
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    QTextDocument* doc = document();
    if (!qFuzzyCompare(doc->textWidth(), qreal(width)))
        doc->setTextWidth(width);
    // Rounded up, since cutting 40.2 to 40 could clip the last line.
    const int height = int(std::ceil(doc->size().height()));
    // With eight widths stored, a new one empties the table first, so it stays bounded.
    if (m_heights.size() >= kKnownWidths)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

QSize MarkdownView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 300;
    return QSize(width, heightForWidth(width));
}

void MarkdownView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // Before it is first shown the view has Qt's default size, which no layout will keep.
    if (!isVisible())
        return;
    const int height = heightForWidth(event->size().width());
    // Fixing the height brings another resize at the same width; the heights then match and the
    // cycle ends.
    if (height != this->height())
        setFixedHeight(height);
}
