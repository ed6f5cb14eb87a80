/*
 * Checks that the Tab key follows keyed rows in the order they show, however the rows came about.
 * Helpers build rows of two buttons, show a list of keys through KeyedRows, and walk the window
 * with real Tab presses while noting object names. The walk is compared with the order worked out
 * from the keys. The cases add, move and insert rows, in one list or in two cards by turns,
 * because Qt's default Tab order follows the creation of widgets and not their place in a layout.
 */
#include "ui/KeyedRows.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A row of two buttons, `<key>.1` then `<key>.2` in its own Tab order though made the other way round; a key
// starting with '-' makes a row of text only.
QWidget* makeRow(const QString& key, QWidget* parent)
{
    auto* row = new QWidget(parent);
    // Names the row by its key; the buttons below add .1 and .2 to it, and those names are what
    // the walk is compared by.
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->addWidget(new QLabel(key, row));
    if (key.startsWith(QLatin1Char('-')))
        return row;
    // Made before the first button on purpose: creation order alone would put .2 ahead of .1, so a
    // list that rebuilt the order from its children would be caught.
    auto* second = new QPushButton(key + QStringLiteral(".2"), row);
    second->setObjectName(key + QStringLiteral(".2"));
    auto* first = new QPushButton(key + QStringLiteral(".1"), row);
    first->setObjectName(key + QStringLiteral(".1"));
    line->addWidget(first);
    line->addWidget(second);
    // Sets the row's own order, which has to survive when the list links the rows to each other.
    QWidget::setTabOrder(first, second);
    return row;
}

QPushButton* button(const QString& name, QWidget* parent)
{
    auto* press = new QPushButton(name, parent);
    press->setObjectName(name);
    return press;
}

void showKeys(KeyedRows<QWidget>& rows, const QStringList& keys, QWidget* host)
{
    // The items are the keys themselves, so the key function hands back its argument. Rows are
    // made as children of the host, and the update step does nothing, as a row's content depends
    // on its key alone.
    rows.show(
        keys, [](const QString& key) { return key; }, [host](const QString& key) { return makeRow(key, host); },
        [](QWidget&, const QString&) {});
}

// The controls of `keys`' rows in the order they show.
QStringList stopsOf(const QStringList& keys)
{
    QStringList names;
    for (const QString& key : keys) {
        if (!key.startsWith(QLatin1Char('-')))
            names << key + QStringLiteral(".1") << key + QStringLiteral(".2");
    }
    return names;
}

// What Tab reaches from `from`, one key press at a time, until `until`.
QStringList tabWalk(QWidget* from, QWidget* until)
{
    // The starting widget is not noted; the list begins with what the first Tab reaches.
    from->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Ends when the target has focus, when nothing has it, or after 100 presses, so a Tab loop
    // that misses the target fails the comparison and does not hang. The name is noted after the
    // press, so the target's own name comes last.
    for (int guard = 0; guard < 100 && QApplication::focusWidget() && QApplication::focusWidget() != until; ++guard) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    return reached;
}
} // namespace

class KeyedRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabFollowsTheRows_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("then");
        // When true, the list's host is created after the button below it, so by creation order
        // the rows would be reached past that button.
        QTest::addColumn<bool>("listMadeLast");
        const QStringList none;
        QTest::newRow("rows of a list made after the widget below it") << none << QStringList{"a", "b"} << true;
        QTest::newRow("put first") << QStringList{"b", "c"} << QStringList{"a", "b", "c"} << false;
        QTest::newRow("put in the middle") << QStringList{"a", "c"} << QStringList{"a", "b", "c"} << false;
        QTest::newRow("put last") << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << false;
        QTest::newRow("moved up") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"} << false;
        QTest::newRow("moved down") << QStringList{"a", "b", "c"} << QStringList{"b", "c", "a"} << false;
        QTest::newRow("made and moved") << QStringList{"a", "b"} << QStringList{"c", "b", "d", "a"} << false;
        QTest::newRow("after a row of text only")
            << QStringList{"-t", "b"} << QStringList{"-t", "a", "b", "-u", "c"} << false;
        QTest::newRow("put first in a list made after the widget below it")
            << QStringList{"b"} << QStringList{"a", "b"} << true;
    }
    void tabFollowsTheRows()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, then);
        QFETCH(bool, listMadeLast);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QPushButton* before = button(QStringLiteral("before"), &window);
        column->addWidget(before);
        QWidget* host = nullptr;
        // Index 1 puts the host between the two buttons whenever it is made, so the look is the
        // same in both cases and just the creation order differs.
        const auto makeList = [&] {
            host = new QWidget(&window);
            column->insertWidget(1, host);
        };
        if (!listMadeLast)
            makeList();
        QPushButton* after = button(QStringLiteral("after"), &window);
        column->addWidget(after);
        if (listMadeLast)
            makeList();
        auto* list = new QVBoxLayout(host);
        KeyedRows<QWidget> rows(list);
        showKeys(rows, first, host);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The second list is shown while the window is up and active, as a change in a running
        // program would be. It is the complete new list, not an addition to the first.
        showKeys(rows, then, host);
        // Going from a, b to c, b, d, a, for example, the walk must give c.1, c.2, b.1, b.2, d.1,
        // d.2, a.1, a.2 and then after.
        QCOMPARE(tabWalk(before, after), stopsOf(then) << QStringLiteral("after"));
    }

    // Two cards, each an Add button over its rows, take further rows in steps: each new row is reached in its card,
    // not after the card below it.
    void rowsMadeInStepsStayInTheirCard()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QPushButton* before = button(QStringLiteral("before"), &window);
        column->addWidget(before);
        QList<QWidget*> hosts;
        std::vector<std::unique_ptr<KeyedRows<QWidget>>> lists;
        for (const QString& card : {QStringLiteral("one"), QStringLiteral("two")}) {
            auto* frame = new QWidget(&window);
            auto* inside = new QVBoxLayout(frame);
            inside->addWidget(button(card + QStringLiteral(".add"), frame));
            // The list sits two layouts deep with no widget of its own, so the rows and the Add
            // button share the frame as their parent.
            auto* body = new QVBoxLayout;
            inside->addLayout(body);
            auto* list = new QVBoxLayout;
            body->addLayout(list);
            column->addWidget(frame);
            hosts << frame;
            lists.push_back(std::make_unique<KeyedRows<QWidget>>(list));
        }
        QPushButton* after = button(QStringLiteral("after"), &window);
        column->addWidget(after);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Even steps go to the first card and odd ones to the second, so both grow by turns. The
        // last step puts w ahead of rows already there, right after the second card's Add button.
        const QList<QStringList> steps{{"a"}, {"x"}, {"a", "b"}, {"x", "y"}, {"a", "b", "c"}, {"w", "x", "y"}};
        for (int i = 0; i < steps.size(); ++i)
            showKeys(*lists.at(size_t(i % 2)), steps.at(i), hosts.at(i % 2));
        // Steps 4 and 5 are the final lists of the two cards, so the walk is one.add, the rows of
        // a, b and c, two.add, the rows of w, x and y, then after.
        QCOMPARE(tabWalk(before, after),
                 QStringList{"one.add"} << stopsOf(steps.at(4)) << QStringLiteral("two.add") << stopsOf(steps.at(5))
                                        << QStringLiteral("after"));
    }
};

BOARDLYN_TEST(KeyedRowsTest)
#include "KeyedRowsTest.moc"
