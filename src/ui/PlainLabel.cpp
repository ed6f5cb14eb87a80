/*
 * Builds labels and tooltips that show text from outside as written, and names input fields for
 * screen readers. Colours go through the widget's palette. A label of one style uses Qt's plain
 * text format, while a paragraph of mixed styles has to be rich text, so each run is escaped
 * before it joins the HTML. Tooltips have no format setting, so their text is escaped when Qt
 * would take it for markup.
 */
#include "ui/PlainLabel.h"

#include "ui/Fonts.h"
#include "ui/KitText.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QWidget>

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void fillBackground(QWidget* widget, const QColor& color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Set before the text, so setText() never has to guess the format from the content.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QLabel* plainRunsLabel(const QList<PlainRun>& runs, QWidget* parent)
{
    return plainRunsLabel(runs, 0, parent);
}

QLabel* plainRunsLabel(const QList<PlainRun>& runs, qreal lineSpacing, QWidget* parent)
{
    // The spaces no line may break at are kept as KitText keeps them, over the runs together: a date may span two.
    QString whole;
    for (const PlainRun& run : runs)
        whole += run.text;
    const QString kept = keptTogether(whole);
    QString html;
    qsizetype start = 0;
    qsizetype keptStart = 0;
    for (const PlainRun& run : runs) {
        const QFont& font = run.font;
        // pixelSize() is -1 for a font sized in points, so the size then comes from pointSizeF().
        const QString size = font.pixelSize() > 0 ? QString::number(font.pixelSize()) + QStringLiteral("px")
                                                  : QString::number(font.pointSizeF()) + QStringLiteral("pt");
        // `start` is now the run's end in `whole`: runs "12 " and "May" give 3, then 6.
        // keptPlace() turns it into a place in `kept`, where the run is cut.
        start += run.text.size();
        const qsizetype keptEnd = keptPlace(whole, kept, start);
        QString text = kept.mid(keptStart, keptEnd - keptStart).toHtmlEscaped();
        keptStart = keptEnd;
        // Has to follow the escaping, which would turn the & of &nbsp; and the < of <br> into
        // visible text. HTML folds neighbouring spaces into one, so the first of a pair becomes
        // non-breaking.
        text.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // One arg() call fills all five places at once, so a "%1" inside a run's text stays as
        // typed.
        html += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2; font-weight:%3; color:%4\">%5</span>")
                    .arg(font.families().value(0, font.family()).toHtmlEscaped(), size, QString::number(font.weight()),
                         run.color.name(), text);
    }
    if (lineSpacing > 0)
        html = QStringLiteral("<p style=\"margin:0; -qt-line-height-type:line-distance; line-height:%1px\">%2</p>")
                   .arg(QString::number(pt(lineSpacing), 'f', 1), html);
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(true);
    // first() needs a non-empty list; with no runs the label keeps its own font.
    if (!runs.isEmpty())
        label->setFont(runs.first().font);
    label->setText(html);
    return label;
}

QString plainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

bool showPlainRowToolTip(QHelpEvent* event, QAbstractItemView* view, const QRect& itemRect, const QString& text)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // The tooltip goes away once the pointer leaves `itemRect`, which is read in the viewport's
    // coordinates.
    QToolTip::showText(event->globalPos(), plainToolTip(text), view->viewport(), itemRect);
    return true;
}

void nameInputsAfter(QWidget* content, const QString& label)
{
    if (!content || label.isEmpty())
        return;
    QList<QWidget*> inputs = content->findChildren<QWidget*>();
    // findChildren() searches all levels below `content` but leaves out `content` itself, which
    // may be the input.
    inputs.prepend(content);
    for (QWidget* input : std::as_const(inputs)) {
        if (qobject_cast<QLineEdit*>(input) || qobject_cast<QPlainTextEdit*>(input) || qobject_cast<QTextEdit*>(input)
            || qobject_cast<QAbstractSpinBox*>(input) || qobject_cast<QComboBox*>(input))
            input->setAccessibleName(label);
    }
}
