/*
 * Checks the functions that turn company data into what a list row shows: standing labels and
 * tones, avatar tones, initials, the summary line, dates, and numbers typed by a user. These are
 * plain calls on values, with no server or event loop, and most tests are tables of input and
 * expected output. The rows of odd input matter most, as they fix what is shown when a status,
 * date or name does not have the usual form.
 */
#include "companies/CompanyText.h"

#include "TestRegistry.h"
#include "TestSupport.h"
#include "json/Json.h"

#include <QTest>

using namespace companies;

// Tone is a column type in buckets_data, and Qt Test handles columns through their metatype.
Q_DECLARE_METATYPE(companies::Tone)

namespace {
// Decodes with the snake-case naming, so the JSON below writes keys such as next_deadline and
// due_date.
PelmarCompany companyFrom(const QByteArray& json)
{
    return json::decodeBytes<PelmarCompany>(json, json::snakeCaseReplies);
}
PelmarAttentionItem itemOf(const QString& level, const std::optional<QString>& due, const QString& text,
                           const std::optional<QString>& cost = std::nullopt)
{
    PelmarAttentionItem item;
    item.level = level;
    item.dueDate = due;
    item.text = text;
    item.cost = cost;
    return item;
}
} // namespace

class CompanyTextTest : public QObject {
    Q_OBJECT
private slots:
    // The bucket supplies the pill's tone, while standingTone() gives the dot's. The two part ways
    // for info and for a status not known exactly as written: such a status falls into the clear
    // bucket with rank 3, but its dot is other. Comparison is case-sensitive, so Exposed does not
    // count as exposed.
    void buckets_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tone>("pill");
        QTest::addColumn<Tone>("dot");
        QTest::newRow("exposed") << "exposed" << 0 << "Overdue" << Tone::overdue << Tone::overdue;
        QTest::newRow("due") << "due" << 1 << "Due soon" << Tone::dueSoon << Tone::dueSoon;
        QTest::newRow("review") << "review" << 2 << "Needs review" << Tone::review << Tone::review;
        QTest::newRow("clear") << "clear" << 3 << "Up to date" << Tone::upToDate << Tone::upToDate;
        QTest::newRow("info: up-to-date pill, other dot")
            << "info" << 3 << "Up to date" << Tone::upToDate << Tone::other;
        QTest::newRow("case matters") << "Exposed" << 3 << "Up to date" << Tone::upToDate << Tone::other;
    }
    void buckets()
    {
        QFETCH(QString, status);
        const StandingBucket& bucket = standingBucket(status);
        QTEST(standingRank(status), "rank");
        QTEST(bucket.rank, "rank");
        QTEST(bucket.label, "label");
        QTEST(bucket.tone, "pill");
        QTEST(standingTone(status), "dot");
    }

    // The expected values fit a 32-bit hash, h = h * 31 + character code from 0, followed by h %
    // 6. For ab that is 97 * 31 + 98 = 3105, remainder 3. For abcdefg h wraps to 3088675940,
    // remainder 2; held in a signed integer the same bits would give -2, which is no valid tone
    // here.
    void avatarTones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("a") << "a" << 1;
        QTest::newRow("ab: remainder 3") << "ab" << 3;
        QTest::newRow("abcdefg: h above 2^31, unsigned remainder") << "abcdefg" << 2;
    }
    void avatarTones()
    {
        QFETCH(QString, text);
        QTEST(avatarTone(text), "tone");
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("plc dropped") << "Harbour Energy plc" << "HE";
        // The, Ltd and the ampersand are all left out, so a single initial remains; the result is
        // not padded to two.
        QTest::newRow("only one piece left") << "The Ltd & Sons" << "S";
        QTest::newRow("digits count") << "123 Holdings Ltd" << "1H";
        // When no piece is left, the first character of the name stands in, even if it is
        // punctuation. Only a blank name gives an empty result.
        QTest::newRow("all dropped: first character") << "(Pty) Ltd" << "(";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("lower case raised") << "acme widgets" << "AW";
        QTest::newRow("piece without Latin letters skipped") << "Ωmega Δelta Corp" << "ΩΔ";
        QTest::newRow("non-Latin only: first character") << "  Ωμέγα  " << "Ω";
        QTest::newRow("first letter after punctuation") << "(Acme) Mining" << "AM";
        QTest::newRow("combining mark kept") << "E\u0301cole Mining" << "E\u0301M";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(nameInitials(name), initials);
    }

    void attentionOrder()
    {
        // Level outranks date: the review item has the earliest date but comes last. Within
        // exposed, the dated item goes before the undated ones, and those two keep the order they
        // were given in.
        const QList<PelmarAttentionItem> items{itemOf("review", "2025-01-01", "r"), itemOf("exposed", std::nullopt, "x-undated"),
                                               itemOf("exposed", "2025-03-01", "x-dated"), itemOf("exposed", std::nullopt, "x-undated-2")};
        const QList<PelmarAttentionItem> sorted = orderedAttention(items);
        QStringList texts;
        for (const auto& item : sorted)
            texts << item.text;
        QCOMPARE(texts, (QStringList{"x-dated", "x-undated", "x-undated-2", "r"}));
    }

    void rowLines_data()
    {
        QTest::addColumn<QByteArray>("company");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<int>("more");
        QTest::addColumn<QString>("cost");
        const QByteArray clearNoDeadline = R"({"id":"c","name":"C","standing":{"status":"clear","reasons":[{"level":"due","text":"Why"}],"missing_facts":[]}})";
        const QByteArray dueReasons = R"({"id":"c","name":"C","standing":{"status":"due","reasons":[{"level":"review","text":"R"},{"level":"due","text":"D"}],"missing_facts":[]}})";
        // The status is exposed but its only reason is of level review. The text falls back to
        // that reason, while the tone still comes from the status.
        const QByteArray reviewNoMatch = R"({"id":"c","name":"C","standing":{"status":"exposed","reasons":[{"level":"review","text":"First"}],"missing_facts":[]}})";
        const QByteArray deadline = R"({"id":"c","name":"C","standing":{"status":"clear","reasons":[],"missing_facts":[]},"next_deadline":{"kind":"filing","title":"Annual return","due_date":"2025-06-30","level":"due"}})";
        const QByteArray unreadable = R"({"id":"c","name":"C","standing":{"status":"clear","reasons":[],"missing_facts":[]},"next_deadline":{"kind":"filing","title":"Annual return","due_date":"soon","level":"due"}})";
        QTest::newRow("clear, nothing due, reasons ignored") << clearNoDeadline << 0 << "Nothing due" << "" << 0 << "";
        QTest::newRow("reason of the status's level") << dueReasons << 0 << "D" << "due" << 0 << "";
        QTest::newRow("else the first reason") << reviewNoMatch << 0 << "First" << "exposed" << 0 << "";
        QTest::newRow("next deadline") << deadline << 0 << "Next: Annual return · 30 Jun 2025" << "" << 0 << "";
        QTest::newRow("unreadable due date shown raw") << unreadable << 0 << "Next: Annual return · soon" << "" << 0 << "";
        // Attention items take precedence over the standing: the status is clear, yet the top item
        // gives text, tone and cost. The undated exposed item and the review item are the 2 more.
        QTest::newRow("three items: top is the dated exposed one") << clearNoDeadline << 3 << "Dated" << "exposed" << 2 << "25,000";
    }
    void rowLines()
    {
        QFETCH(QByteArray, company);
        QFETCH(int, items);
        QList<PelmarAttentionItem> list;
        if (items == 3)
            list = {itemOf("review", std::nullopt, "Review"), itemOf("exposed", "2025-03-01", "Dated", QStringLiteral("25,000")),
                    itemOf("exposed", std::nullopt, "Undated")};
        const RowLine line = rowLine(companyFrom(company), list);
        QTEST(line.text, "text");
        QTEST(line.tone, "tone");
        QTEST(line.more, "more");
        // A missing cost and an empty one look the same to this check.
        QTEST(line.cost.value_or(QString()), "cost");
    }

    void displayDays_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("shown");
        QTest::newRow("day") << "2014-05-06" << "6 May 2014";
        QTest::newRow("end of June") << "2025-06-30" << "30 Jun 2025";
        QTest::newRow("first of January") << "2026-01-01" << "1 Jan 2026";
        // Text that cannot be read as a date is passed through unchanged, which the unreadable row
        // of rowLines_data relies on too.
        QTest::newRow("not a date") << "soon" << "soon";
    }
    void displayDays()
    {
        QFETCH(QString, service);
        QFETCH(QString, shown);
        QCOMPARE(displayDay(service), shown);
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal kept") << "12.5" << true << 12.5;
        QTest::newRow("sign kept") << "-3" << true << -3.0;
        QTest::newRow("grouping stripped") << "1,234.50" << true << 1234.5;
        // Currency marks may stand before or after the number, and commas or spaces may group
        // digits. A sign may come before the mark, as in -R 5, but not between digits, as in 3-4.
        QTest::newRow("currency sign") << "₦ 1,000,000" << true << 1000000.0;
        QTest::newRow("currency code after") << "250 000 ZAR" << true << 250000.0;
        QTest::newRow("rand before, sign first") << "-R 5" << true << -5.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("plus") << "+7" << true << 7.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("two signs") << "--3" << false << 0.0;
        QTest::newRow("sign inside") << "3-4" << false << 0.0;
        QTest::newRow("words") << "twelve" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        // Dropping the letter as if it were a currency mark would give 123, and reading an
        // exponent would give 12000; the text is refused instead.
        QTest::newRow("exponent is no grouping") << "12e3" << false << 0.0;
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        QFETCH(double, value);
        const std::optional<double> read = readTypedNumber(typed);
        QCOMPARE(read.has_value(), readable);
        // An unreadable row has no number to dereference, so the 0.0 in its value column is only a
        // filler.
        if (readable)
            QCOMPARE(*read, value);
    }
};

BOARDLYN_TEST(CompanyTextTest)
#include "CompanyTextTest.moc"
