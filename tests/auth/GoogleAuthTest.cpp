#include "AuthTestSupport.h"
#include "BrowserOpener.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "auth/GoogleAuth.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using standin::Reply;

// Qt Test calls the private slots; the helpers sit in the plain private section so that they are
// not run as tests.
class GoogleAuthTest : public QObject {
    Q_OBJECT
private:
    // The returned path is good only while the caller's directory object lives, because
    // QTemporaryDir deletes its contents when destroyed. The three URIs share one base, so the
    // paths the client adds tell the requests apart.
    QString writeSettings(QTemporaryDir& dir, const standin::StandIn& server, QJsonObject extra = {})
    {
        const QString base = server.baseUrl().toString();
        QJsonObject settings{{QStringLiteral("CLIENT_ID"), QStringLiteral("client-1.apps.example")},
                             {QStringLiteral("REVERSED_CLIENT_ID"), QStringLiteral("example.apps.client-1")},
                             {QStringLiteral("API_KEY"), QStringLiteral("standin-api-key")},
                             {QStringLiteral("AUTH_URI"), base},
                             {QStringLiteral("TOKEN_URI"), base},
                             {QStringLiteral("IDENTITY_TOOLKIT_URI"), base}};
        // Runs after the defaults are in place: insert() replaces the value of an existing key, so
        // an entry in extra wins over the default of the same name.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            settings.insert(it.key(), it.value());
        const QString path = dir.filePath(QStringLiteral("GoogleService-Info.json"));
        QFile file(path);
        // QVERIFY cannot be used here, as it leaves the function with a bare return and this one
        // must return a path.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write settings");
        // The bytes may still sit in QFile's buffer after this call. They reach the disk when the
        // local file object is destroyed on return, before the caller can hand the path to a
        // client.
        file.write(QJsonDocument(settings).toJson());
        return path;
    }

    // Scripts the authorization page to send the browser back with the given query instead of a code.
    static void scriptRedirect(standin::StandIn& server, std::function<QByteArray(const QUrlQuery&)> query)
    {
        // The page is served later, from the event loop, when this function has already returned.
        // That is why query is captured by value.
        server.script("GET", QStringLiteral("/o/oauth2/v2/auth"), [query](const standin::Request& request) {
            const QUrlQuery asked = request.query();
            // The address arrives percent-encoded inside the authorization URL and must be decoded
            // before QUrl can parse it. The answer is then appended after "?", which relies on the
            // address having no query of its own.
            const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
            return Reply::text({}, 302).withHeader("Location", redirect.toEncoded() + "?" + query(asked));
        });
    }

private Q_SLOTS:
    void pkceValues()
    {
        // RFC 7636, Appendix B.
        QCOMPARE(GoogleAuth::challengeFor(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        // 48 bytes are 16 whole groups of three, and each group gives four characters: 64, with
        // nothing to pad.
        QCOMPARE(GoogleAuth::base64Url(QByteArray(48, '\xfb')).size(), 64);
        // 16 bytes are five groups (20 characters) and one byte over (2 characters). Padding would
        // make it 24, so 22 shows that the "=" signs are left off.
        QCOMPARE(GoogleAuth::base64Url(QByteArray(16, '\xff')).size(), 22);
        // All-ones bytes give the six-bit value 63, which is "/" in plain Base64 and "_" in the
        // URL form, so this input would expose the wrong alphabet.
        QVERIFY(!GoogleAuth::base64Url(QByteArray(16, '\xff')).contains(QLatin1Char('/')));
        // A bare "+" in a form body reads as a space, so the "+" inside a code has to go out as
        // %2B. A real space goes out as %20.
        QCOMPARE(GoogleAuth::formEncode({{QStringLiteral("code"), QStringLiteral("4/a+b c&d")}}), QByteArray("code=4%2Fa%2Bb%20c%26d"));
    }

    void authorizationUrl()
    {
        // Only the client id is set, so the host checked below comes from the defaults of
        // GoogleClientSettings.
        GoogleClientSettings settings;
        settings.clientId = QStringLiteral("client-1");
        const QUrl url = GoogleAuth::authorizationUrl(settings, QStringLiteral("http://127.0.0.1:5000/oauth2redirect"),
                                                      QStringLiteral("chal"), QStringLiteral("st"));
        QCOMPARE(url.host(), QStringLiteral("accounts.google.com"));
        QCOMPARE(url.path(), QStringLiteral("/o/oauth2/v2/auth"));
        QStringList names;
        for (const auto& item : QUrlQuery(url).queryItems())
            names.append(item.first);
        // The lists are compared in order, so a parameter that is added, dropped or moved fails
        // here.
        QCOMPARE(names, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                     "code_challenge_method", "state", "prompt"}));
        QVERIFY(url.toEncoded().contains("scope=openid%20email%20profile"));
        // Decoding gives back the address exactly as passed in, so it was encoded once and not
        // twice.
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://127.0.0.1:5000/oauth2redirect"));
    }

    void notConfigured_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not json") << QByteArray("<plist/>");
        QTest::newRow("api key is a number") << QByteArray(R"({"CLIENT_ID":"c","API_KEY":5})");
        QTest::newRow("no client id") << QByteArray(R"({"API_KEY":"k"})");
        // Both required keys are good in this row, so the plain http address is the one thing that
        // can make the client refuse.
        QTest::newRow("plain http identity host") << QByteArray("{\"CLIENT_ID\":\"c\",\"API_KEY\":\"k\",\"TOKEN_URI\":\"http:" "//tokens.example.com\"}");
    }
    // What the settings file gives: the keys read, others ignored, a wrong-typed one a broken file.
    void settingsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("secret"); // empty: none
        QTest::newRow("least") << QByteArray(R"({"CLIENT_ID":"c","API_KEY":"k"})") << true << QString();
        QTest::newRow("with secret and extra keys")
            << QByteArray(R"({"CLIENT_ID":"c","API_KEY":"k","CLIENT_SECRET":"s","REVERSED_CLIENT_ID":"r","PLIST_VERSION":1})")
            << true << "s";
        // An optional key may be left out, but one with the wrong type makes the whole file fail
        // to load.
        QTest::newRow("secret a number") << QByteArray(R"({"CLIENT_ID":"c","API_KEY":"k","CLIENT_SECRET":5})") << false
                                         << QString();
        QTest::newRow("reversed id a list") << QByteArray(R"({"CLIENT_ID":"c","API_KEY":"k","REVERSED_CLIENT_ID":[]})")
                                            << false << QString();
        // Null does not count as a value for a required key. For an optional host, further down,
        // null means the same as leaving it out.
        QTest::newRow("client id null") << QByteArray(R"({"CLIENT_ID":null,"API_KEY":"k"})") << false << QString();
        QTest::newRow("lower-case keys") << QByteArray(R"({"client_id":"c","api_key":"k"})") << false << QString();
        QTest::newRow("an array") << QByteArray(R"([{"CLIENT_ID":"c","API_KEY":"k"}])") << false << QString();
        QTest::newRow("a host null: its default")
            << QByteArray(R"({"CLIENT_ID":"c","API_KEY":"k","TOKEN_URI":null})") << true << QString();
        QTest::newRow("a host a number") << QByteArray(R"({"CLIENT_ID":"c","API_KEY":"k","AUTH_URI":5})") << false
                                         << QString();
        QTest::newRow("hosts over https")
            << QByteArray("{\"CLIENT_ID\":\"c\",\"API_KEY\":\"k\",\"AUTH_URI\":\"https://a.example.com/\","
                          "\"IDENTITY_TOOLKIT_URI\":\"https://t.example.com\"}")
            << true << QString();
    }
    void settingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, loads);
        QFETCH(QString, secret);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closed by hand because load() reads the file while this object is still in scope;
        // unflushed bytes would be missing.
        out.close();
        const std::optional<GoogleClientSettings> settings = GoogleClientSettings::load(path);
        QCOMPARE(bool(settings), loads);
        // Rows that must not load are finished here, as there are no settings to look into.
        if (!settings)
            return;
        QCOMPARE(settings->clientId, QStringLiteral("c"));
        QCOMPARE(settings->apiKey, QStringLiteral("k"));
        // Folds "no secret" into an empty string, so one QString column can serve both kinds of
        // row.
        QCOMPARE(settings->clientSecret.value_or(QString()), secret);
        // The rows that load either omit TOKEN_URI or set it to null, so the default is expected
        // in all of them.
        QCOMPARE(settings->tokenUri, QUrl(QStringLiteral("https://oauth2.googleapis.com")));
    }

    void notConfigured()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        // An empty value writes no file at all. Otherwise the inner scope closes the file, and so
        // flushes it, before the client reads the path.
        if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        BrowserOpener opener;
        QNetworkAccessManager network;
        GoogleAuth google(path, opener, &network);
        const auto error = awaitError<GoogleAuthError>(google.signIn());
        QCOMPARE(error.kind(), GoogleAuthError::Kind::NotConfigured);
        QCOMPARE(error.text(), QStringLiteral("Google sign-in is not available. Please use email sign-in instead."));
        // A caller that shows any user-facing failure shows this one's words too.
        QCOMPARE(awaitError<UserError>(google.signIn()).text(), error.text());
        // The refusal comes before the browser is opened, so the user is not sent to a page whose
        // answer could not be used.
        QVERIFY(opener.opened.isEmpty());
    }

    // The whole flow against the stand-in's fake Google, then the service's Google sign-in with the token.
    void signsInEndToEnd()
    {
        AuthRig rig;
        QTemporaryDir dir;
        BrowserOpener opener;
        GoogleAuth google(writeSettings(dir, rig.server), opener, &rig.network);
        const QString idToken = await(google.signIn());
        // This is the token from the identity request, not the "standin-google-id-" one from the
        // token request, which is seen below inside postBody.
        QVERIFY(idToken.startsWith(QStringLiteral("standin-idp-")));

        QCOMPARE(opener.opened.size(), 1);
        const QUrlQuery asked(opener.opened.first());
        const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(redirect.path(), QStringLiteral("/oauth2redirect"));
        // 22 characters is the length of 16 bytes in unpadded Base64, as worked out in
        // pkceValues().
        QCOMPARE(asked.queryItemValue(QStringLiteral("state")).size(), 22);
        // A SHA-256 digest has 32 bytes: ten groups give 40 characters and the two bytes over give
        // 3, so 43.
        QCOMPARE(asked.queryItemValue(QStringLiteral("code_challenge")).size(), 43);

        const auto tokenRequests = rig.server.requests("POST", QStringLiteral("/token"));
        QCOMPARE(tokenRequests.size(), 1);
        const QByteArray form = tokenRequests.first().body;
        QCOMPARE(tokenRequests.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY2(form.startsWith("code=4%2Fstandin%2Bcode-"), form.constData()); // "+" travels as %2B
        QStringList fields;
        // Splitting at "&" is sound because an "&" within a value would have been sent as %26.
        for (const QByteArray& pair : form.split('&'))
            fields.append(QString::fromLatin1(pair.left(pair.indexOf('='))));
        // The settings written above hold no client secret, and the form accordingly has no field
        // for one.
        QCOMPARE(fields, (QStringList{"code", "client_id", "redirect_uri", "code_verifier", "grant_type"}));

        const auto idp = rig.server.requests("POST", QStringLiteral("/v1/accounts:signInWithIdp"));
        QCOMPARE(idp.size(), 1);
        QCOMPARE(idp.first().query().queryItemValue(QStringLiteral("key")), QStringLiteral("standin-api-key"));
        const QJsonObject body = idp.first().json().toObject();
        // postBody is a form-encoded string carried inside the JSON body, so it is checked as text
        // by its start and end.
        QVERIFY(body.value(QLatin1String("postBody")).toString().startsWith(QStringLiteral("id_token=standin-google-id-")));
        QVERIFY(body.value(QLatin1String("postBody")).toString().endsWith(QStringLiteral("&providerId=google.com")));
        QCOMPARE(body.value(QLatin1String("returnSecureToken")), QJsonValue(true));
        QCOMPARE(body.value(QLatin1String("returnIdpCredential")), QJsonValue(true));

        AuthService& service = rig.make();
        // Hands the token to the app's own service, which shows that what signIn() returns is
        // accepted there as it stands.
        QCOMPARE(failureOf(service.signInWithGoogle(idToken, QStringLiteral("google"))), std::nullopt);
        QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
    }

    void redirectFailures_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("kind");
        using K = GoogleAuthError::Kind;
        QTest::newRow("access denied") << "error=access_denied&state=$STATE" << int(K::Cancelled);
        // A refusal counts as cancelled even when the state does not match; a code with a wrong
        // state, below, is a failure.
        QTest::newRow("access denied, wrong state") << "error=access_denied&state=other" << int(K::Cancelled);
        QTest::newRow("other error") << "error=server_error&error_description=Down&state=$STATE" << int(K::Failed);
        QTest::newRow("state mismatch") << "code=abc&state=forged" << int(K::Failed);
        QTest::newRow("no state") << "code=abc" << int(K::Failed);
        QTest::newRow("no code") << "state=$STATE" << int(K::Failed);
        QTest::newRow("empty code") << "code=&state=$STATE" << int(K::Failed);
    }
    void redirectFailures()
    {
        QFETCH(QString, query);
        QFETCH(int, kind);
        AuthRig rig;
        QTemporaryDir dir;
        BrowserOpener opener;
        scriptRedirect(rig.server, [query](const QUrlQuery& asked) {
            // $STATE stands for the state the client made for this run, which is not known when
            // the rows are built. The text is copied first because replace() changes it in place
            // and the captured one is const.
            return QString(query).replace(QStringLiteral("$STATE"), asked.queryItemValue(QStringLiteral("state"))).toUtf8();
        });
        GoogleAuth google(writeSettings(dir, rig.server), opener, &rig.network);
        const auto error = awaitError<GoogleAuthError>(google.signIn());
        QCOMPARE(int(error.kind()), kind);
        // Whatever was wrong with the redirect, the client must stop before it asks for a token.
        QCOMPARE(rig.server.count("POST", QStringLiteral("/token")), 0);
        if (query.contains(QStringLiteral("server_error")))
            QVERIFY(error.detail().contains(QStringLiteral("server_error")));
    }

    void exchangeFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("token endpoint 400") << "/token" << 400 << QByteArray(R"({"error":"invalid_grant"})");
        QTest::newRow("token endpoint not json") << "/token" << 200 << QByteArray("<html>");
        QTest::newRow("id_token not a text") << "/token" << 200 << QByteArray(R"({"id_token":5})");
        QTest::newRow("toolkit empty idToken") << "/v1/accounts:signInWithIdp" << 200 << QByteArray(R"({"idToken":""})");
        QTest::newRow("toolkit error") << "/v1/accounts:signInWithIdp" << 400 << QByteArray(R"({"error":{"message":"x"}})");
    }
    void exchangeFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AuthRig rig;
        QTemporaryDir dir;
        BrowserOpener opener;
        rig.server.script("POST", path, Reply::text(body, status, "application/json"));
        GoogleAuth google(writeSettings(dir, rig.server), opener, &rig.network);
        QCOMPARE(awaitError<GoogleAuthError>(google.signIn()).kind(), GoogleAuthError::Kind::Failed);
    }

    // The browser never comes back: the user can give up, and a time-out ends it too.
    void abandonedBrowser()
    {
        AuthRig rig;
        QTemporaryDir dir;
        BrowserOpener opener;
        // The page is never loaded, so no redirect arrives and signIn() stays waiting.
        opener.follow = false;
        GoogleAuth google(writeSettings(dir, rig.server), opener, &rig.network);
        std::optional<GoogleAuthError::Kind> kind;
        // A coroutine lambda reaches its captures through the lambda object, so run must live
        // until both of its tasks have ended. Results go to a variable of the test through the
        // reference parameter.
        auto run = [&google](std::optional<GoogleAuthError::Kind>& out) -> QCoro::Task<> {
            try {
                co_await google.signIn();
            } catch (const GoogleAuthError& error) {
                out = error.kind();
            }
        };
        auto first = run(kind);
        // Waits until the sign-in is under way, so that cancel() has something to end.
        QTRY_VERIFY(google.isRunning());
        google.cancel();
        QTRY_VERIFY(kind.has_value());
        QCOMPARE(*kind, GoogleAuthError::Kind::Cancelled);

        // Cleared so that the wait below sees the second result and not the one left from the
        // first run. The same client is used again, which shows that a cancelled run does not
        // block the next.
        kind.reset();
        // Has to be set before the second signIn() and must run out well within the time
        // QTRY_VERIFY waits.
        google.setRedirectTimeout(100);
        auto second = run(kind);
        QTRY_VERIFY(kind.has_value());
        QCOMPARE(*kind, GoogleAuthError::Kind::Cancelled);
    }

    // The client goes while the browser is out (the window closed): the sign-in ends as cancelled, not never.
    void clientGoneWhileTheBrowserIsOut()
    {
        AuthRig rig;
        QTemporaryDir dir;
        BrowserOpener opener;
        opener.follow = false;
        auto google = std::make_unique<GoogleAuth>(writeSettings(dir, rig.server), opener, &rig.network);
        std::optional<GoogleAuthError::Kind> kind;
        // The client comes in as a parameter, which is kept in the coroutine's own frame. After
        // the await the body must not touch it, because by then the object is gone.
        auto run = [](GoogleAuth* client, std::optional<GoogleAuthError::Kind>& out) -> QCoro::Task<> {
            try {
                co_await client->signIn();
            } catch (const GoogleAuthError& error) {
                out = error.kind();
            }
        };
        auto waiting = run(google.get(), kind);
        QTRY_VERIFY(google->isRunning());
        // Destroys the client while its signIn() is suspended. The waiting coroutine must still be
        // resumed with an error, or kind would stay empty and the next check would time out.
        google.reset();
        QTRY_VERIFY(kind.has_value());
        QCOMPARE(*kind, GoogleAuthError::Kind::Cancelled);
    }
};

BOARDLYN_TEST(GoogleAuthTest)
#include "GoogleAuthTest.moc"
