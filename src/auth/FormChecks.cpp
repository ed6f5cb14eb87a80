/*
 * Judges what a user types into the sign-in fields before it is sent. Text is split into
 * user-perceived characters by Graphemes::split(), and the small helpers at the top classify one
 * such character by its Unicode properties. The password check and the code filter both build on
 * that split and share isNumericCharacter().
 */
#include "auth/FormChecks.h"
#include "platform/Graphemes.h"
#include "platform/TextTrim.h"

#include <QStringView>
#include <unicode/uchar.h>

namespace {

char32_t firstScalar(QStringView character)
{
    const auto ucs4 = character.toUcs4();
    return ucs4.isEmpty() ? 0 : char32_t(ucs4.first());
}

bool isSingleScalar(QStringView character)
{
    return character.toUcs4().size() == 1;
}

// Without this test a digit would pass as both cases, because "5" equals its own upper-case and
// lower-case form.
bool isCased(QStringView character)
{
    const QString text = character.toString();
    if (text.toUpper() != text || text.toLower() != text)
        return true;
    const auto ucs4 = character.toUcs4();
    return std::any_of(ucs4.begin(), ucs4.end(), [](uint c) { return u_hasBinaryProperty(UChar32(c), UCHAR_CASED); });
}

bool isUppercase(QStringView character)
{
    if (isSingleScalar(character) && u_hasBinaryProperty(UChar32(firstScalar(character)), UCHAR_UPPERCASE))
        return true;
    // Reached by characters of several scalars, such as E followed by a combining acute accent:
    // lower-casing changes it, upper-casing does not, so it counts as upper case.
    return isCased(character) && character.toString().toUpper() == character;
}

bool isLowercase(QStringView character)
{
    if (isSingleScalar(character) && u_hasBinaryProperty(UChar32(firstScalar(character)), UCHAR_LOWERCASE))
        return true;
    return isCased(character) && character.toString().toLower() == character;
}

} // namespace

namespace FormChecks {

QString trimmed(const QString& text)
{
    return trimBlanks(text);
}

bool isStrongPassword(const QString& text)
{
    // "Passw0rd" passes: 8 characters, with P, a and 0 setting the three flags. "Passw0r" fails on
    // length alone.
    const QList<QStringView> characters = Graphemes::split(text);
    if (characters.size() < 8)
        return false;
    bool upper = false;
    bool lower = false;
    bool number = false;
    for (const QStringView character : characters) {
        upper = upper || isUppercase(character);
        lower = lower || isLowercase(character);
        number = number || isNumericCharacter(character);
    }
    return upper && lower && number;
}

std::optional<QString> emailFieldError(const QString& email)
{
    const QString address = trimmed(email);
    if (address.isEmpty())
        return QStringLiteral("Enter your email address");
    if (!isValidEmail(address))
        return QStringLiteral("Enter a valid email address");
    return std::nullopt;
}

bool isNumericCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    return u_getIntPropertyValue(UChar32(firstScalar(character)), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

QString filterCode(const QString& text, int limit)
{
    QString result;
    int kept = 0;
    // With a limit of 6, "12a 345678" gives "123456": the letter and the space are skipped without
    // counting.
    for (const QStringView character : Graphemes::split(text)) {
        if (kept == limit)
            break;
        if (isNumericCharacter(character)) {
            result += character;
            ++kept;
        }
    }
    return result;
}

} // namespace FormChecks
