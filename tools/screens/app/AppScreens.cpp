/*
 * Registers the pictures of the program's main window: its pages, meetings, sidebar, settings,
 * consent prompt and recording indicator. Each maker builds a world of its own, puts the model in
 * the state wanted and returns an unparented widget for the tool to draw. Most go through shell,
 * which shows the real window, opens the dock or a meeting if asked and waits until the stores
 * report their loads ended. The hook given to shell runs twice, before the section is set and
 * after those loads. Worlds are not freed, since the widgets keep using the services and dialogs
 * inside them.
 */
#include "DemoMeeting.h"
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "FakeLiveCaptureService.h"
#include "FakeTranscriptionSession.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/views/ConsentPrompt.h"
#include "app/views/DeskSidebar.h"
#include "app/views/MainView.h"
#include "app/views/RecordingMenu.h"
#include "app/views/RootView.h"
#include "app/views/SettingsView.h"
#include "assistant/DeskAskContext.h"
#include "auth/AuthService.h"
#include "book/DeskCompanies.h"
#include "capture/LiveCaptureService.h"
#include "capture/MeetingsStore.h"
#include "capture/views/MeetingsView.h"
#include "companies/CompaniesListModel.h"
#include "companies/views/DeskCompaniesList.h"
#include "library/HistoryList.h"
#include "library/HistoryStore.h"
#include "library/views/DeskHistory.h"
#include "meeting/MeetingModel.h"
#include "meeting/views/MeetingPage.h"
#include "net/HttpMethod.h"
#include "net/MinutesAPI.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "sharing/SharingCalls.h"
#include "team/DeskTeam.h"
#include "ui/DeskDialogs.h"

#include <QDir>
#include <QLabel>
#include <memory>
#include <QTabWidget>

namespace {

// A composition root of its own per screen, against the stand-in scripts/screens started, signed in as the demo
// user over memory stores. The capture is driven by hand so a recording can be drawn.
struct ScreenWorld {
    // Borrowed: the constructor hands the objects behind these three pointers over through the
    // options, so nothing here may delete them. They are kept to drive the fakes by hand after the
    // services are built.
    MemoryPreferences* prefs;
    FakeLiveCaptureService* capture;
    FakeTranscriptionSession* transcription;
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;
    // Belongs to services and is null until the constructor has built them.
    AppModel* model = nullptr;

    // With signedIn false the auth state is set to loading, so the model is neither signed in nor
    // at the sign-in page. consentSeen decides whether the demo user's answer to the AI disclosure
    // is already stored.
    explicit ScreenWorld(bool signedIn = true, bool consentSeen = true)
    {
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("app"));
        auto preferences = std::make_unique<MemoryPreferences>();
        // Taken before the move below, which leaves the unique_ptr null. The capture and
        // transcription fakes follow the same order.
        prefs = preferences.get();
        // The key ends in the demo user's id, so the answer counts for that account alone. It is
        // written before the services exist, so that whatever reads it during their start or the
        // sign-in finds it there.
        if (consentSeen)
            prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        options.preferences = std::move(preferences);
        auto fakeCapture = std::make_unique<FakeLiveCaptureService>();
        capture = fakeCapture.get();
        options.capture = std::move(fakeCapture);
        auto fakeTranscription = std::make_unique<FakeTranscriptionSession>();
        transcription = fakeTranscription.get();
        options.transcription = std::move(fakeTranscription);
        // The options are spent here: the fakes can be reached afterwards just through the raw
        // pointers above.
        services = std::make_unique<AppServices>(std::move(options));
        model = &services->model();
        if (signedIn) {
            Screens::signInDemo(*services);
        } else {
            services->auth().setState(AuthState::loading());
        }
    }
};

// Makes a new world on each call, so a screen has to call this once and keep the reference. Two
// calls give two unrelated models, and a change to one would not show in a widget built on the
// other.
ScreenWorld& appWorld(bool signedIn = true, bool consentSeen = true)
{
    return *new ScreenWorld(signedIn, consentSeen); // lives as long as the screen tool
}

QWidget* placeholder(const QString& text)
{
    auto* label = new QLabel(text);
    // Callers pass an email address as well as fixed words, and QLabel would otherwise guess
    // whether the text is markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Builds the main view directly on a world's services, with no wait for its loads. It has no
// parent, so the caller owns it, and it must not outlive the world.
MainView* mainView(ScreenWorld& w)
{
    AppServices& s = *w.services;
    return new MainView(s.model(), s.historyStore(), s.capture(), s.askContext(), s.filePanels(), w.dialogs);
}

// Stands in labels for the sign-in, email and addendum screens, and keeps the real main view. For
// the screens that draw RootView itself, where the state of the model and not those forms is the
// subject.
RootScreens doubles(ScreenWorld& w)
{
    RootScreens screens;
    screens.signIn = [] { return placeholder(QStringLiteral("Sign in")); };
    screens.verifyEmail = [](const QString& email) { return placeholder(email); };
    screens.addendumGate = [](const SaAddendumStatus&) { return placeholder(QStringLiteral("Addendum")); };
    // Holds the world by reference and runs after this function has returned, which works because
    // appWorld's worlds are not destroyed.
    screens.main = [&w] { return mainView(w); };
    return screens;
}

// The main window as the app builds it, with the real pages, in one section or on one meeting; shown until what it
// loads from the stand-in has arrived: the shell's history and team, the history page's own list, the meetings
// page's calendar, the meeting.
// `ask`: the Ask dock opened, as a narrow window shows it beside the page.
QWidget* shell(Section section, std::optional<TranscriptRef> meeting = std::nullopt, QSize size = QSize(1380, 860),
               bool ask = false, const std::function<void(ScreenWorld&, bool)>& around = {})
{
    ScreenWorld& w = appWorld();
    // Runs before the view exists, so what the hook changes on the service is already there when
    // the pages first load.
    if (around)
        around(w, true);
    w.model->setSection(section);
    QWidget* view = RootScreens::standard(*w.services, w.dialogs, true).main();
    view->resize(size);
    // Shown before the wait, as there are pages that start loading when they are shown.
    view->show();
    if (ask) {
        // The standard main screen may be the MainView itself or a widget around it. findChild
        // looks at descendants only, so the view itself is tried first.
        if (auto* main = qobject_cast<MainView*>(view) ? qobject_cast<MainView*>(view) : view->findChild<MainView*>())
            main->setAskOpen(true);
    }
    // Comes after setSection, so the meeting opens over the section chosen. Without a meeting the
    // section's own page stays up.
    if (meeting)
        w.model->setMeeting(meeting);
    AppModel* model = w.model;
    HistoryStore* meetings = &w.services->historyStore();
    DeskTeam* team = &w.services->team();
    MeetingsStore* scheduled = &w.services->meetings();
    // Asked again and again by settle until it holds. It captures plain pointers and a copy of the
    // meeting, and looks the pages up afresh each time, since a page may be created between two
    // calls.
    const auto ready = [view, model, meetings, team, scheduled, meeting] {
        if (!meetings->loaded() || !team->loaded())
            return false;
        // The meetings page loads its calendar each time it is shown. The first load has to land before the walk
        // shows the page again: the second would drop it, and its rows would come in while the walk reads the card.
        if (view->findChild<MeetingsView*>() && !scheduled->isLoaded())
            return false;
        // A list counts as ready once it has loaded for some key and is not loading again, so one
        // being refreshed still holds the wait. With no such page in the view the loop passes at
        // once, and the other sections do not wait for it.
        for (const DeskHistory* history : view->findChildren<DeskHistory*>()) {
            if (!history->list().loadedKey() || history->list().loading())
                return false;
        }
        for (const DeskCompaniesList* companies : view->findChildren<DeskCompaniesList*>()) {
            if (!companies->model().store().loaded())
                return false;
        }
        // The meeting's page may not exist yet when this is first asked, so both the page and its
        // result are required. A missing page means not ready, not done.
        if (!meeting)
            return true;
        auto* page = view->findChild<MeetingPage*>();
        return page && page->model().result().has_value();
    };
    // If the wait gives up, the view is still returned and drawn. The main program collects the
    // waits that gave up, names them on stderr and ends with exit code 1.
    Screens::settle(ready, "the shell's pages");
    // The second call, with the pages loaded and the window still on show, so the hook can act on
    // what the user would see or undo what it did before.
    if (around)
        around(w, false);
    // The tool shows the widget itself when it draws it, which is the second showing that the
    // meetings check above allows for.
    view->hide();
    return view;
}

} // namespace

// The size appears twice: shell lays the page out at its own size while loading, and the tool
// resizes to the registered one before drawing. Keep the two alike, or the page is laid out again
// after the waits have ended.
BOARDLYN_WINDOW_SCREEN(
    "app-shell-home", [] { return shell(Section::home); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-shell-history", [] { return shell(Section::history); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-shell-meeting",
    [] {
        return shell(Section::history,
                     TranscriptRef{QStringLiteral("demo-001"), std::nullopt, std::nullopt, std::nullopt});
    },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-shell-meeting-actions",
    [] {
        // Differs from the plain meeting screen in the last field alone, which asks for the
        // actions part of the meeting.
        return shell(Section::history,
                     TranscriptRef{QStringLiteral("demo-001"), std::nullopt, std::nullopt, QStringLiteral("actions")});
    },
    QSize(1380, 860))
// The newest meeting, under a short title that leaves its detail beside it, shared with every teammate the meeting
// offers (only they can be invited): their faces in its people bar. Its title is given back once drawn, for the
// screens after it.
namespace {
// Called twice by shell. Before the window is built it renames the meeting and invites the
// teammates; after the loads it sends just the old title back. The invitations are not withdrawn,
// so a second screen using this hook may find nobody left to invite.
void shareWithTheTeam(ScreenWorld& w, bool before)
{
    // Shared with the task, which outlives this wait if the wait gives up.
    auto done = std::make_shared<bool>(false);
    // A coroutine lambda with no captures, on purpose to be kept so: the closure dies when this
    // function returns, while the coroutine may still be suspended. Parameters are held in the
    // coroutine's frame, so the flag stays alive with it. The API is a reference into the world's
    // services.
    auto share = [](MinutesAPI& api, bool invite, std::shared_ptr<bool> finished) -> QCoro::Task<void> {
        const QString meeting = QStringLiteral("demo-001");
        const QString path = QStringLiteral("history/") + meeting;
        const MinutesAPI::JsonBody title{{QStringLiteral("title"), invite ? QStringLiteral("Board meeting")
                                                                          : standin::demoMeetingTitle()}};
        QCoro::Task<void> renaming = api.sendWithoutReply(HttpMethod::Patch, path, title);
        co_await renaming;
        if (invite) {
            // The teammates the meeting itself names, read before inviting them, who are not on it yet.
            QCoro::Task<std::optional<MeetingPeopleData>> reading = sharing::meetingPeople(api, meeting);
            const std::optional<MeetingPeopleData> people = co_await reading;
            QList<QString> users;
            // Either the whole answer or its teammates may be absent. Both cases give an empty
            // list, so the body, which reads people without a check, runs only when there is an
            // answer.
            for (const Teammate& mate : people && people->teammates ? *people->teammates : QList<Teammate>()) {
                // Keeps those not yet on the meeting. With teammates u1, u2 and u3 and only u1
                // among the people, users ends as u2 and u3.
                const bool on
                    = std::any_of(people->people.begin(), people->people.end(),
                                  [&mate](const MeetingPerson& person) { return person.userId == mate.userId; });
                if (!on)
                    users.append(mate.userId);
            }
            // When everyone is on the meeting already, no request is sent and the task goes
            // straight to setting the flag.
            if (!users.isEmpty()) {
                QCoro::Task<MeetingPeopleData> inviting
                    = sharing::invitePeople(api, meeting, users, QStringLiteral("view"), {});
                co_await inviting;
            }
        }
        *finished = true;
    };
    // The flag is set as the task's last step. If a request throws, it stays false and the wait
    // below gives up, so the run is reported as failed.
    detached(w.model, share(w.services->minutes(), before, done), "screens sharing");
    Screens::settle([done] { return *done; }, "the meeting's sharing");
}
TranscriptRef newestMeeting()
{
    return TranscriptRef{QStringLiteral("demo-001"), std::nullopt, std::nullopt, std::nullopt};
}
} // namespace
// A file transcribed while the dock is open: its progress page turns into its meeting.
namespace {
// Plays the end of a transcription by hand: opens the job's progress page, then has the fake
// session report a completed job and waits for the model to move to the meeting.
void transcribeAFile(ScreenWorld& w, bool before)
{
    // The call before the window is built does nothing, as the progress page must already be on
    // show beside the dock when the job completes.
    if (before)
        return;
    w.model->setJobOpen(true);
    // Lets the progress page be built and laid out first, so that the picture comes from the
    // change of page and not from a meeting opened directly.
    Screens::idle();
    const NativeTranscriptionResult result{QStringLiteral("job-9"),
                                           QStringLiteral("halden_foods_board_meeting_of_the_directors.m4a")};
    w.transcription->setSnapshot({NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed), result,
                                  false});
    AppModel* model = w.model;
    // The model holding a meeting is the sign that the completed job was picked up. The idle after
    // it gives the window time to swap the pages.
    Screens::settle([model] { return model->meeting().has_value(); }, "the transcribed meeting");
    Screens::idle();
}
} // namespace
BOARDLYN_WINDOW_SCREEN(
    "app-shell-transcribed",
    [] { return shell(Section::history, std::nullopt, QSize(1380, 860), false, transcribeAFile); }, QSize(1380, 860))
BOARDLYN_SCREEN("app-shell-transcribed-1100-ask", [] {
    return shell(Section::history, std::nullopt, QSize(1100, 860), true, transcribeAFile);
}, QSize(1100, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-shell-meeting-team",
    [] { return shell(Section::history, newestMeeting(), QSize(1380, 860), false, shareWithTheTeam); },
    QSize(1380, 860))
BOARDLYN_SCREEN("app-shell-meeting-team-1100-ask", [] {
    return shell(Section::history, newestMeeting(), QSize(1100, 860), true, shareWithTheTeam);
}, QSize(1100, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-shell-meetings", [] { return shell(Section::meetings); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-shell-companies", [] { return shell(Section::companies); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-shell-profile", [] { return shell(Section::profile); }, QSize(1380, 860))
// A narrow window with the Ask launcher in its strip under the page.
BOARDLYN_SCREEN("app-shell-home-1100", [] { return shell(Section::home, std::nullopt, QSize(1100, 760)); },
                QSize(1100, 760))
// The same pages at 1100 wide with the Ask dock open beside them.
BOARDLYN_SCREEN("app-shell-home-1100-ask", [] { return shell(Section::home, std::nullopt, QSize(1100, 860), true); },
                QSize(1100, 860))
BOARDLYN_SCREEN("app-shell-meetings-1100-ask", [] {
    return shell(Section::meetings, std::nullopt, QSize(1100, 860), true);
}, QSize(1100, 860))
BOARDLYN_SCREEN("app-shell-companies-1100-ask", [] {
    return shell(Section::companies, std::nullopt, QSize(1100, 860), true);
}, QSize(1100, 860))
BOARDLYN_SCREEN("app-shell-companies-1100x760-ask", [] {
    return shell(Section::companies, std::nullopt, QSize(1100, 760), true);
}, QSize(1100, 760))
// The smallest window with the dock open: the page is about 370 wide.
BOARDLYN_SCREEN(
    "app-shell-companies-980-ask", [] { return shell(Section::companies, std::nullopt, QSize(980, 640), true); },
    QSize(980, 640))
BOARDLYN_SCREEN(
    "app-shell-history-980-ask", [] { return shell(Section::history, std::nullopt, QSize(980, 640), true); },
    QSize(980, 640))
BOARDLYN_SCREEN(
    "app-shell-meeting-980-ask",
    [] {
        return shell(Section::history,
                     TranscriptRef{QStringLiteral("demo-001"), std::nullopt, std::nullopt, std::nullopt},
                     QSize(980, 640), true);
    },
    QSize(980, 640))
BOARDLYN_SCREEN(
    "app-shell-meeting-transcript-980-ask",
    [] {
        return shell(
            Section::history,
            TranscriptRef{QStringLiteral("demo-001"), std::nullopt, std::nullopt, QStringLiteral("transcript")},
            QSize(980, 640), true);
    },
    QSize(980, 640))
BOARDLYN_SCREEN("app-shell-history-1100-ask", [] {
    return shell(Section::history, std::nullopt, QSize(1100, 860), true);
}, QSize(1100, 860))
BOARDLYN_SCREEN("app-shell-profile-1100-ask", [] {
    return shell(Section::profile, std::nullopt, QSize(1100, 860), true);
}, QSize(1100, 860))
BOARDLYN_SCREEN("app-shell-meeting-1100-ask", [] {
    return shell(Section::history, TranscriptRef{QStringLiteral("demo-001"), std::nullopt, std::nullopt, std::nullopt},
                 QSize(1100, 860), true);
}, QSize(1100, 860))
BOARDLYN_SCREEN("app-shell-meeting-actions-1100-ask", [] {
    return shell(Section::history, TranscriptRef{QStringLiteral("demo-001"), std::nullopt, std::nullopt,
                                                 QStringLiteral("actions")},
                 QSize(1100, 860), true);
}, QSize(1100, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-main-wide", [] { return mainView(appWorld()); }, QSize(1380, 860))
BOARDLYN_SCREEN("app-main-narrow", [] { return mainView(appWorld()); }, QSize(1100, 720))
BOARDLYN_SCREEN("app-sidebar-meetings", [] {
    // The sidebar is drawn alone, without the main view, so the section has to be set on the model
    // to give it a current entry.
    ScreenWorld& w = appWorld();
    w.model->setSection(Section::meetings);
    return new DeskSidebar(*w.model, true);
}, QSize(248, 640))
BOARDLYN_WINDOW_SCREEN(
    "app-consent-prompt",
    [] {
        // Signed in but with no stored answer to the disclosure, the one combination here that
        // leaves the consent question open over the main view.
        ScreenWorld& w = appWorld(true, false);
        return new RootView(*w.model, doubles(w), w.services->urlOpener(), w.dialogs);
    },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "app-loading",
    [] {
        ScreenWorld& w = appWorld(false);
        return new RootView(*w.model, doubles(w), w.services->urlOpener(), w.dialogs);
    },
    QSize(980, 640))
BOARDLYN_SCREEN("app-settings", [] {
    // No size is registered for the settings screens. The tool resizes only to a valid size, so
    // they are drawn at the size they take themselves.
    ScreenWorld& w = appWorld();
    return new SettingsView(*w.model, w.services->urlOpener());
})
BOARDLYN_SCREEN("app-settings-privacy", [] {
    ScreenWorld& w = appWorld();
    auto* settings = new SettingsView(*w.model, w.services->urlOpener());
    // The tab is chosen by position, here and in the screen below, so a change in the order of the
    // tabs changes what both show.
    settings->tabs()->setCurrentIndex(1);
    return settings;
})
BOARDLYN_SCREEN("app-settings-signed-out", [] {
    // The same tab with the account state at loading, as ScreenWorld sets it when signedIn is
    // false.
    ScreenWorld& w = appWorld(false);
    auto* settings = new SettingsView(*w.model, w.services->urlOpener());
    settings->tabs()->setCurrentIndex(1);
    return settings;
})
BOARDLYN_SCREEN("app-main-narrow-ask", [] { return shell(Section::home, std::nullopt, QSize(1100, 720), true); },
                QSize(1100, 720))
BOARDLYN_WINDOW_SCREEN(
    "app-recording-indicator",
    [] {
        ScreenWorld& w = appWorld();
        // Title and session id go in before the phase, so whatever reacts to the phase becoming
        // Recording finds them filled in.
        w.capture->setTitle(QStringLiteral("Board meeting"));
        w.capture->setSessionId(QStringLiteral("cap"));
        w.capture->setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        auto* host = mainView(w);
        auto* menu = new RecordingMenu(*w.capture, *w.model, host);
        // Not kept in a variable: it is given the host, as the menu is, and is drawn as part of
        // it.
        new RecordingIndicator(*menu, *w.capture, host);
        return host;
    },
    QSize(1100, 720))
