// The board pack editor as a draft, published (with and without the portal), the reference library, a failed load,
// and its sheets, against an in-process stand-in holding the demo pack.
#include "FakeClock.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "book/OpenBook.h"
#include "net/PelmarAPI.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "FakeFilePanels.h"
#include "MemoryClipboard.h"
#include "RecordingUrlOpener.h"
#include "board/packs/views/ActionsCard.h"
#include "board/packs/views/AgendaSection.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "board/packs/views/PackSheets.h"
#include "board/packs/views/ResolutionsCard.h"
#include "board/packs/views/CommentsCard.h"
#include "platform/Clock.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "ui/ConfirmDialog.h"
#include "ui/PmField.h"
#include "ui/RowMenu.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "net/HttpExchange.h"
#include "ui/Palette.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Builds each board pack screen around a real editor page talking to an in-process server, so a
// screen differs from the next by its data and a few calls. An edit shapes the demo pack, the
// server gets it, the page loads it over the API, and boardPackWindow returns once a pack or an
// error has arrived. Screens that need a sheet, menu or reply box then drive the page through its
// own methods and return the window. The page and the window's dialog layer share one DeskDialogs,
// which is also where a screen finds the sheet it has just opened.
struct BoardPackWorld {
    standin::StandIn server;
    std::unique_ptr<QNetworkAccessManager> network = makeNetworkAccess();
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    // Members are built in the order they are declared, so secrets and prefs must stay above
    // tokens, prefs and events above book, and dialogs above confirmer. Moving one below its user
    // would hand out a reference to an object not yet constructed.
    TokenStorage tokens{secrets, prefs};
    FakeClock clock;
    AppEvents events;
    OpenBook book{prefs, events};
    FakeSessionRefresher refresher;
    // Left empty until the constructor body, because the API takes the server's base address,
    // which is read only after start().
    std::unique_ptr<PelmarAPI> api;
    DeskDialogs dialogs;
    DialogConfirmer confirmer{dialogs};
    FakeFilePanels panels;
    MemoryClipboard clipboard;
    RecordingUrlOpener urls;
    SystemClock wallClock;

    BoardPackWorld()
    {
        standin::installBoardPackRoutes(server);
        server.start();
        refresher.result = false;
        tokens.setTokens(QStringLiteral("tok-screens"), QStringLiteral("refresh-screens"));
        api = std::make_unique<PelmarAPI>(*network, server.baseUrl(), tokens, clock, book, refresher);
    }
    // The page's tools carry wallClock, the system clock, while the API above was given the
    // FakeClock. Sample times meant to look recent on the page should therefore be worked out from
    // the real time, as busyBoardPack does.
    PackTools tools() { return {dialogs, confirmer, panels, clipboard, urls, wallClock}; }
};

struct BoardPackShown {
    QWidget* window;
    BoardPackEditorView* page;
    BoardPackWorld* world;
};

// The only meeting in the list given to the editor. It has both notice and minutes text.
PelmarMeeting linkedMeeting()
{
    PelmarMeeting meeting;
    meeting.id = QStringLiteral("mt-1");
    meeting.kind = QStringLiteral("board");
    meeting.meetingDate = QStringLiteral("2026-11-20");
    meeting.notice = QStringLiteral("Notice of the Q3 board meeting");
    meeting.minutes = QStringLiteral("Minutes of the Q3 board meeting");
    return meeting;
}

// The `enabled` flag separates two of the three portal cases: a portal that is on and one that
// exists but is off. The third, no portal at all, is a std::nullopt passed to boardPackWindow
// instead of a call to this.
DeskPortal boardPackPortal(bool enabled)
{
    return DeskPortal{QStringLiteral("https://portal.boardlyn.com/b/co-006"), QStringLiteral("KX4821"), enabled,
                      QString(), std::nullopt};
}

// `edit` shapes the demo pack before the page loads it.
BoardPackShown boardPackWindow(const std::function<void(QJsonObject&)>& edit = {}, std::optional<DeskPortal> shownPortal = {},
                     bool library = false, bool failing = false)
{
    auto* world = new BoardPackWorld; // lives as long as the screen tool
    // This is a local copy: the edit changes it before it goes to the server, and its id is read
    // again below to tell the page which pack to load. An edit must therefore leave "id" in place.
    QJsonObject pack = standin::demoBoardPack();
    if (edit)
        edit(pack);
    standin::setBoardPack(world->server, pack);
    // The wildcard stands in for the pack's id, so the page's GET is answered with a 404 even
    // though the pack was stored just above. It has to be scripted before the page is built, or
    // the page could load the pack first.
    if (failing)
        world->server.script("GET", QStringLiteral("/pelmar/board-packs/*"),
                             standin::Reply::detail(404, QStringLiteral("This board pack no longer exists.")));
    auto* window = new QWidget;
    // Without auto-fill a plain child widget does not paint its palette's Window colour. The
    // holder below gets the same two settings, since it lies over the window and would otherwise
    // decide the background itself.
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Palette::canvas);
    window->setPalette(palette);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new BoardPackEditorView(*world->api, world->tools(),
                                         {pack.value("id").toString(), {linkedMeeting()}, shownPortal, library});
    // The editor scrolls with the page that hosts it, as in the company page.
    auto* scroll = new QScrollArea(window);
    scroll->setFocusPolicy(Qt::NoFocus); // as the company page's own scroll area
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the holder follow the viewport's width. Without it the holder would keep its own size,
    // and with the horizontal bar switched off a wider page would be cut at the right.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(true);
    holder->setPalette(palette);
    auto* padded = new QVBoxLayout(holder);
    // The side margins take 80 pixels, so at the window's width of 1380 the page gets 1300, less
    // the vertical scroll bar where that takes up room.
    padded->setContentsMargins(40, 28, 40, 64);
    padded->addWidget(page);
    scroll->setWidget(holder);
    column->addWidget(scroll);
    // Tied to the same DeskDialogs that tools() hands the page, so what the page opens there
    // belongs to this window.
    new DeskDialogLayer(window, world->dialogs);
    window->resize(1380, 860);
    window->show();
    // Either outcome ends the wait. Testing for the pack alone would keep the load-failed screen
    // waiting for something that cannot arrive. Callers that read pack() straight afterwards
    // depend on this wait having seen one.
    Screens::settle([page] { return page->editor().pack() || !page->editor().error().isEmpty(); }, "the pack");
    return {window, page, world};
}

// Inserting under an existing key replaces its value, so this works whatever status the pack had.
// Its signature matches the `edit` parameter, which lets screens pass it by name.
void publishBoardPack(QJsonObject& pack) { pack.insert("status", "published"); }

// A published pack in use: resolutions in each state, a discussion and attendance answers.
void busyBoardPack(QJsonObject& pack)
{
    publishBoardPack(pack);
    // Three hours before the run, 10,800 seconds, in UTC. A fixed date would make the comments
    // look older with each run.
    const QString now = QDateTime::currentDateTimeUtc().addSecs(-3600 * 3).toString(Qt::ISODate);
    // Covers three kinds of comment: cm-1 is tied to page 4 of a document, cm-2 answers it through
    // parent_id, and cm-3 names no document and is visible to the secretary. The ids doc-b here
    // and it-c in the declarations refer to entries that this function does not add, so they must
    // match the demo pack.
    pack.insert("comments",
                QJsonArray{QJsonObject{{"id", "cm-1"}, {"document_id", "doc-b"}, {"author", "Ada Obi"}, {"author_kind", "member"},
                                       {"body", "Why did receivables rise by a third in September?"}, {"page", 4},
                                       {"resolved", false}, {"created_at", now}},
                           QJsonObject{{"id", "cm-2"}, {"document_id", "doc-b"}, {"parent_id", "cm-1"}, {"author", "Company secretary"},
                                       {"author_kind", "secretary"}, {"body", "Two large invoices were raised on 29 September."},
                                       {"resolved", false}, {"created_at", now}},
                           QJsonObject{{"id", "cm-3"}, {"author", "Tunde Bello"}, {"author_kind", "member"},
                                       {"body", "Could the auditors join by video?"}, {"visibility", "secretary"},
                                       {"resolved", false}, {"created_at", now}}});
    pack.insert("rsvps", QJsonArray{QJsonObject{{"name", "Ada Obi"}, {"status", "in_person"}},
                                    QJsonObject{{"name", "Tunde Bello"}, {"status", "apologies"}}});
    pack.insert("declarations", QJsonArray{QJsonObject{{"id", "dc-1"}, {"item_id", "it-c"}, {"name", "Tunde Bello"},
                                                       {"interest", "A partner of the audit firm is his brother"}}});
    // One action for each status, with different gaps: the open one has an owner and a due date,
    // the done one has an owner and done_by but no date, and the one in progress has neither owner
    // nor date.
    pack.insert("actions",
                QJsonArray{QJsonObject{{"id", "ac-1"}, {"title", "Circulate the depot payback analysis"}, {"owner", "Ada Obi"},
                                       {"due_on", "2026-12-04"}, {"status", "open"}},
                           QJsonObject{{"id", "ac-2"}, {"title", "Send the signed accounts to the auditors"},
                                       {"owner", "Grace Mensah"}, {"status", "done"}, {"done_by", "Grace Mensah"}},
                           QJsonObject{{"id", "ac-3"}, {"title", "Book the venue for the AGM"}, {"status", "in_progress"}}});
    // The tallies are written by hand and must agree with the votes: rs-1 lists one vote for, so
    // its tally is 1 for and 1 in total. rs-2 is closed with totals only, and rs-3 is a draft with
    // no tally. Keep rs-3 third, because the resolution sheet's screen picks it by position.
    pack.insert("resolutions",
                QJsonArray{QJsonObject{{"id", "rs-1"}, {"title", "Approve the Q3 management accounts"},
                                       {"text", "the management accounts to 30 September be approved"}, {"kind", "ordinary"},
                                       {"status", "open"}, {"show_results", true},
                                       {"tally", QJsonObject{{"for", 1}, {"against", 0}, {"abstain", 0}, {"total", 1}}},
                                       {"votes", QJsonArray{QJsonObject{{"name", "Ada Obi"}, {"choice", "for"}, {"signed", false}}}}},
                           QJsonObject{{"id", "rs-2"}, {"title", "Appoint the auditors"}, {"text", "Resolved that KPM & Co be appointed"},
                                       {"kind", "special"}, {"status", "closed"}, {"outcome", "passed"}, {"show_results", true},
                                       {"tally", QJsonObject{{"for", 3}, {"against", 0}, {"abstain", 0}, {"total", 3}}}},
                           QJsonObject{{"id", "rs-3"}, {"title", "Change the bank mandate"}, {"text", "the mandate be changed"},
                                       {"kind", "written"}, {"status", "draft"}, {"show_results", false}}});
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "board-pack-draft", [] { return boardPackWindow().window; }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-published", [] { return boardPackWindow(busyBoardPack, boardPackPortal(true)).window; },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-published-below",
    [] {
        BoardPackShown shown = boardPackWindow(busyBoardPack, boardPackPortal(true));
        for (auto* scroll : shown.page->findChildren<QScrollArea*>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-published-no-portal", [] { return boardPackWindow(publishBoardPack).window; }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-empty",
    [] {
        // The two lists stay in the pack as empty arrays, while note and meeting_at are taken out
        // altogether. The page thus meets both an empty list and an absent key.
        return boardPackWindow([](QJsonObject& pack) {
                   pack.insert("items", QJsonArray());
                   pack.insert("documents", QJsonArray());
                   pack.remove("note");
                   pack.remove("meeting_at");
               })
            .window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-library",
    [] {
        // Only the agenda items are emptied; the documents stay, as they are what a library shows.
        // The portal is spelled out as std::nullopt because the library flag comes after it in the
        // parameter list.
        return boardPackWindow(
                   [](QJsonObject& pack) {
                       pack.insert("items", QJsonArray());
                       pack.insert("title", "Reference library");
                       pack.remove("note");
                   },
                   std::nullopt, true)
            .window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-load-failed", [] { return boardPackWindow({}, std::nullopt, false, true).window; }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-menu",
    [] {
        // A published pack whose portal exists but is off, unlike the other published screens,
        // which have it on or have none.
        BoardPackShown shown = boardPackWindow(publishBoardPack, boardPackPortal(false));
        shown.page->packMenu()->setOpen(true);
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-sheet-item",
    [] {
        BoardPackShown shown = boardPackWindow();
        // Positions count from zero, so this is the second agenda item, and the demo pack must
        // hold at least two.
        shown.page->agenda()->openItemSheet(shown.page->editor().pack()->items.at(1));
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-sheet-item-failed",
    [] {
        BoardPackShown shown = boardPackWindow();
        // Scripted once the pack has loaded and before save(), so that only the sheet's own PATCH
        // meets the 409.
        shown.world->server.script("PATCH", QStringLiteral("/pelmar/board-items/*"),
                                   standin::Reply::detail(409, QStringLiteral("Another secretary changed this item.")));
        shown.page->agenda()->openItemSheet(shown.page->editor().pack()->items.at(1));
        // The sheet is fetched from the shared dialogs straight after openItemSheet, so that call
        // has to put it there before returning. The cast gives null for content of another type.
        auto* sheet = qobject_cast<ItemSheet*>(shown.world->dialogs.content());
        sheet->save();
        // The reply comes back through the event loop, so the error is not there when save()
        // returns. The lambda copies the pointer and relies on the sheet staying open after the
        // refusal.
        Screens::settle([sheet] { return !sheet->errorText().isEmpty(); }, "the failed save");
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-sheet-details",
    [] {
        BoardPackShown shown = boardPackWindow();
        shown.page->openDetails();
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-sheet-rename",
    [] {
        BoardPackShown shown = boardPackWindow();
        // The first document, so an edit that empties the documents could not be used with this
        // screen.
        shown.page->agenda()->renamePaper(shown.page->editor().pack()->documents.at(0));
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-sheet-resolution",
    [] {
        BoardPackShown shown = boardPackWindow(busyBoardPack, boardPackPortal(true));
        // Position 2 is the third resolution, the draft rs-3 in busyBoardPack's list, so the sheet
        // opens on one that has not been put to the vote.
        shown.page->resolutions()->openSheet(shown.page->editor().pack()->resolutions->at(2));
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-reply-box",
    [] {
        BoardPackShown shown = boardPackWindow(busyBoardPack, boardPackPortal(true));
        // Needs the busy pack, whose comments give the card a thread to reply to.
        shown.page->comments()->threads().at(0)->setReplying(true);
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-cards",
    [] {
        BoardPackShown shown = boardPackWindow(busyBoardPack, boardPackPortal(true));
        for (auto* scroll : shown.page->findChildren<QScrollArea*>())
            scroll->ensureWidgetVisible(shown.page->actions(), 0, 40);
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-sheet-action",
    [] {
        BoardPackShown shown = boardPackWindow(busyBoardPack, boardPackPortal(true));
        // The button is found by type and object name, so renaming "addAction" in the card breaks
        // this screen and the next without a compile error. click() runs the same handlers as a
        // user's press.
        shown.page->actions()->findChild<PlainPress*>(QStringLiteral("addAction"))->click();
        Screens::idle();
        return shown.window;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-sheet-action-failed",
    [] {
        BoardPackShown shown = boardPackWindow(busyBoardPack, boardPackPortal(true));
        // The pattern ends in /actions and names POST, so it answers the adding of an action and
        // leaves requests for the pack itself alone.
        shown.world->server.script("POST", QStringLiteral("/pelmar/board-packs/*/actions"),
                                   standin::Reply::detail(503, QStringLiteral("The service is busy. Try again.")));
        shown.page->actions()->findChild<PlainPress*>(QStringLiteral("addAction"))->click();
        auto* sheet = qobject_cast<ActionSheet*>(shown.world->dialogs.content());
        // The fields are filled before save(), so the sheet has a title and an owner to send when
        // the scripted 503 answers it.
        sheet->titleInput()->setText(QStringLiteral("Book the venue for the AGM"));
        sheet->ownerInput()->setText(QStringLiteral("Tunde Bello"));
        sheet->save();
        Screens::settle([sheet] { return !sheet->errorText().isEmpty(); }, "the failed add");
        return shown.window;
    },
    QSize(1380, 860))
