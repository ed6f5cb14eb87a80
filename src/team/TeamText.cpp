#include "team/TeamText.h"

#include "platform/Graphemes.h"

#include <QRegularExpression>

namespace team {
namespace {
bool startsWithLetterOrNumber(const QString& piece)
{
    const QList<uint> points = QStringView(piece).left(2).toUcs4();
    return !points.isEmpty() && QChar::isLetterOrNumber(char32_t(points.first()));
}
} // namespace

QStringList splitWords(const QString& text)
{
    static const QRegularExpression cuts(QStringLiteral("[\\s@.]+"));
    return text.split(cuts, Qt::SkipEmptyParts);
}

QString initials(const QString& text)
{
    const QStringList pieces = splitWords(text);
    QString out;
    for (qsizetype i = 0; i < pieces.size() && i < 2; ++i)
        out += Graphemes::left(pieces.at(i), 1).toUpper();
    return out;
}

QString monogram(const QString& name)
{
    QString spaced = name;
    spaced.replace(QLatin1Char('&'), QLatin1Char(' '));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString& piece : spaced.split(space, Qt::SkipEmptyParts))
        if (startsWithLetterOrNumber(piece))
            words.append(piece);
    QString letters;
    if (words.size() >= 2)
        letters = Graphemes::left(words.at(0), 1) + Graphemes::left(words.at(1), 1);
    else if (words.size() == 1)
        letters = Graphemes::left(words.at(0), 2);
    else
        letters = Graphemes::left(name, 2);
    return letters.toUpper();
}

} // namespace team
