#pragma once
#include <QString>
#include <optional>

// A whole-text match of [A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}. Callers pass the trimmed address.
bool isValidEmail(const QString& text);

// What a form says under an address the user may leave out: none when it is empty or reads as an address.
std::optional<QString> optionalEmailProblem(const QString& trimmed);
