#include "AuthTestSupport.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QTest>

using standin::Reply;

class SignInCallsTest : public QObject {
    Q_OBJECT
private:
    // Runs one named call with fixed arguments; returns the failure text, or none on success.
    static std::optional<QString> run(AuthService& service, const QString& call)
    {
        const QString email = QStringLiteral("ann@boardlyn.test");
        // The spaces around the password are deliberate: the expected body has them too, so a
        // service that trimmed passwords would fail.
        if (call == QLatin1String("login"))
            return failureOf(service.login(email, QStringLiteral(" pw ")));
        if (call == QLatin1String("register"))
            return failureOf(service.registerAccount(QStringLiteral("Ann"), email, QStringLiteral("Pw-12345"), true));
        if (call == QLatin1String("google"))
            return failureOf(service.signInWithGoogle(QStringLiteral("idp-token"), QStringLiteral("google")));
        if (call == QLatin1String("verify"))
            return failureOf(service.verifyCode(email, QStringLiteral("123456")));
        if (call == QLatin1String("request"))
            return failureOf(service.requestCode(email));
        if (call == QLatin1String("reset"))
            return failureOf(service.resetPassword(email, QStringLiteral("123456"), QStringLiteral("New-pass-1")));
        // This call reports failure by returning false, so it is turned into a text to fit the
        // other calls.
        if (call == QLatin1String("refresh"))
            return await(service.refreshSession()) ? std::nullopt : std::optional(QStringLiteral("not renewed"));
        // A mistyped call name in a row gives a failure text, so the row fails instead of passing
        // without a request.
        return QStringLiteral("unknown call");
    }

private Q_SLOTS:
    void requestBodies_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("login") << "login" << "/login" << QByteArray(R"({"email":"ann@boardlyn.test","password":" pw "})");
        QTest::newRow("register") << "register" << "/register"
                                  << QByteArray(R"({"email":"ann@boardlyn.test","name":"Ann","password":"Pw-12345","saAddendumAccepted":true})");
        // The path differs from the call's name here, and the provider text is passed through as
        // given.
        QTest::newRow("google") << "google" << "/auth/firebase" << QByteArray(R"({"idToken":"idp-token","provider":"google"})");
        QTest::newRow("verify") << "verify" << "/otp/verify" << QByteArray(R"({"code":"123456","email":"ann@boardlyn.test"})");
        QTest::newRow("request") << "request" << "/otp/request" << QByteArray(R"({"email":"ann@boardlyn.test"})");
        QTest::newRow("reset") << "reset" << "/password-reset"
                               << QByteArray(R"({"code":"123456","email":"ann@boardlyn.test","newPassword":"New-pass-1"})");
        // run() passes no token to this call, so the value must come from the session that
        // storeSession() put in place.
        QTest::newRow("refresh") << "refresh" << "/refresh" << QByteArray(R"({"refreshToken":"old-refresh"})");
    }
    void requestBodies()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        AuthRig rig;
        AuthService& service = rig.make();
        // A session is stored in all rows, not just for the refresh. Without it the missing
        // Authorization header checked below would prove nothing.
        rig.storeSession(QStringLiteral("ann"), true);
        // One session reply serves all rows: the calls that need no session must accept it as a
        // success too.
        rig.server.script("POST", path, AuthRig::sessionReply(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("r")));
        QCOMPARE(run(service, call), std::nullopt);

        const auto requests = rig.server.requests("POST", path);
        QCOMPARE(requests.size(), 1);
        const standin::Request& request = requests.first();
        // Key order does not matter on the wire; compare as JSON.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonDocument::fromJson(body).object());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // These calls go out without the stored token, even though one is there to send.
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Time-Zone"));
    }

    void appendsPathsBelowTheBase()
    {
        AuthRig rig;
        QUrl base = rig.server.baseUrl();
        // A base with a path of its own. Resolving "/otp/verify" against it as a URL reference
        // would drop "/api", so the service has to append instead.
        base.setPath(QStringLiteral("/api"));
        // Scripted under the full path, with an empty 204 reply, which counts as success for a
        // code check.
        rig.server.script("POST", QStringLiteral("/api/otp/verify"), Reply::empty(204));
        // Built directly and not through the rig, because the base address differs from the
        // server's own.
        AuthService service(rig.storage, &rig.network, base);
        QCOMPARE(failureOf(service.verifyCode(QStringLiteral("a@b.co"), QStringLiteral("1"))), std::nullopt);
    }

    void failureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("drop");
        // 3 + 194 + 4 characters, 201 in all, one more than the longest plain text that the rows
        // below expect to see shown.
        const QString html201 = QStringLiteral("<p>") + QString(194, QLatin1Char('x')) + QStringLiteral("</p>");
        QTest::newRow("401 detail") << 401 << QByteArray(R"({"detail":"Invalid email or password"})")
                                    << "Invalid email or password" << false;
        // A detail text is passed on with its spaces, while the plain text body further down is
        // trimmed.
        QTest::newRow("detail kept untrimmed") << 400 << QByteArray(R"({"detail":"  spaced  "})") << "  spaced  " << false;
        QTest::newRow("500 empty") << 500 << QByteArray() << "Something went wrong (500). Try again." << false;
        // The msg of the entry is used, with its "Value error, " prefix taken off.
        QTest::newRow("422 value error list")
            << 422 << QByteArray(R"({"detail":[{"msg":"Value error, Password is too short","loc":["body"]}]})")
            << "Password is too short" << false;
        // One entry that is not an object spoils the list: the usable "a" is not shown and the
        // message key is used instead.
        QTest::newRow("detail list with a non-object") << 422 << QByteArray(R"({"detail":[{"msg":"a"},3],"message":"m"})")
                                                       << "m" << false;
        QTest::newRow("detail number, message text") << 400 << QByteArray(R"({"detail":5,"message":"Try later"})")
                                                     << "Try later" << false;
        // Valid JSON but not an object, so there is no key to read and the general text with the
        // status number is used.
        QTest::newRow("json array") << 400 << QByteArray(R"(["nope"])") << "Something went wrong (400). Try again." << false;
        QTest::newRow("plain text with blank lines") << 502 << QByteArray("\n\n  Bad gateway from the proxy today  \n\n")
                                                     << "Bad gateway from the proxy today" << false;
        // Exactly 200 characters are still shown in full; the next row, at 201, falls back to the
        // general text.
        QTest::newRow("200 characters pass") << 503 << QString(200, QLatin1Char('y')).toUtf8() << QString(200, QLatin1Char('y')) << false;
        QTest::newRow("201 characters of html") << 503 << html201.toUtf8() << "Something went wrong (503). Try again." << false;
        // A JSON string is not unpacked. It is shown like any plain body, quotes included.
        QTest::newRow("bare json string") << 400 << QByteArray(R"("quoted")") << "\"quoted\"" << false;
        // None of these three bytes can occur in UTF-8, so there is no text to show.
        QTest::newRow("not utf-8") << 400 << QByteArray("\xff\xfe\xfd") << "Something went wrong (400). Try again." << false;
        // The status has no effect in this row, since the connection closes before a reply is
        // sent.
        QTest::newRow("dropped connection") << 200 << QByteArray() << AuthService::unreachableText() << true;
    }
    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, drop);
        // One call that expects a session and one that does not, to show that both word their
        // failures alike. The rig is new for each, so nothing carries over.
        for (const QString& call : {QStringLiteral("login"), QStringLiteral("request")}) {
            AuthRig rig;
            AuthService& service = rig.make();
            const QString path = call == QLatin1String("login") ? QStringLiteral("/login") : QStringLiteral("/otp/request");
            Reply reply = Reply::text(body, status);
            reply.drop = drop;
            // Qt resends a request once when the connection closes before any reply: drop both.
            rig.server.script("POST", path, reply, drop ? 2 : 1);
            QCOMPARE(run(service, call), std::optional(text));
            // A failed call must leave the service signed out, whatever the reply held.
            QCOMPARE(service.state(), AuthState::unauthenticated());
        }
    }

    // The replies in these rows all have status 200, so the failure must come from reading the
    // body. The key column names the field that the failure text has to mention.
    void undecodableSessionReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::newRow("no user") << QByteArray(R"({"token":"t"})") << "user";
        QTest::newRow("null token") << QByteArray(R"({"token":null,"user":{"uid":"u","emailVerified":true}})") << "token";
        // The number 1 is not taken for true; the field has to be a real JSON boolean.
        QTest::newRow("emailVerified as number") << QByteArray(R"({"token":"t","user":{"uid":"u","emailVerified":1}})") << "emailVerified";
        QTest::newRow("email as number") << QByteArray(R"({"token":"t","user":{"uid":"u","email":3,"emailVerified":true}})") << "email";
        QTest::newRow("not json") << QByteArray("ok") << "";
    }
    void undecodableSessionReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        AuthRig rig;
        AuthService& service = rig.make();
        rig.server.script("POST", QStringLiteral("/login"), Reply::text(body, 200, "application/json"));
        const std::optional<QString> failure = failureOf(service.login(QStringLiteral("a@b.co"), QStringLiteral("p")));
        QVERIFY(failure && !failure->isEmpty());
        QVERIFY2(failure->contains(key), qPrintable(*failure));
        QCOMPARE(service.state(), AuthState::unauthenticated());
        // No token may be kept from a reply that fails to decode, even in the rows where the token
        // itself was readable.
        QCOMPARE(rig.storage.token(), std::nullopt);
    }

    // Follows one service through three accounts in turn. The last argument of addAccount() is the
    // verified flag, which decides the state a login ends in.
    void signInStates()
    {
        AuthRig rig;
        AuthService& service = rig.make();
        rig.addAccount(QStringLiteral("v"), QStringLiteral("v@boardlyn.test"), QStringLiteral("Pass-word-1"), true);
        rig.addAccount(QStringLiteral("p"), QStringLiteral("p@boardlyn.test"), QStringLiteral("Pass-word-1"), false);

        QCOMPARE(failureOf(service.login(QStringLiteral("p@boardlyn.test"), QStringLiteral("Pass-word-1"))),
                 std::nullopt);
        // The login itself succeeds; the unverified address shows in the state and not as a
        // failure.
        QCOMPARE(service.state().kind(), AuthState::Kind::PendingVerification);
        // Signing out in between makes sure that the next state comes from the next login.
        service.signOut();
        QCOMPARE(failureOf(service.login(QStringLiteral("v@boardlyn.test"), QStringLiteral("Pass-word-1"))),
                 std::nullopt);
        QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
        QCOMPARE(rig.storage.storedUser()->displayName, std::optional(QStringLiteral("Name of v")));
        service.signOut();

        // A registration waits for the code even when the reply says verified; the code check then authenticates.
        rig.server.script("POST", QStringLiteral("/register"),
                          AuthRig::sessionReply(QStringLiteral("n"), QStringLiteral("n-token"), QStringLiteral("n-refresh"), true));
        QCOMPARE(failureOf(service.registerAccount(QStringLiteral("N"), QStringLiteral("n@boardlyn.test"),
                                                   QStringLiteral("Pw-123456"), false)),
                 std::nullopt);
        QCOMPARE(service.state().kind(), AuthState::Kind::PendingVerification);
        // The body is not JSON and the status is 202, so success must rest on the status and not
        // on the body.
        rig.server.script("POST", QStringLiteral("/otp/verify"), Reply::text("not json at all", 202));
        QCOMPARE(failureOf(service.verifyCode(QStringLiteral("n@boardlyn.test"), QStringLiteral("999999"))),
                 std::nullopt);
        QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
        // The check changes the user held in the state and also writes the preference, so both are
        // looked at.
        QVERIFY(service.state().user()->emailVerified);
        QVERIFY(rig.prefs.flag(QStringLiteral("user_email_verified")));
        // The code check brings no session of its own, so the token from the registration reply
        // must still be there.
        QCOMPARE(rig.storage.token(), std::optional(QStringLiteral("n-token")));
    }

    void verifyWithNobodySignedIn()
    {
        AuthRig rig;
        AuthService& service = rig.make();
        rig.server.script("POST", QStringLiteral("/otp/verify"), Reply::empty(200));
        QCOMPARE(failureOf(service.verifyCode(QString(), QStringLiteral("123456"))), std::nullopt);
        // The accepted code is recorded in the preferences even without a user, while the state
        // stays as it was.
        QVERIFY(rig.prefs.flag(QStringLiteral("user_email_verified")));
        QCOMPARE(service.state(), AuthState::unauthenticated());
        // No change may be announced, as there was nobody to move to a new state.
        QVERIFY(rig.changes.isEmpty());
    }

    // The gate's back button during a code check: the late acceptance must not sign anybody in again.
    void codeCheckOutlivedBySignOut()
    {
        AuthRig rig;
        AuthService& service = rig.make();
        rig.addAccount(QStringLiteral("p"), QStringLiteral("p@boardlyn.test"), QStringLiteral("Pass-word-1"), false);
        QCOMPARE(failureOf(service.login(QStringLiteral("p@boardlyn.test"), QStringLiteral("Pass-word-1"))),
                 std::nullopt);
        // The delay keeps the acceptance on its way until after the sign-out below.
        rig.server.script("POST", QStringLiteral("/otp/verify"), Reply::empty(200).after(200));
        // The outer optional tells whether the check has ended; the inner one holds its failure
        // text, or nothing on success.
        std::optional<std::optional<QString>> outcome;
        auto check = [&service](std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
            // Kept as locals of the coroutine, so both strings live until the awaited check has
            // ended.
            const QString email = QStringLiteral("p@boardlyn.test");
            const QString code = QStringLiteral("123456");
            QCoro::Task<void> checking = service.verifyCode(email, code);
            out = co_await failureWords(std::move(checking));
        };
        // A QCoro task starts at once and runs up to its first suspension, so the check is already
        // pending when signOut() is called.
        auto running = check(outcome);
        service.signOut();
        // Waits for the late reply to be handled; checking the state any earlier would pass
        // without testing anything.
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(service.state(), AuthState::unauthenticated());
        // Asks whether the key exists, not for its value: the late acceptance must not have
        // written it at all.
        QVERIFY(!rig.prefs.contains(QStringLiteral("user_email_verified")));
    }
};

BOARDLYN_TEST(SignInCallsTest)
#include "SignInCallsTest.moc"
