/*
 * Checks how meeting history is read from JSON along two paths. The strict path decodes a stored
 * fixture into HistoryPage and HistoryRow, and a table of single edits to that fixture shows which
 * ones make decoding fail. The lenient path hands raw reply bodies to
 * NativeHistoryService::parseList and checks which rows survive and which replies throw. The last
 * test takes the first fixture row as its base and changes it field by field to exercise
 * comparison and hashing, so its edits depend on that row's values.
 */
#include "library/HistoryRow.h"
#include "library/NativeHistoryService.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

// The types map links the name in a row's second field, "page", to the HistoryPage recoder that
// kit::check is given. A row for another record type needs its own entry here.
class HistoryRowTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{{QStringLiteral("page"), kit::recode<HistoryPage>()}};

private slots:
    // The fixture mixes key styles: its first item uses snake_case and its second camelCase, and
    // one decode call with snakeCaseReplies has to accept both.
    void readsBothKeyForms()
    {
        const QJsonValue source = kit::load(QStringLiteral("history_page.json"));
        kit::roundTrip<HistoryRow>(kit::at(source, QStringLiteral("items[0]")));
        const HistoryPage page = json::decode<HistoryPage>(source, json::snakeCaseReplies);
        QVERIFY(page.hasMore);
        // QCOMPARE returns from the test on a mismatch, so the indexing below cannot run past a
        // short list.
        QCOMPARE(page.items.size(), 2);
        const HistoryRow& full = page.items[0];
        QCOMPARE(full.fileName, QStringLiteral("board-march.m4a"));
        QCOMPARE(full.companyName, std::optional<QString>(QStringLiteral("Acme Ltd")));
        QCOMPARE(full.meetingDate, std::optional<QString>(QStringLiteral("2026-03-03")));
        QVERIFY(full.hasMinutes);
        const HistoryRow& bare = page.items[1]; // camelCase keys, no optionals
        QCOMPARE(bare.fileName, QStringLiteral("audit.mp3"));
        QCOMPARE(bare.createdAt, QStringLiteral("2026-02-11T16:00:00+01:00"));
        QVERIFY(!bare.companyName && !bare.duration && !bare.meetingType && !bare.meetingDate);
    }

    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString f = QStringLiteral("history_page.json");
        const QString t = QStringLiteral("page");
        // Required keys get two rows each, since std::nullopt stands for a removed key and
        // QJsonValue::Null for a key that is present but null. Both must fail.
        for (const char* key : {"id", "title", "file_name", "created_at", "has_minutes"}) {
            const QString path = QStringLiteral("items[0].") + QLatin1String(key);
            QTest::addRow("%s missing", key) << kit::Row{f, t, path, std::nullopt, Expect::Fails};
            QTest::addRow("%s null", key) << kit::Row{f, t, path, QJsonValue::Null, Expect::Fails};
        }
        for (const char* key : {"company_name", "duration", "meeting_type", "meeting_date"})
            QTest::addRow("%s null", key)
                << kit::Row{f, t, QStringLiteral("items[0].") + QLatin1String(key), QJsonValue::Null, Expect::Absent};
        // The strict path converts nothing: the text "true" is no boolean and the number 4320 is
        // no duration text.
        strictRow("has_minutes as text", {f, t, "items[0].has_minutes", "true", Expect::Fails});
        strictRow("duration as a number", {f, t, "items[0].duration", 4320, Expect::Fails});
        strictRow("has_more missing", {f, t, "has_more", std::nullopt, Expect::Fails});
        strictRow("items missing", {f, t, "items", std::nullopt, Expect::Fails});
        // An empty list is a valid page, while a page without the list is not.
        strictRow("items empty", {f, t, "items", QJsonArray{}, Expect::Kept});
        strictRow("unknown key", {f, t, "items[0].speakers", 3, Expect::Ignored});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    // The history service's list is read leniently: a row without its three texts is dropped, any other field of the
    // wrong type reads as absent; a reply that is not a list of objects fails whole.
    void historyServiceList()
    {
        // The second row has a numeric id and the fourth has none, so two of the four remain and
        // "c" moves up to index 1. The numeric hasMore of 1 is still expected to read as true.
        const QByteArray body = R"({"items": [
            {"id": "a", "title": "Board", "fileName": "a.m4a", "createdAt": "2026-01-01T10:00:00Z", "summary": "S",
             "minutes": "M", "duration": "1h", "companyName": "Acme", "notes": "N", "actionNotesStatus": "ready",
             "segments": [{"text": "hi"}]},
            {"id": 7, "title": "Numeric id", "fileName": "b.m4a"},
            {"id": "c", "title": "Loose", "fileName": "c.m4a", "summary": 5, "createdAt": null},
            {"title": "No id", "fileName": "d.m4a"}
        ], "hasMore": 1})";
        const NativeHistoryService::Page page = NativeHistoryService::parseList(body);
        QVERIFY(page.hasMore);
        QCOMPARE(page.items.size(), 2);
        const NativeTranscriptHistoryItem& full = page.items[0];
        QCOMPARE(full.fileName, QStringLiteral("a.m4a"));
        QCOMPARE(full.segments.size(), 1);
        QCOMPARE(full.summary, std::optional(QStringLiteral("S")));
        QCOMPARE(full.minutes, std::optional(QStringLiteral("M")));
        QCOMPARE(full.notes, std::optional(QStringLiteral("N")));
        QCOMPARE(full.actionNotesStatus, std::optional(QStringLiteral("ready")));
        QCOMPARE(full.companyName, std::optional(QStringLiteral("Acme")));
        const NativeTranscriptHistoryItem& loose = page.items[1];
        QCOMPARE(loose.id, QStringLiteral("c"));
        QVERIFY(!loose.summary);
        // createdAt is a plain string rather than an optional, so a null in the reply shows up as
        // empty text.
        QCOMPARE(loose.createdAt, QString());
        QVERIFY(!loose.minutes);
        QVERIFY(!NativeHistoryService::parseList(R"({"items": []})").hasMore);

        // A list entry that is not an object fails the whole reply, unlike an object with a bad
        // id, which only loses its own row.
        for (const QByteArray& bad : {QByteArray(R"({"items": {}})"), QByteArray(R"({"items": ["x"]})"),
                                     QByteArray("[]"), QByteArray("not json")}) {
            try {
                NativeHistoryService::parseList(bad);
                // Reached only when parseList returns normally; the offending body becomes the
                // failure message.
                QFAIL(bad.constData());
            } catch (const NativeHistoryError& error) {
                QCOMPARE(error.code(), 0);
                QCOMPARE(error.text(), QStringLiteral("Invalid history response"));
            }
        }
    }

    // Rows are equal only when all nine fields are; each field also moves the hash.
    void equalityCoversEveryField()
    {
        const HistoryRow base = json::decode<HistoryPage>(kit::load(QStringLiteral("history_page.json")),
                                                          json::snakeCaseReplies).items[0];
        // One edit per field. The two resets count as changes only because the fixture row has a
        // company and a meeting date, and hasMinutes only because it starts as true. A field added
        // to HistoryRow needs its own entry, as nothing here detects a missing one.
        QList<std::function<void(HistoryRow&)>> changes{
            [](HistoryRow& r) { r.id += u'x'; },
            [](HistoryRow& r) { r.title += u'x'; },
            [](HistoryRow& r) { r.fileName += u'x'; },
            [](HistoryRow& r) { r.companyName.reset(); },
            [](HistoryRow& r) { r.duration = QStringLiteral("1h 13m"); },
            [](HistoryRow& r) { r.createdAt += u'x'; },
            [](HistoryRow& r) { r.meetingType = QStringLiteral("agm"); },
            [](HistoryRow& r) { r.meetingDate.reset(); },
            [](HistoryRow& r) { r.hasMinutes = false; },
        };
        for (const auto& change : changes) {
            // Starting from a fresh copy keeps the difference to a single field.
            HistoryRow other = base;
            change(other);
            QVERIFY(other != base);
            // Both sides need the same seed, otherwise the hashes could differ without the field
            // playing a part.
            QVERIFY(qHash(other, 5) != qHash(base, 5));
        }
        QCOMPARE(qHash(HistoryRow(base), 5), qHash(base, 5));
    }
};

BOARDLYN_TEST(HistoryRowTest)
#include "HistoryRowTest.moc"
