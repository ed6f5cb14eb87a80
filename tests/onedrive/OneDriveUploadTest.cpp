#include "DriveRig.h"
#include "DriveTestKit.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "onedrive/LoopbackSignIn.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>

using standin::Reply;

using namespace drive_test;

// Qt Test runs the private slots as tests, except those ending in _data, which fill the table for
// the slot of the same name. QFETCH finds a column by its name and type, so the addColumn call and
// its QFETCH have to change together.
class OneDriveUploadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- Upload ----

    void savesNothingWithoutAccountKeyOrBytes()
    {
        // Three refusals are tried in turn: bytes and key but no account yet, then an account with
        // an empty key, then an account with empty bytes. None may leave a file state behind, not
        // even one with an error.
        DriveRig rig;
        OneDrive& drive = rig.make();
        drive.save(QStringLiteral("k"), QStringLiteral("n"), "PK");
        rig.connect();
        drive.save(QString(), QStringLiteral("n"), "PK");
        drive.save(QStringLiteral("k"), QStringLiteral("n"), QByteArray());
        // An upload that was merely put off would show up here, so the event queue is drained
        // before checking that nothing was recorded or sent.
        QVERIFY(postedEventsHandled());
        QVERIFY(drive.files().isEmpty());
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/v1.0/me/drive/**")), 0);
    }

    // While one upload of a key runs, later saves of that key wait, and only the newest of them
    // goes up. Here '1' is in flight when '2' and '3' arrive, so the server sees '1' and then '3';
    // '2' is replaced before it is sent.
    void coalescesSaves()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        const QString key = QStringLiteral("doc");
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '0'));
        // The item appears once the server has named the file, so its id can be read from here on.
        QTRY_VERIFY(drive.item(key));
        const QString id = drive.item(key)->id;
        const auto first = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**")).constFirst();
        // A key without a known item is addressed by folder path and name, with "rename" so that a
        // file already there under that name is not overwritten.
        QCOMPARE(first.path(), QByteArray("/v1.0/me/drive/root:/Boardlyn/Minutes.docx:/content"));
        QCOMPARE(first.query().queryItemValue(QStringLiteral("@microsoft.graph.conflictBehavior")), QStringLiteral("rename"));
        QCOMPARE(first.header("Content-Type"), QByteArray("application/octet-stream"));
        QVERIFY(first.header("Authorization").startsWith("Bearer standin-access-"));
        // Clears the first upload from the log so that the counts and positions below start at the
        // held one.
        rig.server.clearRequests();

        // The next upload is held at the drive while two more saves arrive.
        rig.server.script("PUT", QStringLiteral("/v1.0/me/drive/**"),
                          Reply::json(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Minutes.docx")}})
                              .after(300));
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '1'));
        // The two further saves must come after '1' has reached the server; sooner, they could
        // replace '1' itself and leave a single upload.
        QTRY_COMPARE(rig.server.count("PUT", QStringLiteral("/v1.0/me/drive/**")), 1);
        QVERIFY(drive.fileState(key)->uploading);
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '2'));
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '3'));
        // The flag has to stay set through the follow-up upload as well. If it dropped between the
        // two, this wait could end after the first PUT and the count of two below would fail.
        QTRY_VERIFY(!drive.fileState(key)->uploading);
        // Gives a surplus third upload the chance to appear before the requests are counted.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        const auto puts = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**"));
        QCOMPARE(puts.size(), 2);
        QCOMPARE(puts.at(0).body, bytesOf(10, '1'));
        QCOMPARE(puts.at(1).body, bytesOf(10, '3'));
        // The key now has an item, so the upload goes to that item's id and replaces its content
        // rather than creating a second file.
        QCOMPARE(puts.at(1).path(), "/v1.0/me/drive/items/" + id.toUtf8() + "/content");
        // The scripted reply answered the first PUT without touching the stored file; the second
        // reached the server's own handling, so the stored bytes must be those of '3'.
        QCOMPARE(standin::oneDriveFile(rig.server, id)->bytes, bytesOf(10, '3'));
    }

    // The rows sit on both sides of the limit for a single PUT. One byte above it, the file goes
    // through an upload session in chunks of 3,276,800 bytes, which is ten times the 320 KiB step
    // that Graph asks for. Content-Range counts inclusively: 3276800-4194304 is the remaining
    // 917,505 bytes.
    void chunkRanges_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("4,194,304 bytes: one PUT") << qint64(4'194'304) << QStringList();
        QTest::newRow("4,194,305 bytes: two chunks") << qint64(4'194'305)
            << QStringList{"bytes 0-3276799/4194305", "bytes 3276800-4194304/4194305"};
    }
    // Sends a file of the given size, checks the chunk requests and the stored result, and for the
    // chunked size saves again to see the session opened on the known item.
    void chunkRanges()
    {
        QFETCH(qint64, size);
        QFETCH(QStringList, ranges);
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        QByteArray document = bytesOf(size);
        // Marks spread through the content make a swapped or shifted chunk change the hash. The
        // chunk border 3,276,800 is no multiple of 4093, so the marks do not line up with it.
        for (qsizetype i = 0; i < document.size(); i += 4093)
            document[i] = char('a' + i % 26);
        drive.save(QStringLiteral("big"), QStringLiteral("Annual report"), document);
        QTRY_VERIFY_WITH_TIMEOUT(drive.item(QStringLiteral("big")), 10000);
        QVERIFY(!drive.fileState(QStringLiteral("big"))->error);
        const auto chunks = rig.server.requests("PUT", QStringLiteral("/_onedrive/upload/*"));
        QStringList sent;
        for (const standin::Request& chunk : chunks) {
            sent.append(QString::fromLatin1(chunk.header("Content-Range")));
            // The session address carries its own permission; the bearer token must not be sent
            // along to it.
            QVERIFY(!chunk.hasHeader("Authorization"));
        }
        // For the small size both lists are empty, which proves that no session was used.
        QCOMPARE(sent, ranges);
        const auto files = standin::oneDriveFiles(rig.server);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().size, size);
        // The hash covers the joined file, so it catches chunks that had the right ranges but the
        // wrong bytes.
        QCOMPARE(files.first().sha256, QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex());
        if (ranges.size() == 2) {
            const auto sessions = rig.server.requests("POST", QStringLiteral("/v1.0/me/drive/**"));
            QCOMPARE(sessions.size(), 1);
            // The space in the name is percent-encoded in the path, while the ":" marks around the
            // folder path stay as they are.
            QCOMPARE(sessions.first().path(), QByteArray("/v1.0/me/drive/root:/Boardlyn/Annual%20report.docx:/createUploadSession"));
            QCOMPARE(sessions.first().json().toObject(),
                     QJsonObject({{"item", QJsonObject{{"@microsoft.graph.conflictBehavior", "rename"}}}}));
            // Again: the known item's session replaces it.
            drive.save(QStringLiteral("big"), QStringLiteral("Annual report"), document);
            // Waiting for the second session request first makes sure the new upload is under way
            // before its end is awaited.
            QTRY_COMPARE_WITH_TIMEOUT(rig.server.count("POST", QStringLiteral("/v1.0/me/drive/**")), 2, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!drive.fileState(QStringLiteral("big"))->uploading, 10000);
            const auto again = rig.server.requests("POST", QStringLiteral("/v1.0/me/drive/**")).constLast();
            QCOMPARE(again.path(), "/v1.0/me/drive/items/" + files.first().id.toUtf8() + "/createUploadSession");
            QCOMPARE(again.json().toObject(),
                     QJsonObject({{"item", QJsonObject{{"@microsoft.graph.conflictBehavior", "replace"}}}}));
            // Replacing must not leave a second file beside the first.
            QCOMPARE(standin::oneDriveFiles(rig.server).size(), 1);
        }
    }

    // A refused chunk ends the whole upload: no chunk is sent again, the server's own message
    // becomes the error, and no item is recorded for the key.
    void chunkRefused()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        rig.server.script("PUT", QStringLiteral("/_onedrive/upload/*"),
                          Reply::json(QJsonObject{{"error", QJsonObject{{"message", "The upload session expired."}}}}, 404));
        // One byte over the small limit is the least that takes the session path, where the
        // scripted refusal waits.
        drive.save(QStringLiteral("big"), QStringLiteral("Report"), bytesOf(OneDrive::kSmallLimit + 1));
        QTRY_VERIFY(!drive.fileState(QStringLiteral("big"))->uploading);
        QCOMPARE(drive.fileState(QStringLiteral("big"))->error, QStringLiteral("The upload session expired."));
        QCOMPARE(drive.fileState(QStringLiteral("big"))->problem, OneDrive::Problem::failed);
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_onedrive/upload/*")), 1);
        QVERIFY(!drive.item(QStringLiteral("big")));
    }

    // Whatever Graph answers, the user gets words, and a file is recorded only when Graph names it.
    void awkwardGraphReplies_data()
    {
        QTest::addColumn<QByteArray>("method"); // the request answered: the PUT, or the large file's session POST
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: the file is recorded
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("webUrl");
        const QByteArray put("PUT");
        const QByteArray post("POST");
        const QString notTaken = QStringLiteral("OneDrive didn\u2019t take the file.");
        const QString named = QStringLiteral("Minutes.docx");
        // The first rows are refusals. Graph's message is shown only if it is a text at
        // error.message; in the other shapes the user gets a sentence with the status, for example
        // "OneDrive said no (503)." when error itself is a text.
        QTest::newRow("refusal with words")
            << put << 403 << QByteArray(R"({"error":{"code":"accessDenied","message":"Access denied."}})")
            << "Access denied."
            << ""
            << "";
        QTest::newRow("refusal without error")
            << put << 500 << QByteArray(R"({"code":"generalException"})") << "OneDrive said no (500)."
            << ""
            << "";
        QTest::newRow("error a text") << put << 503 << QByteArray(R"({"error":"Service unavailable"})")
                                      << "OneDrive said no (503)."
                                      << ""
                                      << "";
        QTest::newRow("message a number")
            << put << 400 << QByteArray(R"({"error":{"message":12}})") << "OneDrive said no (400)."
            << ""
            << "";
        QTest::newRow("message null") << put << 409 << QByteArray(R"({"error":{"message":null}})")
                                      << "OneDrive said no (409)."
                                      << ""
                                      << "";
        QTest::newRow("html error page") << put << 502 << QByteArray("<html><body>Bad Gateway</body></html>")
                                         << "OneDrive said no (502)."
                                         << ""
                                         << "";
        QTest::newRow("empty refusal") << put << 503 << QByteArray() << "OneDrive said no (503)."
                                       << ""
                                       << "";
        // A success status is not enough: without a text id in a JSON object there is nothing to
        // address later, so the save counts as failed and the file is not recorded.
        QTest::newRow("no id") << put << 200 << QByteArray(R"({"name":"x.docx"})") << notTaken << ""
                               << "";
        QTest::newRow("id a number") << put << 201 << QByteArray(R"({"id":7,"name":"x.docx"})") << notTaken << ""
                                     << "";
        QTest::newRow("2xx html page") << put << 200 << QByteArray("<html>Signed out</html>") << notTaken << ""
                                       << "";
        QTest::newRow("2xx empty") << put << 200 << QByteArray() << notTaken << ""
                                   << "";
        QTest::newRow("2xx a list") << put << 200 << QByteArray(R"([{"id":"X0"}])") << notTaken << ""
                                    << "";
        // With a usable id the other fields may be missing or of the wrong type. The name then
        // falls back to the one that was asked for, Minutes.docx, and the address to an empty
        // text.
        QTest::newRow("name missing, address a number, extra fields")
            << put << 200 << QByteArray(R"({"id":"X1","webUrl":5,"size":9,"parentReference":{"id":"p"}})") << ""
            << named << "";
        QTest::newRow("name null") << put << 201
                                   << QByteArray(
                                          "{\"id\":\"X2\",\"name\":null,\"webUrl\":\"https://onedrive.test/X2\"}")
                                   << "" << named << "https://onedrive.test/X2";
        // The name Graph gives wins over the requested one, since "rename" may have changed it on
        // the way.
        QTest::newRow("its own name") << put << 200 << QByteArray(R"({"id":"X3","name":"Minutes 1.docx"})") << ""
                                      << "Minutes 1.docx"
                                      << "";
        // These rows answer the request that opens the session. An answer without a usable upload
        // address is treated like a reply without an id, and no chunk goes out.
        QTest::newRow("session without address")
            << post << 200 << QByteArray(R"({"expirationDateTime":"x"})") << notTaken << ""
            << "";
        QTest::newRow("session address a number") << post << 200 << QByteArray(R"({"uploadUrl":5})") << notTaken << ""
                                                  << "";
        QTest::newRow("session address not a url")
            << post << 200 << QByteArray(R"({"uploadUrl":"upload here"})") << notTaken << ""
            << "";
        QTest::newRow("session refused") << post << 507
                                         << QByteArray(R"({"error":{"message":"Your OneDrive is full."}})")
                                         << "Your OneDrive is full."
                                         << ""
                                         << "";
        QTest::newRow("session html page")
            << post << 500 << QByteArray("<html>oops</html>") << "OneDrive said no (500)."
            << ""
            << "";
    }
    // Each row meets a fresh connection with one scripted reply, and the file size decides which
    // request that reply answers.
    void awkwardGraphReplies()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, name);
        QFETCH(QString, webUrl);
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        // Only bodies that start with "<" are labelled as HTML; the empty body is sent as JSON, so
        // an empty reply with a JSON type is covered too.
        const QByteArray type = body.startsWith('<') ? "text/html" : "application/json";
        rig.server.script(method, QStringLiteral("/v1.0/me/drive/**"), Reply::text(body, status, type));
        // 64 bytes go up in a single PUT, while one byte over the limit opens a session with a
        // POST.
        const qsizetype size = method == "PUT" ? 64 : OneDrive::kSmallLimit + 1;
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(size));
        // The state is tested for presence before it is read, so the wait does not depend on
        // save() having recorded it at once.
        QTRY_VERIFY(drive.fileState(QStringLiteral("doc")) && !drive.fileState(QStringLiteral("doc"))->uploading);
        QCOMPARE(drive.fileState(QStringLiteral("doc"))->error.value_or(QString()), error);
        // Error and item exclude each other here: the file is recorded exactly when the row
        // expects no error.
        QCOMPARE(drive.item(QStringLiteral("doc")).has_value(), error.isEmpty());
        if (error.isEmpty()) {
            QCOMPARE(drive.item(QStringLiteral("doc"))->name, name);
            QCOMPARE(drive.item(QStringLiteral("doc"))->webUrl, webUrl);
        } else {
            QCOMPARE(drive.fileState(QStringLiteral("doc"))->problem, OneDrive::Problem::failed);
        }
        // In the session rows this shows that no bytes were sent after a refused or unusable
        // session; the PUT rows do not use this address at all.
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_onedrive/upload/*")), 0);
    }

    // A save asked just before the connection ends is of that connection: it never goes up under the next one.
    void saveBeforeDisconnectStaysBehind()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'a'));
        // Nothing waits between the save and the disconnect, so work that save() put off gets its
        // turn while the next account is already being connected.
        drive.disconnect();
        rig.connect();
        QVERIFY(postedEventsHandled());
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        // The checks come after events and replies have run out, since an upload that starts late
        // would otherwise be missed.
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/v1.0/me/drive/**")), 0);
        QVERIFY(drive.files().isEmpty());
        QVERIFY(!drive.item(QStringLiteral("doc")));
        // The next save of the new connection goes up.
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'b'));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        // The bytes 'b' show that the content of the dropped save was not kept and sent in place
        // of the new one.
        QCOMPARE(rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**")).constLast().body, bytesOf(64, 'b'));
    }

    // When a known item has been deleted at the drive, the save starts over as a new file instead
    // of failing, and the key takes the new id.
    void goneItemBecomesNewFile()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(100, 'a'));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        const QString oldId = drive.item(QStringLiteral("doc"))->id;
        standin::deleteOneDriveFile(rig.server, oldId);
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(100, 'b'));
        // The old item is still recorded while the save runs, so waiting for any item would end
        // too early; the id has to differ.
        QTRY_VERIFY(drive.item(QStringLiteral("doc")) && drive.item(QStringLiteral("doc"))->id != oldId);
        QVERIFY(!drive.fileState(QStringLiteral("doc"))->error);
        const auto puts = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**"));
        // The three are the first upload, the attempt at the old id, and the fresh upload by path.
        // The user sees no error from the middle one.
        QCOMPARE(puts.size(), 3);
        QCOMPARE(puts.at(1).path(), "/v1.0/me/drive/items/" + oldId.toUtf8() + "/content");
        QCOMPARE(puts.at(2).path(), QByteArray("/v1.0/me/drive/root:/Boardlyn/Minutes.docx:/content"));
        QCOMPARE(standin::oneDriveFile(rig.server, drive.item(QStringLiteral("doc"))->id)->bytes, bytesOf(100, 'b'));
        // The kept file is written apart from the upload, so that work must finish before the file
        // is read.
        QVERIFY(rig.drive->waitForFileWork());
        QVERIFY(rig.readKept().contains(drive.item(QStringLiteral("doc"))->id.toUtf8()));
        QVERIFY(!rig.readKept().contains(oldId.toUtf8()));
    }

    void unauthorizedOnce_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("error");
        QTest::newRow("401 once: renewed, then success") << 1 << QString();
        QTest::newRow("401 twice: reported") << 2 << "Access token has expired.";
    }
    // A 401 renews the access token and repeats the upload once. With one refusal the repeat
    // succeeds; with two, the second refusal is reported. Either way there is one refresh and
    // there are two PUTs, so a server that keeps refusing cannot cause an endless loop.
    void unauthorizedOnce()
    {
        QFETCH(int, refusals);
        QFETCH(QString, error);
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        rig.server.script("PUT", QStringLiteral("/v1.0/me/drive/**"),
                          Reply::json(QJsonObject{{"error", QJsonObject{{"code", "InvalidAuthenticationToken"},
                                                                         {"message", "Access token has expired."}}}},
                                      401),
                          refusals);
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64));
        QTRY_VERIFY(drive.fileState(QStringLiteral("doc")) && !drive.fileState(QStringLiteral("doc"))->uploading);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 1);
        const auto puts = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**"));
        QCOMPARE(puts.size(), 2);
        // The repeat must carry the renewed token; sending the old one again would only be refused
        // again.
        QVERIFY(puts.at(0).header("Authorization") != puts.at(1).header("Authorization"));
        QCOMPARE(drive.fileState(QStringLiteral("doc"))->error.value_or(QString()), error);
        QCOMPARE(drive.item(QStringLiteral("doc")).has_value(), error.isEmpty());
    }

    // If the token cannot be renewed either, the save fails with the problem signIn rather than
    // failed, and the drive as a whole reports that it needs a sign-in.
    void refusedRefreshAsksForSignIn()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        standin::revokeOneDriveTokens(rig.server);
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64));
        QTRY_VERIFY(drive.fileState(QStringLiteral("doc")) && !drive.fileState(QStringLiteral("doc"))->uploading);
        QCOMPARE(drive.fileState(QStringLiteral("doc"))->error, QStringLiteral("Sign in to OneDrive again."));
        QCOMPARE(drive.fileState(QStringLiteral("doc"))->problem, OneDrive::Problem::signIn);
        QVERIFY(drive.needsSignIn());

        // Signing in again clears it; the next save goes up.
        rig.connect();
        QVERIFY(!drive.needsSignIn());
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        QVERIFY(!drive.fileState(QStringLiteral("doc"))->error);
    }

    void disconnectForgetsEverything()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        drive.disconnect();
        QVERIFY(!drive.account());
        QVERIFY(drive.items().isEmpty());
        QVERIFY(drive.files().isEmpty());
        // The folder is removed as file work after disconnect() has returned, and the stored token
        // goes in its own time, hence the two waits.
        QVERIFY(rig.drive->waitForFileWork());
        QVERIFY(!QFileInfo::exists(rig.folder()));
        QTRY_VERIFY(!rig.storedToken());
        // Asking for a token without an account throws instead of returning an empty text.
        QVERIFY_THROWS_EXCEPTION(OneDriveSignInNeeded, await(drive.accessToken(false)));
    }

    // The forgotten account's folder that cannot be removed (here a link the user put in its place) stays on disk:
    // the failure is logged, by what failed and never by path.
    void disconnectLogsAFolderItCannotRemove()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        // The folder must be written completely before it is moved away, or a late write could
        // meet the link or a missing folder.
        QVERIFY(rig.drive->waitForFileWork());
        const QString moved = rig.dir.filePath(QStringLiteral("Moved"));
        QVERIFY(QDir().rename(rig.folder(), moved));
        QVERIFY(QFile::link(moved, rig.folder()));
        // An expected message that does not arrive fails the test, so this line demands the
        // warning. It has to stand before disconnect(), as does the next one.
        QTest::ignoreMessage(QtWarningMsg, "file work failed: OneDrive folder removal");
        // Fails on a warning that contains the test folder's path. The path is escaped so that its
        // characters are matched literally.
        QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(rig.dir.path())));
        drive.disconnect();
        QVERIFY(rig.drive->waitForFileWork());
        QVERIFY(QFileInfo(rig.folder()).isSymLink());
    }

    // A refresh and an upload still on their way when the user disconnects belong to that connection: answered after
    // the next account is connected, neither is recorded under it.
    void disconnectStopsWorkInFlight()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        const QString connectedToken = await(drive.accessToken(false));
        // Watches from before the requests go out, so that the late answer to the refresh can be
        // recognised further down.
        QSignalSpy answered(&rig.server, &standin::StandIn::replySent);
        rig.server.script("PUT", QStringLiteral("/v1.0/me/drive/**"),
                          Reply::json(QJsonObject{{"id", "LATE"}, {"name", "Minutes.docx"}}, 200).after(400));
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'a'));
        // The upload has to be at the server before the disconnect; otherwise this would test a
        // save that never left.
        QTRY_COMPARE(rig.server.count("PUT", QStringLiteral("/v1.0/me/drive/**")), 1);
        rig.server.script("POST", QStringLiteral("/common/oauth2/v2.0/token"),
                          Reply::json(QJsonObject{{"access_token", "late-access"}, {"refresh_token", "late-refresh"},
                                                  {"token_type", "Bearer"}, {"expires_in", 3600}})
                              .after(400));
        QCoro::Task<QString> refreshing = drive.accessToken(true);
        // The refresh must reach the server before connect() runs. The sign-in uses the same token
        // address and could otherwise take the scripted late answer itself.
        QTRY_COMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 1);

        drive.disconnect();
        rig.connect();
        const QString nextToken = await(drive.accessToken(false));
        QVERIFY(nextToken != connectedToken);
        const std::optional<QString> nextRefresh = rig.storedToken();
        QVERIFY(nextRefresh);

        // The held refresh has been answered, after the upload held as long and sent before it (unless that one was
        // stopped), and whatever came back is handled.
        const auto refreshAnswered = [&] {
            // Looks at the body of each answered request, because sign-in and refresh share one
            // address and differ in their grant_type.
            for (const QList<QVariant>& reply : answered) {
                const auto request = reply.at(0).value<standin::Request>();
                if (QString::fromUtf8(request.body).contains(QStringLiteral("grant_type=refresh_token")))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(refreshAnswered(), 5000);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        // The old refresh must end in a UserError. If it returned a token, late would hold it and
        // the check below would fail and print it.
        std::optional<QString> late;
        try {
            late = await(std::move(refreshing));
        } catch (const UserError&) {
        }
        QVERIFY2(!late, qPrintable(late.value_or(QString())));
        // Neither the access token in use nor the stored refresh token may have been replaced by
        // the late answer.
        QCOMPARE(await(drive.accessToken(false)), nextToken);
        QTRY_COMPARE(rig.storedToken(), nextRefresh);
        QVERIFY(!drive.item(QStringLiteral("doc")));
        QVERIFY(drive.files().isEmpty());
    }

    // Another Boardlyn user on the same computer never uploads into the previous user's OneDrive.
    void anotherAppUserDropsTheConnection()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'a'));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        QVERIFY(rig.drive->waitForFileWork());

        // An upload is in flight (held at the drive) when user-2 signs in.
        rig.server.script("PUT", QStringLiteral("/v1.0/me/drive/**"),
                          Reply::json(QJsonObject{{"id", "LATE"}, {"name", "Minutes.docx"}}, 200).after(400));
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'b'));
        QSignalSpy received(&rig.server, &standin::StandIn::requestReceived);
        // The held upload is now at the server, so the change of user meets a request that is
        // truly under way.
        QTRY_VERIFY(received.count() >= 1);
        // A different app user ends the connection at once: account, items and file states are
        // gone when the call returns, while the stored token and the kept file follow shortly
        // after.
        drive.setAppUser(QStringLiteral("user-2"));
        QVERIFY(!drive.account());
        QVERIFY(drive.items().isEmpty());
        QVERIFY(drive.files().isEmpty());
        QTRY_VERIFY(!rig.storedToken());
        QVERIFY(rig.drive->waitForFileWork());
        QVERIFY(!QFileInfo::exists(rig.keptPath()));

        // Whatever the held upload does, nothing of it is recorded or written.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl(), 3000));
        QVERIFY(postedEventsHandled());
        QVERIFY(drive.items().isEmpty());
        QVERIFY(drive.files().isEmpty());
        QVERIFY(rig.drive->waitForFileWork());
        QVERIFY(!QFileInfo::exists(rig.keptPath()));
        // Without an account the new save is ignored, so no file state appears for user-2.
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'c'));
        QVERIFY(drive.files().isEmpty());

        // The same user signing out and in again keeps a connection.
        rig.connect();
        // Signing out alone does not drop the connection; it is the arrival of a different user
        // that does.
        drive.setAppUser(std::nullopt);
        drive.setAppUser(QStringLiteral("user-2"));
        QVERIFY(drive.account());
    }

    void restoredConnectionOfAnotherUser_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same user") << QByteArray(R"("user-1")") << true;
        QTest::newRow("other user") << QByteArray(R"("user-9")") << false;
        QTest::newRow("no user recorded") << QByteArray() << false;
    }
    // A connection kept on disk is taken up again only for the user it was recorded for. A file
    // that names no user is treated like one of another user, and its token is removed.
    void restoredConnectionOfAnotherUser()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, kept);
        DriveRig rig;
        // The outer object is left open here so that the user field can be added for the rows that
        // have one; the closing brace follows when the file is written.
        QByteArray file = R"({"account":{"email":"a@outlook.test","name":"Ada","personal":true},"items":{"k":{"id":"1","name":"n.docx","webUrl":"","updatedAt":3}})";
        if (!user.isEmpty())
            file += R"(,"user":)" + user;
        rig.writeKept(file + "}");
        // The kept file and the token must both be in place before make(), because the account is
        // checked directly after it.
        await(rig.secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-1")));
        OneDrive& drive = rig.make();
        QCOMPARE(drive.account().has_value(), kept);
        QCOMPARE(drive.items().size(), kept ? 1 : 0);
        // The token is dropped a little later than the account, so its absence is waited for.
        QTRY_COMPARE(rig.storedToken().has_value(), kept);
    }
};

BOARDLYN_TEST(OneDriveUploadTest)
#include "OneDriveUploadTest.moc"
