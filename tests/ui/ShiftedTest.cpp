#include "TestRegistry.h"
#include "ui/Shifted.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

class ShiftedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shiftedPastTheSlotWithoutChangingLayout()
    {
        // A pane with padding holds a column with none; the slot is the column's first row.
        QWidget pane;
        auto* padding = new QVBoxLayout(&pane);
        padding->setContentsMargins(24, 24, 24, 24);
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        auto* slot = new QWidget;
        slot->setFixedHeight(56);
        rows->addWidget(slot);
        auto* below = new QWidget;
        below->setFixedHeight(40);
        rows->addWidget(below);
        rows->addStretch(1);
        padding->addWidget(column);
        auto* button = new QWidget(slot);
        button->setFixedSize(40, 40);
        showShifted(button, slot, QPointF(-8, 8));
        pane.resize(400, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));

        const auto expected = [&] { return slot->mapToGlobal(QPoint(-8, 8)); };
        QCOMPARE(button->mapToGlobal(QPoint(0, 0)), expected());
        QVERIFY(button->isVisible());
        // Wholly inside its host, so nothing of it is cut off; the slot and the row below keep their places.
        QVERIFY(button->parentWidget()->rect().contains(button->geometry()));
        QCOMPARE(slot->geometry(), QRect(0, 0, column->width(), 56));
        QCOMPARE(below->y(), 56);

        padding->setContentsMargins(60, 40, 24, 24); // the slot moves: the button follows
        QTRY_COMPARE(button->mapToGlobal(QPoint(0, 0)), expected());
        slot->hide();
        QVERIFY(!button->isVisible());
        slot->show();
        QVERIFY(button->isVisible());

        QPointer<QWidget> guard(button);
        delete slot;
        QVERIFY(!guard);
    }
};

BOARDLYN_TEST(ShiftedTest)
#include "ShiftedTest.moc"
