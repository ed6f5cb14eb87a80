#include "platform/TerminationSignals.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

// A signal that ends the program reaches it on the event loop, in the order sent; when the watch goes, the system's
// own handling is back.
class TerminationSignalsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalsArriveOnTheEventLoop()
    {
        {
            TerminationSignals watch;
            QSignalSpy received(&watch, &TerminationSignals::received);
            ::raise(SIGTERM);
            ::raise(SIGHUP);
            QCOMPARE(received.count(), 0); // nothing but a byte written in the handler
            QTRY_COMPARE(received.count(), 2);
            QCOMPARE(received.at(0).at(0).toInt(), SIGTERM);
            QCOMPARE(received.at(1).at(0).toInt(), SIGHUP);
        }
        for (int number : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction now = {};
            QCOMPARE(::sigaction(number, nullptr, &now), 0);
            QVERIFY(now.sa_handler == SIG_DFL);
        }
    }
};

BOARDLYN_TEST(TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
