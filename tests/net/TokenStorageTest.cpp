/*
 * Checks how session tokens and the signed-in user are kept, over in-memory versions of the secret
 * store and the preferences. A user counts as stored only while both an id and a token are
 * present, and clearing the user leaves the tokens in place. Several tests open a second
 * TokenStorage over the same stores to see what was really written and not merely remembered. The
 * last test holds the secret store back, so that changes are made before the first load has
 * finished.
 */
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/TokenStorage.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"

#include <QSignalSpy>

class TokenStorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyTokenIsATokenAndRefreshTokenSurvivesEmptyUpdate()
    {
        MemorySecretStore secrets;
        MemoryPreferences prefs;
        TokenStorage store(secrets, prefs);
        QVERIFY(!store.token());
        // Setting an empty token is not the same as having none: it reads back as a present but
        // empty value, while before this call there was no value at all.
        store.setTokens(QString(), QStringLiteral("r1"));
        QCOMPARE(store.token(), std::optional<QString>(QString()));
        // An empty refresh token and, on the next line, an omitted one both leave the stored "r1"
        // in place; only the token itself is replaced.
        store.setTokens(QStringLiteral("t2"), QString());
        store.setTokens(QStringLiteral("t3"));
        QCOMPARE(*store.refreshToken(), QStringLiteral("r1"));
        QCOMPARE(*store.token(), QStringLiteral("t3"));

        // A second handle over the same stores sees what the first wrote: nothing lives only in one instance.
        TokenStorage other(secrets, prefs);
        QCOMPARE(*other.token(), QStringLiteral("t3"));
        QCOMPARE(*other.refreshToken(), QStringLiteral("r1"));

        store.removeTokens();
        QVERIFY(!store.token());
        QVERIFY(!store.refreshToken());
        QVERIFY(!TokenStorage(secrets, prefs).token());
    }

    void storedUserNeedsTokenAndUid()
    {
        MemorySecretStore secrets;
        MemoryPreferences prefs;
        TokenStorage store(secrets, prefs);
        store.setUser({QString(), QStringLiteral("a@b.c"), std::nullopt, true});
        QVERIFY(!store.storedUser()); // uid without a token
        store.setTokens(QStringLiteral("t"));
        const auto user = store.storedUser();
        QVERIFY(user);
        QCOMPARE(user->uid, QString()); // an empty id is still a stored user
        QCOMPARE(*user->email, QStringLiteral("a@b.c"));
        QVERIFY(!user->displayName);
        QVERIFY(user->emailVerified);

        // A user without an e-mail keeps the stored one.
        store.setUser({QStringLiteral("u2"), std::nullopt, QStringLiteral("Ada"), false});
        QCOMPARE(*store.storedUser()->email, QStringLiteral("a@b.c"));
        QVERIFY(!store.storedUser()->emailVerified);
        // Changes the flag alone, without the user being set again.
        store.markEmailVerified();
        QVERIFY(store.storedUser()->emailVerified);

        store.clear();
        QVERIFY(!store.storedUser());
        QVERIFY(!store.userId());
        QVERIFY(store.token()); // clear leaves the tokens alone
        QVERIFY(prefs.all().isEmpty());
    }

    // The other half of the rule in storedUserNeedsTokenAndUid: here the token is present and the
    // id is missing.
    void tokenWithoutUidIsNoUser()
    {
        MemorySecretStore secrets;
        MemoryPreferences prefs;
        TokenStorage store(secrets, prefs);
        store.setTokens(QStringLiteral("t"));
        QVERIFY(!store.storedUser());
        QVERIFY(store.token());
    }

    void withoutSecretServiceTheSessionLivesInMemoryOnly()
    {
        MemorySecretStore secrets;
        secrets.setAvailable(false);
        MemoryPreferences prefs;
        TokenStorage store(secrets, prefs);
        QSignalSpy changed(&store, &TokenStorage::tokensChanged);
        // The awaited result is false because nothing could be saved, yet the token is usable in
        // this instance and the change is still signalled once.
        QVERIFY(!await(store.setTokens(QStringLiteral("t"), QStringLiteral("r"))));
        QVERIFY(!store.isPersistent());
        QCOMPARE(*store.token(), QStringLiteral("t"));
        QCOMPARE(changed.count(), 1);
        // Nothing went to the preferences in its place.
        QVERIFY(prefs.all().isEmpty());
        // The store is made available again so that the new handle could find a token if one had
        // been written; with the store still off, an empty answer would prove nothing.
        secrets.setAvailable(true);
        QVERIFY(!TokenStorage(secrets, prefs).token());
    }

    void unreadableItemCountsAsAbsentAndIsAskedAgain()
    {
        MemorySecretStore secrets;
        MemoryPreferences prefs;
        // Written while the store still answers, so the item exists and only reading it fails
        // below.
        secrets.write(TokenStorage::secretService, QStringLiteral("jwt_token"), QStringLiteral("t"));
        secrets.setAvailable(false);
        TokenStorage store(secrets, prefs);
        QVERIFY(!store.token());
        secrets.setAvailable(true);
        // The same instance finds the token now, so a failed read must not be remembered as "no
        // token".
        QCOMPARE(*store.token(), QStringLiteral("t"));
    }

    // A slow keyring: nothing is known until the first reads answer, and what is written meanwhile wins over what
    // they find. The store sees one call at a time, in the order made.
    void loadsInTheBackgroundAndWritesLandInOrder_data()
    {
        QTest::addColumn<QString>("change");
        // Empty: no token.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("refresh");
        // An empty list of steps makes no change, so what the load finds is kept.
        QTest::newRow("nothing") << QString() << QStringLiteral("old") << QStringLiteral("old-r");
        QTest::newRow("sign-in") << QStringLiteral("set") << QStringLiteral("t2") << QStringLiteral("r2");
        QTest::newRow("sign-out") << QStringLiteral("remove") << QString() << QString();
        QTest::newRow("sign-in then out") << QStringLiteral("set,remove") << QString() << QString();
        QTest::newRow("out then in") << QStringLiteral("remove,set") << QStringLiteral("t2") << QStringLiteral("r2");
    }

    void loadsInTheBackgroundAndWritesLandInOrder()
    {
        QFETCH(QString, change);
        QFETCH(QString, token);
        QFETCH(QString, refresh);
        const auto expectedToken = token.isEmpty() ? std::nullopt : std::optional(token);
        const auto expectedRefresh = refresh.isEmpty() ? std::nullopt : std::optional(refresh);
        MemorySecretStore secrets;
        MemoryPreferences prefs;
        secrets.write(TokenStorage::secretService, QStringLiteral("jwt_token"), QStringLiteral("old"));
        secrets.write(TokenStorage::secretService, QStringLiteral("refresh_token"), QStringLiteral("old-r"));
        // Held after the old tokens are written and before the storage is made, so its first read
        // is already left waiting.
        secrets.hold();

        TokenStorage store(secrets, prefs);
        QSignalSpy loaded(&store, &TokenStorage::loaded);
        QVERIFY(!store.isLoaded());
        QVERIFY(!store.token());
        for (const QString& step : change.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("set"))
                store.setTokens(QStringLiteral("t2"), QStringLiteral("r2"));
            else
                store.removeTokens();
            // Each change shows at once, although the load has not finished.
            QCOMPARE(store.token(), step == QLatin1String("set") ? std::optional(QStringLiteral("t2")) : std::nullopt);
        }
        // One call is outstanding however many changes were made; the others wait their turn in
        // the storage and are not handed to the store together.
        QCOMPARE(secrets.waiting(), 1);

        secrets.release();
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(store.isLoaded());
        QCOMPARE(store.token(), expectedToken);
        QCOMPARE(store.refreshToken(), expectedRefresh);
        // What a later run reads is what was written last, once the writes queued behind the load have landed.
        const auto laterRun = [&] {
            TokenStorage later(secrets, prefs);
            // A handle that has not loaded gives no pair at all, which keeps "not known yet" apart
            // from the pair of two empty values expected after a sign-out.
            return later.isLoaded() ? std::optional(std::pair(later.token(), later.refreshToken())) : std::nullopt;
        };
        // Every retry opens a fresh handle, so the check reads the store anew until the queued
        // writes have landed.
        QTRY_VERIFY(laterRun() == std::pair(expectedToken, expectedRefresh));
    }
};
BOARDLYN_TEST(TokenStorageTest)
#include "TokenStorageTest.moc"
