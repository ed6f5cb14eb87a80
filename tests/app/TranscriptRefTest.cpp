/*
 * Checks that a TranscriptRef survives the trip from JSON and back, and that its equality and hash
 * agree. The tests read one fixture array through refs() and pick elements by position, so the
 * order of that array matters. Its third element carries all four keys and is the base that the
 * later tests edit: they null a key, spoil a type or change one member of a copy, then check the
 * outcome.
 */
#include "app/AppModel.h"

#include "TestRegistry.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <functional>

// The reference to a meeting page: coded with every key optional, absent values left out, hashed like ==.
class TranscriptRefTest : public QObject {
    Q_OBJECT

    static QJsonArray refs() { return json::parse(fixture(QStringLiteral("transcript_refs.json"))).toArray(); }

private Q_SLOTS:
    void roundTripWritesWhatItRead()
    {
        const QJsonArray source = refs();
        const auto decoded = json::decode<QList<TranscriptRef>>(source);
        QCOMPARE(decoded.size(), source.size());
        QCOMPARE(decoded.at(0), (TranscriptRef{QStringLiteral("h1"), std::nullopt, std::nullopt, std::nullopt}));
        QCOMPARE(decoded.at(1).tab, std::optional(QStringLiteral("minutes")));
        const NativeTranscriptionResult& full = *decoded.at(2).result;
        QCOMPARE(full.jobID, QStringLiteral("job-7"));
        QCOMPARE(full.filename, QStringLiteral("board.m4a"));
        QCOMPARE(full.summary, std::optional(QStringLiteral("Quorum reached")));
        QCOMPARE(full.recordedAt, std::optional(QStringLiteral("2026-03-03T09:30:00Z")));
        QCOMPARE(full.durationText, std::optional(QStringLiteral("1h 12m")));
        QCOMPARE(full.reviewStatus, std::optional(QStringLiteral("draft")));
        QCOMPARE(full.actionNotesStatus, std::optional(QStringLiteral("ready")));
        // The result is present here and only its summary is left out, so the inner optional is
        // empty while the outer one is not.
        QVERIFY(!decoded.at(3).result->summary);
        // An empty reference is a valid value, because no key is required at the top level.
        QCOMPARE(decoded.at(4), TranscriptRef{});

        // Comparing the written JSON with its source catches a null written for an absent value.
        // Decoding again would hide that, since null reads as absent.
        for (qsizetype i = 0; i < source.size(); ++i) {
            const QJsonValue written = json::encode(decoded.at(i));
            QCOMPARE(written, source.at(i));
            const auto again = json::decode<TranscriptRef>(written);
            QCOMPARE(again, decoded.at(i));
            QCOMPARE(qHash(again, 3), qHash(decoded.at(i), 3));
        }
    }

    void nullReadsAsAbsent_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key : {"id", "result", "title", "tab"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void nullReadsAsAbsent()
    {
        QFETCH(QString, key);
        QJsonObject object = refs().at(2).toObject();
        object.insert(key, QJsonValue::Null);
        const QJsonObject written = json::encode(json::decode<TranscriptRef>(object)).toObject();
        QVERIFY(!written.contains(key));
        // All four keys were there and one was nulled, so three must remain: the null may not take
        // another key with it.
        QCOMPARE(written.size(), 3);
    }

    // A required member of the result must be there; a wrong type anywhere fails the read.
    void strictWhereTheRecordIs_data()
    {
        QTest::addColumn<QJsonObject>("ref");
        const QJsonObject full = refs().at(2).toObject();
        QJsonObject noJob = full;
        // value() hands back a copy, so the shortened result has to be put back into noJob to take
        // effect.
        QJsonObject result = full.value(QStringLiteral("result")).toObject();
        result.remove(QStringLiteral("jobID"));
        noJob.insert(QStringLiteral("result"), result);
        QTest::newRow("result without jobID") << noJob;
        QJsonObject numberTab = full;
        numberTab.insert(QStringLiteral("tab"), 3);
        QTest::newRow("tab as a number") << numberTab;
    }
    void strictWhereTheRecordIs()
    {
        QFETCH(QJsonObject, ref);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<TranscriptRef>(ref));
    }

    // Each of the four fields, and each field of the result, makes another reference and moves the hash.
    void everyFieldCountsForEqualityAndHash()
    {
        const TranscriptRef base = json::decode<TranscriptRef>(refs().at(2));
        // Four changes touch the reference and seven its result. Each must differ from the
        // fixture's value to count: durationText, for example, goes from "1h 12m" to "2h".
        QList<std::function<void(TranscriptRef&)>> changes{
            [](TranscriptRef& r) { r.id.reset(); },
            [](TranscriptRef& r) { r.result.reset(); },
            [](TranscriptRef& r) { r.title = QStringLiteral("AGM"); },
            [](TranscriptRef& r) { r.tab = QStringLiteral("minutes"); },
            [](TranscriptRef& r) { r.result->jobID += u'x'; },
            [](TranscriptRef& r) { r.result->filename += u'x'; },
            [](TranscriptRef& r) { r.result->summary.reset(); },
            [](TranscriptRef& r) { r.result->recordedAt.reset(); },
            [](TranscriptRef& r) { r.result->durationText = QStringLiteral("2h"); },
            [](TranscriptRef& r) { r.result->reviewStatus.reset(); },
            [](TranscriptRef& r) { r.result->actionNotesStatus = QStringLiteral("none"); },
        };
        QSet<TranscriptRef> seen{base};
        for (const auto& change : changes) {
            TranscriptRef other = base;
            change(other);
            QVERIFY(other != base);
            // Both sides use the same seed, so only the changed field can move the hash.
            QVERIFY(qHash(other, 5) != qHash(base, 5));
            seen.insert(other);
        }
        // Eleven changes and the base make twelve entries; fewer would mean that two different
        // changes compare equal.
        QCOMPARE(seen.size(), changes.size() + 1);
        QVERIFY(seen.contains(TranscriptRef(base)));
    }
};

BOARDLYN_TEST(TranscriptRefTest)
#include "TranscriptRefTest.moc"
