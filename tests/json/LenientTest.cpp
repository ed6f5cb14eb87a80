/*
 * Checks how records that read leniently differ from strict ones when JSON is incomplete or badly
 * typed. Static members on a record choose the behaviour: jsonReadsLeniently lets a bad field fall
 * back to its default, and jsonRequired names the fields whose absence still fails the record. The
 * small records below are decoded from literal bytes and compared as a whole or by their entry
 * ids, and two tests also encode them to show that plain JSON is written.
 */
#include "json/Json.h"
#include "json/JsonLenient.h"

#include "TestRegistry.h"

#include <QTest>

namespace {

// An entry lacking its id fails as a record, and LenientList answers that by dropping it. The
// label default is not empty, so a kept default can be told from a field read as empty text.
struct Entry {
    QString id;
    QString label = QStringLiteral("untitled");
    std::optional<qint64> size;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 1> jsonRequired{"id"};
    bool operator==(const Entry&) const = default;
    BOARDLYN_JSON_FIELDS(Entry, id, label, size)
};

// Lenient inside lenient: a bad name fails the folder, a bad entry costs only that entry, and a
// bad list leaves entries empty.
struct Folder {
    QString name;
    json::LenientList<Entry> entries;
    bool open = false;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 1> jsonRequired{"name"};
    bool operator==(const Folder&) const = default;
    BOARDLYN_JSON_FIELDS(Folder, name, entries, open)
};

// With no required field, an unreadable flag still yields a record, and the optional tells that
// case from false.
struct Flagged {
    std::optional<json::LenientBool> flag;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(Flagged, flag)
};

// The same list inside a record read strictly: a list that is not an array of objects fails the record.
struct StrictFolder {
    // Entries without an id are dropped here too, since that is the list's own doing and not the
    // record's.
    json::LenientList<Entry> entries;
    BOARDLYN_JSON_FIELDS(StrictFolder, entries)
};

// The defaults must match those of Entry: fields_data relies on entry("a") being equal to an entry
// read with nothing usable but its id.
Entry entry(const QString& id, const QString& label = QStringLiteral("untitled"), std::optional<qint64> size = {})
{
    return Entry{id, label, size};
}

} // namespace

class LenientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Missing, null and wrongly typed fields keep their defaults; only a required field fails the record.
    void fields_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<Folder>>("expected");
        const Folder empty{QStringLiteral("F"), {}, false};
        QTest::newRow("all there") << QByteArray(R"({"name":"F","entries":[{"id":"a","label":"A","size":3}],"open":true})")
                                   << std::optional(Folder{QStringLiteral("F"), {entry("a", "A", 3)}, true});
        QTest::newRow("optional fields missing") << QByteArray(R"({"name":"F"})") << std::optional(empty);
        QTest::newRow("nulls") << QByteArray(R"({"name":"F","entries":null,"open":null})") << std::optional(empty);
        QTest::newRow("wrong types") << QByteArray(R"({"name":"F","entries":{},"open":"yes"})") << std::optional(empty);
        // The label 7 and the size "big" are discarded one by one while the id is kept, so the
        // entry survives.
        QTest::newRow("entry fields of wrong type keep defaults")
            << QByteArray(R"({"name":"F","entries":[{"id":"a","label":7,"size":"big"}]})")
            << std::optional(Folder{QStringLiteral("F"), {entry("a")}, false});
        QTest::newRow("required field missing") << QByteArray(R"({"entries":[]})") << std::optional<Folder>();
        QTest::newRow("required field null") << QByteArray(R"({"name":null})") << std::optional<Folder>();
        QTest::newRow("required field of wrong type") << QByteArray(R"({"name":1})") << std::optional<Folder>();
        QTest::newRow("not an object") << QByteArray(R"(["F"])") << std::optional<Folder>();
    }
    void fields()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<Folder>, expected);
        // Stays empty when decoding throws, so the rows that expect a refusal compare two empty
        // optionals. Only DecodeError counts as one; another exception would escape the test.
        std::optional<Folder> read;
        try {
            read = json::decodeBytes<Folder>(body);
        } catch (const json::DecodeError&) {
        }
        QCOMPARE(read, expected);
    }

    // Entries without what they need are left out; a list that is not an array of objects reads as none.
    void lists_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("ids");
        // Tells whether StrictFolder accepts the same bytes. It is true even where entries are
        // dropped, and false where the value is not an array made up of objects.
        QTest::addColumn<bool>("strictReads");
        QTest::newRow("all good") << QByteArray(R"([{"id":"a"},{"id":"b"}])") << QStringList{"a", "b"} << true;
        QTest::newRow("entry without id dropped, order kept")
            << QByteArray(R"([{"id":"a"},{"label":"x"},{"id":"c"}])") << QStringList{"a", "c"} << true;
        QTest::newRow("entry with null id dropped") << QByteArray(R"([{"id":null},{"id":"b"}])") << QStringList{"b"}
                                                    << true;
        QTest::newRow("entry with numeric id dropped") << QByteArray(R"([{"id":5},{"id":"b"}])") << QStringList{"b"}
                                                       << true;
        QTest::newRow("empty") << QByteArray("[]") << QStringList{} << true;
        // One element that is not an object spoils the whole list: entry a is good, yet no ids are
        // read.
        QTest::newRow("a string among the entries") << QByteArray(R"([{"id":"a"},"b"])") << QStringList{} << false;
        QTest::newRow("a null among the entries") << QByteArray(R"([{"id":"a"},null])") << QStringList{} << false;
        QTest::newRow("not an array") << QByteArray(R"({"id":"a"})") << QStringList{} << false;
    }
    void lists()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, ids);
        QFETCH(bool, strictReads);
        // The name has to be there, because the decode below stands outside a try block and a
        // missing required field would throw.
        const QByteArray body = R"({"name":"F","entries":)" + entries + "}";
        const Folder folder = json::decodeBytes<Folder>(body);
        QStringList read;
        for (const Entry& e : folder.entries)
            read.append(e.id);
        QCOMPARE(read, ids);

        // Both outcomes are checked: a throw must carry a path that begins at the entries field,
        // and has_value afterwards catches a decode that went through when it should not have.
        std::optional<StrictFolder> strict;
        try {
            strict = json::decodeBytes<StrictFolder>("{\"entries\":" + entries + "}");
        } catch (const json::DecodeError& error) {
            QCOMPARE(error.path().startsWith(QLatin1String("entries")), true);
        }
        QCOMPARE(strict.has_value(), strictReads);
    }

    // A flag reads true, false, 1 and 0; anything else leaves it unset.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("true") << QByteArray("true") << std::optional(true);
        QTest::newRow("false") << QByteArray("false") << std::optional(false);
        QTest::newRow("1") << QByteArray("1") << std::optional(true);
        QTest::newRow("0") << QByteArray("0") << std::optional(false);
        // Numbers other than 1 and 0 are neither rounded nor taken as true.
        QTest::newRow("2") << QByteArray("2") << std::optional<bool>();
        QTest::newRow("0.5") << QByteArray("0.5") << std::optional<bool>();
        QTest::newRow("text") << QByteArray(R"("true")") << std::optional<bool>();
        QTest::newRow("null") << QByteArray("null") << std::optional<bool>();
    }
    void flags()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<bool>, expected);
        const auto read = json::decodeBytes<Flagged>(R"({"flag":)" + value + "}");
        // Unwraps to an optional bool, so that unset and false stay distinct in the comparison.
        QCOMPARE(read.flag ? std::optional(read.flag->on) : std::nullopt, expected);
        // A flag read from 1 is written as true, so a decode followed by an encode drops the
        // numeric form.
        if (expected)
            QCOMPARE(json::encodeBytes(read), QByteArray(R"({"flag":)") + (*expected ? "true" : "false") + "}");
    }

    void writesAPlainArray()
    {
        // The first entry has no size, and the expected text leaves the key out instead of writing
        // null. Keys stand in alphabetical order, entries before name, although Folder declares
        // name first; the byte comparison depends on that.
        const Folder folder{QStringLiteral("F"), {entry("a", "A"), entry("b", "B", 2)}, true};
        QCOMPARE(json::encodeBytes(folder),
                 QByteArray(R"({"entries":[{"id":"a","label":"A"},{"id":"b","label":"B","size":2}],"name":"F","open":true})"));
        QCOMPARE(json::decodeBytes<Folder>(json::encodeBytes(folder)), folder);
    }
};

BOARDLYN_TEST(LenientTest)
#include "LenientTest.moc"
