#include "app/views/MeetingPageFactory.h"

#include "app/AppModel.h"
#include "library/HistoryStore.h"
#include "app/AppServices.h"
#include "assistant/AssistantModel.h"
#include "assistant/DeskAskContext.h"
#include "library/TitleFromFileName.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWord.h"
#include "platform/LastWork.h"
#include "editor/views/MinutesWordView.h"
#include "meeting/MeetingPageState.h"
#include "platform/AppPaths.h"
#include "meeting/StreamedMinutes.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MinutesTab.h"
#include "library/views/SaveMeetingSheet.h"
#include "minutes/generation/MeetingMinutes.h"
#include "minutes/generation/views/GetMinutesDialog.h"
#include "minutes/layout/views/LayoutDialog.h"
#include "net/TokenStorage.h"
#include "sharing/MeetingPeopleStore.h"
#include "sharing/views/MeetingInviteDialog.h"
#include "team/DeskTeam.h"
#include "onedrive/views/OneDriveViews.h"
#include "platform/FileReveal.h"
#include "ui/DeskDialogs.h"

namespace {
// The editor of the minutes in the window, its "Try again" running the window's own opening.
QWidget* minutesEditorView(MinutesEditor& editor, std::function<void()> retry)
{
    auto* word = qobject_cast<MinutesWord*>(&editor);
    return word ? new MinutesWordView(*word, std::move(retry)) : nullptr;
}

// The editor window's OneDrive button, and its card over the window.
QWidget* minutesOneDrive(OneDrive& drive, const Clock& clock, QWidget& window, MeetingModel& meeting)
{
    const QPointer<MeetingModel> target(&meeting);
    OneDriveHost::Sources sources;
    sources.fileKey = [target]() -> std::optional<QString> {
        return target && target->editor() ? target->editor()->fileKey() : std::nullopt;
    };
    sources.fileName = [target] { return target ? target->title() : QString(); };
    sources.savedDocument = [target]() -> QCoro::Task<std::optional<OneDrive::Document>> {
        auto* word = target ? qobject_cast<MinutesWord*>(target->editor()) : nullptr;
        if (!word)
            co_return std::nullopt;
        QCoro::Task<std::optional<MinutesWord::SavedDocument>> reading = word->savedDocument();
        const std::optional<MinutesWord::SavedDocument> saved = co_await reading;
        if (!saved)
            co_return std::nullopt;
        co_return OneDrive::Document{saved->key, saved->title, saved->bytes};
    };
    auto* host = new OneDriveHost(drive, clock, window, std::move(sources));
    QObject::connect(&meeting, &MeetingModel::changed, host, &OneDriveHost::refresh);
    return host->button();
}
} // namespace

QWidget* makeMinutesWordWindow(AppServices& services, MeetingModel& meeting)
{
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
        window->hide();
        window->deleteLater();
    });
    return window;
}

QWidget* makeMeetingPage(AppServices& services, DeskDialogs& dialogs, const TranscriptRef& ref)
{
    AppModel* app = &services.model();
    HistoryStore* history = &services.historyStore();
    auto holder = std::make_shared<QPointer<MeetingModel>>();
    MeetingModel::Services wiring{services.history(), services.exporter(), services.minutesLayout(),
                                  services.filePanels(), services.clock()};
    wiring.analyzer = &services.meetingAnalyzer();
    wiring.hasConsent = [app] { return app->hasAcceptedAIDataSharing(); };
    wiring.askConsent = [app] { app->setShowConsent(true); };
    // The minutes side of the page: the get-minutes dialog's sources and choice, and the stream the page shows. It
    // belongs to the model (parented there when the model makes its minutes session).
    TokenStorage* tokens = &services.tokens();
    auto* writer = new MeetingMinutes(services.minutesStreams(), [tokens] { return tokens->token(); },
                                      services.minutesLayout());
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
        MeetingModel* meeting = *holder;
        if (!meeting)
            return;
        // Copied when the dialog opens rather than on every change: a long meeting's transcript is large.
        writer->setMeeting({meeting->title(), meeting->createdAt(), meeting->result(), meeting->storedId()});
        const LayoutViewContext context{s->minutesLayout(), s->ownPractice(), &s->layoutImages(), s->filePanels(),
                                        *presenter};
        presenter->open(new GetMinutesDialog(GetMinutesContext{*writer, context, s->history(), s->clock()}));
    };
    wiring.downloader = &services.minutesDownload();
    if (EditorEngine* engine = services.editorEngine()) {
        wiring.makeEditor = [s, engine](QObject* parent) -> MinutesEditor* {
            return new MinutesWord(MinutesWord::Deps{*engine, s->minutesDownload(), s->wordAgent(), s->history(),
                                                     s->filePanels(), s->clock(), s->paths().minutes(),
                                                     s->fileWork(), s->oneDriveCopies()},
                                   parent);
        };
    }
    wiring.reveal = revealFile;
    wiring.titleFromFileName = titleFromFileName;
    // Back and forward keep a fresh result by its job id: it opens from the results Home still keeps unsaved.
    MeetingRef opened{ref.id, ref.result, ref.title, ref.tab};
    if (!opened.result && opened.id) {
        if (std::optional<NativeTranscriptionResult> unsaved = services.historyStore().unsavedResult(*opened.id)) {
            opened.result = std::move(unsaved);
            opened.id.reset();
        }
    }
    auto* model = new MeetingModel(std::move(opened), std::move(wiring));
    *holder = model;
    QObject::connect(writer, &MeetingMinutes::writeStarted, model, [model] {
        model->setEditing(false);
        model->setTab(MeetingTab::minutes);
    });
    auto* people = new MeetingPeopleStore(services.minutes());
    auto* state = new MeetingPageState(model, people);
    services.lastWork().add(state, [state] { return state->hasLastWork(); }, [state] { return state->finishEditing(); });

    DeskAskContext* ask = &services.askContext();
    MeetingPageDeps deps{services.urlOpener(), services.clipboard(), services.clock(), services.minutesLayout()};
    deps.close = [app] { app->setMeeting(std::nullopt); };
    AssistantModel* assistant = &services.assistant();
    const QPointer<MeetingModel> shown(model);
    deps.ask = [ask, assistant, shown](const MeetingAskState& state) {
        ask->setEditing(state.editing);
        ask->setWordMeeting(state.editing ? shown.data() : nullptr);
        ask->setHidden(state.hidden);
        if (!state.onScreen) {
            ask->setMeeting(std::nullopt);
            assistant->setTranscript(std::nullopt);
            return;
        }
        ask->setMeeting(DeskAskContext::Meeting{state.id, state.title, state.day});
        assistant->setTranscript(state.id);
    };
    deps.layoutImages = &services.layoutImages();
    deps.saveSheet = [s, presenter, history](MeetingModel& meeting) {
        if (!meeting.result())
            return;
        QPointer<MeetingModel> target(&meeting);
        const QString minutes = meeting.minutes().text();
        SaveMeetingSheet::Start start{*meeting.result(),
                                      meeting.title(),
                                      meeting.company().value_or(QString()),
                                      meeting.notes().value_or(QString()),
                                      minutes.isEmpty() ? std::nullopt : std::optional<QString>(minutes),
                                      meeting.storedId()};
        const QString jobID = meeting.result()->jobID;
        presenter->open(new SaveMeetingSheet(
            s->history(), std::move(start),
            [target, history, jobID](const QString& title, const std::optional<QString>& company,
                                 const std::optional<QString>& notes) {
                if (target) {
                    target->setSavedId(jobID);
                    target->setTitle(title);
                    target->setCompany(company);
                    target->setNotes(notes);
                }
                history->forgetUnsaved(jobID);
                history->refresh();
            }));
    };
    deps.layoutDialog = [s, presenter](MeetingModel& meeting, bool templateStep) {
        QPointer<MeetingModel> target(&meeting);
        const LayoutViewContext context{s->minutesLayout(), s->ownPractice(), &s->layoutImages(), s->filePanels(),
                                        *presenter};
        presenter->open(new LayoutDialog(context, templateStep ? LayoutStep::Template : LayoutStep::Letterhead,
                                         meeting.layoutPick(), meeting.format(), [target](const LayoutPick& pick) {
                                             if (target)
                                                 target->setLayoutPick(pick);
                                         }));
    };
    deps.hasTeam = services.team().hasTeam();
    QPointer<MeetingPeopleStore> sharing(people);
    MinutesAPI* minutesApi = &services.minutes();
    deps.invite = [sharing, minutesApi, presenter] {
        if (sharing)
            presenter->open(new MeetingInviteDialog(*sharing, *minutesApi));
    };
    auto* page = new MeetingPage(state, std::move(deps));
    DeskTeam* team = &services.team();
    QObject::connect(team, &DeskTeam::changed, page, [page, team] { page->setHasTeam(team->hasTeam()); });
    return page;
}
