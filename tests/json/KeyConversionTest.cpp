/*
 * Pins down the two key converters of json, camelCase to snake_case and back, and the recursive
 * convertKeys that applies them to a whole JSON value. Qt Test calls a _data slot first and then
 * runs the slot of the same name once per row, with QFETCH reading the columns by name. The tables
 * fix the exact spelling for awkward names, since neither direction can always be undone and a
 * changed rule alters keys on the wire.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "json/Json.h"

#include <QJsonDocument>

class KeyConversionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Inside a name a run of capitals counts as one word, but its last capital opens the next word
    // when a lower-case letter follows: isHTMLText is cut into is, HTML and Text. A digit after
    // lower-case letters starts no word, so address2Line is cut only before the L.
    void camelToSnake_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("one word") << "title" << "title";
        QTest::newRow("two words") << "companyId" << "company_id";
        QTest::newRow("three words") << "pelmarMeetingId" << "pelmar_meeting_id";
        QTest::newRow("acronym inside") << "myURLValue" << "my_url_value";
        QTest::newRow("acronym at end") << "pdfURL" << "pdf_url";
        QTest::newRow("acronym then word") << "isHTMLText" << "is_html_text";
        QTest::newRow("single capital at end") << "aB" << "a_b";
        // A leading capital stays a word of its own; the run after it is cut as usual.
        QTest::newRow("leading acronym") << "URLValue" << "u_rl_value";
        QTest::newRow("all capitals") << "ABC" << "a_bc";
        QTest::newRow("digit stays with its word") << "line2" << "line2";
        QTest::newRow("digit before capital") << "address2Line" << "address2_line";
        QTest::newRow("digits inside word") << "sha256Digest" << "sha256_digest";
        // The word after a run starts at the character before the next lower-case letter, digit or not.
        QTest::newRow("digit after acronym") << "pageURL2x" << "page_url_2x";
        QTest::newRow("leading underscore") << "_privateField" << "_private_field";
        QTest::newRow("already snake") << "already_snake" << "already_snake";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("single letter") << "x" << "x";
        QTest::newRow("capital first only") << "Name" << "name";
    }
    void camelToSnake()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(json::camelToSnake(name), key);
    }

    // Underscores at either end are set aside and put back. The part between is split, its pieces
    // lowered and those after the first capitalised: HTTP_STATUS_code gives http, Status, Code.
    // With no underscore in that part the text is returned as it is, so URL keeps its capitals.
    void snakeToCamel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("two words") << "company_id" << "companyId";
        QTest::newRow("three words") << "pelmar_meeting_id" << "pelmarMeetingId";
        QTest::newRow("no underscore unchanged") << "companyId" << "companyId";
        QTest::newRow("capitals without underscore unchanged") << "URL" << "URL";
        QTest::newRow("pieces re-cased") << "HTTP_STATUS_code" << "httpStatusCode";
        QTest::newRow("later piece lowered") << "snake_CASE" << "snakeCase";
        QTest::newRow("leading underscores kept") << "_private_key" << "_privateKey";
        QTest::newRow("trailing underscores kept at the end") << "private_key__" << "privateKey__";
        QTest::newRow("both ends") << "__private_key_" << "__privateKey_";
        QTest::newRow("only ends") << "_id_" << "_id_";
        QTest::newRow("underscores only") << "___" << "___";
        // The empty piece between the two underscores vanishes, so the key cannot be rebuilt from
        // aB.
        QTest::newRow("double underscore inside") << "a__b" << "aB";
        // Not reversible either: camelToSnake keeps a digit with its word, so addressLine2 goes
        // out as address_line2.
        QTest::newRow("digit piece") << "address_line_2" << "addressLine2";
        QTest::newRow("digit-led piece") << "x_2nd_go" << "x2ndGo";
        QTest::newRow("digits inside") << "sha256_digest" << "sha256Digest";
        QTest::newRow("empty") << "" << "";
    }
    void snakeToCamel()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QCOMPARE(json::snakeToCamel(key), name);
    }

    // Plain camelCase names survive the trip to the wire and back; acronym names do not ("pdf_url" converts to
    // pdfUrl), which is why decoding looks each field up by its own written key first.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("survives");
        QTest::newRow("companyId") << "companyId" << true;
        QTest::newRow("showResults") << "showResults" << true;
        QTest::newRow("address2Line") << "address2Line" << true;
        QTest::newRow("pdfURL") << "pdfURL" << false;
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(bool, survives);
        // The outcome of the comparison is what is tested, so the pdfURL row passes only while the
        // name fails to come back.
        QCOMPARE(json::snakeToCamel(json::camelToSnake(name)) == name, survives);
    }

    void convertKeysRecursesButKeepsMapMembers()
    {
        // A syntax error makes fromJson return a null document, whose object() is empty, so a slip
        // in one literal shows up as a failed comparison.
        const QJsonValue in = QJsonDocument::fromJson(R"({
            "company_id": "c1",
            "board_packs": [{"meeting_at": "2026-01-01", "pack_items": [{"item_id": 1}]}],
            "facts": {"share_capital": {"fact_value": "x"}, "Registered Office": "y"},
            "nested": {"inner_key": {"deep_key": true}}
        })").object();
        // Everything below the named key facts is copied untouched, however deep: fact_value stays
        // although it sits two levels down. Objects inside arrays are converted.
        const QJsonValue out = json::convertKeys(in, json::KeyConversion::FromSnakeCase, {"facts"});
        const QJsonValue expected = QJsonDocument::fromJson(R"({
            "companyId": "c1",
            "boardPacks": [{"meetingAt": "2026-01-01", "packItems": [{"itemId": 1}]}],
            "facts": {"share_capital": {"fact_value": "x"}, "Registered Office": "y"},
            "nested": {"innerKey": {"deepKey": true}}
        })").object();
        QCOMPARE(out, expected);

        const QJsonValue back = json::convertKeys(out, json::KeyConversion::ToSnakeCase, {"facts"});
        QCOMPARE(back, in);
        // A bare number holds no keys and comes back as it was.
        QCOMPARE(json::convertKeys(QJsonValue(3), json::KeyConversion::ToSnakeCase), QJsonValue(3));
    }
};

BOARDLYN_TEST(KeyConversionTest)
#include "KeyConversionTest.moc"
