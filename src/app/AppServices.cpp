/*
 * Builds the app's services in dependency order, passes session changes on to them, and takes them
 * down in reverse. The constructor takes replacements from the options or makes the defaults,
 * brings the stores up to the restored user, makes the model, and only then starts listening to
 * the session service. From there each state change goes through sessionChanged, which updates the
 * per-user stores before the model. The services hold references and raw pointers to one another,
 * so the order of construction and of the resets in the destructor is part of the contract.
 * Requests held at the start are let go by windowDrawn, or by the destructor if that comes first.
 */
#include "app/AppServices.h"

#include "app/AppModel.h"
#include "assistant/AssistantModel.h"
#include "assistant/DeskAskContext.h"
#include "capture/LiveCaptureService.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "app/UsageEvent.h"
#include "auth/AuthService.h"
#include "auth/GoogleAuth.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "book/PelmarJurisdictions.h"
#include "editor/EditorPage.h"
#include "editor/MinutesDownload.h"
#include "editor/WordAgent.h"
#include "library/NativeExportService.h"
#include "capture/CalendarConnectService.h"
#include "capture/MeetingsStore.h"
#include "capture/RoomCaptureService.h"
#include "library/HistoryStore.h"
#include "library/NativeHistoryService.h"
#include "meeting/TranscriptAnalyzer.h"
#include "minutes/generation/MinutesStreamRouter.h"
#include "minutes/layout/LayoutImages.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "net/BookHeaderSource.h"
#include "net/APIClient.h"
#include "net/MinutesAPI.h"
#include "net/OpenReplies.h"
#include "net/PelmarAPI.h"
#include "net/ServiceAddresses.h"
#include "net/TokenStorage.h"
#include "onedrive/OneDrive.h"
#include "onedrive/OneDriveDocumentCopies.h"
#include "platform/AppEvents.h"
#include "platform/AppPaths.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/FileWorkQueue.h"
#include "platform/LastWork.h"
#include "platform/MicPermission.h"
#include "platform/SleepInhibitor.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"
#include "sharing/AssignedStore.h"
#include "sharing/SharedMeetingsStore.h"
#include "team/DeskTeam.h"
#include "transcription/BackgroundUploadCoordinator.h"
#include "transcription/FileTranscriptionSession.h"
#include "transcription/FileTranscriptionWorkflowStore.h"
#include "transcription/TranscriptionJobAPI.h"
#include "net/HttpExchange.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <stdexcept>

namespace {
// Moves a supplied part through, or makes a Default when the pointer is null. Default is built
// only in that second case, so replacing a part also avoids the side effects of making the real
// one. It must derive from T and need no constructor arguments.
template <class T, class Default>
std::unique_ptr<T> orMake(std::unique_ptr<T> given)
{
    return given ? std::move(given) : std::make_unique<Default>();
}
} // namespace

// These members are defined here because the header only forward-declares the types held by
// unique_ptr. Destroying or moving the struct needs them complete, which the includes above
// provide.
AppServicesOptions::AppServicesOptions() = default;
AppServicesOptions::~AppServicesOptions() = default;
AppServicesOptions::AppServicesOptions(AppServicesOptions&&) noexcept = default;
AppServicesOptions& AppServicesOptions::operator=(AppServicesOptions&&) noexcept = default;

// The options are taken by value because their parts are moved out below. An empty or malformed
// apiBase is not a valid QUrl, so both fall back to the default address.
AppServices::AppServices(AppServicesOptions options)
    : m_apiBase(options.apiBase.isValid() ? options.apiBase : defaultApiBaseURL())
{
    // This is the one part without a default. The check comes before any service is made, so a
    // caller that forgot it gets the exception with nothing to undo.
    if (!options.filePanels)
        throw std::invalid_argument("AppServices needs the file panels of the UI library");

    m_network = makeNetworkAccess();
    // The hold is set before any client receives the network manager, so even a request made while
    // the services are being constructed falls under it.
    if (options.holdRequestsUntilDrawn)
        holdRequests(*m_network, *options.holdRequestsUntilDrawn);
    m_fileWork = std::make_unique<FileWorkQueue>();
    m_lastWork = std::make_unique<LastWork>();
    m_secrets = orMake<SecretStore, KeychainSecretStore>(std::move(options.secrets));
    m_preferences = orMake<Preferences, SettingsPreferences>(std::move(options.preferences));
    m_paths = std::make_unique<AppPaths>(options.dataRoot.isEmpty() ? AppPaths::defaultRoot() : options.dataRoot);
    m_events = std::make_unique<AppEvents>();
    m_clock = orMake<Clock, SystemClock>(std::move(options.clock));
    m_urlOpener = orMake<UrlOpener, DesktopUrlOpener>(std::move(options.urlOpener));
    m_clipboard = orMake<Clipboard, SystemClipboard>(std::move(options.clipboard));
    // The factory receives the preferences by reference, so it can run only after they exist, and
    // the panels are reset before them in the destructor.
    m_filePanels = options.filePanels(*m_preferences);

    m_tokens = std::make_unique<TokenStorage>(*m_secrets, *m_preferences);
    m_auth = std::make_unique<AuthService>(*m_tokens, m_network.get(), m_apiBase);
    // The session service gets a raw pointer. LastWork is not among the destructor's explicit
    // resets, so it is destroyed with the remaining members, after the session service has gone.
    m_auth->setLastWork(m_lastWork.get());
    m_google = std::make_unique<GoogleAuth>(options.googleSettingsPath.isEmpty() ? GoogleClientSettings::defaultPath()
                                                                                 : options.googleSettingsPath,
                                            *m_urlOpener, m_network.get());

    // The clients renew through the session service.
    m_openBook = std::make_unique<OpenBook>(*m_preferences, *m_events);
    // This client works with the shared open book. m_ownPractice below is the same class over
    // m_ownBook instead, so calls for the user's own practice must go through that one.
    m_pelmar = std::make_unique<PelmarAPI>(*m_network, m_apiBase, *m_tokens, *m_clock, *m_openBook, *m_auth);
    m_api = std::make_unique<APIClient>(*m_network, m_apiBase, *m_tokens, *m_clock, *m_auth);
    m_minutes = std::make_unique<MinutesAPI>(*m_network, m_apiBase, *m_tokens, *m_auth);
    m_history = std::make_unique<NativeHistoryService>(*m_network, m_apiBase, *m_tokens, *m_auth, *m_events);
    m_export = std::make_unique<NativeExportService>(*m_network, m_apiBase, *m_tokens, *m_auth);
    m_historyStore = std::make_unique<HistoryStore>(*m_history, *m_events);
    m_minutesDownload = std::make_unique<MinutesDownload>(*m_network, m_apiBase, *m_tokens, *m_auth);
    m_wordAgent = std::make_unique<WordAgent>(*m_network, m_apiBase, *m_tokens, *m_auth);
    m_editorEngine = std::move(options.editorEngine);
    // The engine has no default and may stay null, so callers of editorEngine() must check for
    // that. When present it keeps a raw pointer to the URL opener and must be destroyed before it.
    if (m_editorEngine)
        m_editorEngine->setLinkOpener(m_urlOpener.get());
    m_ownBook = std::make_unique<OwnBookOnly>();
    m_ownPractice = std::make_unique<PelmarAPI>(*m_network, m_apiBase, *m_tokens, *m_clock, *m_ownBook, *m_auth);
    m_minutesLayout = std::make_unique<MinutesLayoutStore>(*m_minutes);
    m_team = std::make_unique<DeskTeam>(*m_minutes);
    m_assigned = std::make_unique<AssignedStore>(*m_minutes, *m_team);
    m_sharedMeetings = std::make_unique<SharedMeetingsStore>(*m_minutes, *m_team);
    m_layoutImages = std::make_unique<LayoutImages>(*m_network);
    m_minutesStreams = std::make_unique<MinutesStreamRouter>(*m_network, m_apiBase, *m_tokens, *m_auth);

    m_companies = std::make_unique<DeskCompanies>(*m_pelmar, *m_preferences, *m_events);
    m_jurisdictions = std::make_unique<PelmarJurisdictions>(*m_pelmar, *m_preferences);
    m_askContext = std::make_unique<DeskAskContext>();
    // The assistant is built well before the model and outlives it, so both callbacks test m_model
    // on each call. Until the model exists, and again once it is reset, consent reads as not
    // accepted and the request to show the prompt does nothing.
    m_assistant = std::make_unique<AssistantModel>(AssistantModel::Services{
        *m_api, *m_openBook, *m_clock, [this] { return m_model && m_model->consent().hasAccepted(); },
        [this] {
            if (m_model)
                m_model->consent().setPromptShown(true);
        }});
    m_micPermission = orMake<MicPermission, DesktopMicPermission>(std::move(options.micPermission));
    m_sleepInhibitor = orMake<SleepInhibitor, LogindSleepInhibitor>(std::move(options.sleepInhibitor));
    // A supplied capture replaces the whole default one, so options.microphone and
    // options.captureTimings then have no effect.
    if (options.capture) {
        m_capture = std::move(options.capture);
    } else {
        // An empty factory counts as false and is replaced by the system input. The factory is
        // passed on uncalled, so this code opens no microphone at start.
        AudioInputFactory microphone = options.microphone ? std::move(options.microphone)
                                                          : AudioInputFactory(makeSystemAudioInput);
        m_capture = std::make_unique<RoomCaptureService>(RoomCaptureService::Parts{
            *m_api, *m_auth, *m_tokens, m_apiBase, *m_events, *m_clock, *m_micPermission, *m_sleepInhibitor,
            std::move(microphone)}, options.captureTimings);
    }
    m_calendar = std::make_unique<CalendarConnectService>(*m_network, m_apiBase, *m_tokens, *m_auth);
    m_meetings = std::make_unique<MeetingsStore>(*m_api, *m_calendar);
    m_transcriptionJobs = std::make_unique<TranscriptionJobClient>(*m_network, m_apiBase, *m_tokens, *m_auth);
    m_meetingAnalyzer = std::make_unique<TranscriptAnalyzer>(*m_transcriptionJobs);
    m_uploads = std::make_unique<BackgroundUploadCoordinator>(*m_preferences, *m_clock, *m_events);
    m_workflows = std::make_unique<FileTranscriptionWorkflowStore>(m_paths->transcriptionWorkflows());
    if (options.transcription) {
        m_transcription = std::move(options.transcription);
    } else {
        FileTranscriptionSession::Timings timings;
        // Each interval is overridden on its own. With a status interval of 50 ms and no upload
        // poll given, statusInterval becomes 50 ms and uploadPoll keeps the default from Timings.
        if (options.transcriptionStatusInterval)
            timings.statusInterval = *options.transcriptionStatusInterval;
        if (options.transcriptionUploadPoll)
            timings.uploadPoll = *options.transcriptionUploadPoll;
        // The lambda asks the token storage for the user id at each call, so it follows later
        // sign-ins instead of fixing the user known at start. Its raw pointer stays valid because
        // the transcription is reset before the tokens.
        TokenStorage* tokens = m_tokens.get();
        m_transcription = std::make_unique<FileTranscriptionSession>(FileTranscriptionSession::Parts{
            *m_transcriptionJobs, *m_uploads, *m_workflows, [tokens] { return tokens->userId(); }, *m_events,
            *m_preferences, timings});
    }

    m_oneDrive = std::make_unique<OneDrive>(OneDrive::Parts{
        *m_network, *m_secrets, *m_urlOpener, *m_clock, m_paths->oneDrive(),
        options.oneDriveSettingsPath.isEmpty() ? OneDriveConfig::defaultPath() : options.oneDriveSettingsPath,
        *m_fileWork});
    m_oneDriveCopies = std::make_unique<OneDriveDocumentCopies>(*m_oneDrive);

    // The restored user's clean-up runs before the model (and any page) sees that user.
    const AuthState initial = m_auth->state();
    // Nothing is connected to stateChanged yet, so the restored user is handed to the stores here
    // directly. A signed-in state without a user record is treated as no user, as in
    // sessionChanged.
    if (initial.isSignedIn() && initial.user()) {
        m_companies->userSignedIn(initial.user()->uid);
        m_minutesLayout->followUser(initial.user()->uid);
        m_team->followUser(initial.user()->uid);
        m_assigned->followUser(initial.user()->uid);
        m_sharedMeetings->followUser(initial.user()->uid);
        m_oneDrive->setAppUser(initial.user()->uid);
        m_assistant->followUser(initial.user()->uid);
    }
    m_historyStore->applyAuthState(initial);
    // The model comes last because it takes references to services made above, and it is therefore
    // the first to be reset.
    m_model = std::make_unique<AppModel>(AppModel::Services{*m_auth, *m_preferences, *m_paths, *m_minutes, *m_capture,
                                                            *m_clock, *m_transcription, *m_fileWork});
    // The connection waits until the model exists because sessionChanged uses m_model without a
    // null check. The handle is kept so that the destructor can cut the connection before the
    // session ends.
    m_authFollow = QObject::connect(m_auth.get(), &AuthService::stateChanged, m_auth.get(),
                                    [this](const AuthState& state) { sessionChanged(state); });
}

AppServices::~AppServices()
{
    // Ending the session below may change its state. Disconnecting first keeps such a change from
    // running sessionChanged on stores that are about to go.
    QObject::disconnect(m_authFollow);
    // What still waits for a first frame goes out now, to the services that are all still here.
    releaseRequests(*m_network);
    // While every service still exists: the session ends, then every open reply is aborted, so the tasks waiting on
    // them resume now into live objects, not later inside the network manager's destructor.
    m_auth->endSessionAtExit();
    abortOpenReplies(*m_network);
    // Then in the reverse order of construction, each before what it uses.
    m_model.reset();
    // Member declaration order in the header differs from construction order, so the order is
    // spelled out here. A service added to the constructor needs its reset at the mirrored place
    // in this list.
    m_oneDriveCopies.reset();
    m_oneDrive.reset();
    // The transcription holds references to the checkpoint store, the uploader and the job client,
    // so it goes before all three.
    m_transcription.reset();
    m_workflows.reset();
    m_uploads.reset();
    m_meetingAnalyzer.reset();
    m_transcriptionJobs.reset();
    m_meetings.reset();
    m_calendar.reset();
    // The default capture refers to the sleep inhibitor and the microphone permission, which
    // therefore follow it.
    m_capture.reset();
    m_sleepInhibitor.reset();
    m_micPermission.reset();
    m_assistant.reset();
    m_askContext.reset();
    m_jurisdictions.reset();
    m_companies.reset();
    m_minutesStreams.reset();
    m_layoutImages.reset();
    m_sharedMeetings.reset();
    m_assigned.reset();
    m_team.reset();
    m_minutesLayout.reset();
    m_ownPractice.reset();
    m_ownBook.reset();
    m_editorEngine.reset();
    m_wordAgent.reset();
    m_minutesDownload.reset();
    m_historyStore.reset();
    m_export.reset();
    m_history.reset();
    m_minutes.reset();
    m_api.reset();
    m_pelmar.reset();
    m_openBook.reset();
    m_google.reset();
    // The clients that renew through the session service are gone by now; the token storage it
    // uses goes next.
    m_auth.reset();
    m_tokens.reset();
    m_filePanels.reset();
    m_clipboard.reset();
    m_urlOpener.reset();
    m_clock.reset();
    m_events.reset();
    m_paths.reset();
    m_preferences.reset();
    m_secrets.reset();
    // The network manager goes last in this list because the session service and the clients above
    // were built on it.
    m_network.reset();
}

// Runs on every stateChanged, not only at sign-in or sign-out, so the same user id can be passed
// to the stores repeatedly.
void AppServices::sessionChanged(const AuthState& state)
{
    // Per-user clean-up first: a different user's book state goes before the model routes to any of their pages.
    if (state.isSignedIn() && state.user())
        m_companies->userSignedIn(state.user()->uid);
    else
        m_meetings->clear(); // the meetings and calendar of the user who left
    // Signed out, or signed in without a user record, gives nullopt, which tells each store below
    // that there is no user to follow.
    const std::optional<QString> uid = state.isSignedIn() && state.user() ? std::optional<QString>(state.user()->uid)
                                                                          : std::nullopt;
    m_minutesLayout->followUser(uid);
    m_team->followUser(uid);
    m_assigned->followUser(uid);
    m_sharedMeetings->followUser(uid);
    m_oneDrive->setAppUser(uid);
    m_assistant->followUser(uid);
    m_historyStore->applyAuthState(state);
    // The model must stay last: it may lead pages to read the stores, which by now belong to the
    // new user.
    m_model->applyAuthState(state);
}

// Defined here because turning an AppModel into its DeskNavigator base needs the full class, which
// the header only forward-declares.
DeskNavigator& AppServices::navigator()
{
    return *m_model;
}

void AppServices::accountDeleted()
{
    // The OneDrive connection is the deleted user's own: its tokens go while that user is still the app's user.
    m_oneDrive->disconnect();
    // This function returns without waiting for the clean-up. Code that needs the files gone must
    // wait for the model's accountDataRemoved signal.
    detached(m_model.get(), m_model->forgetDeletedAccount(), "deleted account's clean-up");
}

void AppServices::windowDrawn()
{
    // The held requests are released before the usage event is sent on the same network manager.
    releaseRequests(*m_network);
    UsageEvent::trackEvent(*m_network, m_apiBase, *m_preferences, QCoreApplication::applicationVersion());
}
