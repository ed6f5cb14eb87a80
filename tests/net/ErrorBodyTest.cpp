#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/ErrorBody.h"

using OptText = std::optional<QString>;
Q_DECLARE_METATYPE(OptText)

class ErrorBodyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OptText>("expected");
        const OptText none;
        QTest::newRow("detail text") << QByteArray(R"({"detail":" Nope "})") << OptText(" Nope ");
        QTest::newRow("empty detail") << QByteArray(R"({"detail":""})") << OptText("");
        QTest::newRow("validation list")
            << QByteArray(R"({"detail":[{"msg":"Value error, Bad e-mail. Value error, x","loc":[]}]})")
            << OptText("Bad e-mail. x");
        QTest::newRow("list with non-object") << QByteArray(R"({"detail":[{"msg":"a"},1],"message":"m"})")
                                              << OptText("m");
        QTest::newRow("empty list") << QByteArray(R"({"detail":[]})") << none;
        QTest::newRow("number detail, message") << QByteArray(R"({"detail":3,"message":"Later"})") << OptText("Later");
        QTest::newRow("array top level") << QByteArray(R"(["x"])") << none;
        QTest::newRow("object without texts") << QByteArray(R"({"error":1})") << none;
        QTest::newRow("bare json string stays text") << QByteArray(R"("quoted")") << OptText("\"quoted\"");
        QTest::newRow("plain text trimmed") << QByteArray("\n\n  Thirty characters of text!!!  \r\n")
                                            << OptText("Thirty characters of text!!!");
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("blank") << QByteArray(" \n\t ") << none;
        QTest::newRow("200 chars") << QByteArray(200, 'a') << OptText(QString(200, 'a'));
        QTest::newRow("201 chars") << QByteArray(201, 'a') << none;
        // 200 user-perceived characters, each two code points: still passes.
        QTest::newRow("200 graphemes") << QString("e\u0301").repeated(200).toUtf8()
                                       << OptText(QString("e\u0301").repeated(200));
        QTest::newRow("invalid utf8") << QByteArray("abc\xff\xfe") << none;
    }
    void message()
    {
        QFETCH(QByteArray, body);
        QFETCH(OptText, expected);
        QCOMPARE(errorMessageFromBody(body), expected);
    }
};
BOARDLYN_TEST(ErrorBodyTest)
#include "ErrorBodyTest.moc"
