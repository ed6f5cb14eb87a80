// The companies section driven as a user drives it, against the stand-in: the list opening a company and coming
// back, the add flow from the list's button to the new company's page, the import sheet with a superseded preview,
// the incorporation sheet following its country, and the list's page scrolling as one.
#include "Seed.h"
#include "ServicesRig.h"
#include "ShellRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "book/DeskCompanies.h"
#include "book/views/CompanyPageParts.h"
#include "companies/AddCompanyModels.h"
#include "companies/CompaniesListModel.h"
#include "companies/CompaniesRoute.h"
#include "companies/ImportModels.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/views/AddCompanyFlow.h"
#include "companies/views/CompanyListRow.h"
#include "companies/views/DeskCompaniesList.h"
#include "companies/views/DeskCompaniesPage.h"
#include "companies/views/ImportSheet.h"
#include "companies/views/IncorporationSheet.h"
#include "routes/Routes.h"
#include "ui/BackLink.h"
#include "ui/BusySpin.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmCountrySelect.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/RowMenu.h"
#include "ui/Segmented.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using standin::Reply;

namespace {

// Wraps a bare value in the {"value": ...} object that each entry under "facts" takes:
// factOf("NG") gives {"value": "NG"}.
QJsonObject factOf(const QJsonValue& value)
{
    return QJsonObject{{"value", value}};
}

// Builds the JSON of one company as the book lists it. The id also feeds the registration number,
// so companies with different ids never share one: id "2" gives "RC 772" at the top level and
// "772" under "facts". The country is fixed to "NG", and the standing carries the given status
// with no reasons and no missing facts.
QJsonObject companyWithFacts(const QString& id, const QString& name, const QString& status)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"country", "NG"},
                       {"rc_number", "RC 77" + id},
                       {"standing", QJsonObject{{"status", status}, {"reasons", QJsonArray{}}, {"missing_facts", QJsonArray{}}}},
                       {"facts", QJsonObject{{"country", factOf("NG")}, {"rc_number", factOf("77" + id)}}}};
}

// The section as the main window shows it: the companies page with the real company page behind its rows.
struct SectionRig {
    // The order of these three members matters. They are destroyed in reverse, so the page, built
    // over the services and the dialogs, goes before either of them.
    ServicesRig rig;
    DeskDialogs dialogs;
    // Empty until show() runs. list() and companyPage() go through it unchecked, so a test calls
    // show() before either of them.
    std::unique_ptr<DeskCompaniesPage> page;

    // Installs the server's routes, then makes the services, signs in and fills the book. Nothing
    // is shown yet, which leaves a test room to script replies before the page sends its first
    // requests, as refreshSpinsWhileBusy does.
    explicit SectionRig(const QJsonArray& companies, const QJsonArray& attention = {})
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        standin::setBookCompanies(rig.server, QString(), companies, attention);
    }

    // Builds the page and returns once the list exists and the companies have loaded. The list's
    // rows may still be on their way then, so tests that need a row also wait on the view's row
    // count.
    void show()
    {
        // The factory captures this rig by pointer, so the rig must stay at its address for as
        // long as the page lives. The new company page is both sender and context of the
        // connection, so the back callback is dropped together with the page that would call it.
        CompanyPageFactory factory = [this](const QString& id, const std::optional<QString>& tab, std::function<void()> back) {
            auto* company = new DeskCompanyPage(*rig.services, dialogs, id, tab);
            QObject::connect(company, &DeskCompanyPage::back, company, std::move(back));
            return company;
        };
        page = std::make_unique<DeskCompaniesPage>(*rig.services, dialogs, factory);
        page->resize(1200, 800);
        page->show();
        QVERIFY(QTest::qWaitFor([this] { return list() && rig.services->companies().loaded(); }));
    }

    DeskCompaniesList* list() const { return page->list(); }
    // Null when the page's child is absent or of another type, so tests poll it to learn whether a
    // company is open.
    DeskCompanyPage* companyPage() const { return qobject_cast<DeskCompanyPage*>(page->child()); }

    // The list's "Add company" pressed: the flow shown on its find step, with `number` typed in its term.
    AddCompanyFlow* addFlowWith(const QString& number)
    {
        // The button can come later than the list, so it is waited for. Each way this helper can
        // fail gives null, which the callers check before they touch the flow.
        if (!QTest::qWaitFor([this] { return list()->addButton() != nullptr; }))
            return nullptr;
        QTest::mouseClick(list()->addButton(), Qt::LeftButton);
        // The dialog is read straight after the click, with no wait: the press must open it at
        // once. Only the find step inside it is allowed to take time.
        auto* flow = shown<AddCompanyFlow>();
        if (!flow || !QTest::qWaitFor([flow] { return flow->findStep() != nullptr; }))
            return nullptr;
        // Visibility is asked relative to the flow, because the test's dialogs hold the sheet
        // without putting it on screen, where isVisible() would be false for everything in it.
        auto* term = flow->sheet()->findChild<PmInput*>(QStringLiteral("FindTerm"));
        if (!term || !term->isVisibleTo(flow))
            return nullptr;
        // An empty number types nothing, so addFlowWith(QString()) hands back the find step
        // untouched. Tests that switch to the name search start that way.
        QTest::keyClicks(term->lineEdit(), number);
        return flow;
    }

    // Clicks the list's row showing the company named `name`.
    void clickRow(const QString& name)
    {
        // Rows are matched by their display text, since the model also holds title rows and a
        // fixed row number would not point at a company. visualRect() is in the viewport's
        // coordinates, so the click goes to the viewport and not to the view.
        QListView* view = list()->listView();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data(Qt::DisplayRole).toString() != name)
                continue;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return;
        }
        QFAIL("no such row");
    }

    // The open dialog's content as the type the test expects; null when no dialog content is there
    // or it is of another type.
    template<class T>
    T* shown() const
    {
        return qobject_cast<T*>(dialogs.content());
    }
};

// Finds a descendant by type and object name, and passes a null root through as null. A null name
// filters by type alone, which agmQuestionRowIsCentred uses to find the check box. It takes the
// first match even when that one is hidden; shownTerm() exists for the case where that matters.
template<class T>
T* named(QWidget* root, const QString& name)
{
    return root ? root->findChild<T*>(name) : nullptr;
}

// The find step's hit rows as listed, top to bottom.
QList<QWidget*> hitRows(AddCompanyFlow* flow)
{
    // Walks the layout rather than findChildren(), because the layout's order is the order on
    // screen. While there is no "Hits" widget the list is empty, so tests can poll its size from
    // the moment they start a search.
    QList<QWidget*> rows;
    auto* hits = named<QWidget>(flow->sheet(), QStringLiteral("Hits"));
    for (int i = 0; hits && i < hits->layout()->count(); ++i)
        rows.append(hits->layout()->itemAt(i)->widget());
    return rows;
}

// One entry of the "results" array that the registry search answers with. Tests vary the name and
// the number; the status is "active" throughout.
QJsonObject hitJson(const char* name, const char* number)
{
    return QJsonObject{{"name", name}, {"rc_number", number}, {"status", "active"}};
}

// The find step's term field shown.
PmInput* shownTerm(AddCompanyFlow* flow)
{
    // The sheet can hold more than one field named "FindTerm", with only the current mode's
    // showing. isHidden() tells whether a widget itself was hidden, so the test works although the
    // sheet is not on screen. Null when all of them are hidden.
    for (PmInput* term : flow->sheet()->findChildren<PmInput*>(QStringLiteral("FindTerm")))
        if (!term->isHidden())
            return term;
    return nullptr;
}

} // namespace

// Each test builds its own rig, so requests, scripted replies and open dialogs do not carry over
// from one to the next. SectionRig shows the companies page alone; ShellRig is used where the
// window's size and the Ask dock decide the layout. What arrives from the server is awaited with
// the QTRY macros, while a plain check right after a click or a key demands that the effect be
// immediate.
class CompaniesSectionViewTest : public QObject {
    Q_OBJECT
private slots:
    // List → company → back: the row opens its company's page; its back control returns to a fresh list, reloaded.
    void rowOpensTheCompanyAndBackReturns()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear"), companyWithFacts("2", "Baobab Ltd", "exposed")});
        r.show();
        // Two companies and the title above them make three rows, so a count above two means both
        // company rows are in.
        QTRY_VERIFY(r.list()->listView()->model()->rowCount() > 2);
        r.clickRow(QStringLiteral("Baobab Ltd"));
        QTRY_VERIFY(r.companyPage() != nullptr);
        QCOMPARE(r.page->route().openId(), std::optional<QString>(QStringLiteral("2")));
        QTRY_VERIFY(r.companyPage()->model().detail().has_value());
        // Counted while the company's page is up and its detail has arrived, so a higher count
        // later shows that going back asked for the list again rather than showing the rows it
        // had.
        const int loads = r.rig.server.count("GET", "/pelmar/companies");
        auto* back = r.companyPage()->findChild<BackLink*>();
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(r.list() != nullptr);
        // The route must forget the company as well: a list on screen with an id still open would
        // leave the two disagreeing about where the user is.
        QVERIFY(!r.page->route().openId());
        QTRY_VERIFY(r.rig.server.count("GET", "/pelmar/companies") > loads);
        QCOMPARE(r.list()->model().filter(), QStringLiteral("all"));
    }

    // From the keyboard: Tab lands on the list's first company (past the block's title), the arrow keys move
    // between companies and Return opens the current one as a click does; a reader's action on a row opens it too.
    void keyboardAndReaderOpenTheCompany_data()
    {
        // The same path runs twice and differs only in the last step: Return pressed on the
        // current row, or the row's accessible action called.
        QTest::addColumn<bool>("byReader");
        QTest::newRow("Return") << false;
        QTest::newRow("reader's action") << true;
    }
    void keyboardAndReaderOpenTheCompany()
    {
        QFETCH(bool, byReader);
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear"), companyWithFacts("2", "Baobab Ltd", "clear")});
        r.show();
        QTRY_VERIFY(r.list()->listView()->model()->rowCount() > 2);
        QListView* view = r.list()->listView();
        QVERIFY(view->focusPolicy() & Qt::TabFocus);
        // Starts from the search field and tabs on from whichever widget has the focus, as a user
        // would. The limit of 20 presses turns a focus chain that never reaches the list into a
        // failed check below instead of an endless loop.
        r.list()->searchField()->lineEdit()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 20 && !view->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        // Nothing has been selected yet: gaining the focus by Tab must itself make the first
        // company current and not the title row above it.
        QCOMPARE(view->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Acacia Ltd"));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Baobab Ltd"));
        // From Baobab the first press reaches Acacia, and the second has only the title left above
        // it.
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Up); // the title above is passed over: the first company stays current
        QCOMPARE(view->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Acacia Ltd"));
        // Back to Baobab, so that the company opened below has id "2". Opening the first company
        // regardless of the current row would then fail the test.
        QTest::keyClick(view, Qt::Key_Down);
        if (byReader) {
            // A screen reader sees the rows as the view's accessible children. The row is looked
            // up by name because titles can be children too, and it must offer an action, or a
            // reader could read the company without being able to open it.
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
            QAccessibleInterface* row = nullptr;
            for (int i = 0; i < list->childCount() && !row; ++i) {
                QAccessibleInterface* child = list->child(i);
                if (child && child->text(QAccessible::Name) == QStringLiteral("Baobab Ltd"))
                    row = child;
            }
            QVERIFY(row && row->actionInterface());
            const QStringList actions = row->actionInterface()->actionNames();
            QVERIFY(!actions.isEmpty());
            row->actionInterface()->doAction(actions.first());
        } else {
            QTest::keyClick(view, Qt::Key_Return);
        }
        QTRY_VERIFY(r.companyPage() != nullptr);
        QCOMPARE(r.page->route().openId(), std::optional<QString>(QStringLiteral("2")));
    }

    // The list's "Add company", a number typed and Return: the registry record is confirmed and added, the dialog
    // closes and the new company's page opens.
    void addFlowByNumberOpensTheNewCompany()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        AddCompanyFlow* flow = r.addFlowWith(QStringLiteral("RC 123456"));
        QVERIFY(flow);
        // Return in the field starts the lookup, so this test covers the keyboard path;
        // addFlowLookupFailureStays presses the button instead.
        QTest::keyClick(named<PmInput>(flow->sheet(), QStringLiteral("FindTerm"))->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(flow->detailsStep() != nullptr);
        QVERIFY(named<QWidget>(flow->sheet(), QStringLiteral("RecordPanel")));
        auto* add = named<PmButton>(flow->sheet(), QStringLiteral("AddCompanyButton"));
        QVERIFY(add && add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        // The dialog closing and the page opening are awaited one after the other, since both
        // follow from the server's answer to the add request.
        QTRY_VERIFY(!r.dialogs.isOpen());
        QTRY_VERIFY(r.companyPage() != nullptr);
        // The number must reach the server as it was typed, with its "RC " still in front.
        const QJsonObject created = r.rig.server.requests("POST", "/pelmar/companies/from-registry").first().json().toObject();
        QCOMPARE(created.value("rc_number").toString(), QStringLiteral("RC 123456"));
        QTRY_VERIFY(r.companyPage()->model().detail().has_value());
        // The test typed only a number, so this name can come only from the server's record. It
        // also tells the new company's page from one for Acacia, which was in the book already.
        QCOMPARE(r.companyPage()->model().detail()->company.name, QStringLiteral("Harbour Energy Ltd"));
    }

    // Picking the mode that is already chosen is no change: the number typed stays.
    void pickingTheChosenModeAgainKeepsTheSearch()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        AddCompanyFlow* flow = r.addFlowWith(QStringLiteral("RC 123456"));
        QVERIFY(flow);
        auto* modes = named<Segmented>(flow->sheet(), QStringLiteral("FindMode"));
        QVERIFY(modes);
        // The switch's segments are its PlainPress children, number first and name last. The count
        // is checked so that first() and last() are known to be two different segments.
        const QList<PlainPress*> segments = modes->findChildren<PlainPress*>();
        QCOMPARE(segments.size(), 2);
        QTest::mouseClick(segments.first(), Qt::LeftButton); // the number, chosen already
        auto* term = named<PmInput>(flow->sheet(), QStringLiteral("FindTerm"));
        QVERIFY(term->isVisibleTo(flow));
        // The field and the step's model are both checked, since either could be emptied while the
        // other kept the number.
        QCOMPARE(term->text(), QStringLiteral("RC 123456"));
        QCOMPARE(flow->findStep()->term(), QStringLiteral("RC 123456"));

        QTest::mouseClick(segments.last(), Qt::LeftButton); // a real change empties the search
        QCOMPARE(flow->findStep()->mode(), QStringLiteral("name"));
        QVERIFY(flow->findStep()->term().isEmpty());
    }

    // The number's prefix stands before the entry, so its example reads "RC 1234567", not "RC  RC 1234567".
    void theNumberSearchNamesItsPrefixOnce()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        AddCompanyFlow* flow = r.addFlowWith(QString());
        QVERIFY(flow);
        auto* term = named<PmInput>(flow->sheet(), QStringLiteral("FindTerm"));
        QVERIFY(term && term->isVisibleTo(flow));
        // Gathers what the user reads in the empty field: the visible texts inside it, then the
        // placeholder. The prefix "RC" and the example "1234567" join to "RC 1234567"; an example
        // that carried the prefix itself would give "RC RC 1234567" and fail.
        QStringList shown;
        for (KitText* text : term->findChildren<KitText*>())
            if (text->isVisibleTo(term))
                shown << text->text();
        shown << term->lineEdit()->placeholderText();
        QCOMPARE(shown.join(QLatin1Char(' ')), QStringLiteral("RC 1234567"));
    }

    // The switch shows the step's mode however it was set: never "RC number" chosen over a name search.
    void theModeSwitchFollowsTheStep()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        AddCompanyFlow* flow = r.addFlowWith(QString());
        QVERIFY(flow);
        auto* modes = named<Segmented>(flow->sheet(), QStringLiteral("FindMode"));
        QCOMPARE(modes->selection().toString(), QStringLiteral("rc"));
        // The mode is set on the step and not by a click, so this passes only if the switch
        // listens to the step rather than remembering its own last press.
        flow->findStep()->setMode(QStringLiteral("name"));
        QCOMPARE(modes->selection().toString(), QStringLiteral("name"));
    }

    // A second name search keeps the rows of the hits it finds again: the row of a hit found twice is the same one,
    // only the new hit gets a row, and the rule shows between rows, never above the first.
    void searchAgainKeepsTheHitsFoundAgain()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        AddCompanyFlow* flow = r.addFlowWith(QString());
        QVERIFY(flow);
        flow->findStep()->setMode(QStringLiteral("name"));
        // The term field is looked up afresh each time it is needed, because changing the mode can
        // change which field is the shown one.
        QTest::keyClicks(shownTerm(flow)->lineEdit(), QStringLiteral("Harbour"));
        // The reply is scripted before Return is pressed, so that this search takes it and not the
        // server's usual answer.
        r.rig.server.script(
            "POST", "/pelmar/registry/search",
            Reply::json(QJsonObject{
                {"results", QJsonArray{hitJson("Harbour Energy Ltd", "RC 1"), hitJson("Harbour Foods Ltd", "RC 2")}}}));
        QTest::keyClick(shownTerm(flow)->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(hitRows(flow).size(), 2);
        // A QPointer turns null when its widget is deleted. A row that was destroyed and rebuilt
        // can therefore not pass for the kept one, even if the new row landed at the same address.
        const QPointer<QWidget> foods = hitRows(flow).at(1);
        r.rig.server.script(
            "POST", "/pelmar/registry/search",
            Reply::json(QJsonObject{
                {"results", QJsonArray{hitJson("Harbour Foods Ltd", "RC 2"), hitJson("Harbour Lines Ltd", "RC 3")}}}));
        QTest::keyClick(shownTerm(flow)->lineEdit(), Qt::Key_Return);
        // The list holds two rows before and after the second search, so the size alone would be
        // true at once. The wait is for Foods to move from second to first place, which shows that
        // the new hits are in.
        QTRY_VERIFY(hitRows(flow).size() == 2 && hitRows(flow).first() == foods.data());
        QTRY_VERIFY(!flow->findStep()->busy());
        QCOMPARE(hitRows(flow).last()->accessibleName(), QStringLiteral("Harbour Lines Ltd"));
        // Searches the whole sheet and not just the layout, so a Harbour Energy row that was taken
        // out of the layout but left alive would make three.
        QCOMPARE(flow->sheet()->findChildren<PlainPress*>(QRegularExpression("^Hit-")).size(), 2);
        // Takes the row's first descendant widget as its rule, so a widget created ahead of the
        // rule inside the row would break this check.
        const auto ruleShows = [](QWidget* row) { return row->findChildren<QWidget*>().first()->isVisibleTo(row); };
        // Foods had a row above it after the first search and has none now, so a kept row must
        // have its rule updated when its place changes.
        QVERIFY(!ruleShows(hitRows(flow).first()));
        QVERIFY(ruleShows(hitRows(flow).last()));
        // A kept row must be usable again once the search is over, which is why the step is
        // awaited as no longer busy before this point.
        QVERIFY(hitRows(flow).first()->isEnabled());
    }

    // Back from the record found returns to the search as it was left: the same step, its name typed and its hits.
    void backReturnsToTheSearchAsLeft()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        AddCompanyFlow* flow = r.addFlowWith(QString());
        QVERIFY(flow);
        flow->findStep()->setMode(QStringLiteral("name"));
        QTest::keyClicks(shownTerm(flow)->lineEdit(), QStringLiteral("Harbour"));
        r.rig.server.script(
            "POST", "/pelmar/registry/search",
            Reply::json(QJsonObject{{"results", QJsonArray{hitJson("Harbour Energy Ltd", "RC 123456")}}}));
        QTest::keyClick(shownTerm(flow)->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(hitRows(flow).size(), 1);
        // The step and its sheet are held by QPointer to show, after Back, that the very same
        // objects return and not new ones filled in alike.
        const QPointer<FindStepModel> find = flow->findStep();
        const QPointer<PmSheet> findSheet = flow->sheet();
        QTest::mouseClick(hitRows(flow).first(), Qt::LeftButton);
        QTRY_VERIFY(flow->detailsStep() != nullptr);
        // The flow gives out one step at a time: findStep() is null while the details show,
        // although the step itself lives on, as the comparison with the kept pointer below proves.
        QVERIFY(!flow->findStep());
        QTest::mouseClick(named<PmButton>(flow->sheet(), QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_VERIFY(flow->findStep() != nullptr);
        QCOMPARE(flow->findStep(), find.data());
        QCOMPARE(flow->sheet(), findSheet.data());
        QVERIFY(!flow->detailsStep());
        QCOMPARE(shownTerm(flow)->text(), QStringLiteral("Harbour"));
        QCOMPARE(hitRows(flow).size(), 1);
        QVERIFY(named<QWidget>(flow->sheet(), QStringLiteral("Hits"))->isVisibleTo(flow->sheet()));
    }

    // The last-AGM question: the date box and "None held yet" stand centred in one row, the words on their box.
    void agmQuestionRowIsCentred()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        // A company limited by guarantee: its rule book asks when its last AGM was held.
        AddCompanyFlow* flow = r.addFlowWith(QStringLiteral("RC 345678"));
        QVERIFY(flow);
        QTest::keyClick(named<PmInput>(flow->sheet(), QStringLiteral("FindTerm"))->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(flow->detailsStep() != nullptr);
        // More than one widget can carry the name, so the first one visible on screen is taken.
        // This uses isVisible(), which is true only inside a shown window, so it finds nothing
        // before flow->show() below.
        const auto shownNamed = [&](const QString& name) -> QWidget* {
            for (QWidget* w : flow->sheet()->findChildren<QWidget*>(name)) {
                if (w->isVisible())
                    return w;
            }
            return nullptr;
        };
        // The test presenter holds the sheet without showing it: show it to lay it out.
        flow->show();
        QVERIFY(QTest::qWaitForWindowExposed(flow));
        QTRY_VERIFY(shownNamed(QStringLiteral("Answer-last_agm_date")) && shownNamed(QStringLiteral("NoAgm")));
        QWidget* box = shownNamed(QStringLiteral("Answer-last_agm_date"));
        QWidget* none = shownNamed(QStringLiteral("NoAgm"));
        // The widgets have different parents, so their centres are compared in the window's
        // coordinates. The checks below allow one pixel, because an odd and an even height cannot
        // share an exact middle in whole pixels.
        const auto middle = [](const QWidget* w) { return w->mapTo(w->window(), w->rect().center()).y(); };
        QTRY_VERIFY2(qAbs(middle(box) - middle(none)) <= 1, "None held yet is not centred on the date box");
        auto* words = named<QWidget>(none, QStringLiteral("CheckText"));
        auto* check = named<DSCheck>(none, QString());
        QVERIFY(words && check);
        // The words draw from the top of their label: it must be no taller than they are.
        QCOMPARE(words->height(), words->heightForWidth(words->width()));
        QVERIFY2(qAbs(middle(words) - middle(check)) <= 1, "the words are not centred on their box");
    }

    // A number the registry does not know: the words show in the flow, which stays on its find step.
    void addFlowLookupFailureStays()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        AddCompanyFlow* flow = r.addFlowWith(QStringLiteral("999"));
        QVERIFY(flow);
        QTest::mouseClick(named<QWidget>(flow->sheet(), QStringLiteral("FindButton")), Qt::LeftButton);
        // The lookup is over when the step stops being busy; the error line is then read without a
        // further wait, so the words must be set by that time.
        QTRY_VERIFY(!flow->findStep()->busy());
        auto* error = named<KitText>(flow->sheet(), QStringLiteral("ErrorLine"));
        QVERIFY(error && error->isVisibleTo(flow));
        QCOMPARE(error->text(), QStringLiteral("No company with that number on the register."));
        QVERIFY(!flow->detailsStep());
        // A failed lookup must neither go on to the details nor close the dialog, so that the user
        // can correct the number and try again.
        QVERIFY(r.dialogs.isOpen());
    }

    // Two files chosen one after the other, the first answering last: the sheet shows the second file's rows, and
    // the import sends them.
    void importSheetShowsTheLatestFile()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        QTemporaryDir folder;
        // Both files get the same contents, because the rows the sheet shows come from the
        // scripted previews. The temporary folder and its files are removed when the test ends.
        const auto file = [&folder](const char* name) {
            QFile out(folder.filePath(QString::fromLatin1(name)));
            out.open(QIODevice::WriteOnly);
            out.write("name\nx\n");
            return out.fileName();
        };
        const auto rowsOf = [](const char* name) {
            return QJsonObject{{"rows", QJsonArray{QJsonObject{{"name", name}, {"country", "NG"}, {"issues", QJsonArray{}}}}}};
        };
        // Scripted replies to one path are used in the order given: the first preview waits 400 ms
        // and the second goes out at once, so the answers arrive in the reverse order of the
        // requests.
        r.rig.server.script("POST", "/pelmar/companies/import/preview", Reply::json(rowsOf("From first")).after(400));
        r.rig.server.script("POST", "/pelmar/companies/import/preview", Reply::json(rowsOf("From second")));
        QTRY_VERIFY(r.list()->importButton());
        QTest::mouseClick(r.list()->importButton(), Qt::LeftButton);
        auto* sheet = r.shown<ImportSheet>();
        QVERIFY(sheet);
        auto* fileButton = named<QWidget>(sheet, QStringLiteral("FileButton"));
        // The paths that the file panel answers with when the button below is pressed.
        r.rig.panels->openPaths = {file("first.csv")};
        QTest::mouseClick(fileButton, Qt::LeftButton);
        // The first request must have reached the server before the second file is chosen;
        // otherwise the two could swap scripted replies and the late one would belong to the wrong
        // file.
        QTRY_COMPARE(r.rig.server.count("POST", "/pelmar/companies/import/preview"), 1);
        r.rig.panels->openPaths = {file("second.csv")};
        QTest::mouseClick(fileButton, Qt::LeftButton);
        QTRY_VERIFY(sheet->model().rows().has_value());
        // The spy starts only after the second file's rows have arrived, so the single reply it
        // counts is the first file's delayed one. Without this wait the checks below would run
        // before the late reply had a chance to replace the rows.
        QSignalSpy replies(&r.rig.server, &standin::StandIn::replySent);
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 3000); // the first file's late reply
        QTRY_COMPARE(sheet->findChildren<QWidget*>(QStringLiteral("PreviewRow")).size(), 1);
        QCOMPARE(sheet->model().rows()->first().name, QStringLiteral("From second"));
        auto* import = named<PmButton>(sheet, QStringLiteral("ImportRowsButton"));
        QVERIFY(import && import->isEnabled());
        // One row gives the singular "company", and the count in the title is that of the second
        // file's rows.
        QCOMPARE(import->title(), QStringLiteral("Add 1 company"));
        QTest::mouseClick(import, Qt::LeftButton);
        QTRY_VERIFY(sheet->model().done().has_value());
        // What is sent is checked as well as what is shown, since the late preview could have
        // changed the model's rows without changing those on the sheet.
        const QJsonArray sent = r.rig.server.requests("POST", "/pelmar/companies/import").first().json().toObject().value("rows").toArray();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value("name").toString(), QStringLiteral("From second"));
        QVERIFY(named<KitText>(sheet, QStringLiteral("ImportResult"))->isVisibleTo(sheet));
    }

    // The incorporation sheet's line under its title names the registry of the country chosen.
    void incorporationSubtitleFollowsTheCountry()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        r.page->openIncorporation();
        auto* sheet = r.shown<IncorporationSheet>();
        QVERIFY(sheet);
        // The sheet opens before its country is known. The subtitle and the jurisdiction are read
        // only after one has been filled in.
        QTRY_VERIFY(!sheet->model().country().isEmpty());
        const QString before = sheet->sheet()->subtitle();
        QVERIFY(before.contains(sheet->model().jurisdiction()->registry));
        auto* select = sheet->sheet()->findChild<PmCountrySelect*>();
        QVERIFY(select);
        auto* menu = select->findChild<QComboBox*>();
        QVERIFY(menu && menu->count() >= 2);
        // Picks any entry but the current one: index 0 goes to 1, every other index goes to 0.
        // This needs the two entries checked above.
        const int other = menu->currentIndex() == 0 ? 1 : 0;
        menu->setCurrentIndex(other);
        // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
        // test emits it itself to stand for the click.
        Q_EMIT menu->activated(other);
        QTRY_VERIFY(sheet->sheet()->subtitle() != before);
        QCOMPARE(sheet->sheet()->subtitle(), QStringLiteral("A step-by-step ") + sheet->model().jurisdiction()->registry
                                                 + QStringLiteral(" checklist for a company that isn't registered yet."));
    }

    // Typing the name refills neither menu: the type and country menus are filled again only when what they offer
    // changes, as when another country is chosen.
    void incorporationTypingRefillsNoMenu()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        r.page->openIncorporation();
        auto* sheet = r.shown<IncorporationSheet>();
        QVERIFY(sheet);
        QTRY_VERIFY(!sheet->model().country().isEmpty());
        auto* type = named<FormMenu>(sheet->sheet(), QStringLiteral("TypeMenu"));
        auto* select = sheet->sheet()->findChild<PmCountrySelect*>();
        QVERIFY(type && select && type->count() > 0);
        // Refilling a menu first removes its old rows, so rowsRemoved on its model counts the
        // refills. The spies are set up after the first filling, which is therefore not counted.
        QSignalSpy typeRefills(type->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy countryRefills(select->menu()->model(), &QAbstractItemModel::rowsRemoved);
        auto* name = named<PmInput>(sheet->sheet(), QStringLiteral("ProposedName"));
        // Seven letters are seven changes of the name; a menu refilled on each change would be
        // counted seven times.
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Sunbird"));
        QCOMPARE(sheet->model().name(), QStringLiteral("Sunbird"));
        QCOMPARE(typeRefills.size(), 0);
        QCOMPARE(countryRefills.size(), 0);
        QCOMPARE(named<PmButton>(sheet->sheet(), QStringLiteral("PrepareButton"))->isEnabled(), true);
        const int other = select->menu()->currentIndex() == 0 ? 1 : 0;
        select->menu()->setCurrentIndex(other);
        Q_EMIT select->menu()->activated(other);
        // Another country offers other company types, so the type menu is refilled once and no
        // more. The list of countries stays what it was, so its own menu is left alone even though
        // the choice in it changed.
        QTRY_COMPARE(typeRefills.size(), 1);
        QCOMPARE(countryRefills.size(), 0);
        // After the refill the menu must show the type the model holds, and the name typed earlier
        // must survive the change of country.
        QCOMPARE(type->value(), sheet->model().type());
        QCOMPARE(name->text(), QStringLiteral("Sunbird"));
    }

    // A share capital of "-1000" was sent as typed: Prepare now refuses it under the field where it was typed,
    // sends nothing, and the words go once the figure is edited.
    void incorporationRefusesACapitalNotAboveZeroAtItsField()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        r.show();
        r.page->openIncorporation();
        auto* sheet = r.shown<IncorporationSheet>();
        QVERIFY(sheet);
        QTRY_VERIFY(!sheet->model().country().isEmpty());
        QTest::keyClicks(named<PmInput>(sheet->sheet(), QStringLiteral("ProposedName"))->lineEdit(),
                         QStringLiteral("Sunbird Media Ltd"));
        auto* capital = named<PmInput>(sheet->sheet(), QStringLiteral("ShareCapital"));
        QTest::keyClicks(capital->lineEdit(), QStringLiteral("-1000"));
        // Forgets the requests made while the sheet was opening, so that those found below come
        // from the two presses of Prepare.
        r.rig.server.clearRequests();
        QTest::mouseClick(named<PmButton>(sheet->sheet(), QStringLiteral("PrepareButton")), Qt::LeftButton);
        PmField* field = fieldHolding(capital);
        QVERIFY(field);
        // There is no wait after the click: the refusal is made on the spot, without asking the
        // server. The field must show it in its hint, in the hint's colour and on the entry
        // itself, and keep the figure as typed for the user to correct.
        QVERIFY(field->hasProblem());
        QCOMPARE(field->hint(), std::optional<QString>("Enter an amount above 0, such as 1,000,000."));
        QVERIFY(field->hintIsRed());
        QVERIFY(capital->isInvalid());
        QCOMPARE(capital->text(), QStringLiteral("-1000"));
        QVERIFY(r.rig.server.requests("POST", "/pelmar/incorporation-checklist").isEmpty());
        QVERIFY(sheet->model().checklist().isEmpty());
        // Selecting all makes the typing replace the old figure; otherwise the new digits would be
        // added after "-1000".
        capital->lineEdit()->selectAll();
        QTest::keyClicks(capital->lineEdit(), QStringLiteral("1,000,000"));
        // Checked before Prepare is pressed again: the edit alone must clear the problem.
        QVERIFY(!field->hasProblem());
        QTest::mouseClick(named<PmButton>(sheet->sheet(), QStringLiteral("PrepareButton")), Qt::LeftButton);
        QTRY_VERIFY(!sheet->model().checklist().isEmpty());
        // The amount goes out as the string typed, commas included, and not as a number.
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/incorporation-checklist")
                     .first()
                     .json()
                     .toObject()
                     .value("share_capital"),
                 QJsonValue("1,000,000"));
    }

    // Header, filter row and rows scroll together: the list never scrolls itself, the page does, and the title
    // moves out of view with the rows.
    void headerScrollsWithTheRows()
    {
        QJsonArray companies;
        // Forty companies make the page taller than its 800 pixels. The numbers are padded to two
        // digits, "Company 00" to "Company 39", so that the order by name is also the order by
        // number.
        for (int i = 0; i < 40; ++i)
            companies.append(companyWithFacts(QString::number(i), QStringLiteral("Company %1").arg(i, 2, 10, QLatin1Char('0')), "clear"));
        SectionRig r(companies);
        r.show();
        QScrollArea* scroll = r.list()->scrollArea();
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // A maximum of 0 means that the view is as tall as all its rows and has nothing to scroll
        // by itself.
        QCOMPARE(r.list()->listView()->verticalScrollBar()->maximum(), 0);
        QWidget* search = r.list()->searchField();
        const int before = search->mapTo(r.list(), QPoint()).y();
        // An angle of -360 is three notches of an ordinary wheel, turned towards the user. The
        // event is sent to the list's viewport, where the pointer would be, so it must get past
        // the list to reach the page's scroll area.
        QWheelEvent wheel(QPointF(300, 300), r.list()->listView()->viewport()->mapToGlobal(QPointF(300, 300)), {}, QPoint(0, -360),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(r.list()->listView()->viewport(), &wheel);
        QTRY_VERIFY(scroll->verticalScrollBar()->value() > 0);
        // The search field must move up by exactly the page's scroll value: from 100 with the page
        // scrolled by 60 it stands at 40. A header that stayed fixed would remain at 100.
        QCOMPARE(search->mapTo(r.list(), QPoint()).y(), before - scroll->verticalScrollBar()->value());
    }

    // An attention text that does not fit takes a second line and its row grows by one line; when the list is
    // wide enough it keeps one.
    void longAttentionWrapsOntoTwoLines()
    {
        const QString longText = QStringLiteral("Annual return overdue since March; the registry's late filing penalty runs");
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "due"), companyWithFacts("2", "Baobab Ltd", "due")},
                     QJsonArray{QJsonObject{{"kind", "filing"}, {"level", "due"}, {"text", longText}, {"company_id", "1"},
                                            {"company_name", "Acacia Ltd"}},
                                QJsonObject{{"kind", "filing"}, {"level", "due"}, {"text", "Annual return"}, {"company_id", "2"},
                                            {"company_name", "Baobab Ltd"}}});
        r.show();
        QListView* view = r.list()->listView();
        QTRY_VERIFY(view->model()->rowCount() > 2);
        // Gives -1 when no row has the name. No expected height equals that, so the waits below go
        // on until the row is there.
        const auto heightOf = [view](const QString& name) {
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, 0);
                if (index.data(Qt::DisplayRole).toString() == name)
                    return view->visualRect(index).height();
            }
            return -1;
        };
        // The expected heights are summed first and then cut to whole pixels, as visualRect()
        // reports them. Truncating the parts one by one could lose a pixel.
        const int one = int(pt(CompanyListRow::kCompanyHeight));
        const int two = int(pt(CompanyListRow::kCompanyHeight) + CompanyListRow::extraLineHeight());
        QTRY_COMPARE(heightOf("Acacia Ltd"), one);
        // At 620 wide the long text no longer fits on one line while Baobab's short one still
        // does, so only Acacia's row may grow. Widening the page again must take the extra line
        // back.
        r.page->resize(620, 800);
        QTRY_COMPARE(heightOf("Acacia Ltd"), two);
        QCOMPARE(heightOf("Baobab Ltd"), one);
        r.page->resize(1200, 800);
        QTRY_COMPARE(heightOf("Acacia Ltd"), one);
        // A reload lays out again the rows whose texts changed, and only those.
        r.page->resize(620, 800);
        QTRY_COMPARE(heightOf("Acacia Ltd"), two);
        // The long text moves from Acacia to Baobab while names, ids and order stay as they were.
        // Only the texts tell the two loads apart, so heights kept by company or by row number
        // would be wrong after the reload.
        standin::setBookCompanies(
            r.rig.server, QString(),
            QJsonArray{companyWithFacts("1", "Acacia Ltd", "due"), companyWithFacts("2", "Baobab Ltd", "due")},
            QJsonArray{QJsonObject{{"kind", "filing"},
                                   {"level", "due"},
                                   {"text", "Annual return"},
                                   {"company_id", "1"},
                                   {"company_name", "Acacia Ltd"}},
                       QJsonObject{{"kind", "filing"},
                                   {"level", "due"},
                                   {"text", longText},
                                   {"company_id", "2"},
                                   {"company_name", "Baobab Ltd"}}});
        await(r.rig.services->companies().load());
        QTRY_COMPARE(heightOf("Baobab Ltd"), two);
        QCOMPARE(heightOf("Acacia Ltd"), one);
    }

    // In a 1100-wide window beside the open Ask dock an overdue return's penalty and its further items are read in
    // full: the attention line wraps onto as many lines as it needs and its row grows with it.
    void penaltyReadsWholeBesideTheDock_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1100x760") << QSize(1100, 760);
        QTest::newRow("1380x860") << QSize(1380, 860);
    }
    void penaltyReadsWholeBesideTheDock()
    {
        QFETCH(QSize, window);
        ShellRig r;
        // Both items belong to the same company, so its row shows the first with its penalty and
        // counts the second as "1 more".
        const auto overdue = [](const char* id, const char* text) {
            return QJsonObject{{"kind", "filing"}, {"level", "overdue"}, {"text", text}, {"company_id", id},
                               {"company_name", "Beacon Digital Ltd"}, {"cost", "\u20a6145,000 penalty"}};
        };
        standin::setBookCompanies(r.rig.server, QString(), QJsonArray{companyWithFacts("1", "Beacon Digital Ltd", "overdue")},
                                  QJsonArray{overdue("1", "2025 annual return is overdue"),
                                             overdue("1", "2024 annual return is overdue")});
        r.s->model().setSection(Section::companies);
        r.show(window, true);
        DeskCompaniesList* list = nullptr;
        // The assignment sits inside the condition on purpose: each poll searches again, and the
        // last one leaves the list in the variable for the lines below.
        QTRY_VERIFY((list = r.view->findChild<DeskCompaniesList*>()) && r.s->companies().loaded());
        QListView* view = list->listView();
        QTRY_VERIFY(view->model()->rowCount() > 1);
        // Layout that was put off through posted events must be finished before rows are measured,
        // or the width read below might not be the final one.
        QVERIFY(postedEventsHandled());
        int row = 0;
        while (row < view->model()->rowCount() && view->model()->index(row, 0).data().toString() != "Beacon Digital Ltd")
            ++row;
        auto* rows = qobject_cast<CompanyListRow*>(view->itemDelegate());
        QVERIFY(rows);
        const QStringList lines = rows->attentionLines(row, view->viewport()->width());
        // Joining the lines with nothing between them must give back the whole text. This proves
        // that wrapping dropped no words and that each break keeps its space in one of the two
        // lines.
        QCOMPARE(lines.join(QString()), QStringLiteral("2025 annual return is overdue \u00b7 \u20a6145,000 penalty \u00b7 1 more"));
        const int width = view->viewport()->width();
        // The base height already holds one name line and one attention line, so only the lines
        // beyond the first are added. Three attention lines and a name on two lines come to the
        // base, two extra lines, one name line and whatever the pill takes under the name at this
        // width.
        QCOMPARE(view->visualRect(view->model()->index(row, 0)).height(),
                 int(pt(CompanyListRow::kCompanyHeight) + (lines.size() - 1) * CompanyListRow::extraLineHeight()
                     + (rows->nameLines(row, width).size() - 1) * CompanyListRow::nameLineHeight()
                     + CompanyListRow::pillUnderHeight(width)));
        QVERIFY(r.besideTheDock(view->viewport(), view->visualRect(view->model()->index(row, 0))));
    }

    // Beside the open dock in the smallest windows every name reads in full, on two lines where it needs them, with
    // the standing pill under it rather than beside it; an attention line wraps between phrases, not one word a
    // line, and a next deadline's date is shown.
    void rowsKeepTheirNamesBesideTheDock_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("980x640") << QSize(980, 640);
        QTest::newRow("1100x760") << QSize(1100, 760);
    }
    void rowsKeepTheirNamesBesideTheDock()
    {
        QFETCH(QSize, window);
        ShellRig r;
        // The third company has a next deadline and no attention item, so its row is the one that
        // must show a date. Its name is also the longest of the three.
        QJsonObject dated = companyWithFacts("3", "Cedar Grove Agricultural Cooperative Ltd", "clear");
        dated.insert("next_deadline",
                     QJsonObject{{"kind", "annual_return"},
                                 {"title", "Annual return"},
                                 {"due_date", "2026-06-30"},
                                 {"level", "upcoming"}});
        standin::setBookCompanies(r.rig.server, QString(),
                                  QJsonArray{companyWithFacts("1", "Atlas Pharmaceuticals Nigeria Ltd", "overdue"),
                                             companyWithFacts("2", "Beacon Digital Ltd", "overdue"), dated},
                                  QJsonArray{QJsonObject{{"kind", "filing"},
                                                         {"level", "overdue"},
                                                         {"text", "2025 annual return is overdue"},
                                                         {"company_id", "1"},
                                                         {"company_name", "Atlas Pharmaceuticals Nigeria Ltd"},
                                                         {"cost", "\u20a6145,000 penalty"}},
                                             QJsonObject{{"kind", "filing"},
                                                         {"level", "overdue"},
                                                         {"text", "2025 annual return is overdue"},
                                                         {"company_id", "2"},
                                                         {"company_name", "Beacon Digital Ltd"}}});
        r.s->model().setSection(Section::companies);
        r.show(window, true);
        DeskCompaniesList* list = nullptr;
        QTRY_VERIFY((list = r.view->findChild<DeskCompaniesList*>()) && r.s->companies().loaded());
        QListView* view = list->listView();
        QTRY_VERIFY(view->model()->rowCount() > 3);
        QVERIFY(postedEventsHandled());
        QVERIFY2(paintedTextCut(view).isEmpty(), qPrintable(paintedTextCut(view)));
        auto* rows = qobject_cast<CompanyListRow*>(view->itemDelegate());
        QVERIFY(rows);
        const int width = view->viewport()->width();
        // Counts the companies actually checked. Without the comparison after the loop, a model in
        // which no row was recognised as a company would pass.
        int companies = 0;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const PelmarCompany* company = list->rows().company(row);
            if (list->rows().kind(row) != CompanyRowsModel::Kind::Company || !company)
                continue;
            ++companies;
            const QModelIndex index = view->model()->index(row, 0);
            const QRect item = view->visualRect(index);
            QCOMPARE(rows->nameLine(row, width).name, company->name);
            // Only the row's left and right edges matter here, so the rectangle is one pixel high
            // at the top; a row further down the page is then not judged by its height on screen.
            QVERIFY(r.besideTheDock(view->viewport(), QRect(item.left(), 0, item.width(), 1)));
            // What the row paints: its name whole, and the day of its item on one line.
            const QString painted = paintedWordsIn(view, item);
            QVERIFY2(painted.contains(company->name) && !painted.contains(QChar(0x2026)), qPrintable(painted));
            // Painted lines are joined with "|", so the date is found only if it stands on a
            // single line: a date broken after the month would read "30 Jun|2026" and fail.
            if (company->id == QLatin1String("3"))
                QVERIFY2(paintedLinesIn(view, item).join(u'|').contains("30 Jun 2026"), qPrintable(painted));
            const QStringList lines = rows->attentionLines(row, width);
            // Every line but the last must hold a space inside it, which means at least two words.
            // The last is left out, because a remainder of one word is fine there.
            for (int i = 0; i + 1 < lines.size(); ++i)
                QVERIFY2(lines.at(i).trimmed().contains(QLatin1Char(' ')), qPrintable(lines.join(" | ")));
        }
        QCOMPARE(companies, 3);
    }

    // Where the search stands beside the filter tabs, the tabs keep to one row: the search takes only its own width.
    void filterTabsKeepToOneRowBesideTheSearch_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dock");
        QTest::newRow("1380x860 with the dock") << QSize(1380, 860) << true;
        QTest::newRow("1100x760 without it") << QSize(1100, 760) << false;
        QTest::newRow("1920x1080 without it") << QSize(1920, 1080) << false;
    }
    void filterTabsKeepToOneRowBesideTheSearch()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dock);
        ShellRig r;
        QJsonArray companies;
        // Every third company is "exposed" and the rest are "clear": 0, 3, 6 and 9 against the
        // other eight, so there are companies of both kinds for the tabs to tell apart.
        for (int i = 0; i < 12; ++i)
            companies.append(
                companyWithFacts(QString::number(i), QStringLiteral("Company %1").arg(i), i % 3 ? "clear" : "exposed"));
        standin::setBookCompanies(r.rig.server, QString(), companies);
        r.s->model().setSection(Section::companies);
        r.show(window, true);
        // The dock is closed after the window is shown, so the list has to settle at its new width
        // before the positions are compared.
        if (!dock)
            r.main->setAskOpen(false);
        DeskCompaniesList* list = nullptr;
        QTRY_VERIFY((list = r.view->findChild<DeskCompaniesList*>()) && r.s->companies().loaded());
        QTRY_VERIFY(list->filterTab("all") && list->filterTab("action") && list->filterTab("clear"));
        QTRY_VERIFY(list->searchField()->isVisible());
        QVERIFY(postedEventsHandled());
        // A tab's top edge in the list's coordinates. Tabs that wrapped onto a second row would
        // have a larger value than "all"; the search field is held to the same top edge below.
        const auto top = [list](const char* key) { return list->filterTab(key)->mapTo(list, QPoint()).y(); };
        QCOMPARE(top("action"), top("all"));
        QCOMPARE(top("clear"), top("all"));
        QCOMPARE(list->searchField()->mapTo(list, QPoint()).y(), top("all"));
    }

    // The registry refresh turns while it runs and only then; the header menu lists its two actions with icons.
    void refreshSpinsWhileBusy()
    {
        SectionRig r(QJsonArray{companyWithFacts("1", "Acacia Ltd", "clear")});
        // The reply is held back for 300 ms so that the busy state lasts long enough to be seen
        // turning. It is scripted before the page is shown, so it is ready for the press.
        r.rig.server.script("POST", "/pelmar/companies/1/refresh", Reply::json(QJsonObject{{"changed", QJsonArray{}}}).after(300));
        r.show();
        r.page->showCompany(QStringLiteral("1"), std::nullopt);
        QTRY_VERIFY(r.companyPage() && r.companyPage()->refreshButton());
        PmButton* idle = r.companyPage()->refreshButton();
        QVERIFY(!idle->spin().isSpinning());
        QTest::mouseClick(idle, Qt::LeftButton);
        // The button is asked for again after each change of state instead of keeping the first
        // pointer, so the test does not depend on the page using one button for both states.
        QTRY_VERIFY(r.companyPage()->refreshButton() && r.companyPage()->refreshButton()->isBusy());
        PmButton* busy = r.companyPage()->refreshButton();
        // A 5 ms step makes the angle change many times within the 300 ms that the request takes.
        busy->spin().setInterval(5);
        QTRY_VERIFY(busy->spin().isSpinning()); // once it is on screen
        const int angle = busy->spin().angle();
        QTRY_VERIFY(busy->spin().angle() != angle);
        busy->hide();
        QVERIFY(!busy->spin().isSpinning()); // nothing turns out of sight
        QTRY_VERIFY(!r.companyPage()->model().busy());
        QTRY_VERIFY(r.companyPage()->refreshButton() && !r.companyPage()->refreshButton()->spin().isSpinning());

        RowMenu* menu = r.companyPage()->menuButton();
        QTest::mouseClick(menu, Qt::LeftButton);
        QTRY_VERIFY(menu->popup());
        QStringList entries;
        // findChildren() also returns widgets nested deeper, such as those inside an entry. Only
        // named direct children of the popup count as entries, so each action is listed once and
        // in its order.
        for (QWidget* entry : menu->popup()->findChildren<QWidget*>()) {
            if (entry->accessibleName().size() > 0 && entry->parentWidget() == menu->popup())
                entries.append(entry->accessibleName());
        }
        QCOMPARE(entries, (QStringList{QStringLiteral("Client standing report"), QStringLiteral("Delete company")}));
        QCOMPARE(menu->width(), int(pt(36)));
        QVERIFY(menu->popup()->width() >= int(pt(230)));
        // Closes the popup before the rig and the page that the menu belongs to are taken down.
        menu->setOpen(false);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output is included below it, where
// the full class is known.
BOARDLYN_TEST(CompaniesSectionViewTest)
#include "CompaniesSectionViewTest.moc"
