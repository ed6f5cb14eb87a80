#include "TestRegistry.h"
#include "TestSupport.h"

#include "platform/SignalOrGone.h"
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// Finishes when `gate` releases it, and reports its value into `seen`.
QCoro::Task<int> gated(QObject* gate, std::shared_ptr<int> seen);
} // namespace

// The coroutine helper of the tests: a task that outlives its await() time-out finishes safely later.
class AwaitTest : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void release(int value);

private Q_SLOTS:
    void taskFinishingAfterTheTimeOutIsSafe()
    {
        auto seen = std::make_shared<int>(0);
        bool timedOut = false;
        try {
            await(gated(this, seen), 1);
        } catch (const std::runtime_error&) {
            timedOut = true;
        }
        QVERIFY(timedOut);
        QCOMPARE(*seen, 0);

        // The abandoned task resumes now, long after await() returned, and writes its result.
        Q_EMIT release(7);
        QTRY_COMPARE(*seen, 7);

        // The helper still works for the next task.
        auto next = std::make_shared<int>(0);
        QTimer::singleShot(0, this, [this] { Q_EMIT release(9); });
        QCOMPARE(await(gated(this, next)), 9);
        QCOMPARE(*next, 9);
    }
};

namespace {
QCoro::Task<int> gated(QObject* gate, std::shared_ptr<int> seen)
{
    auto* test = static_cast<AwaitTest*>(gate);
    SignalOrGone<AwaitTest, int> released(test, &AwaitTest::release);
    const int value = (co_await released).value_or(-1);
    *seen = value;
    co_return value;
}
} // namespace

BOARDLYN_TEST(AwaitTest)

#include "AwaitTest.moc"
