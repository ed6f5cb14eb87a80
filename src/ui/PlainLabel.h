#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label's text colour, set through its palette: a style sheet would give the label a style of its own to build.
void setTextColor(QLabel* label, const QColor& color);

// A label in one font and colour that shows its text as plain text, never read as rich text (names and other texts
// from the service or the user go through it).
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
