/*
 * Builds the page of one meeting and the window in which its minutes are edited, and ties both to
 * the application's services. Making a page goes from the inside out: the callbacks are collected
 * first, then the model takes them, then a state object wraps the model, and last come the
 * services adapter and the page. Some callbacks are written before the model exists, so they reach
 * it through a shared holder that is filled once it is made. Dialog callbacks can run after the
 * meeting has been closed, so they watch the model through a QPointer. The editor window is made
 * separately and needs the state that an earlier page creation set up.
 */
#include "app/views/MeetingPageFactory.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "assistant/AssistantModel.h"
#include "assistant/DeskAskContext.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWord.h"
#include "editor/views/MinutesWordView.h"
#include "library/HistoryStore.h"
#include "library/TitleFromFileName.h"
#include "library/views/SaveMeetingSheet.h"
#include "meeting/MeetingPageState.h"
#include "meeting/MeetingServices.h"
#include "meeting/StreamedMinutes.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MinutesTab.h"
#include "minutes/generation/MeetingMinutes.h"
#include "minutes/generation/views/GetMinutesDialog.h"
#include "minutes/layout/views/LayoutDialog.h"
#include "net/TokenStorage.h"
#include "onedrive/views/OneDriveViews.h"
#include "platform/AppPaths.h"
#include "platform/FileReveal.h"
#include "platform/LastWork.h"
#include "sharing/MeetingPeopleStore.h"
#include "sharing/views/MeetingInviteDialog.h"
#include "team/DeskTeam.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"

namespace {
// The editor of the minutes in the window, its "Try again" running the window's own opening.
QWidget* minutesEditorView(MinutesEditor& editor, std::function<void()> retry)
{
    // An editor of another kind gives null, and `retry` is then dropped unused.
    auto* word = qobject_cast<MinutesWord*>(&editor);
    return word ? new MinutesWordView(*word, std::move(retry)) : nullptr;
}

// The editor window's OneDrive button, and its card over the window.
QWidget* minutesOneDrive(OneDrive& drive, const Clock& clock, QWidget& window, MeetingModel& meeting)
{
    // The sources below are called later, when the meeting may already be closed; the QPointer
    // then reads as null and they answer with nothing.
    const QPointer<MeetingModel> target(&meeting);
    OneDriveHost::Sources sources;
    // A closed meeting and a meeting without an editor give the same answer: no key.
    sources.fileKey = [target]() -> std::optional<QString> {
        return target && target->editor() ? target->editor()->fileKey() : std::nullopt;
    };
    sources.fileName = [target] { return target ? target->title() : QString(); };
    sources.savedDocument = [target]() -> QCoro::Task<std::optional<OneDrive::Document>> {
        // `target` belongs to the lambda object, not to the coroutine's frame, so it is read
        // before the first co_await and not after it.
        auto* word = target ? qobject_cast<MinutesWord*>(target->editor()) : nullptr;
        if (!word)
            co_return std::nullopt;
        // The task is a named local so that it stays alive in the coroutine's frame for the whole
        // wait.
        QCoro::Task<std::optional<MinutesWord::SavedDocument>> reading = word->savedDocument();
        const std::optional<MinutesWord::SavedDocument> saved = co_await reading;
        // An editor with no saved document to give ends up the same as no editor: there is nothing
        // to hand to OneDrive.
        if (!saved)
            co_return std::nullopt;
        co_return OneDrive::Document{saved->key, saved->title, saved->bytes};
    };
    auto* host = new OneDriveHost(drive, clock, window, std::move(sources));
    // The sources give values only when called, so the host has to be told when the model changes.
    // With the host as the receiver, the connection ends when either side is destroyed.
    QObject::connect(&meeting, &MeetingModel::changed, host, &OneDriveHost::refresh);
    return host->button();
}
} // namespace

QWidget* meetingEditButton(QWidget& page)
{
    // Null for a page of another kind, or one without a minutes tab. As the answer for
    // MainPages::afterWord, null sends the keyboard back to the control that had it before the
    // window came.
    auto* meeting = qobject_cast<MeetingPage*>(&page);
    return meeting && meeting->minutesTab() ? meeting->minutesTab()->editButton() : nullptr;
}

QWidget* makeMinutesWordWindow(AppServices& services, MeetingModel& meeting)
{
    // The state is the one makeMeetingPage created around this model; without it there is no
    // window, and the caller gets null.
    MeetingPageState* state = MeetingPageState::of(meeting);
    if (!state)
        return nullptr;
    OneDrive* drive = &services.oneDrive();
    const Clock* clock = &services.clock();
    auto* window = new MinutesWordWindow(*state, minutesEditorView, nullptr,
                                         [drive, clock](QWidget& host, MeetingModel& shown) {
                                             return minutesOneDrive(*drive, *clock, host, shown);
                                         });
    // The window reads the page's state: it goes with it.
    QObject::connect(state, &QObject::destroyed, window, [window] {
        // destroyed is emitted from the QObject destructor, when the state's own members are
        // already gone. Hiding takes the window off the screen at once, and deleteLater leaves the
        // deletion to the event loop instead of doing it inside the signal.
        window->hide();
        window->deleteLater();
    });
    return window;
}

namespace {
// The meeting page's side of the application: the shell it returns to, the Ask dock it steers and the dialogs it
// opens. One for each page, gone with the page's state.
class AppMeetingServices : public QObject, public MeetingServices {
public:
    AppMeetingServices(AppServices& services, DeskDialogs& dialogs, MeetingModel& meeting, MeetingPeopleStore& people,
                       QObject* parent)
        : QObject(parent)
        , m_services(services)
        , m_dialogs(dialogs)
        , m_meeting(&meeting)
        , m_people(&people)
    {
    }

    UrlOpener& urlOpener() override { return m_services.urlOpener(); }
    Clipboard& clipboard() override { return m_services.clipboard(); }
    const Clock& clock() override { return m_services.clock(); }
    MinutesLayoutStore& minutesLayout() override { return m_services.minutesLayout(); }
    LayoutImages* layoutImages() override { return &m_services.layoutImages(); }
    bool hasTeam() override { return m_services.team().hasTeam(); }
    // With no meeting set, the main view goes back to the job page or the section's page.
    void closeMeeting() override { m_services.model().setMeeting(std::nullopt); }
    bool canInvite() override { return true; }

    void followAsk(const MeetingAskState& state) override
    {
        // Editing and hidden are passed on before the on-screen check, so a page that is off
        // screen still updates them.
        DeskAskContext& ask = m_services.askContext();
        ask.setEditing(state.editing);
        // The dock gets the model only while its minutes are edited; otherwise, or once the model
        // is gone, it gets null.
        ask.setWordMeeting(state.editing ? m_meeting.data() : nullptr);
        ask.setHidden(state.hidden);
        if (!state.onScreen) {
            // The dock's meeting and the assistant's transcript are set and cleared together, so
            // that both refer to the same meeting.
            ask.setMeeting(std::nullopt);
            m_services.assistant().setTranscript(std::nullopt);
            return;
        }
        ask.setMeeting(DeskAskContext::Meeting{state.id, state.title, state.day});
        m_services.assistant().setTranscript(state.id);
    }

    void saveMeeting(MeetingModel& meeting) override
    {
        // The result is dereferenced below, both for the sheet and for the job id, so a meeting
        // without one stops here.
        if (!meeting.result())
            return;
        QPointer<MeetingModel> target(&meeting);
        const QString minutes = meeting.minutes().text();
        // Missing values are passed in two ways: no company or notes become empty strings, while
        // empty minutes become nullopt. A meeting with neither company nor minutes thus starts
        // with "" and nullopt.
        SaveMeetingSheet::Start start{*meeting.result(),
                                      meeting.title(),
                                      meeting.company().value_or(QString()),
                                      meeting.notes().value_or(QString()),
                                      minutes.isEmpty() ? std::nullopt : std::optional<QString>(minutes),
                                      meeting.storedId()};
        // Copied out because the callback needs the id even when the model is gone by then.
        const QString jobID = meeting.result()->jobID;
        HistoryStore* history = &m_services.historyStore();
        m_dialogs.open(
            new SaveMeetingSheet(m_services.history(), std::move(start),
                                 [target, history, jobID](const QString& title, const std::optional<QString>& company,
                                                          const std::optional<QString>& notes) {
                                     // The model is updated only if the meeting is still there;
                                     // the history steps after it run either way.
                                     if (target) {
                                         target->setSavedId(jobID);
                                         target->setTitle(title);
                                         target->setCompany(company);
                                         target->setNotes(notes);
                                     }
                                     // Once forgotten here, the result is no longer found by the
                                     // unsaved lookup in meetingModel, so going back to this id
                                     // opens the stored meeting instead of the fresh result.
                                     history->forgetUnsaved(jobID);
                                     history->refresh();
                                 }));
    }

    void chooseLayout(MeetingModel& meeting, bool templateStep) override
    {
        // The pick arrives when the user has chosen in the dialog; if the meeting has gone by
        // then, it is dropped.
        QPointer<MeetingModel> target(&meeting);
        m_dialogs.open(new LayoutDialog(layoutContext(m_services, m_dialogs),
                                        templateStep ? LayoutStep::Template : LayoutStep::Letterhead,
                                        meeting.layoutPick(), meeting.format(), [target](const LayoutPick& pick) {
                                            if (target)
                                                target->setLayoutPick(pick);
                                        }));
    }

    void invite() override
    {
        if (m_people)
            m_dialogs.open(new MeetingInviteDialog(*m_people, m_services.minutes()));
    }

    // Static because wireMinutes needs the same context for the get-minutes dialog and has no
    // adapter object at hand.
    static LayoutViewContext layoutContext(AppServices& services, DeskDialogs& dialogs)
    {
        return {services.minutesLayout(), services.ownPractice(), &services.layoutImages(), services.filePanels(),
                dialogs};
    }

private:
    AppServices& m_services;
    DeskDialogs& m_dialogs;
    QPointer<MeetingModel> m_meeting;
    QPointer<MeetingPeopleStore> m_people;
};

// The minutes side of a meeting: the get-minutes dialog's sources and choice, and the stream the page shows. The
// writer belongs to the model (parented there when the model makes its minutes session).
MeetingMinutes* wireMinutes(AppServices& services, DeskDialogs& dialogs, MeetingModel::Services& wiring,
                            std::shared_ptr<QPointer<MeetingModel>> holder)
{
    // The token is asked for through a function, not copied here, so the writer gets the one that
    // is current at the time of the call.
    TokenStorage* tokens = &services.tokens();
    auto* writer = new MeetingMinutes(services.minutesStreams(), [tokens] { return tokens->token(); },
                                      services.minutesLayout());
    // The writer has no parent until the model calls this. The function hands out the same object
    // at each call, so one wiring serves one model.
    wiring.makeWriter = [writer](QObject* parent) {
        writer->setParent(parent);
        return writer;
    };
    wiring.makeMinutes = [writer](QObject* parent) -> MinutesSession* {
        return new StreamedMinutes(writer->session(), parent);
    };
    AppServices* s = &services;
    DeskDialogs* presenter = &dialogs;
    wiring.showGetMinutes = [holder, writer, s, presenter] {
        // The holder is empty until meetingModel fills it, and reads null again after the model is
        // destroyed. The check comes before any use of `writer`, which is the model's child and
        // goes with it.
        MeetingModel* meeting = *holder;
        if (!meeting)
            return;
        // Copied when the dialog opens rather than on every change: a long meeting's transcript is large.
        writer->setMeeting({meeting->title(), meeting->createdAt(), meeting->result(), meeting->storedId()});
        const LayoutViewContext context = AppMeetingServices::layoutContext(*s, *presenter);
        presenter->open(new GetMinutesDialog(GetMinutesContext{*writer, context, s->history(), s->clock()}));
    };
    return writer;
}

// The model of the meeting `ref` names, wired to the application's services.
MeetingModel* meetingModel(AppServices& services, DeskDialogs& dialogs, const TranscriptRef& ref)
{
    AppModel* app = &services.model();
    auto holder = std::make_shared<QPointer<MeetingModel>>();
    MeetingModel::Services wiring{services.history(), services.exporter(), services.minutesLayout(),
                                  services.filePanels(), services.clock()};
    wiring.analyzer = &services.meetingAnalyzer();
    // Consent is read at each call, so an acceptance given while the page is open counts at once.
    // Asking only shows the prompt and does not wait for the answer.
    AiDataConsent* consent = &app->consent();
    wiring.hasConsent = [consent] { return consent->hasAccepted(); };
    wiring.askConsent = [consent] { consent->setPromptShown(true); };
    // Adds its callbacks to `wiring`, so it has to run before `wiring` is moved into the model.
    MeetingMinutes* writer = wireMinutes(services, dialogs, wiring, holder);
    wiring.downloader = &services.minutesDownload();
    // Without an editor engine, makeEditor stays unset.
    if (EditorEngine* engine = services.editorEngine()) {
        // The editor's first page starts the web engine, whose threads read the font configuration from then on: a
        // family first used after that (the editor window's header) changed it under them, and the program crashed.
        Fonts::registerAll();
        AppServices* s = &services;
        wiring.makeEditor = [s, engine](QObject* parent) -> MinutesEditor* {
            return new MinutesWord(MinutesWord::Deps{*engine, s->minutesDownload(), s->wordAgent(), s->history(),
                                                     s->filePanels(), s->clock(), s->paths().minutes(),
                                                     s->fileWork(), s->oneDriveCopies()},
                                   parent);
        };
    }
    wiring.reveal = revealFile;
    wiring.minutesFolder = services.paths().minutes();
    wiring.titleFromFileName = titleFromFileName;
    // Back and forward keep a fresh result by its job id: it opens from the results Home still keeps unsaved.
    MeetingRef opened{ref.id, ref.result, ref.title, ref.tab};
    // A result that came with the reference wins, and the lookup is skipped. With only an id, say
    // "a1", an unsaved result for "a1" is taken and the id cleared, so the model opens it as
    // fresh; if none is found, "a1" stays and names a stored meeting.
    if (!opened.result && opened.id) {
        if (std::optional<NativeTranscriptionResult> unsaved = services.historyStore().unsavedResult(*opened.id)) {
            opened.result = std::move(unsaved);
            opened.id.reset();
        }
    }
    // `opened` and `wiring` are moved from here and must not be read below. The holder is filled
    // right after, so showGetMinutes does nothing if called during construction.
    auto* model = new MeetingModel(std::move(opened), std::move(wiring));
    *holder = model;
    // When writing starts, editing ends first and then the minutes tab comes forward, where the
    // stream is shown.
    QObject::connect(writer, &MeetingMinutes::writeStarted, model, [model] {
        model->setEditing(false);
        model->setTab(MeetingTab::minutes);
    });
    return model;
}
} // namespace

QWidget* makeMeetingPage(AppServices& services, DeskDialogs& dialogs, const TranscriptRef& ref)
{
    MeetingModel* model = meetingModel(services, dialogs, ref);
    auto* people = new MeetingPeopleStore(services.minutes());
    auto* state = new MeetingPageState(model, people);
    // The first function tells whether edits are still unfinished, the second gives the task that
    // finishes them.
    services.lastWork().add(state, [state] { return state->hasLastWork(); }, [state] { return state->finishEditing(); });
    // A tick or an owner given just before the end still reaches the service.
    services.lastWork().add(
        model, [model] { return model->savingActionItems(); }, [model] { return model->actionItemsSaved(); });
    // The state outlives the page until the editor's edits are saved; the page's services go with it.
    auto* meetingServices = new AppMeetingServices(services, dialogs, *model, *people, state);
    // The page gets the adapter by reference; its parent is the state, which outlives the page, so
    // the reference holds for as long as the page lives.
    auto* page = new MeetingPage(state, *meetingServices);
    DeskTeam* team = &services.team();
    // The team can change while the page is open, so the page is told each time; as the receiver,
    // the page ends the connection when it goes.
    QObject::connect(team, &DeskTeam::changed, page, [page, team] { page->setHasTeam(team->hasTeam()); });
    return page;
}
