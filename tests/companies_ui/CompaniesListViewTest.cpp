#include "companies/views/DeskCompaniesList.h"

#include "NetFixture.h"
#include "ShownToolTip.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "book/DeskCompanies.h"
#include "book/PelmarJurisdictions.h"
#include "companies/CompaniesListModel.h"
#include "companies/views/CompanyListRow.h"
#include "routes/Routes.h"
#include "ui/Palette.h"
#include "ui/PmField.h"

#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <algorithm>

namespace {
// The smallest company entry the tests need. The two empty lists in the standing are part of its
// shape; a test that needs more, such as a registry number, inserts it afterwards.
QJsonObject company(const QString& id, const QString& name, const QString& status)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"standing", QJsonObject{{"status", status}, {"reasons", QJsonArray{}}, {"missing_facts", QJsonArray{}}}}};
}

// The base class supplies the client, preferences and events, and is built before the members that
// use them. The store comes before any list and must outlive it.
struct ListEnv : NetFixture {
    DeskCompanies store{*pelmar, prefs, events};
    PelmarJurisdictions jurisdictions{*pelmar, prefs};
    // One entry for each time the list asked to open a company: its id and the tab asked for,
    // which is empty when no tab was named.
    QList<QPair<QString, std::optional<QString>>> opened;
    int adds = 0;

    // Routes are installed before a list exists, so a request made while it is being shown finds
    // an answer.
    ListEnv() { standin::installBookRoutes(server); standin::installCompaniesRoutes(server); }

    // Returns a list without a parent, which the caller owns. It refers to this environment's
    // store and its callbacks capture this, so it must be destroyed first; the tests get that
    // order by declaring env ahead of the unique_ptr. Loading is not finished on return.
    DeskCompaniesList* make()
    {
        DeskCompaniesList::Actions actions;
        actions.open = [this](const QString& id, const std::optional<QString>& tab) { opened.append({id, tab}); };
        actions.addCompany = [this] { ++adds; };
        actions.importList = [] {};
        actions.incorporation = [] {};
        auto* list = new DeskCompaniesList(store, book, *pelmar, jurisdictions, std::move(actions));
        list->resize(1100, 800);
        list->show();
        list->activate();
        return list;
    }
};
} // namespace

// Each test sets the companies before it calls make(), since the list starts loading from there.
// Sizes and positions are read after the load, when the rows are known.
class CompaniesListViewTest : public QObject {
    Q_OBJECT
private slots:
    // Beside the open Ask dock a 1100-wide window leaves the page about 490 wide: the header's buttons and the search
    // go under the title and the tabs rather than be cut at the page's edge.
    void narrowPageGivesWay()
    {
        ListEnv env;
        QJsonArray companies;
        // Twelve companies, of which numbers 0, 3, 6 and 9 are exposed and the other eight clear,
        // so both blocks have rows and the list is long enough to have a search field.
        for (int i = 0; i < 12; ++i)
        {
            QJsonObject entry = company(QStringLiteral("c%1").arg(i), QStringLiteral("Company %1 Holdings Ltd").arg(i),
                                        i % 3 ? "clear" : "exposed");
            // Just one company gets a registry number, which makes its row the one to look for
            // below.
            if (i == 1)
                entry.insert("rc_number", "1234567");
            companies.append(entry);
        }
        standin::setBookCompanies(env.server, QString(), companies);
        std::unique_ptr<DeskCompaniesList> list(env.make());
        list->resize(492, 800);
        QTRY_VERIFY(env.store.loaded());
        // Layout changes are delivered as posted events. Measuring before they are handled would
        // read positions from before the rows came in.
        QVERIFY(postedEventsHandled());
        QWidget* viewport = list->scrollArea()->viewport();
        // Maps the widget's top right corner into the viewport, so nesting does not matter.
        // width() is one past the last pixel, which is why touching the viewport's edge still
        // counts as inside. A missing or hidden widget fails.
        const auto inside = [viewport](QWidget* widget) {
            return widget && widget->isVisible()
                && widget->mapTo(viewport, QPoint(widget->width(), 0)).x() <= viewport->width();
        };
        QVERIFY(inside(list->importButton()));
        QVERIFY(inside(list->addButton()));
        QVERIFY(inside(list->searchField()));
        QVERIFY(inside(list->filterTab("clear")));
        // The page itself must be no wider than the viewport, or it would have to be scrolled
        // sideways.
        QVERIFY(list->scrollArea()->widget()->width() <= viewport->width());

        // A row's registry number gives way before its name is cut; a wide page shows both, and so does this one,
        // whose pill goes under the name.
        auto* rows = qobject_cast<CompanyListRow*>(list->listView()->itemDelegate());
        // The cast gives null if the view has another delegate, and the calls to nameLine() below
        // would then crash.
        QVERIFY(rows);
        // Found by id, since titles take up rows too and the order shown is not the order sent.
        // company(r) is null on a row that holds no company, hence the test of c first.
        int numbered = -1;
        for (int r = 0; r < list->rows().rowCount(); ++r)
            if (const PelmarCompany* c = list->rows().company(r); c && c->id == QLatin1String("c1"))
                numbered = r;
        QVERIFY(numbered >= 0);
        // nameLine() is asked for the text at a given width, so one row can be tried at three
        // widths without resizing the page: the real one, 370 and 1000.
        const CompanyListRow::NameLine beside = rows->nameLine(numbered, list->listView()->viewport()->width());
        QCOMPARE(beside.name, QStringLiteral("Company 1 Holdings Ltd"));
        QCOMPARE(beside.number, QStringLiteral("RC 1234567"));
        const CompanyListRow::NameLine narrow = rows->nameLine(numbered, 370);
        QCOMPARE(narrow.name, QStringLiteral("Company 1 Holdings Ltd"));
        QVERIFY(narrow.number.isEmpty());
        const CompanyListRow::NameLine wide = rows->nameLine(numbered, 1000);
        QCOMPARE(wide.name, QStringLiteral("Company 1 Holdings Ltd"));
        QCOMPARE(wide.number, QStringLiteral("RC 1234567"));
    }

    // An empty book beside the dock in the smallest window: its card's title goes onto two lines, whole.
    void emptyBookReadsWholeOnANarrowPage()
    {
        ListEnv env;
        standin::setBookCompanies(env.server, QString(), QJsonArray{});
        std::unique_ptr<DeskCompaniesList> list(env.make());
        // Resized before the load is awaited, so the empty card is laid out at this width.
        list->resize(362, 640);
        QTRY_VERIFY(env.store.loaded());
        QWidget* card = list->findChild<QWidget*>(QStringLiteral("EmptyCard"));
        QTRY_VERIFY(card && card->isVisible());
        // An empty string means that no words are cut. Comparing the text, instead of a yes or no,
        // puts the cut words in the failure message.
        QTRY_COMPARE(wordsCutIn(card), QString());
    }

    void tabsCountsAndRowPress()
    {
        ListEnv env;
        // Beta is the one company that needs action, and its attention item names meeting m1. That
        // item is what sends a press on Beta to the "meetings" tab.
        standin::setBookCompanies(env.server, QString(),
                                  QJsonArray{company("a", "Alpha", "clear"), company("b", "Beta", "exposed"), company("c", "Gamma", "clear")},
                                  QJsonArray{QJsonObject{{"kind", "filing"}, {"level", "due"}, {"text", "Prepare"}, {"company_id", "b"},
                                                         {"company_name", "Beta"}, {"meeting_id", "m1"}}});
        std::unique_ptr<DeskCompaniesList> list(env.make());
        QTRY_VERIFY(env.store.loaded());
        QVERIFY(list->filterTab("all") && list->filterTab("action") && list->filterTab("clear"));
        QVERIFY(list->addButton() && list->importButton());
        QVERIFY(!list->searchField()->isVisibleTo(list.get())); // three companies: no search field
        // Row 0 is the "Needs action" title, row 1 Beta, pressed on its attention item's meeting.
        QListView* view = list->listView();
        // The rows may follow the load by a turn of the event loop, and row 1 must exist before
        // its rectangle is asked for.
        QTRY_VERIFY(view->model()->rowCount() > 2);
        const QRect beta = view->visualRect(view->model()->index(1, 0));
        // Item views take their mouse events on the viewport, and visualRect() gives viewport
        // coordinates, so the click goes there and not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, beta.center());
        QCOMPARE(env.opened.size(), 1);
        QCOMPARE(env.opened.first().first, QStringLiteral("b"));
        QCOMPARE(env.opened.first().second, std::optional<QString>(QStringLiteral("meetings")));
        // The "Up to date" tab hides the other block.
        QTest::mouseClick(list->filterTab("clear"), Qt::LeftButton);
        QCOMPARE(list->model().filter(), QStringLiteral("clear"));
        // The tabs are made again for each choice; the old ones leave the row at once, not at the next turn.
        const auto shownTabs = [&] {
            // Collects the tabs by their object names. isVisibleTo() asks whether a tab would show
            // along with the list, so one that has been hidden but is still waiting for deletion
            // is not counted.
            QList<QWidget*> shown;
            for (QWidget* tab : list->findChildren<QWidget*>()) {
                if (tab->objectName().startsWith(QLatin1String("FilterTab-")) && tab->isVisibleTo(list.get()))
                    shown.append(tab);
            }
            return shown;
        };
        // Set directly on the model with no event handled before the loop below, which is what
        // shows that replaced tabs are gone at once.
        list->model().setFilter(QStringLiteral("action"));
        // A shown tab must be the one the list now returns for its key. "FilterTab-" has 10
        // characters, so mid(10) turns "FilterTab-clear" into "clear".
        for (QWidget* tab : shownTabs())
            QCOMPARE(tab, list->filterTab(tab->objectName().mid(10)));
        QTRY_COMPARE(shownTabs().size(), 3);
        list->model().setFilter(QStringLiteral("clear"));
        // With the other block hidden, row 0 is the title of the clear block and Alpha moves up to
        // row 1.
        QCOMPARE(list->rows().company(1)->name, QStringLiteral("Alpha"));
        const QRect alpha = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, alpha.center());
        // Alpha has no attention item, so it opens without a tab being named.
        QCOMPARE(env.opened.last().second, std::optional<QString>());
    }

    // A narrow list elides a long name; the row's tooltip gives the whole name as written, markup and all.
    void aCutRowShowsItsWholeNameInItsTooltip()
    {
        ListEnv env;
        // Long enough to be cut at the width used below, and with a tag and an ampersand that
        // would change or vanish if the tooltip took them as rich text.
        const QString name
            = QStringLiteral("Amalgamated <b>Northern</b> Shipping & Logistics Holdings International Limited");
        standin::setBookCompanies(env.server, QString(), QJsonArray{company("a", name, "clear")});
        std::unique_ptr<DeskCompaniesList> list(env.make());
        list->resize(370, 800);
        QTRY_VERIFY(env.store.loaded());
        QVERIFY(postedEventsHandled());
        QListView* view = list->listView();
        // Stops at the first row that holds a company, since the rows before it are titles or the
        // like.
        int row = -1;
        for (int i = 0; i < view->model()->rowCount() && row < 0; ++i)
            row = list->rows().kind(i) == CompanyRowsModel::Kind::Company ? i : -1;
        QVERIFY(row >= 0);
        const QModelIndex index = view->model()->index(row, 0);
        const QRect item = view->visualRect(index);
        // The name is painted elided: its last line ends in an ellipsis.
        const QList<Screens::DrawnText> texts = paintedTextsIn(view, item);
        // Looks for a text ending in an ellipsis (U+2026) whose remainder is part of the name. The
        // second condition keeps some other shortened text in the row from passing for it.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [&name](const Screens::DrawnText& text) {
            return text.text.endsWith(QChar(0x2026)) && name.contains(text.text.chopped(1).trimmed());
        }));
        // Sent straight to the viewport, so the test does not depend on the pointer's place or the
        // tooltip delay. The event carries the point twice, in the viewport's coordinates and in
        // the screen's.
        QHelpEvent help(QEvent::ToolTip, item.center(), view->viewport()->mapToGlobal(item.center()));
        QCoreApplication::sendEvent(view->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // Checks the beginning alone, so the tooltip may say more after the name.
        QVERIFY2(shownToolTip(QToolTip::text()).startsWith(name), qPrintable(QToolTip::text()));
        // The tooltip belongs to the application and not to this list, so it is put away before
        // another test looks for one.
        QToolTip::hideText();
    }

    // A row draws its company's tones in the palette's colours: the avatar, the standing pill, the top item's dot.
    void rowPaintsItsTones()
    {
        ListEnv env;
        standin::setBookCompanies(env.server, QString(), QJsonArray{company("e", "Echo", "exposed")},
                                  QJsonArray{QJsonObject{{"kind", "filing"},
                                                         {"level", "due"},
                                                         {"text", "Prepare"},
                                                         {"company_id", "e"},
                                                         {"company_name", "Echo"}}});
        std::unique_ptr<DeskCompaniesList> list(env.make());
        QTRY_VERIFY(env.store.loaded());
        QListView* view = list->listView();
        QTRY_VERIFY(view->model()->rowCount() > 1);
        QCOMPARE(list->rows().company(1)->id, QStringLiteral("e"));
        // Grabs the rectangle of Echo's row and nothing else, so a colour used elsewhere on the
        // page cannot satisfy the checks.
        const QImage shot = view->viewport()->grab(view->visualRect(view->model()->index(1, 0))).toImage();
        // Looks for one pixel of exactly this colour. Smoothed edges blend with what lies behind
        // them, but a filled shape has pixels of the pure colour inside.
        const auto painted = [&shot](const QColor& colour) {
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixelColor(x, y).rgb() == colour.rgb())
                        return true;
            return false;
        };
        QVERIFY(painted(Palette::companies::avatarRose)); // "e" hashes to the sixth avatar
        QVERIFY(painted(Palette::status::badFill)); // the overdue pill
        QVERIFY(painted(Palette::companies::dueDot)); // the due item's dot
    }

    void readOnlyBookHidesAdding()
    {
        ListEnv env;
        // The book is opened with the viewer role before the list is made, so the list is built
        // for a reader from the start.
        env.openBook(QStringLiteral("owner-x"), QStringLiteral("viewer"));
        standin::setBookCompanies(env.server, QStringLiteral("owner-x"), QJsonArray{company("a", "Alpha", "clear")});
        std::unique_ptr<DeskCompaniesList> list(env.make());
        QTRY_VERIFY(env.store.loaded());
        // The buttons are not there at all: the list returns null for them, which is more than
        // having them hidden.
        QVERIFY(!list->addButton());
        QVERIFY(!list->importButton());
        // The request has to name the opened book in its header, which is how the server knows
        // whose companies to return.
        QCOMPARE(env.server.requests("GET", "/pelmar/companies").first().header("X-Book"), QByteArray("owner-x"));
    }

    void searchTypedFilters()
    {
        ListEnv env;
        QJsonArray companies;
        // Six companies are enough for the search field to show; the list of three in
        // tabsCountsAndRowPress() goes without one.
        for (int i = 0; i < 6; ++i)
            companies.append(company(QString::number(i), QStringLiteral("Company %1").arg(i), "clear"));
        standin::setBookCompanies(env.server, QString(), companies);
        std::unique_ptr<DeskCompaniesList> list(env.make());
        QTRY_VERIFY(env.store.loaded());
        QVERIFY(list->searchField()->isVisibleTo(list.get()));
        list->searchField()->lineEdit()->setFocus();
        // The text starts in the middle of a word: "any 3" is found inside "Company 3" and in no
        // other name.
        QTest::keyClicks(list->searchField()->lineEdit(), QStringLiteral("any 3"));
        QCOMPARE(list->model().upToDateCompanies().size(), 1);
    }

    // Typing and the filter tabs change the rows in place: the view is told which rows went and came, never handed
    // a whole new list, and shows what a list built afresh shows, each block's card closed at its ends, laid out to
    // its last row.
    // A reload keeps the rows of the companies still there: the row the keyboard is on stays current while a company
    // leaves, one comes and another moves to the other block, and the rows read as a fresh list's do.
    void reloadKeepsTheCurrentCompany()
    {
        ListEnv env;
        QJsonArray companies;
        // Numbers are padded to two digits, so that order by name and order by number agree:
        // "Company 04" sorts before "Company 10". Even numbers are due and odd ones clear, six of
        // each.
        for (int i = 0; i < 12; ++i)
            companies.append(company(QString::number(i), QStringLiteral("Company %1").arg(i, 2, 10, QLatin1Char('0')),
                                     i % 2 ? "clear" : "due"));
        standin::setBookCompanies(env.server, QString(), companies);
        std::unique_ptr<DeskCompaniesList> list(env.make());
        QTRY_VERIFY(env.store.loaded());
        // Twelve companies plus three rows that are not companies.
        QTRY_COMPARE(list->rows().rowCount(), 12 + 3);
        QListView* view = list->listView();
        // Finds a row by its shown name, and returns an invalid index when no row has it. Looking
        // it up again after the reload gives the company's new place.
        const auto rowOf = [view](const QString& name) {
            for (int row = 0; row < view->model()->rowCount(); ++row)
                if (view->model()->index(row, 0).data(Qt::DisplayRole).toString() == name)
                    return view->model()->index(row, 0);
            return QModelIndex();
        };
        view->setFocus();
        view->setCurrentIndex(rowOf(QStringLiteral("Company 07")));
        // Created after the first load, so it counts resets caused by the reload alone.
        QSignalSpy resets(&list->rows(), &QAbstractItemModel::modelReset);

        // The entry is replaced while positions and ids still agree. After removeAt(2) everything
        // behind it moves down by one, and companies[4] would be company 5.
        companies[4] = company("4", "Company 04", "clear");
        companies.removeAt(2);
        companies.append(company("20", "Company 20", "due"));
        standin::setBookCompanies(env.server, QString(), companies);
        await(env.store.load());
        // Twelve less the one removed plus the one added is twelve again, so this count alone
        // would not show the change; the names are checked below.
        QCOMPARE(env.store.companies().size(), 12);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(view->currentIndex(), rowOf(QStringLiteral("Company 07")));
        QVERIFY(!rowOf(QStringLiteral("Company 02")).isValid());
        // Built from scratch over the same list model, as the measure of what the rows ought to
        // read after being changed in place.
        CompanyRowsModel fresh(list->model());
        CompanyRowsModel& shown = list->rows();
        QCOMPARE(shown.rowCount(), fresh.rowCount());
        for (int row = 0; row < fresh.rowCount(); ++row) {
            for (int role : {int(CompanyRowsModel::KindRole), int(CompanyRowsModel::CompanyIdRole),
                             int(CompanyRowsModel::BlockRole), int(CompanyRowsModel::FirstInBlockRole),
                             int(CompanyRowsModel::LastInBlockRole), int(Qt::DisplayRole)})
                QCOMPARE(shown.index(row).data(role), fresh.index(row).data(role));
        }
        QCOMPARE(rowOf(QStringLiteral("Company 04")).data(CompanyRowsModel::BlockRole).toString(),
                 QStringLiteral("clear"));
    }

    // The row the keyboard is on stays on its company across a reload that moves it, moves the rows around it or
    // leaves it alone: Return then opens that company, and the rows stand in the order a fresh list puts them.
    void keyboardRowFollowsItsCompanyAcrossAReload_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("changed"); // the company the reload changes
        QTest::addColumn<QString>("status"); // its standing after
        // The first two cases change the focused company itself, and the third changes a different
        // one. Odd numbers start out due, so "due" keeps company 5 in its block and "clear" moves
        // it across.
        QTest::newRow("its own row moves within its block") << "5" << 5 << "due";
        QTest::newRow("its own row moves to the other block") << "5" << 5 << "clear";
        QTest::newRow("another row moves past it") << "7" << 1 << "clear";
    }
    void keyboardRowFollowsItsCompanyAcrossAReload()
    {
        QFETCH(QString, focused);
        QFETCH(int, changed);
        QFETCH(QString, status);
        ListEnv env;
        QJsonArray companies;
        // The reverse of the reload test above: odd numbers are due here and even ones clear.
        for (int i = 0; i < 12; ++i)
            companies.append(company(QString::number(i), QStringLiteral("Company %1").arg(i, 2, 10, QLatin1Char('0')),
                                     i % 2 ? "due" : "clear"));
        standin::setBookCompanies(env.server, QString(), companies);
        std::unique_ptr<DeskCompaniesList> list(env.make());
        QTRY_VERIFY(env.store.loaded());
        QTRY_COMPARE(list->rows().rowCount(), 12 + 3);
        QListView* view = list->listView();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        // No row was chosen by the test, so taking the focus must itself have made one current.
        // The Down presses need it as their starting point.
        QVERIFY(view->currentIndex().isValid());
        // Bounded at 20 presses, more than the 15 rows, so a company that cannot be reached fails
        // the next check instead of looping for ever.
        for (int step = 0; step < 20 && view->currentIndex().data(CompanyRowsModel::CompanyIdRole) != focused; ++step)
            QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().data(CompanyRowsModel::CompanyIdRole).toString(), focused);
        QSignalSpy resets(&list->rows(), &QAbstractItemModel::modelReset);

        // A new name sorts the company elsewhere: "Company 05" → "Company 10b", "Company 01" → "Company 99".
        const QString name = changed == 5 ? QStringLiteral("Company 10b") : QStringLiteral("Company 99");
        // Nothing has been removed, so a company's position in the array is still its id.
        companies[changed] = company(QString::number(changed), name, status);
        standin::setBookCompanies(env.server, QString(), companies);
        await(env.store.load());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(view->currentIndex().data(CompanyRowsModel::CompanyIdRole).toString(), focused);
        // The focus has to stay as well as the current row, because the Return key below goes to
        // the view.
        QVERIFY(view->hasFocus());
        CompanyRowsModel fresh(list->model());
        QCOMPARE(list->rows().rowCount(), fresh.rowCount());
        for (int row = 0; row < fresh.rowCount(); ++row)
            QCOMPARE(list->rows().index(row).data(Qt::DisplayRole), fresh.index(row).data(Qt::DisplayRole));
        // Laid out in that order, top to bottom.
        QTRY_VERIFY(view->visualRect(list->rows().index(fresh.rowCount() - 1)).bottom() + 1 == view->height());
        for (int row = 1; row < fresh.rowCount(); ++row)
            QVERIFY(view->visualRect(list->rows().index(row)).top()
                    >= view->visualRect(list->rows().index(row - 1)).bottom());
        // No company has been opened until now, so the one entry expected next is the work of this
        // key press.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(env.opened.size(), 1);
        QCOMPARE(env.opened.constFirst().first, focused);
    }

    void searchAndFiltersChangeRowsInPlace()
    {
        ListEnv env;
        // Repeats every six companies: positions 0, 2 and 4 are clear, the other three are not, so
        // both blocks are well filled.
        const char* statuses[] = {"clear", "due", "clear", "exposed", "clear", "review"};
        QJsonArray companies;
        // Numbers divisible by 3 are Granite, 14 of the 40. They fall on statuses 0 and 3, seven
        // clear and seven exposed, so a search for them leaves rows in both blocks.
        for (int i = 0; i < 40; ++i)
            companies.append(company(QString::number(i),
                                     QStringLiteral("%1 Trading %2").arg(i % 3 ? "Harbour" : "Granite").arg(i),
                                     statuses[i % 6]));
        standin::setBookCompanies(env.server, QString(), companies);
        std::unique_ptr<DeskCompaniesList> list(env.make());
        QTRY_VERIFY(env.store.loaded());
        QTRY_COMPARE(list->rows().rowCount(), 40 + 3);
        QListView* view = list->listView();
        QSignalSpy resets(&list->rows(), &QAbstractItemModel::modelReset);
        // Compares the shown rows with newly built ones for the current search and filter, then
        // checks that the last row ends at the view's lower edge. It returns a bool instead of
        // asserting, so QTRY_VERIFY can ask again until the layout has caught up.
        const auto shownAsFresh = [&]() -> bool {
            CompanyRowsModel fresh(list->model());
            CompanyRowsModel& shown = list->rows();
            if (fresh.rowCount() != shown.rowCount())
                return false;
            for (int row = 0; row < fresh.rowCount(); ++row) {
                for (int role : {int(CompanyRowsModel::KindRole), int(CompanyRowsModel::CompanyIdRole),
                                 int(CompanyRowsModel::FirstInBlockRole), int(CompanyRowsModel::LastInBlockRole),
                                 int(Qt::DisplayRole)}) {
                    if (fresh.index(row).data(role) != shown.index(row).data(role))
                        return false;
                }
            }
            const QRect last = view->visualRect(shown.index(shown.rowCount() - 1));
            return view->height() == last.bottom() + 1;
        };
        QLineEdit* field = list->searchField()->lineEdit();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("granite"));
        QCOMPARE(list->model().search(), QStringLiteral("granite"));
        QTRY_VERIFY(shownAsFresh());
        QTest::mouseClick(list->filterTab("action"), Qt::LeftButton);
        QTRY_VERIFY(shownAsFresh());
        // Takes off one letter and adds more, so the field reads "granit trading 1": the rows
        // change once by widening the search and then with each key typed.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral(" trading 1"));
        QTRY_VERIFY(shownAsFresh());
        QTest::mouseClick(list->filterTab("clear"), Qt::LeftButton);
        QTRY_VERIFY(shownAsFresh());
        // No company has "zz" in its name, so the rows give way to the one that says nothing
        // matches.
        QTest::keyClicks(field, QStringLiteral("zz"));
        QTRY_VERIFY(shownAsFresh());
        QCOMPARE(list->rows().kind(0), CompanyRowsModel::Kind::NoMatch);
        // Removes one character at a time, so the list passes through each wider search on its way
        // back and not straight to the full list.
        while (!field->text().isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        QTRY_VERIFY(shownAsFresh());
        QTest::mouseClick(list->filterTab("all"), Qt::LeftButton);
        QTRY_VERIFY(shownAsFresh());
        QCOMPARE(list->rows().rowCount(), 40 + 3);
        // Counted over the whole run of typing and tab changes, so a single reset at any step
        // would fail here.
        QCOMPARE(resets.size(), 0);
    }
};

// The .moc include below must follow the class, as it holds the meta-object code that Q_OBJECT
// calls for.
BOARDLYN_TEST(CompaniesListViewTest)
#include "CompaniesListViewTest.moc"
