// The meeting library's screens: the history page in its states, its row menu and delete dialog, the save sheet and
// the home page, each against an in-process stand-in holding the demo meetings (or none, or failing).
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "FakeTranscriptionSession.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "Seed.h"
#include "StandIn.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "library/HistoryStore.h"
#include "auth/AuthService.h"
#include "library/HistoryEntriesModel.h"
#include "library/HistoryList.h"
#include "library/views/DeskHistory.h"
#include "library/views/DeskHome.h"
#include "library/views/HistoryMenu.h"
#include "library/views/SaveMeetingSheet.h"
#include "net/TokenStorage.h"
#include "routes/Routes.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/DeskDialogs.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

struct LibraryWorld {
    standin::StandIn server;
    DeskDialogs dialogs;
    FakeTranscriptionSession* job = nullptr;
    std::unique_ptr<AppServices> services;

    // `meetings` demo meetings; with `failing` every history listing answers 503.
    explicit LibraryWorld(int meetings = 210, bool failing = false)
    {
        standin::installServiceRoutes(server);
        server.start();
        // A fixed time, from which the demo meetings are also dated, so the screens don't change
        // with the day they are made. The seeding below reads this clock and so must come before
        // the clock is moved into the options.
        auto clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 16), QTime(10, 30), QTimeZone::utc()));
        standin::setHistory(server, standin::demoHistory(clock->now(), meetings));
        if (failing)
            server.script("GET", QStringLiteral("/history"),
                          standin::Reply::detail(503, QStringLiteral("The service is busy. Try again shortly.")), 100);
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("library"));
        options.apiBase = server.baseUrl();
        auto preferences = std::make_unique<MemoryPreferences>();
        // Set while the preferences are still held here; the next line moves them into the
        // options.
        preferences->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        options.preferences = std::move(preferences);
        options.clock = std::move(clock);
        auto session = std::make_unique<FakeTranscriptionSession>();
        // Taken before the move below. The pointer only borrows the fake, so that a recipe can set
        // the job's state once the services hold it.
        job = session.get();
        options.transcription = std::move(session);
        services = std::make_unique<AppServices>(std::move(options));
        Screens::signInDemo(*services);
    }
};

// A new world at each call, with its own server and history, so replies scripted for one screen
// don't reach another. Call it once in a recipe and keep the reference.
LibraryWorld& libraryWorld(int meetings = 210, bool failing = false)
{
    return *new LibraryWorld(meetings, failing); // lives as long as the screen tool
}

// Waits for a loaded key as well as for loading to end, since a list that has not begun its first
// load isn't loading either. Pass false where the list is meant to stay unloaded, or the wait
// would have nothing to end it.
DeskHistory* historyPage(LibraryWorld& w, bool waitForList = true)
{
    auto* page = new DeskHistory(*w.services, w.dialogs, {.reveal = [](const QString&) {}});
    page->list().setDebounceInterval(0);
    page->resize(1132, 860);
    page->show();
    if (waitForList)
        Screens::settle([page] { return page->list().loadedKey().has_value() && !page->list().loading(); },
                        "the history");
    return page;
}

// Waits on the shared history store, not on the page. The first-run screen has no meetings, so it
// depends on the store counting an empty history as loaded.
DeskHome* homePage(LibraryWorld& w)
{
    auto* page = new DeskHome(*w.services, [] {});
    Screens::settle([&w] { return w.services->historyStore().loaded(); }, "the recent meetings");
    return page;
}

TranscriptionSnapshot uploading()
{
    TranscriptionSnapshot snapshot;
    snapshot.state = NativeTranscriptionState::uploading(0.427);
    snapshot.filenames = {QStringLiteral("quarterly_board_review.m4a")};
    return snapshot;
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "library-history", [] { return historyPage(libraryWorld()); }, QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-history-loading",
    [] {
        LibraryWorld& w = libraryWorld();
        // Held back for 20000 ms, so the list is still waiting when the page is handed over. It is
        // scripted before the page exists, because the page's first request has to meet it.
        standin::Reply slow = standin::Reply::empty(200);
        slow.delayMs = 20000;
        w.server.script("GET", QStringLiteral("/history"), slow, 10);
        return historyPage(w, false);
    },
    QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-history-empty", [] { return historyPage(libraryWorld(0)); }, QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-history-error", [] { return historyPage(libraryWorld(0, true)); }, QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-history-filtered",
    [] {
        DeskHistory* page = historyPage(libraryWorld());
        page->list().setKind(QStringLiteral("board"));
        Screens::settle([page] { return !page->list().loading(); }, "the filtered history");
        return page;
    },
    QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-history-searching",
    [] {
        DeskHistory* page = historyPage(libraryWorld());
        page->searchField()->setText(QStringLiteral("quarterly pension review"));
        // The list is given the text directly, so the search doesn't hang on which signals the
        // field sends when its text is set from code.
        page->list().setSearchText(page->searchField()->text());
        // The first load is already over here, so loading() alone could be false with the old rows
        // still in place. The query must match the field too.
        Screens::settle(
            [page] { return page->list().query() == page->searchField()->text() && !page->list().loading(); },
            "the search results");
        return page;
    },
    QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-history-job",
    [] {
        LibraryWorld& w = libraryWorld();
        // Set before the page is built, so the page opens on an upload already under way.
        w.job->setSnapshot(uploading());
        return historyPage(w);
    },
    QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-history-menu",
    [] {
        DeskHistory* page = historyPage(libraryWorld());
        page->pressEntry(page->entryOf(QStringLiteral("demo-002")), true);
        return page;
    },
    QSize(1132, 860))
BOARDLYN_SHEET_SCREEN(
    "library-history-delete",
    [] {
        LibraryWorld& w = libraryWorld();
        DeskHistory* page = historyPage(w);
        // The page is here only for its loaded list, which the dialog takes along with the second
        // row. at(1) needs at least two rows, which the default 210 meetings provide.
        page->hide();
        return Screens::onBackdrop(new DeleteMeetingDialog(page->list().rows().at(1), page->list()));
    },
    QSize(760, 420))
BOARDLYN_SHEET_SCREEN(
    "library-save-sheet",
    [] {
        LibraryWorld& w = libraryWorld();
        NativeTranscriptionResult result;
        result.jobID = QStringLiteral("job-1");
        result.filename = QStringLiteral("in_person_board.m4a");
        return Screens::onBackdrop(new SaveMeetingSheet(
            w.services->history(),
            {result, QStringLiteral("Board meeting"), QString(), QString(), std::nullopt, std::nullopt}, {}));
    },
    QSize(760, 620))
BOARDLYN_SHEET_SCREEN(
    "library-save-sheet-update",
    [] {
        LibraryWorld& w = libraryWorld();
        // The last field names the stored meeting demo-002, where the sheet above passes nullopt.
        // There is no recording, so the result is left at its default.
        return Screens::onBackdrop(
            new SaveMeetingSheet(w.services->history(),
                                 {{},
                                  QStringLiteral("Audit committee"),
                                  QStringLiteral("Northwind Trust"),
                                  QStringLiteral("Quorum present.\nTwo apologies received.\nNext meeting in March."),
                                  std::nullopt,
                                  QStringLiteral("demo-002")},
                                 {}));
    },
    QSize(760, 620))
BOARDLYN_PAGE_SCREEN(
    "library-home", [] { return homePage(libraryWorld()); }, QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-home-first-run", [] { return homePage(libraryWorld(0)); }, QSize(1132, 860))
BOARDLYN_PAGE_SCREEN(
    "library-home-job",
    [] {
        LibraryWorld& w = libraryWorld();
        w.job->setSnapshot(uploading());
        return homePage(w);
    },
    QSize(1132, 860))
