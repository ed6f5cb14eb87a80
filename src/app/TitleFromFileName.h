#pragma once
#include <QString>

// A meeting title from a recording's file name: no extension, "_" and "-" as spaces, trimmed, first letter upper-case;
// "Untitled recording" when nothing is left.
QString titleFromFileName(const QString& fileName);

// `text` without its leading and trailing spaces and tabs; line breaks and other white space stay.
QString trimSpacesAndTabs(const QString& text);
