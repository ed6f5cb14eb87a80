#include "AuthTestSupport.h"
#include "FakeClock.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "net/APIClient.h"
#include "platform/Clock.h"

#include <QSignalSpy>
#include <QTest>

using standin::Reply;

// Qt Test calls the private slots by name, and runs a slot once per row when one with the same
// name plus _data exists. The tests share no state: each builds its own AuthRig, so they can run
// alone or in a different order. QCOMPARE, QVERIFY and their QTRY forms return from the function
// they stand in when they fail, so they belong in the slots themselves and not in the coroutine
// lambdas.
class AuthServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows combine the two halves of a stored session. Only a token together with a user
    // counts as a session, and the stored verified flag then decides between Authenticated and
    // PendingVerification.
    void startUp_data()
    {
        // QFETCH looks a column up by this name and type, so a column renamed or retyped here must
        // change in startUp as well, or the run aborts.
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("uid");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("renewals");
        using K = AuthState::Kind;
        QTest::newRow("nothing stored") << false << false << false << int(K::Unauthenticated) << 0;
        QTest::newRow("token without user") << true << false << false << int(K::Unauthenticated) << 0;
        // A verified user is not enough: without a token the service starts unauthenticated and
        // sends nothing.
        QTest::newRow("user without token") << false << true << true << int(K::Unauthenticated) << 0;
        QTest::newRow("verified user") << true << true << true << int(K::Authenticated) << 1;
        QTest::newRow("unverified user") << true << true << false << int(K::PendingVerification) << 1;
    }
    void startUp()
    {
        QFETCH(bool, token);
        QFETCH(bool, uid);
        QFETCH(bool, verified);
        QFETCH(int, kind);
        QFETCH(int, renewals);
        AuthRig rig;
        // Scripted before make(), since the renewal starts while the service is being built. In
        // the three rows that expect no renewal the reply stays unused, and a request sent by
        // mistake would succeed and show up in the stored token and in the count.
        rig.server.script("POST", QStringLiteral("/refresh"),
                          AuthRig::sessionReply(QStringLiteral("u1"), QStringLiteral("new-token"), QStringLiteral("new-refresh"), verified));
        if (token)
            rig.storage.setTokens(QStringLiteral("old-token"), QStringLiteral("old-refresh"));
        if (uid)
            rig.storage.setUser({QStringLiteral("u1"), QStringLiteral("u1@boardlyn.test"), std::nullopt, verified});

        AuthService& service = rig.make();
        // Read straight after construction, without waiting: the state comes from the stores, not
        // from the renewal's reply, so a user is signed in before the server has answered.
        QCOMPARE(int(service.state().kind()), kind);
        if (renewals) {
            // Only the two rows with one renewal have a user in the state. In the others user()
            // would have nothing to dereference, so the renewal count doubles as the guard.
            QCOMPARE(service.state().user()->uid, QStringLiteral("u1"));
            // The reply arrives through the event loop, so this has to poll. Once the new token is
            // stored, the request it answers has been recorded and can be inspected below.
            QTRY_COMPARE(rig.storage.token(), std::optional<QString>(QStringLiteral("new-token")));
            QCOMPARE(rig.server.requests("POST", QStringLiteral("/refresh")).first().json()[QLatin1String("refreshToken")].toString(),
                     QStringLiteral("old-refresh"));
        } else {
            // Leftover tokens of nobody are removed so no later account can renew with them.
            QCOMPARE(rig.storage.token(), std::nullopt);
            QCOMPARE(rig.storage.refreshToken(), std::nullopt);
        }
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl())); // a second renewal would have come by now
        QCOMPARE(rig.server.count("POST", QStringLiteral("/refresh")), renewals);
        QVERIFY(rig.changes.isEmpty()); // a renewal leaves the state alone
    }

    // With a slow keyring the service is loading until the stored session has been read, then settles once; a
    // sign-in that finished first is not undone by what the read finds.
    void settlesWhenTheFirstReadAnswers_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("signInMeanwhile");
        QTest::addColumn<int>("kind");
        using K = AuthState::Kind;
        // In the last row nothing is stored, so the read finds no session at all. Taking that
        // result as the state would turn the fresh sign-in back into Unauthenticated.
        QTest::newRow("nothing stored") << false << false << int(K::Unauthenticated);
        QTest::newRow("stored user") << true << false << int(K::Authenticated);
        QTest::newRow("signed in meanwhile") << false << true << int(K::Authenticated);
    }
    void settlesWhenTheFirstReadAnswers()
    {
        QFETCH(bool, stored);
        QFETCH(bool, signInMeanwhile);
        QFETCH(int, kind);
        AuthRig rig;
        rig.addAccount(QStringLiteral("u2"), QStringLiteral("u2@boardlyn.test"), QStringLiteral("Pass-word-1"), true);
        if (stored) {
            // No refresh token is given, so there is nothing to renew with and no renewal reply
            // needs scripting for this row.
            rig.storage.setTokens(QStringLiteral("old-token"));
            rig.storage.setUser({QStringLiteral("u1"), QStringLiteral("u1@boardlyn.test"), std::nullopt, true});
        }
        // The hold must come after the seeding and before the next storage is built, so that the
        // first read of that storage is the one left waiting.
        rig.secrets.hold();
        // The rig's own storage was built before the hold and has taken part in the seeding. A
        // second one over the same stores behaves like a new run of the program, with nothing read
        // yet.
        TokenStorage storage(rig.secrets, rig.prefs);
        AuthService service(storage, &rig.network, rig.server.baseUrl());
        QSignalSpy changed(&service, &AuthService::stateChanged);
        QVERIFY(!service.isSettled());
        QCOMPARE(service.state(), AuthState::loading());
        if (signInMeanwhile) {
            // The sign-in settles the service on its own while the read is still held, so settling
            // does not depend on the keyring answering.
            QCOMPARE(failureOf(service.login(QStringLiteral("u2@boardlyn.test"), QStringLiteral("Pass-word-1"))),
                     std::nullopt);
            QVERIFY(service.isSettled());
        }

        rig.secrets.release();
        QTRY_VERIFY(storage.isLoaded());
        QVERIFY(service.isSettled());
        // One change in every row. Without a sign-in it is the step out of loading when the read
        // answers; with one it is the step to Authenticated at the sign-in, and the late read adds
        // no second change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(service.state().kind()), kind);
        if (stored)
            QCOMPARE(service.state().user()->uid, QStringLiteral("u1"));
        if (signInMeanwhile) {
            QCOMPARE(service.state().user()->uid, QStringLiteral("u2"));
            QVERIFY(storage.token().has_value());
            // A third storage built over the same stores has only their contents to go by. Finding
            // the same token there shows that the sign-in reached the secret store and was not
            // merely kept in memory, nor wiped by the late read.
            QCOMPARE(TokenStorage(rig.secrets, rig.prefs).token(), storage.token());
        }
    }

    void renewalOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("withRefresh");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<bool>("signedOut");
        // Four results are kept apart: renewed, signed out on 401 or 403, and failed with the
        // session kept for other errors. A renewal that fails gives false in both of the failing
        // kinds, so the stored tokens and the state have to be checked to tell them apart.
        QTest::newRow("renewed with a new refresh token") << 200 << true << true << false;
        QTest::newRow("renewed without a refresh token") << 200 << false << true << false;
        QTest::newRow("rejected 401") << 401 << false << false << true;
        QTest::newRow("rejected 403") << 403 << false << false << true;
        QTest::newRow("server error") << 500 << false << false << false;
        // The 299 is a marker for the branch below and is not the status sent on purpose. That
        // branch answers with JSON whose token is the number 5, which cannot be read as a token
        // string.
        QTest::newRow("undecodable reply") << 299 << false << false << false;
    }
    void renewalOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, withRefresh);
        QFETCH(bool, renewed);
        QFETCH(bool, signedOut);
        AuthRig rig;
        rig.storeSession(QStringLiteral("u1"), true);
        rig.server.script("POST", QStringLiteral("/refresh"), Reply::detail(503, QStringLiteral("busy"))); // start-up's
        AuthService& service = rig.make();
        // Shares the start-up renewal, so the next reply is scripted after it ended.
        QCOMPARE(await(service.refreshSession()), false);
        // The start-up renewal and the explicit call together made one request, which shows that
        // the call joined the renewal already running.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 1);

        if (status == 200)
            rig.server.script("POST", QStringLiteral("/refresh"),
                              AuthRig::sessionReply(QStringLiteral("u1"), QStringLiteral("new-token"),
                                                    withRefresh ? std::optional(QStringLiteral("new-refresh")) : std::nullopt));
        else if (status == 299)
            rig.server.script("POST", QStringLiteral("/refresh"), Reply::json(QJsonObject{{QStringLiteral("token"), 5}}));
        else
            rig.server.script("POST", QStringLiteral("/refresh"), Reply::detail(status, QStringLiteral("no")));

        // The start-up renewal is over by now, so this call sends a request of its own and
        // receives the reply scripted just above.
        QCOMPARE(await(service.refreshSession()), renewed);
        if (renewed) {
            QCOMPARE(rig.storage.token(), std::optional(QStringLiteral("new-token")));
            // A reply that omits the refresh token leaves the old one in place, so the session can
            // still be renewed later: with withRefresh false, new-token ends up beside
            // old-refresh. A sign-in treats the same omission differently, see
            // signInReplacesTheStoredSession.
            QCOMPARE(rig.storage.refreshToken(), std::optional(withRefresh ? QStringLiteral("new-refresh") : QStringLiteral("old-refresh")));
            QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
        } else if (signedOut) {
            QCOMPARE(service.state(), AuthState::unauthenticated());
            QCOMPARE(rig.changes.size(), 1);
            QCOMPARE(rig.storage.token(), std::nullopt);
            QCOMPARE(rig.storage.refreshToken(), std::nullopt);
            // Signing out has to clear the preferences as well as the secrets, since the user is
            // kept apart from the tokens.
            QVERIFY(!rig.prefs.contains(QStringLiteral("user_uid")));
        } else {
            QCOMPARE(rig.storage.token(), std::optional(QStringLiteral("old-token")));
            QCOMPARE(rig.storage.refreshToken(), std::optional(QStringLiteral("old-refresh")));
            QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
            QVERIFY(rig.changes.isEmpty());
        }
    }

    void renewalWhenTheServiceIsUnreachable()
    {
        AuthRig rig;
        rig.storeSession(QStringLiteral("u1"), true);
        AuthService service(rig.storage, &rig.network, QUrl(QStringLiteral("http://127.0.0.1:1")));
        QCOMPARE(await(service.refreshSession()), false);
        // Being offline says nothing about the session, so the user stays signed in and the
        // refresh token is kept for a later try. Only an answer of 401 or 403 ends a session.
        QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
        QCOMPARE(rig.storage.refreshToken(), std::optional(QStringLiteral("old-refresh")));
    }

    void singleFlight()
    {
        AuthRig rig;
        // A stored but empty refresh token: no renewal, not even at start-up.
        rig.storage.setTokens(QStringLiteral("t"));
        // Written directly to the secret store, under the service name and key that TokenStorage
        // uses, because this puts in place an entry that a normal sign-in reply would not leave.
        rig.secrets.write(TokenStorage::secretService, QStringLiteral("refresh_token"), QString());
        rig.storage.setUser({QStringLiteral("u1"), std::nullopt, std::nullopt, true});
        AuthService& service = rig.make();
        QCOMPARE(await(service.refreshSession()), false);
        // Clears the entry written above, so that the second case has an access token and no
        // refresh entry, rather than an empty one.
        rig.storage.removeTokens();
        rig.storage.setTokens(QStringLiteral("t"));
        QCOMPARE(await(service.refreshSession()), false); // none at all
        QCOMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 0);

        // The same service goes on to use the tokens stored here, so it must look at the storage
        // for each renewal and not keep what it found at start-up.
        rig.storeSession(QStringLiteral("u1"), true);
        rig.server.script("POST", QStringLiteral("/refresh"),
                          AuthRig::sessionReply(QStringLiteral("u1"), QStringLiteral("t2"), QStringLiteral("r2")).after(200));
        // Unset means that the caller is still waiting, which true or false alone could not
        // express.
        std::optional<bool> first;
        std::optional<bool> second;
        std::optional<bool> third;
        // The lambda captures the service, and a coroutine reaches its captures through the lambda
        // object, so the lambda must be a named local that outlives the tasks it starts. The
        // result leaves through a reference because a failing check cannot return from a
        // coroutine. The three optionals are declared before the tasks for the same reason of
        // lifetime.
        auto run = [&service](std::optional<bool>& out) -> QCoro::Task<> { out = co_await service.refreshSession(); };
        // QCoro tasks start running when called, so all three calls are made before the delayed
        // reply can arrive. The first sends the request and the other two wait for its result.
        auto a = run(first);
        auto b = run(second);
        auto c = run(third);
        QTRY_VERIFY(first && second && third);
        QVERIFY(*first && *second && *third);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 1);

        // A caller after the renewal finished starts a new one, with the rotated token.
        rig.server.script("POST", QStringLiteral("/refresh"),
                          AuthRig::sessionReply(QStringLiteral("u1"), QStringLiteral("t3"), QStringLiteral("r3")));
        QCOMPARE(await(service.refreshSession()), true);
        const auto refreshes = rig.server.requests("POST", QStringLiteral("/refresh"));
        QCOMPARE(refreshes.size(), 2);
        // Six calls in this test lead to two requests: two calls find no usable refresh token,
        // three share one renewal, and the last sends its own. That one carries r2, the token
        // stored by the shared renewal, since the old one was replaced.
        QCOMPARE(refreshes.last().json()[QLatin1String("refreshToken")].toString(), QStringLiteral("r2"));
    }

    // A renewal still in flight when the user signs out must not touch the next account.
    void lateRenewalAfterSignOut_data()
    {
        QTest::addColumn<int>("lateStatus");
        // Both late replies could harm Bob in their own way: a success would store Alice's tokens
        // over his, and a rejection would sign him out.
        QTest::newRow("late success") << 200;
        QTest::newRow("late rejection") << 401;
    }
    void lateRenewalAfterSignOut()
    {
        QFETCH(int, lateStatus);
        AuthRig rig;
        rig.storeSession(QStringLiteral("alice"), true, QStringLiteral("alice-token"), QStringLiteral("alice-refresh"));
        if (lateStatus == 200)
            rig.server.script("POST", QStringLiteral("/refresh"),
                              AuthRig::sessionReply(QStringLiteral("alice"), QStringLiteral("alice-token-2"),
                                                    QStringLiteral("alice-refresh-2")).after(300));
        else
            rig.server.script("POST", QStringLiteral("/refresh"), Reply::detail(401, QStringLiteral("expired")).after(300));
        rig.addAccount(QStringLiteral("bob"), QStringLiteral("bob@boardlyn.test"), QStringLiteral("Bob-pass-1"), true);

        AuthService& service = rig.make();
        // The renewal must have reached the server before the sign-out, or there would be nothing
        // in flight to arrive late.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 1);
        std::optional<bool> waiterResult;
        auto waiter = [&service](std::optional<bool>& out) -> QCoro::Task<> { out = co_await service.refreshSession(); };
        // Joins the running renewal of Alice, so its end can be observed from outside. The task is
        // kept in a local until the test is over.
        auto w = waiter(waiterResult);

        service.signOut();
        QCOMPARE(failureOf(service.login(QStringLiteral("bob@boardlyn.test"), QStringLiteral("Bob-pass-1"))),
                 std::nullopt);
        const auto bobToken = rig.storage.token();
        const auto bobRefresh = rig.storage.refreshToken();
        // Makes sure the comparison further down is against a token that really belongs to Bob,
        // and not against one that is missing or already Alice's.
        QVERIFY(bobToken && bobToken->contains(QStringLiteral("bob")));

        // The waiter hears of Alice's renewal only after it was dropped or applied.
        QTRY_VERIFY(waiterResult.has_value());
        // False even when the server answered with success: the session the waiter asked about has
        // ended, so to the caller nothing was renewed.
        QCOMPARE(*waiterResult, false);
        QCOMPARE(service.state().user()->uid, QStringLiteral("bob"));
        QCOMPARE(rig.storage.token(), bobToken);
        QCOMPARE(rig.storage.refreshToken(), bobRefresh);
        QCOMPARE(rig.prefs.string(QStringLiteral("user_uid")), QStringLiteral("bob"));

        // Bob's own renewal is a new request with Bob's refresh token, not a share of Alice's.
        QCOMPARE(await(service.refreshSession()), true);
        QCOMPARE(rig.server.requests("POST", QStringLiteral("/refresh")).last().json()[QLatin1String("refreshToken")].toString(),
                 *bobRefresh);
    }

    // A sign-in reply that arrives after a sign-out, or after another sign-in settled, leaves the later state alone.
    void lateSignInAfterAnotherSession_data()
    {
        QTest::addColumn<bool>("signsInMeanwhile");
        QTest::newRow("signed out meanwhile") << false;
        QTest::newRow("another sign-in settled") << true;
    }
    void lateSignInAfterAnotherSession()
    {
        QFETCH(bool, signsInMeanwhile);
        AuthRig rig;
        rig.server.script("POST", QStringLiteral("/auth/firebase"),
                          AuthRig::sessionReply(QStringLiteral("gail"), QStringLiteral("gail-token"),
                                                QStringLiteral("gail-refresh")).after(300));
        rig.addAccount(QStringLiteral("bob"), QStringLiteral("bob@boardlyn.test"), QStringLiteral("Bob-pass-1"), true);
        AuthService& service = rig.make();

        // The outer optional is unset while the sign-in runs. The inner one holds the words it
        // failed with, or nothing if it succeeded, so late->has_value() further down means a
        // failure and not merely an end.
        std::optional<std::optional<QString>> late;
        auto google = [&service](std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
            // Named locals live in the coroutine frame until the sign-in has ended. The arguments
            // therefore stay valid across the suspension, even if they are taken by reference.
            const QString idToken = QStringLiteral("idp");
            const QString provider = QStringLiteral("google");
            QCoro::Task<AuthUser> signingIn = service.signInWithGoogle(idToken, provider);
            out = co_await failureWords(std::move(signingIn));
        };
        auto pending = google(late);
        // The Google request must be on its way before the other session begins, or the sign-in
        // would not be the older of the two.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/auth/firebase")), 1);
        if (signsInMeanwhile)
            QCOMPARE(failureOf(service.login(QStringLiteral("bob@boardlyn.test"), QStringLiteral("Bob-pass-1"))),
                     std::nullopt);
        else
            service.signOut();
        // Taken before the late reply arrives, so both rows can use the same checks: the state and
        // token must be the same afterwards, whether they are Bob's or those of nobody.
        const AuthState settled = service.state();
        const auto token = rig.storage.token();

        QTRY_VERIFY(late.has_value());
        QVERIFY(late->has_value()); // failed
        QCOMPARE(service.state(), settled);
        QCOMPARE(rig.storage.token(), token);
        // Gail's reply was a valid session, yet her uid must not be stored in either row.
        QCOMPARE(rig.storage.userId(), signsInMeanwhile ? std::optional(QStringLiteral("bob")) : std::nullopt);
    }

    // A new sign-in replaces the stored session whole: nothing of the previous account lingers.
    void signInReplacesTheStoredSession_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("login") << QStringLiteral("login");
        QTest::newRow("register") << QStringLiteral("register");
        QTest::newRow("google") << QStringLiteral("google");
    }
    void signInReplacesTheStoredSession()
    {
        QFETCH(QString, operation);
        AuthRig rig;
        // Built while the stores are still empty, so no start-up renewal is sent with Alice's
        // refresh token. The count of zero at the end of the test depends on this order.
        AuthService& service = rig.make();
        // What an earlier account left behind.
        rig.storage.setTokens(QStringLiteral("alice-token"), QStringLiteral("alice-refresh"));
        rig.storage.setUser({QStringLiteral("alice"), QStringLiteral("alice@boardlyn.test"), QStringLiteral("Alice"), true});

        const QString path = operation == QLatin1String("login") ? QStringLiteral("/login")
            : operation == QLatin1String("register")              ? QStringLiteral("/register")
                                                                  : QStringLiteral("/auth/firebase");
        // A reply without a refresh token, e-mail or display name.
        rig.server.script("POST", path,
                          Reply::json(QJsonObject{{QStringLiteral("token"), QStringLiteral("bob-token")},
                                                  {QStringLiteral("refreshToken"), QJsonValue::Null},
                                                  {QStringLiteral("user"), QJsonObject{{QStringLiteral("uid"), QStringLiteral("bob")},
                                                                                       {QStringLiteral("emailVerified"), true}}}}));
        std::optional<QString> failure;
        if (operation == QLatin1String("login"))
            failure = failureOf(service.login(QStringLiteral("bob@boardlyn.test"), QStringLiteral("pw")));
        else if (operation == QLatin1String("register"))
            failure = failureOf(service.registerAccount(QStringLiteral("Bob"), QStringLiteral("bob@boardlyn.test"),
                                                        QStringLiteral("pw"), false));
        else
            failure = failureOf(service.signInWithGoogle(QStringLiteral("idp"), QStringLiteral("google")));
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(rig.storage.token(), std::optional(QStringLiteral("bob-token")));
        // Here a missing refresh token must remove the stored one, whereas a renewal without one
        // keeps it. Keeping it would pair Bob's token with alice-refresh, and the next renewal
        // would bring back Alice's session.
        QCOMPARE(rig.storage.refreshToken(), std::nullopt);
        const auto stored = rig.storage.storedUser();
        QVERIFY(stored);
        QCOMPARE(stored->uid, QStringLiteral("bob"));
        // Fields absent from the reply are stored as absent, so Alice's address and name do not
        // show up under Bob's uid.
        QCOMPARE(stored->email, std::nullopt);
        QCOMPARE(stored->displayName, std::nullopt);
        // With no refresh token there is nothing to renew with.
        QCOMPARE(await(service.refreshSession()), false);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 0);
    }

    void stateChangesAreReportedOnce()
    {
        AuthRig rig;
        AuthService& service = rig.make();
        int signals_ = 0;
        connect(&service, &AuthService::stateChanged, this, [&] { ++signals_; });
        service.signOut(); // already unauthenticated
        QVERIFY(rig.changes.isEmpty());
        // The two authenticated states below are separate objects with equal contents, so the
        // second is dropped because states are compared by value.
        const AuthUser user{QStringLiteral("u"), std::nullopt, std::nullopt, true};
        service.setState(AuthState::authenticated(user));
        service.setState(AuthState::authenticated(user));
        QCOMPARE(rig.changes.size(), 1);
        service.setState(AuthState::pendingVerification(user));
        service.signOut();
        // Three changes from five calls: the first sign-out and the repeated authenticated state
        // change nothing, while the first authenticated state, the pending one and the last
        // sign-out each count once.
        QCOMPARE(rig.changes.size(), 3);
        QCOMPARE(signals_, 3);
        QCOMPARE(rig.changes.last(), AuthState::unauthenticated());
    }

    // With no Secret Service the session still works in memory, and the service says it is not remembered.
    void sessionWithoutSecretService()
    {
        AuthRig rig;
        // Switched off before the service is built, so that it meets the missing store from its
        // start and not halfway through a session.
        rig.secrets.setAvailable(false);
        rig.addAccount(QStringLiteral("u1"), QStringLiteral("u1@boardlyn.test"), QStringLiteral("Pass-word-1"), true);
        AuthService& service = rig.make();
        bool told = false;
        // Connected before the login, because a signal emitted earlier would be missed.
        // sessionRemembered() gives the same answer to a caller that asks later.
        connect(&service, &AuthService::sessionNotRemembered, this, [&] { told = true; });
        QCOMPARE(failureOf(service.login(QStringLiteral("u1@boardlyn.test"), QStringLiteral("Pass-word-1"))),
                 std::nullopt);
        QVERIFY(told);
        QVERIFY(!service.sessionRemembered());
        QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
        QVERIFY(rig.storage.token().has_value());
    }

    // A request of a user who signed out meanwhile is never renewed or resent: not with the next user's token, and
    // not with a renewal of the ended session. It ends as signed out.
    void requestOfAnEndedSession_data()
    {
        QTest::addColumn<bool>("holdRefresh");
        QTest::newRow("switch while the 401 is held") << false;
        QTest::newRow("switch while the renewal is held") << true;
    }
    void requestOfAnEndedSession()
    {
        QFETCH(bool, holdRefresh);
        AuthRig rig;
        rig.storeSession(QStringLiteral("ann"), true, QStringLiteral("ann-token"), QStringLiteral("ann-refresh"));
        rig.addAccount(QStringLiteral("bob"), QStringLiteral("bob@boardlyn.test"), QStringLiteral("Bob-pass-1"), true);
        rig.server.script("POST", QStringLiteral("/refresh"), Reply::detail(503, QStringLiteral("busy"))); // start-up's
        AuthService& service = rig.make();
        // Waits until the start-up renewal has taken the 503, so that the next /refresh reply is
        // left for the renewal set off by the 401.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 1);
        FakeClock clock;
        APIClient client(rig.network, rig.server.baseUrl(), rig.storage, clock, service);

        // Only the first GET gets this 401. With holdRefresh it comes at once and the renewal
        // after it is held; otherwise the 401 itself is held, and the users switch before the
        // client has learned of it.
        rig.server.script("GET", QStringLiteral("/data"), Reply::detail(401, QStringLiteral("expired")).after(holdRefresh ? 0 : 300));
        rig.server.script("POST", QStringLiteral("/refresh"),
                          AuthRig::sessionReply(QStringLiteral("ann"), QStringLiteral("ann-token-2"), QStringLiteral("ann-refresh-2"))
                              .after(300));
        // Answers a GET sent after the scripted 401 is used up. A request resent by mistake would
        // succeed here, leaving an empty failure text and a second entry in the list of requests.
        rig.server.route("GET", QStringLiteral("/data"), [](const standin::Request&) { return Reply::json(QJsonObject{}); });
        std::optional<QString> failure;
        auto call = [&client](std::optional<QString>& out) -> QCoro::Task<> {
            try {
                const APIClient::Request request = client.request(QStringLiteral("/data"), "GET");
                co_await client.send(request);
                // An empty string marks success, so that it differs from the unset value of a call
                // still running.
                out = QString();
            } catch (const APIClientError& error) {
                out = error.kind() == APIClientError::Kind::SignedOut ? QStringLiteral("signed out") : error.text();
            }
        };
        auto running = call(failure);
        // The first request is the start-up renewal and the second is the one the 401 set off, so
        // at a count of 2 the renewal of Ann's session is being held.
        if (holdRefresh)
            QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 2);
        else
            QTRY_COMPARE(rig.server.count("GET", QStringLiteral("/data")), 1);

        service.signOut();
        QCOMPARE(failureOf(service.login(QStringLiteral("bob@boardlyn.test"), QStringLiteral("Bob-pass-1"))),
                 std::nullopt);
        const auto bobToken = rig.storage.token();
        QVERIFY(bobToken && bobToken->contains(QStringLiteral("bob")));

        QTRY_VERIFY(failure.has_value());
        QCOMPARE(*failure, QStringLiteral("signed out"));
        const QList<standin::Request> sent = rig.server.requests("GET", QStringLiteral("/data"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer ann-token"));
        // Counts the start-up renewal plus, in the second row, the held one. In the first row the
        // 401 arrives after the switch and must not start a renewal, so Ann's scripted session
        // stays unused.
        QCOMPARE(rig.server.count("POST", QStringLiteral("/refresh")), holdRefresh ? 2 : 1);
        // Ann's late renewal stored nothing over Bob's session.
        QCOMPARE(rig.storage.token(), bobToken);
        QCOMPARE(service.state().user()->uid, QStringLiteral("bob"));
    }

    // The code check after a registration keeps a session renewed meanwhile, whether the renewal ended before the
    // check or ends after it.
    void codeCheckKeepsTheNewerSession_data()
    {
        QTest::addColumn<bool>("renewalEndsFirst");
        QTest::newRow("renewed before the check") << true;
        QTest::newRow("renewal ends after the check") << false;
    }
    void codeCheckKeepsTheNewerSession()
    {
        QFETCH(bool, renewalEndsFirst);
        AuthRig rig;
        AuthService& service = rig.make();
        const QString email = QStringLiteral("new@boardlyn.test");
        QCOMPARE(failureOf(service.registerAccount(QStringLiteral("New"), email, QStringLiteral("Pass-word-1"), true)),
                 std::nullopt);
        QCOMPARE(service.state().kind(), AuthState::Kind::PendingVerification);
        const QString uid = service.state().user()->uid;

        rig.server.script("POST", QStringLiteral("/refresh"),
                          AuthRig::sessionReply(uid, QStringLiteral("renewed-token"), QStringLiteral("renewed-refresh"))
                              .after(renewalEndsFirst ? 0 : 300));
        std::optional<bool> renewed;
        auto renewal = [&service](std::optional<bool>& out) -> QCoro::Task<> { out = co_await service.refreshSession(); };
        auto running = renewal(renewed);
        // Fixes the order of the two operations. Either the renewal has fully ended before the
        // code is checked, or its request has arrived and its reply is held until after the check.
        if (renewalEndsFirst)
            QTRY_VERIFY(renewed.has_value());
        else
            QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 1);

        QCOMPARE(failureOf(service.verifyCode(email, QStringLiteral("123456"))), std::nullopt);
        QTRY_VERIFY(renewed.has_value());
        QVERIFY(*renewed);
        QCOMPARE(service.state().kind(), AuthState::Kind::Authenticated);
        // Both orders must end alike. The check may mark the user as verified, but it must not put
        // back the tokens from the registration, which the renewal has replaced.
        QCOMPARE(rig.storage.token(), std::optional(QStringLiteral("renewed-token")));
        QCOMPARE(rig.storage.refreshToken(), std::optional(QStringLiteral("renewed-refresh")));
        QVERIFY(rig.storage.storedUser()->emailVerified);
    }
};

// A Q_OBJECT class defined in a .cpp file needs the code that moc generates for it included after
// the class, as the next line does.
BOARDLYN_TEST(AuthServiceTest)
#include "AuthServiceTest.moc"
