#pragma once
#include <QString>

// Trims only spaces and tabs at both ends: line breaks and other blanks a person typed stay.
QString trimSpacesAndTabs(const QString& text);
// Trims spaces, tabs and line breaks at both ends: the blank lines around a multi-line text.
QString trimSpacesTabsAndLines(const QString& text);

// A blank inside a line: the tab and the Unicode space separators (line breaks are not blanks).
bool isBlankInLine(QChar c);
// Trims blanks inside a line at both ends; line breaks stay.
QString trimBlanks(const QString& text);
// Trims blanks and line breaks (LF, VT, FF, CR, NEL, the line and paragraph separators) at both ends.
QString trimBlanksAndBreaks(const QString& text);
