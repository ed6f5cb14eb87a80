// The sharing area's own screens, against the seeded demo stand-in: Home's "Assigned to you" and its dialog, the
// "Shared with me" list, and the assign chip's picker open. The people bar, the editing banner and the lock notes
// show on the meeting page's screens.
#include "app/AppServices.h"
#include "library/HistoryStore.h"
#include "library/views/DeskHistory.h"
#include "library/views/DeskHome.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "sharing/AssignedStore.h"
#include "sharing/SharedMeetingsStore.h"
#include "sharing/views/ActionAssignChip.h"
#include "sharing/views/AssignedDialog.h"
#include "sharing/views/AssignedToYou.h"
#include "sharing/views/MeetingInviteDialog.h"
#include "sharing/MeetingPeopleStore.h"
#include "sharing/views/SharedMeetingsList.h"
#include "team/DeskTeam.h"
#include "ui/DeskDialogs.h"
#include "ui/Segmented.h"

#include <QVBoxLayout>

namespace {
// Builds the sharing screens from the demo services, waiting in each case for the data a view
// needs before returning it. Three of them share one SharingWorld, signed in and with its team
// loaded, and so share its stores: what one screen loads is still there for the next. The invite
// dialog uses that world too, with a people store of its own, while the assign picker runs on
// fixed names and needs no services.
struct SharingWorld {
    std::unique_ptr<AppServices> services;
    DeskDialogs dialogs;
    SharingWorld()
    {
        services = std::make_unique<AppServices>(Screens::demoOptions(QStringLiteral("sharing")));
        Screens::signInDemo(*services);
        // A constructor cannot co_await, so the refresh is started here and settle runs the wait
        // until the team is loaded.
        QCoro::Task<void> team = services->team().refresh();
        Screens::settle([this] { return services->team().loaded(); }, "the team");
    }
};

SharingWorld& sharingWorld()
{
    // Built on the first call and reused afterwards. Holding a pointer rather than the object
    // means no destructor runs at exit, when the Qt application may already be gone.
    static SharingWorld* made = new SharingWorld; // lives as long as the screen tool
    return *made;
}

DeskHome* homeWithAssigned()
{
    SharingWorld& w = sharingWorld();
    DeskHome::Options options;
    AppServices* s = w.services.get();
    DeskDialogs* dialogs = &w.dialogs;
    // The factory may be called after this function has returned, so it holds copies of the two
    // pointers and nothing local. What they point to lives in the shared world.
    options.assigned = [s, dialogs] { return new AssignedToYou(s->assigned(), s->team(), *dialogs, s->clock()); };
    auto* page = new DeskHome(*s, [] {}, std::move(options));
    // An empty assigned list does not end the wait: the screen needs at least one action to show.
    Screens::settle([s] { return s->historyStore().loaded() && !s->assigned().items().isEmpty(); },
                    "the assigned actions");
    return page;
}
} // namespace

BOARDLYN_PAGE_SCREEN(
    "sharing-assigned-home", [] { return homeWithAssigned(); }, QSize(1132, 860))
BOARDLYN_SHEET_SCREEN(
    "sharing-assigned-dialog",
    [] {
        SharingWorld& w = sharingWorld();
        // The home page is made only for its wait, which leaves the assigned actions loaded in the
        // shared store; the page itself is then discarded.
        homeWithAssigned()->deleteLater();
        const QList<AssignedAction> open = w.services->assigned().openItems();
        // Takes the second open action. With fewer than two, value(1) gives a default-made one
        // instead of reading past the end.
        return Screens::onBackdrop(new AssignedDialog(open.value(1), w.services->assigned(), w.services->clock()));
    },
    QSize(1132, 860))
BOARDLYN_SCREEN("sharing-shared-list", [] {
    SharingWorld& w = sharingWorld();
    auto* page = new DeskHistory(*w.services, w.dialogs, {.reveal = [](const QString&) {}});
    page->resize(1132, 860);
    page->show();
    page->setSharedView(true);
    // Waits after the switch to the shared view, so the page is returned with its list loaded.
    Screens::settle([s = w.services.get()] { return s->sharedMeetings().loaded(); }, "the shared meetings");
    // The cast makes the lambda return a plain QWidget pointer instead of the page's own type.
    return static_cast<QWidget*>(page);
}, QSize(1132, 860))
BOARDLYN_SCREEN("sharing-assign-picker", [] {
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(40, 40, 40, 40);
    NativeActionItem item{QStringLiteral("Circulate the cash position to the board")};
    item.owner = QStringLiteral("Tunde Bello");
    // Matches the first person in the list below, so the picker opens with someone already
    // assigned.
    item.assigneeId = QStringLiteral("u-tunde");
    auto* chip = new ActionAssignChip(item, false,
                                      {{QStringLiteral("u-tunde"), QStringLiteral("Tunde Bello")},
                                       {QStringLiteral("u-grace"), QStringLiteral("Grace Mensah")},
                                       {QStringLiteral("u-kofi"), QStringLiteral("Kofi Asante")}},
                                      true, [](auto, auto) {}, host);
    column->addWidget(chip, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    host->resize(420, 120);
    // The host is laid out and shown first, so the chip has a place on screen when its popup
    // opens.
    host->show();
    chip->openPicker();
    // The picker is a popup of its own: it is the screen.
    return chip->picker();
}, QSize(300, 260))
BOARDLYN_SHEET_SCREEN(
    "sharing-invite-dialog",
    [] {
        SharingWorld& w = sharingWorld();
        auto* store = new MeetingPeopleStore(w.services->minutes());
        store->open(QStringLiteral("demo-001"));
        // The people must be in before the dialog is built on the store and someone is picked in
        // it.
        Screens::settle([store] { return store->data().has_value(); }, "the meeting's people");
        auto* dialog = new MeetingInviteDialog(*store, w.services->minutes());
        // The store was made without a parent; giving it to the dialog that uses it means both are
        // deleted together.
        store->setParent(dialog);
        // Picks one person in advance, so the dialog is seen with a choice made.
        dialog->toggle(QStringLiteral("u-kofi"));
        return Screens::onBackdrop(dialog);
    },
    QSize(1132, 980))
