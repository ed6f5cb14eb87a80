#pragma once
#include <QString>

// Trims only spaces and tabs at both ends: line breaks and other blanks a person typed stay.
QString trimSpacesAndTabs(const QString& text);
