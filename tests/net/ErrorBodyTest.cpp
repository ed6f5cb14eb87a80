/*
 * Pins down how a readable message is taken from the body of a failed reply. errorMessageFromBody
 * tries a text detail, then the first msg of a detail list, then message, and shows a body that is
 * no JSON object or array as plain text if it is short enough. ErrorBody::detailText is the strict
 * variant, which accepts only a text detail. Both return an optional, so an empty text and no text
 * at all are different results.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/ErrorBody.h"

using OptText = std::optional<QString>;
// Lets the test tables carry optional texts as a column type.
Q_DECLARE_METATYPE(OptText)

class ErrorBodyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OptText>("expected");
        const OptText none;
        // A detail text keeps its outer blanks, while a plain text body further down is trimmed.
        QTest::newRow("detail text") << QByteArray(R"({"detail":" Nope "})") << OptText(" Nope ");
        QTest::newRow("empty detail") << QByteArray(R"({"detail":""})") << OptText("");
        // The prefix "Value error, " is removed wherever it occurs, not just at the start, which
        // leaves "Bad e-mail. x".
        QTest::newRow("validation list")
            << QByteArray(R"({"detail":[{"msg":"Value error, Bad e-mail. Value error, x","loc":[]}]})")
            << OptText("Bad e-mail. x");
        // One entry that isn't an object spoils the whole list, although the first has a usable
        // msg, and message is used instead.
        QTest::newRow("list with non-object") << QByteArray(R"({"detail":[{"msg":"a"},1],"message":"m"})")
                                              << OptText("m");
        QTest::newRow("empty list") << QByteArray(R"({"detail":[]})") << none;
        QTest::newRow("number detail, message") << QByteArray(R"({"detail":3,"message":"Later"})") << OptText("Later");
        // An array is valid JSON but holds no known text, so the result is none and the raw JSON
        // is not shown.
        QTest::newRow("array top level") << QByteArray(R"(["x"])") << none;
        QTest::newRow("object without texts") << QByteArray(R"({"error":1})") << none;
        // A bare JSON value counts as plain text and is kept as written, quotes included.
        QTest::newRow("bare json string stays text") << QByteArray(R"("quoted")") << OptText("\"quoted\"");
        QTest::newRow("plain text trimmed") << QByteArray("\n\n  Thirty characters of text!!!  \r\n")
                                            << OptText("Thirty characters of text!!!");
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("blank") << QByteArray(" \n\t ") << none;
        // The limit of 200 is inclusive: 200 characters pass and 201 give none, with no
        // shortening.
        QTest::newRow("200 chars") << QByteArray(200, 'a') << OptText(QString(200, 'a'));
        QTest::newRow("201 chars") << QByteArray(201, 'a') << none;
        // 200 user-perceived characters, each two code points: still passes.
        QTest::newRow("200 graphemes") << QString("e\u0301").repeated(200).toUtf8()
                                       << OptText(QString("e\u0301").repeated(200));
        // The bytes ff and fe never occur in UTF-8, so the body can't be read as text, and the
        // valid start "abc" is not rescued.
        QTest::newRow("invalid utf8") << QByteArray("abc\xff\xfe") << none;
        // What servers and proxies also send.
        QTest::newRow("null detail, message")
            << QByteArray(R"({"detail":null,"message":"Try later"})") << OptText("Try later");
        QTest::newRow("object detail, message")
            << QByteArray(R"({"detail":{"code":"gone"},"message":"Gone"})") << OptText("Gone");
        QTest::newRow("number message") << QByteArray(R"({"message":503})") << none;
        QTest::newRow("unknown fields beside")
            << QByteArray(R"({"code":410,"detail":"Removed","extra":{"a":[1]}})") << OptText("Removed");
        // Only the first entry is consulted: the msg of the second is passed over in favour of
        // message.
        QTest::newRow("first entry without msg")
            << QByteArray(R"({"detail":[{"loc":["body"]},{"msg":"second"}],"message":"m"})") << OptText("m");
        QTest::newRow("number msg") << QByteArray(R"({"detail":[{"msg":4}]})") << none;
        QTest::newRow("null msg, message") << QByteArray(R"({"detail":[{"msg":null}],"message":"m"})") << OptText("m");
        QTest::newRow("bare json number stays text") << QByteArray("404") << OptText("404");
        QTest::newRow("bare null stays text") << QByteArray("null") << OptText("null");
        // A truncated body doesn't parse as JSON, so it is treated as plain text and shown as it
        // came.
        QTest::newRow("cut-off json is text") << QByteArray("{\"detail\":\"Qu") << OptText("{\"detail\":\"Qu");
        QTest::newRow("html page kept as text") << QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>\r\n")
                                                << OptText("<html><body><h1>502 Bad Gateway</h1></body></html>");
        // 12 + 400 + 14 = 426 characters, well over the limit of 200, so this page is dropped
        // while the short one above is kept.
        const QByteArray page = "<html><body>" + QByteArray(400, 'x') + "</body></html>";
        QTest::newRow("long html page") << page << none;
    }
    void message()
    {
        QFETCH(QByteArray, body);
        QFETCH(OptText, expected);
        QCOMPARE(errorMessageFromBody(body), expected);
    }

    // The "detail" text alone: only a text member of an object counts.
    void detail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OptText>("expected");
        const OptText none;
        QTest::newRow("text") << QByteArray(R"({"detail":"Locked","message":"m"})") << OptText("Locked");
        QTest::newRow("empty text") << QByteArray(R"({"detail":""})") << OptText("");
        QTest::newRow("message only") << QByteArray(R"({"message":"m"})") << none;
        QTest::newRow("null") << QByteArray(R"({"detail":null})") << none;
        QTest::newRow("number") << QByteArray(R"({"detail":7})") << none;
        // errorMessageFromBody would give "x" for this body; here a list is no text, and neither
        // message nor plain text serves as a substitute.
        QTest::newRow("validation list") << QByteArray(R"({"detail":[{"msg":"x"}]})") << none;
        QTest::newRow("array top level") << QByteArray(R"([{"detail":"x"}])") << none;
        QTest::newRow("bare string") << QByteArray(R"("Locked")") << none;
        QTest::newRow("plain text") << QByteArray("Locked") << none;
        QTest::newRow("html page") << QByteArray("<html>502</html>") << none;
        QTest::newRow("empty") << QByteArray() << none;
    }
    void detail()
    {
        QFETCH(QByteArray, body);
        QFETCH(OptText, expected);
        QCOMPARE(ErrorBody::detailText(body), expected);
    }
};
BOARDLYN_TEST(ErrorBodyTest)
#include "ErrorBodyTest.moc"
