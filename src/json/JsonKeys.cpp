/*
 * Renames object keys between camelCase and snake_case, for single strings and throughout JSON
 * values. convertKeys hands the value to a recursive walk that rebuilds arrays and objects, picks
 * camelToSnake or snakeToCamel for each member key and returns scalars unchanged. The two string
 * conversions are not exact inverses: "address_line_2" becomes "addressLine2", which goes back as
 * "address_line2".
 */
#include "json/JsonKeys.h"

#include <QJsonArray>
#include <QJsonObject>

namespace json {
namespace {

bool isUpper(QChar c)
{
    // Unicode categories make accented capitals cut words too; digits and "_" count as neither
    // upper nor lower.
    const auto cat = c.category();
    return cat == QChar::Letter_Uppercase || cat == QChar::Letter_Titlecase;
}

bool isLower(QChar c)
{
    return c.category() == QChar::Letter_Lowercase;
}

qsizetype findFrom(QStringView s, qsizetype from, bool (*pred)(QChar))
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (pred(s[i]))
            return i;
    }
    return -1;
}

} // namespace

// Follows the encoder's word cutting step by step: find the next capital; a capital directly followed by a lower-case
// letter starts a word; otherwise the capitals up to the one before the next lower-case letter form one word.
QString camelToSnake(QStringView name)
{
    if (name.isEmpty())
        return QString();
    QString out;
    out.reserve(name.size() + 8);
    auto addWord = [&](qsizetype from, qsizetype to) {
        if (!out.isEmpty())
            out += QLatin1Char('_');
        out += name.mid(from, to - from).toString().toLower();
    };
    qsizetype wordStart = 0;
    // The search skips the first character, so a leading capital stays in the first word and
    // addWord gets no empty range.
    qsizetype searchFrom = 1;
    const qsizetype end = name.size();
    for (;;) {
        const qsizetype upper = findFrom(name, searchFrom, isUpper);
        if (upper < 0)
            break;
        addWord(wordStart, upper);
        const qsizetype lower = findFrom(name, upper, isLower);
        // No lower-case letter remains, so the rest is one word: "pdfURL" has added "pdf", and
        // "URL" from index 3 is left to the final addWord.
        if (lower < 0) {
            wordStart = upper;
            break;
        }
        if (lower == upper + 1) {
            wordStart = upper;
        } else {
            // In "myURLValue" upper is 2 and lower is 6: "URL" (2 to 4) is added here, and the "V"
            // at 5 starts the next word.
            addWord(upper, lower - 1);
            wordStart = lower - 1;
        }
        searchFrom = lower + 1;
    }
    addWord(wordStart, end);
    return out;
}

QString snakeToCamel(QStringView key)
{
    const qsizetype n = key.size();
    qsizetype first = 0;
    while (first < n && key[first] == QLatin1Char('_'))
        ++first;
    if (first == n)
        return key.toString();  // empty, or underscores only
    qsizetype last = n - 1;
    while (last > first && key[last] == QLatin1Char('_'))
        --last;
    const QStringView core = key.mid(first, last - first + 1);
    // core starts and ends with something other than "_", so an inner "_" means at least two
    // non-empty pieces.
    if (!core.contains(QLatin1Char('_')))
        return key.toString();
    QString out;
    out.reserve(n);
    out += key.left(first);
    int pieces = 0;
    qsizetype start = 0;
    while (start <= core.size()) {
        qsizetype stop = core.indexOf(QLatin1Char('_'), start);
        if (stop < 0)
            stop = core.size();
        const QStringView piece = core.mid(start, stop - start);
        start = stop + 1;
        // A doubled underscore gives an empty piece: "a__b" becomes "aB".
        if (piece.isEmpty())
            continue;
        if (pieces++ == 0) {
            out += piece.toString().toLower();
        } else {
            out += piece.left(1).toString().toUpper();
            out += piece.mid(1).toString().toLower();
        }
    }
    if (pieces == 1)  // "a__" style keys never get here; kept for safety: one piece stays as it is
        return key.toString();
    out += key.mid(last + 1);
    return out;
}

namespace {

QJsonValue convertValue(const QJsonValue& value, KeyConversion conversion, const QSet<QString>& verbatim)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(convertValue(item, conversion, verbatim));
        return out;
    }
    if (!value.isObject())
        return value;
    const QJsonObject obj = value.toObject();
    QJsonObject out;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const QString key = it.key();
        const QString newKey = conversion == KeyConversion::ToSnakeCase ? camelToSnake(key) : snakeToCamel(key);
        // The lookup uses the key before conversion. When two keys convert to the same name, the
        // one visited later replaces the earlier.
        out.insert(newKey, verbatim.contains(key) ? it.value() : convertValue(it.value(), conversion, verbatim));
    }
    return out;
}

} // namespace

QJsonValue convertKeys(const QJsonValue& value, KeyConversion conversion, const QSet<QString>& verbatimMembers)
{
    return convertValue(value, conversion, verbatimMembers);
}

} // namespace json
