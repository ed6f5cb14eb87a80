#pragma once
#include "book/records/CompanyRecords.h"

#include <QList>
#include <QString>
#include <optional>

// The standing buckets and the short texts of a company's row, shared by every company screen. The service decides a
// company's bucket; these only name, tone and order it.
namespace companies {

// How a company stands, most urgent first; the views colour each tone. `other` is a value outside the four.
enum class Tone { overdue, dueSoon, review, upToDate, other };

// One standing bucket as it is drawn: "exposed", "due", "review", "clear", every other value reading as the last.
struct StandingBucket {
    int rank; // order of urgency: 0 most urgent
    QString label; // the pill's text
    Tone tone; // the pill's colours
};

// The bucket of a status or attention level; compared exactly (case-sensitive).
const StandingBucket& standingBucket(const QString& status);
// Order of urgency: "exposed" 0, "due" 1, "review" 2, anything else 3.
int standingRank(const QString& status);
// The tone of a status's dot: its bucket's, but `other` for a value outside the four.
Tone standingTone(const QString& status);

// Which of the six avatar tones (0 to 5) a text gets: a hash of its UTF-16 code units.
int avatarTone(const QString& text);
// One or two upper-case initials of a company name, skipping company-form words and pieces without a Latin letter or
// digit; the name's first character when nothing is left.
QString nameInitials(const QString& name);

// The attention items in the order a row shows them: most urgent first, then by due date (undated last); stable.
QList<PelmarAttentionItem> orderedAttention(const QList<PelmarAttentionItem>& items);

// What a company's row says under its name.
struct RowLine {
    enum class Kind { Attention, Deadline };
    Kind kind = Kind::Deadline;
    QString text;
    QString tone;                  // the bucket that colours the dot (Attention only)
    std::optional<QString> cost;   // the top item's cost
    int more = 0;                  // items beyond the top one
};
RowLine rowLine(const PelmarCompany& company, const QList<PelmarAttentionItem>& items);
// The row's line when it is an attention line; none when the row shows the next deadline (nothing is formatted).
std::optional<RowLine> attentionLine(const PelmarCompany& company, const QList<PelmarAttentionItem>& items);

// A service date as "d MMM yyyy" (en_GB), or the text unchanged when it does not read as a date.
QString displayDay(const QString& serviceDate);

// A number typed by a person: blanks, currency signs and codes and thousands commas stripped, one leading sign and
// one decimal point kept. None when what is left is not a number ("12.5.1", "12,5", "abc", "").
std::optional<double> readTypedNumber(const QString& text);

// What is wrong with a share capital as typed or as a client list gives it: none for blanks only (none given) and
// for an amount above 0; otherwise the words to show where it was given.
std::optional<QString> shareCapitalProblem(const QString& text);

} // namespace companies
