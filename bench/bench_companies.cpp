// Reading a large "/pelmar/companies" reply into company records, timed against parsing the same bytes with
// QJsonDocument alone. Prints both times and their ratio; exits 1 when reading takes more than three times as long.
//
//   bench_companies [companies=5000] [rounds=30]

#include "BenchTiming.h"
#include "book/records/CompanyRecords.h"
#include "json/Json.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A practice's book: every company with a standing, facts and a deadline; a third with money at risk and reasons.
QByteArray makeCompanies(int count)
{
    const char* countries[] = {"NG", "ZA", "KE"};
    // Standing cycles every five companies and country every three, so a combination returns only
    // after fifteen. "clear" is listed twice: two companies in five carry no reasons.
    const char* statuses[] = {"clear", "clear", "attention", "overdue", "unknown"};
    QJsonArray companies;
    for (int i = 0; i < count; ++i) {
        const QString country = QString::fromLatin1(countries[i % 3]);
        const QString status = QString::fromLatin1(statuses[i % 5]);
        // Month and day are zero-padded and the day stops at 28, so the date is valid in February
        // too: i = 13 gives 2026-02-14.
        const QString due = QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        QJsonArray reasons;
        QJsonArray missing;
        QJsonObject standing{{"status", status}};
        // The second reason leaves out rule_id, source and due_date, so the decoder meets absent
        // fields as well as filled ones.
        if (status != QLatin1String("clear")) {
            reasons.append(QJsonObject{{"rule_id", "annual_return"}, {"level", "high"},
                                       {"text", "Annual return not filed for the last financial year"},
                                       {"source", "Companies register"}, {"due_date", due}});
            reasons.append(QJsonObject{{"level", "medium"}, {"text", "Register of members needs review"}});
        }
        // This cycle is independent of the standing: company 0 is "clear" yet has an exposure of
        // 5000. Amounts climb in steps of 5000 up to 200000, then start again.
        if (i % 3 == 0) {
            standing.insert("exposure", QJsonObject{{"currency", "NGN"}, {"amount", 5000.0 * (i % 40 + 1)},
                                                    {"text", "Late filing penalty"}, {"source", "Penalty schedule"}});
            standing.insert("next_actions", QJsonArray{"Prepare the annual return", "Pay the late filing fee"});
        }
        if (status == QLatin1String("unknown"))
            missing.append(QJsonObject{{"field", "last_agm_date"}, {"question", "When was the last AGM held?"}});
        // Inserted only now because a QJsonArray is stored by value: anything appended afterwards
        // would not reach the standing. A company without reasons or missing facts still sends
        // empty arrays.
        standing.insert("reasons", reasons);
        standing.insert("missing_facts", missing);
        // The values are a string, a number and a boolean, and the keys beside them differ from
        // fact to fact, so decoding has to handle each shape.
        QJsonObject facts{{"country", QJsonObject{{"value", country}, {"source", "registry"}}},
                          {"company_type", QJsonObject{{"value", "private"}, {"source", "registry"}, {"as_of", "2025-11-03"}}},
                          {"share_capital", QJsonObject{{"value", 1000000 + i}, {"quote", "Issued share capital"}}},
                          {"e_meetings", QJsonObject{{"value", i % 2 == 0}}}};
        companies.append(QJsonObject{
            {"id", QStringLiteral("co_%1").arg(i)},
            {"name", QStringLiteral("Company %1 Trading Limited").arg(i)},
            {"assignee_user_id", QStringLiteral("user_%1").arg(i % 7)},
            {"standing", standing},
            {"facts", facts},
            {"country", country},
            {"rc_number", QStringLiteral("RC %1").arg(1000000 + i)},
            {"company_type", "private"},
            {"registry_status", "ACTIVE"},
            {"next_deadline", QJsonObject{{"kind", "annual_return"}, {"title", "Annual return"}, {"due_date", due},
                                          {"level", "high"}, {"source", "Companies register"}}},
            {"directors", 1 + i % 6}});
    }
    return QJsonDocument(QJsonObject{{"companies", companies}}).toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, so such an argument runs one company, not the
    // default 5000.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    const QByteArray bytes = makeCompanies(count);

    // Every result adds to this sum, which is read at the end, so the optimizer cannot drop the
    // timed work as unused.
    qsizetype sink = 0;
    // The reply as the companies store reads it (JSON null allowed); warmed once so key tables are not timed.
    using Reply = std::optional<PelmarCompaniesResponse>;
    // The arrow needs a reply that is not null, which holds because makeCompanies always writes an
    // object.
    sink += json::decodeBytes<Reply>(bytes, json::snakeCaseReplies)->companies.size();
    sink += QJsonDocument::fromJson(bytes).object().size();

    const double parseOnly = medianMicros(rounds, [&] { sink += QJsonDocument::fromJson(bytes).object().size(); });
    const double decode = medianMicros(rounds, [&] { sink += json::decodeBytes<Reply>(bytes, json::snakeCaseReplies)->companies.size(); });
    // Both medians come from the same bytes and number of rounds, so the ratio depends far less on
    // the machine than either time does: 24000 us over 10000 us is 2.40.
    const double ratio = decode / parseOnly;

    std::printf("companies: %d companies, %lld bytes, median of %d rounds\n", count,
                static_cast<long long>(bytes.size()), rounds);
    std::printf("  QJsonDocument::fromJson  %10.0f us\n", parseOnly);
    std::printf("  companies reply decoded  %10.0f us\n", decode);
    // The verdict uses the unrounded ratio: 3.004 prints as 3.00 but misses the goal.
    std::printf("  ratio                    %10.2f x (goal <= 3, %s)\n", ratio, bench::verdict(ratio <= 3.0));
    if (sink < 0)
        std::printf("%lld\n", static_cast<long long>(sink));
    return bench::exitCode();
}
