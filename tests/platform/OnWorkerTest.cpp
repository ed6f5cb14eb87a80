/*
 * Checks that work handed to a worker leaves the calling thread, and that the awaiting coroutine
 * gets its result there or the exception it threw. The first test records both threads, the second
 * lets the work throw.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/OnWorker.h"

#include <QTest>
#include <QThread>
#include <stdexcept>

namespace {

// A type of its own, so that catching it shows the exception was not cut down to its base class on
// the way.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the work ran and where the awaiting coroutine went on.
struct Threads {
    QThread* work = nullptr;
    QThread* resumed = nullptr;
};

QCoro::Task<QString> readOnWorker(QByteArray bytes, Threads& threads)
{
    QCoro::Task<QString> reading = onWorker([bytes, &threads] {
        threads.work = QThread::currentThread();
        return QString::fromUtf8(bytes).toUpper();
    });
    QString text = co_await reading;
    threads.resumed = QThread::currentThread();
    co_return text;
}

} // namespace

class OnWorkerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsOffTheCallerAndResumesOnIt()
    {
        Threads threads;
        QCOMPARE(await(readOnWorker("minutes", threads)), QStringLiteral("MINUTES"));
        // A null pointer would also differ from the current thread, so this first shows that the
        // work ran and noted its thread.
        QVERIFY(threads.work);
        QVERIFY(threads.work != QThread::currentThread());
        QCOMPARE(threads.resumed, QThread::currentThread());
    }

    void rethrowsWhatTheWorkThrew()
    {
        const Refused error = awaitError<Refused>(onWorker([]() -> int { throw Refused("not JSON"); }));
        QCOMPARE(QByteArray(error.what()), QByteArray("not JSON"));
    }
};

BOARDLYN_TEST(OnWorkerTest)
#include "OnWorkerTest.moc"
