#include "platform/Generation.h"
#include "TestRegistry.h"

#include <QTest>

class GenerationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Replies that land out of order: each is taken unless a later one was, or everything before was invalidated.
    void acceptDropsOnlyOutdatedReplies()
    {
        Generation reads;
        const Generation::Ticket first = reads.next();
        const Generation::Ticket second = reads.next();
        QVERIFY(reads.accept(first));
        QVERIFY(reads.accept(second));
        QVERIFY(!reads.accept(first));

        const Generation::Ticket before = reads.next();
        reads.invalidate();
        QVERIFY(!reads.accept(before));
        const Generation::Ticket after = reads.next();
        QVERIFY(reads.isCurrent(after));
        QVERIFY(reads.accept(after));
    }
};
BOARDLYN_TEST(GenerationTest)
#include "GenerationTest.moc"
