/*
 * Covers rendering a document and saving it: the title is made into a file name, the service is
 * asked for the bytes, a save panel gives the path, and the bytes are written there. Fake panels
 * stand in for the dialog and record what they were asked. The tests follow one render through
 * success, failed replies, a cancelled panel and a path that can't be written, and expect busy()
 * to be empty again after each.
 */
#include "FakeFilePanels.h"
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/DocumentRender.h"
#include "platform/FilePanels.h"

#include <QJsonObject>

using standin::Reply;

class DocumentRenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("drops the nine") << "Minutes: Q1/Q2" << "Minutes Q1Q2.pdf";
        // With no characters left, the name falls back to Document, as it does for a title of only
        // dots.
        QTest::newRow("only dropped characters") << "\\/:*?\"<>|" << "Document.pdf";
        QTest::newRow("only dots") << ".." << "Document.pdf";
        QTest::newRow("control characters") << "a\r\nb\tc" << "abc.pdf";
        // The limit of 120 counts the title alone; the extension is added after the cut.
        QTest::newRow("cut at 120") << QString(130, 'x') << QString(120, 'x') + ".pdf";
        // Each of these characters takes 2 bytes in UTF-8, so 120 of them plus ".pdf" make 244
        // bytes and the count decides. In the next row each takes 3: 83 give 249 + 4 = 253 bytes,
        // while 84 would give 256, over the limit of 255.
        QTest::newRow("graphemes count once") << QString("\u00e9").repeated(121)
                                              << QString("\u00e9").repeated(120) + ".pdf";
        // A name holds at most 255 bytes: cut at whole characters, never inside one.
        QTest::newRow("bytes cut at whole graphemes") << QString("e\u0301").repeated(121)
                                                      << QString("e\u0301").repeated(83) + ".pdf";
    }
    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(DocumentRender::fileNameFor(title, "pdf"), expected);
    }

    void savesTheRenderedBytes()
    {
        NetFixture f;
        QTemporaryDir dir;
        FakeFilePanels panels;
        panels.savePath = dir.filePath("out.docx");
        // The length is given explicitly and has to match the literal: two letters, two control
        // bytes and four letters make 8.
        const QByteArray docx("PK\x03\x04word", 8);
        f.server.script("POST", "/pelmar/documents/render", Reply::text(docx, 200, "application/octet-stream"));
        DocumentRender render(*f.pelmar, panels);
        QStringList busySeen;
        // Records busy() at each change. The first entry must be the format already, so busy is
        // set before the first signal goes out.
        connect(&render, &DocumentRender::changed, [&] { busySeen << render.busy(); });
        const QString longTitle = QString(210, 'T') + ":";
        await(render.render({longTitle, "Body", QStringLiteral("c1"), std::nullopt}, "docx"));
        QCOMPARE(render.busy(), QString());
        QCOMPARE(render.error(), QString());
        QCOMPARE(busySeen.first(), QStringLiteral("docx"));
        QFile out(dir.filePath("out.docx"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), docx);
        const QJsonObject sent = f.server.last().json().toObject();
        QCOMPARE(sent.value("title").toString(), QString(200, 'T')); // cut in the request
        QCOMPARE(sent.value("company_id").toString(), QStringLiteral("c1"));
        QVERIFY(!sent.contains("kind"));
        QCOMPARE(panels.lastSuggestedName, QString(120, 'T') + ".docx"); // whole title cleaned, then cut
    }

    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty 2xx") << 200 << QByteArray() << true << DocumentRender::fallbackError;
        QTest::newRow("refused") << 403 << QByteArray(R"({"detail":"Not allowed"})") << true << "Not allowed";
        // An empty detail would leave the user without a message, so the fallback text takes its
        // place.
        QTest::newRow("empty detail") << 400 << QByteArray(R"({"detail":""})") << true << DocumentRender::fallbackError;
        QTest::newRow("signed out") << 200 << QByteArray("x") << false << "Please sign in again.";
    }
    void failuresLeaveNoFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(QString, error);
        NetFixture f;
        if (!signedIn)
            f.tokens.removeTokens();
        QTemporaryDir dir;
        const QString target = dir.filePath("keep.pdf");
        // The panel would hand out the path of this existing file, so a write after a failed
        // render would show as changed contents.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        FakeFilePanels panels;
        panels.savePath = target;
        f.server.script("POST", "/pelmar/documents/render", Reply::text(body, status, "application/json"));
        DocumentRender render(*f.pelmar, panels);
        await(render.render({"T", "B", std::nullopt, std::nullopt}, "pdf"));
        QCOMPARE(render.error(), error);
        QCOMPARE(render.busy(), QString());
        QVERIFY(panels.asked.isEmpty()); // no panel for a failed render
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void cancelAndWriteFailure()
    {
        NetFixture f;
        f.server.script("POST", "/pelmar/documents/render", Reply::text("%PDF", 200, "application/pdf"), 2);
        FakeFilePanels panels;
        DocumentRender render(*f.pelmar, panels);
        // No savePath is set, which the fake panel treats as a cancel. The panel was asked once,
        // yet no error is shown: cancelling is not a failure.
        await(render.render({"T", "B", std::nullopt, std::nullopt}, "pdf")); // cancelled
        QCOMPARE(panels.asked.size(), 1);
        QCOMPARE(render.error(), QString());
        QCOMPARE(render.busy(), QString());

        // The folder doesn't exist, so the render succeeds and only the write fails. The test asks
        // for some error text, not a particular one.
        panels.savePath = QStringLiteral("/nonexistent-dir/x/out.pdf");
        await(render.render({"T", "B", std::nullopt, std::nullopt}, "pdf"));
        QVERIFY(!render.error().isEmpty());
        QCOMPARE(render.busy(), QString());
    }
};
BOARDLYN_TEST(DocumentRenderTest)
#include "DocumentRenderTest.moc"
