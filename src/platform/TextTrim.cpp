/*
 * Trims both ends of a string with one shared loop that is given a test for what to drop; the
 * public trim functions differ only in that test. Characters between the first and last kept ones
 * stay untouched.
 */
#include "platform/TextTrim.h"

namespace {
template<class Drop>
QString trimmedBy(const QString& text, Drop drop)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && drop(text.at(start)))
        ++start;
    // Stops at start, so a text made up wholly of dropped characters gives an empty string.
    while (end > start && drop(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}
} // namespace

QString trimSpacesAndTabs(const QString& text)
{
    return trimmedBy(text, [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

QString trimSpacesTabsAndLines(const QString& text)
{
    return trimmedBy(text, [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
}

bool isBlankInLine(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimBlanks(const QString& text)
{
    return trimmedBy(text, isBlankInLine);
}

QString trimBlanksAndBreaks(const QString& text)
{
    return trimmedBy(text, [](QChar c) { return isBlankInLine(c) || isLineBreak(c); });
}
