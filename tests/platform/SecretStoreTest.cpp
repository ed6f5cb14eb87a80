#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/SecretStore.h"
#include "platform/SignalOrGone.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace {
QString uniqueService()
{
    return QStringLiteral("Boardlyn test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The real keychain behind a Secret Service that fails the next `failures` calls the way an unreachable one does.
class FlakyKeychain final : public KeychainSecretStore {
public:
    using KeychainSecretStore::KeychainSecretStore;
    int failures = 0;
    int jobs = 0; // calls that reached the keychain at all

protected:
    QCoro::Task<QKeychain::Error> run(QKeychain::Job& job) override
    {
        ++jobs;
        if (failures > 0) {
            --failures;
            co_return QKeychain::OtherError;
        }
        const QKeychain::Error error = co_await KeychainSecretStore::run(job);
        co_return error;
    }
};

class KeychainGate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// A Secret Service whose jobs all report success when the gate opens.
class GatedKeychain final : public KeychainSecretStore {
public:
    explicit GatedKeychain(KeychainGate& gate) : m_gate(gate) {}

protected:
    QCoro::Task<QKeychain::Error> run(QKeychain::Job&) override
    {
        KeychainGate* gate = &m_gate;
        SignalOrGone<KeychainGate> opened(gate, &KeychainGate::opened);
        co_await opened;
        co_return QKeychain::NoError;
    }

private:
    KeychainGate& m_gate;
};
} // namespace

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
        const QString service = uniqueService();
        const QString account = QStringLiteral("session-token");

        QCOMPARE(await(store.read(service, account)).status, SecretStore::Status::NotFound);
        QCOMPARE(await(store.write(service, account, QStringLiteral("s3cr\u00e9t \u2713"))), SecretStore::Status::Ok);
        const auto read = await(store.read(service, account));
        QCOMPARE(read.status, SecretStore::Status::Ok);
        QCOMPARE(read.secret, QStringLiteral("s3cr\u00e9t \u2713"));

        QCOMPARE(await(store.write(service, account, QStringLiteral("second"))), SecretStore::Status::Ok);
        QCOMPARE(await(store.read(service, account)).secret, QStringLiteral("second"));

        // Items are kept apart by account.
        QCOMPARE(await(store.read(service, QStringLiteral("refresh-token"))).status, SecretStore::Status::NotFound);

        QCOMPARE(await(store.remove(service, account)), SecretStore::Status::Ok);
        QCOMPARE(await(store.read(service, account)).status, SecretStore::Status::NotFound);
        QCOMPARE(await(store.remove(service, account)), SecretStore::Status::Ok); // already gone is fine
    }

    // The caller's event loop keeps running while the keyring answers: the call returns before the answer, and a
    // timer started before it fires while it is pending.
    void callsDoNotBlockTheEventLoop()
    {
        KeychainSecretStore store;
        const QString service = uniqueService();
        QCOMPARE(await(store.write(service, QStringLiteral("a"), QStringLiteral("x"))), SecretStore::Status::Ok);

        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start();
        std::optional<SecretStore::Read> answer;
        int ticksBeforeAnswer = -1;
        QCoro::connect(store.read(service, QStringLiteral("a")), this, [&](const SecretStore::Read& read) {
            ticksBeforeAnswer = ticks;
            answer = read;
        });
        QVERIFY(!answer);
        QTRY_VERIFY(answer);
        QVERIFY(ticksBeforeAnswer > 0);
        QCOMPARE(answer->secret, QStringLiteral("x"));
        QCOMPARE(await(store.remove(service, QStringLiteral("a"))), SecretStore::Status::Ok);
    }

    // Once unreachable, calls answer at once without asking until the retry interval is over; the next call then asks
    // again, and a success clears the state.
    void unreachableAnswersAtOnceUntilALaterSuccess()
    {
        const QString service = uniqueService();
        FlakyKeychain patient(std::chrono::hours(1));
        patient.failures = 1;
        QCOMPARE(await(patient.read(service, QStringLiteral("a"))).status, SecretStore::Status::Unavailable);
        QVERIFY(patient.isUnreachable());
        auto atOnce = patient.write(service, QStringLiteral("a"), QStringLiteral("x"));
        QVERIFY(atOnce.isReady());
        QCOMPARE(await(std::move(atOnce)), SecretStore::Status::Unavailable);
        QCOMPARE(patient.jobs, 1);

        FlakyKeychain eager(std::chrono::milliseconds(0));
        eager.failures = 1;
        QCOMPARE(await(eager.write(service, QStringLiteral("a"), QStringLiteral("x"))), SecretStore::Status::Unavailable);
        QVERIFY(eager.isUnreachable());
        QCOMPARE(await(eager.write(service, QStringLiteral("a"), QStringLiteral("x"))), SecretStore::Status::Ok);
        QVERIFY(!eager.isUnreachable());
        QCOMPARE(await(eager.read(service, QStringLiteral("a"))).secret, QStringLiteral("x"));
        QCOMPARE(await(eager.remove(service, QStringLiteral("a"))), SecretStore::Status::Ok);
        QCOMPARE(eager.jobs, 4);
    }

    // The store goes while two of its jobs are in flight: both answers are passed on as Unavailable and neither
    // reads or writes the gone store (the sanitizer build sees any such access).
    void storeGoneWithTwoJobsInFlight()
    {
        KeychainGate gate;
        auto* store = new GatedKeychain(gate);
        std::optional<SecretStore::Status> written;
        std::optional<SecretStore::Read> read;
        QCoro::connect(store->write(uniqueService(), QStringLiteral("a"), QStringLiteral("x")), this,
                       [&](SecretStore::Status status) { written = status; });
        QCoro::connect(store->read(uniqueService(), QStringLiteral("a")), this,
                       [&](const SecretStore::Read& answer) { read = answer; });
        delete store;
        gate.open();
        QTRY_VERIFY(written && read);
        QCOMPARE(*written, SecretStore::Status::Unavailable);
        QCOMPARE(read->status, SecretStore::Status::Unavailable);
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
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(await(store.write(QStringLiteral("Boardlyn test"), QStringLiteral("a"), QStringLiteral("x"))),
                 SecretStore::Status::Unavailable);
        QVERIFY(store.isUnreachable());
        // Later calls answer at once, without another trip to the bus.
        auto read = store.read(QStringLiteral("Boardlyn test"), QStringLiteral("a"));
        QVERIFY(read.isReady());
        QCOMPARE(await(std::move(read)).status, SecretStore::Status::Unavailable);
        auto remove = store.remove(QStringLiteral("Boardlyn test"), QStringLiteral("a"));
        QVERIFY(remove.isReady());
        QCOMPARE(await(std::move(remove)), SecretStore::Status::Unavailable);
        QVERIFY2(clock.elapsed() < 5000, "an absent bus is reported without waiting for a D-Bus time-out");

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
