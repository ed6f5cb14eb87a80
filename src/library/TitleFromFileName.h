#pragma once
#include "platform/TextTrim.h"
#include <QString>

// A meeting title from a recording's file name: no extension, "_" and "-" as spaces, trimmed, first letter upper-case;
// "Untitled recording" when nothing is left.
QString titleFromFileName(const QString& fileName);

