/*
 * Checks how the layout records are read from JSON, which keys they insist on, and how the
 * resulting values compare and hash. The fixture minutes_layout.json is the common starting point:
 * one test reads it whole, and the strictness table changes a single path per row and names the
 * expected outcome. Smaller tables feed short JSON texts to LetterheadPart and minutes::Resolved,
 * where absent, null and empty have to be told apart. The last test fixes the names and meeting
 * kinds of the minutes formats.
 */
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/LayoutCalls.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

namespace {
// Decodes afresh and returns by value, so a test can alter its copy without affecting another.
MinutesLayoutData layout()
{
    return json::decode<MinutesLayoutData>(kit::load(QStringLiteral("minutes_layout.json")), json::snakeCaseReplies);
}
} // namespace

class LayoutRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{{QStringLiteral("layout"), kit::recode<MinutesLayoutData>()}};

private slots:
    void fixtureReadsAsWritten()
    {
        const QJsonValue source = kit::load(QStringLiteral("minutes_layout.json"));
        kit::roundTrip<MinutesLayoutData>(source);
        kit::writesBackEveryKnownKey<MinutesLayoutData>(source, {});
        const MinutesLayoutData data = layout();
        QCOMPARE(data.letterheadMode, QStringLiteral("auto"));
        QCOMPARE(data.builtins.size(), 4);
        // Row 0 of the fixture is the filled-in template, row 1 the sparse one with an empty look
        // and no file name.
        const MinutesTemplateRow& board = data.templates[0];
        QCOMPARE(board.fileName, std::optional<QString>(QStringLiteral("Board minutes.docx")));
        QCOMPARE(board.look.titleAlign, std::optional<QString>(QStringLiteral("left")));
        QCOMPARE(board.look.header->lines->size(), 2);
        // An explicit false has to survive as a value; an absent key would give an empty optional.
        QCOMPARE(board.look.oldMinutes, std::optional<bool>(false));
        QVERIFY(data.templates[1].look == MinutesLook{}); // {} is the empty look
        QVERIFY(!data.templates[1].fileName);
        QCOMPARE(data.letterhead.preview->header.band,
                 std::optional<QString>(QStringLiteral("https://cdn.example.com/lh/acme-head.png")));
    }

    // A row gives the fixture, the record type, the path to change, the new value and the outcome.
    // std::nullopt takes the key away, while QJsonValue::Null leaves it in place with a null.
    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString f = QStringLiteral("minutes_layout.json");
        // Has to match a key of the types table, through which check() is given the record to
        // decode.
        const QString t = QStringLiteral("layout");
        for (const char* key : {"builtin", "builtins", "letterhead_mode", "templates", "letterhead"})
            QTest::addRow("%s missing", key) << kit::Row{f, t, QLatin1String(key), std::nullopt, Expect::Fails};
        strictRow("template without look", {f, t, "templates[1].look", std::nullopt, Expect::Fails});
        // Null does not stand for the empty look: the fixture's {} is accepted in this very place,
        // null is not.
        strictRow("template look null", {f, t, "templates[1].look", QJsonValue::Null, Expect::Fails});
        strictRow("template without ref", {f, t, "templates[0].ref", std::nullopt, Expect::Fails});
        // Text is not converted, so "true" is no boolean.
        strictRow("template is_default as text", {f, t, "templates[0].is_default", "true", Expect::Fails});
        // For an optional field null reads the same as a missing key, unlike for the required look
        // above.
        strictRow("look numbered null", {f, t, "templates[0].look.numbered", QJsonValue::Null, Expect::Absent});
        strictRow("look body font a number", {f, t, "templates[0].look.body_font", 11, Expect::Fails});
        // The preview may be missing as a whole, but once it is there it needs both header and
        // footer, as the next two rows show.
        strictRow("letterhead without preview", {f, t, "letterhead.preview", std::nullopt, Expect::Absent});
        strictRow("preview without header", {f, t, "letterhead.preview.header", std::nullopt, Expect::Fails});
        strictRow("preview without footer", {f, t, "letterhead.preview.footer", std::nullopt, Expect::Fails});
        // This is the letterhead's own yes/no flag, required, and distinct from the preview's
        // footer part.
        strictRow("letterhead without footer flag", {f, t, "letterhead.footer", std::nullopt, Expect::Fails});
        strictRow("letterhead name null", {f, t, "letterhead.name", QJsonValue::Null, Expect::Absent});
        // A single string is not wrapped into a one-entry list.
        strictRow("part lines not a list", {f, t, "letterhead.preview.footer.lines", "www.acme.test", Expect::Fails});
        strictRow("builtin without name", {f, t, "builtins[2].name", std::nullopt, Expect::Fails});
        // The mode is held as plain text, so a value this code does not know passes through
        // decoding unchanged.
        strictRow("unknown mode kept", {f, t, "letterhead_mode", "per-company", Expect::Kept});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    void letterheadModeInEitherForm()
    {
        QJsonObject camel = kit::load(QStringLiteral("minutes_layout.json")).toObject();
        // take() removes the snake_case key while its value is inserted under the camelCase one,
        // so the "own" set next can only have been read from the camelCase key.
        camel.insert(QStringLiteral("letterheadMode"), camel.take(QStringLiteral("letterhead_mode")));
        camel.insert(QStringLiteral("letterheadMode"), QStringLiteral("own"));
        QCOMPARE(json::decode<MinutesLayoutData>(camel, json::snakeCaseReplies).letterheadMode, QStringLiteral("own"));
    }

    void partEmptiness_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << QByteArray("{}") << true;
        QTest::newRow("empty lists") << QByteArray(R"({"images": [], "lines": []})") << true;
        QTest::newRow("empty images, lines absent") << QByteArray(R"({"images": []})") << true;
        // A band counts as content as soon as the key is present, even with empty text, whereas a
        // list counts only when it has entries.
        QTest::newRow("empty band") << QByteArray(R"({"band": ""})") << false;
        QTest::newRow("one line") << QByteArray(R"({"lines": ["Acme"]})") << false;
        QTest::newRow("one image") << QByteArray(R"({"images": ["data:image/png;base64,AA=="]})") << false;
    }
    void partEmptiness()
    {
        QFETCH(QByteArray, part);
        QFETCH(bool, empty);
        QCOMPARE(json::decode<LetterheadPart>(kit::parse(part), json::snakeCaseReplies).isEmpty(), empty);
    }

    // Views watch the letterhead and a look for changes by comparing values.
    void equalityAndHashing()
    {
        const MinutesLayoutData data = layout();
        MinutesLayoutData::Letterhead withoutFooter = data.letterhead;
        withoutFooter.footer = false;
        QVERIFY(withoutFooter != data.letterhead);
        // The same seed on both sides leaves the footer flag as the sole difference, so unequal
        // hashes show that the flag takes part in the hash.
        QVERIFY(qHash(withoutFooter, 9) != qHash(data.letterhead, 9));
        MinutesLook look = data.templates[0].look;
        // An absent value differs from a stated one, in comparison and in hash alike.
        look.numbered.reset();
        QVERIFY(look != data.templates[0].look);
        QVERIFY(qHash(look, 9) != qHash(data.templates[0].look, 9));

        QVERIFY(LayoutPick{} == LayoutPick{});
        QCOMPARE(qHash(LayoutPick{}, 9), qHash(LayoutPick{}, 9));
        QVERIFY((LayoutPick{std::nullopt, QStringLiteral("none")}) != LayoutPick{});
        // Lookup in a set needs qHash and == to agree, which this checks for a whole template row.
        QSet<MinutesTemplateRow> rows(data.templates.cbegin(), data.templates.cend());
        QVERIFY(rows.contains(data.templates[1]));
    }

    void resolvedChoice_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("hasChoice");
        QTest::addColumn<QString>("templateRef");
        QTest::newRow("empty object") << QByteArray("{}") << false << QString();
        QTest::newRow("choice null") << QByteArray(R"({"choice": null})") << false << QString();
        // {} is a choice that names nothing, while null or a missing key means there is no choice
        // at all.
        QTest::newRow("empty choice") << QByteArray(R"({"choice": {}})") << true << QString();
        QTest::newRow("snake key") << QByteArray(R"({"choice": {"template_ref": "own:tpl-91"}})") << true << "own:tpl-91";
        QTest::newRow("camel key") << QByteArray(R"({"choice": {"templateRef": "builtin:plain"}})") << true << "builtin:plain";
    }
    void resolvedChoice()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, hasChoice);
        QFETCH(QString, templateRef);
        const auto resolved = json::decode<minutes::Resolved>(kit::parse(reply), json::snakeCaseReplies);
        QCOMPARE(bool(resolved.choice), hasChoice);
        if (hasChoice) {
            // An empty templateRef column stands for an absent reference, hence the value_or().
            QCOMPARE(resolved.choice->templateRef.value_or(QString()), templateRef);
            QVERIFY(!resolved.choice->letterhead);
        }
    }

    void formatsNameAndKind()
    {
        QStringList names, kinds;
        for (MinutesFormat format : allMinutesFormats) {
            names << minutesFormatName(format);
            kinds << minutesFormatMeetingKind(format);
        }
        // The list order is checked together with the texts, so reordering allMinutesFormats fails
        // here too.
        QCOMPARE(names, (QStringList{"Committee Meeting Template", "Board Meeting Template", "General Meeting Template",
                                     "Summary Minutes Template"}));
        QCOMPARE(kinds, (QStringList{"committee", "board", "general", "summary"}));
    }
};

BOARDLYN_TEST(LayoutRecordsTest)
#include "LayoutRecordsTest.moc"
