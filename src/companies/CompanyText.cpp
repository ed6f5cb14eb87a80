/*
 * Turns a company's standing, attention items and name into what its row shows, and reads amounts
 * typed by a person. Rank, label and tone come from one bucket table, so ordering and colouring
 * follow the same reading of a status. A row's line is taken from the most urgent attention item,
 * else from a reason of the standing, else from the next deadline. Typed amounts are first reduced
 * to a bare figure, and the share capital check builds on that reading.
 */
#include "companies/CompanyText.h"

#include "platform/DisplayDates.h"
#include "platform/Graphemes.h"
#include "platform/TextTrim.h"

#include <QRegularExpression>

#include <cmath>
#include <algorithm>
#include <array>

namespace companies {

namespace {

// The table lives as long as the program, so callers may hold on to the reference. An entry's
// position must equal its rank, as bucketIndex() serves both as index and as rank.
const StandingBucket& bucketAt(int index)
{
    static const std::array<StandingBucket, 5> buckets{{
        {0, QStringLiteral("Overdue"), Tone::overdue},
        {1, QStringLiteral("Due soon"), Tone::dueSoon},
        {2, QStringLiteral("Needs review"), Tone::review},
        {3, QStringLiteral("Up to date"), Tone::upToDate},
    }};
    return buckets[index];
}

int bucketIndex(const QString& status)
{
    if (status == QLatin1String("exposed"))
        return 0;
    if (status == QLatin1String("due"))
        return 1;
    if (status == QLatin1String("review"))
        return 2;
    // "clear" and every unknown value both end here, so standingTone() has to look at the status
    // again to tell them apart.
    return 3;
}

// Expects the piece already lower-cased and compares it whole, which is why "(pty)" has an entry
// beside "pty".
bool isCompanyFormWord(const QString& lower)
{
    static const QStringList words{QStringLiteral("ltd"), QStringLiteral("limited"), QStringLiteral("plc"),
                                   QStringLiteral("llc"), QStringLiteral("inc"),     QStringLiteral("pty"),
                                   QStringLiteral("(pty)"), QStringLiteral("&"),     QStringLiteral("and"),
                                   QStringLiteral("the"), QStringLiteral("of")};
    return words.contains(lower);
}

bool hasAsciiAlnum(const QString& piece)
{
    return std::any_of(piece.begin(), piece.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
    });
}

// A piece from its first letter or number on, in any script: "(Acme)" counts from its "A".
QString fromFirstLetterOrNumber(const QString& piece)
{
    for (const QStringView character : Graphemes::split(piece)) {
        // Testing the whole code point lets letters stored as surrogate pairs count. The pointer
        // difference is the offset in UTF-16 units that mid() needs, so the views must point into
        // piece itself.
        if (QChar::isLetterOrNumber(character.toUcs4().value(0)))
            return piece.mid(character.data() - piece.constData());
    }
    return {};
}

// Due dates are compared as text, which follows the calendar for year-first dates: "2025-03-01"
// sorts before "9999", so undated items come last within their level.
QString dueKey(const std::optional<QString>& due)
{
    return due.value_or(QStringLiteral("9999"));
}

} // namespace

const StandingBucket& standingBucket(const QString& status)
{
    return bucketAt(bucketIndex(status));
}

int standingRank(const QString& status)
{
    return bucketIndex(status);
}

Tone standingTone(const QString& status)
{
    const Tone tone = standingBucket(status).tone;
    // An unknown status such as "paused" shares the last bucket but must not look up to date, so
    // only an exact "clear" keeps that tone.
    return tone == Tone::upToDate && status != QLatin1String("clear") ? Tone::other : tone;
}

int avatarTone(const QString& text)
{
    // Unsigned arithmetic wraps on long texts instead of overflowing. "AB" gives 65 * 31 + 66 =
    // 2081, and 2081 % 6 = 5.
    quint32 h = 0;
    for (QChar c : text)
        h = h * 31u + c.unicode();
    return int(h % 6u);
}

QString nameInitials(const QString& name)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList kept;
    for (const QString& piece : name.split(whitespace, Qt::SkipEmptyParts)) {
        // Skipped pieces do not count towards the two: "The Acme Trading (Pty) Ltd" keeps "Acme"
        // and "Trading".
        if (isCompanyFormWord(piece.toLower()) || !hasAsciiAlnum(piece))
            continue;
        kept.append(piece);
        if (kept.size() == 2)
            break;
    }
    // Leading punctuation is cut only now, because the form words above are matched with their
    // brackets on.
    for (QString& piece : kept)
        piece = fromFirstLetterOrNumber(piece);
    const QString initials = Graphemes::initials(kept.join(QLatin1Char(' ')));
    // A name made only of form words, such as "Ltd", or one without Latin letters or digits keeps
    // no piece and falls back to its own first character.
    return initials.isEmpty() ? Graphemes::left(trimSpacesAndTabs(name), 1).toUpper() : initials;
}

QList<PelmarAttentionItem> orderedAttention(const QList<PelmarAttentionItem>& items)
{
    QList<PelmarAttentionItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PelmarAttentionItem& a, const PelmarAttentionItem& b) {
        const int ra = standingRank(a.level);
        const int rb = standingRank(b.level);
        if (ra != rb)
            return ra < rb;
        return dueKey(a.dueDate) < dueKey(b.dueDate);
    });
    return sorted;
}

RowLine rowLine(const PelmarCompany& company, const QList<PelmarAttentionItem>& items)
{
    if (std::optional<RowLine> attention = attentionLine(company, items))
        return std::move(*attention);
    RowLine line;
    line.kind = RowLine::Kind::Deadline;
    if (!company.nextDeadline) {
        line.text = QStringLiteral("Nothing due");
        return line;
    }
    line.text = QStringLiteral("Next: ") + company.nextDeadline->title + QStringLiteral(" · ")
        + displayDay(company.nextDeadline->dueDate);
    return line;
}

std::optional<RowLine> attentionLine(const PelmarCompany& company, const QList<PelmarAttentionItem>& items)
{
    RowLine line;
    if (!items.isEmpty()) {
        const QList<PelmarAttentionItem> sorted = orderedAttention(items);
        const PelmarAttentionItem& top = sorted.first();
        line.kind = RowLine::Kind::Attention;
        line.text = top.text;
        line.tone = top.level;
        line.cost = top.cost;
        // The top item is already on the line, so three items leave 2 to mention.
        line.more = int(items.size()) - 1;
        return line;
    }
    const PelmarStanding& standing = company.standing;
    // With no items the standing is shown through its reasons. A "clear" standing, or one without
    // reasons, gives no line, and rowLine() then turns to the next deadline.
    if (standing.status != QLatin1String("clear") && !standing.reasons.isEmpty()) {
        const auto match = std::find_if(standing.reasons.begin(), standing.reasons.end(),
                                        [&](const PelmarStandingReason& r) { return r.level == standing.status; });
        // A reason of the company's own level explains the dot's colour best; the first one stands
        // in when none matches, and the test above ensures there is one.
        const PelmarStandingReason& reason = match != standing.reasons.end() ? *match : standing.reasons.first();
        line.kind = RowLine::Kind::Attention;
        line.text = reason.text;
        line.tone = standing.status;
        return line;
    }
    return std::nullopt;
}

QString displayDay(const QString& serviceDate)
{
    if (const std::optional<QDateTime> date = parseISODateTime(serviceDate))
        return formatDisplayDate(*date, QStringLiteral("d MMM yyyy"));
    return serviceDate;
}

std::optional<double> readTypedNumber(const QString& text)
{
    // Blanks of every kind (a space, a no-break or thin space between groups) and currency signs go.
    QString compact;
    // "R 1 250 000.50" becomes "R1250000.50" here; currency codes are letters, so they are left
    // for the pattern.
    for (const QChar c : text) {
        if (!c.isSpace() && c.category() != QChar::Symbol_Currency)
            compact += c;
    }
    // A sign, a currency code before or after the figure, commas only between groups of three (a decimal comma would
    // be read ten times too big) and one decimal point.
    static const QRegularExpression shape(
        QStringLiteral("^([+\\-\\x{2212}])?(?:ZAR|NGN|KES|KSH|USD|EUR|GBP|R|N)?([+\\-\\x{2212}])?"
                       "((?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)?(?:\\.[0-9]+)?)(?:ZAR|NGN|KES|KSH|USD|EUR|GBP|R|N)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = shape.match(compact);
    // Every part of the pattern is optional, so "R" alone or an empty text matches too, but with
    // no figure.
    if (!match.hasMatch() || match.captured(3).isEmpty())
        return std::nullopt;
    // The sign may stand before or after the code: "-R500" fills the first group and "R-500" the
    // second, and both read as -500.
    if (match.hasCaptured(1) && match.hasCaptured(2))
        return std::nullopt; // two signs
    QString figure = match.captured(3);
    figure.remove(QLatin1Char(','));
    bool ok = false;
    const double value = figure.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const QString sign = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
    // The pattern admits only plus, hyphen and the U+2212 minus, so whatever is not a plus is
    // negative.
    const bool negative = !sign.isEmpty() && sign != QLatin1String("+");
    return negative && value != 0 ? -value : value; // "-0" is 0
}

std::optional<QString> shareCapitalProblem(const QString& text)
{
    const QString capital = trimSpacesAndTabs(text);
    if (capital.isEmpty())
        return std::nullopt;
    // "abc" gets the first message and "R0" the second, while "R 1,000" reads as 1000 and passes.
    const std::optional<double> amount = readTypedNumber(capital);
    if (!amount)
        return QStringLiteral("Enter an amount, such as 1,000,000.");
    // A company cannot be formed with no capital or less than none.
    if (*amount <= 0)
        return QStringLiteral("Enter an amount above 0, such as 1,000,000.");
    return std::nullopt;
}

} // namespace companies
