/*
 * Checks how transcript segments, action items, history items and results are read from JSON,
 * written back, merged, compared and judged against a due date. Most tests are tables: a row holds
 * an input and the expected outcome, and the test body runs one conversion between them. The parse
 * functions return nothing when a required field is unusable, while json::decode throws a
 * DecodeError. Parsed action items are compared through their keyed encoding, so those rows depend
 * on json::encode as well.
 */
#include "transcription/TranscriptRecord.h"

#include "FakeClock.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {
// Text that does not parse, or whose top level is not an object, gives an empty object without
// complaint. A slip in a row's literal therefore shows up as an empty object and not as a parse
// error.
QJsonObject obj(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
// A refused item becomes JSON null, so one column can hold both a refusal and an expected object.
QJsonValue keyed(const std::optional<NativeActionItem>& item)
{
    return item ? json::encode(*item) : QJsonValue(QJsonValue::Null);
}
} // namespace

// The transcript records in their two JSON forms: the lenient service form and the strict keyed form.
class TranscriptRecordTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void segmentReading_data()
    {
        QTest::addColumn<QJsonObject>("source");
        QTest::addColumn<QJsonObject>("written"); // its service object; empty when dropped
        QTest::newRow("full") << obj(R"({"speaker":"Ann","timestamp":"00:12","text":"Hi","part":"p1","id":"x"})")
                              << obj(R"({"speaker":"Ann","timestamp":"00:12","text":"Hi","part":"p1"})");
        // Only text is required, and an empty string counts as present. The fields that are
        // missing come back as empty strings.
        QTest::newRow("text only") << obj(R"({"text":""})")
                                   << obj(R"({"speaker":"","timestamp":"","text":"","part":""})");
        // A wrong type is forgiven in speaker, timestamp and part, which read as empty. The same
        // mistake in text, as in the last row, drops the segment.
        QTest::newRow("wrong types read empty") << obj(R"({"text":"a","speaker":3,"timestamp":null,"part":[]})")
                                                << obj(R"({"speaker":"","timestamp":"","text":"a","part":""})");
        QTest::newRow("no text") << obj(R"({"speaker":"Ann"})") << QJsonObject();
        QTest::newRow("numeric text") << obj(R"({"text":4})") << QJsonObject();
    }
    void segmentReading()
    {
        QFETCH(QJsonObject, source);
        QFETCH(QJsonObject, written);
        const auto segment = NativeTranscriptSegment::parse(source);
        // A kept segment writes its four keys even when they are empty, so an empty expected
        // object can mean "dropped" without clashing with a real result.
        QCOMPARE(segment.has_value(), !written.isEmpty());
        if (segment)
            QCOMPARE(segment->serviceObject(), written);
    }

    // The reader's result shown in the keyed form, which writes every set field and leaves absent ones out.
    void actionItemReading_data()
    {
        QTest::addColumn<QJsonObject>("source");
        QTest::addColumn<QJsonValue>("expected");
        // A null pointer for the expected text means the item is refused. It has to be tested
        // before obj is called, since obj would turn it into an empty object, which is not equal
        // to JSON null.
        auto row = [](const char* name, const char* source, const char* expected) {
            QTest::newRow(name) << obj(source)
                                << (expected ? QJsonValue(obj(expected)) : QJsonValue(QJsonValue::Null));
        };
        row("no text", R"({"quote":"q"})", nullptr);
        row("text as number", R"({"text":1})", nullptr);
        row("empty quote and timestamp read absent", R"({"text":"a","quote":"","timestamp":""})", R"({"text":"a"})");
        row("numeric timestamp", R"({"text":"a","timestamp":95})", R"({"text":"a","timestamp":"95"})");
        // Numbers are cut towards zero before they become text: 12.7 gives 12, and in the next row
        // -3.9 gives -3, where rounding down would give -4.
        row("fraction cut", R"({"text":"a","timestamp":12.7})", R"({"text":"a","timestamp":"12"})");
        row("negative fraction cut", R"({"text":"a","timestamp":-3.9})", R"({"text":"a","timestamp":"-3"})");
        row("boolean timestamp", R"({"text":"a","timestamp":true})", R"({"text":"a","timestamp":"1"})");
        row("huge timestamp absent", R"({"text":"a","timestamp":1e300})", R"({"text":"a"})");
        // This number is 2 to the power 63, one more than the largest signed 64-bit integer.
        // Converting such a double to that type is undefined in C++, so the range has to be
        // checked before the cut. The timestamp is lost but the item is kept.
        row("just past the range absent", R"({"text":"a","timestamp":9223372036854775808})", R"({"text":"a"})");
        row("done 0 and 1", R"({"text":"a","done":1})", R"({"text":"a","done":true})");
        // Unlike 1, which reads as true, 2 leaves done unset; it is not taken as true just for
        // being nonzero.
        row("done 2 missing", R"({"text":"a","done":2})", R"({"text":"a"})");
        // The nested update object is spread over updateBy, updateText and updateAt, its unknown
        // key is ignored, and id becomes itemId. An empty id is kept as an empty string, whereas
        // an empty owner or due reads as absent in the next row.
        row("assignment", R"({"text":"a","owner":"Ann","due":"2026-03-01","id":"","assigneeId":"u1","doneBy":"Bo",
                              "update":{"by":"Cy","text":"half","at":"2026-02-01","extra":1}})",
            R"({"text":"a","owner":"Ann","due":"2026-03-01","itemId":"","assigneeId":"u1","doneBy":"Bo",
                "updateBy":"Cy","updateText":"half","updateAt":"2026-02-01"})");
        row("empty owner and due absent", R"({"text":"a","owner":"","due":""})", R"({"text":"a"})");
        // A field of the wrong type inside update costs just that field; the rest of the note is
        // still read.
        row("update with a number", R"({"text":"a","update":{"by":1,"text":"t"}})",
            R"({"text":"a","updateText":"t"})");
    }
    void actionItemReading()
    {
        QFETCH(QJsonObject, source);
        QFETCH(QJsonValue, expected);
        QCOMPARE(keyed(NativeActionItem::parse(source)), expected);
    }

    // The merge has three rules. Text, quote and timestamp stay as they are in the base, whatever
    // the object says. Owner, due, done, id, assigneeId and doneBy are taken from the object, so a
    // key it lacks clears the field. The note is replaced only when update is an object; otherwise
    // the old note stays.
    void merging_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("lacking keys clear the assignment, keep the note")
            << obj(R"({"text":"ignored","quote":"ignored"})")
            << obj(R"({"text":"a","quote":"q","timestamp":"5","updateBy":"Cy","updateText":"n","updateAt":"t"})");
        QTest::newRow("update not an object keeps the note")
            << obj(R"({"update":"x","owner":"Di"})")
            << obj(R"({"text":"a","quote":"q","timestamp":"5","owner":"Di","updateBy":"Cy","updateText":"n",
                      "updateAt":"t"})");
        // An empty object is still an object, so it replaces the note with nothing, unlike a
        // missing update or the string in the row above. The assignment goes too, because its keys
        // are missing.
        QTest::newRow("empty update clears the note") << obj(R"({"update":{}})")
                                                      << obj(R"({"text":"a","quote":"q","timestamp":"5"})");
        // A done of false is a value and is stored as false rather than cleared. Owner, due and
        // doneBy are not in the object, so they disappear.
        QTest::newRow("new values") << obj(R"({"done":false,"id":"i2","assigneeId":"u2"})")
                                    << obj(R"({"text":"a","quote":"q","timestamp":"5","done":false,"itemId":"i2",
                                              "assigneeId":"u2","updateBy":"Cy","updateText":"n","updateAt":"t"})");
    }
    void merging()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QJsonObject, expected);
        // The base starts with the assignment and the note filled in, so a field missing from an
        // expected object was cleared by the merge and was not empty beforehand.
        const auto base = json::decode<NativeActionItem>(
            obj(R"({"text":"a","quote":"q","timestamp":"5","owner":"Ann","due":"2026-01-01","done":true,"itemId":"i",
                    "assigneeId":"u","doneBy":"Bo","updateBy":"Cy","updateText":"n","updateAt":"t"})"));
        QCOMPARE(json::encode(base.merged(object)), QJsonValue(expected));
    }

    void serviceObject_data()
    {
        QTest::addColumn<QJsonObject>("item"); // keyed form
        QTest::addColumn<QJsonObject>("expected");
        // Quote and timestamp are written as empty strings when unset, while unset assignment
        // fields get no key at all.
        QTest::newRow("bare") << obj(R"({"text":"a"})") << obj(R"({"text":"a","quote":"","timestamp":""})");
        // False and unset look the same in the service form, so a round trip through it does not
        // preserve the difference.
        QTest::newRow("done false left out") << obj(R"({"text":"a","done":false})")
                                             << obj(R"({"text":"a","quote":"","timestamp":""})");
        // The assignee id depends on the owner: with an empty owner neither of the two is written.
        QTest::newRow("assignee without owner") << obj(R"({"text":"a","owner":"","assigneeId":"u"})")
                                                << obj(R"({"text":"a","quote":"","timestamp":""})");
        // The note depends on its text. An author alone writes no update object, while the last
        // row has text alone and gets one with by and at as empty strings.
        QTest::newRow("note author alone") << obj(R"({"text":"a","updateBy":"Cy"})")
                                           << obj(R"({"text":"a","quote":"","timestamp":""})");
        QTest::newRow("everything")
            << obj(R"({"text":"a","quote":"q","timestamp":"7","owner":"Ann","due":"2026-01-01","done":true,
                       "itemId":"i","assigneeId":"u","doneBy":"Bo","updateText":"n"})")
            << obj(R"({"text":"a","quote":"q","timestamp":"7","owner":"Ann","due":"2026-01-01","done":true,"id":"i",
                       "assigneeId":"u","doneBy":"Bo","update":{"by":"","text":"n","at":""}})");
    }
    void serviceObject()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QJsonObject, expected);
        QCOMPARE(json::decode<NativeActionItem>(item).serviceObject(), expected);
    }

    void historyItemReading_data()
    {
        QTest::addColumn<QJsonObject>("source");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("actions");
        // The row's extra members go in at %1, after the three valid ones. Rows that give id or
        // fileName again rely on the later of two equal keys winning, which is how they put a bad
        // value in place of a good one.
        const char* base = R"({"id":"h","title":"T","fileName":"f.m4a",%1})";
        auto row = [base](const char* name, const char* extra, bool kept, int segments, int actions) {
            QTest::newRow(name) << obj(QString::fromLatin1(base).arg(QLatin1String(extra)).toUtf8().constData())
                                << kept << segments << actions;
        };
        // Of three segments the one without text is dropped, leaving 2; of two action items the
        // one with just a quote is dropped, leaving 1.
        row("lists read, bad entries dropped",
            R"("segments":[{"text":"a"},{"speaker":"x"},{"text":"b"}],"actionItems":[{"text":"c"},{"quote":"q"}])",
            true, 2, 1);
        // An entry that is not an object empties its whole list, even though the first segment is
        // good. The action items are read separately and keep their one entry.
        row("a string among the segments drops them all", R"("segments":[{"text":"a"},"b"],"actionItems":[{"text":"c"}])",
            true, 0, 1);
        row("lists of another type", R"("segments":{},"actionItems":"x")", true, 0, 0);
        // The counts in the refused rows are fillers, because the test looks at them only when an
        // item was read.
        row("numeric id", R"("id":5)", false, 0, 0);
        row("no file name", R"("fileName":null)", false, 0, 0);
    }
    void historyItemReading()
    {
        QFETCH(QJsonObject, source);
        QFETCH(bool, kept);
        QFETCH(int, segments);
        QFETCH(int, actions);
        const auto item = NativeTranscriptHistoryItem::parse(source);
        QCOMPARE(item.has_value(), kept);
        if (item) {
            QCOMPARE(item->segments.size(), segments);
            QCOMPARE(item->actionItems.size(), actions);
        }
    }

    void historyItemFields()
    {
        const auto item = NativeTranscriptHistoryItem::parse(
            obj(R"({"id":"h","title":"T","fileName":"f","createdAt":3,"summary":"S","minutes":"M","duration":"1:00",
                    "companyName":null,"notes":"N","actionNotesStatus":"ready","other":1})"));
        QVERIFY(item);
        // A createdAt of the wrong type reads as an empty string and does not cost the item. It is
        // a plain string, unlike the optional fields below, where a null such as companyName reads
        // as absent.
        QCOMPARE(item->createdAt, QString());
        QCOMPARE(item->summary, std::optional(QStringLiteral("S")));
        QCOMPARE(item->minutes, std::optional(QStringLiteral("M")));
        QCOMPARE(item->duration, std::optional(QStringLiteral("1:00")));
        QVERIFY(!item->companyName);
        QCOMPARE(item->notes, std::optional(QStringLiteral("N")));
        QCOMPARE(item->actionNotesStatus, std::optional(QStringLiteral("ready")));
    }

    // The keyed form is strict: what breaks it fails the whole document.
    void keyedResult_data()
    {
        QTest::addColumn<QJsonObject>("document");
        QTest::addColumn<bool>("reads");
        // The valid document from which the other rows are made by a single change, so a refusal
        // can be traced to that change. It leaves out some optional item fields, which shows that
        // they may be missing.
        const QJsonObject full = obj(R"({"jobID":"j","filename":"f.m4a",
            "segments":[{"speaker":"A","timestamp":"0:01","text":"Hi","part":""}],"summary":"S",
            "actionItems":[{"text":"a","done":false,"itemId":"i","updateText":"n"}],"recordedAt":"2026-01-01",
            "durationText":"5 min","reviewStatus":"r","actionNotesStatus":"s"})");
        QTest::newRow("full") << full << true;
        auto without = [&](const char* key) {
            QJsonObject copy = full;
            copy.remove(QLatin1String(key));
            return copy;
        };
        // A path without a dot sets a top-level key. With a dot, as in segments.part, it changes
        // that key in the first entry of the list, and an undefined value removes the key.
        auto with = [&](const char* path, const QJsonValue& value) {
            QJsonObject copy = full;
            const QStringList parts = QString::fromLatin1(path).split(u'.');
            if (parts.size() == 1) {
                copy.insert(parts[0], value);
            } else {
                // Qt's JSON containers are values, so the list and its first entry are copies
                // here. Both have to be put back, or the change would be lost and the row would
                // test the unchanged document.
                QJsonArray list = copy.value(parts[0]).toArray();
                QJsonObject first = list.at(0).toObject();
                if (value.isUndefined())
                    first.remove(parts[1]);
                else
                    first.insert(parts[1], value);
                list[0] = first;
                copy.insert(parts[0], list);
            }
            return copy;
        };
        QTest::newRow("no summary") << without("summary") << true;
        // The summary may be missing or null, but a number in its place fails the document, as a
        // later row shows.
        QTest::newRow("null summary") << with("summary", QJsonValue::Null) << true;
        QTest::newRow("no action items") << without("actionItems") << false;
        QTest::newRow("no segments") << without("segments") << false;
        QTest::newRow("no job id") << without("jobID") << false;
        QTest::newRow("summary as number") << with("summary", 3) << false;
        // The strict form wants part present in a segment, whereas the lenient reader above fills
        // it in as an empty string.
        QTest::newRow("segment without part") << with("segments.part", QJsonValue::Undefined) << false;
        QTest::newRow("segment speaker null") << with("segments.speaker", QJsonValue::Null) << false;
        // The number 1 is refused for done here, although the lenient reader takes it as true.
        QTest::newRow("item done as 1") << with("actionItems.done", 1) << false;
        QTest::newRow("item owner null") << with("actionItems.owner", QJsonValue::Null) << true;
        // The keyed form names this field itemId, so the service's id key is ignored here even
        // with a wrong type.
        QTest::newRow("item service id ignored") << with("actionItems.id", 3) << true;
    }
    void keyedResult()
    {
        QFETCH(QJsonObject, document);
        QFETCH(bool, reads);
        try {
            const auto result = json::decode<NativeTranscriptionResult>(document);
            // Reaching this line means the document was accepted, so a row that expects a refusal
            // fails here. The catch below covers the opposite case and shows the decoder's
            // message.
            QVERIFY(reads);
            // Encoding should give the document back, except for what the keyed form does not
            // write. Null fields and the unknown id are removed from the expectation first: the
            // row with a null owner must come back without an owner key.
            QJsonObject expected = document;
            if (expected.value(QLatin1String("summary")).isNull())
                expected.remove(QStringLiteral("summary"));
            QJsonArray items = expected.value(QLatin1String("actionItems")).toArray();
            // Iterating gives references into the array, so assigning to entry at the end of the
            // loop changes items itself.
            for (auto&& entry : items) {
                QJsonObject item = entry.toObject();
                // The key list is a separate copy, so removing members from the object inside the
                // loop does not disturb the iteration.
                for (const QString& key : item.keys()) {
                    if (item.value(key).isNull() || key == QLatin1String("id"))
                        item.remove(key);
                }
                entry = item;
            }
            expected.insert(QStringLiteral("actionItems"), items);
            QCOMPARE(json::encode(result), QJsonValue(expected));
        } catch (const json::DecodeError& error) {
            QVERIFY2(!reads, error.what());
        }
    }

    void audioFileKeyed()
    {
        // The name has a space and a hash on purpose. In the URL they must become %20 and %23,
        // since a bare hash would start a fragment and cut the path short when it is read back.
        const NativeAudioFile file{QStringLiteral("/tmp/Board meeting #2.m4a"), QStringLiteral("Board meeting #2.m4a")};
        const QJsonValue written = json::encode(file);
        QCOMPARE(written.toObject().value(QLatin1String("url")).toString(),
                 QStringLiteral("file:///tmp/Board%20meeting%20%232.m4a"));
        QCOMPARE(json::decode<NativeAudioFile>(written), file);
        QJsonObject remote;
        remote.insert("url", "https:/" "/x.test/a.m4a");
        remote.insert("name", "a");
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<NativeAudioFile>(remote));
        // The local file URL replaces the refused web address first, so the missing name is the
        // only thing left that can cause the second throw.
        remote.insert("url", "file:/" "//a");
        remote.remove("name");
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<NativeAudioFile>(remote));
    }

    void equality()
    {
        const QJsonObject source = obj(R"({"id":"h","title":"T","fileName":"f","segments":[{"text":"a"}]})");
        const auto first = NativeTranscriptHistoryItem::parse(source);
        const auto second = NativeTranscriptHistoryItem::parse(source);
        // Segment ids are made anew on each parse, so reading the same source twice gives unequal
        // items, and the results made from them differ too. A copy keeps the ids, which is why it
        // is equal and hashes the same under the same seed.
        QVERIFY(*first != *second); // fresh segment ids
        QVERIFY(first->asResult() != second->asResult());
        NativeTranscriptHistoryItem copy = *first;
        QCOMPARE(copy, *first);
        QCOMPARE(qHash(copy, 7), qHash(*first, 7));
        // An empty string in an optional field is not the same as no value, so setting it makes
        // the copies differ. The summary of b below works the same way.
        copy.notes = QString();
        QVERIFY(copy != *first);

        // These results have no segments and so no generated ids, which lets two separate values
        // be equal.
        const NativeTranscriptionResult a{QStringLiteral("j"), QStringLiteral("f")};
        NativeTranscriptionResult b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a, 1), qHash(b, 1));
        b.summary = QString();
        QVERIFY(a != b);
        // The second a is recognised as a duplicate while b counts as its own entry, so three
        // values leave two.
        QCOMPARE(QSet<NativeTranscriptionResult>({a, b, a}).size(), 2);

        using S = NativeTranscriptionState;
        // Equality looks past the kind of state: the failure message and the upload fraction count
        // as well.
        QCOMPARE(S::failed(QStringLiteral("x")), S::failed(QStringLiteral("x")));
        QVERIFY(S::failed(QStringLiteral("x")) != S::failed(QStringLiteral("y")));
        QVERIFY(S::uploading(0.5) != S::uploading(0.25));
        QVERIFY(S::of(S::Kind::Transcribing) != S::of(S::Kind::IdentifyingSpeakers));
    }

    // Days are the clock's local days: a day of 23 or 25 hours around a clock change counts as one day.
    void dueState_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("state");
        const int open = int(NativeActionItem::DueState::open);
        const int overdue = int(NativeActionItem::DueState::overdue);
        const int done = int(NativeActionItem::DueState::done);
        const auto utc = [](int d, int h, int m) { return QDateTime(QDate(2026, 3, d), QTime(h, m), QTimeZone::utc()); };
        // On 10 March London is still on UTC, so the local day is the 10th and the 9th has passed.
        QTest::newRow("due yesterday") << utc(10, 12, 0) << "Europe/London" << "2026-03-09" << false << overdue;
        // The date is overdue here as well, but a finished item reports done, so that check has to
        // come before the date.
        QTest::newRow("due yesterday, done") << utc(10, 12, 0) << "Europe/London" << "2026-03-09" << true << done;
        QTest::newRow("due today") << utc(10, 12, 0) << "Europe/London" << "2026-03-10" << false << open;
        // A due text that is no real calendar date, like this month 13 or the word in the next
        // row, counts as open and not as overdue.
        QTest::newRow("thirteenth month") << utc(10, 12, 0) << "Europe/London" << "2026-13-01" << false << open;
        QTest::newRow("not a date") << utc(10, 12, 0) << "Europe/London" << "soon" << false << open;
        // 30 March 00:30 BST is 29 March 23:30 UTC: locally the 29th is already yesterday.
        QTest::newRow("just after a spring-forward midnight")
            << utc(29, 23, 30) << "Europe/London" << "2026-03-29" << false << overdue;
        // 22:30 UTC is 23:30 BST, still the 29th in London, so the item is not late yet.
        QTest::newRow("the short day itself") << utc(29, 22, 30) << "Europe/London" << "2026-03-29" << false << open;
        // 1 November 2026 in New York (clocks go back at 02:00): 23:30 local is 04:30 UTC the next day.
        QTest::newRow("late on the long day")
            << QDateTime(QDate(2026, 11, 2), QTime(4, 30), QTimeZone::utc()) << "America/New_York" << "2026-11-01"
            << false << open;
        // One hour later it is 00:30 local time on 2 November, and the item becomes overdue.
        QTest::newRow("the morning after the long day")
            << QDateTime(QDate(2026, 11, 2), QTime(5, 30), QTimeZone::utc()) << "America/New_York" << "2026-11-01"
            << false << overdue;
    }
    void dueState()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, zone);
        QFETCH(QString, due);
        QFETCH(bool, done);
        QFETCH(int, state);
        // Both the moment and the zone come from this clock, so the outcome does not depend on the
        // machine's own time settings. The zone name must be known to the system's time zone data.
        FakeClock clock(now, QTimeZone(zone.toUtf8()));
        NativeActionItem item{QStringLiteral("a")};
        // The due date is stored as the raw text of the row, so the unreadable ones reach dueState
        // unchanged.
        item.due = due;
        if (done)
            item.done = true;
        QCOMPARE(int(item.dueState(clock)), state);
    }
};

BOARDLYN_TEST(TranscriptRecordTest)
#include "TranscriptRecordTest.moc"
