// The meeting page in each tab and state, the minutes tab in each state and the editor window, for scripts/screens.
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "FakeMeeting.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingMeetingServices.h"
#include "RecordingUrlOpener.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "meeting/MeetingPageState.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MinutesTab.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "net/TokenStorage.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"

#include <QDir>

namespace {
// Shows the meeting page and the minutes editor from a fixed sample meeting, with fakes for the
// minutes session, the editor and the people. The screens share one set of app services, while
// build() makes a new model, page and fakes for each. A recipe then usually waits for the model to
// hold its result and drives the fakes into the state it wants. Because the layout store is among
// the shared services, a layout set for one screen stays for those built after it.
struct MeetingWorld {
    std::unique_ptr<AppServices> services;

    MeetingWorld()
    {
        services = std::make_unique<AppServices>(Screens::demoOptions(QStringLiteral("meeting")));
        // The token is put in directly; no sign-in is run here.
        services->tokens().setTokens(QStringLiteral("screens"));
    }
};

// Made at the first call and then shared, unlike the library's world, which is new each time. It
// is held by a pointer that is not deleted, so its services are not torn down at exit while a page
// may still refer to them.
MeetingWorld& meetingWorld()
{
    static MeetingWorld* made = new MeetingWorld; // lives as long as the screen tool
    return *made;
}

// Returns a fresh copy at each call, so a recipe can clear the parts its screen must lack without
// touching the others. The speakers are a mix of numbered and named ones.
NativeTranscriptionResult sample()
{
    NativeTranscriptionResult result{QStringLiteral("job-screens"), QStringLiteral("Board meeting.m4a")};
    const QList<std::tuple<QString, QString, QString>> lines{
        {"Speaker 1", "00:00:04", "Good morning, everyone. Let's begin with the minutes of the last meeting."},
        {"Speaker 2", "00:00:41", "I move that they be accepted as a true record."},
        {"Amara Obi", "00:01:12", "Seconded. One correction: the audit committee meets in March, not April."},
        {"Speaker 1", "00:02:05", "Noted. Next, the quarterly accounts. Revenue is up eleven per cent on the same "
                                  "quarter last year, and costs are flat."},
        {"Tunde Bello", "00:03:30", "Can we see the cash position before we approve the dividend?"},
        {"Speaker 2", "00:04:02", "Yes, I'll circulate it by Friday."},
    };
    for (const auto& [speaker, time, text] : lines) {
        NativeTranscriptSegment segment;
        segment.speaker = speaker;
        segment.timestamp = time;
        segment.text = text;
        result.segments.append(segment);
    }
    result.summary = QStringLiteral("The board accepted the previous minutes with one correction, reviewed the "
                                    "quarterly accounts (revenue up 11%, costs flat) and deferred the dividend "
                                    "decision until the cash position has been circulated.");
    // The three items differ on purpose of display: this one has an owner, a due date and an
    // update, the next is only marked done, and the last has nothing but its text.
    NativeActionItem cash{QStringLiteral("Circulate the cash position to the board")};
    cash.owner = QStringLiteral("Grace Lee");
    cash.due = QStringLiteral("2026-01-23");
    // Seconds from the start, as text: 4 × 60 + 2 = 242, which is the line at 00:04:02 where
    // Speaker 2 promises to circulate the cash position.
    cash.timestamp = QStringLiteral("242");
    cash.updateBy = QStringLiteral("Grace Lee");
    cash.updateText = QStringLiteral("Draft ready, waiting on the bank statement.");
    NativeActionItem audit{QStringLiteral("Correct the audit committee date in the minutes")};
    audit.done = true;
    NativeActionItem dividend{QStringLiteral("Put the dividend decision on the February agenda")};
    result.actionItems = {cash, audit, dividend};
    result.recordedAt = QStringLiteral("2026-01-15T08:00:00Z");
    // Given as text and not worked out from the segments, the last of which starts at 00:04:02.
    // Clearing the segments therefore leaves this length in place.
    result.durationText = QStringLiteral("48 min");
    return result;
}

// Markdown with two levels of heading, a list, bold and italic, so that one text exercises the
// tab's formatting. The writing screen cuts it by character count, so a change near the start
// moves that cut.
const QString kMeetingScreensMinutes = QStringLiteral(
    "# Minutes of the board meeting\nAcme Holdings Ltd\n## Present\n- Amara Obi (chair)\n- Tunde Bello\n- Grace Lee\n"
    "## 1. Minutes of the previous meeting\nThe minutes were **accepted** as a true record, with the audit committee "
    "date corrected to March.\n## 2. Quarterly accounts\nRevenue rose 11% on the same quarter last year; costs were "
    "flat. The board *deferred* the dividend until the cash position is circulated.");

// What a recipe needs to drive a page after it is built. The struct owns none of these, and
// dropping it leaves the page and its fakes alive.
struct Built {
    MeetingPage* page;
    FakeMinutesSession* session;
    FakeMinutesEditor* editor;
    FakeMeetingPeople* people;
};

// A person the meeting is shared with, their ids made from their first name.
MeetingPerson sharedPerson(const char* name, const QString& access)
{
    MeetingPerson person;
    person.name = QString::fromLatin1(name);
    // "Tunde Bello" gives "u-tunde", and the share id below becomes "s-u-tunde". The editor and
    // the assignees elsewhere use ids written by hand in this form, so they match only while the
    // first names do. Two people with the same first name would get the same id.
    person.userId = QStringLiteral("u-") + person.name.section(u' ', 0, 0).toLower();
    person.shareId = QStringLiteral("s-") + person.userId;
    person.access = access;
    return person;
}

// A meeting the user shares with three people, one of whom is editing its minutes.
MeetingPeopleData sharedPeople(const QString& access, bool editing)
{
    MeetingPeopleData data;
    data.access = access;
    // The last field is worked out from the access, so the owner's entry can't disagree with it:
    // "owner" gives true, "edit" gives false.
    data.owner = {QStringLiteral("u-amara"), QStringLiteral("Amara Obi"), access == QLatin1String("owner")};
    for (const char* name : {"Tunde Bello", "Grace Lee", "Kofi Asante"})
        data.people.append(sharedPerson(name, QStringLiteral("edit")));
    // Tunde Bello is also the first person in the list above, under the same id. Without editing,
    // the editor stays unset.
    if (editing)
        data.editor = MeetingEditor{QStringLiteral("u-tunde"), QStringLiteral("Tunde Bello"), false,
                                    QStringLiteral("2026-01-15T09:05:00Z")};
    return data;
}

// Wires a model, its page and the fakes, but does not wait for anything to load. A ref that
// carries a result gives the page its meeting at once; one with only an id leaves the model to
// look it up. Recipes that need the loaded meeting call settle() next.
Built build(MeetingRef ref, bool withLayout = false, bool team = false)
{
    AppServices& s = *meetingWorld().services;
    // Stored before the model is made, so the model starts with a layout present. When this is
    // false the store is left as it is, not cleared.
    if (withLayout) {
        MinutesLayoutData data;
        data.builtin = QStringLiteral("classic");
        data.builtins = {{QStringLiteral("classic"), QStringLiteral("Classic")}};
        data.letterheadMode = QStringLiteral("none");
        data.letterhead.source = QStringLiteral("none");
        s.minutesLayout().setLayout(data);
    }
    Built built{};
    MeetingModel::Services wiring{s.history(), s.exporter(), s.minutesLayout(), s.filePanels(), s.clock()};
    AppServices* app = &s;
    // Captures a pointer to the shared services, which last as long as the tool, and not the local
    // reference. The token is read through the function whenever the writer asks for it, so it is
    // not fixed at the time of wiring.
    wiring.makeWriter = [app](QObject* parent) {
        TokenStorage* tokens = &app->tokens();
        return new MeetingMinutes(app->minutesStreams(), [tokens] { return tokens->token(); }, app->minutesLayout(), {},
                                  parent);
    };
    // The model gets its session and editor through these two functions, and each notes the fake
    // it made in built. That is how a recipe reaches the same objects that the page is showing.
    wiring.makeMinutes = [&built](QObject* parent) { return built.session = new FakeMinutesSession(parent); };
    wiring.makeEditor = [&built](QObject* parent) { return built.editor = new FakeMinutesEditor(parent); };
    auto* model = new MeetingModel(std::move(ref), std::move(wiring));
    built.people = new FakeMeetingPeople;
    auto* state = new MeetingPageState(model, built.people);
    auto* shell = new RecordingMeetingServices(s.urlOpener(), s.clipboard(), s.clock(), s.minutesLayout());
    // One flag turns on both the team and the inviting side. These are set before the page is
    // made, as its constructor is given the shell.
    shell->team = team;
    shell->inviting = team;
    shell->images = &s.layoutImages();
    built.page = new MeetingPage(state, *shell);
    // Gone after the page's own destructor, which still tells it of the page leaving.
    QObject::connect(built.page, &QObject::destroyed, [shell] { delete shell; });
    return built;
}

// Lets the page load what it shows, shown as it loads in the app.
void settle(MeetingPage* page, const std::function<bool()>& ready, const char* what)
{
    page->show();
    Screens::settle(ready, what);
    page->hide();
}

// Opens the sample at a tab, named in the ref by the tab's text in lower case. The ref has no id,
// so the meeting is not a stored one. The tweak runs only after the model has its result, because
// most recipes then change the minutes session or start editing on it. An empty tweak is skipped.
QWidget* loaded(MeetingTab tab, std::function<void(Built&)> tweak = {}, bool withLayout = false)
{
    Built built = build({std::nullopt, sample(), QStringLiteral("Board meeting, January"), meetingTabText(tab).toLower()},
                        withLayout);
    settle(built.page, [page = built.page] { return page->model().result().has_value(); }, "the meeting");
    if (tweak)
        tweak(built);
    return built.page;
}

// The editor window the shell lays over everything while the page's minutes are edited; it keeps the page.
QWidget* editorOver(QWidget* shown)
{
    // Unchecked cast: the widget must be a meeting page, as loaded() returns. Any other widget
    // here would be undefined behaviour.
    auto* page = static_cast<MeetingPage*>(shown);
    auto* window = new MinutesWordWindow(page->state(), {});
    // The window becomes the page's parent, so the page and the state the window works on last as
    // long as the window and are deleted with it.
    page->setParent(window);
    // Qt shows a child together with its parent unless the child was hidden explicitly. Without
    // this the page could appear on top of the editor window.
    page->hide();
    return window;
}

const QSize kPage(1100, 760);
} // namespace

BOARDLYN_PAGE_SCREEN(
    "meeting-summary", [] { return loaded(MeetingTab::summary); }, kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-transcript", [] { return loaded(MeetingTab::transcript); }, kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-actions", [] { return loaded(MeetingTab::actions); }, kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-actions-empty",
    [] {
        // Removes the summary along with the actions, so the result shows no trace of an analysis,
        // not merely an analysis that found nothing to do. The lambda is called on the spot and
        // edits its own copy of the sample.
        Built built = build({std::nullopt,
                             [] {
                                 auto r = sample();
                                 r.actionItems.clear();
                                 r.summary.reset();
                                 return r;
                             }(),
                             QStringLiteral("Committee call"), QStringLiteral("actions")});
        settle(
            built.page, [page = built.page] { return page->model().result().has_value(); }, "the meeting");
        return static_cast<QWidget*>(built.page);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-summary-failed",
    [] {
        // Only the summary is removed; the action items stay. The analysis is asked for after the
        // wait, when the model has a result to analyse.
        Built built = build({std::nullopt,
                             [] {
                                 auto r = sample();
                                 r.summary.reset();
                                 return r;
                             }(),
                             QStringLiteral("Committee call"), QStringLiteral("summary")});
        settle(
            built.page, [page = built.page] { return page->model().result().has_value(); }, "the meeting");
        built.page->model().analyze(MeetingTab::summary); // no analysis in this build: its failure shows in the tab
        return static_cast<QWidget*>(built.page);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-minutes-empty", [] { return loaded(MeetingTab::minutes); }, kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-minutes-writing",
    [] {
        return loaded(MeetingTab::minutes, [](Built& built) {
            // Starts the run through the model, then feeds the fake session by hand. Nothing here
            // finishes the run, so the tab stays in the middle of writing.
            built.page->model().writeMinutes({});
            built.session->setStage(QStringLiteral("Writing matters discussed"));
            // The first 220 characters stop in the middle of a word in section 1, before the
            // quarterly accounts, which looks like text still arriving.
            built.session->append(kMeetingScreensMinutes.left(220));
        });
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-minutes-finished",
    [] {
        return loaded(
            MeetingTab::minutes, [](Built& built) { built.session->setText(kMeetingScreensMinutes); }, true);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-minutes-html",
    [] {
        return loaded(
            MeetingTab::minutes,
            [](Built& built) {
                // HTML goes in through the same call as the Markdown of the other screens, with no
                // flag to tell them apart. It includes an entity, &ndash;, besides headings, bold
                // and lists.
                built.session->setText(
                    QStringLiteral("<h1>Minutes</h1><p>Present: <b>Amara Obi</b>, Tunde Bello</p>"
                                   "<h2>Resolutions</h2><ul><li>Accounts approved</li><li>Dividend &ndash; "
                                   "deferred</li></ul>"));
            },
            true);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-minutes-locked",
    [] {
        return loaded(
            MeetingTab::minutes,
            [](Built& built) {
                built.session->setText(kMeetingScreensMinutes);
                // The lock and its message are set apart from the people data on the next
                // statement. Both name Tunde Bello as the editor, and they have to be kept in step
                // by hand.
                built.people->set(QStringLiteral("edit"), QStringLiteral("Amara Obi"), QStringLiteral("Tunde Bello"),
                                  {}, QStringLiteral("Tunde Bello is editing these minutes."));
                built.people->setData(sharedPeople(QStringLiteral("edit"), true));
            },
            true);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-editor",
    [] {
        return editorOver(loaded(MeetingTab::minutes, [](Built& built) {
            built.session->setText(kMeetingScreensMinutes);
            // The text is set first, so there are minutes to edit. Editing doesn't count as begun
            // when edit() returns, hence the wait for editing() before the window is laid over the
            // page.
            built.page->state().edit();
            Screens::settle([page = built.page] { return page->model().editing(); }, "the editor");
        }));
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-minutes-taking-lock",
    [] {
        return loaded(
            MeetingTab::minutes,
            [](Built& built) {
                built.session->setText(kMeetingScreensMinutes);
                // Written before setData(), so that anything the new data prompts already finds it
                // set. Nobody is named as the editor yet, since the lock is still being taken.
                built.people->taking = true;
                built.people->setData(sharedPeople(QStringLiteral("owner"), false));
            },
            true);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-editor-lock-lost",
    [] {
        return editorOver(loaded(MeetingTab::minutes, [](Built& built) {
            built.session->setText(kMeetingScreensMinutes);
            built.page->state().edit();
            Screens::settle([page = built.page] { return page->model().editing(); }, "the editor");
            // Set only once editing has begun, as the lock is lost by someone already in the
            // editor. The message goes in before the people data that names Tunde Bello as the new
            // editor.
            built.people->lost = QStringLiteral("Tunde Bello is editing these minutes now. What you typed stays in the "
                                                "editor: copy it before you go back.");
            built.people->setData(sharedPeople(QStringLiteral("owner"), true));
        }));
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-editor-kept-aside",
    [] {
        return loaded(MeetingTab::minutes, [](Built& built) {
            built.session->setText(kMeetingScreensMinutes);
            built.page->state().edit();
            Screens::settle([page = built.page] { return page->model().editing(); }, "the editor");
            // The path is filled in before the status changes, so whoever reacts to the status can
            // already read it. This recipe returns the page itself, without the editor window over
            // it.
            built.editor->kept = QStringLiteral("/home/dana/.local/share/Boardlyn/Minutes/Board meeting, January "
                                                "(unsaved changes).docx");
            built.editor->setStatus(MinutesEditor::Status::ready);
        });
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-shared",
    [] {
        // Carries an id as well as the result, unlike the refs made in loaded(). The people are
        // added after the wait, with the user on "edit" access and Tunde Bello holding the
        // minutes.
        Built built = build({QStringLiteral("m-shared"), sample(), QStringLiteral("Board meeting, January"),
                             QStringLiteral("summary")});
        settle(
            built.page, [page = built.page] { return page->model().result().has_value(); }, "the meeting");
        built.people->setData(sharedPeople(QStringLiteral("edit"), true));
        return static_cast<QWidget*>(built.page);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-actions-assign",
    [] {
        Built built = build(
            {QStringLiteral("m-team"), sample(), QStringLiteral("Board meeting, January"), QStringLiteral("actions")},
            false, true);
        settle(
            built.page, [page = built.page] { return page->model().result().has_value(); }, "the meeting");
        built.people->setData(sharedPeople(QStringLiteral("owner"), false));
        // The ids follow the form sharedPerson() makes, so these two are the same Grace Lee and
        // Tunde Bello as in the people data.
        built.people->setAssignees({{QStringLiteral("u-grace"), QStringLiteral("Grace Lee")},
                                    {QStringLiteral("u-tunde"), QStringLiteral("Tunde Bello")}});
        return static_cast<QWidget*>(built.page);
    },
    kPage)
// A stored meeting the user shares with eight people, known only by its day: no transcript, so no length or speakers.
BOARDLYN_PAGE_SCREEN(
    "meeting-shared-day-only",
    [] {
        NativeTranscriptionResult result = sample();
        result.segments.clear();
        // Needed besides clearing the segments, because the sample's length is a text of its own
        // and would otherwise remain.
        result.durationText.reset();
        Built built = build(
            {QStringLiteral("m-day"), result, QStringLiteral("Board meeting, January"), QStringLiteral("summary")},
            false, true);
        settle(
            built.page, [page = built.page] { return page->model().result().has_value(); }, "the meeting");
        MeetingPeopleData data = sharedPeople(QStringLiteral("owner"), false);
        // Adds five people with "view" access to the three with "edit" from sharedPeople(), which
        // makes the eight.
        for (const char* name : {"Ngozi Eze", "Chinedu Obi", "Adaeze Okafor", "Femi Adeyemi", "Zainab Musa"})
            data.people.append(sharedPerson(name, QStringLiteral("view")));
        built.people->setData(data);
        return static_cast<QWidget*>(built.page);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-minutes-letterhead",
    [] {
        Built built
            = build({std::nullopt, sample(), QStringLiteral("Board meeting, January"), QStringLiteral("minutes")});
        // Sets the layout by hand, since the one build() can store has its letterhead set to
        // "none". It goes into the shared store before the page is shown and loads.
        AppServices& s = *meetingWorld().services;
        MinutesLayoutData data;
        data.builtin = QStringLiteral("classic");
        data.builtins = {{QStringLiteral("classic"), QStringLiteral("Classic")}};
        data.letterheadMode = QStringLiteral("own");
        data.letterhead.source = QStringLiteral("typed");
        LetterheadPreview preview;
        preview.kind = QStringLiteral("typed");
        preview.header.lines = QList<QString>{QStringLiteral("Acme Holdings Ltd"),
                                              QStringLiteral("12 Marina Road, Lagos \u00B7 RC 123456")};
        data.letterhead.preview = preview;
        s.minutesLayout().setLayout(data);
        settle(
            built.page, [page = built.page] { return page->model().result().has_value(); }, "the meeting");
        // Left until after the wait, like the tweaks in loaded(), so the minutes arrive on a page
        // that already has its meeting.
        built.session->setText(kMeetingScreensMinutes);
        return static_cast<QWidget*>(built.page);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-loading",
    [] {
        // An empty ref has neither an id nor a result, so no meeting arrives. There is no wait for
        // the same reason: it would have nothing to end it.
        Built built = build({});
        return static_cast<QWidget*>(built.page);
    },
    kPage)
BOARDLYN_PAGE_SCREEN(
    "meeting-error",
    [] {
        // An id without a result makes the model look the meeting up. The wait is for the load
        // error, not for a result as in the other recipes.
        Built built = build({QStringLiteral("no-such-meeting"), std::nullopt, std::nullopt, std::nullopt});
        settle(
            built.page, [page = built.page] { return page->model().loadError().has_value(); }, "the load error");
        return static_cast<QWidget*>(built.page);
    },
    kPage)
