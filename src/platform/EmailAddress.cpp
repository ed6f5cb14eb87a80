/*
 * Checks an address by pattern and turns a failed check into form text.
 */
#include "platform/EmailAddress.h"

#include <QRegularExpression>

bool isValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}")));
    if (!pattern.isValid())
        return false;
    return pattern.match(text).hasMatch();
}

std::optional<QString> optionalEmailProblem(const QString& trimmed)
{
    if (trimmed.isEmpty() || isValidEmail(trimmed))
        return std::nullopt;
    return QStringLiteral("Enter a valid email address, such as name@example.com.");
}
