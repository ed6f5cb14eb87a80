/*
 * Wraps a QPlainTextEdit in a painted rounded box, either with a minimum height or growing with
 * its text. Both constructors go through build(), which reads m_look and m_grows, so these are set
 * before it runs. In a growing area, text changes and resizes lead to fitLines(), which counts the
 * wrapped lines and fixes the height to match. Edits leave through textEdited(), with
 * m_settingText holding back the signal while setText() runs.
 */
#include "ui/PmTextArea.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
QFont areaFont(qreal size, bool serif)
{
    if (!serif)
        return Fonts::figtree(size);
    QFont font = Fonts::figtree(size);
    Fonts::ensureRegistered(Fonts::kNewsreader);
    font.setFamilies({QStringLiteral("Georgia"), QStringLiteral("Newsreader"), QStringLiteral("Noto Serif"),
                      QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    return font;
}
} // namespace

PmTextArea::PmTextArea(qreal minHeight, bool serif, QWidget* parent) : QWidget(parent), m_minHeight(minHeight)
{
    build(serif);
}

PmTextArea::PmTextArea(const PmTextAreaLook& look, QWidget* parent)
    : QWidget(parent), m_minHeight(0), m_look(look), m_grows(true)
{
    build(false);
    fitLines();
}

void PmTextArea::build(bool serif)
{
    setSizePolicy(QSizePolicy::Expanding, m_grows ? QSizePolicy::Fixed : QSizePolicy::Minimum);
    if (!m_grows)
        setMinimumHeight(int(pt(m_minHeight)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(pt(m_look.side)), int(pt(m_look.topBottom)), int(pt(m_look.side)),
                               int(pt(m_look.topBottom)));
    m_editor = new QPlainTextEdit(this);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(areaFont(m_look.textSize, serif));
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QPalette colours = m_editor->palette();
    colours.setColor(QPalette::Text, Palette::ink);
    m_editor->setPalette(colours);
    // A tab character means nothing in the notes and texts a form takes: Tab and Shift+Tab move the focus.
    m_editor->setTabChangesFocus(true);
    if (m_grows) {
        // The padding is the box's own: the text starts right at it.
        m_editor->document()->setDocumentMargin(0);
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // contentsChanged also follows setText(), so the height fits text from the caller as well
        // as typed text.
        connect(m_editor->document(), &QTextDocument::contentsChanged, this, &PmTextArea::fitLines);
    }
    setFocusProxy(m_editor);
    column->addWidget(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged comes for setPlainText() too, and the flag tells the two apart.
        if (!m_settingText)
            emit textEdited(m_editor->toPlainText());
    });
}

void PmTextArea::fitLines()
{
    if (!m_grows)
        return;
    // Each line as the editor wraps it at its present width.
    int lines = 0;
    const qreal width = m_editor->viewport()->width();
    for (QTextBlock block = m_editor->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), m_editor->font());
        layout.setTextOption(m_editor->document()->defaultTextOption());
        layout.beginLayout();
        int blockLines = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The viewport may have no width before the first layout; a line is then given at
            // least 1 to wrap in.
            line.setLineWidth(std::max<qreal>(1, width));
            ++blockLines;
        }
        layout.endLayout();
        // A blank paragraph still takes up one line.
        lines += std::max(1, blockLines);
    }
    // With the default 2 to 4 lines, one line of text shows 2, three show 3, and seven show 4 with
    // the scroll bar allowed. minLines must not exceed maxLines, as std::clamp requires.
    const int shown = std::clamp(lines, m_look.minLines, m_look.maxLines);
    m_editor->setVerticalScrollBarPolicy(lines > m_look.maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Rounded up so that a fraction of a pixel is not cut from the last line.
    const int height = int(std::ceil(shown * QFontMetricsF(m_editor->font()).lineSpacing() + 2 * pt(m_look.topBottom)));
    m_shownLines = shown;
    // A new height brings another resizeEvent() and so another fitLines(); setting it only when it
    // differs lets that chain end.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void PmTextArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can wrap the text into more or fewer lines.
    fitLines();
}

QSize PmTextArea::sizeHint() const
{
    return QSize(int(pt(320)), m_grows ? height() : int(pt(m_minHeight)));
}

QString PmTextArea::text() const
{
    return m_editor->toPlainText();
}

void PmTextArea::setText(const QString& text)
{
    // Setting equal text again would put the caret back at the start and clear the undo history.
    if (text == m_editor->toPlainText())
        return;
    m_settingText = true;
    m_editor->setPlainText(text);
    m_settingText = false;
}

void PmTextArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, rect(), {Palette::white, m_look.border, pt(m_look.radius)});
}
