// Where the main window's own presses land from the pages a section opens inside itself (the profile's Team and
// Minutes templates, a company's page, a board pack open on it) and from the companies page: the same place as from
// any other page.
#include "ServicesRig.h"
#include "TabWalk.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/DeskSidebar.h"
#include "app/views/JobIndicator.h"
#include "app/views/MainView.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "board/views/BoardPackListRow.h"
#include "book/DeskCompanies.h"
#include "companies/CompaniesListModel.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/views/DeskCompaniesList.h"
#include "companies/views/DeskCompaniesPage.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileParts.h"
#include "routes/Routes.h"
#include "ui/BackLink.h"
#include "ui/PmField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <functional>
#include <memory>

namespace {
QJsonObject bookCompany(const QString& id, const QString& name, const QString& status)
{
    return QJsonObject{
        {"id", id},
        {"name", name},
        {"country", "NG"},
        {"standing", QJsonObject{{"status", status}, {"reasons", QJsonArray{}}, {"missing_facts", QJsonArray{}}}},
        {"facts", QJsonObject{}}};
}

QString pageName(DeskProfileModel::Page page)
{
    switch (page) {
    case DeskProfileModel::Page::Main:
        return QString();
    case DeskProfileModel::Page::Templates:
        return QStringLiteral(" \u203a Minutes templates");
    case DeskProfileModel::Page::Letterhead:
        return QStringLiteral(" \u203a Letterhead");
    case DeskProfileModel::Page::Team:
        return QStringLiteral(" \u203a Team");
    case DeskProfileModel::Page::Notifications:
        return QStringLiteral(" \u203a Notifications");
    case DeskProfileModel::Page::Security:
        return QStringLiteral(" \u203a Security");
    case DeskProfileModel::Page::App:
        return QStringLiteral(" \u203a App settings");
    }
    return QString();
}

// The signed-in window of the program with the company book of one company and its one board pack, a team and every
// route of the stand-in. `beforeWindow` acts on the model before the window is made.
struct NavShell {
    ServicesRig rig;
    std::unique_ptr<BoardlynApp> app;
    AppWindow* window = nullptr;
    MainView* main = nullptr;
    // The book the stand-in holds when the window opens.
    QJsonArray book{bookCompany(QStringLiteral("co-1"), QStringLiteral("Acacia Ltd"), QStringLiteral("clear"))};

    bool open(const std::function<void(AppModel&)>& beforeWindow = {})
    {
        standin::installServiceRoutes(rig.server);
        standin::setTeam(rig.server,
                         QJsonObject{{"role", "owner"}, {"org_id", "o-ann"}, {"name", "Ann's Firm"}, {"active", true}});
        standin::setBookCompanies(rig.server, QString(), book);
        standin::setBoard(rig.server, QStringLiteral("co-1"),
                          QJsonObject{{"packs",
                                       QJsonArray{QJsonObject{{"id", "bp-1"},
                                                              {"title", "Q1 board meeting"},
                                                              {"meeting_at", "2026-03-20T09:30:00Z"},
                                                              {"status", "draft"},
                                                              {"documents", 0}}}}});
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        services.model().setSettleInterval(0);
        if (beforeWindow)
            beforeWindow(services.model());
        app = std::make_unique<BoardlynApp>(services, true);
        app->setQuitAction([] {});
        window = app->mainWindow();
        if (!window)
            return false;
        window->resize(1380, 860);
        main = window->findChild<MainView*>();
        return main && QTest::qWaitForWindowActive(window) && QTest::qWaitFor([&] { return services.team().loaded(); });
    }
    AppModel& model() const { return rig.services->model(); }
    bool settled() const
    {
        return QTest::qWaitFor([&] { return !model().placeSettling(); });
    }

    // What the user sees: the page, the profile's own page on show and the back links it offers.
    QString landing() const
    {
        QString where = main->pageKind();
        if (auto* profile = qobject_cast<DeskProfile*>(main->page()))
            where += pageName(profile->model().page());
        for (BackLink* link : main->page()->findChildren<BackLink*>())
            if (link->isVisible())
                where += QStringLiteral(" \u2039 ") + link->title();
        return where;
    }

    void pressSidebar(const QString& row) const { QTest::mouseClick(main->sidebar()->row(row), Qt::LeftButton); }
    // "sidebar <row>", "Ctrl+3", "Ctrl+5" or "Ctrl+[" (Back).
    void press(const QString& what) const
    {
        if (what.startsWith(QLatin1String("sidebar ")))
            pressSidebar(what.mid(8));
        else if (what == QLatin1String("Ctrl+3"))
            QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        else if (what == QLatin1String("Ctrl+5"))
            QTest::keyClick(window, Qt::Key_5, Qt::ControlModifier);
        else
            QTest::keyClick(window, Qt::Key_BracketLeft, Qt::ControlModifier);
    }

    DeskCompaniesPage* companies() const { return qobject_cast<DeskCompaniesPage*>(main->page()); }
    DeskCompanyPage* company() const
    {
        DeskCompaniesPage* page = companies();
        return page ? qobject_cast<DeskCompanyPage*>(page->child()) : nullptr;
    }
    // The board pack open on the company's page, once its pack has come.
    BoardPackEditorView* openPack() const
    {
        DeskCompanyPage* page = company();
        BoardPackEditorView* editor = page && page->board() ? page->board()->editorView() : nullptr;
        return editor && editor->editor().pack() && editor->isVisible() ? editor : nullptr;
    }

    // Goes from home to `page` as a user does, each step a place of its own.
    bool reach(const QString& page) const
    {
        if (page == QLatin1String("companies")) {
            pressSidebar(QStringLiteral("Companies"));
            return settled();
        }
        if (page == QLatin1String("company")) {
            if (!reach(QStringLiteral("companies")))
                return false;
            DeskCompaniesList* list = companies() ? companies()->list() : nullptr;
            if (!list)
                return false;
            QListView* view = list->listView();
            QModelIndex row;
            const auto companyRow = [&] {
                for (int i = 0; i < view->model()->rowCount(); ++i)
                    if (view->model()->index(i, 0).data(CompanyRowsModel::CompanyIdRole) == QStringLiteral("co-1"))
                        row = view->model()->index(i, 0);
                return row.isValid();
            };
            if (!QTest::qWaitFor(companyRow))
                return false;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
            return QTest::qWaitFor([&] { return company() != nullptr; }) && settled();
        }
        pressSidebar(QStringLiteral("Profile"));
        auto* profile = qobject_cast<DeskProfile*>(main->page());
        if (!profile || !settled())
            return false;
        ProfileRow* row = nullptr;
        if (!QTest::qWaitFor([&] { return (row = profile->row(page)) && row->isVisible(); }))
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        return settled();
    }
};

// A control by the name a reader of a failure knows it by.
QString controlName(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString namesOf(const QList<QWidget*>& controls)
{
    QStringList names;
    for (const QWidget* w : controls)
        names << controlName(w);
    return names.join(QStringLiteral(", "));
}
} // namespace

class ShellNavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressesLandAsFromAnyOtherPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("lands");
        const QString team = QStringLiteral("profile \u203a Team \u2039 Profile");
        const QString templates = QStringLiteral("profile \u203a Minutes templates \u2039 Profile");
        const QString profile = QStringLiteral("profile");
        const QString companies = QStringLiteral("companies");
        const QString company = QStringLiteral("companies \u2039 Companies");
        for (const QString& press : {QStringLiteral("sidebar Profile"), QStringLiteral("Ctrl+5")}) {
            QTest::addRow("Team, %s", qPrintable(press)) << "Team" << team << press << profile;
            QTest::addRow("Minutes templates, %s", qPrintable(press))
                << "Minutes templates" << templates << press << profile;
            QTest::addRow("Companies, %s", qPrintable(press)) << "companies" << companies << press << profile;
        }
        // Back steps to the page shown before: the profile the page was opened from, home before the companies.
        QTest::newRow("Team, Ctrl+[") << "Team" << team << "Ctrl+[" << profile;
        QTest::newRow("Minutes templates, Ctrl+[") << "Minutes templates" << templates << "Ctrl+[" << profile;
        QTest::newRow("Companies, Ctrl+[") << "companies" << companies << "Ctrl+["
                                           << "home";
        QTest::newRow("Team, sidebar Companies") << "Team" << team << "sidebar Companies" << companies;
        // Companies from a company's page shows the list, as from any other page; Back from it steps to the list.
        for (const QString& press : {QStringLiteral("sidebar Companies"), QStringLiteral("Ctrl+3")})
            QTest::addRow("company, %s", qPrintable(press)) << "company" << company << press << companies;
        QTest::newRow("company, Ctrl+[") << "company" << company << "Ctrl+[" << companies;
    }
    void pressesLandAsFromAnyOtherPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, shown);
        QFETCH(QString, press);
        QFETCH(QString, lands);
        NavShell s;
        QVERIFY(s.open());
        QCOMPARE(s.landing(), QStringLiteral("home"));
        QVERIFY(s.reach(page));
        QCOMPARE(s.landing(), shown);

        s.press(press);
        QTRY_COMPARE(s.landing(), lands);
        QVERIFY(s.settled());

        // And forward again from there, where Back leads, to the page left.
        if (press == QLatin1String("Ctrl+[")) {
            QTest::keyClick(s.window, Qt::Key_BracketRight, Qt::ControlModifier);
            QTRY_COMPARE(s.landing(), shown);
        }
    }

    // A board pack open on a company's page, however it was opened (its row on the Board tab, a link to it while the
    // company's page shows, or a link the window opens on, whose page takes the request as it is built): Companies
    // shows the list, and the pack's company is a step back from it.
    void companiesFromAnOpenPack_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("press");
        for (const QString& opened : {QStringLiteral("row"), QStringLiteral("link"), QStringLiteral("window link")})
            for (const QString& press : {QStringLiteral("sidebar Companies"), QStringLiteral("Ctrl+3")})
                QTest::addRow("%s, %s", qPrintable(opened), qPrintable(press)) << opened << press;
    }
    void companiesFromAnOpenPack()
    {
        QFETCH(QString, opened);
        QFETCH(QString, press);
        const QString request = QStringLiteral("co-1/board/bp-1");
        NavShell s;
        if (opened == QLatin1String("window link")) {
            QVERIFY(s.open([&](AppModel& model) {
                model.setSection(Section::companies);
                model.setPendingCompany(request);
            }));
        } else {
            QVERIFY(s.open());
            QVERIFY(s.reach(QStringLiteral("company")));
            if (opened == QLatin1String("row")) {
                QTRY_VERIFY(s.company()->tabButton(QStringLiteral("board")));
                QTest::mouseClick(s.company()->tabButton(QStringLiteral("board")), Qt::LeftButton);
                BoardPackListRow* row = nullptr;
                QTRY_VERIFY((row = s.company()->findChild<BoardPackListRow*>()) && row->isVisible());
                QTest::mouseClick(row, Qt::LeftButton);
            } else {
                s.app->openAtStart(QStringLiteral("company:") + request);
            }
        }
        QTRY_VERIFY(s.openPack());
        QCOMPARE(s.openPack()->editor().pack()->id, QStringLiteral("bp-1"));
        QVERIFY(s.settled());

        s.press(press);
        QTRY_COMPARE(s.landing(), QStringLiteral("companies"));
        QVERIFY(s.companies()->list());
        QVERIFY(s.settled());
        s.press(QStringLiteral("Ctrl+["));
        QTRY_VERIFY(s.company());
        QCOMPARE(s.company()->model().companyId(), QStringLiteral("co-1"));
    }

    // The companies page has one Tab ring in the window: from any control, Tab and Shift+Tab meet every control that
    // takes the keyboard once, in the order they show (the sidebar, the page, what floats over its foot, the dock),
    // and come back to it; with the dock open or shut, the page reached by the sidebar or the keys, after a load that
    // makes the filter tabs again and after a filter change.
    void theCompaniesPageHasOneTabRing_data()
    {
        QTest::addColumn<bool>("dockOpen");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("then");
        for (const bool dockOpen : {true, false}) {
            const char* dock = dockOpen ? "dock open" : "dock shut";
            for (const QString& press : {QStringLiteral("sidebar Companies"), QStringLiteral("Ctrl+3")})
                QTest::addRow("%s, %s", dock, qPrintable(press)) << dockOpen << press << QString();
            QTest::addRow("%s, after a reload", dock) << dockOpen << "sidebar Companies"
                                                      << "reload";
            QTest::addRow("%s, after a filter change", dock) << dockOpen << "sidebar Companies"
                                                             << "filter";
        }
    }
    void theCompaniesPageHasOneTabRing()
    {
        QFETCH(bool, dockOpen);
        QFETCH(QString, press);
        QFETCH(QString, then);
        NavShell s;
        // Enough companies for the search field; the last one needs action.
        s.book = QJsonArray();
        for (const char* name : {"Acacia", "Baobab", "Cedar", "Date Palm", "Ebony", "Fig"})
            s.book.append(bookCompany(QString::number(s.book.size() + 1),
                                      QString::fromLatin1(name) + QStringLiteral(" Ltd"),
                                      s.book.size() < 5 ? QStringLiteral("clear") : QStringLiteral("overdue")));
        QVERIFY(s.open());
        QCOMPARE(s.landing(), QStringLiteral("home"));
        s.main->setAskOpen(dockOpen);
        QTRY_COMPARE(s.main->dock()->isVisible(), dockOpen);
        s.press(press);
        QTRY_COMPARE(s.landing(), QStringLiteral("companies"));
        QVERIFY(s.settled());
        DeskCompaniesList* list = s.companies()->list();
        QVERIFY(list);
        QTRY_VERIFY(list->filterTab(QStringLiteral("action")) && list->filterTab(QStringLiteral("clear")));
        if (then == QLatin1String("reload")) {
            // Nothing needs action any more: the tabs are made again without Needs action.
            s.book[5] = bookCompany(QStringLiteral("6"), QStringLiteral("Fig Ltd"), QStringLiteral("clear"));
            standin::setBookCompanies(s.rig.server, QString(), s.book);
            await(s.rig.services->companies().load());
            QTRY_VERIFY(!list->filterTab(QStringLiteral("action")));
        } else if (then == QLatin1String("filter")) {
            QTest::mouseClick(list->filterTab(QStringLiteral("action")), Qt::LeftButton);
            QTRY_COMPARE(list->model().filter(), QStringLiteral("action"));
        }
        QVERIFY(postedEventsHandled());
        QWidget* window = s.window;
        // Where each control lies on the screen, in the order Tab takes them.
        const auto part = [&s](QWidget* w) {
            if (s.main->sidebar()->isAncestorOf(w))
                return 0;
            if (s.main->page()->isAncestorOf(w))
                return 1;
            if (w == s.main->launcher() || s.main->jobIndicator()->isAncestorOf(w) || w == s.main->jobIndicator())
                return 2;
            return s.main->dock()->isAncestorOf(w) ? 3 : 4;
        };
        const QList<QWidget*> starts{list->searchField()->lineEdit(), s.main->sidebar()->row(QStringLiteral("Home")),
                                     list->listView(), list->filterTab(QStringLiteral("all")),
                                     dockOpen ? static_cast<QWidget*>(s.main->dock()) : s.main->launcher()};
        for (QWidget* start : starts) {
            QVERIFY(start && start->isVisible());
            // The dock itself stands for its last control.
            if (start == s.main->dock()) {
                const TabRound first = tabRound(list->listView(), false);
                for (QWidget* w : first.met)
                    if (s.main->dock()->isAncestorOf(w))
                        start = w;
                QVERIFY2(start != s.main->dock(), qPrintable(namesOf(first.met)));
            }
            const TabRound forth = tabRound(start, false);
            const TabRound back = tabRound(start, true);
            for (const TabRound& round : {forth, back}) {
                const QString walk = controlName(start) + QStringLiteral(": ") + namesOf(round.met);
                QVERIFY2(round.closed, qPrintable(walk));
                QVERIFY2(missedByTab(window, round.met).isEmpty(),
                         qPrintable(missedByTab(window, round.met).join(QStringLiteral(", "))
                                    + QStringLiteral(" missed by ") + walk));
            }
            // Shift+Tab goes back the way Tab came.
            QList<QWidget*> reversed{forth.met.constFirst()};
            for (qsizetype i = forth.met.size() - 1; i > 0; --i)
                reversed.append(forth.met.at(i));
            QCOMPARE(namesOf(back.met), namesOf(reversed));
            // From the sidebar's first stop the parts follow one another in the order they show.
            QList<QWidget*> fromSidebar = forth.met;
            const auto at
                = std::find_if(fromSidebar.begin(), fromSidebar.end(), [&](QWidget* w) { return part(w) == 0; });
            std::rotate(fromSidebar.begin(), at, fromSidebar.end());
            for (qsizetype i = 1; i < fromSidebar.size(); ++i)
                QVERIFY2(part(fromSidebar.at(i - 1)) <= part(fromSidebar.at(i)), qPrintable(namesOf(fromSidebar)));
        }
    }
};

BOARDLYN_TEST(ShellNavigationTest)
#include "ShellNavigationTest.moc"
