#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/TypedDetails.h"
#include "net/BookHeaderSource.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
// A small Word template with numbered headings, written by the test itself (the service reads what is sent).
const QByteArray docxBytes = standin::wordTemplateDocx({QStringLiteral("Acme Secretarial Ltd")}, {},
                                                       {QStringLiteral("Minutes"), QStringLiteral("{{MINUTES}}")});

// Flattens the recorded requests to "METHOD /path" strings in arrival order, so one comparison
// checks which calls were made and in what sequence.
QStringList log(const standin::StandIn& server)
{
    QStringList lines;
    for (const standin::Request& request : server.requests())
        lines.append(QString::fromLatin1(request.method + ' ' + request.path()));
    return lines;
}
} // namespace

class LayoutFlowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void templateFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        QTest::newRow("docx") << "board.docx" << true;
        QTest::newRow("upper case") << "BOARD.DOCX" << true;
        QTest::newRow("old word") << "board.doc" << false;
        QTest::newRow("pdf") << "board.pdf" << false;
        // The name is "docx" with no dot: a plain test on how the name ends would let it through,
        // a test on the extension does not.
        QTest::newRow("no extension") << "docx" << false;
    }
    // Only the .docx extension is checked, case ignored; a refused file sends nothing and keeps what was there.
    void templateFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, sent);
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        QTemporaryDir dir;
        LayoutFiles files(*f.minutes);
        // The bytes are the same valid document in each row, so the name alone decides the
        // outcome.
        await(files.inspectTemplate(writeFile(dir, name, docxBytes)));
        QCOMPARE(f.server.count("POST", "/minutes/templates/inspect"), sent ? 1 : 0);
        QCOMPARE(files.hasTemplate(), sent);
        QCOMPARE(files.error(), sent ? QString() : LayoutFiles::wordFileText);
        QVERIFY(!files.busy());
        if (sent) {
            // The multipart part carries the file's own name with its case kept, so BOARD.DOCX
            // goes out as "BOARD.DOCX".
            QVERIFY(f.server.last().body.contains("filename=\"" + name.toUtf8() + "\""));
            QCOMPARE(files.templateLook()->numbered, std::optional<bool>(true));
        }
    }

    // A failure keeps the earlier file and look; an empty failure text falls back to the general one.
    void failuresKeepTheEarlierFile()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        QTemporaryDir dir;
        LayoutFiles files(*f.minutes);
        const QString first = writeFile(dir, "first.docx", docxBytes);
        await(files.inspectTemplate(first));
        // Answers one request, so second.docx is refused in the service's own words.
        f.server.script("POST", "/minutes/templates/inspect", Reply::detail(422, "Not a Word file."));
        await(files.inspectTemplate(writeFile(dir, "second.docx", docxBytes)));
        QCOMPARE(files.error(), QStringLiteral("Not a Word file."));
        QCOMPARE(files.templateFile(), std::optional<QString>(first));
        // This reply is used up by notes.txt, which shows that a .txt letterhead is sent; had it
        // been refused locally, head.pdf further down would have met the 422.
        f.server.script("POST", "/minutes/letterhead/inspect", Reply::detail(422, ""));
        await(files.inspectLetterhead(writeFile(dir, "notes.txt", "plain text")));
        QCOMPARE(files.error(), LayoutFiles::unreadableText);
        QVERIFY(!files.hasLetterhead());
        // A file that vanished is refused before anything is sent, with its own words.
        const int before = f.server.requests().size();
        await(files.inspectLetterhead(dir.filePath("gone.pdf")));
        QCOMPARE(f.server.requests().size(), before);
        QVERIFY(files.error().contains("gone.pdf"));

        // Template and letterhead are held apart: first.docx is still there after three failures
        // and a letterhead success.
        await(files.inspectLetterhead(writeFile(dir, "head.pdf", "%PDF-1.4")));
        QVERIFY(files.hasLetterhead() && files.hasTemplate());
        files.clear();
        QVERIFY(!files.hasLetterhead() && !files.hasTemplate() && files.error().isEmpty());
    }

    // Of two inspections, the later pick decides even when its reply comes first; busy lasts until it ends.
    void laterPickWins()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        QTemporaryDir dir;
        LayoutFiles files(*f.minutes);
        // The 150 ms delay lets the second pick's reply overtake this one, and the made-up kind
        // "slow" shows whose view was kept.
        f.server.script("POST", "/minutes/letterhead/inspect",
                        Reply::json(QJsonObject{{"view", QJsonObject{{"kind", "slow"}, {"header", QJsonObject{}},
                                                                     {"footer", QJsonObject{}}}}}).after(150));
        QCoro::Task<void> slow = files.inspectLetterhead(writeFile(dir, "slow.pdf", "%PDF"));
        // The task already runs when it is created. Waiting for its request to arrive makes sure
        // that slow.pdf, not fast.png, takes the delayed reply.
        QTRY_COMPARE(f.server.count("POST", "/minutes/letterhead/inspect"), 1);
        const QString fast = writeFile(dir, "fast.png", "\x89PNG");
        QCoro::Task<void> quick = files.inspectLetterhead(fast);
        await(std::move(quick));
        QCOMPARE(files.letterheadFile(), std::optional<QString>(fast));
        // Busy follows the latest pick: it is off here although the reply for slow.pdf is still on
        // its way.
        QVERIFY(!files.busy());
        // The late reply lands now and must change neither file nor view.
        await(std::move(slow));
        QCOMPARE(files.letterheadFile(), std::optional<QString>(fast));
        QCOMPARE(files.letterheadView()->kind, QStringLiteral("png"));

        // The other order: the earlier reply lands first and leaves busy on.
        f.server.script("POST", "/minutes/letterhead/inspect",
                        Reply::json(QJsonObject{{"view", QJsonObject{{"kind", "stale"}, {"header", QJsonObject{}},
                                                                     {"footer", QJsonObject{}}}}}).after(100));
        // Queued behind "stale": a.pdf is answered after 100 ms and b.pdf after 300 ms, so the
        // replies arrive in the order of the picks.
        f.server.script("POST", "/minutes/letterhead/inspect",
                        Reply::json(QJsonObject{{"view", QJsonObject{{"kind", "newest"}, {"header", QJsonObject{}},
                                                                     {"footer", QJsonObject{}}}}}).after(300));
        QCoro::Task<void> first = files.inspectLetterhead(writeFile(dir, "a.pdf", "%PDF"));
        // Three, because slow.pdf and fast.png were already counted above.
        QTRY_COMPARE(f.server.count("POST", "/minutes/letterhead/inspect"), 3);
        QCoro::Task<void> second = files.inspectLetterhead(writeFile(dir, "b.pdf", "%PDF"));
        await(std::move(first));
        QVERIFY(files.busy());
        // The outdated reply was dropped, so the view is still the one from fast.png.
        QCOMPARE(files.letterheadView()->kind, QStringLiteral("png"));
        await(std::move(second));
        QVERIFY(!files.busy());
        QCOMPARE(files.letterheadView()->kind, QStringLiteral("newest"));
    }

    // Save: the profile without the logo, then the uploaded letterhead removed, then the layout reloaded, then saved().
    // The practice calls address the user's own practice even while another firm's book is open.
    void typedSaveOrder()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        standin::setPractice(f.server, QString(),
                             QJsonObject{{"firm_name", "Acme"}, {"phone", "0123"}, {"logo", "data:image/png;base64,AA=="}});
        standin::setPractice(f.server, "other-firm", QJsonObject{{"firm_name", "Other firm"}});
        standin::setUploadedLetterhead(f.server, QJsonObject{{"source", "uploaded"}, {"name", "head.docx"}, {"footer", true}});
        f.openBook("other-firm");
        OwnBookOnly own;
        // This client is given OwnBookOnly as its book, so the book opened above puts no X-Book
        // header on the practice calls.
        PelmarAPI ownPractice(f.network, f.server.baseUrl(), f.tokens, f.clock, own, f.refresher);
        MinutesLayoutStore store(*f.minutes);
        TypedDetails details(ownPractice, store);
        QSignalSpy saved(&details, &TypedDetails::saved);

        await(details.load());
        QCOMPARE(details.form().firmName, std::optional<QString>("Acme"));
        QVERIFY(details.canSave());
        await(details.removeLogo());
        QVERIFY(!details.practice()->logo);
        QVERIFY(details.form().logo); // the form is only changed by typing

        // An engaged but empty value, which is how a field the user cleared differs from one that
        // was not set.
        details.editForm().phone = QString();
        // Drops the requests of load() and removeLogo(), so the log below holds those of save()
        // alone.
        f.server.clearRequests();
        await(details.save());
        QCOMPARE(log(f.server), (QStringList{"PUT /practice/profile", "DELETE /minutes/letterhead", "GET /minutes/layout"}));
        // The cleared phone goes out as an empty string instead of being left out, and the logo
        // stays out of the body although the form still has it.
        QCOMPARE(f.server.requests().first().json().toObject(), (QJsonObject{{"firm_name", "Acme"}, {"phone", ""}}));
        for (const standin::Request& request : f.server.requests())
            QVERIFY(!request.hasHeader("X-Book"));
        QCOMPARE(saved.size(), 1);
        QVERIFY(!details.busy());
        // The value comes from the final GET: with the upload deleted and details saved, the
        // reloaded layout reports typed details.
        QCOMPARE(store.layout()->letterhead.source, QStringLiteral("typed"));
        QCOMPARE(f.server.data().value("practice.other-firm").toObject().value("firm_name").toString(), QStringLiteral("Other firm"));
    }

    // A failed load or save leaves fixed words in error() and what the user typed in the form; a
    // failed save also ends the sequence at its first call.
    void typedFailures()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        MinutesLayoutStore store(*f.minutes);
        TypedDetails details(*f.pelmar, store);
        QSignalSpy saved(&details, &TypedDetails::saved);
        f.server.script("GET", "/practice/profile", Reply::detail(500, "Database down"));
        await(details.load());
        // The service's "Database down" is not shown: loading has one fixed text whatever the
        // reply says.
        QCOMPARE(details.error(), TypedDetails::loadFailedText);
        QVERIFY(!details.practice());

        await(details.load());
        // canSave() looks at the trimmed name: "  Acme  " counts as filled, a mix of spaces and a
        // tab as empty.
        details.editForm().firmName = QStringLiteral("  Acme  ");
        QVERIFY(details.canSave());
        details.editForm().firmName = QStringLiteral(" \t ");
        QVERIFY(!details.canSave());
        details.editForm().firmName = QStringLiteral("Acme");
        f.server.script("PUT", "/practice/profile", Reply::detail(400, ""));
        await(details.save());
        QCOMPARE(details.error(), TypedDetails::saveFailedText);
        QCOMPARE(details.form().firmName, std::optional<QString>("Acme"));
        QCOMPARE(saved.size(), 0);
        // The refused PUT stops the sequence, so the uploaded letterhead is not removed for
        // details that were not stored.
        QCOMPARE(f.server.count("DELETE", "/minutes/letterhead"), 0);

        // A logo is streamed from disk as its own multipart part.
        QTemporaryDir dir;
        await(details.uploadLogo(writeFile(dir, "logo.png", "\x89PNG-bytes")));
        // The upload clears the error left by the failed save and, as the last request shows,
        // reloads the layout afterwards.
        QVERIFY(details.error().isEmpty());
        QVERIFY(f.server.last().path() == "/minutes/layout");
        QVERIFY(details.practice()->logo->startsWith("data:image/png;base64,"));
    }
};
BOARDLYN_TEST(LayoutFlowsTest)
#include "LayoutFlowsTest.moc"
