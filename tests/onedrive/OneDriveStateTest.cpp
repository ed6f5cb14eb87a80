/*
 * Checks the parts of the OneDrive client around the sign-in: how it reads the settings, cleans
 * file names, judges links, restores its kept state and keeps access tokens fresh. Settings, names
 * and ID token claims go through static calls fed from row tables. The restore tests fill the kept
 * file and the secret store first and only then make the client, which reads both at start-up. The
 * token tests connect first, then move the rig's fixed clock or script the token endpoint's reply,
 * and watch the token requests to see whether a token was reused or renewed.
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
#include <QTemporaryDir>

using standin::Reply;

using namespace drive_test;

class OneDriveStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- The settings file ----

    void settingsFile_data()
    {
        // Every row that loads uses the client id c, so the test compares with that letter and
        // only the Graph host needs a column.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("graph"); // the Graph host it gives, when it loads
        const QString graph = QStringLiteral("https://graph.microsoft.com/v1.0");
        QTest::newRow("client id alone, trimmed") << QByteArray(R"({"CLIENT_ID":" c "})") << true << graph;
        // An unknown key such as NOTE is passed over, and the slash at the end of the Graph host
        // is dropped: /v2/ becomes /v2.
        QTest::newRow("hosts and other keys")
            << QByteArray("{\"CLIENT_ID\":\"c\",\"AUTHORITY\":\"https://login.example.com/org\",\"GRAPH\":"
                          "\"https://g.example.com/v2/\",\"NOTE\":1}")
            << true << "https://g.example.com/v2";
        // Null counts as not given, whereas a number given for a host refuses the whole file.
        QTest::newRow("a host null: its default") << QByteArray(R"({"CLIENT_ID":"c","GRAPH":null})") << true << graph;
        QTest::newRow("no client id") << QByteArray("{\"GRAPH\":\"https://g.example.com\"}") << false << QString();
        QTest::newRow("client id a number") << QByteArray(R"({"CLIENT_ID":7})") << false << QString();
        QTest::newRow("a host a number") << QByteArray(R"({"CLIENT_ID":"c","AUTHORITY":5})") << false << QString();
        QTest::newRow("a host over plain http")
            << QByteArray("{\"CLIENT_ID\":\"c\",\"GRAPH\":\"http://g.example.com\"}") << false << QString();
        QTest::newRow("an array") << QByteArray(R"([{"CLIENT_ID":"c"}])") << false << QString();
        QTest::newRow("not JSON") << QByteArray("CLIENT_ID=c") << false << QString();
    }
    void settingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, loads);
        QFETCH(QString, graph);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("OneDrive.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closing flushes the file; load() opens it again by path and could otherwise find it
        // still empty.
        out.close();
        const std::optional<OneDriveConfig> config = OneDriveConfig::load(path);
        QCOMPARE(bool(config), loads);
        if (!config)
            return;
        QCOMPARE(config->clientId, QStringLiteral("c"));
        QCOMPARE(config->graph, QUrl(graph));
    }

    // ---- Kept items, file names, links ----

    void fileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper-case extension") << "Board minutes.DOCX" << "Board minutes.docx";
        // The ends lose their spaces and dots, leaving a/b:c, and the slash and the colon each
        // become a hyphen.
        QTest::newRow("slash and colon, spaces and dots around") << " ..a/b:c.. " << "a-b-c.docx";
        // Nothing is left after trimming, so the stock name stands in, as it does for an empty
        // name.
        QTest::newRow("only dots and spaces") << ". . ." << "Minutes.docx";
        QTest::newRow("empty") << "" << "Minutes.docx";
        // One hyphen for each forbidden character, with no merging and no trimming of hyphens at
        // the ends: 50% #3? becomes 50- -3-.
        QTest::newRow("forbidden characters") << "Q1 *review* <draft> \"v2\" | 50% #3?" << "Q1 -review- -draft- -v2- - 50- -3-.docx";
        // The tab and the two newlines are each replaced before runs of space are collapsed; the
        // other way round they would count as white space and the hyphens would be lost. Only the
        // two spaces before d shrink to one.
        QTest::newRow("control characters before runs of space") << "a\tb\n\nc  d" << "a-b--c d.docx";
        QTest::newRow("250 letters") << QString(250, u'x') << QString(200, u'x') + ".docx";
        // The cut is at 200 characters, before the extension is added. Here it falls just after
        // the space, and that space is trimmed, leaving 199 letters.
        QTest::newRow("cut ends in a space") << QString(199, u'y') + " tail" << QString(199, u'y') + ".docx";
    }
    void fileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(OneDrive::fileName(name), expected);
    }

    void driveLink_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("consumer web") << "https://onedrive.live.com/?id=1" << true;
        QTest::newRow("short link") << "https://1drv.ms/w/s!abc" << true;
        QTest::newRow("sharepoint tenant") << "https://contoso-my.sharepoint.com/personal/a/doc.docx" << true;
        QTest::newRow("upper-case host") << "https://OneDrive.Live.com/x" << true;
        // Both the bare domain and hosts below it count for onedrive.com, while for sharepoint.com
        // only hosts below it do.
        QTest::newRow("onedrive domain") << "https://onedrive.com/x" << true;
        QTest::newRow("below onedrive domain") << "https://files.onedrive.com/x" << true;
        QTest::newRow("plain http") << "http://onedrive.live.com/x" << false;
        QTest::newRow("bare sharepoint domain") << "https://sharepoint.com/x" << false;
        // The host ends in onedrive.com but without a dot before it, so a plain suffix match would
        // let it through.
        QTest::newRow("look-alike host") << "https://evilonedrive.com/x" << false;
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
        // user-1 is the app user that make() sets by default. The row's url is put into the kept
        // item, so openItem meets it as stored data.
        rig.writeKept(QStringLiteral(R"({"items":{"k":{"id":"1","name":"a.docx","webUrl":"%1","updatedAt":1}},"user":"user-1"})")
                          .arg(url).toUtf8());
        OneDrive& drive = rig.make();
        // The item is restored whatever its link is, even an empty one; the link is judged when it
        // is to be opened.
        QVERIFY(drive.item(QStringLiteral("k")));
        drive.openItem(QStringLiteral("k"));
        drive.openItem(QStringLiteral("unknown"));
        QCOMPARE(rig.opener.opened.size(), opens ? 1 : 0);
    }

    void restoreMatrix_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("account");
        QTest::addColumn<int>("items");
        // updatedAt counts seconds from the start of 2001 in UTC. 788,918,400 s are 9,131 days, 25
        // years with 6 leap days, so the date is 1 January 2026, and the .5 must survive as 500
        // ms.
        const QByteArray item = "\"k1\":{\"id\":\"A1\",\"name\":\"M.docx\",\"webUrl\":\"https:" "//onedrive.live.com/?id=A1\",\"updatedAt\":788918400.5}";
        const QByteArray account = R"("account":{"email":"a@outlook.test","name":"Ada","personal":true})";
        const QByteArray user = R"("user":"user-1")";
        QTest::newRow("account, items, token") << "{" + account + ",\"items\":{" + item + "}," + user + "}" << true << true << 1;
        // Without a refresh token the account is not restored, yet the items are kept.
        QTest::newRow("account without token") << "{" + account + ",\"items\":{" + item + "}," + user + "}" << false << false << 1;
        QTest::newRow("no account key") << "{\"items\":{" + item + "}," + user + "}" << true << false << 1;
        QTest::newRow("no items key") << "{" + account + "," + user + "}" << true << false << 0;
        // An item or an account with a field missing is left out, not filled with a blank.
        QTest::newRow("item lacks webUrl") << QByteArray(R"({"items":{"k":{"id":"1","name":"n","updatedAt":1}},"user":"user-1"})") << true << false << 0;
        QTest::newRow("account lacks personal")
            << QByteArray(R"({"account":{"email":"a","name":"b"},"items":{},"user":"user-1"})") << true << false << 0;
        QTest::newRow("not json") << QByteArray("{items") << true << false << 0;
        // Empty bytes stand for no file at all: the test then skips writing one.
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
        if (token)
            await(rig.secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-1")));
        OneDrive& drive = rig.make();
        QCOMPARE(drive.account().has_value(), account);
        QCOMPARE(drive.items().size(), items);
        if (account)
            QCOMPARE(*drive.account(), (OneDrive::Account{QStringLiteral("a@outlook.test"), QStringLiteral("Ada"), true}));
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
        // make() is not used here: it waits for restored() and would abort after 5 s, since the
        // held store gives no answer.
        DriveRig rig;
        rig.writeKept(R"({"account":{"email":"a@outlook.test","name":"Ada","personal":false},"items":{},"user":"user-1"})");
        await(rig.secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-1")));
        // Held only after the token is written and before the client exists, so the one waiting
        // request is the client's read.
        rig.secrets.hold();
        rig.drive = std::make_unique<OneDrive>(
            OneDrive::Parts{rig.network, rig.secrets, rig.opener, rig.clock, rig.folder(), rig.settingsPath(),
                            rig.fileWork});
        rig.drive->setAppUser(QStringLiteral("user-1"));
        QTRY_COMPARE(rig.secrets.waiting(), 1);
        QVERIFY(!rig.drive->restored());
        QVERIFY(!rig.drive->account());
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
        // Builds the three dotted parts of an ID token; only the middle one varies, the claims as
        // unpadded base64url, which is how such tokens carry them.
        auto make = [](const QByteArray& claims) {
            return QStringLiteral("eyJhbGciOiJub25lIn0.") +
                   QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                   QStringLiteral(".sig");
        };
        QTest::newRow("personal")
            << make(R"({"preferred_username":"ada@outlook.test","name":"Ada L","tid":"9188040d-6c67-4c5b-b112-36a304b66dad"})")
            << "ada@outlook.test" << "Ada L" << true;
        QTest::newRow("work, email claim") << make(R"({"email":"b@contoso.test","tid":"other"})") << "b@contoso.test" << "" << false;
        QTest::newRow("upn claim") << make(R"({"upn":"c@contoso.test","name":"C"})") << "c@contoso.test" << "C" << false;
        // A claim of the wrong type ends the search, so the email claim is not used; a null one,
        // further below, passes to the next.
        QTest::newRow("preferred_username not a text") << make(R"({"preferred_username":5,"email":"x@y.test"})") << "" << "" << false;
        QTest::newRow("one part") << "abc" << "" << "" << false;
        QTest::newRow("claims not base64") << "a.!!!.c" << "" << "" << false;
        QTest::newRow("null claim passes to the next")
            << make(R"({"preferred_username":null,"upn":"d@contoso.test"})") << "d@contoso.test" << "" << false;
        // A name that is a number comes out empty, and a tenant given as an array does not count
        // as personal even though it holds the matching id.
        QTest::newRow("extra claims, name and tenant of other types")
            << make(R"({"email":"e@x.test","name":7,"tid":["9188040d-6c67-4c5b-b112-36a304b66dad"],"aud":"x"})")
            << "e@x.test" << "" << false;
        QTest::newRow("claims an array") << make(R"([{"email":"e@x.test"}])") << "" << "" << false;
        QTest::newRow("claims not JSON") << make("email") << "" << "" << false;
        // These claims are 13 bytes, which leaves one byte over after four groups of three: 18
        // characters, with two pads missing that the decoding has to do without.
        QTest::newRow("claims needing two pads") << make(R"({"name":"Zo"})") << "" << "Zo" << false;
    }
    void accountFromIDToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(bool, personal);
        QCOMPARE(OneDrive::accountFromIDToken(token), (OneDrive::Account{email, name, personal}));
        QCOMPARE(OneDrive::accountFromIDToken(std::nullopt), OneDrive::Account{});
    }

    // ---- Tokens ----

    void tokenExpiryEdge()
    {
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        QCOMPARE(rig.tokenRequests(QStringLiteral("authorization_code")), 1);
        const QString first = await(drive.accessToken(false));
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 0);

        // The stand-in's tokens last 3,599 s: at 61 s left the token is reused, at 60 s it is renewed.
        rig.clock.advance((3599 - 61) * 1000);
        // After 3,538 s of 3,599 there are 61 s left. One second more, below, leaves 60, and that
        // limit already calls for renewal.
        QCOMPARE(await(drive.accessToken(false)), first);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 0);
        rig.clock.advance(1000);
        const QString second = await(drive.accessToken(false));
        QVERIFY(second != first);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 1);

        // Forced: renewed even while fresh.
        QVERIFY(await(drive.accessToken(true)) != second);
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), 2);

        const auto refresh = rig.server.requests("POST", tokenPath).constLast();
        QCOMPARE(refresh.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(refresh.header("Accept"), QByteArray("application/json"));
        const QUrlQuery form(QString::fromUtf8(refresh.body));
        QCOMPARE(form.queryItemValue(QStringLiteral("client_id")), QStringLiteral("11111111-2222-3333-4444-555555555555"));
        QCOMPARE(form.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), OneDrive::kScope);
        QVERIFY(refresh.body.contains("scope=openid%20profile%20offline_access%20User.Read%20Files.ReadWrite"));
    }

    // lifetime is how long, in seconds, the client should take the token to last; newRefresh says
    // whether rt-2 replaces the stored refresh token.
    void tokenReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("lifetime");
        QTest::addColumn<bool>("newRefresh");
        // Text holding a number is read as one; where no number can be had, 3,600 s is assumed.
        QTest::newRow("expires_in as text") << QByteArray(R"({"access_token":"a","expires_in":"3599"})") << qint64(3599) << false;
        QTest::newRow("expires_in missing") << QByteArray(R"({"access_token":"a"})") << qint64(3600) << false;
        QTest::newRow("expires_in unreadable") << QByteArray(R"({"access_token":"a","expires_in":"soon"})") << qint64(3600) << false;
        QTest::newRow("new refresh token") << QByteArray(R"({"access_token":"a","expires_in":120,"refresh_token":"rt-2"})") << qint64(120) << true;
        QTest::newRow("expires_in null, refresh token a number")
            << QByteArray(R"({"access_token":"a","expires_in":null,"refresh_token":7})") << qint64(3600) << false;
        // Spaces around the number are allowed, and neither the null refresh token nor the
        // id_token of a wrong type spoils the reply.
        QTest::newRow("expires_in padded text, refresh token null")
            << QByteArray(R"({"access_token":"a","expires_in":" 90 ","refresh_token":null,"id_token":5})") << qint64(90)
            << false;
        QTest::newRow("expires_in an object") << QByteArray(R"({"access_token":"a","expires_in":{"s":1}})") << qint64(3600)
                                              << false;
    }
    void tokenReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, lifetime);
        QFETCH(bool, newRefresh);
        DriveRig rig;
        OneDrive& drive = rig.make();
        rig.connect();
        const QString stored = *rig.storedToken();
        rig.server.script("POST", tokenPath, Reply::text(reply, 200, "application/json"));
        QCOMPARE(await(drive.accessToken(true)), QStringLiteral("a"));
        // A new refresh token may still be on its way to the store when accessToken returns, so
        // the store is polled rather than read once.
        QTRY_COMPARE(rig.storedToken().value_or(QString()), newRefresh ? QStringLiteral("rt-2") : stored);
        // Reused until 61 s before the end of its life.
        rig.clock.advance((lifetime - 61) * 1000);
        // With a lifetime of 90 s the clock has moved 29 s and 61 s remain, so the token is
        // reused; one second later it is renewed.
        QCOMPARE(await(drive.accessToken(false)), QStringLiteral("a"));
        rig.clock.advance(1000);
        rig.server.script("POST", tokenPath, Reply::text(R"({"access_token":"b"})", 200, "application/json"));
        QCOMPARE(await(drive.accessToken(false)), QStringLiteral("b"));
        const QUrlQuery renewal(QString::fromUtf8(rig.server.requests("POST", tokenPath).constLast().body));
        // The renewal must send the newest refresh token, or the old one again where the reply
        // gave none it could use.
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
        for (const char* code : {"invalid_grant", "interaction_required", "consent_required", "login_required"})
            QTest::newRow(code) << 400 << "{\"error\":\"" + QByteArray(code) + "\",\"error_description\":\"AADSTS1: no.\\r\\nTrace\"}" << true << again;
        QTest::newRow("other code, description's first line")
            << 400 << QByteArray(R"({"error":"invalid_client","error_description":"AADSTS7000215: Bad client.\r\nTrace ID: x"})")
            << false << "AADSTS7000215: Bad client.";
        QTest::newRow("500 without JSON") << 500 << QByteArray("<html>down</html>") << false << "Microsoft said no (500).";
        // The status is 200, yet without a usable access token the reply is treated as a refusal
        // and the status goes into the text.
        QTest::newRow("success without access token") << 200 << QByteArray(R"({"token_type":"Bearer"})") << false
                                                      << "Microsoft said no (200).";
        QTest::newRow("access token not a text") << 200 << QByteArray(R"({"access_token":12})") << false
                                                 << "Microsoft said no (200).";
        // The error code alone decides on a new sign-in, so an unreadable description does not
        // matter.
        QTest::newRow("description not a text, code of a sign-in")
            << 400 << QByteArray(R"({"error":"invalid_grant","error_description":["x"]})") << true << again;
        // A 401 by itself does not ask for a new sign-in; with no readable code the description is
        // shown.
        QTest::newRow("code not a text") << 401 << QByteArray(R"({"error":1,"error_description":"Nope."})") << false
                                         << "Nope.";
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
        const QString before = await(drive.accessToken(false));
        rig.server.script("POST", tokenPath, Reply::text(body, status, "application/json"));
        try {
            await(drive.accessToken(true));
            QFAIL("the refresh was not refused");
        } catch (const UserError& error) {
            QCOMPARE(error.text(), text);
            QCOMPARE(dynamic_cast<const OneDriveSignInNeeded*>(&error) != nullptr, signInNeeded);
        }
        QCOMPARE(drive.needsSignIn(), signInNeeded);
        QVERIFY(drive.account()); // the account and refresh token stay
        QVERIFY(rig.storedToken());
        // The old access token is dropped only when the user must sign in again: then the next call renews.
        const int renewals = rig.tokenRequests(QStringLiteral("refresh_token"));
        const QString next = await(drive.accessToken(false));
        QCOMPARE(rig.tokenRequests(QStringLiteral("refresh_token")), renewals + (signInNeeded ? 1 : 0));
        QCOMPARE(next == before, !signInNeeded);
        QVERIFY(!drive.needsSignIn()); // a successful renewal clears it
    }
};

BOARDLYN_TEST(OneDriveStateTest)
#include "OneDriveStateTest.moc"
