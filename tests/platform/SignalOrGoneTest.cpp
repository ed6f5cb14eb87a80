#include "TestRegistry.h"
#include "platform/SignalOrGone.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

class Pinger : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ping();
    void said(const QString& words);
};

QCoro::Task<void> listenTo(Pinger* pinger, std::chrono::milliseconds limit, std::optional<std::optional<QString>>& heard)
{
    SignalOrGone<Pinger, const QString&> listening(pinger, &Pinger::said, limit);
    heard = co_await listening;
}

QCoro::Task<void> waitOn(Pinger* pinger, std::chrono::milliseconds limit, int& resumed)
{
    SignalOrGone<Pinger> waiting(pinger, &Pinger::ping, limit);
    co_await waiting;
    ++resumed;
}

// Runs the event loop until a timer started now that is `after` long has fired: whatever was due before it has run.
void passTime(std::chrono::milliseconds after)
{
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy fired(&later, &QTimer::timeout);
    later.start(after);
    QVERIFY(fired.wait(int(after.count()) + 5000));
}

} // namespace

class SignalOrGoneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endsOnce_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("signal") << QStringLiteral("signal") << 0;
        QTest::newRow("signal before the limit") << QStringLiteral("signal") << 30;
        QTest::newRow("object deleted") << QStringLiteral("deleted") << 0;
        QTest::newRow("object deleted before the limit") << QStringLiteral("deleted") << 30;
        QTest::newRow("limit") << QStringLiteral("limit") << 30;
    }

    // The wait ends on the first of the signal, the object's end and the limit, exactly once.
    void endsOnce()
    {
        QFETCH(QString, ending);
        QFETCH(int, limitMs);
        const std::chrono::milliseconds limit(limitMs);
        auto pinger = std::make_unique<Pinger>();
        int resumed = 0;
        QCoro::Task<void> waiting = waitOn(pinger.get(), limit, resumed);
        QCOMPARE(resumed, 0);

        if (ending == QLatin1String("signal")) {
            Q_EMIT pinger->ping();
            QCOMPARE(resumed, 1); // in the emission itself, not a queued call later
        } else if (ending == QLatin1String("deleted")) {
            pinger.reset();
            QCOMPARE(resumed, 1);
        } else {
            QTRY_COMPARE(resumed, 1);
        }

        // Neither a later signal nor the limit running out wakes the finished wait again.
        if (pinger)
            Q_EMIT pinger->ping();
        passTime(limit * 2);
        QCOMPARE(resumed, 1);
    }

    void carriesTheSignalsValue_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::newRow("signal") << QStringLiteral("signal") << 0 << std::optional<QString>(QStringLiteral("hello"));
        QTest::newRow("object deleted") << QStringLiteral("deleted") << 0 << std::optional<QString>();
        QTest::newRow("limit") << QStringLiteral("limit") << 30 << std::optional<QString>();
    }
    // A signal with an argument hands its value to the waiter; a wait that ended otherwise has none.
    void carriesTheSignalsValue()
    {
        QFETCH(QString, ending);
        QFETCH(int, limitMs);
        auto pinger = std::make_unique<Pinger>();
        std::optional<std::optional<QString>> heard;
        QCoro::Task<void> waiting = listenTo(pinger.get(), std::chrono::milliseconds(limitMs), heard);
        QVERIFY(!heard);
        if (ending == QLatin1String("signal"))
            Q_EMIT pinger->said(QStringLiteral("hello"));
        else if (ending == QLatin1String("deleted"))
            pinger.reset();
        QTRY_VERIFY(heard);
        QTEST(*heard, "value");
    }

    void deletedBeforeWaitingDoesNotWait()
    {
        auto pinger = std::make_unique<Pinger>();
        Pinger* gone = pinger.get();
        SignalOrGone<Pinger> waiting(gone, &Pinger::ping);
        pinger.reset();
        QVERIFY(waiting.await_ready());
    }
};

BOARDLYN_TEST(SignalOrGoneTest)
#include "SignalOrGoneTest.moc"
