/*
 * Checks the texts and form logic behind the company pages: dates and spans, due days, fact
 * values, typed numbers, the facts a form sends and the overview lines. Many checks come as a
 * table of rows plus a slot that runs once for each row. Whatever depends on "today" gets a
 * FakeClock, which clockAt builds from a wall time and a zone, so results do not move with the
 * machine's own date. Facts and rule books come from two small helpers, and several texts are
 * tried both with and without a rule book.
 */
#include "FakeClock.h"
#include "TestRegistry.h"
#include "book/CompanyCalls.h"
#include "companies/CompanyText.h"
#include "book/CompanyDayTexts.h"
#include "companies/company/CompanyDetailsForm.h"
#include "companies/company/CompanyFactKeys.h"
#include "companies/company/CompanyOverviewModel.h"

#include <QJsonDocument>
#include <QTest>

using namespace company;

// QTest keeps column values in QVariant, so this type must be known as a meta type before
// addColumn and QFETCH use it for factTexts. The macro has to stay at global scope, outside the
// anonymous namespace below.
Q_DECLARE_METATYPE(PelmarFactValue)

namespace {

// A clock at `local` wall time on `day` in `zone`.
FakeClock clockAt(QDate day, QTime local, const char* zone)
{
    const QTimeZone tz(zone);
    // The clock takes the instant in UTC and the zone beside it. 23:30 on 15 January 2026 in New
    // York becomes 04:30 UTC on 16 January, so a text that counted from the UTC date would be a
    // day off.
    return FakeClock(QDateTime(day, local, tz).toUTC(), tz);
}

// A rule book with just the members set here; the rest keep their defaults. Its single company
// type is "private", which makes any other type id an unknown one for factTexts.
PelmarJurisdiction rules(const QString& code, const QString& name, const QString& registry, const QString& shortName)
{
    PelmarJurisdiction j;
    j.code = code;
    j.name = name;
    j.registry = registry;
    j.number.label = QStringLiteral("RC number");
    j.number.shortName = shortName;
    // The dash inside the name matters: factTexts expects "Private limited by shares", so the
    // display has to drop it.
    j.companyTypes = {{QStringLiteral("private"), QStringLiteral("Private \u2014 limited by shares"), QStringLiteral("Ltd")}};
    return j;
}

// A fact that carries a value and nothing else. registryLines sets asOf and source afterwards on
// the facts that need them.
PelmarFact fact(PelmarFactValue value)
{
    return PelmarFact{std::move(value), std::nullopt, std::nullopt, std::nullopt};
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, whose QFETCH variables must match the columns by name
// and by type.
class CompanyTextsTest : public QObject {
    Q_OBJECT
private slots:
    // dayMonthYear is the result of dayMonthYearText; day and month are the two halves of
    // dayMonthParts. On text they cannot read, the first gives the input back unchanged and the
    // second gives two empty strings.
    void dayTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dayMonthYear");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::newRow("plain") << "2024-03-05" << "5 Mar 2024" << "5" << "Mar";
        // The date counts as written: neither the time nor the offset moves it to another day.
        QTest::newRow("with time and zone") << "2024-03-05T23:59:59+02:00" << "5 Mar 2024" << "5" << "Mar";
        // The two functions differ here. The full text needs two-digit month and day and otherwise
        // returns its input, while the parts still come out as 5 and Mar.
        QTest::newRow("short text") << "2024-3-5" << "2024-3-5" << "5" << "Mar";
        QTest::newRow("month zero") << "2024-00-10" << "2024-00-10" << "" << "";
        QTest::newRow("month 13") << "2024-13-01" << "2024-13-01" << "" << "";
        // The month must lie in 1 to 12, but the day is not held against the length of the month,
        // so 45 passes through.
        QTest::newRow("day past month end") << "2024-02-45" << "45 Feb 2024" << "45" << "Feb";
        QTest::newRow("not a date") << "not a date" << "not a date" << "" << "";
        QTest::newRow("september") << "2025-09-30" << "30 Sep 2025" << "30" << "Sep";
        QTest::newRow("november with time") << "2024-11-20T09:30:00Z" << "20 Nov 2024" << "20" << "Nov";
    }
    void dayTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, dayMonthYear);
        QFETCH(QString, day);
        QFETCH(QString, month);
        QCOMPARE(dayMonthYearText(text), dayMonthYear);
        const auto parts = dayMonthParts(text);
        QCOMPARE(parts.first, day);
        QCOMPARE(parts.second, month);
    }

    void noTextIsEmpty() { QCOMPARE(dayMonthYearText(std::nullopt), QString()); }

    // Days are used up to 60, months from 61 to 729 and years from 730 on.
    void spanTexts_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("text");
        // The column is qint64, and QTest checks the type of each value streamed into a row, so a
        // plain int would stop the test at run time.
        QTest::newRow("1") << qint64(1) << "1 day";
        QTest::newRow("0") << qint64(0) << "0 days";
        QTest::newRow("-3") << qint64(-3) << "-3 days";
        QTest::newRow("60") << qint64(60) << "60 days";
        QTest::newRow("61") << qint64(61) << "2 months";
        QTest::newRow("75") << qint64(75) << "2 months";
        // The expected values fit a month of 30.4 days: 76 / 30.4 is exactly 2.5 and goes up to 3,
        // 75 / 30.4 is about 2.47 and goes down to 2, and 380 / 30.4 is 12.5, which gives 13.
        QTest::newRow("76 rounds half away") << qint64(76) << "3 months";
        QTest::newRow("380") << qint64(380) << "13 months";
        QTest::newRow("729") << qint64(729) << "24 months";
        QTest::newRow("730") << qint64(730) << "2 years";
        // Years are whole years of 365 days, cut off and not rounded: 1094 / 365 is just under 3
        // and still reads as 2.
        QTest::newRow("1094") << qint64(1094) << "2 years";
        QTest::newRow("1095") << qint64(1095) << "3 years";
    }
    void spanTexts()
    {
        QFETCH(qint64, days);
        QFETCH(QString, text);
        QCOMPARE(spanText(days), text);
    }

    // "Today" is the date on the wall clock of the device's zone: 23:30 on 15 Jan in New York is already 16 Jan in
    // UTC, yet the due texts count from 15 Jan there.
    void dueTexts_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QTime>("local");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("days");
        // Five minutes past midnight and 23:30 put the UTC date on the other side of the local one
        // in some zones. In Auckland, 00:05 on 15 January is still 14 January in UTC; in New York,
        // 23:30 is already the 16th. The same nine rows must hold for all six clocks.
        for (const char* zone : {"UTC", "America/New_York", "Pacific/Auckland"}) {
            for (const QTime local : {QTime(0, 5), QTime(23, 30)}) {
                const QByteArray tag = QByteArray(zone) + " " + local.toString("HH:mm").toLatin1();
                // The tag keeps row names distinct across the loops. The return type is spelled
                // out as a reference because QTestData cannot be copied, and the caller streams
                // its values into the row just added.
                const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s %s", tag.constData(), name); };
                row("today") << QString(zone) << local << "2026-01-15" << "Due today" << qint64(0);
                row("tomorrow") << QString(zone) << local << "2026-01-16" << "Due tomorrow" << qint64(1);
                row("yesterday") << QString(zone) << local << "2026-01-14" << "1 day overdue" << qint64(-1);
                row("45 late") << QString(zone) << local << "2025-12-01" << "45 days overdue" << qint64(-45);
                // 16 days are left in January, then 28 in February and 16 in March: 60, the last
                // value still told in days. The next row is one day later and changes to months.
                row("60 ahead") << QString(zone) << local << "2026-03-16" << "In 60 days" << qint64(60);
                row("61 ahead") << QString(zone) << local << "2026-03-17" << "In 2 months" << qint64(61);
                row("2 years") << QString(zone) << local << "2028-01-15" << "In 2 years" << qint64(730);
                // A due date that cannot be read counts as today, so it is never shown as overdue.
                row("unreadable") << QString(zone) << local << "soon" << "Due today" << qint64(0);
                // 01:00 UTC on the 16th is still the evening of the 15th in New York, yet the row
                // expects "tomorrow" in each zone: the written date is compared, not the instant.
                row("with time") << QString(zone) << local << "2026-01-16T01:00:00Z" << "Due tomorrow" << qint64(1);
            }
        }
    }
    void dueTexts()
    {
        QFETCH(QString, zone);
        QFETCH(QTime, local);
        QFETCH(QString, due);
        QFETCH(QString, text);
        QFETCH(qint64, days);
        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid while clockAt reads it.
        const FakeClock clock = clockAt(QDate(2026, 1, 15), local, zone.toLatin1().constData());
        QCOMPARE(dueText(due, clock), text);
        QCOMPARE(daysUntil(due, clock), days);
    }

    void summerTimeDoesNotShiftDays()
    {
        // The night the clocks go forward in New York: still whole calendar days.
        const FakeClock clock = clockAt(QDate(2026, 3, 7), QTime(23, 0), "America/New_York");
        // 7 March 2026 is a Saturday. From 23:00 that night to the start of 9 March just 24 real
        // hours pass, because one is skipped, so counting by hours would give 1 day and not 2. The
        // single weekday in the span is Monday the 9th.
        QCOMPARE(daysUntil(QStringLiteral("2026-03-09"), clock), qint64(2));
        QCOMPARE(businessDaysUntil(QStringLiteral("2026-03-09"), clock), qint64(1));
    }

    // The count starts on the day after today and includes the target. From Wednesday 14 January
    // to Tuesday 20 January that is Thursday, Friday, Monday and Tuesday: 4.
    void businessDays_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("count");
        for (const char* zone : {"UTC", "America/New_York"}) {
            const auto row = [zone](const char* name) -> QTestData& { return QTest::addRow("%s %s", zone, name); };
            // 16 Jan 2026 is a Friday.
            row("friday to monday") << QString(zone) << QDate(2026, 1, 16) << "2026-01-19" << qint64(1);
            row("friday to saturday") << QString(zone) << QDate(2026, 1, 16) << "2026-01-17" << qint64(0);
            row("today") << QString(zone) << QDate(2026, 1, 16) << "2026-01-16" << qint64(0);
            // A past target gives 0 and not a negative count, unlike daysUntil. noticeWarning in
            // the meeting tests shows the same 0 for a past date under a business-day rule.
            row("past") << QString(zone) << QDate(2026, 1, 16) << "2026-01-02" << qint64(0);
            row("three weeks") << QString(zone) << QDate(2026, 1, 16) << "2026-02-06" << qint64(15);
            row("wednesday to next tuesday") << QString(zone) << QDate(2026, 1, 14) << "2026-01-20" << qint64(4);
            row("unreadable") << QString(zone) << QDate(2026, 1, 16) << "2026-1-x" << qint64(0);
        }
    }
    void businessDays()
    {
        QFETCH(QString, zone);
        QFETCH(QDate, today);
        QFETCH(QString, target);
        QFETCH(qint64, count);
        // So late in the evening New York is already on the next UTC day. If "today" were taken
        // from UTC, the row from Wednesday to Tuesday would start on Thursday and give 3 in place
        // of 4.
        const FakeClock clock = clockAt(today, QTime(23, 45), zone.toLatin1().constData());
        QCOMPARE(businessDaysUntil(target, clock), count);
    }

    // The text depends on the kind of value, on the key and on whether there is a rule book, so
    // the rows vary these three.
    void factTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<PelmarFactValue>("value");
        QTest::addColumn<bool>("withRules");
        QTest::addColumn<QString>("text");
        // A flag reads Yes or No whatever the key is: even under registry_status, true does not
        // become "Active".
        QTest::newRow("flag yes") << "registry_status" << PelmarFactValue(true) << true << "Yes";
        QTest::newRow("flag no") << "vat_registered" << PelmarFactValue(false) << false << "No";
        QTest::newRow("type label") << "company_type" << PelmarFactValue("private") << true << "Private limited by shares";
        // An id the rule book does not list is turned into words with capitals. With no rule book
        // at all, as in the next row, the underscore becomes a space and the letters stay as they
        // are.
        QTest::newRow("type unknown") << "company_type" << PelmarFactValue("pty_ltd") << true << "Pty Ltd";
        QTest::newRow("type without rules") << "company_type" << PelmarFactValue("public_ltd") << false << "public ltd";
        QTest::newRow("active") << "registry_status" << PelmarFactValue("active") << true << "Active";
        // The status is matched exactly, including case. Any text here other than lower-case
        // "active", and a missing value too, reads "Inactive".
        QTest::newRow("Active capital") << "registry_status" << PelmarFactValue("Active") << true << "Inactive";
        QTest::newRow("status none") << "registry_status" << PelmarFactValue() << true << "Inactive";
        QTest::newRow("return year") << "last_return_year" << PelmarFactValue(2023) << true << "For 2023";
        // A fact that exists but has no value keeps its lead word, trailing space included. "RC "
        // below follows the same rule.
        QTest::newRow("return year none") << "last_return_year" << PelmarFactValue() << true << "For ";
        QTest::newRow("rc with rules") << "rc_number" << PelmarFactValue("1234567") << true << "RC 1234567";
        // Without a rule book the short name of the number falls back to RC.
        QTest::newRow("rc without rules") << "rc_number" << PelmarFactValue("77") << false << "RC 77";
        QTest::newRow("rc none") << "rc_number" << PelmarFactValue() << true << "RC ";
        QTest::newRow("day") << "last_agm_date" << PelmarFactValue("2024-03-05") << true << "5 Mar 2024";
        // Here just a bare date is rewritten. dayMonthYearText would shorten a date with a time,
        // but a fact value of that form is shown untouched.
        QTest::newRow("day with time stays") << "last_agm_date" << PelmarFactValue("2024-03-05T10:00") << true << "2024-03-05T10:00";
        QTest::newRow("capitalised") << "nature_of_business" << PelmarFactValue("general trading") << true << "General trading";
        QTest::newRow("seven digits") << "employees" << PelmarFactValue(1234567.0) << true << "1234567";
        QTest::newRow("decimal") << "employees" << PelmarFactValue(12.5) << true << "12.5";
        // Whole numbers are written out with no exponent and no grouping. 1e20 lies beyond the
        // range of a 64-bit integer, so the text cannot be made through a cast to qint64.
        QTest::newRow("huge") << "annual_turnover" << PelmarFactValue(1e20) << true << "100000000000000000000";
        QTest::newRow("infinite") << "annual_turnover" << PelmarFactValue(std::numeric_limits<double>::infinity()) << true << "Inf";
        QTest::newRow("empty") << "sector" << PelmarFactValue("") << true << "";
        QTest::newRow("country without store") << "country" << PelmarFactValue("NG") << true << "NG";
        // Raising the first letter has to work on characters beyond ASCII too.
        QTest::newRow("accent first") << "sector" << PelmarFactValue("\u00e9nergie") << true << "\u00c9nergie";
    }
    void factTexts()
    {
        QFETCH(QString, key);
        QFETCH(PelmarFactValue, value);
        QFETCH(bool, withRules);
        QFETCH(QString, text);
        const auto j = withRules ? std::optional(rules("NG", "Nigeria", "CAC", "RC")) : std::nullopt;
        QCOMPARE(factDisplayText(fact(value), key, j), text);
    }

    // No fact at all gives empty text even for a key with its own wording. That differs from a
    // fact without a value, which still gets a text such as "RC ".
    void factTextOfNoFactIsEmpty() { QCOMPARE(factDisplayText(std::nullopt, QStringLiteral("country"), std::nullopt), QString()); }

    void factLabelsAreTheEighteen()
    {
        QCOMPARE(factLabels().size(), 18);
        QCOMPARE(factLabels().first(), qMakePair(QStringLiteral("country"), QStringLiteral("Country")));
        QCOMPARE(factLabels().last(), qMakePair(QStringLiteral("moi_agm"), QStringLiteral("MOI requires an AGM")));
        // This key has no entry in the label list, although its values can be displayed and
        // edited. An unlisted key yields an empty label.
        QCOMPARE(factLabel(QStringLiteral("annual_turnover")), QString());
    }

    // For rows that are not readable, the last column is a filler and is not compared.
    void numbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << "25" << true << 25.0;
        QTest::newRow("decimal") << "12.5" << true << 12.5;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("grouped") << "1,234.50" << true << 1234.5;
        // A currency sign or code in front is skipped, as are spaces between digits; two rows
        // below, this includes the no-break space and the narrow no-break space.
        QTest::newRow("naira") << "\u20A6 1,200,000" << true << 1200000.0;
        QTest::newRow("rand spaced") << "R 12 000" << true << 12000.0;
        QTest::newRow("code") << "ZAR 5000" << true << 5000.0;
        QTest::newRow("no-break spaces") << "1\u00A0234\u202F567" << true << 1234567.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("minus zero") << "-0" << true << 0.0;
        QTest::newRow("words") << "about ten" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        // A comma is accepted as a group mark with three digits after it, as in 1,234.50. "12,5"
        // is refused, because taking it as 125 would silently store a number ten times too large.
        QTest::newRow("decimal comma") << "12,5" << false << 0.0;
        QTest::newRow("bad grouping") << "1,23" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters after") << "12abc" << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        QFETCH(double, value);
        const auto read = companies::readTypedNumber(typed);
        QCOMPARE(read.has_value(), readable);
        // Reading the value of an empty optional is undefined behaviour, so the number is compared
        // only where one is expected.
        if (readable)
            QCOMPARE(*read, value);
    }

    void changedFactsSendOnlyChanges()
    {
        const PelmarFacts stored{
            {QStringLiteral("employees"), fact(PelmarFactValue(25))},
            {QStringLiteral("is_small"), fact(PelmarFactValue(true))},
            {QStringLiteral("registered_office"), fact(PelmarFactValue("12 Marina Road"))},
            {QStringLiteral("sector"), fact(PelmarFactValue("banking"))},
        };
        // The form holds text for every field: the number 25 becomes "25" and the flag becomes
        // "yes". The country is not among the stored facts, so the field is filled from the
        // fallback.
        DetailsForm form = initialDetailsForm(stored, QStringLiteral("NG"));
        QCOMPARE(form.value(QStringLiteral("employees")), QStringLiteral("25"));
        QCOMPARE(form.value(QStringLiteral("is_small")), QStringLiteral("yes"));
        QCOMPARE(form.value(QStringLiteral("country")), QStringLiteral("NG"));
        // Nothing changed: nothing to send, and the fallback country is not sent either.
        QVERIFY(changedFacts(form, stored, QStringLiteral("NG")).facts.isEmpty());

        // The field goes through the typed-number rules, so the body carries the number 1250 and
        // not the text with its comma.
        form.insert(QStringLiteral("employees"), QStringLiteral("1,250"));
        form.insert(QStringLiteral("is_small"), QStringLiteral("no"));
        form.insert(QStringLiteral("annual_turnover"), QStringLiteral("\u20A62,500,000.50"));
        // The spaces around free text are kept and sent as typed.
        form.insert(QStringLiteral("registered_office"), QStringLiteral(" 3 Broad Street "));
        form.insert(QStringLiteral("sector"), QString()); // emptied: kept as stored, not sent
        // Nothing is stored for this key, yet "yes" is sent as true. The choice between flag and
        // text therefore rests on the key, not on the type of a stored value.
        form.insert(QStringLiteral("e_meetings"), QStringLiteral("yes"));
        form.insert(QStringLiteral("share_capital"), QStringLiteral("no")); // a rule book's own question: text
        const ChangedFacts changed = changedFacts(form, stored, QStringLiteral("NG"));
        QVERIFY(changed.unreadable.isEmpty());
        // Encoding and parsing again compares what really goes over the wire. The match is exact:
        // an unchanged fact, the emptied sector or an extra null member beside "value" would make
        // it fail. The order of members does not matter.
        const QJsonObject body = QJsonDocument::fromJson(PelmarAPI::encodeBody(pelmar::FactsBody{changed.facts})).object();
        QCOMPARE(body, QJsonDocument::fromJson(R"({"facts":{
            "employees":{"value":1250},
            "is_small":{"value":false},
            "annual_turnover":{"value":2500000.5},
            "registered_office":{"value":" 3 Broad Street "},
            "e_meetings":{"value":true},
            "share_capital":{"value":"no"}}})").object());
    }

    void unreadableNumbersAreRefused()
    {
        DetailsForm form{{QStringLiteral("employees"), QStringLiteral("about ten")},
                         {QStringLiteral("annual_turnover"), QStringLiteral("12,5")},
                         {QStringLiteral("registered_office"), QStringLiteral("Lagos")}};
        const ChangedFacts changed = changedFacts(form, {}, QStringLiteral("NG"));
        // Refused keys are expected in alphabetical order, although the form above names employees
        // first. A refused key must not turn up among the facts to send as well.
        QCOMPARE(changed.unreadable, (QStringList{QStringLiteral("annual_turnover"), QStringLiteral("employees")}));
        QVERIFY(!changed.facts.contains(QStringLiteral("employees")));
    }

    void countryChangesAgainstTheFallback()
    {
        // With nothing stored, the country is compared with the fallback: ZA differs from NG and
        // is sent, while picking NG again counts as no change.
        const DetailsForm form{{QStringLiteral("country"), QStringLiteral("ZA")}};
        const ChangedFacts changed = changedFacts(form, {}, QStringLiteral("NG"));
        QCOMPARE(changed.facts.value(QStringLiteral("country")).value, PelmarFactValue("ZA"));
        QVERIFY(changedFacts(DetailsForm{{QStringLiteral("country"), QStringLiteral("NG")}}, {}, QStringLiteral("NG")).facts.isEmpty());
    }

    // A deadline either starts the annual return pack, with an empty tab, or opens the tab named
    // here.
    void deadlineActions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("prepares");
        QTest::addColumn<QString>("tab");
        QTest::newRow("agm") << "agm" << "Plan the AGM" << false << "meetings/agm";
        QTest::newRow("notice") << "notice" << "Open meeting" << false << "meetings";
        QTest::newRow("filing") << "filing" << "Open pack" << false << "filings";
        QTest::newRow("annual return") << "annual_return" << "Prepare the pack" << true << "";
        // An unknown kind never creates a filing: it only opens the filings tab.
        QTest::newRow("unknown") << "beneficial_ownership" << "Open" << false << "filings";
        QTest::newRow("empty") << "" << "Open" << false << "filings";
    }
    void deadlineActions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QFETCH(bool, prepares);
        QFETCH(QString, tab);
        const DeadlineAction action = deadlineAction(kind);
        QCOMPARE(action.label, label);
        // The table holds a plain yes or no, so the other action kinds are not told apart here;
        // label and tab do that.
        QCOMPARE(action.kind == DeadlineAction::Kind::PrepareAnnualReturn, prepares);
        QCOMPARE(action.tab, tab);
    }

    void standingSummaries()
    {
        const PelmarStandingReason open{std::nullopt, QStringLiteral("due"), QStringLiteral("r"), std::nullopt, std::nullopt};
        const PelmarStandingReason info{std::nullopt, QStringLiteral("info"), QStringLiteral("i"), std::nullopt, std::nullopt};
        const PelmarMissingFact missing{QStringLiteral("last_agm_date"), QStringLiteral("q")};
        PelmarStanding s;
        s.status = QStringLiteral("due");
        // Two reasons are open, one is for information, and three facts are missing. Open reasons
        // are counted first and information is left out, which gives 2; the missing facts are not
        // added on top.
        s.reasons = {open, open, info};
        s.missingFacts = {missing, missing, missing};
        QCOMPARE(overview::summary(s, std::nullopt), QStringLiteral("2 things to look at."));
        // With no open reason left, the count falls back to the three missing facts.
        s.reasons = {info};
        QCOMPARE(overview::summary(s, std::nullopt), QStringLiteral("3 things to look at."));
        QCOMPARE(overview::openReasons(s).size(), 0);
        // One open reason again outranks the three missing facts, and the noun turns singular.
        s.reasons = {open};
        QCOMPARE(overview::summary(s, std::nullopt), QStringLiteral("1 thing to look at."));
        s.reasons.clear();
        s.missingFacts.clear();
        QCOMPARE(overview::summary(s, std::nullopt), QStringLiteral("0 things to look at."));
        // The status picks the sentence, not the empty lists: with the same empty lists, "due"
        // gave "0 things" just above. The registry's name comes from the rule book, or is plain
        // "registry" without one.
        s.status = QStringLiteral("clear");
        QCOMPARE(overview::summary(s, rules("NG", "Nigeria", "CAC", "RC")),
                 QStringLiteral("No CAC deadline is overdue or due in the next 30 days."));
        QCOMPARE(overview::summary(s, std::nullopt), QStringLiteral("No registry deadline is overdue or due in the next 30 days."));
        // A status it does not know still gets a headline.
        QCOMPARE(overview::headline(QStringLiteral("odd")), QStringLiteral("A few details to confirm"));
    }

    void overviewFigures()
    {
        // Cents are cut off and not rounded: 174.9 shows as R174.
        QCOMPARE(overview::feeText({174.9, 349.5}), QStringLiteral("R174 on time \u00B7 R349 late"));
        QCOMPARE(overview::wholeText(27.8), QStringLiteral("27"));
        // Cutting goes toward zero; rounding down would give -3.
        QCOMPARE(overview::wholeText(-2.5), QStringLiteral("-2"));
        QCOMPARE(overview::wholeText(std::nullopt), QStringLiteral("\u2014"));
        // The text shows every digit of the double nearest to 1e30, a value far outside the 64-bit
        // integer range.
        QCOMPARE(overview::wholeText(1e30), QStringLiteral("1000000000000000019884624838656"));
        QCOMPARE(overview::assuranceText(QStringLiteral("audit")), QStringLiteral("Audit"));
        QCOMPARE(overview::assuranceText(QString()), QString());
        // The year comes from the incorporation date. When that is unreadable, or there are no
        // facts at all, the lower bound is 1990.
        QCOMPARE(overview::minYear(PelmarFacts{{QStringLiteral("incorporation_date"), fact(PelmarFactValue("2014-05-12"))}}), 2014);
        QCOMPARE(overview::minYear(PelmarFacts{{QStringLiteral("incorporation_date"), fact(PelmarFactValue("soon"))}}), 1990);
        QCOMPARE(overview::minYear(std::nullopt), 1990);
        const PelmarFacts small{{QStringLiteral("single_member"), fact(PelmarFactValue(true))}};
        // The text "true" is not the flag true, so this company gets the general sentence and not
        // the one without a fixed AGM date.
        const PelmarFacts textual{{QStringLiteral("is_small"), fact(PelmarFactValue("true"))}};
        QCOMPARE(overview::noDeadlinesText(small, std::nullopt),
                 QStringLiteral("No fixed AGM date for this company. File the annual return each year."));
        QVERIFY(overview::noDeadlinesText(textual, std::nullopt).startsWith(QStringLiteral("No dated deadlines yet")));
    }

    void returnYearMenus()
    {
        QCOMPARE(overview::returnYears(2026, 2026), (QList<int>{2026}));
        // A first year after the last one gives an empty menu, not a reversed one.
        QCOMPARE(overview::returnYears(2027, 2026), QList<int>{});
        const QList<int> years = overview::returnYears(1990, 2026);
        // 1990 to 2026 would be 37 years. The menu lists the newest first and stops at 25, so it
        // ends at 2002.
        QCOMPARE(years.size(), 25);
        QCOMPARE(years.first(), 2026);
        QCOMPARE(years.last(), 2002);
    }

    void registryLines()
    {
        // The check date sits on one fact and the source on another, so the first line expected
        // below has to draw on both.
        PelmarFact rc = fact(PelmarFactValue("123"));
        rc.asOf = QStringLiteral("2025-11-03");
        PelmarFact other = fact(PelmarFactValue("x"));
        other.source = QStringLiteral("cac");
        const PelmarFacts facts{{QStringLiteral("rc_number"), rc}, {QStringLiteral("annual_turnover"), other}};
        QCOMPARE(overview::registryLineText(facts, rules("NG", "Nigeria", "CAC", "RC")),
                 std::optional<QString>(QStringLiteral("From the CAC register, checked 3 Nov 2025")));
        // A source without a date leaves out the "checked" part, and without a rule book the
        // register has no name of its own.
        QCOMPARE(overview::registryLineText(PelmarFacts{{QStringLiteral("x"), other}}, std::nullopt),
                 std::optional<QString>(QStringLiteral("From the registry register")));
        // A date alone is not enough: with no source on the facts there is no line at all.
        QCOMPARE(overview::registryLineText(PelmarFacts{{QStringLiteral("rc_number"), rc}}, std::nullopt), std::nullopt);
        QCOMPARE(overview::factRowLabel(QStringLiteral("registry_status"), std::nullopt), QStringLiteral("Registry status"));
        QCOMPARE(overview::factRowLabel(QStringLiteral("registry_status"), rules("NG", "Nigeria", "CAC", "RC")),
                 QStringLiteral("CAC status"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code must be included here,
// after the class, or the test would not link.
BOARDLYN_TEST(CompanyTextsTest)
#include "CompanyTextsTest.moc"
