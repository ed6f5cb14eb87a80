/*
 * Exercises the jurisdiction records with JSON replies and with values built by hand. A reply is
 * decoded into PelmarJurisdictionsResponse, encoded with absent optionals left out and decoded
 * again, and the results are compared for equality, hash and key spelling. A table of single
 * changes to a good reply then pins which ones fail to decode and the path the error reports. The
 * remaining tests fill a PelmarJurisdiction directly and check noticeDays and companyTypeLabel. A
 * slot with a _data twin runs once per row, so its QFETCH names and types must match the columns
 * added there.
 */
#include "book/JurisdictionRecords.h"

#include "BookTestSupport.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

using namespace booktest;

class JurisdictionRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("edge cases") << fixture(QStringLiteral("jurisdictions-edge.json"));
        QTest::newRow("demo") << standin::demoBookFile(QStringLiteral("jurisdictions"));
    }
    // Decodes, encodes and decodes again, then compares records with records and written form with
    // written form. The input bytes are not compared, because reading accepts spellings that
    // writing does not reproduce, such as a camelCase officersSource.
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        try {
            const auto first = json::decodeBytes<PelmarJurisdictionsResponse>(bytes, json::snakeCaseReplies);
            const QJsonValue written = json::encode(first, json::snakeCaseOmitAbsent);
            const auto second = json::decode<PelmarJurisdictionsResponse>(written, json::snakeCaseReplies);
            // Holds for both rows, so the edge fixture and the demo file must each keep exactly
            // three jurisdictions.
            QCOMPARE(first.jurisdictions.size(), 3);
            QCOMPARE(second, first);
            QCOMPARE(json::encode(second, json::snakeCaseOmitAbsent), written);
            // Equal records must hash alike, or hashed containers would miss them. The equality
            // check above has already returned on a mismatch, so the index is valid in both lists.
            for (qsizetype i = 0; i < first.jurisdictions.size(); ++i)
                QCOMPARE(qHash(second.jurisdictions.at(i)), qHash(first.jurisdictions.at(i)));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    // Map keys are data; field names travel in snake case; absent optionals are left out.
    void writtenForm()
    {
        const auto reply = json::decodeBytes<PelmarJurisdictionsResponse>(fixture(QStringLiteral("jurisdictions-edge.json")),
                                                                          json::snakeCaseReplies);
        // Decoding keeps the reply's order: entry 0 is the book with its optionals filled in,
        // entry 1 the one that lacks several.
        const PelmarJurisdiction& za = reply.jurisdictions.at(0);
        // short is a C++ keyword, so the member is shortName while the JSON key stays short.
        // defaultCode and default pair up the same way.
        QCOMPARE(za.number.shortName, QStringLiteral("Reg"));
        QCOMPARE(za.number.inputMode, QStringLiteral("text"));
        QCOMPARE(za.documents.officersSource, QStringLiteral("CIPC")); // camelCase key accepted
        // One key has an underscore and the next is camelCase, so a case conversion in either
        // direction would change one of them.
        QVERIFY(za.fields.contains(QStringLiteral("e_meetings")));
        QVERIFY(za.fields.contains(QStringLiteral("shareClass")));
        QCOMPARE(za.notice.daysByType.value(QStringLiteral("shareClass")), 7);
        QVERIFY(za.registers.contains(QStringLiteral("directors_shareholdings")));
        QCOMPARE(za.board->writtenNote, QStringLiteral("Sign all."));
        const PelmarJurisdiction& ng = reply.jurisdictions.at(1);
        QCOMPARE(ng.currency, std::nullopt);
        QCOMPARE(ng.agmTypes, std::nullopt);
        QCOMPARE(ng.board, std::nullopt);
        QCOMPARE(reply.defaultCode, QStringLiteral("NG"));

        const QJsonValue written = json::encode(reply, json::snakeCaseOmitAbsent);
        const QJsonObject zaOut = at(written, QStringLiteral("jurisdictions/0")).toObject();
        // The key doubles as the failure message, since the loop would not otherwise show which
        // one was missing.
        for (const char* key : {"company_types", "filing_kinds", "agm_types", "notice", "lookup"})
            QVERIFY2(zaOut.contains(QLatin1String(key)), key);
        QVERIFY(!zaOut.contains(QStringLiteral("companyTypes")));
        QCOMPARE(at(zaOut, QStringLiteral("number/short")), QJsonValue("Reg"));
        QCOMPARE(at(zaOut, QStringLiteral("number/input_mode")), QJsonValue("text"));
        QCOMPARE(at(zaOut, QStringLiteral("documents/officers_source")), QJsonValue("CIPC"));
        QCOMPARE(at(zaOut, QStringLiteral("notice/days_by_type/shareClass")), QJsonValue(7));
        // The entries of this map are numbers, so getting an object shows that a path with a
        // trailing slash stops at the map itself.
        QCOMPARE(at(zaOut, QStringLiteral("notice/days_by_type/")).type(), QJsonValue::Object);
        QVERIFY(at(zaOut, QStringLiteral("fields/shareClass")).isObject());
        QVERIFY(at(zaOut, QStringLiteral("texts/questions_intro")).isString());
        QCOMPARE(at(zaOut, QStringLiteral("board/written_note")), QJsonValue("Sign all."));
        const QJsonObject ngOut = at(written, QStringLiteral("jurisdictions/1")).toObject();
        // Checks that the key is gone, which a null value would not satisfy.
        for (const char* key : {"currency", "agm_types", "board"})
            QVERIFY2(!ngOut.contains(QLatin1String(key)), key);
        QVERIFY(!at(ngOut, QStringLiteral("number")).toObject().contains(QStringLiteral("pattern")));
        QCOMPARE(at(written, QStringLiteral("default")), QJsonValue("NG"));
        QCOMPARE(at(written, QStringLiteral("suggested")), QJsonValue("ZA"));
    }

    // Each row changes one place in the edge fixture. path uses slashes, value is JSON text or
    // <remove>, and errorPath uses dots for fields and brackets for list indexes and map keys: a
    // fraction under private in notice/days_by_type is reported as notice.days_by_type["private"].
    void strictness_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("errorPath"); // empty: must read

        // Changing the second entry rather than the first means an index wrongly reported as 0
        // would show.
        const QString j = QStringLiteral("jurisdictions/1/");
        QTest::newRow("no portal") << j + "portal" << "<remove>" << "jurisdictions[1].portal";
        QTest::newRow("lookup null") << j + "lookup" << "null" << "jurisdictions[1].lookup";
        QTest::newRow("lookup text") << j + "lookup" << "\"yes\"" << "jurisdictions[1].lookup";
        QTest::newRow("no name") << j + "name" << "<remove>" << "jurisdictions[1].name";
        QTest::newRow("number without short") << j + "number/short" << "<remove>" << "jurisdictions[1].number.short";
        // pattern may be missing, but a value of the wrong type still fails instead of counting as
        // absent.
        QTest::newRow("pattern a number") << j + "number/pattern" << "5" << "jurisdictions[1].number.pattern";
        QTest::newRow("notice days as text") << j + "notice/days" << "\"21\"" << "jurisdictions[1].notice.days";
        // Days are whole numbers: 21.5 is refused, not cut to 21.
        QTest::newRow("notice days fraction") << j + "notice/days" << "21.5" << "jurisdictions[1].notice.days";
        QTest::newRow("days_by_type fraction") << j + "notice/days_by_type" << "{\"private\": 14.5}" << "jurisdictions[1].notice.days_by_type[\"private\"]";
        QTest::newRow("days_by_type null entry") << j + "notice/days_by_type" << "{\"private\": null}" << "jurisdictions[1].notice.days_by_type[\"private\"]";
        QTest::newRow("no days_by_type") << j + "notice/days_by_type" << "<remove>" << "jurisdictions[1].notice.days_by_type";
        QTest::newRow("texts holds a number") << j + "texts" << "{\"add_note\": 3}" << "jurisdictions[1].texts[\"add_note\"]";
        // The list is replaced by one entry that has id, label and needs, so group is what the
        // error names, at index 0.
        QTest::newRow("filing kind without group") << j + "filing_kinds" << "[{\"id\": \"x\", \"label\": \"X\", \"needs\": []}]" << "jurisdictions[1].filing_kinds[0].group";
        QTest::newRow("company type without short") << j + "company_types" << "[{\"id\": \"x\", \"label\": \"X\"}]" << "jurisdictions[1].company_types[0].short";
        QTest::newRow("register without cite") << j + "registers" << "{\"members\": {\"title\": \"M\"}}" << "jurisdictions[1].registers[\"members\"].cite";
        QTest::newRow("board recusal text") << j + "board" << "{\"recusal\": \"yes\"}" << "jurisdictions[1].board.recusal";
        QTest::newRow("no default") << "default" << "<remove>" << "default";
        QTest::newRow("no jurisdictions") << "jurisdictions" << "<remove>" << "jurisdictions";
        // The rows from here on must read: missing or null optionals, an empty board, a field
        // entry without text, and a key the records do not know.
        QTest::newRow("currency missing") << j + "currency" << "<remove>" << "";
        QTest::newRow("board empty") << j + "board" << "{}" << "";
        QTest::newRow("field text empty") << j + "fields" << "{\"dnfbp\": {}}" << "";
        QTest::newRow("agm_types missing") << j + "agm_types" << "<remove>" << "";
        QTest::newRow("suggested null") << "suggested" << "null" << "";
        QTest::newRow("unknown key") << j + "future_rule" << "[1, 2]" << "";
    }
    void strictness()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QString, errorPath);
        const QJsonValue base = parse(fixture(QStringLiteral("jurisdictions-edge.json")));
        // The path splits into steps, so jurisdictions/1/notice/days becomes four of them. mutate
        // returns the changed reply and base stays as parsed.
        const QJsonValue reply = mutate(base, path.split(QLatin1Char('/'), Qt::SkipEmptyParts), jsonOrRemove(value));
        try {
            // The decoded value is dropped, as only the throw matters. When an error is expected,
            // control leaves here and the check on the next line is not reached.
            json::decode<PelmarJurisdictionsResponse>(reply, json::snakeCaseReplies);
            QVERIFY2(errorPath.isEmpty(), "the reply read although it should fail");
        } catch (const json::DecodeError& e) {
            // A row with an empty errorPath lands here only when a readable reply was refused, and
            // the error text then becomes the message.
            QVERIFY2(!errorPath.isEmpty(), e.what());
            QCOMPARE(e.path(), errorPath);
        }
    }

    void noticeDays_data()
    {
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<bool>("emptyEntry");
        QTest::addColumn<qint64>("days");
        QTest::newRow("listed type") << std::optional<QString>(QStringLiteral("private")) << false << qint64(14);
        // A listed 0 is a real answer and must not be taken as missing, which would give 21.
        QTest::newRow("listed as 0") << std::optional<QString>(QStringLiteral("small")) << false << qint64(0);
        QTest::newRow("unlisted type") << std::optional<QString>(QStringLiteral("public")) << false << qint64(21);
        QTest::newRow("absent type") << std::optional<QString>() << false << qint64(21);
        // An absent type is looked up as the empty string: it finds 10 when such an entry exists
        // and otherwise falls back to the general 21, as in the row above.
        QTest::newRow("absent type, entry under empty") << std::optional<QString>() << true << qint64(10);
        QTest::newRow("empty type, entry under empty") << std::optional<QString>(QString()) << true << qint64(10);
        QTest::newRow("case differs") << std::optional<QString>(QStringLiteral("Private")) << false << qint64(21);
    }
    void noticeDays()
    {
        QFETCH(std::optional<QString>, type);
        QFETCH(bool, emptyEntry);
        QFETCH(qint64, days);
        PelmarJurisdiction book;
        book.notice.days = 21;
        book.notice.daysByType = {{QStringLiteral("private"), 14}, {QStringLiteral("small"), 0}};
        // A null QString equals an empty one as a map key, so this entry serves both rows that
        // expect 10.
        if (emptyEntry)
            book.notice.daysByType.insert(QString(), 10);
        QCOMPARE(book.noticeDays(type), days);
    }

    void companyTypeLabel_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<std::optional<QString>>("label");
        using O = std::optional<QString>;
        QTest::newRow("absent") << O() << O();
        // An empty id gives no label at all, the same as an absent one.
        QTest::newRow("empty") << O(QString()) << O();
        // An em dash becomes a single space whether or not it has spaces around it, so neither
        // this row nor the next ends up with doubled or missing spaces.
        QTest::newRow("spaced em dash") << O(QStringLiteral("public")) << O(QStringLiteral("Public company limited"));
        QTest::newRow("bare em dash") << O(QStringLiteral("small")) << O(QStringLiteral("Small company single"));
        QTest::newRow("plain label, short unused") << O(QStringLiteral("private")) << O(QStringLiteral("Private company"));
        // An id outside the list is turned into words: underscores become spaces, and each word
        // gets a capital first letter and lower case after it, so nON_pROFIT co reads Non Profit
        // Co.
        QTest::newRow("unlisted with underscores") << O(QStringLiteral("private_unlimited")) << O(QStringLiteral("Private Unlimited"));
        QTest::newRow("unlisted capitals") << O(QStringLiteral("PLC")) << O(QStringLiteral("Plc"));
        QTest::newRow("unlisted mixed") << O(QStringLiteral("nON_pROFIT co")) << O(QStringLiteral("Non Profit Co"));
        // Does not match the listed private, so the result is the reworded id Private and not
        // Private company.
        QTest::newRow("case-sensitive id") << O(QStringLiteral("Private")) << O(QStringLiteral("Private"));
    }
    void companyTypeLabel()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(std::optional<QString>, label);
        PelmarJurisdiction book;
        // Each entry gives id, label and short form in that order. The short forms appear in none
        // of the expected labels.
        book.companyTypes = {
            {QStringLiteral("private"), QStringLiteral("Private company"), QStringLiteral("Ltd")},
            {QStringLiteral("public"), QStringLiteral("Public company \u2014 limited"), QStringLiteral("Plc")},
            {QStringLiteral("small"), QStringLiteral("Small company\u2014single"), QStringLiteral("Ltd")},
        };
        QCOMPARE(book.companyTypeLabel(id), label);
    }
};

// The moc include below is needed because a class with Q_OBJECT is declared in this source file
// and not in a header.
BOARDLYN_TEST(JurisdictionRecordsTest)
#include "JurisdictionRecordsTest.moc"
