/*
 * Drives the browser sign-in of a OneDrive client through its loopback listener and checks what
 * each ending leaves behind. In the plain runs the rig's opener follows the authorize address by
 * itself. With following off, as in HeldSignIn, the test takes the port and the state from the
 * client and sends the redirect with browse(). A right state with a code leads to a token request,
 * while an error redirect ends the run without one. runSignIn records the outcome in a SignInRun,
 * so a test can wait for the end while the event loop runs.
 */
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

namespace {
// A sign-in waiting on a browser that never follows the address: the test is the browser from here.
struct HeldSignIn {
    // The order of these members matters: drive refers into rig, and the coroutine writes to run,
    // so both must be built before task and, in reverse, outlive it.
    DriveRig rig;
    OneDrive& drive;
    SignInRun run;
    QCoro::Task<void> task;

    // The comma operator turns following off before the client is made, and so before the sign-in
    // opens an address. A QCoro task starts running as soon as it is created, so the sign-in is
    // under way when the constructor returns.
    HeldSignIn() : drive((rig.opener.follow = false, rig.make())), task(runSignIn(drive, run)) {}
};
} // namespace

// Each slot is a test for Qt Test; a slot named with _data fills the rows that the slot of the
// same name then fetches, one run for each row.
class OneDriveSignInTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- Sign-in ----

    void signsInEndToEnd()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        const QByteArray document = bytesOf(2048);
        await(drive.signIn(OneDrive::Document{QStringLiteral("doc-1"), QStringLiteral("Board meeting"), document}));
        QVERIFY(!drive.connecting());
        QCOMPARE(*drive.account(), (OneDrive::Account{QStringLiteral("ada.lovelace@outlook.test"),
                                                      QStringLiteral("Ada Lovelace"), true}));

        QCOMPARE(rig.opener.opened.size(), 1);
        const QUrl authorize = rig.opener.opened.first();
        QCOMPARE(authorize.path(), QStringLiteral("/common/oauth2/v2.0/authorize"));
        QStringList names;
        for (const auto& [name, value] : QUrlQuery(authorize).queryItems())
            names.append(name);
        QCOMPARE(names, (QStringList{"client_id", "response_type", "redirect_uri", "response_mode", "scope",
                                     "code_challenge", "code_challenge_method", "state", "prompt"}));
        const QUrlQuery asked(authorize);
        // The encoded address is searched, so spaces must have gone out as %20.
        QVERIFY(authorize.toEncoded().contains("scope=openid%20profile%20offline_access%20User.Read%20Files.ReadWrite"));
        // A SHA-256 digest has 32 bytes, 256 bits; at 6 bits a character, unpadded base64url needs
        // 43 characters.
        QCOMPARE(asked.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(stateOf(authorize)).hasMatch());
        const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(redirect.path().isEmpty());

        // The code went back with the verifier (the fake checks it against the challenge).
        const auto exchange = rig.server.requests("POST", tokenPath).constFirst();
        const QUrlQuery form(QString::fromUtf8(exchange.body));
        QCOMPARE(form.queryItemValue(QStringLiteral("code_verifier")).size(), 64);
        // The exchange must repeat the very redirect address, port included, that the authorize
        // request named.
        QCOMPARE(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect.toString());

        // The refresh token is in the secret store only; the kept file has the account and the app user.
        const QString token = *rig.storedToken();
        QVERIFY(token.startsWith(QStringLiteral("standin-refresh-")));
        QVERIFY(rig.drive->waitForFileWork());
        // The item shows up once the upload is recorded, which may queue another write; the wait
        // for file work is therefore repeated before the kept file is read.
        QTRY_VERIFY(drive.item(QStringLiteral("doc-1")));
        QVERIFY(rig.drive->waitForFileWork());
        const QByteArray kept = rig.readKept();
        QVERIFY(!kept.contains(token.toUtf8()));
        QVERIFY(!kept.contains("standin-access"));
        const QJsonObject object = QJsonDocument::fromJson(kept).object();
        QCOMPARE(object.value(QLatin1String("account")).toObject().value(QLatin1String("email")).toString(),
                 QStringLiteral("ada.lovelace@outlook.test"));
        QCOMPARE(object.value(QLatin1String("user")).toString(), QStringLiteral("user-1"));

        // The pending document went up once connected.
        const auto files = standin::oneDriveFiles(rig.server);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().name, QStringLiteral("Board meeting.docx"));
        QCOMPARE(files.first().bytes, document);
        QCOMPARE(drive.item(QStringLiteral("doc-1"))->name, QStringLiteral("Board meeting.docx"));
    }

    void notConfigured()
    {
        DriveRig rig;
        rig.writeSettings(QString());
        OneDrive& drive = rig.make();
        QVERIFY(!drive.configured());
        SignInRun run;
        auto task = runSignIn(drive, run);
        QTRY_VERIFY(run.done);
        QCOMPARE(run.error, QStringLiteral("OneDrive isn\u2019t set up in this copy of Boardlyn."));
        QVERIFY(rig.opener.opened.isEmpty());
        QVERIFY(!drive.connecting());
    }

    // The test is the browser: it knocks on the listener itself.
    void loopbackAnswers()
    {
        HeldSignIn held;
        // The opened address is the sign that the listener is up; only then are the port and the
        // state there to be read.
        QTRY_COMPARE(held.rig.opener.opened.size(), 1);
        QVERIFY(held.drive.connecting());
        const quint16 port = held.drive.signInPort();
        QVERIFY(port != 0);
        const QByteArray state = stateOf(held.rig.opener.opened.first()).toLatin1();

        // A site icon, other paths, other methods, a redirect with neither code nor error: 404, nothing decided.
        for (const QByteArray& target : {QByteArray("/favicon.ico"), QByteArray("/callback?code=x&state=" + state),
                                        QByteArray("/?state=" + state)}) {
            // The last target has the right state, so it is the absence of both code and error
            // that earns the 404.
            const QByteArray answer = browse(port, target);
            QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 404 Not Found"));
            QVERIFY(answer.endsWith("Content-Length: 0\r\nConnection: close\r\n\r\n"));
        }
        // Stale or missing state: the out-of-date page, and the sign-in goes on waiting.
        for (const QByteArray& target : {QByteArray("/?code=stale&state=0123456789abcdef0123456789abcdef"),
                                        QByteArray("/?code=nostate")}) {
            const QByteArray answer = browse(port, target);
            QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 400 Bad Request"));
            QVERIFY(answer.contains("This sign-in link is out of date. Go back to Boardlyn to try again."));
        }
        // Handling posted events first gives a wrongly ended sign-in the chance to show up in
        // run.done; checked straight away, it might still read false.
        QVERIFY(postedEventsHandled());
        QVERIFY(!held.run.done);
        QVERIFY(held.drive.connecting());

        // The right state: a code. The identity platform refuses it (after the second redirect below has come).
        held.rig.server.script("POST", tokenPath,
                               Reply::json(QJsonObject{{"error", "invalid_grant"},
                                                       {"error_description", "AADSTS70000: The code is not valid.\r\nTrace ID: 2"}},
                                           400).after(400));
        // The state comes twice here and the first value is the one compared: the trailing one
        // does not spoil the match.
        const QByteArray answer = browse(port, "/?code=unknown-code&state=" + state + "&state=other");
        // The page depends on the state and the code alone. It says signed in although the
        // identity platform then refuses the code, and that refusal reaches only the caller of
        // signIn.
        QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 200 OK"));
        QVERIFY(answer.contains("Content-Type: text/html; charset=utf-8\r\n"));
        QVERIFY(answer.contains("Cache-Control: no-store\r\n"));
        QVERIFY(answer.contains("<h1 style=\"font-size:22px;margin:0 0 8px\">You\u2019re signed in to OneDrive</h1>"));
        // The 4 skips the CR LF CR LF that ends the headers. The length is checked in bytes,
        // because the curly apostrophe takes three bytes in UTF-8 and a count of characters would
        // fall short.
        const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
        QVERIFY(answer.contains("Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
        QVERIFY(body.startsWith("<!doctype html><meta charset=\"utf-8\"><title>"));

        // A second redirect still gets a page; its code is ignored.
        const QByteArray second = browse(port, "/?code=second&state=" + state);
        QVERIFY(!second.isEmpty());
        QTRY_VERIFY(held.run.done);
        QCOMPARE(held.run.error, QStringLiteral("AADSTS70000: The code is not valid."));
        const auto exchanges = held.rig.server.requests("POST", tokenPath);
        QCOMPARE(exchanges.size(), 1);
        QCOMPARE(QUrlQuery(QString::fromUtf8(exchanges.first().body)).queryItemValue(QStringLiteral("code")),
                 QStringLiteral("unknown-code"));
        QVERIFY(!held.drive.connecting());
        QVERIFY(!held.drive.account());
        QCOMPARE(held.drive.signInPort(), quint16(0));
    }

    void errorRedirects_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("text");
        QTest::newRow("access_denied") << QByteArray("error=access_denied&error_description=The%20user%20declined")
                                       << "You didn\u2019t allow Boardlyn to save to your OneDrive.";
        // Decoded, the description is two lines with markup in the first; %0D%0A ends the part
        // that is kept.
        QTest::newRow("description's first line, no markup")
            << QByteArray("error=server_error&error_description=AADSTS50020%3A%20%3Cb%3EUser%3C/b%3E%20not%20allowed%0D%0ATrace%20ID%3A%201")
            << "AADSTS50020: <b>User</b> not allowed";
        QTest::newRow("no description") << QByteArray("error=temporarily_unavailable") << "Microsoft didn\u2019t sign you in.";
    }
    void errorRedirects()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, text);
        HeldSignIn held;
        QTRY_COMPARE(held.rig.opener.opened.size(), 1);
        const QByteArray state = stateOf(held.rig.opener.opened.first()).toLatin1();
        const QByteArray answer = browse(held.drive.signInPort(), "/?" + query + "&state=" + state);
        QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 400 Bad Request"));
        QVERIFY(answer.contains("OneDrive wasn\u2019t connected"));
        QVERIFY(!answer.contains("<b>"));
        QTRY_VERIFY(held.run.done);
        // The error keeps the first line; the page shows it without "<", ">" and "&".
        QCOMPARE(*held.run.error, text);
        // For the markup row the page reads AADSTS50020: bUser/b not allowed, as only the three
        // characters are dropped and what stood between them stays.
        QVERIFY(answer.contains(QString(text).remove(QRegularExpression(QStringLiteral("[<>&]"))).toUtf8() + " Go back to Boardlyn to try again."));
        QCOMPARE(held.rig.server.count("POST", tokenPath), 0);
        QVERIFY(!held.drive.connecting());
    }

    void cancelTimeoutAndSecondSignIn()
    {
        HeldSignIn held;
        QTRY_COMPARE(held.rig.opener.opened.size(), 1);

        // A second sign-in while one waits returns at once and opens nothing.
        SignInRun second;
        // It ends without an error, so a caller cannot tell it from a completed sign-in except by
        // looking at the account.
        auto secondTask = runSignIn(held.drive, second);
        QTRY_VERIFY(second.done);
        QVERIFY(!second.error);
        QCOMPARE(held.rig.opener.opened.size(), 1);

        // Cancelled: no error, not connecting, nothing changed.
        held.drive.cancelSignIn();
        QTRY_VERIFY(held.run.done);
        QVERIFY(!held.run.error);
        QVERIFY(!held.drive.connecting());
        QVERIFY(!held.drive.account());

        // The browser never comes back.
        DriveRig slow;
        slow.opener.follow = false;
        // The 50 ms bounds the wait for the redirect; following is off, so nothing else can end
        // it.
        OneDrive& slowDrive = slow.make(OneDrive::Timings{std::chrono::milliseconds(50)});
        SignInRun late;
        auto lateTask = runSignIn(slowDrive, late);
        QTRY_VERIFY(late.done);
        QCOMPARE(late.error, QStringLiteral("The Microsoft sign-in took too long. Try again."));
        QVERIFY(!slowDrive.connecting());
        QCOMPARE(slowDrive.signInPort(), quint16(0));
    }

    // The client goes while the browser is out: the waiting sign-in ends quietly instead of waiting for good.
    void clientGoneWhileTheBrowserIsOut()
    {
        HeldSignIn held;
        QTRY_COMPARE(held.rig.opener.opened.size(), 1);
        QVERIFY(held.drive.connecting());
        // From here on held.drive refers to a destroyed object; only run, which belongs to the
        // test's own holder, may still be read.
        held.rig.drive.reset();
        QTRY_VERIFY(held.run.done);
        QVERIFY(!held.run.error);
    }

    // A keyring that refuses the refresh token leaves the connection to this run of the app; the refusal is logged,
    // the token never.
    void refusedTokenWorkIsLogged_data()
    {
        QTest::addColumn<bool>("disconnect");
        QTest::addColumn<QString>("logged");
        QTest::newRow("write on sign-in") << false << QStringLiteral("OneDrive token write failed");
        QTest::newRow("removal on disconnect") << true << QStringLiteral("OneDrive token removal failed");
    }

    void refusedTokenWorkIsLogged()
    {
        QFETCH(bool, disconnect);
        QFETCH(QString, logged);
        DriveRig rig;
        OneDrive& drive = rig.make();
        if (disconnect)
            rig.connect();
        // The order decides the row: for the removal a token is stored first and then the store is
        // shut, for the write it is shut before the sign-in.
        rig.secrets.setAvailable(false);
        // An ignored message that never arrives fails the test, so this demands the warning and
        // must come before the call that logs it.
        QTest::ignoreMessage(QtWarningMsg,
                             qUtf8Printable(logged + QStringLiteral(": the secret store is unavailable")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("standin-refresh")));
        if (disconnect) {
            drive.disconnect();
            QVERIFY(!drive.account());
        } else {
            rig.connect();
            QVERIFY(drive.account());
            QCOMPARE(rig.secrets.writes(), 0);
        }
    }

    void pageMarkup()
    {
        // The three markup characters are dropped, not escaped, which is why the text comes out as
        // "a scriptx".
        QCOMPARE(LoopbackSignIn::page(false, QStringLiteral("a <script>&x")),
                 QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>OneDrive wasn\u2019t connected</title>\n"
                                "<body style=\"font:16px -apple-system,Segoe UI,sans-serif;display:grid;place-items:center;"
                                "height:100vh;margin:0;color:#0D1B2A;background:#fff\">\n"
                                "<div style=\"text-align:center;max-width:420px\"><h1 style=\"font-size:22px;margin:0 0 8px\">"
                                "OneDrive wasn\u2019t connected</h1><p style=\"color:#5A6576;margin:0\">a scriptx Go back to "
                                "Boardlyn to try again.</p></div>").toUtf8());
        QVERIFY(LoopbackSignIn::page(false, std::nullopt).contains("Something went wrong. Go back"));
    }
};

// The class is defined in a .cpp file, so moc's output has to be included below it; without that
// its Q_OBJECT parts would not link.
BOARDLYN_TEST(OneDriveSignInTest)
#include "OneDriveSignInTest.moc"
