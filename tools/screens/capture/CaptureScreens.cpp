// The meetings screen in its states, each against a stand-in of its own in this process so the data is fixed: the
// idle page with upcoming and scheduled meetings, a recording with live lines, the notetaker mode with one running,
// a calendar not connected, and a failed load.
#include "FakeFilePanels.h"
#include "FakeLiveCaptureService.h"
#include "MemoryClipboard.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "StandIn.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "capture/MeetingsStore.h"
#include "capture/RoomCaptureService.h"
#include "capture/views/CaptureParts.h"
#include "capture/views/LiveCapturePanel.h"
#include "capture/views/MeetingsView.h"
#include "capture/views/NewCaptureCard.h"
#include "net/TokenStorage.h"
#include "platform/Clock.h"
#include "routes/Routes.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "ui/DeskDialogs.h"
#include "ui/Motion.h"
#include "ui/Segmented.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace {

// Shows the meetings page in fixed states by running the app's own services against a local server
// and a fake capture service. A screen makes a world, sets the fake or the server's data, builds
// the page from that world and passes it to loaded(), which sizes it, shows it and waits for the
// meetings. Server data is set before the page is built, so that its first requests already see
// it. Recording, finishing and the other capture phases come straight from the fake, with no sound
// recorded, while calendar and notetaker states come from the server.
struct CaptureWorld {
    standin::StandIn server;
    DeskDialogs dialogs;
    // A borrowed pointer: the object is owned by the services once the options are moved in, and
    // it stays valid only as long as they do.
    FakeLiveCaptureService* capture = nullptr;
    std::unique_ptr<AppServices> services;

    CaptureWorld()
    {
        // A static switch, not part of this world, so it stays off for screens built later too.
        // With animations running, a picture could catch a widget halfway through a change.
        Motion::setAnimationsEnabled(false);
        standin::installCaptureRoutes(server);
        server.start();
        standin::seedDemoCapture(server);
        AppServicesOptions options;
        options.apiBase = server.baseUrl();
        // A fresh UUID gives each world its own data folder, so nothing stored by one screen or an
        // earlier run shows up in another.
        options.dataRoot = QDir::tempPath() + QStringLiteral("/boardlyn-screens-capture-")
                           + QUuid::createUuid().toString(QUuid::WithoutBraces);
        options.secrets = std::make_unique<MemorySecretStore>();
        auto prefs = std::make_unique<MemoryPreferences>();
        // The key ends in the user's id and must match the "demo-user" signed in below. If one
        // changes, change the other, or the flag belongs to somebody else.
        prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        options.preferences = std::move(prefs);
        options.urlOpener = std::make_unique<RecordingUrlOpener>();
        options.clipboard = std::make_unique<MemoryClipboard>();
        options.filePanels = [](Preferences&) { return std::make_unique<FakeFilePanels>(); };
        auto fake = std::make_unique<FakeLiveCaptureService>();
        // The raw pointer has to be taken before the move on the next line, which leaves `fake`
        // empty.
        capture = fake.get();
        options.capture = std::move(fake);
        services = std::make_unique<AppServices>(std::move(options));
        services->tokens().setTokens(QStringLiteral("screens"));
        // The signed-in state is set directly, with a made-up token and user, so no screen has to
        // go through a sign-in first.
        services->auth().setState(AuthState::authenticated(
            AuthUser{QStringLiteral("demo-user"), QStringLiteral("dana@boardlyn.test"), QStringLiteral("Dana Demo"), true}));
        services->model().consent().accept();
    }

    // Gives a new page without a parent at each call, wired to this world's services and fake. The
    // fake goes in as *capture, the same object the screens set up.
    MeetingsView* page()
    {
        auto* view = new MeetingsView({services->model(), *capture, services->meetings(), dialogs, services->clock(),
                                       services->urlOpener(), services->clipboard(),
                                       QUrl(QStringLiteral("https://app.boardlyn.com"))});
        return view;
    }
};

// Makes a new world each time, not a shared one. A screen must call it once and keep the
// reference, since a second call would return another server and another fake.
CaptureWorld& world()
{
    return *new CaptureWorld; // lives as long as the screen tool
}

// Shows the page and runs the event loop until the store has answered, at most a few seconds.
MeetingsView* loaded(CaptureWorld& w, MeetingsView* view, QSize size = QSize(1132, 1240))
{
    view->resize(size);
    view->show();
    Screens::settle([&w] { return w.services->meetings().isLoaded(); }, "the meetings");
    return view;
}

// The last line has an empty speaker, to show how the panel treats words nobody was matched to.
// The fourth is long enough to wrap, and Speaker A comes back there after two others.
QList<LiveCaptureSegment> demoLines()
{
    return {{QStringLiteral("Speaker A"), QStringLiteral("Good morning, everyone. Let's start with the minutes of the last meeting.")},
            {QStringLiteral("Speaker B"), QStringLiteral("I move that the minutes be approved as circulated.")},
            {QStringLiteral("Speaker C"), QStringLiteral("Seconded.")},
            {QStringLiteral("Speaker A"), QStringLiteral("All in favour? Carried. Next, the finance report: the auditors have "
                                                         "signed off the draft accounts and the board needs to approve them "
                                                         "before the filing deadline at the end of the month.")},
            {QString(), QStringLiteral("Can we see the cash-flow forecast first?")}};
}

} // namespace

BOARDLYN_PAGE_SCREEN("capture-meetings-idle", [] {
    CaptureWorld& w = world();
    return loaded(w, w.page());
})
BOARDLYN_PAGE_SCREEN("capture-meetings-recording", [] {
    CaptureWorld& w = world();
    w.capture->setTitle(QStringLiteral("Board meeting"));
    w.capture->setSessionId(QStringLiteral("cap-1"));
    // 754 seconds is 12 minutes 34 seconds, so the recording appears to have run for 12:34. The
    // start is counted back from the same clock the page is given; another clock could shift that
    // time.
    w.capture->setStartedAt(w.services->clock().now().addSecs(-754));
    w.capture->setSegments(demoLines());
    w.capture->setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
    MeetingsView* view = w.page();
    // The mode belongs to the page's card, not to the capture service, so it can be set only after
    // the page is built.
    view->newCaptureCard()->setMode(NewCaptureCard::Mode::InPerson);
    return loaded(w, view, QSize(1132, 1500));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-finishing", [] {
    CaptureWorld& w = world();
    w.capture->setTitle(QStringLiteral("Board meeting"));
    w.capture->setSegments(demoLines());
    w.capture->setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Finishing));
    return loaded(w, w.page(), QSize(1132, 760));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-done", [] {
    CaptureWorld& w = world();
    w.capture->setTitle(QStringLiteral("Board meeting"));
    w.capture->setPhase(LiveCapturePhase::done(QStringLiteral("t-1")));
    return loaded(w, w.page(), QSize(1132, 600));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-done-sound-lost", [] {
    CaptureWorld& w = world();
    w.capture->setTitle(QStringLiteral("Board meeting"));
    // The second argument is RoomCaptureService's own constant, not a retyped copy, so this screen
    // follows any change to it. The plain done screen leaves it out.
    w.capture->setPhase(LiveCapturePhase::done(QStringLiteral("t-1"), RoomCaptureService::kNoAudioAnswer));
    return loaded(w, w.page(), QSize(1132, 600));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-conflict", [] {
    CaptureWorld& w = world();
    w.capture->setPhase(LiveCapturePhase::failed(QStringLiteral("You already have a meeting capture in progress."), true));
    return loaded(w, w.page(), QSize(1132, 600));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-starting", [] {
    CaptureWorld& w = world();
    w.capture->setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Starting));
    return loaded(w, w.page(), QSize(1132, 600));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-notetaker", [] {
    CaptureWorld& w = world();
    // The session goes to the server before the page is built, so the first load already finds it
    // in the meeting. Its two segments are empty objects, with neither speaker nor text.
    standin::setCaptureSession(w.server, QStringLiteral("bot-1"),
                               QJsonObject{{QStringLiteral("status"), QStringLiteral("in_meeting")},
                                           {QStringLiteral("status_detail"), QStringLiteral("In the meeting")},
                                           {QStringLiteral("title"), QStringLiteral("Audit committee")},
                                           {QStringLiteral("source"), QStringLiteral("notetaker")},
                                           {QStringLiteral("segments"), QJsonArray{QJsonObject{}, QJsonObject{}}}});
    MeetingsView* view = w.page();
    NewCaptureCard* card = view->newCaptureCard();
    card->setLater(true);
    card->linkField()->setText(QStringLiteral("https://zoom.us/j/81234567890"));
    card->onlineTitleField()->setText(QStringLiteral("Remuneration committee"));
    return loaded(w, view);
})
BOARDLYN_PAGE_SCREEN("capture-meetings-no-calendar", [] {
    CaptureWorld& w = world();
    // Both providers are configured but no calendar is connected, which is different from a server
    // that offers no calendar at all.
    standin::setCalendar(w.server,
                         QJsonObject{{QStringLiteral("connected"), false},
                                     {QStringLiteral("google_configured"), true},
                                     {QStringLiteral("outlook_configured"), true},
                                     {QStringLiteral("connections"), QJsonArray()}},
                         {});
    // The world's constructor has already seeded demo data, so the scheduled notetakers must be
    // cleared separately; changing the calendar above does not do it.
    standin::setScheduledNotetakers(w.server, {});
    return loaded(w, w.page(), QSize(1132, 900));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-error", [] {
    CaptureWorld& w = world();
    // Answers with plain text and status 502, not the JSON detail other failures use, as a gateway
    // in front of a service might.
    w.server.script("GET", QStringLiteral("/meetings/calendar/status"),
                    standin::Reply::text("calendar provider unavailable", 502));
    MeetingsView* view = w.page();
    view->newCaptureCard()->linkField()->setText(QStringLiteral("https://example.com/room"));
    view->newCaptureCard()->submitLink();
    return loaded(w, view, QSize(1132, 900));
})
BOARDLYN_PAGE_SCREEN("capture-meetings-narrow", [] {
    CaptureWorld& w = world();
    // The idle page's data at 760 pixels wide instead of the default 1132, and taller, as narrower
    // columns need more height.
    return loaded(w, w.page(), QSize(760, 1700));
})
