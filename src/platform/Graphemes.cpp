/*
 * Walks text by grapheme boundaries to count, cut and split it, and builds initials by finding
 * words first and then taking one whole grapheme from each.
 */
#include "platform/Graphemes.h"

#include <QTextBoundaryFinder>

qsizetype Graphemes::count(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString Graphemes::left(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The boundaries ran out before the count was reached, so the whole text is the answer.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

QList<QStringView> Graphemes::split(const QString& text)
{
    QList<QStringView> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(QStringView(text).mid(start, end - start));
        start = end;
    }
    return result;
}

QString Graphemes::initials(const QString& name, const InitialsRule& rule)
{
    QList<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        // The end of the text counts as a cut, which closes the last word; testing it first also
        // keeps at(i) within range.
        const bool cut = i == name.size() || name.at(i).isSpace() || rule.cuts.contains(name.at(i));
        if (!cut && start < 0)
            start = i;
        if (cut && start >= 0) {
            words.append(QStringView(name).mid(start, i - start));
            start = -1;
        }
    }
    if (words.isEmpty())
        return {};
    QString out = left(words.first().toString(), 1);
    // "Ada Mary Obi" gives "AM", or "AO" with lastWord; a single word adds nothing here.
    if (words.size() > 1)
        out += left((rule.lastWord ? words.last() : words.at(1)).toString(), 1);
    // Upper-casing can lengthen the result, since "ß" becomes "SS".
    return rule.keepCase ? out : out.toUpper();
}
