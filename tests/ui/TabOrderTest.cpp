/*
 * Checks that placeTabStops can order the tab stops of a part before the part is in a window, and
 * that the order survives the move into one. Each data row names the controls to create, the
 * anchor, the stops to place and the order expected. The test builds the part, places the stops,
 * adds the part to a window and walks the tab chain both ways. Placing has to come before adding,
 * since that sequence is what is being tested.
 */
#include "ui/TabOrder.h"
#include "TabWalk.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// A control of a part: a button, or, for a name in brackets, a field that hands its focus to the line edit inside it
// and takes none itself.
QWidget* makeControl(const QString& name, QWidget* parent)
{
    if (!name.startsWith(QLatin1Char('['))) {
        auto* press = new QPushButton(name, parent);
        press->setObjectName(name);
        return press;
    }
    auto* field = new QWidget(parent);
    field->setObjectName(name);
    auto* line = new QHBoxLayout(field);
    auto* edit = new QLineEdit(field);
    // The outer widget keeps the bracketed name and the line edit gets the bare one: "[F]" has 3
    // characters, so mid(1, 1) gives "F". Rows place the stop as "[F]" and expect Tab to meet "F".
    edit->setObjectName(name.mid(1, name.size() - 2));
    line->addWidget(edit);
    field->setFocusProxy(edit);
    return field;
}

QStringList namesOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* w : widgets)
        names << w->objectName();
    return names;
}
} // namespace

class TabOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Stops placed in a part that has no window yet keep their order once the part is in one: Tab goes from the
    // window's own control through the part's in the order placed and round again, and Shift+Tab the other way.
    void placedStopsHoldInTheWindow_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("the last after the first")
            << QStringList{"A", "B", "C"} << "A" << QStringList{"C"} << QStringList{"A", "C", "B"};
        // The expected order is read as a ring starting from the window's own control, so moving A
        // from the front to behind C gives B, C, A.
        QTest::newRow("the first after the last")
            << QStringList{"A", "B", "C"} << "C" << QStringList{"A"} << QStringList{"B", "C", "A"};
        QTest::newRow("the first after the last of two")
            << QStringList{"A", "C"} << "C" << QStringList{"A"} << QStringList{"C", "A"};
        QTest::newRow("the first two after the last")
            << QStringList{"A", "B", "C"} << "C" << QStringList{"A", "B"} << QStringList{"C", "A", "B"};
        // An empty anchor name makes the test pass null. C, the first stop listed, is expected to
        // keep its place and A to follow it, which leaves B in front.
        QTest::newRow("no anchor, the last before the first")
            << QStringList{"A", "B", "C"} << QString() << QStringList{"C", "A"} << QStringList{"B", "C", "A"};
        QTest::newRow("a field after a button")
            << QStringList{"[F]", "B", "C"} << "B" << QStringList{"[F]"} << QStringList{"B", "F", "C"};
        QTest::newRow("a button after a field")
            << QStringList{"A", "[F]", "C"} << "[F]" << QStringList{"A"} << QStringList{"F", "A", "C"};
        QTest::newRow("a field first after the last")
            << QStringList{"[F]", "B"} << "B" << QStringList{"[F]"} << QStringList{"B", "F"};
    }
    void placedStopsHoldInTheWindow()
    {
        QFETCH(QStringList, made);
        QFETCH(QString, before);
        QFETCH(QStringList, stops);
        QFETCH(QStringList, tabs);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        QPushButton* own = qobject_cast<QPushButton*>(makeControl(QStringLiteral("own"), &window));
        row->addWidget(own);
        auto* part = new QWidget;
        part->setObjectName(QStringLiteral("part"));
        auto* partRow = new QHBoxLayout(part);
        for (const QString& name : made)
            partRow->addWidget(makeControl(name, part));
        const auto control = [part](const QString& name) { return part->findChild<QWidget*>(name); };
        QList<QWidget*> placed;
        for (const QString& name : stops)
            placed << control(name);
        // The call must return the last stop placed, which for a field is the outer widget.
        // constLast needs a non-empty list, so each row has to name at least one stop.
        QCOMPARE(placeTabStops(before.isEmpty() ? nullptr : control(before), placed), placed.constLast());

        // Only now does the part join the window: the layout reparents it, and the order set above
        // has to survive that.
        row->addWidget(part);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY(window.isActiveWindow());
        const QStringList round = QStringList{QStringLiteral("own")} + tabs;
        const TabRound forth = tabRound(own, false);
        QVERIFY(forth.closed);
        QCOMPARE(namesOf(forth.met), round);
        const TabRound back = tabRound(own, true);
        QVERIFY(back.closed);
        QStringList backwards{QStringLiteral("own")};
        // The walk back also starts at own, already in the list, so the loop stops before index 0:
        // own, A, C, B becomes own, B, C, A.
        for (qsizetype i = round.size() - 1; i > 0; --i)
            backwards << round.at(i);
        QCOMPARE(namesOf(back.met), backwards);
    }
};

BOARDLYN_TEST(TabOrderTest)
#include "TabOrderTest.moc"
