#include "ui/PmTextArea.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr qreal kPmTextAreaRadius = 10;
constexpr qreal kPmTextAreaSide = 7;        // padding left and right
constexpr qreal kTopBottom = 8;
constexpr qreal kPmTextAreaTextSize = 14;

QFont areaFont(bool serif)
{
    if (!serif)
        return Fonts::figtree(kPmTextAreaTextSize);
    QFont font = Fonts::figtree(kPmTextAreaTextSize);
    Fonts::ensureRegistered(Fonts::kNewsreader);
    font.setFamilies({QStringLiteral("Georgia"), QStringLiteral("Newsreader"), QStringLiteral("Noto Serif"),
                      QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    return font;
}
} // namespace

PmTextArea::PmTextArea(qreal minHeight, bool serif, QWidget* parent)
    : QWidget(parent), m_minHeight(minHeight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(int(pt(minHeight)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(pt(kPmTextAreaSide)), int(pt(kTopBottom)), int(pt(kPmTextAreaSide)),
                               int(pt(kTopBottom)));
    m_editor = new QPlainTextEdit(this);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(areaFont(serif));
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QPalette colours = m_editor->palette();
    colours.setColor(QPalette::Text, Palette::ink);
    m_editor->setPalette(colours);
    setFocusProxy(m_editor);
    column->addWidget(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            emit textEdited(m_editor->toPlainText());
    });
}

QSize PmTextArea::sizeHint() const
{
    return QSize(int(pt(320)), int(pt(m_minHeight)));
}

QString PmTextArea::text() const
{
    return m_editor->toPlainText();
}

void PmTextArea::setText(const QString& text)
{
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
    dsCardBackground(painter, rect(), {Palette::white, Palette::line, pt(kPmTextAreaRadius)});
}
