// Decoding a large list reply through the JSON framework against QJsonDocument::fromJson alone on the same bytes.
// The framework (parse + strict decode into records) should cost at most three times the bare parse.
// Usage: bench_json [megabytes=10] [rounds=7]. Exits 1 when the ratio is above 3.
#include "BenchTiming.h"
#include "json/Json.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>

namespace {

// Field names are camelCase while the reply's keys are snake_case (person_id), so decoding relies
// on the json::snakeCaseReplies option that main passes.
struct Attendee {
    QString personId;
    QString displayName;
    std::optional<QString> role;
    bool present = false;
    BOARDLYN_JSON_FIELDS(Attendee, personId, displayName, role, present)
};

struct AgendaItem {
    QString itemId;
    QString title;
    std::optional<QString> presenter;
    std::optional<qint64> durationMinutes;
    QList<QString> tags;
    BOARDLYN_JSON_FIELDS(AgendaItem, itemId, title, presenter, durationMinutes, tags)
};

struct Meeting {
    QString id;
    QString companyId;
    QString title;
    std::optional<QString> venue;
    std::optional<QString> meetingAt;
    qint64 sequence = 0;
    double quorumRatio = 0;
    bool isVirtual = false;
    QList<AgendaItem> agendaItems;
    QList<Attendee> attendees;
    QMap<QString, QString> facts;
    // Held as a raw JSON value, so the nested object needs no record type.
    std::optional<QJsonValue> meta;
    BOARDLYN_JSON_FIELDS(Meeting, id, companyId, title, venue, meetingAt, sequence, quorumRatio, isVirtual,
                         agendaItems, attendees, facts, meta)
};

// The service's shape: snake_case keys, optionals sometimes missing or null, map keys in any case, unknown keys.
QByteArray makeReply(qsizetype targetBytes)
{
    QByteArray out;
    // The size is tested only before a record starts, so the last record runs past targetBytes;
    // the extra 4096 bytes give it room without another allocation.
    out.reserve(targetBytes + 4096);
    out += '[';
    // A target of 0 writes no record and leaves "[]", which main must cope with.
    for (int m = 0; out.size() < targetBytes; ++m) {
        if (m)
            out += ',';
        const QByteArray n = QByteArray::number(m);
        out += R"({"id":"meeting-)" + n + R"(","company_id":"company-)" + QByteArray::number(m % 97) +
               R"(","title":"Board meeting number )" + n + R"( of the year, with a \"quoted\" word",)";
        // Venue takes three forms: m = 1 writes text, m = 3 writes null, and m = 6 leaves the key
        // out.
        if (m % 3)
            out += R"("venue":"Conference room )" + QByteArray::number(m % 7) + R"(, 12 Marina Road, Lagos",)";
        else if (m % 2)
            out += R"("venue":null,)";
        // Both remainders keep two digits: days run from 10 to 27 and ratios from 0.50 to 0.99, so
        // m = 57 gives day 13 and 0.57.
        out += R"("meeting_at":"2026-03-)" + QByteArray::number(10 + m % 18) + R"(T10:30:00Z","sequence":)" + n +
               R"(,"quorum_ratio":0.)" + QByteArray::number(50 + m % 50) + R"(,"is_virtual":)" +
               (m % 2 ? "true" : "false") + R"(,"server_revision":)" + n + R"(,"agenda_items":[)";
        for (int i = 0; i < 6; ++i) {
            if (i)
                out += ',';
            out += R"({"item_id":"item-)" + n + '-' + QByteArray::number(i) + R"(","title":"Agenda item )" +
                   QByteArray::number(i) + R"(: approval of the accounts and reports",)";
            // Each optional field brings its own trailing comma, which stays valid JSON only
            // because tags is always written after them.
            if ((m + i) % 2)
                out += R"("presenter":"Director )" + QByteArray::number(i) + R"(",)";
            if ((m + i) % 3)
                out += R"("duration_minutes":)" + QByteArray::number(5 + i * 5) + ',';
            out += R"("tags":["finance","annual"]})";
        }
        out += R"(],"attendees":[)";
        for (int a = 0; a < 5; ++a) {
            if (a)
                out += ',';
            // Ids wrap after 1000 people, so meeting 200 starts again at person-0.
            out += R"({"person_id":"person-)" + QByteArray::number((m * 5 + a) % 1000) +
                   R"(","display_name":"Adaeze Okafor-)" + QByteArray::number(a) + '"';
            if (a % 2)
                out += R"(,"role":"Director")";
            // The QByteArray wrapper is needed because a string literal and the plain char pointer
            // from the conditional cannot be added.
            out += R"(,"present":)" + QByteArray(a % 3 ? "true" : "false") + '}';
        }
        out += R"(],"facts":{"Share Capital":"1,000,000","rc_number":"RC)" + n +
               R"(","Registered Office":"12 Marina Road"},"meta":{"source_system":"import","version":3}})";
    }
    out += ']';
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Text that is not a number becomes 0, which yields the empty list.
    const double megabytes = args.size() > 1 ? args[1].toDouble() : 10.0;
    const int rounds = args.size() > 2 ? args[2].toInt() : 7;
    const QByteArray bytes = makeReply(qsizetype(megabytes * 1024 * 1024));

    qsizetype count = 0;
    // One decode outside the timed runs keeps the record count and the last ratio, so the printed
    // line shows that real values came through.
    const double decodeCheck = [&] {
        const auto meetings = json::decodeBytes<QList<Meeting>>(bytes, json::snakeCaseReplies);
        count = meetings.size();
        // back() must not be called on an empty list.
        return meetings.isEmpty() ? 0.0 : meetings.back().quorumRatio;
    }();

    // Both timed bodies add their sizes here and the total is printed, so the compiler cannot drop
    // the work as unused.
    qsizetype sink = 0;
    // The document is local to the lambda, so freeing it is timed too, just as the decoded records
    // are freed inside the other measurement.
    const double parseUs = medianMicros(rounds, [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        sink += doc.array().size();
    });
    const double frameworkUs = medianMicros(rounds, [&] {
        const auto meetings = json::decodeBytes<QList<Meeting>>(bytes, json::snakeCaseReplies);
        sink += meetings.size();
    });
    // Medians of 40 ms for the parse and 100 ms for the framework give 2.50, which meets the goal.
    const double ratio = frameworkUs / parseUs;
    std::printf("reply: %.1f MB, %lld records (check %.2f, %lld)\n", double(bytes.size()) / (1024 * 1024),
                static_cast<long long>(count), decodeCheck, static_cast<long long>(sink));
    std::printf("QJsonDocument::fromJson     %8.1f ms (median of %d)\n", parseUs / 1000, rounds);
    std::printf("json::decodeBytes (framework) %6.1f ms (median of %d)\n", frameworkUs / 1000, rounds);
    std::printf("ratio framework / fromJson  %8.2f (goal <= 3.00, %s)\n", ratio, bench::verdict(ratio <= 3.0));
    // The outcome reaches this call only through bench::verdict, so the ratio line has to be
    // printed first.
    return bench::exitCode();
}
