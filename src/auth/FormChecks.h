#pragma once
#include "platform/EmailAddress.h"

#include <QString>
#include <optional>

// The checks the sign-in screens make before anything is sent. Free functions without state.
namespace FormChecks {

// Removes leading and trailing spaces and tabs (Unicode space separators and U+0009); line breaks and everything
// inside the text stay.
QString trimmed(const QString& text);

// The one address check of the program, for the sign-in screens too.
using ::isValidEmail;

// At least 8 user-perceived characters with an upper-case letter, a lower-case letter and a number.
bool isStrongPassword(const QString& text);

// The e-mail field check: the message for the field, or none when it is clear.
std::optional<QString> emailFieldError(const QString& email);

// A user-perceived character that has a Unicode numeric type (digits of any script, fractions, numeral letters).
bool isNumericCharacter(QStringView character);

// The numeric characters of a typed or pasted code, at most `limit` of them.
QString filterCode(const QString& text, int limit = 6);

} // namespace FormChecks
