#include "TestRegistry.h"
#include "platform/SecretStore.h"

#include <QDirIterator>
#include <QTest>
#include <QUuid>

// Runs against the Secret Service of the test session (scripts/test starts an unlocked gnome-keyring).
class SecretStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("BOARDLYN_EXPECT_NO_SECRET_SERVICE"))
            QSKIP("this run has no Secret Service");
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QFAIL("no session bus: run the tests through scripts/test, which starts one with an unlocked keyring");
    }

    void storesReadsAndDeletes()
    {
        KeychainSecretStore store;
        const QString service = QStringLiteral("Boardlyn test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString account = QStringLiteral("session-token");

        QCOMPARE(store.read(service, account).status, SecretStore::Status::NotFound);
        QCOMPARE(store.write(service, account, QStringLiteral("s3cr\u00e9t \u2713")), SecretStore::Status::Ok);
        const auto read = store.read(service, account);
        QCOMPARE(read.status, SecretStore::Status::Ok);
        QCOMPARE(read.secret, QStringLiteral("s3cr\u00e9t \u2713"));

        QCOMPARE(store.write(service, account, QStringLiteral("second")), SecretStore::Status::Ok);
        QCOMPARE(store.read(service, account).secret, QStringLiteral("second"));

        // Items are kept apart by account.
        QCOMPARE(store.read(service, QStringLiteral("refresh-token")).status, SecretStore::Status::NotFound);

        QCOMPARE(store.remove(service, account), SecretStore::Status::Ok);
        QCOMPARE(store.read(service, account).status, SecretStore::Status::NotFound);
        QCOMPARE(store.remove(service, account), SecretStore::Status::Ok); // already gone is fine
    }
};
BOARDLYN_TEST(SecretStoreTest)

class SecretStoreWithoutServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportsUnavailableAndWritesNothingElsewhere()
    {
        if (!qEnvironmentVariableIsSet("BOARDLYN_EXPECT_NO_SECRET_SERVICE"))
            QSKIP("runs only on a bus without a Secret Service (ctest platform_no_secret_service)");
        const QString home = QDir::homePath();
        const auto before = snapshot(home);

        KeychainSecretStore store;
        QCOMPARE(store.write(QStringLiteral("Boardlyn test"), QStringLiteral("a"), QStringLiteral("x")),
                 SecretStore::Status::Unavailable);
        QCOMPARE(store.read(QStringLiteral("Boardlyn test"), QStringLiteral("a")).status,
                 SecretStore::Status::Unavailable);
        QCOMPARE(store.remove(QStringLiteral("Boardlyn test"), QStringLiteral("a")), SecretStore::Status::Unavailable);

        // No plaintext fallback: not one file appeared or changed under HOME.
        QCOMPARE(snapshot(home), before);
    }

private:
    static QStringList snapshot(const QString& root)
    {
        QStringList out;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            out << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ') +
                       QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        }
        out.sort();
        return out;
    }
};
BOARDLYN_TEST(SecretStoreWithoutServiceTest)

#include "SecretStoreTest.moc"
