/*
 * Checks that the queue runs file jobs one after another, whether they are posted and forgotten or
 * awaited for a result. Both tests hold the first job on a semaphore while the rest are queued,
 * then release it and compare the recorded order. Posted failures end as logged warnings, while
 * awaited ones come back to the caller as exceptions.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/FileWorkQueue.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <stdexcept>

namespace {

// What ran, in the order it ran (written on the queue's thread, read on the test's).
struct Ran {
    QMutex mutex;
    // Guarded by the mutex; all() returns a copy made under the lock, so the test can compare it
    // without holding anything.
    QStringList names;
    void add(const QString& name)
    {
        QMutexLocker lock(&mutex);
        names.append(name);
    }
    QStringList all()
    {
        QMutexLocker lock(&mutex);
        return names;
    }
};

} // namespace

class FileWorkQueueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first write is held until everything else is queued: a queue running work side by side would let the
    // later ones finish first.
    void postedWorkFinishesInOrderAndAFailureIsLogged()
    {
        FileWorkQueue queue;
        Ran ran;
        QSemaphore release;
        queue.post("first write", [&] {
            release.acquire();
            ran.add(QStringLiteral("write 1"));
            return true;
        });
        queue.post("second write", [&] {
            ran.add(QStringLiteral("write 2"));
            return false;
        });
        queue.post("third write", [&]() -> bool {
            ran.add(QStringLiteral("write 3"));
            throw std::runtime_error("disk full at /home/someone/secret.txt");
        });
        queue.post("removal", [&] {
            ran.add(QStringLiteral("removal"));
            return true;
        });
        // Registered before the release, because the warnings can come as soon as the held job
        // lets the others run. Qt Test also fails the test if an expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "file work failed: second write");
        QTest::ignoreMessage(QtWarningMsg, "file work failed: third write");
        // The thrown text contains this word, so a warning that quoted the exception instead of
        // just the job's label would fail here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("secret")));
        release.release();
        QVERIFY(queue.waitForDone(5000));
        QCOMPARE(ran.all(), (QStringList{"write 1", "write 2", "write 3", "removal"}));
    }

    void awaitedWorkKeepsItsPlaceAndRethrows()
    {
        FileWorkQueue queue;
        Ran ran;
        QSemaphore release;
        queue.post("held write", [&] {
            release.acquire();
            ran.add(QStringLiteral("held"));
            return true;
        });
        QCoro::Task<int> failing = queue.run([&]() -> int {
            ran.add(QStringLiteral("failing"));
            throw std::runtime_error("refused");
        });
        // Queued before the failure is awaited: a job that throws must not stop the one behind it.
        QCoro::Task<int> later = queue.run([&] {
            ran.add(QStringLiteral("later"));
            return 7;
        });
        release.release();
        const std::runtime_error error = awaitError<std::runtime_error>(std::move(failing));
        QCOMPARE(QByteArray(error.what()), QByteArray("refused"));
        QCOMPARE(await(std::move(later)), 7);
        QCOMPARE(ran.all(), (QStringList{"held", "failing", "later"}));
    }
};

BOARDLYN_TEST(FileWorkQueueTest)
#include "FileWorkQueueTest.moc"
