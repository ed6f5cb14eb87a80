#include "Seed.h"
#include "ServicesRig.h"
#include "TabWalk.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/RecordTabParts.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/people/views/ChargeSheets.h"
#include "companies/people/views/DeskCompanyPeople.h"
#include "companies/people/views/DeskCompanyRegisters.h"
#include "companies/people/views/PersonRow.h"
#include "companies/people/views/ReadReportSheet.h"
#include "companies/people/views/RegisterTable.h"
#include "companies/people/views/ReportParts.h"
#include "platform/AppEvents.h"
#include "platform/LatestAction.h"
#include "routes/Routes.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/PaintedTexts.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/TabOrder.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using standin::Reply;

namespace {

// Builds one person as the service would send it. The appointment date is fixed, so a register
// shows "2 Jan 2020" for whoever is made here; a null ceased date means the person still holds the
// role.
QJsonObject registerPerson(const char* id, const char* name, const char* role, const QJsonObject& meta = {},
                           const char* ceased = nullptr)
{
    QJsonObject p{{"id", id}, {"name", name}, {"role", role}, {"appointed_on", "2020-01-02"}};
    // An empty meta is left out altogether instead of being sent as an empty object, so the tab
    // also meets people who have no such key.
    if (!meta.isEmpty())
        p.insert("meta", meta);
    if (ceased)
        p.insert("ceased_on", ceased);
    return p;
}

// The app against the stand-in with one company, its people and charges; the country is set or left out.
struct RegistersRig {
    // Declared first and so destroyed last: the page that open() returns holds a reference to
    // these services and to the dialogs, and must be gone before the rig is. Tests keep that order
    // by declaring the rig before the page.
    ServicesRig rig;
    DeskDialogs dialogs;
    int posted = 0;

    // Seeds the server completely before a page exists, so the first load already finds the
    // company, its people and its charges. With nigerian false the company's facts stay an empty
    // object.
    RegistersRig(const QJsonArray& people, const QJsonArray& charges, bool nigerian = true)
    {
        // The routes go in before the services are made and signed in, so that requests made from
        // then on find an answer.
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        QJsonObject facts;
        if (nigerian)
            facts.insert("country", QJsonObject{{"value", "NG"}});
        standin::setBookCompanies(rig.server, QString(),
                                  QJsonArray{QJsonObject{{"id", "co-1"},
                                                         {"name", "Northwind Trading Ltd"},
                                                         {"standing", QJsonObject{{"status", "good"},
                                                                                  {"reasons", QJsonArray()},
                                                                                  {"missing_facts", QJsonArray()}}},
                                                         {"facts", facts}}});
        // Adds people and charges to co-1, the company put in just above. Calling this again later
        // replaces what the next load reads, which is how the reload test changes the register.
        standin::setCompanyExtras(rig.server, "co-1", QJsonObject{{"people", people}, {"charges", charges}});
        // Counts only the pelmarChanged events, so a test can require that one change made by the
        // user is announced once and a cancelled one not at all.
        QObject::connect(&rig.services->events(), &AppEvents::posted, [this](const QString& name) {
            if (name == AppEventName::pelmarChanged)
                ++posted;
        });
    }

    // Opens the page on the named tab and gives it to the caller, who owns it. The page is shown
    // at a fixed size because focus, clicks and layout need a real window.
    std::unique_ptr<DeskCompanyPage> open(const QString& tab)
    {
        auto page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1", tab);
        page->resize(1280, 900);
        page->show();
        // The tab is built after the company has loaded, so this runs the event loop until either
        // tab exists. A timeout only warns; the caller's own check of the tab pointer, or its use,
        // is what ends the test.
        if (!QTest::qWaitFor([&] { return page->registers() || page->people(); }))
            qWarning("the tab did not appear");
        return page;
    }

    // Answers the confirmer that is asking now.
    bool answer(bool yes)
    {
        // The question may appear a little after the action that asks it. If no ConfirmDialog
        // becomes the content in time, the answer is false and the caller's QVERIFY reports it.
        if (!QTest::qWaitFor([&] { return qobject_cast<ConfirmDialog*>(dialogs.content()) != nullptr; }))
            return false;
        auto* question = qobject_cast<ConfirmDialog*>(dialogs.content());
        // The wording is read before the click, since the click answers the dialog and it may be
        // gone afterwards. The question is taken from the first KitText found in it.
        lastQuestion = question->findChildren<KitText*>().isEmpty() ? QString() : question->findChildren<KitText*>().first()->text();
        // The cast gives both arms of the conditional one common type, a QWidget pointer, which
        // mouseClick accepts.
        QTest::mouseClick(yes ? static_cast<QWidget*>(question->confirmButton()) : question->cancelButton(), Qt::LeftButton);
        return true;
    }
    // Holds the wording of the question answered last, and is overwritten by the next call of
    // answer().
    QString lastQuestion;
};

// Reads the cells from the table's row data and not from what is painted, so it says nothing of
// wrapping or clipping. The row must exist, as at() asserts on an index out of range.
QStringList rowCells(RegisterTable* table, int row)
{
    return table->rows().at(row).cells;
}

// Keeps the order of the items, so comparing the result checks the order of a menu as well as its
// contents.
QStringList menuLabels(const QList<RowMenu::Item>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << item.label;
    return out;
}

} // namespace

// Each private slot is run by Qt Test as a test of its own, and a slot ending in _data supplies
// the rows for the slot of the same name. Rigs and widgets are locals, so one test leaves nothing
// behind for the next.
class RegistersTabTest : public QObject {
    Q_OBJECT
private slots:
    // Covers how loosely typed values become cells, and how an empty register differs from one
    // that is not shown at all.
    void showsTheRegisters()
    {
        // The meta values vary in type on purpose. An address given as the number 12 reads "12",
        // one given as an array falls back to a dash, and shares count alike as the number 1500 or
        // the string "250".
        RegistersRig r(QJsonArray{registerPerson("d1", "Jane Doe", "director", {{"address", 12}}),
                                  registerPerson("d2", "Old Dir", "director", {{"address", QJsonArray{"a"}}}, "2023-11-30"),
                                  registerPerson("m1", "Ann Bee", "member", {{"shares", 1500}}),
                                  registerPerson("m2", "Cal Dee", "member", {{"shares", "250"}})},
                       QJsonArray());
        auto page = r.open("registers");
        DeskCompanyRegisters* tab = page->registers();
        QVERIFY(tab);
        RegisterTable* directors = tab->table("directors");
        QCOMPARE(rowCells(directors, 0), (QStringList{"Jane Doe", "12", "2 Jan 2020", "Current"}));
        QCOMPARE(rowCells(directors, 1), (QStringList{"Old Dir", QString::fromUtf8("\u2014"), "2 Jan 2020", "30 Nov 2023"}));
        // A person with a ceased date is drawn as former, while the current one above is not.
        QVERIFY(directors->rows().at(1).muted && !directors->rows().at(0).muted);
        QCOMPARE(rowCells(tab->table("members"), 0).at(1), QStringLiteral("1,500 ordinary"));
        QCOMPARE(rowCells(tab->table("members"), 1).at(1), QStringLiteral("250 ordinary"));
        // No owners: no card at all; no secretaries: the card says so.
        QVERIFY(!tab->findChild<QWidget*>("register-pscs"));
        // The card exists but has no table in it, so table() gives null for a register without
        // entries. Charges behave the same here.
        QVERIFY(tab->findChild<QWidget*>("register-secretaries"));
        QVERIFY(!tab->table("secretaries"));
        QVERIFY(!tab->table("charges"));

        // The sheet is checked straight after the click with no wait, so it must open within the
        // click itself.
        QTest::mouseClick(tab->findChild<PmButton*>("allRegistersAsText"), Qt::LeftButton);
        QVERIFY(qobject_cast<CompanyDocSheet*>(r.dialogs.content()));
    }

    // The four states of a charge: what it says, whether it is drawn as former, and what its menu offers.
    void chargesFollowTheirState_data()
    {
        // The columns must match the QFETCH names and types in the test below, and each row must
        // fill them in this order.
        QTest::addColumn<QJsonObject>("charge");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QStringList>("menu");
        const QJsonObject base{{"id", "c1"}, {"description", "Floating charge"}};
        // Copies the base charge and sets the extra keys on the copy, so the base stays as it was
        // for the next row.
        auto with = [&](QJsonObject more) {
            QJsonObject c = base;
            for (auto it = more.begin(); it != more.end(); ++it)
                c.insert(it.key(), it.value());
            return c;
        };
        // With neither date both steps are on offer. Each date then takes away its own step:
        // registered_on removes "Mark registered", satisfied_on removes "Record satisfaction", and
        // "Remove" stays last throughout.
        QTest::newRow("new") << base << "Not yet registered" << false
                             << QStringList{"Mark registered with CAC", "Record satisfaction", "Remove"};
        QTest::newRow("registered") << with({{"registered_on", "2024-02-03"}}) << "Registered 3 Feb 2024" << false
                                    << QStringList{"Record satisfaction", "Remove"};
        // With both dates present the satisfaction date decides the status text, and the charge
        // counts as former.
        QTest::newRow("satisfied") << with({{"registered_on", "2024-02-03"}, {"satisfied_on", "2025-06-07"}})
                                   << "Satisfied 7 Jun 2025" << true << QStringList{"Remove"};
        // Satisfaction does not imply registration, so a charge satisfied first can still be
        // marked registered afterwards.
        QTest::newRow("satisfied, never registered") << with({{"satisfied_on", "2025-06-07"}}) << "Satisfied 7 Jun 2025"
                                                     << true << QStringList{"Mark registered with CAC", "Remove"};
    }
    void chargesFollowTheirState()
    {
        QFETCH(QJsonObject, charge);
        QFETCH(QString, status);
        QFETCH(bool, muted);
        QFETCH(QStringList, menu);
        // The charge is given to the server and comes back through the page's own load, so the
        // state is worked out from the service's data and not set on the table.
        RegistersRig r(QJsonArray(), QJsonArray{charge});
        auto page = r.open("registers");
        RegisterTable* table = page->registers()->table("charges");
        QVERIFY(table);
        // Cell 3 is the status column, after the charge, its chargee and amount, and its created
        // date.
        QCOMPARE(rowCells(table, 0).at(3), status);
        QCOMPARE(table->rows().at(0).muted, muted);
        QCOMPARE(menuLabels(table->rows().at(0).menu), menu);
    }

    // A reload keeps the tables and each charge's menu by charge: the one the keyboard is on keeps the focus while
    // others are registered, added or removed, and only a new charge gets a new menu.
    void aReloadKeepsEachChargesMenu_data()
    {
        // The charges the service returns on the second load, then the keys and status texts the
        // table must show, row for row.
        QTest::addColumn<QJsonArray>("after");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("statuses");
        // These two must equal the charges the test starts with, so that a row of data differs
        // from the start only in the change it names.
        const QJsonObject first{{"id", "c1"}, {"description", "Floating charge"}};
        const QJsonObject second{{"id", "c2"}, {"description", "Fixed charge"}};
        QTest::newRow("another registered")
            << QJsonArray{first,
                          QJsonObject{{"id", "c2"}, {"description", "Fixed charge"}, {"registered_on", "2024-02-03"}}}
            << QStringList{"c1", "c2"} << QStringList{"Not yet registered", "Registered 3 Feb 2024"};
        QTest::newRow("one added") << QJsonArray{first, second, QJsonObject{{"id", "c3"}, {"description", "Lien"}}}
                                   << QStringList{"c1", "c2", "c3"}
                                   << QStringList{"Not yet registered", "Not yet registered", "Not yet registered"};
        QTest::newRow("another gone") << QJsonArray{first} << QStringList{"c1"} << QStringList{"Not yet registered"};
        // Here the charge whose menu has the focus is the one that goes, so only the other menu
        // must survive.
        QTest::newRow("this one gone") << QJsonArray{second} << QStringList{"c2"} << QStringList{"Not yet registered"};
    }
    void aReloadKeepsEachChargesMenu()
    {
        QFETCH(QJsonArray, after);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, statuses);
        // The same people are sent in both loads, so the directors' table has no reason to change
        // and must come through untouched.
        const QJsonArray people{registerPerson("d1", "Jane Doe", "director")};
        RegistersRig r(people,
                       QJsonArray{QJsonObject{{"id", "c1"}, {"description", "Floating charge"}},
                                  QJsonObject{{"id", "c2"}, {"description", "Fixed charge"}}});
        auto page = r.open("registers");
        DeskCompanyRegisters* tab = page->registers();
        RegisterTable* charges = tab->table("charges");
        RegisterTable* directors = tab->table("directors");
        QVERIFY(charges && directors);
        // A widget becomes the application's focus widget only in an active window, so the focus
        // checks need this wait first.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // Remembers which menu object belongs to which charge, to tell after the reload a kept
        // menu from a rebuilt one that merely looks the same.
        const QHash<QString, RowMenu*> before{{"c1", charges->menu(0)}, {"c2", charges->menu(1)}};
        // The QPointer turns null if the menu is deleted during the reload, where a plain pointer
        // would be left dangling.
        const QPointer<RowMenu> focused = charges->menu(0);
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused.data());

        // This changes only what the server holds. The page shows the old charges until load() has
        // fetched them again, and waitFor runs the event loop until that coroutine is done.
        standin::setCompanyExtras(r.rig.server, "co-1", QJsonObject{{"people", people}, {"charges", after}});
        QCoro::waitFor(page->model().load());
        // Comparing pointers proves that the tab and both tables are the same objects and were not
        // built again. A rebuilt table would take its menus, and the focus, with it.
        QCOMPARE(page->registers(), tab);
        QCOMPARE(tab->table("charges"), charges);
        QCOMPARE(tab->table("directors"), directors);
        QCOMPARE(charges->rows().size(), ids.size());
        // Counts the menus that exist as children, not only those tied to a row, so the menu of a
        // charge that has gone must have left the table too. For "another gone" just one may
        // remain.
        QCOMPARE(charges->findChildren<RowMenu*>().size(), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(charges->rows().at(i).key, ids.at(i));
            QCOMPARE(rowCells(charges, i).at(3), statuses.at(i));
            RowMenu* menu = charges->menu(i);
            QVERIFY(menu && menu->isVisible());
            // A charge known before must have its own earlier menu back, whatever row it is in
            // now. A new one, such as c3, must not have been given a menu that belonged to another
            // charge.
            if (before.contains(ids.at(i)))
                QCOMPARE(menu, before.value(ids.at(i)));
            else
                QVERIFY(!before.values().contains(menu));
            // The name read out for a menu comes from the row's first cell, so it must follow the
            // charge that the menu now stands beside.
            QCOMPARE(menu->accessibleName(), QStringLiteral("More for ") + rowCells(charges, i).at(0));
        }
        // When c1 itself has gone there is no menu left to hold the focus, so nothing is asked
        // about where it went.
        if (ids.contains("c1"))
            QCOMPARE(QApplication::focusWidget(), focused.data());
    }

    // A register's row menus take the Tab order of the rows as they show after a change: a charge moved among the
    // past ones, or one added above them, is reached from the menu over it and leads to the menu under it.
    void rowMenusTabAsTheRowsShow_data()
    {
        // Each list holds row keys from top to bottom, first as the table is opened and then as it
        // is given new rows.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("moved down among the past ones")
            << QStringList{"c1", "c2", "p1"} << QStringList{"c2", "c1", "p1"};
        QTest::newRow("moved to the end") << QStringList{"c1", "c2", "p1"} << QStringList{"c2", "p1", "c1"};
        QTest::newRow("moved up") << QStringList{"c1", "c2", "p1"} << QStringList{"p1", "c1", "c2"};
        QTest::newRow("added above the past ones") << QStringList{"c1", "p1"} << QStringList{"c1", "c2", "p1"};
        // Adds and removes in one step: c1 keeps its menu but moves from first to second, behind
        // the new menu of c0, which is created later than it.
        QTest::newRow("added first, one gone") << QStringList{"c1", "p1"} << QStringList{"c0", "c1"};
    }
    void rowMenusTabAsTheRowsShow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // Uses the key as the charge's name too, so the menu of row c1 is called "More for c1" and
        // can be recognised in the walk. The one menu item does nothing.
        const auto rowsOf = [](const QStringList& keys) {
            QList<RegisterTable::Row> rows;
            for (const QString& key : keys)
                rows.append(
                    {{key, QString(), QString(), QString()}, false, {{QStringLiteral("Edit"), false, [] {}}}, key});
            return rows;
        };
        QWidget window;
        auto* line = new QHBoxLayout(&window);
        // The buttons before and after the table mark the ends of its stretch of the Tab order, so
        // a menu that slipped outside the table's place would show up in the comparison.
        auto* first = new QPushButton(QStringLiteral("first"), &window);
        first->setObjectName(QStringLiteral("first"));
        line->addWidget(first);
        auto* table
            = new RegisterTable({"Charge", "Created", "Amount", "Status", QString()}, true, rowsOf(before), &window);
        line->addWidget(table, 1);
        auto* last = new QPushButton(QStringLiteral("last"), &window);
        last->setObjectName(QStringLiteral("last"));
        line->addWidget(last);
        window.resize(900, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The rows change after the window is shown, because the order of menus kept, moved and
        // added in a live table is what is being tested.
        table->setRows(rowsOf(after));
        // For "moved up" the walk must read first, More for p1, More for c1, More for c2, last.
        QStringList expected{QStringLiteral("first")};
        for (const QString& key : after)
            expected << QStringLiteral("More for ") + key;
        expected << QStringLiteral("last");
        const TabRound round = tabRound(first, false);
        // The walk must come back round to its start; otherwise the widgets met are not a full
        // round and comparing them would mean little.
        QVERIFY(round.closed);
        QStringList met;
        // The menus are known by their accessible names. The two buttons have none set, so their
        // object names stand in.
        for (const QWidget* w : round.met)
            met << (w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName());
        QCOMPARE(met, expected);
    }

    // Follows one charge from the empty register through the add sheet to its registration,
    // checking at each step what is sent and what the tab then shows.
    void addsAChargeAndRecordsItsDates()
    {
        RegistersRig r(QJsonArray(), QJsonArray(), false);
        auto page = r.open("registers");
        DeskCompanyRegisters* tab = page->registers();
        QTest::mouseClick(tab->findChild<BarAddButton*>("addCharge"), Qt::LeftButton);
        auto* sheet = qobject_cast<AddChargeSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        // The country is left out of this rig, and the amount field still shows the naira sign.
        QCOMPARE(sheet->amountInput()->lineEdit()->placeholderText(), QString::fromUtf8("\u20A6"));
        // Blanks alone do not count as a description, so the sheet cannot be sent yet.
        QTest::keyClicks(sheet->descriptionInput()->lineEdit(), "  ");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        // The field now holds two leading blanks and one trailing one. The request below carries
        // the text without them, and the chargee, which is a single blank, is left out of the body
        // entirely.
        QTest::keyClicks(sheet->descriptionInput()->lineEdit(), "Debenture over stock ");
        QTest::keyClicks(sheet->chargeeInput()->lineEdit(), " ");
        QVERIFY(sheet->primaryButton()->isEnabled());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // The sheet closes only after the service has answered, so the recorded request can be
        // read once this has passed.
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/companies/co-1/charges").last().json().toObject(),
                 (QJsonObject{{"description", "Debenture over stock"}}));
        // The first charge makes the table appear inside the tab already open; the next check
        // makes sure that the tab was not replaced to do it.
        QTRY_VERIFY(tab->table("charges"));
        QCOMPARE(page->registers(), tab);
        QCOMPARE(r.posted, 1);

        // The menu is copied out of the row, so the item being run stays valid even if the table
        // gets new rows meanwhile.
        const auto items = tab->table("charges")->rows().at(0).menu;
        // A company without a country follows the book's fallback rule book.
        QCOMPARE(items.first().label, QStringLiteral("Mark registered with CAC"));
        items.first().action();
        auto* date = qobject_cast<ChargeDateSheet*>(r.dialogs.content());
        QVERIFY(date);
        // The sheet opens with a date already filled in, and pressing the button without touching
        // it sends that very date.
        QCOMPARE(date->dateBox()->value(), QStringLiteral("2026-01-15"));
        QTest::mouseClick(date->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/charges/*/registered").last().json().toObject(),
                 (QJsonObject{{"on", "2026-01-15"}}));
        // The new status arrives with the reload that follows, in the reader's form: 2026-01-15
        // becomes "15 Jan 2026".
        QTRY_COMPARE(rowCells(tab->table("charges"), 0).at(3), QStringLiteral("Registered 15 Jan 2026"));
    }

    // On the tab, the charges' menus come after the card's Add, which lies above them, and before the register under.
    void theChargesMenusComeAfterTheirAdd()
    {
        // Two charges are needed to show both that the menus follow the Add button and that they
        // keep the order of the rows.
        RegistersRig r(QJsonArray(),
                       QJsonArray{QJsonObject{{"id", "c1"}, {"description", "Floating charge"}},
                                  QJsonObject{{"id", "c2"}, {"description", "Debenture over stock"}}});
        auto page = r.open("registers");
        DeskCompanyRegisters* tab = page->registers();
        QTRY_VERIFY(tab->table("charges"));
        auto* add = tab->findChild<BarAddButton*>("addCharge");
        QVERIFY(add);
        QTRY_VERIFY(add->isVisible());
        // The walk starts from the Add button, so the two menus are expected as the next two stops
        // after it.
        const TabRound round = tabRound(add, false);
        const qsizetype at = round.met.indexOf(add);
        // Guards the two lookups below: the button must have been met, with at least two more
        // widgets after it in the list.
        QVERIFY(at >= 0 && at + 2 < round.met.size());
        QCOMPARE(round.met.at(at + 1)->accessibleName(), QStringLiteral("More for Floating charge"));
        QCOMPARE(round.met.at(at + 2)->accessibleName(), QStringLiteral("More for Debenture over stock"));
    }

    // The question names the charge; Cancel sends nothing; a failed removal shows on the tab and stays there.
    void removesAChargeOnlyWhenConfirmed()
    {
        // The slash in the id is deliberate. It would split the request's path in two if it were
        // sent as it stands.
        RegistersRig r(QJsonArray(), QJsonArray{QJsonObject{{"id", "c/1"}, {"description", "Floating charge"}}});
        auto page = r.open("registers");
        DeskCompanyRegisters* tab = page->registers();
        // Looks the row up afresh on each call, as the table may have new rows by then. "Remove"
        // is the last item of a charge's menu in every state.
        auto remove = [&] { tab->table("charges")->rows().at(0).menu.last().action(); };
        remove();
        QVERIFY(r.answer(false));
        QCOMPARE(r.lastQuestion, QString::fromUtf8("Remove the charge \u201CFloating charge\u201D from the register?"));
        // Lets events already queued run first, so a request set off by Cancel would have been
        // counted by the next line.
        QVERIFY(postedEventsHandled());
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/charges/*"), 0);

        r.rig.server.script("DELETE", "/pelmar/charges/*", Reply::detail(409, "The charge is still registered"));
        remove();
        QVERIFY(r.answer(true));
        QTRY_COMPARE(tab->errorText(), QStringLiteral("The charge is still registered"));

        remove();
        QVERIFY(r.answer(true));
        // With its only charge gone the register has no table left, as in a company that never had
        // one.
        QTRY_VERIFY(!tab->table("charges"));
        // The slash reaches the service as %2F, so the id remains one segment of the path.
        QCOMPARE(r.rig.server.requests("DELETE", "/pelmar/charges/*").last().path(), QByteArray("/pelmar/charges/c%2F1"));
        QCOMPARE(tab->errorText(), QStringLiteral("The charge is still registered"));
    }

    // The same question and answer as for a charge, but on the people tab, where menuItems()
    // builds the menu from the person and the role of the row.
    void removesAPersonOnlyWhenConfirmed()
    {
        RegistersRig r(QJsonArray{registerPerson("d1", "Jane Doe", "director")}, QJsonArray());
        auto page = r.open("people");
        DeskCompanyPeople* tab = page->people();
        auto remove = [&] { tab->menuItems(tab->row("d1")->person(), "director").last().action(); };
        remove();
        QVERIFY(r.answer(false));
        // Only the start of the question is compared, so words that follow it may change without
        // touching this test.
        QVERIFY(r.lastQuestion.startsWith(QStringLiteral("Remove Jane Doe from the record?")));
        QVERIFY(postedEventsHandled());
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/people/*"), 0);
        remove();
        QVERIFY(r.answer(true));
        // The empty notice is looked up before its visibility is asked, since findChild gives null
        // when there is none. isVisibleTo asks whether it would show within the tab.
        QTRY_VERIFY(tab->findChild<QWidget*>("peopleEmpty") && tab->findChild<QWidget*>("peopleEmpty")->isVisibleTo(tab));
        // One event in all: the cancelled removal announced nothing and the confirmed one
        // announced itself once.
        QCOMPARE(r.posted, 1);
    }

    // The report goes to the service as a file part read from disk; what was read is ticked, on-record people are
    // shown and never sent.
    void readsAStatusReport()
    {
        RegistersRig r{QJsonArray(), QJsonArray()};
        QTemporaryDir folder;
        // The blank in the file name is there to show that the name reaches the service unchanged.
        const QString path = folder.filePath("status report.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Nine bytes of header and 200,000 of filler make 200,009, compared whole below, so a body
        // cut short or altered on the way would be noticed.
        const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(200000, 'x');
        file.write(bytes);
        file.close();
        r.rig.panels->openPaths = {path};
        auto page = r.open("people");
        DeskCompanyPeople* tab = page->people();
        QTest::mouseClick(tab->findChild<PmButton*>("readReport"), Qt::LeftButton);
        auto* sheet = qobject_cast<ReadReportSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->tile()->title(), QStringLiteral("Choose the status report"));
        QTest::mouseClick(sheet->tile(), Qt::LeftButton);
        // The proposal is empty until the service's reading has come back, so this is the point
        // from which the rows can be looked at.
        QTRY_VERIFY(sheet->proposal().has_value());
        const QJsonObject upload = standin::readDocumentUploads(r.rig.server).last().toObject();
        QCOMPARE(upload.value("file_name").toString(), QStringLiteral("status report.pdf"));
        QCOMPARE(upload.value("type").toString(), QStringLiteral("application/pdf"));
        QCOMPARE(QByteArray::fromBase64(upload.value("bytes").toString().toLatin1()), bytes);

        // Two new people and three facts start ticked; the one on record is dimmed and not counted.
        QCOMPARE(sheet->pickedCount(), 5);
        // The button's count and its plural follow the ticks: "5 items" here, "1 item" further
        // down.
        QCOMPARE(sheet->primaryButton()->title(), QStringLiteral("Keep 5 items"));
        const QList<ProposalRow*> rows = sheet->proposalRows();
        QVERIFY(!rows.first()->isEnabled());
        QVERIFY(rows.first()->detail().endsWith(QString::fromUtf8(" \u00B7 already on record")));
        QCOMPARE(rows.at(2)->detail(), QString::fromUtf8("Shareholder \u00B7 250,000 shares"));
        // The row on record is disabled, so a click on it must change nothing and the count stays
        // at five.
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        QCOMPARE(sheet->pickedCount(), 5);
        // The index counts the person on record as 0, so 1 is the first new person. Taking off
        // that one and the three facts leaves one of five, the shareholder.
        sheet->togglePerson(1);
        sheet->toggleFact("incorporation_date");
        sheet->toggleFact("nature_of_business");
        sheet->toggleFact("registered_office");
        QCOMPARE(sheet->primaryButton()->title(), QStringLiteral("Keep 1 item"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QJsonObject body = r.rig.server.requests("POST", "/pelmar/companies/co-1/keep-document").last().json().toObject();
        // Facts are sent as an empty object when none is kept, not left out. The shares go as the
        // number 250000, although the row shows "250,000 shares".
        QCOMPARE(body, (QJsonObject{{"people", QJsonArray{QJsonObject{{"name", "Lagoon Holdings Ltd"}, {"role", "member"},
                                                                     {"meta", QJsonObject{{"shares", 250000}}}}}},
                                    {"facts", QJsonObject()}}));
        QCOMPARE(r.posted, 1);
    }

    // The tile shows the reading's own state: a ring and no press while it runs. What was read is kept row by row,
    // so a row ticked from the keyboard keeps the focus and the others stay as they are.
    void aReportsRowsKeepTheFocusWhenTicked()
    {
        RegistersRig r{QJsonArray(), QJsonArray()};
        QTemporaryDir folder;
        const QString path = folder.filePath("report.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        r.rig.panels->openPaths = {path};
        // Two people and two facts, none marked as on record, so four rows start ticked and the
        // counts below go down from four.
        const QJsonObject read{
            {"people",
             QJsonArray{QJsonObject{{"name", "Ada Obi"}, {"role", "director"}},
                        QJsonObject{{"name", "Lagoon Holdings Ltd"},
                                    {"role", "member"},
                                    {"meta", QJsonObject{{"shares", 250000}}}}}},
            {"facts",
             QJsonObject{{"registered_office", QJsonObject{{"value", "1 Marina, Lagos"}, {"source", "document"}}},
                         {"nature_of_business", QJsonObject{{"value", "Trading"}, {"source", "document"}}}}}};
        // The delayed reply leaves the reading running long enough for the checks of the busy tile
        // below to see it.
        r.rig.server.script("POST", "/pelmar/companies/*/read-document", Reply::json(read).after(150));
        auto page = r.open("people");
        page->people()->openReadReport();
        auto* sheet = qobject_cast<ReadReportSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        ReportTile* tile = sheet->tile();
        // The state before any file is chosen, so that the change to busy can be put down to the
        // click.
        QVERIFY(!tile->busy() && tile->isEnabled());
        QTest::mouseClick(tile, Qt::LeftButton);
        QTRY_VERIFY(tile->busy());
        QCOMPARE(tile->title(), QString::fromUtf8("Reading report.pdf\u2026"));
        QVERIFY(!tile->isEnabled());
        QTRY_VERIFY(sheet->proposal().has_value());
        // The sheet has not been shown yet, so isVisible() would be false for its children in any
        // case. isHidden() tells whether the tile itself was hidden.
        QVERIFY(!tile->busy() && tile->isHidden());

        // No layer shows the presenter's dialogs here: the sheet is its own window.
        sheet->show();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // Keeps the row pointers to compare with later: an equal list means the same widgets in
        // the same order, so no row was rebuilt by a tick.
        const QList<ProposalRow*> rows = sheet->proposalRows();
        const QPointer<ProposalRow> row = rows.at(1);
        QVERIFY(row->isTicked());
        row->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), row.data());
        // Space on the focused row takes one of the four ticks off, which leaves three.
        QTest::keyClick(row, Qt::Key_Space);
        QCOMPARE(sheet->pickedCount(), 3);
        QCOMPARE(sheet->primaryButton()->title(), QStringLiteral("Keep 3 items"));
        QCOMPARE(sheet->proposalRows(), rows);
        QVERIFY(!row->isTicked());
        QCOMPARE(QApplication::focusWidget(), row.data());
        // A tick changed from code must leave the rows in place just as one from the keyboard
        // does; the count goes from three to two.
        sheet->toggleFact("registered_office");
        QCOMPARE(sheet->proposalRows(), rows);
        QCOMPARE(sheet->pickedCount(), 2);
        QVERIFY(rows.first()->isTicked());

        // Another file starts again: the tile is back and the rows go.
        QTest::mouseClick(sheet->anotherFileButton(), Qt::LeftButton);
        // The same tile returns instead of a new one, so the pointer taken at the start still
        // serves.
        QVERIFY(!tile->isHidden());
        QCOMPARE(tile->title(), QStringLiteral("Choose the status report"));
        QVERIFY(sheet->proposalRows().isEmpty());
    }

    // A cell too long for its column wraps and its row grows to hold it; at a width that holds it the row keeps its
    // one-line height.
    void aLongCellWrapsItsRow()
    {
        const QString name = QStringLiteral("Oluwaseun Adebayo-Richardson of Lekki Phase One");
        RegisterTable table({QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("From"),
                             QStringLiteral("To")},
                            false, {{{name, QStringLiteral("\u2014"), QStringLiteral("1 Mar 2019"), QStringLiteral("Current")}},
                                    {{QStringLiteral("Ada Obi"), QStringLiteral("\u2014"), QStringLiteral("1 Mar 2019"),
                                      QStringLiteral("Current")}}});
        // The height expected when nothing wraps: the heading band and two rows of the standard
        // height.
        const int oneLine = int(RegisterTable::kHeadHeight + 2 * RegisterTable::kRowHeight);
        QCOMPARE(table.heightForWidth(1400), oneLine);
        // At 600 the long name no longer fits its column on one line, so the whole table must ask
        // for more height.
        QVERIFY(table.heightForWidth(600) > oneLine);
        table.resize(600, table.heightForWidth(600));
        table.show();
        // 600 is still wide enough for columns, so the extra height comes from wrapping and not
        // from cells stacked under the name.
        QVERIFY(!table.isStacked());
        QCOMPARE(table.rowTop(0), RegisterTable::kHeadHeight);
        // The first row alone is measured, from its top to the top of the next, to show that the
        // growth went to the row with the long name.
        QVERIFY(table.rowTop(1) - table.rowTop(0) > RegisterTable::kRowHeight);
    }

    // A table given new rows lays them out as one opened with them would, whatever it kept of the rows before: the
    // entry that took two lines gone from the top left the rows after it where they had been, and the table short.
    void newRowsAreLaidOutAsInATableOpenedWithThem_data()
    {
        // The names shown first, the names given afterwards, and the width that decides between
        // columns (600) and stacked cells (338).
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("width");
        const QString longName = QStringLiteral("Oluwaseun Adebayo-Richardson of Lekki Phase One");
        const QStringList three{longName, QStringLiteral("Ada Obi"), QStringLiteral("Ken Eze")};
        QTest::newRow("the long one gone from the top")
            << three << QStringList{QStringLiteral("Ada Obi"), QStringLiteral("Ken Eze")} << 600;
        QTest::newRow("the long one gone, stacked")
            << three << QStringList{QStringLiteral("Ada Obi"), QStringLiteral("Ken Eze")} << 338;
        QTest::newRow("one put before the long one") << three << (QStringList{QStringLiteral("Bo Lee")} + three) << 600;
        QTest::newRow("the last one gone") << three << three.mid(0, 2) << 600;
        QTest::newRow("the long one moved down")
            << three << QStringList{QStringLiteral("Ada Obi"), longName, QStringLiteral("Ken Eze")} << 600;
        // The entry keeps its key while its name grows, so a height remembered for that key no
        // longer fits and has to be measured again.
        QTest::newRow("a short one renamed long")
            << QStringList{QStringLiteral("Ada Obi"), QStringLiteral("Ken Eze")}
            << QStringList{QStringLiteral("Ada Obi"),
                           QStringLiteral("Ken Eze of Adebayo Richardson House, Lekki Phase One")}
            << 600;
    }
    void newRowsAreLaidOutAsInATableOpenedWithThem()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, width);
        const QStringList headings{QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("From"),
                                   QStringLiteral("To")};
        // Keyed by the row's first word: a renamed entry keeps its key.
        const auto rowsOf = [](const QStringList& names) {
            // The key is the first word, so "Ken Eze" and "Ken Eze of Adebayo Richardson House,
            // Lekki Phase One" are both keyed "Ken" and count as one entry renamed.
            QList<RegisterTable::Row> rows;
            for (const QString& name : names)
                rows.append({{name, QStringLiteral("\u2014"), QStringLiteral("1 Mar 2019"), QStringLiteral("Current")},
                             false,
                             {},
                             name.section(QLatin1Char(' '), 0, 0)});
            return rows;
        };
        RegisterTable table(headings, false, rowsOf(before));
        table.resize(width, table.heightForWidth(width));
        table.show();
        // The old rows must be measured and placed before they are replaced, otherwise the table
        // would have nothing to carry over and the test would prove nothing.
        QVERIFY(table.isMeasured());
        QVERIFY(table.rowTop(int(before.size()) - 1) > 0);
        table.setRows(rowsOf(after));
        QTRY_VERIFY(table.isMeasured());
        // The table takes the height it now asks for, as a layout around it would give it, so the
        // two heights below can be compared.
        table.resize(width, table.heightForWidth(width));

        // The yardstick: a table that never saw the earlier rows, at the same width. Total height
        // and the top of each row must agree with it.
        RegisterTable fresh(headings, false, rowsOf(after));
        fresh.resize(width, fresh.heightForWidth(width));
        QCOMPARE(table.isStacked(), width < 400);
        QCOMPARE(table.height(), fresh.height());
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(table.rowTop(i), fresh.rowTop(i));
        QCOMPARE(paintedTextCut(&table), QString());
    }

    // A register of hundreds shows its first screen at once and measures the entries below after it: one far down
    // whose name needs two lines reads whole once measured, the table grows to hold it and the page scrolls to its
    // last entry.
    void aLongRegisterMeasuresTheEntriesBelowItsFirstScreen()
    {
        // Only entry 350 has a name that needs a second line, and it lies far below the first
        // screen, so its height is right only if the later measuring reached it.
        QJsonArray people;
        for (int i = 0; i < 400; ++i)
            people.append(QJsonObject{{"id", QStringLiteral("d%1").arg(i)},
                                      {"name",
                                       i == 350 ? QStringLiteral("Oluwaseun Adebayo-Richardson of Lekki Phase One, "
                                                                 "for and on behalf of the Lagos Trustees")
                                                : QStringLiteral("Director %1").arg(i)},
                                      {"role", "director"},
                                      {"appointed_on", "2020-01-02"}});
        RegistersRig r(people, QJsonArray());
        auto page = r.open("registers");
        RegisterTable* table = page->registers()->table("directors");
        QVERIFY(table);
        QCOMPARE(table->rows().size(), 400);
        // Measuring goes on after the page has appeared, and the page then has to give the table
        // its new height, so both are waited for.
        QTRY_VERIFY(table->isMeasured());
        QTRY_COMPARE(table->height(), table->heightForWidth(table->width()));
        // The gap between the tops of rows 350 and 351 is the height of the long entry, which must
        // exceed the standard one.
        QVERIFY(table->rowTop(351) - table->rowTop(350) > RegisterTable::kRowHeight);
        QCOMPARE(paintedTextCut(table), QString());
        auto* scroll = page->findChild<QScrollArea*>();
        const int lastTop = int(table->rowTop(399));
        // ensureVisible takes a point in the scrolled content, so the row's top is mapped to the
        // content widget. Half a row is added to aim at the middle of the entry.
        const QPoint last = table->mapTo(scroll->widget(), QPoint(0, lastTop));
        scroll->ensureVisible(last.x(), last.y() + int(RegisterTable::kRowHeight) / 2);
        // The last entry from its top to the table's bottom edge, now in the viewport's
        // coordinates. It must lie wholly inside, so a page too short for the grown table fails
        // here.
        const QRect shown(table->mapTo(scroll->viewport(), QPoint(0, lastTop)),
                          QSize(table->width(), table->height() - lastTop));
        QVERIFY(scroll->viewport()->rect().contains(shown));
    }

    // Beside the Ask dock in a 980-wide window the charges' columns did not fit their card: the fixed ones took the
    // width and each row's menu sat outside its row. Too narrow for its columns, the table puts each row's other
    // cells under its name, beside their headings, with the menu beside the name inside the row; wide, the columns
    // come back.
    void aNarrowTableDropsItsCellsUnderTheName()
    {
        const QList<RowMenu::Item> menu{{QStringLiteral("Remove"), true, [] {}}};
        // Four cells for five headings: the last heading is blank and belongs to the column of the
        // menus. The first name is long, so its row is also tried with wrapping.
        QList<RegisterTable::Row> rows{{{QStringLiteral("Debenture over all the assets of the company"),
                                         QStringLiteral("First Harbour Bank \u00B7 N2.5bn"),
                                         QStringLiteral("3 Mar 2024"), QStringLiteral("Registered 10 Mar 2024")},
                                        false,
                                        menu,
                                        QStringLiteral("c1")},
                                       {{QStringLiteral("Fixed charge"), QStringLiteral("Zenith \u00B7 N10m"),
                                         QStringLiteral("\u2014"), QStringLiteral("Created")},
                                        false,
                                        menu,
                                        QStringLiteral("c2")}};
        RegisterTable table({QStringLiteral("Charge"), QStringLiteral("Chargee \u00B7 amount"),
                             QStringLiteral("Created"), QStringLiteral("Status"), QString()},
                            true, rows);
        // Takes each menu's place in the table and holds it against its row, which ends where the
        // next row begins or, for the last, at the table's height. It serves both layouts, so it
        // is called again after the table is widened.
        const auto menusInTheirRows = [&table] {
            for (int i = 0; i < table.rows().size(); ++i) {
                const QRect menu = table.menu(i)->geometry();
                const qreal bottom = i + 1 < table.rows().size() ? table.rowTop(i + 1) : table.height();
                if (!table.rect().contains(menu) || menu.top() < table.rowTop(i) || menu.bottom() > bottom)
                    return false;
            }
            return true;
        };
        table.resize(338, table.heightForWidth(338));
        table.show();
        QVERIFY(table.isStacked());
        QCOMPARE(table.rowTop(0), 0.0); // no heading band: each cell has its heading beside it
        // The name, then three cells under it.
        const qreal line = QFontMetricsF(Fonts::figtree(13)).height();
        QVERIFY(table.rowTop(1) - table.rowTop(0) > 4 * line);
        QVERIFY(table.height() - table.rowTop(1) > 4 * line);
        QVERIFY(menusInTheirRows());

        // The same table is widened instead of building a second one, so the change back from
        // stacked cells to columns is covered, menus included.
        table.resize(900, table.heightForWidth(900));
        QVERIFY(!table.isStacked());
        QCOMPARE(table.rowTop(0), RegisterTable::kHeadHeight);
        QVERIFY(menusInTheirRows());
    }

    // A heading longer than its room was cut short with an ellipsis, in the heading band of a table narrowed beside
    // the Ask dock and beside each cell of a stacked one. It wraps between its words, and the band or row grows.
    void aLongHeadingWrapsInsteadOfBeingCut_data()
    {
        // The stacked column states which layout the width must lead to. Without that check, a
        // width could drift into the other layout and a heading would go untested in one of them.
        QTest::addColumn<bool>("menu");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("charges in columns") << true << 620 << false;
        QTest::newRow("charges stacked") << true << 338 << true;
        QTest::newRow("controllers in columns") << false << 530 << false;
        QTest::newRow("controllers stacked") << false << 362 << true;
    }
    void aLongHeadingWrapsInsteadOfBeingCut()
    {
        QFETCH(bool, menu);
        QFETCH(int, width);
        QFETCH(bool, stacked);
        // A register with menus has a fifth, blank heading for their column; the cells stay four
        // in both cases.
        const QStringList headings = menu
            ? QStringList{QStringLiteral("Charge"), QStringLiteral("Chargee \u00B7 amount"), QStringLiteral("Created"),
                          QStringLiteral("Status"), QString()}
            : QStringList{QStringLiteral("Name"), QStringLiteral("Nature of control"), QStringLiteral("From"),
                          QStringLiteral("To")};
        QStringList cells{QStringLiteral("Ada Obi"), QStringLiteral("N2.5bn"), QStringLiteral("3 Mar 2024"),
                          QStringLiteral("Current")};
        RegisterTable table(headings, menu, {{cells, false, {}, QStringLiteral("a")}});
        table.resize(width, table.heightForWidth(width));
        table.show();
        QCOMPARE(table.isStacked(), stacked);
        // Looks at the text as painted, because a heading cut short would still be whole in the
        // table's data.
        QCOMPARE(paintedTextCut(&table), QString());
    }

    // In a sheet as narrow as the window allows, a found detail's value and a person's line ended in an ellipsis
    // with no way to read the rest before keeping them. Both wrap between their words and the row grows.
    void aFoundItemsWordsWrapInANarrowSheet_data()
    {
        // A found detail has no initials and a person does, so the two rows leave different room
        // for their words.
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("a detail") << QString()
                                  << QStringLiteral(
                                         "Wholesale of petroleum products, lubricants and general merchandise")
                                  << QStringLiteral("Nature of business");
        QTest::newRow("a person") << QStringLiteral("OA") << QStringLiteral("Oluwaseun Adebayo-Richardson")
                                  << QStringLiteral("Director \u00B7 appointed 1 Mar 2019 \u00B7 already on record");
    }
    void aFoundItemsWordsWrapInANarrowSheet()
    {
        QFETCH(QString, initials);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        ProposalRow row(initials, title, detail, true);
        // At 1400 everything fits on its lines, which gives the height to beat once the row is
        // narrowed to 362.
        const int oneRow = row.heightForWidth(1400);
        row.resize(362, row.heightForWidth(362));
        row.show();
        QCOMPARE(paintedTextCut(&row), QString());
        // The words being whole is not enough on its own: the row must also have grown to hold the
        // added lines.
        QVERIFY(row.height() > oneRow);
    }

    // A found item's words broke inside a date and between "s." and its number: the row breaks them as the kit
    // breaks any text, and they are painted whole at every width that holds them.
    void aFoundItemKeepsItsDateAndSectionWhole()
    {
        // Holds a date and a section number, the two kinds of phrase that must not be broken at
        // their blanks or full stop.
        const QString detail = QStringLiteral("Charge created 14 February 2026, registered under CAMA 2020 s.417");
        ProposalRow row(QString(), QStringLiteral("Northwind Bank Plc"), detail, true);
        row.show();
        const QStringList whole{QStringLiteral("14 February 2026"), QStringLiteral("s.417")};
        bool broke = false;
        // Down to three lines of detail, where the date is still narrower than the room beside the box.
        for (int width = 200; width <= 520; width += 2) {
            // The height is set anew for each width, so the row always has the room it asks for
            // and no line is lost for want of height.
            row.resize(width, row.heightForWidth(width));
            const QStringList lines = paintedLinesIn(&row);
            // Notes whether some width gave more than three painted lines. The check after the
            // loop uses it, so the test cannot pass with text that hardly wrapped.
            broke = broke || lines.size() > 3;
            // Blanks at a line's end are not kept when the lines are joined, so blanks are removed
            // from both sides. What remains must be the title and detail, with nothing missing,
            // repeated or out of order.
            QCOMPARE(QString(lines.join(QString())).remove(u' '),
                     QString(QStringLiteral("Northwind Bank Plc") + detail).remove(u' '));
            for (const QString& words : whole)
                QVERIFY2(lines.join(u'\n').contains(words),
                         qPrintable(QStringLiteral("%1 at %2: %3").arg(words).arg(width).arg(lines.join(" | "))));
        }
        QVERIFY(broke);
    }

    // A long file's name was cut from the middle of "Reading …" with no way to see which file was being read: the
    // whole of the tile's words are in its tooltip while a line is cut.
    void aCutTileLineIsWholeInItsToolTip()
    {
        // The tile is built on a reading that does nothing, as only its texts matter here.
        // Declared first, the reading is also destroyed after the tile.
        LatestAction reading{LatestAction::Options{[] {}, QString(), {}}};
        ReportTile tile(reading);
        const QString title
            = QStringLiteral("Reading Northwind Trading Ltd status report downloaded in March.pdf\u2026");
        // The title is long enough to need cutting at 362 and short enough to fit at 1400, so one
        // tile shows both cases.
        tile.setTexts(title, QStringLiteral("This takes about 20 seconds."));
        tile.resize(362, tile.sizeHint().height());
        tile.show();
        QCOMPARE(paintedTextCut(&tile), QString());
        QVERIFY(tile.toolTip().contains(title));
        // Once the words fit, the tooltip must be taken away again, and the resize alone has to
        // bring that about.
        tile.resize(1400, tile.height());
        QCOMPARE(tile.toolTip(), QString());
    }
};

// The moc output is included after this because the class with Q_OBJECT is defined in a source
// file and not in a header; its generated code needs the full class above it.
BOARDLYN_TEST(RegistersTabTest)
#include "RegistersTabTest.moc"
