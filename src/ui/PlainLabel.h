#pragma once
#include <QColor>
#include <QList>
#include <QFont>
#include <QString>

class QAbstractItemView;
class QHelpEvent;
class QLabel;
class QRect;
class QWidget;

// A label's text colour, set through its palette: a style sheet would give the label a style of its own to build.
void setTextColor(QLabel* label, const QColor& color);
// A widget's background painted in one colour through its palette (and filled: a plain QWidget paints none).
void fillBackground(QWidget* widget, const QColor& color);

// A label in one font and colour that shows its text as plain text, never read as rich text (names and other texts
// from the service or the user go through it).
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

// One stretch of a paragraph in its own font and colour.
struct PlainRun {
    QString text;
    QFont font;
    QColor color;
};
// A wrapping paragraph of runs, each in its own font and colour, every run shown as plain text (spaces kept).
QLabel* plainRunsLabel(const QList<PlainRun>& runs, QWidget* parent = nullptr);
// The same with every line `lineSpacing` points taller than its font's line; a run's line break starts a new line.
QLabel* plainRunsLabel(const QList<PlainRun>& runs, qreal lineSpacing, QWidget* parent = nullptr);

// A tooltip that shows `text` as written: a tooltip reads text that looks like markup as rich text, so such text is
// escaped and wrapped; other text is returned as it is.
QString plainToolTip(const QString& text);
// Shows a painted row's tooltip `text` as written, over the row at `itemRect` of `view`; with no text it hides any
// tooltip shown. For a delegate's helpEvent: the default one would read a name that looks like markup as rich text.
bool showPlainRowToolTip(QHelpEvent* event, QAbstractItemView* view, const QRect& itemRect, const QString& text);

// Names the text inputs inside `content` (or `content` itself) after the label shown over them, as a reader announces
// a labelled field (its placeholder is only a hint of what to type).
void nameInputsAfter(QWidget* content, const QString& label);
