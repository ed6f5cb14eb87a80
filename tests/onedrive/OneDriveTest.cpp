/*
 * Drives OneDrive through sign-in, token renewal, upload, restore and disconnect, against a fake
 * Microsoft server and with the rig's own clock, secret store and browser opener. A typical test
 * builds a DriveRig, gets the drive from make(), connects, scripts the server's next replies,
 * acts, and then compares the server's recorded requests with the drive's state. Replies,
 * secret-store answers and file writes arrive later, so results are polled with QTRY macros or
 * awaited, and the kept file is read only after waitForFileWork(). Checks that nothing happened
 * first let pending events and replies run, because they would otherwise pass too early.
 */
#include "DriveRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "onedrive/LoopbackSignIn.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpSocket>

using standin::Reply;

namespace {

// The code exchange and the refresh both post to this path, so tests that need one kind count it
// by grant type through tokenRequests().
const QString tokenPath = QStringLiteral("/common/oauth2/v2.0/token");

// Builds a document of the given size that starts with "PK", the first bytes of a ZIP file and so
// of a .docx. The size must be at least 2, because both bytes are written by index. Different fill
// characters let a test tell which version of a document reached the server.
QByteArray bytesOf(qsizetype size, char fill = 'w')
{
    QByteArray bytes(size, fill);
    bytes[0] = 'P';
    bytes[1] = 'K';
    return bytes;
}

// A raw GET on the sign-in's loopback listener, as a browser sends it; returns the whole answer.
QByteArray browse(quint16 port, const QByteArray& target)
{
    // Gives an empty answer if nothing accepts the connection within 3 seconds, which callers see
    // as a wrong status line.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n");
    // The wait processes events, so a listener living on this same thread can answer while the
    // loop polls. The end of the answer is recognised by the server closing the connection; if it
    // stays open, the bytes received within 3 seconds are returned. The last readAll picks up what
    // came after the final poll.
    QByteArray answer;
    (void)QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 3000);
    return answer + socket.readAll();
}

// Gives the text before the first CRLF, such as "HTTP/1.1 404 Not Found", so that answers can be
// compared without their headers.
QByteArray statusLine(const QByteArray& answer)
{
    return answer.left(answer.indexOf("\r\n"));
}

// Reads the state that the drive put into its authorize link. A redirect has to carry the same
// value back to be accepted, so tests playing the browser take it from here.
QString stateOf(const QUrl& authorize)
{
    return QUrlQuery(authorize).queryItemValue(QStringLiteral("state"));
}

// The outcome of a sign-in run in the background.
struct SignInRun {
    // Turns true last, after error is set, so a test that has waited for it can read error at
    // once. It also turns true after a cancelled sign-in, where error stays empty.
    bool done = false;
    std::optional<QString> error;
};

// Runs the sign-in as a coroutine beside the test, so that the test can act as the browser while
// signIn() is suspended. The SignInRun is held by reference and written after the coroutine
// resumes, so it must outlive the run. Only UserError is turned into text; with another exception
// done stays false and the waiting test times out.
QCoro::Task<void> runSignIn(OneDrive& drive, SignInRun& out)
{
    try {
        co_await drive.signIn();
    } catch (const UserError& error) {
        out.error = error.text();
    }
    out.done = true;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row. The tests share no fields: each one
// that needs a drive makes its own rig, so they don't depend on their order.
class OneDriveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- Kept items, file names, links ----

    void fileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // An extension already in the name is recognised in any case and comes out once, in lower
        // case, instead of giving "Board minutes.DOCX.docx".
        QTest::newRow("upper-case extension") << "Board minutes.DOCX" << "Board minutes.docx";
        QTest::newRow("slash and colon, spaces and dots around") << " ..a/b:c.. " << "a-b-c.docx";
        // Nothing is left after trimming dots and spaces, so the fallback name is used, as for an
        // empty name.
        QTest::newRow("only dots and spaces") << ". . ." << "Minutes.docx";
        QTest::newRow("empty") << "" << "Minutes.docx";
        // Every forbidden character becomes its own dash and the spaces around it stay, so " | 50%
        // " turns into " - 50- ".
        QTest::newRow("forbidden characters") << "Q1 *review* <draft> \"v2\" | 50% #3?" << "Q1 -review- -draft- -v2- - 50- -3-.docx";
        // Control characters must be replaced before runs of space are collapsed. The tab and the
        // two newlines become three separate dashes, while the two spaces between c and d become
        // one. In the other order, tab and newlines could be swallowed as white space.
        QTest::newRow("control characters before runs of space") << "a\tb\n\nc  d" << "a-b--c d.docx";
        // The limit of 200 characters applies to the name before the extension, so the longest
        // result has 205.
        QTest::newRow("250 letters") << QString(250, u'x') << QString(200, u'x') + ".docx";
        // Cutting at 200 leaves 199 letters and a space. That space has to go as well, so trimming
        // must also happen after the cut.
        QTest::newRow("cut ends in a space") << QString(199, u'y') + " tail" << QString(199, u'y') + ".docx";
    }
    void fileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(OneDrive::fileName(name), expected);
    }

    // A link opens only with https and a known host. Names below a domain are matched at a dot, so
    // "files.onedrive.com" passes while "evilonedrive.com" doesn't, although both end in the same
    // letters.
    void driveLink_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("consumer web") << "https://onedrive.live.com/?id=1" << true;
        QTest::newRow("short link") << "https://1drv.ms/w/s!abc" << true;
        QTest::newRow("sharepoint tenant") << "https://contoso-my.sharepoint.com/personal/a/doc.docx" << true;
        QTest::newRow("upper-case host") << "https://OneDrive.Live.com/x" << true;
        QTest::newRow("onedrive domain") << "https://onedrive.com/x" << true;
        QTest::newRow("below onedrive domain") << "https://files.onedrive.com/x" << true;
        QTest::newRow("plain http") << "http://onedrive.live.com/x" << false;
        // For SharePoint a tenant name in front is required; the bare domain is no one's drive.
        QTest::newRow("bare sharepoint domain") << "https://sharepoint.com/x" << false;
        QTest::newRow("look-alike host") << "https://evilonedrive.com/x" << false;
        // The host has to end in the known domain. Here the known name is only the beginning of a
        // longer host.
        QTest::newRow("look-alike suffix") << "https://onedrive.live.com.evil.test/x" << false;
        QTest::newRow("other scheme") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void driveLink()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QCOMPARE(OneDrive::isDriveLink(QUrl(url)), opens);

        // openItem goes through the same rule.
        DriveRig rig;
        // The url is pasted into the JSON unescaped, which works because no row contains a quote
        // or a backslash.
        rig.writeKept(QStringLiteral(R"({"items":{"k":{"id":"1","name":"a.docx","webUrl":"%1","updatedAt":1}},"user":"user-1"})")
                          .arg(url).toUtf8());
        OneDrive& drive = rig.make();
        // The item is restored even when its link is one that won't open, so the rule acts at
        // opening and not at loading.
        QVERIFY(drive.item(QStringLiteral("k")));
        drive.openItem(QStringLiteral("k"));
        // An unknown key opens nothing, so the count below depends on the first call alone.
        drive.openItem(QStringLiteral("unknown"));
        QCOMPARE(rig.opener.opened.size(), opens ? 1 : 0);
    }

    // The columns are the kept file's bytes, whether a refresh token is in the secret store, and
    // then what must come back: an account or not, and how many items.
    void restoreMatrix_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("account");
        QTest::addColumn<int>("items");
        const QByteArray item = "\"k1\":{\"id\":\"A1\",\"name\":\"M.docx\",\"webUrl\":\"https:" "//onedrive.live.com/?id=A1\",\"updatedAt\":788918400.5}";
        const QByteArray account = R"("account":{"email":"a@outlook.test","name":"Ada","personal":true})";
        const QByteArray user = R"("user":"user-1")";
        QTest::newRow("account, items, token") << "{" + account + ",\"items\":{" + item + "}," + user + "}" << true << true << 1;
        // An account counts only together with its refresh token. Without the token the items are
        // still restored, so the links to saved files survive.
        QTest::newRow("account without token") << "{" + account + ",\"items\":{" + item + "}," + user + "}" << false << false << 1;
        // The account key may be missing without harm to the items, unlike the items key in the
        // next row.
        QTest::newRow("no account key") << "{\"items\":{" + item + "}," + user + "}" << true << false << 1;
        // Without the items key the file as a whole is rejected: the account is complete and the
        // token is there, yet no account comes back.
        QTest::newRow("no items key") << "{" + account + "," + user + "}" << true << false << 0;
        QTest::newRow("item lacks webUrl") << QByteArray(R"({"items":{"k":{"id":"1","name":"n","updatedAt":1}},"user":"user-1"})") << true << false << 0;
        QTest::newRow("account lacks personal")
            << QByteArray(R"({"account":{"email":"a","name":"b"},"items":{},"user":"user-1"})") << true << false << 0;
        QTest::newRow("not json") << QByteArray("{items") << true << false << 0;
        QTest::newRow("no file") << QByteArray() << true << false << 0;
    }
    void restoreMatrix()
    {
        QFETCH(QByteArray, kept);
        QFETCH(bool, token);
        QFETCH(bool, account);
        QFETCH(int, items);
        DriveRig rig;
        if (!kept.isEmpty())
            rig.writeKept(kept);
        // The token has to be in the store before the drive is made, because the restore looks for
        // it then.
        if (token)
            await(rig.secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-1")));
        OneDrive& drive = rig.make();
        QCOMPARE(drive.account().has_value(), account);
        QCOMPARE(drive.items().size(), items);
        if (account)
            QCOMPARE(*drive.account(), (OneDrive::Account{QStringLiteral("a@outlook.test"), QStringLiteral("Ada"), true}));
        // Rows that expect an item use the key k1, so the lookup can be dereferenced. Its time is
        // counted from 2001: 788,918,400 s are 9,131 days of 86,400 s, which leads to 1 January
        // 2026, and the remaining 0.5 s must survive as 500 ms.
        if (items) {
            const OneDrive::Item restored = *drive.item(QStringLiteral("k1"));
            QCOMPARE(restored.id, QStringLiteral("A1"));
            // 788,918,400.5 s after 1 January 2001.
            QCOMPARE(restored.updatedAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 500), QTimeZone::utc()));
        }
    }

    // The account waits for the secret store's answer; nothing blocks meanwhile.
    void accountShowsOnceTheTokenIsRead()
    {
        DriveRig rig;
        rig.writeKept(R"({"account":{"email":"a@outlook.test","name":"Ada","personal":false},"items":{},"user":"user-1"})");
        await(rig.secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-1")));
        // Held only after the write above has finished, so the one request counted as waiting
        // below is the drive's own read.
        rig.secrets.hold();
        // Built by hand instead of through make(), so that the checks below can look at the drive
        // while its restore is still under way.
        rig.drive = std::make_unique<OneDrive>(
            OneDrive::Parts{rig.network, rig.secrets, rig.opener, rig.clock, rig.folder(), rig.settingsPath()});
        rig.drive->setAppUser(QStringLiteral("user-1"));
        QTRY_COMPARE(rig.secrets.waiting(), 1);
        QVERIFY(!rig.drive->restored());
        QVERIFY(!rig.drive->account());
        // The spy starts just before the release, so a signal it counts comes from the finished
        // restore and not from the construction or setAppUser().
        QSignalSpy changed(rig.drive.get(), &OneDrive::changed);
        rig.secrets.release();
        QTRY_VERIFY(rig.drive->restored());
        QVERIFY(rig.drive->account());
        QVERIFY(changed.count() >= 1);
    }

    void accountFromIDToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("personal");
        // Builds a token of three parts joined by dots. The claims form the middle part, in
        // base64url without padding, and they are what the expected account is read from; the
        // first and last parts are the same in every row made here.
        auto make = [](const QByteArray& claims) {
            return QStringLiteral("eyJhbGciOiJub25lIn0.") +
                   QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                   QStringLiteral(".sig");
        };
        // The tid claim decides whether the account is personal: this value gives true, while
        // another value or no tid at all gives false, as the next two rows show.
        QTest::newRow("personal")
            << make(R"({"preferred_username":"ada@outlook.test","name":"Ada L","tid":"9188040d-6c67-4c5b-b112-36a304b66dad"})")
            << "ada@outlook.test" << "Ada L" << true;
        // The address falls back from preferred_username to email and then to upn. A missing name
        // becomes an empty text and not an error.
        QTest::newRow("work, email claim") << make(R"({"email":"b@contoso.test","tid":"other"})") << "b@contoso.test" << "" << false;
        QTest::newRow("upn claim") << make(R"({"upn":"c@contoso.test","name":"C"})") << "c@contoso.test" << "C" << false;
        // The fallback happens only if a claim is absent. Here preferred_username is present but
        // is a number, so the address is empty although email holds one.
        QTest::newRow("preferred_username not a text") << make(R"({"preferred_username":5,"email":"x@y.test"})") << "" << "" << false;
        QTest::newRow("one part") << "abc" << "" << "" << false;
        QTest::newRow("claims not base64") << "a.!!!.c" << "" << "" << false;
        // These claims are 13 bytes long, which base64 turns into 18 characters plus two padding
        // signs. The token leaves out the padding, so the reader has to cope without it.
        QTest::newRow("claims needing two pads") << make(R"({"name":"Zo"})") << "" << "Zo" << false;
    }
    void accountFromIDToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(bool, personal);
        QCOMPARE(OneDrive::accountFromIDToken(token), (OneDrive::Account{email, name, personal}));
        // Without a token the result is a default account, the same as for one that can't be read.
        QCOMPARE(OneDrive::accountFromIDToken(std::nullopt), OneDrive::Account{});
    }

    // ---- Tokens ----

    void tokenExpiryEdge()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        // Connecting costs one code exchange, and the token from it is reused by the call below
        // without a refresh.
        QCOMPARE(rig.tokenRequests(QStringLiteral("authorization_code")), 1);
        const QString first = await(drive.accessToken(false));
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 0);

        // The stand-in's tokens last 3,599 s: at 61 s left the token is reused, at 60 s it is renewed.
        rig.clock.advance((3599 - 61) * 1000);
        QCOMPARE(await(drive.accessToken(false)), first);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 0);
        // One more second brings the remaining life from 61 s to 60 s, which already counts as too
        // short. The rig's clock is moved, so nothing really waits.
        rig.clock.advance(1000);
        const QString second = await(drive.accessToken(false));
        QVERIFY(second != first);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 1);

        // Forced: renewed even while fresh.
        QVERIFY(await(drive.accessToken(true)) != second);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 2);

        // The last token request is the forced refresh, so the header and form checks below
        // concern a renewal and not the first exchange.
        const auto refresh = rig.server.requests("POST", tokenPath).constLast();
        QCOMPARE(refresh.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(refresh.header("Accept"), QByteArray("application/json"));
        const QUrlQuery form(QString::fromUtf8(refresh.body));
        QCOMPARE(form.queryItemValue(QStringLiteral("client_id")), QStringLiteral("11111111-2222-3333-4444-555555555555"));
        QCOMPARE(form.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), OneDrive::kScope);
        // Checked on the raw body as well, because the spaces in the scope must travel as %20 and
        // not as plus signs.
        QVERIFY(refresh.body.contains("scope=openid%20profile%20offline_access%20User.Read%20Files.ReadWrite"));
    }

    // The replies vary in expires_in and refresh_token. A lifetime that is missing or can't be
    // read counts as 3,600 s, and a number sent as text is accepted.
    void tokenReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("lifetime");
        QTest::addColumn<bool>("newRefresh");
        QTest::newRow("expires_in as text") << QByteArray(R"({"access_token":"a","expires_in":"3599"})") << qint64(3599) << false;
        QTest::newRow("expires_in missing") << QByteArray(R"({"access_token":"a"})") << qint64(3600) << false;
        QTest::newRow("expires_in unreadable") << QByteArray(R"({"access_token":"a","expires_in":"soon"})") << qint64(3600) << false;
        QTest::newRow("new refresh token") << QByteArray(R"({"access_token":"a","expires_in":120,"refresh_token":"rt-2"})") << qint64(120) << true;
    }
    void tokenReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, lifetime);
        QFETCH(bool, newRefresh);
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        // Remembered so that the rows without a new refresh token can prove that the old one stays
        // in use.
        const QString stored = *rig.storedToken();
        rig.server.script("POST", tokenPath, Reply::text(reply, 200, "application/json"));
        QCOMPARE(await(drive.accessToken(true)), QStringLiteral("a"));
        // Polled, because the secret store may be written only after the access token has been
        // handed out. If the reply names no new refresh token, the stored one must not be lost.
        QTRY_COMPARE(rig.storedToken().value_or(QString()), newRefresh ? QStringLiteral("rt-2") : stored);
        // Reused until 61 s before the end of its life.
        rig.clock.advance((lifetime - 61) * 1000);
        QCOMPARE(await(drive.accessToken(false)), QStringLiteral("a"));
        // With a lifetime of 120 s, the call above came after 59 s with 61 s left. This second
        // leaves 60 s, so the next call renews and gets "b".
        rig.clock.advance(1000);
        rig.server.script("POST", tokenPath, Reply::text(R"({"access_token":"b"})", 200, "application/json"));
        QCOMPARE(await(drive.accessToken(false)), QStringLiteral("b"));
        const QUrlQuery renewal(QString::fromUtf8(rig.server.requests("POST", tokenPath).constLast().body));
        // The renewal must send the newest refresh token, which shows that a replaced one is also
        // used and not just stored.
        QCOMPARE(renewal.queryItemValue(QStringLiteral("refresh_token")), newRefresh ? QStringLiteral("rt-2") : stored);
    }

    // Refusals of the fake identity platform: four codes ask for a new sign-in, others pass through.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signInNeeded");
        QTest::addColumn<QString>("text");
        const QString again = QStringLiteral("Sign in to OneDrive again.");
        // For these four codes the server's description is replaced by the fixed sentence, and the
        // exception has the type OneDriveSignInNeeded.
        for (const char* code : {"invalid_grant", "interaction_required", "consent_required", "login_required"})
            QTest::newRow(code) << 400 << "{\"error\":\"" + QByteArray(code) + "\",\"error_description\":\"AADSTS1: no.\\r\\nTrace\"}" << true << again;
        // Other codes show Microsoft's description up to the first line break, so the trace data
        // after it isn't shown.
        QTest::newRow("other code, description's first line")
            << 400 << QByteArray(R"({"error":"invalid_client","error_description":"AADSTS7000215: Bad client.\r\nTrace ID: x"})")
            << false << "AADSTS7000215: Bad client.";
        // If the body can't be read as JSON, the message falls back to the HTTP status.
        QTest::newRow("500 without JSON") << 500 << QByteArray("<html>down</html>") << false << "Microsoft said no (500).";
        // A status of 200 isn't enough: a reply without access_token is handled as a refusal too.
        QTest::newRow("success without access token") << 200 << QByteArray(R"({"token_type":"Bearer"})") << false
                                                      << "Microsoft said no (200).";
    }
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signInNeeded);
        QFETCH(QString, text);
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        // Kept to find out afterwards whether the old access token was still handed out.
        const QString before = await(drive.accessToken(false));
        rig.server.script("POST", tokenPath, Reply::text(body, status, "application/json"));
        try {
            await(drive.accessToken(true));
            QFAIL("the refresh was not refused");
        } catch (const UserError& error) {
            QCOMPARE(error.text(), text);
            // The exception is caught by reference, so its real type is preserved and the cast can
            // tell the sign-in case from a plain UserError.
            QCOMPARE(dynamic_cast<const OneDriveSignInNeeded*>(&error) != nullptr, signInNeeded);
        }
        QCOMPARE(drive.needsSignIn(), signInNeeded);
        QVERIFY(drive.account()); // the account and refresh token stay
        QVERIFY(rig.storedToken());
        // The old access token is dropped only when the user must sign in again: then the next call renews.
        const int renewals = rig.tokenRequests(QStringLiteral("refresh_token"));
        // The scripted refusal has been used up, so a renewal made here succeeds. The rows that
        // don't need a sign-in make none and get the same token as before the refusal.
        const QString next = await(drive.accessToken(false));
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), renewals + (signInNeeded ? 1 : 0));
        QCOMPARE(next == before, !signInNeeded);
        QVERIFY(!drive.needsSignIn()); // a successful renewal clears it
    }

    // ---- Sign-in ----

    void signsInEndToEnd()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        const QByteArray document = bytesOf(2048);
        // The document is handed over with the sign-in and is uploaded only after the account is
        // connected.
        await(drive.signIn(OneDrive::Document{QStringLiteral("doc-1"), QStringLiteral("Board meeting"), document}));
        QVERIFY(!drive.connecting());
        QCOMPARE(*drive.account(), (OneDrive::Account{QStringLiteral("ada.lovelace@outlook.test"),
                                                      QStringLiteral("Ada Lovelace"), true}));

        QCOMPARE(rig.opener.opened.size(), 1);
        const QUrl authorize = rig.opener.opened.first();
        QCOMPARE(authorize.path(), QStringLiteral("/common/oauth2/v2.0/authorize"));
        // The parameters are compared as an ordered list, so a missing, extra or moved one fails
        // the test.
        QStringList names;
        for (const auto& [name, value] : QUrlQuery(authorize).queryItems())
            names.append(name);
        QCOMPARE(names, (QStringList{"client_id", "response_type", "redirect_uri", "response_mode", "scope",
                                     "code_challenge", "code_challenge_method", "state", "prompt"}));
        const QUrlQuery asked(authorize);
        QVERIFY(authorize.toEncoded().contains("scope=openid%20profile%20offline_access%20User.Read%20Files.ReadWrite"));
        // 43 characters is the length of 32 bytes, the size of a SHA-256 digest, in base64url
        // without padding.
        QCOMPARE(asked.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(stateOf(authorize)).hasMatch());
        const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        // The redirect address is only the loopback host and a port, so the browser comes back to
        // "/", the path that the listener accepts.
        QVERIFY(redirect.path().isEmpty());

        // The code went back with the verifier (the fake checks it against the challenge).
        const auto exchange = rig.server.requests("POST", tokenPath).constFirst();
        const QUrlQuery form(QString::fromUtf8(exchange.body));
        // PKCE allows verifiers of 43 to 128 characters.
        QCOMPARE(form.queryItemValue(QStringLiteral("code_verifier")).size(), 64);
        // OAuth requires the exchange to repeat the redirect address of the authorize request
        // exactly, including the port chosen for this sign-in.
        QCOMPARE(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect.toString());

        // The refresh token is in the secret store only; the kept file has the account and the app user.
        const QString token = *rig.storedToken();
        QVERIFY(token.startsWith(QStringLiteral("standin-refresh-")));
        QVERIFY(rig.drive->waitForFileWork());
        QTRY_VERIFY(drive.item(QStringLiteral("doc-1")));
        // Waited for a second time because the finished upload records an item, which has the kept
        // file written again.
        QVERIFY(rig.drive->waitForFileWork());
        const QByteArray kept = rig.readKept();
        QVERIFY(!kept.contains(token.toUtf8()));
        // Access tokens must not reach the disk either; the name check above covers the refresh
        // token.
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
        // With no text in the settings the drive counts as not configured. signIn() then fails
        // with its message before a browser page is opened.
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
        DriveRig rig;
        // Stops the rig from following the authorize link, so the redirects below are the only
        // ones that the listener gets.
        rig.opener.follow = false;
        OneDrive& drive = rig.make();
        SignInRun run;
        auto task = runSignIn(drive, run);
        QTRY_COMPARE(rig.opener.opened.size(), 1);
        QVERIFY(drive.connecting());
        // The port differs from zero only while a sign-in is listening, and it must be read now
        // because it is gone at the end.
        const quint16 port = drive.signInPort();
        QVERIFY(port != 0);
        const QByteArray state = stateOf(rig.opener.opened.first()).toLatin1();

        // A site icon, other paths, other methods, a redirect with neither code nor error: 404, nothing decided.
        for (const QByteArray& target : {QByteArray("/favicon.ico"), QByteArray("/callback?code=x&state=" + state),
                                        QByteArray("/?state=" + state)}) {
            const QByteArray answer = browse(port, target);
            QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 404 Not Found"));
            // The answer ends right after its headers, so a 404 carries no body. The correct state
            // doesn't help on another path, nor without a code or an error.
            QVERIFY(answer.endsWith("Content-Length: 0\r\nConnection: close\r\n\r\n"));
        }
        // Stale or missing state: the out-of-date page, and the sign-in goes on waiting.
        for (const QByteArray& target : {QByteArray("/?code=stale&state=0123456789abcdef0123456789abcdef"),
                                        QByteArray("/?code=nostate")}) {
            const QByteArray answer = browse(port, target);
            QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 400 Bad Request"));
            QVERIFY(answer.contains("This sign-in link is out of date. Go back to Boardlyn to try again."));
        }
        // Lets queued work run first; otherwise a sign-in that one of these requests had wrongly
        // ended could still look unfinished.
        QVERIFY(postedEventsHandled());
        QVERIFY(!run.done);
        QVERIFY(drive.connecting());

        // The right state: a code. The identity platform refuses it (after the second redirect below has come).
        rig.server.script("POST", tokenPath,
                          Reply::json(QJsonObject{{"error", "invalid_grant"},
                                                  {"error_description", "AADSTS70000: The code is not valid.\r\nTrace ID: 2"}},
                                      400).after(400));
        // The link carries state twice and is accepted, so the first value counts. The page
        // answers the redirect alone: the exchange is held for 400 ms and then refused, and that
        // result reaches the caller of signIn().
        const QByteArray answer = browse(port, "/?code=unknown-code&state=" + state + "&state=other");
        QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 200 OK"));
        QVERIFY(answer.contains("Content-Type: text/html; charset=utf-8\r\n"));
        QVERIFY(answer.contains("Cache-Control: no-store\r\n"));
        QVERIFY(answer.contains("<h1 style=\"font-size:22px;margin:0 0 8px\">You\u2019re signed in to OneDrive</h1>"));
        // The body begins four bytes after the start of the blank line. Content-Length must count
        // UTF-8 bytes and not characters, which matters here because the curly apostrophe takes
        // three bytes.
        const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
        QVERIFY(answer.contains("Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
        QVERIFY(body.startsWith("<!doctype html><meta charset=\"utf-8\"><title>"));

        // A second redirect still gets a page; its code is ignored.
        const QByteArray second = browse(port, "/?code=second&state=" + state);
        QVERIFY(!second.isEmpty());
        QTRY_VERIFY(run.done);
        QCOMPARE(run.error, QStringLiteral("AADSTS70000: The code is not valid."));
        // Just one exchange may take place, with the code of the first accepted redirect; the
        // later code "second" must not appear.
        const auto exchanges = rig.server.requests("POST", tokenPath);
        QCOMPARE(exchanges.size(), 1);
        QCOMPARE(QUrlQuery(QString::fromUtf8(exchanges.first().body)).queryItemValue(QStringLiteral("code")),
                 QStringLiteral("unknown-code"));
        QVERIFY(!drive.connecting());
        QVERIFY(!drive.account());
        // Zero means that the listener is gone, also after a sign-in that failed.
        QCOMPARE(drive.signInPort(), quint16(0));
    }

    void errorRedirects_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("text");
        // A refusal by the user has its own sentence, so the description sent along is ignored.
        QTest::newRow("access_denied") << QByteArray("error=access_denied&error_description=The%20user%20declined")
                                       << "You didn\u2019t allow Boardlyn to save to your OneDrive.";
        // Decoded, the description reads "AADSTS50020: <b>User</b> not allowed", a line break and
        // a trace line. The error text keeps the first line with its tags as plain characters.
        QTest::newRow("description's first line, no markup")
            << QByteArray("error=server_error&error_description=AADSTS50020%3A%20%3Cb%3EUser%3C/b%3E%20not%20allowed%0D%0ATrace%20ID%3A%201")
            << "AADSTS50020: <b>User</b> not allowed";
        // Without a description a general sentence is used, and the code itself isn't shown.
        QTest::newRow("no description") << QByteArray("error=temporarily_unavailable") << "Microsoft didn\u2019t sign you in.";
    }
    void errorRedirects()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, text);
        DriveRig rig;
        rig.opener.follow = false;
        OneDrive& drive = rig.make();
        SignInRun run;
        auto task = runSignIn(drive, run);
        QTRY_COMPARE(rig.opener.opened.size(), 1);
        const QByteArray state = stateOf(rig.opener.opened.first()).toLatin1();
        const QByteArray answer = browse(drive.signInPort(), "/?" + query + "&state=" + state);
        QCOMPARE(statusLine(answer), QByteArray("HTTP/1.1 400 Bad Request"));
        QVERIFY(answer.contains("OneDrive wasn\u2019t connected"));
        // The description comes from the request, so its markup must not reach the page as tags.
        QVERIFY(!answer.contains("<b>"));
        QTRY_VERIFY(run.done);
        // The error keeps the first line; the page shows it without "<", ">" and "&".
        QCOMPARE(*run.error, text);
        // Removing the three characters turns "<b>User</b>" into "bUser/b", followed by the page's
        // closing advice.
        QVERIFY(answer.contains(QString(text).remove(QRegularExpression(QStringLiteral("[<>&]"))).toUtf8() + " Go back to Boardlyn to try again."));
        // An error redirect brings no code, so nothing may be sent to the token address.
        QCOMPARE(rig.server.count("POST", tokenPath), 0);
        QVERIFY(!drive.connecting());
    }

    void cancelTimeoutAndSecondSignIn()
    {
        DriveRig rig;
        rig.opener.follow = false;
        OneDrive& drive = rig.make();
        SignInRun run;
        auto task = runSignIn(drive, run);
        QTRY_COMPARE(rig.opener.opened.size(), 1);

        // A second sign-in while one waits returns at once and opens nothing.
        SignInRun second;
        // Started while the first run still waits. It ends without an error and without touching
        // the first sign-in, which the cancel below still finds active.
        auto secondTask = runSignIn(drive, second);
        QTRY_VERIFY(second.done);
        QVERIFY(!second.error);
        QCOMPARE(rig.opener.opened.size(), 1);

        // Cancelled: no error, not connecting, nothing changed.
        drive.cancelSignIn();
        // A cancelled run finishes like a successful one, with no error, so callers have to look
        // at account() to tell the two apart.
        QTRY_VERIFY(run.done);
        QVERIFY(!run.error);
        QVERIFY(!drive.connecting());
        QVERIFY(!drive.account());

        // The browser never comes back.
        DriveRig slow;
        slow.opener.follow = false;
        // The wait for the browser is shortened to 50 ms, so the time limit is reached within the
        // polling time.
        OneDrive& slowDrive = slow.make(OneDrive::Timings{std::chrono::milliseconds(50)});
        SignInRun late;
        auto lateTask = runSignIn(slowDrive, late);
        QTRY_VERIFY(late.done);
        QCOMPARE(late.error, QStringLiteral("The Microsoft sign-in took too long. Try again."));
        QVERIFY(!slowDrive.connecting());
        QCOMPARE(slowDrive.signInPort(), quint16(0));
    }

    void pageMarkup()
    {
        // The characters "<", ">" and "&" are removed and not escaped, so "a <script>&x" becomes
        // "a scriptx". The whole page is compared because its text is put together from fixed
        // markup and this message.
        QCOMPARE(LoopbackSignIn::page(false, QStringLiteral("a <script>&x")),
                 QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>OneDrive wasn\u2019t connected</title>\n"
                                "<body style=\"font:16px -apple-system,Segoe UI,sans-serif;display:grid;place-items:center;"
                                "height:100vh;margin:0;color:#0D1B2A;background:#fff\">\n"
                                "<div style=\"text-align:center;max-width:420px\"><h1 style=\"font-size:22px;margin:0 0 8px\">"
                                "OneDrive wasn\u2019t connected</h1><p style=\"color:#5A6576;margin:0\">a scriptx Go back to "
                                "Boardlyn to try again.</p></div>").toUtf8());
        // A failure without a message gets a general sentence in its place.
        QVERIFY(LoopbackSignIn::page(false, std::nullopt).contains("Something went wrong. Go back"));
    }

    // ---- Upload ----

    void savesNothingWithoutAccountKeyOrBytes()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        // Called before connecting, so the document is dropped and not kept for later: the check
        // after the sign-in still finds no file.
        drive.save(QStringLiteral("k"), QStringLiteral("n"), "PK");
        rig.connect();
        drive.save(QString(), QStringLiteral("n"), "PK");
        drive.save(QStringLiteral("k"), QStringLiteral("n"), QByteArray());
        // Gives an upload that was wrongly started the chance to show up before the checks that
        // nothing happened.
        QVERIFY(postedEventsHandled());
        QVERIFY(drive.files().isEmpty());
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/v1.0/me/drive/**")), 0);
    }

    void coalescesSaves()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        const QString key = QStringLiteral("doc");
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '0'));
        // The first upload has to finish, because from then on the item's id is known and later
        // saves replace that file.
        QTRY_VERIFY(drive.item(key));
        const QString id = drive.item(key)->id;
        const auto first = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**")).constFirst();
        QCOMPARE(first.path(), QByteArray("/v1.0/me/drive/root:/Boardlyn/Minutes.docx:/content"));
        // A new file is sent with "rename", so a file of the same name already in the folder isn't
        // overwritten.
        QCOMPARE(first.query().queryItemValue(QStringLiteral("@microsoft.graph.conflictBehavior")), QStringLiteral("rename"));
        QCOMPARE(first.header("Content-Type"), QByteArray("application/octet-stream"));
        QVERIFY(first.header("Authorization").startsWith("Bearer standin-access-"));
        // Clears the first upload from the record, so the counts below start at zero.
        rig.server.clearRequests();

        // The next upload is held at the drive while two more saves arrive.
        rig.server.script("PUT", QStringLiteral("/v1.0/me/drive/**"),
                          Reply::json(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Minutes.docx")}})
                              .after(300));
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '1'));
        // The first of the three saves must have reached the server before the others are made, or
        // it could be replaced as well.
        QTRY_COMPARE(rig.server.count("PUT", QStringLiteral("/v1.0/me/drive/**")), 1);
        QVERIFY(drive.fileState(key)->uploading);
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '2'));
        // Only the newest waiting version is kept while an upload runs, so '3' takes the place of
        // '2' before that was ever sent.
        drive.save(key, QStringLiteral("Minutes"), bytesOf(10, '3'));
        QTRY_VERIFY(!drive.fileState(key)->uploading);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        const auto puts = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**"));
        // Three saves lead to two uploads, '1' and then '3'. The second is addressed by item id,
        // so it changes the same file even if its name was altered.
        QCOMPARE(puts.size(), 2);
        QCOMPARE(puts.at(0).body, bytesOf(10, '1'));
        QCOMPARE(puts.at(1).body, bytesOf(10, '3'));
        QCOMPARE(puts.at(1).path(), "/v1.0/me/drive/items/" + id.toUtf8() + "/content");
        QCOMPARE(standin::oneDriveFile(rig.server, id)->bytes, bytesOf(10, '3'));
    }

    // Up to 4,194,304 bytes go in one PUT, and one byte more needs an upload session. Range ends
    // are inclusive: the first chunk has 3,276,800 bytes, a multiple of the 320 KiB that Microsoft
    // Graph asks for, and the second the remaining 917,505.
    void chunkRanges_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("4,194,304 bytes: one PUT") << qint64(4'194'304) << QStringList();
        QTest::newRow("4,194,305 bytes: two chunks") << qint64(4'194'305)
            << QStringList{"bytes 0-3276799/4194305", "bytes 3276800-4194304/4194305"};
    }
    void chunkRanges()
    {
        QFETCH(qint64, size);
        QFETCH(QStringList, ranges);
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        QByteArray document = bytesOf(size);
        // Puts a changing letter at every 4,093rd byte, so chunks that are swapped, repeated or
        // shifted give a different hash. With one fill character alone such a mistake could go
        // unnoticed.
        for (qsizetype i = 0; i < document.size(); i += 4093)
            document[i] = char('a' + i % 26);
        drive.save(QStringLiteral("big"), QStringLiteral("Annual report"), document);
        QTRY_VERIFY_WITH_TIMEOUT(drive.item(QStringLiteral("big")), 10000);
        QVERIFY(!drive.fileState(QStringLiteral("big"))->error);
        const auto chunks = rig.server.requests("PUT", QStringLiteral("/_onedrive/upload/*"));
        QStringList sent;
        for (const standin::Request& chunk : chunks) {
            sent.append(QString::fromLatin1(chunk.header("Content-Range")));
            // The address of an upload session carries its own permission, so the access token
            // must not be sent to it.
            QVERIFY(!chunk.hasHeader("Authorization"));
        }
        // For the single PUT both lists are empty, which proves that no session address was used.
        QCOMPARE(sent, ranges);
        const auto files = standin::oneDriveFiles(rig.server);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().size, size);
        QCOMPARE(files.first().sha256, QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex());
        if (ranges.size() == 2) {
            const auto sessions = rig.server.requests("POST", QStringLiteral("/v1.0/me/drive/**"));
            QCOMPARE(sessions.size(), 1);
            QCOMPARE(sessions.first().path(), QByteArray("/v1.0/me/drive/root:/Boardlyn/Annual%20report.docx:/createUploadSession"));
            QCOMPARE(sessions.first().json().toObject(),
                     QJsonObject({{"item", QJsonObject{{"@microsoft.graph.conflictBehavior", "rename"}}}}));
            // Again: the known item's session replaces it.
            drive.save(QStringLiteral("big"), QStringLiteral("Annual report"), document);
            // The new session is awaited before the end of the upload, since "not uploading" could
            // also be true before the second upload has begun.
            QTRY_COMPARE_WITH_TIMEOUT(rig.server.count("POST", QStringLiteral("/v1.0/me/drive/**")), 2, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!drive.fileState(QStringLiteral("big"))->uploading, 10000);
            const auto again = rig.server.requests("POST", QStringLiteral("/v1.0/me/drive/**")).constLast();
            QCOMPARE(again.path(), "/v1.0/me/drive/items/" + files.first().id.toUtf8() + "/createUploadSession");
            QCOMPARE(again.json().toObject(),
                     QJsonObject({{"item", QJsonObject{{"@microsoft.graph.conflictBehavior", "replace"}}}}));
            // Replacing by id must leave one file; a second one would mean that the upload had
            // gone by name again.
            QCOMPARE(standin::oneDriveFiles(rig.server).size(), 1);
        }
    }

    void chunkRefused()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        // Answers the first chunk with 404 and a message of its own, which is expected back as the
        // file's error.
        rig.server.script("PUT", QStringLiteral("/_onedrive/upload/*"),
                          Reply::json(QJsonObject{{"error", QJsonObject{{"message", "The upload session expired."}}}}, 404));
        // One byte above the limit is the smallest document that goes through a session.
        drive.save(QStringLiteral("big"), QStringLiteral("Report"), bytesOf(OneDrive::kSmallLimit + 1));
        QTRY_VERIFY(!drive.fileState(QStringLiteral("big"))->uploading);
        QCOMPARE(drive.fileState(QStringLiteral("big"))->error, QStringLiteral("The upload session expired."));
        QCOMPARE(drive.fileState(QStringLiteral("big"))->problem, OneDrive::Problem::failed);
        // The upload stops at the refused chunk: it is neither repeated nor followed by the second
        // one.
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_onedrive/upload/*")), 1);
        // No item is recorded for a failed first upload, so there is no link to a file that
        // doesn't exist.
        QVERIFY(!drive.item(QStringLiteral("big")));
    }

    void goneItemBecomesNewFile()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(100, 'a'));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        const QString oldId = drive.item(QStringLiteral("doc"))->id;
        // Removes the file on the server only, so the drive still holds the old id and tries it
        // first.
        standin::deleteOneDriveFile(rig.server, oldId);
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(100, 'b'));
        // An item exists all along, so the wait is for a changed id and not for an item.
        QTRY_VERIFY(drive.item(QStringLiteral("doc")) && drive.item(QStringLiteral("doc"))->id != oldId);
        QVERIFY(!drive.fileState(QStringLiteral("doc"))->error);
        const auto puts = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**"));
        // The three requests are the first upload, the attempt with the old id, and the new file
        // by name. The fallback happens within one save, without an error for the user.
        QCOMPARE(puts.size(), 3);
        QCOMPARE(puts.at(1).path(), "/v1.0/me/drive/items/" + oldId.toUtf8() + "/content");
        QCOMPARE(puts.at(2).path(), QByteArray("/v1.0/me/drive/root:/Boardlyn/Minutes.docx:/content"));
        QCOMPARE(standin::oneDriveFile(rig.server, drive.item(QStringLiteral("doc"))->id)->bytes, bytesOf(100, 'b'));
        QVERIFY(rig.drive->waitForFileWork());
        QVERIFY(rig.readKept().contains(drive.item(QStringLiteral("doc"))->id.toUtf8()));
        // The new id must take the place of the old one on disk too, or a restart would bring back
        // the item that is gone.
        QVERIFY(!rig.readKept().contains(oldId.toUtf8()));
    }

    void unauthorizedOnce_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("error");
        // The number is how many PUTs in a row are answered with 401. One renewal and one repeat
        // are allowed, so a single refusal is repaired and a second is reported.
        QTest::newRow("401 once: renewed, then success") << 1 << QString();
        QTest::newRow("401 twice: reported") << 2 << "Access token has expired.";
    }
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
        // The file state is checked for existence first, because the poll may look before there is
        // one to dereference.
        QTRY_VERIFY(drive.fileState(QStringLiteral("doc")) && !drive.fileState(QStringLiteral("doc"))->uploading);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 1);
        const auto puts = rig.server.requests("PUT", QStringLiteral("/v1.0/me/drive/**"));
        QCOMPARE(puts.size(), 2);
        // The repeat has to carry the renewed token; sending the same one again would be
        // pointless.
        QVERIFY(puts.at(0).header("Authorization") != puts.at(1).header("Authorization"));
        QCOMPARE(drive.fileState(QStringLiteral("doc"))->error.value_or(QString()), error);
        QCOMPARE(drive.item(QStringLiteral("doc")).has_value(), error.isEmpty());
    }

    void refusedRefreshAsksForSignIn()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        // The tokens are withdrawn on the server while the drive still holds them, so it finds out
        // only when it uses them.
        standin::revokeOneDriveTokens(rig.server);
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64));
        QTRY_VERIFY(drive.fileState(QStringLiteral("doc")) && !drive.fileState(QStringLiteral("doc"))->uploading);
        QCOMPARE(drive.fileState(QStringLiteral("doc"))->error, QStringLiteral("Sign in to OneDrive again."));
        // The problem value separates this case from an ordinary failed upload, which is reported
        // as Problem::failed in chunkRefused.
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
        // The account, items and file states are gone as soon as disconnect() returns, but the
        // folder and the stored token are removed in the background and have to be waited for.
        QVERIFY(rig.drive->waitForFileWork());
        QVERIFY(!QFileInfo::exists(rig.folder()));
        QTRY_VERIFY(!rig.storedToken());
        // Without a connection a request for a token fails with the sign-in exception.
        QVERIFY_THROWS_EXCEPTION(OneDriveSignInNeeded, await(drive.accessToken(false)));
    }

    // Another Boardlyn user on the same computer never uploads into the previous user's OneDrive.
    void anotherAppUserDropsTheConnection()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'a'));
        QTRY_VERIFY(drive.item(QStringLiteral("doc")));
        // The kept file of user-1 must be written before the change of user, so that its absence
        // later shows a deletion.
        QVERIFY(rig.drive->waitForFileWork());

        // An upload is in flight (held at the drive) when user-2 signs in.
        rig.server.script("PUT", QStringLiteral("/v1.0/me/drive/**"),
                          Reply::json(QJsonObject{{"id", "LATE"}, {"name", "Minutes.docx"}}, 200).after(400));
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'b'));
        QSignalSpy received(&rig.server, &standin::StandIn::requestReceived);
        // Waits until the server has the request, so the change of user comes during the upload
        // and not before it.
        QTRY_VERIFY(received.count() >= 1);
        drive.setAppUser(QStringLiteral("user-2"));
        // The change takes effect within the call, so user-2 never sees user-1's account or files.
        // The token and the kept file follow a little later.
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
        // User-2 has no connection, so this save leaves nothing behind, not even a file state.
        drive.save(QStringLiteral("doc"), QStringLiteral("Minutes"), bytesOf(64, 'c'));
        QVERIFY(drive.files().isEmpty());

        // The same user signing out and in again keeps a connection.
        rig.connect();
        // No user at all isn't another user: the connection stays as it is and is dropped only
        // when a different name arrives.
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
        // A file that names no user can't be matched to the current one, so it is dropped like
        // that of another user.
        QTest::newRow("no user recorded") << QByteArray() << false;
    }
    void restoredConnectionOfAnotherUser()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, kept);
        DriveRig rig;
        // The closing brace is left off so that the user key can be added behind the items. The
        // empty webUrl doesn't matter, since the restore needs the key to be present and not a
        // link that opens.
        QByteArray file = R"({"account":{"email":"a@outlook.test","name":"Ada","personal":true},"items":{"k":{"id":"1","name":"n.docx","webUrl":"","updatedAt":3}})";
        if (!user.isEmpty())
            file += R"(,"user":)" + user;
        rig.writeKept(file + "}");
        await(rig.secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-1")));
        OneDrive& drive = rig.make();
        QCOMPARE(drive.account().has_value(), kept);
        QCOMPARE(drive.items().size(), kept ? 1 : 0);
        // A rejected file also costs the refresh token, because leaving it in the secret store
        // would keep the other person's access on this computer. The deletion is polled, as it
        // happens in the background.
        QTRY_COMPARE(rig.storedToken().has_value(), kept);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file, and it
// has to come after the class it refers to.
BOARDLYN_TEST(OneDriveTest)
#include "OneDriveTest.moc"
