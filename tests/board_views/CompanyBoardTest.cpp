#include "board/views/CompanyBoard.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "board/CompanyBoardModel.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "board/surveys/views/SurveysCard.h"
#include "board/views/BoardPackListRow.h"
#include "board/views/PoliciesCard.h"
#include "board/views/PortalCard.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "platform/Clipboard.h"
#include "routes/Routes.h"
#include "ui/Card.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/FormSheet.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/RowMenu.h"
#include "ui/SideColumns.h"
#include "ui/TextChip.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QUrlQuery>

using standin::Reply;

namespace {

// Texts of the KitTexts named `name` under `root`, in layout order.
QStringList textsOf(const QWidget* root, const QString& name)
{
    // The texts come in the order of the object tree, which follows creation. A row added by a
    // later reload therefore comes last here even when it is drawn higher up; titlesAsDrawn is for
    // those cases. Visibility is asked relative to the window, so a hidden section's texts are
    // left out.
    QStringList out;
    for (const KitText* text : root->findChildren<KitText*>(name))
        if (text->isVisibleTo(root->window()))
            out.append(text->text());
    return out;
}

// The pack titles under `root`, top to bottom as drawn.
QStringList titlesAsDrawn(const QWidget* root)
{
    QList<const KitText*> shown;
    for (const KitText* text : root->findChildren<KitText*>("PackTitle"))
        if (text->isVisibleTo(root->window()))
            shown.append(text);
    // Each text's own y counts from its direct parent, so titles in different rows are comparable
    // only once mapped to `root`. A title at y 8 in a row that starts at y 60 sorts as 68.
    std::sort(shown.begin(), shown.end(), [root](const KitText* a, const KitText* b) {
        return a->mapTo(root, QPoint()).y() < b->mapTo(root, QPoint()).y();
    });
    QStringList out;
    for (const KitText* text : std::as_const(shown))
        out.append(text->text());
    return out;
}

// Finds the row by pack id, hidden rows included, and gives null when there is none. Tests compare
// the returned pointers across a reload to tell a kept row from one made again.
BoardPackListRow* packRow(const QWidget* root, const QString& id)
{
    for (BoardPackListRow* row : root->findChildren<BoardPackListRow*>())
        if (row->packId() == id)
            return row;
    return nullptr;
}

// `name` under `root` while the user can see it, else null.
QWidget* shown(const QWidget* root, const QString& name)
{
    // Only the first widget of that name is looked at: if it is hidden the answer is null, even if
    // a later one of the same name can be seen.
    QWidget* widget = root->findChild<QWidget*>(name);
    return widget && widget->isVisibleTo(root->window()) ? widget : nullptr;
}

// Opens `menu` as the user does and chooses the entry reading `label`; false when there is none.
bool chooseInMenu(RowMenu* menu, const QString& label)
{
    // Callers pass the result of a findChild straight in, so a menu that isn't there counts as a
    // failed choice instead of a crash.
    if (!menu)
        return false;
    QTest::mouseClick(menu, Qt::LeftButton);
    // Asked for after the click, since the click is what opens the menu.
    if (!menu->popup())
        return false;
    for (PlainPress* entry : menu->popup()->findChildren<PlainPress*>()) {
        if (entry->accessibleName() == label) {
            QTest::mouseClick(entry, Qt::LeftButton);
            // Leaves the loop right after the click: the choice may redraw the card that holds the
            // menu, so the remaining entries must not be touched any more.
            return true;
        }
    }
    // Closes the menu again, so a label that wasn't found doesn't leave a popup over the test's
    // next step.
    menu->setOpen(false);
    return false;
}

// One pack as the list request gives it. A null `at` leaves "meeting_at" out altogether, which is
// how an undated pack is made. The fixed two documents are the "2 papers" that the tests expect on
// a draft's row.
QJsonObject packJson(const QString& id, const QString& title, const QJsonValue& at, const QString& status)
{
    QJsonObject pack{{"id", id}, {"title", title}, {"status", status}, {"documents", 2}};
    if (!at.isNull())
        pack.insert("meeting_at", at);
    return pack;
}

// The app's services against the stand-in, signed in, with a company whose board has a portal, three packs and a
// library; the clock stands at 10 March 2026, noon UTC.
struct BoardRig {
    // Members are destroyed in reverse order, so the dialogs go before the services. A board
    // returned by open() should likewise be declared after the rig, so that it is gone before the
    // services and dialogs it was given.
    ServicesRig rig;
    DeskDialogs dialogs;

    BoardRig()
    {
        // The routes are in place before the services are made and signed in, so that no request
        // can come before there is something to answer it.
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        // The fixed time decides which packs are past. Against 10 March 2026 the December 2025
        // meeting is over and the one on 20 March is still to come, whatever day the tests run.
        rig.clock->set(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc()));
        standin::setBookCompanies(rig.server, QString(),
                                  QJsonArray{QJsonObject{{"id", "co-1"}, {"name", "Northwind Trading Ltd"},
                                                         {"standing", QJsonObject{{"status", "clear"},
                                                                                  {"reasons", QJsonArray()},
                                                                                  {"missing_facts", QJsonArray()}}},
                                                         {"facts", QJsonObject()}}});
        // Listed in another order than the tab shows: the past pack first and the undated one
        // before the dated one. A test that finds "Q1 meeting" above "Away day" thus proves that
        // the packs were sorted.
        setPacks(QJsonArray{packJson("bp-past", "Q4 meeting", "2025-12-01T10:00:00Z", "published"),
                            packJson("bp-undated", "Away day", QJsonValue(), "draft"),
                            packJson("bp-next", "Q1 meeting", "2026-03-20T09:30:00Z", "published")});
    }

    // The board of co-1 with these packs.
    void setPacks(const QJsonArray& packs)
    {
        // Portal and members are handed over again with each call, so a portal changed earlier in
        // a test goes back to these values. An open tab notices nothing until its next load.
        const QJsonArray members{QJsonObject{{"person_id", "p-1"}, {"name", "Ada Obi"}, {"role", "Chair"},
                                             {"code", "ADA-1"}, {"invite", "Hello Ada, code ADA-1"}}};
        standin::setBoard(rig.server, "co-1",
                          QJsonObject{{"portal",
                                       QJsonObject{{"link", "https://portal.test/b/co-1"},
                                                   {"code", "GUEST1"},
                                                   {"enabled", true},
                                                   {"invite", "Join us"},
                                                   {"members", members}}},
                                      {"packs", packs},
                                      {"board", QJsonArray{"Ada Obi", "Ben Eze"}}});
    }

    std::unique_ptr<CompanyBoard> open(const QString& companyId = QStringLiteral("co-1"))
    {
        // Returns as soon as the tab is shown, with its first load still under way. Callers wait
        // on loaded() before they look at packs, except where the unloaded state is itself the
        // point, as in portalCardStates.
        auto board = std::make_unique<CompanyBoard>(*rig.services, dialogs, PelmarCompanyDetail{}, companyId);
        board->resize(1100, 900);
        board->show();
        return board;
    }
    static bool loaded(const CompanyBoard& board)
    {
        // Having packs is not enough, as a reload may be running over them; the model must also be
        // idle. It holds too after a load in which a request failed, which failedLoadThenSuccess
        // depends on.
        return board.model().packs().has_value() && !board.model().isLoading();
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending runs once for each row of it. Tests that need services
// make their own BoardRig, so nothing carries over from one test to the next.
class CompanyBoardTest : public QObject {
    Q_OBJECT
private slots:
    void sideColumnsThreshold_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("sideBySide");
        // The two columns need 360 for the side, 16 between them and at least 240 for the main
        // one, 616 together. At 615.5 they stack and at exactly 616 they fit, so the limit itself
        // counts as side by side and a fraction isn't rounded up.
        QTest::newRow("615.5") << 615.5 << false;
        QTest::newRow("616") << 616.0 << true;
        QTest::newRow("800") << 800.0 << true;
    }
    void sideColumnsThreshold()
    {
        QFETCH(qreal, width);
        QFETCH(bool, sideBySide);
        QCOMPARE(SideColumns::sideBySide(width, 360, 16, 240), sideBySide);
    }

    void sideColumnsPlacesBothChildren()
    {
        QWidget host;
        // The numbers are the side column's width, the gap and the main column's least width.
        // Which child is which depends on the order of adding: the first is the main column, the
        // second the side one.
        auto* columns = new SideColumns(360, 16, 240, &host);
        auto* main = new QWidget(&host);
        main->setFixedHeight(100);
        auto* side = new QWidget(&host);
        side->setFixedHeight(60);
        columns->addWidget(main);
        columns->addWidget(side);
        columns->setGeometry(QRect(0, 0, 616, 400));
        // At 616 the main column gets what the side one leaves, 616 - 360 - 16 = 240, and the side
        // column starts at 240 + 16 = 256.
        QCOMPARE(main->geometry(), QRect(0, 0, 240, 100));
        QCOMPARE(side->geometry(), QRect(256, 0, 360, 60));
        // Side by side, the taller child sets the height: 100 against 60.
        QCOMPARE(columns->heightForWidth(616), 100);
        // One pixel less and the children stack, both over the full 615. The side one starts at
        // 100 + 16 = 116, and the whole is 100 + 16 + 60 = 176 high.
        columns->setGeometry(QRect(0, 0, 615, 400));
        QCOMPARE(main->geometry(), QRect(0, 0, 615, 100));
        QCOMPARE(side->geometry(), QRect(0, 116, 615, 60));
        QCOMPARE(columns->heightForWidth(615), 176);
        // A third child: no space asked, nothing placed.
        auto* third = new QWidget(&host);
        columns->addWidget(third);
        QCOMPARE(columns->sizeHint(), QSize(0, 0));
        // The main column still has its stacked place from the 615 layout. Two children at 900
        // would have given it a width of 900 - 360 - 16 = 524, so an unchanged rectangle shows
        // that nothing was placed.
        const QRect before = main->geometry();
        columns->setGeometry(QRect(0, 0, 900, 400));
        QCOMPARE(main->geometry(), before);
    }

    // What the secretary sees: upcoming packs by date with the next one marked, then the past, the library row and
    // the portal card beside them.
    void showsPacksLibraryAndPortal()
    {
        BoardRig rig;
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        QWidget* upcoming = board->findChild<QWidget*>("BoardUpcoming");
        QWidget* past = board->findChild<QWidget*>("BoardPast");
        QVERIFY(upcoming && past);
        QCOMPARE(textsOf(upcoming, "PackTitle"), QStringList({"Q1 meeting", "Away day"}));
        QCOMPARE(textsOf(upcoming, "PackDate"),
                 QStringList({"Fri, 20 March 2026 at 09:30", "No date yet"}));
        // A published pack tells how many have read it and will attend, while a draft tells its
        // number of papers and that the board hasn't got it yet.
        QCOMPARE(textsOf(upcoming, "PackStatus"),
                 QStringList({"Read by 0 of 2 \u00B7 0 of 2 attending", "2 papers \u00B7 not yet sent to the board"}));
        // Two packs are upcoming but a single one may carry the tag.
        QCOMPARE(upcoming->findChildren<QLabel*>("NextTag").size(), 1);
        QCOMPARE(textsOf(past, "PackTitle"), QStringList({"Q4 meeting"}));
        QCOMPARE(textsOf(board.get(), "LibraryLine"),
                 QStringList({"Add the MEMART, policies and board charter so directors always have them"}));
        QVERIFY(board->portalCard());
        // The link is shown without its scheme; shownLink below covers that rule by itself.
        QCOMPARE(textsOf(board->portalCard(), "PortalLink"), QStringList({"portal.test/b/co-1"}));
        QVERIFY(textsOf(board.get(), "BoardError").isEmpty());

        // A row opens its pack in the editor, which takes the tab until its back link; the list comes back
        // reloaded, showing what was done in the editor.
        auto rows = upcoming->findChildren<BoardPackListRow*>();
        // The first row in the object tree is taken to be the earliest upcoming pack; the
        // comparison with "bp-next" below confirms it.
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        QTRY_VERIFY(board->editorView());
        QCOMPARE(board->model().openPack(), std::optional<QString>("bp-next"));
        // The editor view appears before its pack has loaded, so this needs a wait of its own
        // ahead of the lines that read through the pack.
        QTRY_VERIFY(board->editorView()->editor().pack());
        QCOMPARE(board->editorView()->editor().pack()->title, QStringLiteral("Q1 meeting"));
        QVERIFY(board->editorView()->isVisible());
        // While the editor has the tab the list may be either hidden or gone; both are accepted.
        QVERIFY(!board->findChild<QWidget*>("BoardUpcoming") || !board->findChild<QWidget*>("BoardUpcoming")->isVisible());
        QVERIFY(board->editorView()->editor().error().isEmpty());
        QTest::mouseClick(board->editorView()->publishButton(), Qt::LeftButton); // "Withdraw"
        QTRY_COMPARE(board->editorView()->editor().pack()->status, QStringLiteral("draft"));
        // Counted before leaving the editor, so that the comparison below shows one further list
        // request caused by going back, no matter how many came earlier.
        const int loads = rig.rig.server.count("GET", "/pelmar/companies/co-1/board-packs");
        QTest::mouseClick(board->editorView()->findChild<PlainPress*>("backLink"), Qt::LeftButton);
        // The list is awaited first and the removal of the editor second, as the two need not
        // happen in the same step.
        QTRY_VERIFY(shown(board.get(), "BoardUpcoming"));
        QTRY_VERIFY(!board->editorView());
        QTRY_COMPARE(rig.rig.server.count("GET", "/pelmar/companies/co-1/board-packs"), loads + 1);
        // Both rows now read as drafts. The withdrawal was made in the editor, so the first row
        // can have learnt of it only from the reload.
        QTRY_COMPARE(textsOf(board->findChild<QWidget*>("BoardUpcoming"), "PackStatus"),
                     QStringList({"2 papers \u00B7 not yet sent to the board",
                                  "2 papers \u00B7 not yet sent to the board"}));
    }

    // A reload once made the whole list again, so the row the keyboard was on lost the focus. Rows are kept by pack:
    // a changed pack is redrawn in its own row, a new one adds one row, a gone one's row goes.
    void aReloadKeepsEachPacksRow()
    {
        BoardRig rig;
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        // Qt reports a focus widget only while one of the application's windows is active, so
        // without this wait the focus checks could fail for reasons that have nothing to do with
        // the rows.
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
        QWidget* upcoming = shown(board.get(), "BoardUpcoming");
        QVERIFY(upcoming);
        QCOMPARE(titlesAsDrawn(upcoming), QStringList({"Q1 meeting", "Away day"}));
        // Guarded pointers turn null when their row is destroyed. A plain pointer could not show
        // that, and a new row might even be given the old address.
        const QPointer<BoardPackListRow> away = packRow(board.get(), "bp-undated");
        const QPointer<BoardPackListRow> next = packRow(board.get(), "bp-next");
        QVERIFY(away && next);
        // The undated pack takes the focus because it is in both of the later lists, while the
        // packs above it change, come and go.
        away->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), away.data());

        QJsonObject retitled = standin::boardPack(rig.rig.server, "bp-next");
        retitled.insert("title", "Q1 board meeting");
        standin::setBoardPack(rig.rig.server, retitled);
        rig.setPacks(QJsonArray{packJson("bp-past", "Q4 meeting", "2025-12-01T10:00:00Z", "published"),
                                packJson("bp-undated", "Away day", QJsonValue(), "draft"),
                                packJson("bp-audit", "Audit committee", "2026-04-02T14:00:00Z", "draft"),
                                packJson("bp-next", "Q1 board meeting", "2026-03-20T09:30:00Z", "published")});
        // load() is a coroutine: the call comes back while its requests are still running, so the
        // result is awaited through what the list shows.
        QCoro::Task<> reload = board->model().load();
        // The new pack of 2 April belongs between 20 March and the undated one. Its row is the
        // last to be made, so the order must be read from positions on screen and not from the
        // object tree.
        QTRY_COMPARE(titlesAsDrawn(upcoming), QStringList({"Q1 board meeting", "Audit committee", "Away day"}));
        QCOMPARE(packRow(board.get(), "bp-next"), next.data());
        QCOMPARE(packRow(board.get(), "bp-undated"), away.data());
        // Counts the row widgets whether visible or not, so an old row that was merely hidden
        // would show up as a fourth.
        QCOMPARE(upcoming->findChildren<BoardPackListRow*>().size(), 3);
        // 14:00 UTC reads as 15:00 here, whereas the meeting of 20 March keeps its UTC hour. The
        // zone of the rig's clock goes over to summer time between the two dates, so the offset
        // must be taken for the meeting's own day.
        QCOMPARE(textsOf(packRow(board.get(), "bp-audit"), "PackDate"), QStringList({"Thu, 2 April 2026 at 15:00"}));
        QCOMPARE(QApplication::focusWidget(), away.data());
        QCOMPARE(titlesAsDrawn(shown(board.get(), "BoardPast")), QStringList({"Q4 meeting"}));

        // This list drops a pack from the upcoming section and the only one from the past section,
        // to check both that a row goes and that an emptied section goes.
        rig.setPacks(QJsonArray{packJson("bp-undated", "Away day", QJsonValue(), "draft"),
                                packJson("bp-audit", "Audit committee", "2026-04-02T14:00:00Z", "draft")});
        QCoro::Task<> again = board->model().load();
        QTRY_COMPARE(titlesAsDrawn(upcoming), QStringList({"Audit committee", "Away day"}));
        // Null means that the row was destroyed and not just hidden.
        QVERIFY(!next);
        QVERIFY(!shown(board.get(), "BoardPast"));
        QCOMPARE(upcoming->findChildren<BoardPackListRow*>().size(), 2);
        QCOMPARE(QApplication::focusWidget(), away.data());
        // A kept row opens the pack it shows.
        QTest::keyClick(away, Qt::Key_Space);
        QTRY_COMPARE(board->model().openPack(), std::optional<QString>("bp-undated"));
    }

    // The rows tell a meeting's day and time in the clock's zone, not the device's (UTC here): late evening in New
    // York is already the next day in UTC, just past midnight in Auckland is still the day before.
    void packDatesInTheClocksZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tile");
        // New York is four hours behind UTC on that date: 02:30 on the 21st becomes 22:30 on the
        // 20th.
        QTest::newRow("west") << QByteArray("America/New_York") << "2026-03-21T02:30:00Z"
                              << "Fri, 20 March 2026 at 22:30"
                              << "20 Mar";
        // Auckland is still on summer time then, thirteen hours ahead: 11:30 on the 20th becomes
        // 00:30 on the 21st.
        QTest::newRow("east") << QByteArray("Pacific/Auckland") << "2026-03-20T11:30:00Z"
                              << "Sat, 21 March 2026 at 00:30"
                              << "21 Mar";
        // A bare date is taken as midnight in the clock's own zone and isn't shifted. Read as
        // midnight UTC it would have shown 13:00 in Auckland.
        QTest::newRow("a day") << QByteArray("Pacific/Auckland") << "2026-03-20"
                               << "Fri, 20 March 2026 at 00:00"
                               << "20 Mar";
    }
    void packDatesInTheClocksZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, at);
        QFETCH(QString, line);
        QFETCH(QString, tile);
        BoardRig rig;
        // Set before the tab is opened, so the rows are made with this zone from the start.
        rig.rig.clock->setTimeZone(QTimeZone(zone));
        standin::setBoard(rig.rig.server, "co-1",
                          QJsonObject{{"packs", QJsonArray{packJson("bp-late", "Late meeting", at, "published")}},
                                      {"board", QJsonArray{"Ada Obi"}}});
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        QWidget* upcoming = board->findChild<QWidget*>("BoardUpcoming");
        QVERIFY(upcoming);
        QCOMPARE(textsOf(upcoming, "PackDate"), QStringList({line}));
        QWidget* day = upcoming->findChild<QWidget*>("PackDay");
        QVERIFY(day);
        // The day tile is drawn apart from the date line and must come to the same day, so its
        // accessible name is checked as well.
        QCOMPARE(day->accessibleName(), tile);
    }

    // A failed load shows its words under the list; the next load clears them as it starts.
    void failedLoadThenSuccess()
    {
        BoardRig rig;
        rig.rig.server.script("GET", "/pelmar/companies/co-1/board-library", Reply::detail(500, "The library is down."));
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        QTRY_COMPARE(textsOf(board.get(), "BoardError"), QStringList({"The library is down."}));
        QVERIFY(shown(board.get(), "BoardEmpty")); // the first load failed: an empty list
        // The empty list offers to start a pack; the side cards go portal, surveys, policies.
        PmButton* start = board->findChild<PmButton*>("BoardStartPack");
        QVERIFY(start && start->isVisible());
        QCOMPARE(start->title(), QStringLiteral("Start a board pack"));
        QWidget* side = board->findChild<QWidget*>("BoardSide");
        QVERIFY(side);
        // The expected order from top to bottom. The surveys card is found by type, so it is
        // checked for null before its geometry is read.
        const QList<QWidget*> cards{static_cast<QWidget*>(board->portalCard()), board->findChild<SurveysCard*>(),
                                    board->policiesCard()};
        QVERIFY(cards.at(1));
        // Each card has to end above the start of the next, which proves the order and also that
        // no two overlap.
        for (qsizetype i = 1; i < cards.size(); ++i)
            QVERIFY(cards.at(i - 1)->geometry().bottom() < cards.at(i)->geometry().top());
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(rig.dialogs.isOpen());
        rig.dialogs.close();
        QVERIFY(board->findChild<QWidget*>("PortalPlaceholder"));
        // Opening a pack and coming back is how the second load is started here: the editor's back
        // link reloads the list.
        board->model().openPackId("bp-next");
        QTRY_VERIFY(board->editorView());
        QTest::mouseClick(board->editorView()->findChild<PlainPress*>("backLink"), Qt::LeftButton);
        QTRY_VERIFY(shown(board.get(), "BoardUpcoming"));
        QTRY_VERIFY(textsOf(board.get(), "BoardError").isEmpty());
        QVERIFY(!shown(board.get(), "BoardEmpty"));
    }

    void portalCardStates()
    {
        BoardRig rig;
        standin::setBoard(rig.rig.server, "co-2", QJsonObject{});
        // The delayed reply keeps the load open for 150 ms, which makes the placeholder
        // observable. The null portal that then comes means the company has none, which is another
        // state than not knowing yet.
        rig.rig.server.script("GET", "/pelmar/companies/co-2/board-portal",
                              Reply::json(QJsonObject{{"portal", QJsonValue::Null}}).after(150));
        auto board = rig.open(QStringLiteral("co-2"));
        QVERIFY(board->findChild<QWidget*>("PortalPlaceholder")); // not loaded yet
        QTRY_VERIFY(BoardRig::loaded(*board));
        PmButton* create = board->findChild<PmButton*>("PortalCreate");
        QVERIFY(create);
        // Guarded, so that a tab which answers the creation by replacing its card is caught: the
        // pointer would be null by the time of the check below.
        const QPointer<PortalCard> card(board->portalCard());
        QTest::mouseClick(create, Qt::LeftButton);
        QTRY_VERIFY(board->findChild<RowMenu*>("PortalMenu"));
        // The card that sent the request is the one that shows its reply.
        QVERIFY(card);
        QCOMPARE(board->portalCard(), card.data());
        QVERIFY(card->isVisible());
        QCOMPARE(rig.rig.server.count("POST", "/pelmar/companies/co-2/board-portal"), 1);
        QCOMPARE(board->model().portalState(), CompanyBoardModel::PortalState::Loaded);
        QCOMPARE(textsOf(board->portalCard(), "PortalLink"), QStringList({"portal.boardlyn.com/b/co-2"}));
        // The toggle sends the opposite of what shows.
        QVERIFY(!board->findChild<QWidget*>("PortalOffNotice"));
        QVERIFY(chooseInMenu(board->findChild<RowMenu*>("PortalMenu"), QStringLiteral("Turn the portal off")));
        QTRY_COMPARE(rig.rig.server.count("PATCH", "/pelmar/companies/co-2/board-portal"), 1);
        // The body is compared whole, so the request must carry the new state and nothing else.
        QCOMPARE(rig.rig.server.requests("PATCH", "/pelmar/companies/co-2/board-portal").first().json().toObject(),
                 QJsonObject({{"enabled", false}}));
        // The chip is looked up again on each try, because the card may have been redrawn since
        // the last one. The same goes for the menu, which is found anew for each choice.
        QTRY_COMPARE(board->findChild<TextChip*>("PortalChip")->text(), QStringLiteral("Off"));
        // Off, the card says so and offers to turn it back on.
        QTRY_VERIFY(board->findChild<QWidget*>("PortalOffNotice"));
        QVERIFY(board->findChild<QWidget*>("PortalOffNotice")->isVisible());
        QVERIFY(chooseInMenu(board->findChild<RowMenu*>("PortalMenu"), QStringLiteral("Turn the portal on")));
        QTRY_COMPARE(rig.rig.server.count("PATCH", "/pelmar/companies/co-2/board-portal"), 2);
        // Turning it on again is the second PATCH, so the last request is the one to read.
        QCOMPARE(rig.rig.server.requests("PATCH", "/pelmar/companies/co-2/board-portal").last().json().toObject(),
                 QJsonObject({{"enabled", true}}));
        QTRY_VERIFY(!board->findChild<QWidget*>("PortalOffNotice"));
    }

    // Each director's menu: the invitation to WhatsApp as it was written, the bare code with "Copied" on the row,
    // and a new code only once the user confirms.
    void memberMenu()
    {
        BoardRig rig;
        QJsonObject portal = standin::board(rig.rig.server, "co-1").value("portal").toObject();
        QJsonArray members = portal.value("members").toArray();
        QJsonObject ada = members.at(0).toObject();
        // The text has the characters that would spoil an address if left unescaped: "&" would end
        // the parameter, "#" would start the fragment, and the line break has to survive as well.
        ada.insert("invite", "Hello Ada & co?\nYour code: ADA-1 #board");
        members.replace(0, ada);
        portal.insert("members", members);
        QJsonObject data = standin::board(rig.rig.server, "co-1");
        data.insert("portal", portal);
        standin::setBoard(rig.rig.server, "co-1", data);
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        PortalCard* card = board->portalCard();
        // Both helpers search the card on each call, since copying or resetting a code may redraw
        // the rows and leave an earlier pointer dangling.
        const auto rowMenu = [card] { return card->findChild<RowMenu*>("PortalMemberMenu"); };
        const auto inviteTitle = [card] { return card->findChild<PmButton*>("PortalInvite")->title(); };
        QTRY_VERIFY(rowMenu());

        QVERIFY(chooseInMenu(rowMenu(), QStringLiteral("Send invite on WhatsApp")));
        QCOMPARE(rig.rig.opener->opened.size(), 1);
        const QUrl chat = rig.rig.opener->opened.first();
        QCOMPARE(chat.scheme(), QStringLiteral("https"));
        // Fully decoded, the parameter must give back the invitation character for character. An
        // unescaped "&" would have cut it after "Hello Ada ".
        QCOMPARE(QUrlQuery(chat).queryItemValue("text", QUrl::FullyDecoded),
                 QStringLiteral("Hello Ada & co?\nYour code: ADA-1 #board"));

        QVERIFY(chooseInMenu(rowMenu(), QStringLiteral("Copy code only")));
        QCOMPARE(rig.rig.services->clipboard().text(), QStringLiteral("ADA-1"));
        // The word appears on the director's invitation button, as the menu that was used has
        // closed by then.
        QTRY_COMPARE(inviteTitle(), QStringLiteral("Copied"));

        // Declined: nothing is sent and the code stays.
        QVERIFY(chooseInMenu(rowMenu(), QStringLiteral("Reset code")));
        auto* question = qobject_cast<ConfirmDialog*>(rig.dialogs.content());
        QVERIFY(question);
        QCOMPARE(question->titleLabel()->text(),
                 QString::fromUtf8("Give Ada Obi a new code? Their old code stops working and they\u2019ll need to "
                                   "sign in again."));
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        // The count is read only once the dialog has gone, when declining has run its course.
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.rig.server.count("POST", "/pelmar/companies/co-1/board-portal/members/p-1/code"), 0);

        QVERIFY(chooseInMenu(rowMenu(), QStringLiteral("Reset code")));
        question = qobject_cast<ConfirmDialog*>(rig.dialogs.content());
        QVERIFY(question);
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.rig.server.count("POST", "/pelmar/companies/co-1/board-portal/members/p-1/code"), 1);
        // The new code is made on the server's side, so it is read from there instead of being
        // expected as a fixed text.
        const QString code = standin::board(rig.rig.server, "co-1")
                                 .value("portal").toObject().value("members").toArray().at(0).toObject()
                                 .value("code").toString();
        QVERIFY(code != QLatin1String("ADA-1"));
        // value(0) gives an empty member while the list has none, so the condition can be tried
        // again and again until the new code has arrived.
        QTRY_VERIFY(board->model().portal() && board->model().portal()->memberList().value(0).code == code);
        QVERIFY(card->errorText().isEmpty());
    }

    void portalControlsKeepTheFocus_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("a director's invitation copied") << "PortalInvite";
        QTest::newRow("the link copied") << "PortalCopyLink";
        QTest::newRow("guest access unfolded") << "PortalGuestFold";
    }
    // A control pressed from the keyboard changes the card around it and keeps the focus.
    void portalControlsKeepTheFocus()
    {
        QFETCH(QString, control);
        BoardRig rig;
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
        PortalCard* card = board->portalCard();
        // Guarded, since a control that is made again during the redraw would lose the focus; the
        // check after the key press tells whether the same widget is still there.
        const QPointer<PlainPress> pressed = card->findChild<PlainPress*>(control);
        QVERIFY(pressed);
        pressed->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pressed.data());
        QTest::keyClick(pressed, Qt::Key_Space);
        // Unfolding shows in the code that appears, while the two copying buttons show it in their
        // own title.
        if (control == "PortalGuestFold")
            QTRY_COMPARE(textsOf(card, "PortalGuestCode"), QStringList{"GUEST1"});
        else
            QTRY_COMPARE(card->findChild<PmButton*>(control)->title(), QStringLiteral("Copied"));
        QVERIFY(pressed);
        QCOMPARE(QApplication::focusWidget(), pressed.data());
    }

    // The guest code, made as the fold opens, comes next to the fold in the Tab order.
    void theGuestCodeTabsAfterItsFold()
    {
        BoardRig rig;
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
        PortalCard* card = board->portalCard();
        auto* fold = card->findChild<PlainPress*>("PortalGuestFold");
        QVERIFY(fold);
        fold->setFocus(Qt::TabFocusReason);
        QTest::keyClick(fold, Qt::Key_Space);
        // The copy button doesn't exist until the fold has opened, so the Tab key must wait for
        // the code to appear.
        QTRY_COMPARE(textsOf(card, "PortalGuestCode"), QStringList{"GUEST1"});
        // Keys go to whichever widget has the focus, as a user's would. Going forward and back
        // again shows that the two are neighbours in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), card->findChild<QWidget*>("PortalGuestCopy"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), fold);
    }

    // A new guest code from the card's sheet shows on the tab's card.
    void guestCodeReachesTheTabsCard()
    {
        BoardRig rig;
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        PortalCard* card = board->portalCard();
        // The code is shown only while the fold is open, and the comparison at the end reads
        // visible texts.
        card->setGuestOpen(true);
        card->changeGuestCode();
        auto* sheet = qobject_cast<FormSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        // The sheet is accepted as it stands, with nothing typed; the check below expects that
        // alone to bring another code.
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!rig.dialogs.isOpen());
        const QString code = standin::board(rig.rig.server, "co-1").value("portal").toObject().value("code").toString();
        QVERIFY(code != QLatin1String("GUEST1"));
        QTRY_COMPARE(textsOf(card, "PortalGuestCode"), QStringList({code}));
        // Model and card must both have the new code, and the card must be the one that opened the
        // sheet.
        QCOMPARE(board->model().portal()->code, code);
        QCOMPARE(board->portalCard(), card);
    }

    // The portal's address comes from the service: only a web address with a host is opened.
    void portalLinkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://portal.test/b/1" << true;
        QTest::newRow("http") << "http://portal.test/b/1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("smb") << "smb://server/share" << false;
        QTest::newRow("custom") << "boardlyn-x://run" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("mailto") << "mailto:a@b.test" << false;
    }
    void portalLinkOpensOnlyWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        BoardRig rig;
        DeskPortal portal;
        portal.link = link;
        portal.enabled = true;
        // The card is made alone, without the tab or a load, so each link reaches it exactly as
        // written in the table.
        PortalCard card({rig.rig.services->pelmar(), rig.rig.services->clipboard(), rig.rig.services->urlOpener(),
                         rig.dialogs},
                        "co-1", CompanyBoardModel::PortalState::Loaded, portal, {});
        card.show();
        QVERIFY(chooseInMenu(card.findChild<RowMenu*>("PortalMenu"), QStringLiteral("Open the portal")));
        // For a refused link the menu entry is still there and can be chosen; what must not happen
        // is a call to the opener.
        QCOMPARE(rig.rig.opener->opened.size(), opens ? 1 : 0);
        // Copying always gives the link as sent, and says so on the button.
        QTest::mouseClick(card.findChild<PmButton*>("PortalCopyLink"), Qt::LeftButton);
        QCOMPARE(rig.rig.services->clipboard().text(), link);
        QTRY_COMPARE(card.findChild<PmButton*>("PortalCopyLink")->title(), QStringLiteral("Copied"));
    }

    // The card's faces as the secretary meets them at the side column's width: nothing they need is cut, a member
    // is a name (" · Secretary" for the company secretary alone) over the code, and the guest code shows whole.
    void portalCardFacesAtTheColumnsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("side column") << 360;
        QTest::newRow("stacked, narrow window") << 560;
    }
    void portalCardFacesAtTheColumnsWidth()
    {
        QFETCH(int, width);
        BoardRig rig;
        DeskPortal portal;
        portal.link = QStringLiteral("https://portal.boardlyn.com/b/co-006");
        portal.code = QStringLiteral("GUEST-5521");
        portal.enabled = true;
        portal.invite = QStringLiteral("Join us");
        portal.members = QList<BoardPortalMember>{
            {QStringLiteral("p-1"), QStringLiteral("Adaeze Okafor"), QStringLiteral("Chair"), QStringLiteral("ADA-4821"), {}},
            {QStringLiteral("p-3"), QStringLiteral("Ngozi Eze"), QStringLiteral("secretary"), QStringLiteral("NGO-1954"), {}},
            {QStringLiteral("p-4"), QStringLiteral("Bola Ade"), QStringLiteral("Secretary"), QStringLiteral("BOL-2210"), {}}};
        const PortalCard::Services services{rig.rig.services->pelmar(), rig.rig.services->clipboard(),
                                            rig.rig.services->urlOpener(), rig.dialogs};
        // One card is taken through its faces in turn: not loaded, loaded without a portal, loaded
        // with one. The later steps thus also check that setPortal clears away the face before.
        PortalCard card(services, "co-1", CompanyBoardModel::PortalState::NotLoaded, std::nullopt, {});
        card.setFixedWidth(width);
        card.show();
        // The waiting card has a fixed height and no text at all, not even a heading.
        QCOMPARE(card.sizeHint().height(), 72);
        QVERIFY(textsOf(&card, QString()).isEmpty());

        card.setPortal(CompanyBoardModel::PortalState::Loaded, std::nullopt);
        QTRY_VERIFY(card.findChild<PmButton*>("PortalCreate"));
        QCOMPARE(card.findChild<PmButton*>("PortalCreate")->title(), QStringLiteral("Create portal"));
        QCOMPARE(textsOf(&card, "PortalCreateText"),
                 QStringList{"A private link with a personal access code for each director. They read papers, comment, "
                             "RSVP and vote \u2014 no sign-up. It works until you turn it off or delete the company."});

        card.setPortal(CompanyBoardModel::PortalState::Loaded, portal);
        card.setGuestOpen(true);
        QTRY_VERIFY(card.findChild<KitText*>("PortalGuestCode"));
        // As tall as its column makes it at that width.
        card.setFixedHeight(card.heightForWidth(width));
        QCOMPARE(textsOf(&card, "PortalLink"), QStringList{"portal.boardlyn.com/b/co-006"});
        QCOMPARE(textsOf(&card, "PortalMemberName"), (QStringList{"Adaeze Okafor", "Ngozi Eze", "Bola Ade"}));
        // Three members but one mark: "secretary" and "Secretary" are told apart by case. The
        // lower-case word is the role on record, as in portalCardMarksTheSecretaryOnRecord, while
        // the other is a title that somebody may hold on the board.
        QCOMPARE(textsOf(&card, "PortalMemberRole"), QStringList{" \u00B7 Secretary"});
        QCOMPARE(textsOf(&card, "PortalMemberCode"), (QStringList{"ADA-4821", "NGO-1954", "BOL-2210"}));
        QCOMPARE(textsOf(&card, "PortalGuestCode"), QStringList{"GUEST-5521"});
        QVERIFY(card.findChild<PmButton*>("PortalGuestCopy"));
        for (KitText* text : card.findChildren<KitText*>()) {
            if (!text->isVisibleTo(&card))
                continue;
            // Taken in the card's coordinates, because a text can have all the room it asks for
            // and still hang over the card's edge. The two checks below cover the two faults
            // separately.
            const QRect shown(text->mapTo(&card, QPoint(0, 0)), text->size());
            // A wrapping text is whole when it has the height that its width calls for; a single
            // line is whole when it is at least as wide as it wishes to be.
            const bool whole = text->hasHeightForWidth() ? text->heightForWidth(text->width()) <= text->height()
                                                         : text->width() >= text->sizeHint().width();
            QVERIFY2(whole,
                     qPrintable(QStringLiteral("\"%1\" is cut at %2").arg(text->text()).arg(width)));
            QVERIFY2(card.rect().contains(shown), qPrintable(QStringLiteral("\"%1\" runs out of the card").arg(text->text())));
        }
    }

    // The directors and the secretary on the company's record make the portal's list; the secretary's row says so.
    void portalCardMarksTheSecretaryOnRecord()
    {
        BoardRig rig;
        const auto person = [](const char* id, const char* name, const char* role) {
            return QJsonObject{{"id", id}, {"name", name}, {"role", role}, {"appointed_on", "2023-02-01"}};
        };
        // Added to the company's record, while the board's own member list still has Ada alone.
        // Ngozi's name on the card can therefore come only from the record.
        standin::setCompanyExtras(rig.rig.server, "co-1",
                                  QJsonObject{{"people", QJsonArray{person("p-1", "Ada Obi", "director"),
                                                                    person("p-4", "Ngozi Eze", "secretary")}}});
        auto board = rig.open();
        QTRY_VERIFY(BoardRig::loaded(*board));
        QTRY_COMPARE(textsOf(board->portalCard(), "PortalMemberName"), (QStringList{"Ada Obi", "Ngozi Eze"}));
        const QList<KitText*> roles = board->portalCard()->findChildren<KitText*>("PortalMemberRole");
        QCOMPARE(roles.size(), 1);
        QCOMPARE(roles.first()->text(), QStringLiteral(" \u00B7 Secretary"));
        // One mark isn't enough, it must be on the right row: the widget holding it must also hold
        // the second name, Ngozi's.
        QVERIFY(roles.first()->parentWidget()->isAncestorOf(
            board->portalCard()->findChildren<KitText*>("PortalMemberName").value(1)));
    }

    void shownLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::newRow("https") << "https://portal.test/b" << "portal.test/b";
        // Both schemes go wherever they stand in the text and not only at its start.
        QTest::newRow("both, everywhere") << "https://a.test/?next=http://b.test" << "a.test/?next=b.test";
    }
    void shownLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        QCOMPARE(PortalCard::shownLink(link), shown);
    }

    // The company page hosts the tab; a start tab naming a pack opens it at once.
    void companyPageHostsTheTab()
    {
        BoardRig rig;
        // The part after the slash is the id of the pack to open.
        DeskCompanyPage page(*rig.rig.services, rig.dialogs, "co-1", QStringLiteral("board/bp-next"));
        page.resize(1280, 900);
        page.show();
        QTRY_VERIFY(page.board());
        // Already set when the tab appears, so it needs no wait, unlike the editor and its pack,
        // which follow.
        QCOMPARE(page.board()->model().openPack(), std::optional<QString>("bp-next"));
        QTRY_VERIFY(page.board()->editorView());
        QTRY_VERIFY(page.board()->editorView()->editor().pack());
        QCOMPARE(page.board()->editorView()->editor().pack()->id, QStringLiteral("bp-next"));
    }

    // A start pack opens before the tab's first load answers: the portal that load brings still reaches the editor.
    void startPackEditorGetsThePortalWhenItArrives()
    {
        BoardRig rig;
        // The demo pack takes the id that the start tab asks for, and is published, so the warning
        // about the portal is the only one the editor should have left to show.
        QJsonObject pack = standin::demoBoardPack();
        pack.insert("id", "bp-next");
        pack.insert("status", "published");
        standin::setBoardPack(rig.rig.server, pack);
        const QJsonObject portal = standin::board(rig.rig.server, "co-1").value("portal").toObject();
        // Only the portal's reply is held back, so that the editor can open its pack while the tab
        // doesn't know of a portal yet.
        rig.rig.server.script("GET", "/pelmar/companies/co-1/board-portal",
                              Reply::json(QJsonObject{{"portal", portal}}).after(300));
        DeskCompanyPage page(*rig.rig.services, rig.dialogs, "co-1", QStringLiteral("board/bp-next"));
        page.resize(1380, 860);
        page.show();
        QTRY_VERIFY(page.board() && page.board()->editorView() && page.board()->editorView()->editor().pack());
        // Kept to prove that the portal reaches this very editor: replacing it once the load ends
        // could throw away what the user was doing.
        BoardPackEditorView* editor = page.board()->editorView();
        if (!page.board()->model().portal()) // the portal's reply is held back; on a slow machine it may be in
            QCOMPARE(editor->warningText(),
                     QStringLiteral("Directors can't see it yet \u2014 create the board portal on the Board tab."));
        QTRY_VERIFY(page.board()->model().portal());
        QCOMPARE(page.board()->editorView(), editor);
        QTRY_VERIFY(editor->warningText().isEmpty());
        QVERIFY(editor->papersReadyButton());
        QVERIFY(chooseInMenu(editor->packMenu(), QStringLiteral("View the portal")));
        // value(0) gives an empty address when nothing was opened, so a failure shows as a
        // comparison and not as a crash.
        QCOMPARE(rig.rig.opener->opened.value(0), QUrl("https://portal.test/b/co-1"));
    }

    // The pack opened inside the company page is part of the page: the page scrolls it, every card is whole inside
    // it, and its two columns sit side by side while the room holds them, else the side one goes under the main one.
    void editorGeometryInsideTheCompanyPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("1380") << 1380 << true;
        // The side column stays beside a main column of 420 or more: a 900-wide page stacks them.
        QTest::newRow("1000") << 1000 << true;
        // Side by side the editor needs 420 + 16 + 380 = 816. A 900-wide page falls short of that
        // because the page around it takes more than the remaining 84.
        QTest::newRow("900") << 900 << false;
        QTest::newRow("640") << 640 << false;
    }
    void editorGeometryInsideTheCompanyPage()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        BoardRig rig;
        QJsonObject pack = standin::demoBoardPack();
        pack.insert("id", "bp-next");
        standin::setBoardPack(rig.rig.server, pack);
        DeskCompanyPage page(*rig.rig.services, rig.dialogs, "co-1", QStringLiteral("board/bp-next"));
        page.resize(width, 860);
        page.show();
        QTRY_VERIFY(page.board() && page.board()->editorView() && page.board()->editorView()->editor().pack());
        BoardPackEditorView* editor = page.board()->editorView();
        QWidget* main = editor->findChild<QWidget*>("packMainColumn");
        QWidget* side = editor->findChild<QWidget*>("packSideColumn");
        QVERIFY(main && side);
        auto* scroll = page.findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Long enough to scroll, and the page is what scrolls, once the layouts have settled.
        QTRY_VERIFY(editor->height() >= editor->heightForWidth(editor->width()));
        // The editor takes its full height and exceeds what can be seen, so the scrolling is left
        // to the page around it.
        QTRY_VERIFY(editor->height() > scroll->viewport()->height());
        QTRY_VERIFY(scroll->widget()->height() > scroll->viewport()->height());
        // Only the left and right edges of this are used: running past the bottom is expected of a
        // page that scrolls.
        const QRect room = scroll->viewport()->rect();
        // The first card that is cut or runs off the page.
        const auto cutCard = [&]() -> QString {
            // Everything is measured afresh on each call, so the check can be repeated until the
            // layouts have settled. It returns words instead of a bool so that a failure says what
            // went wrong.
            for (Card* card : editor->findChildren<Card*>()) {
                if (!card->isVisibleTo(editor))
                    continue;
                const QRect shown(card->mapTo(editor, QPoint(0, 0)), card->size());
                // A card counts as cut when it reaches outside the editor or has been squeezed
                // below its own minimum height.
                if (!editor->rect().contains(shown) || card->height() < card->minimumSizeHint().height())
                    return QStringLiteral("a card is cut");
                const QRect onPage(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
                if (onPage.left() < room.left() || onPage.right() > room.right())
                    return QStringLiteral("a card runs off the page");
            }
            return {};
        };
        // An empty text means that no card was found at fault.
        QTRY_COMPARE(cutCard(), QString());
        // The agenda's presenter line shows all of its words, wrapping where the column is narrow.
        const QList<KitText*> presenters = editor->findChildren<KitText*>("itemPresenter");
        QVERIFY(!presenters.isEmpty());
        for (KitText* presenter : presenters)
            QTRY_VERIFY2(presenter->hasHeightForWidth()
                             ? presenter->height() >= presenter->heightForWidth(presenter->width())
                             : presenter->width() >= presenter->sizeHint().width(),
                         qPrintable(presenter->text()));
        if (sideBySide) {
            QCOMPARE(side->width(), 380);
            // QRect::right() is the last pixel inside, x + width - 1, hence the added 1 before the
            // gap of 16.
            QCOMPARE(side->x(), main->geometry().right() + 1 + 16);
            QCOMPARE(side->y(), main->y());
        } else {
            // Stacked, the side column gives up its 380 and takes the main column's width and left
            // edge.
            QCOMPARE(side->width(), main->width());
            QCOMPARE(side->x(), main->x());
            // bottom() is likewise the last pixel inside. At least the gap is asked for, not an
            // exact distance.
            QVERIFY(side->y() >= main->geometry().bottom() + 16);
        }
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below; without it the
// Q_OBJECT class would lack its meta-object and Qt Test could not find the slots.
BOARDLYN_TEST(CompanyBoardTest)
#include "CompanyBoardTest.moc"
