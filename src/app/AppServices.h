#pragma once
#include <QString>
#include <QUrl>
#include "book/BookServices.h"
#include "capture/RoomCaptureService.h"
#include "library/LibraryServices.h"
#include "platform/AudioInput.h"
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class AppEvents;
class AppModel;
class AppPaths;
class AuthService;
class CalendarConnectService;
class AssignedStore;
class DeskTeam;
class SharedMeetingsStore;
class MeetingsStore;
class Clipboard;
class Clock;
class AssistantModel;
class DeskAskContext;
class DeskCompanies;
class EditorEngine;
class MinutesDownload;
class OneDriveCopies;
class WordAgent;
class FilePanels;
class HistoryStore;
class GoogleAuth;
class LiveCaptureService;
class MicPermission;
class MinutesAPI;
class MeetingAnalyzer;
class MinutesLayoutStore;
class MinutesStreamRouter;
class LayoutImages;
class OneDrive;
class OwnBookOnly;
class NativeExportService;
class NativeHistoryService;
class OpenBook;
class PelmarAPI;
class PelmarJurisdictions;
class Preferences;
class ProductionTranscriptionSession;
class BackgroundUploadCoordinator;
class FileTranscriptionWorkflowStore;
class TranscriptionJobClient;
class FileWorkQueue;
class LastWork;
class QNetworkAccessManager;
class SecretStore;
class SleepInhibitor;
class TokenStorage;
class UrlOpener;
class AuthState;

// What the composition root is built from. Every part left empty gets its production object; tests and the screens
// tool fill in the ones they replace (the stand-in's address, a memory secret store, a temporary folder...).
struct AppServicesOptions {
    AppServicesOptions();
    ~AppServicesOptions();
    AppServicesOptions(AppServicesOptions&&) noexcept;
    AppServicesOptions& operator=(AppServicesOptions&&) noexcept;

    QUrl apiBase;                                  // empty: the build's API host
    QString dataRoot;                              // empty: the XDG data folder
    QString googleSettingsPath;                    // empty: the installed client settings
    QString oneDriveSettingsPath;                  // empty: the installed OneDrive settings
    std::unique_ptr<SecretStore> secrets;          // none: the desktop's Secret Service
    std::unique_ptr<Preferences> preferences;      // none: the user's settings file
    std::unique_ptr<Clock> clock;                  // none: the system clock
    std::unique_ptr<UrlOpener> urlOpener;          // none: the desktop's browser
    std::unique_ptr<Clipboard> clipboard;          // none: the system clipboard
    // Required: the panels live in the UI library. Made with the preferences, where they remember the last folder.
    std::function<std::unique_ptr<FilePanels>(Preferences&)> filePanels;
    // The microphone path of the live capture; none: the default microphone, the desktop's permission, logind.
    AudioInputFactory microphone;
    std::unique_ptr<MicPermission> micPermission;
    std::unique_ptr<SleepInhibitor> sleepInhibitor;
    RoomCaptureTimings captureTimings;             // the in-room capture's poll and waits
    // None: the in-room capture on the microphone above. Set to replace it (an unavailable or hand-driven one).
    std::unique_ptr<LiveCaptureService> capture;
    // None: the file transcription on the job client, part uploader and checkpoint store below.
    std::unique_ptr<ProductionTranscriptionSession> transcription;
    // Between status checks and progress reads of the file transcription; none: 3 s and 400 ms.
    std::optional<std::chrono::milliseconds> transcriptionStatusInterval;
    std::optional<std::chrono::milliseconds> transcriptionUploadPoll;
    // The minutes editor's web engine (it lives in the UI library and starts with the first editor page); none: the
    // editor is not available.
    std::unique_ptr<EditorEngine> editorEngine;
    // Set: the requests made before `windowDrawn` (the session's renewal, the first page's lists) wait for it, at
    // the longest this long, so the window's first frame does not wait on the TLS stack's start. The program waits
    // kFirstFrameWait: a window that is never drawn (shown on a hidden desktop) keeps nothing waiting longer.
    std::optional<std::chrono::milliseconds> holdRequestsUntilDrawn;
    static constexpr std::chrono::milliseconds kFirstFrameWait{1000};
};

// The composition root: built once in main(), it owns every production object and wires them in dependency order
// (one network access manager, the secret store, preferences, token storage, the session service, which is also
// the clients' session refresher, the three clients and every store). Everything else is handed what it needs by
// constructor. On every change of session the per-user clean-up of the stores runs first, then the application
// model applies the new state, so nothing of the next user loads over the previous user's state.
class AppServices : public BookServices, public LibraryServices {
public:
    explicit AppServices(AppServicesOptions options);
    ~AppServices() override;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const QUrl& apiBase() const { return m_apiBase; }
    QNetworkAccessManager& network() { return *m_network; }
    // The one queue for file work that must happen in order.
    FileWorkQueue& fileWork() { return *m_fileWork; }
    // What must reach the service before a sign-out or a quit ends the session (an open editor's edits, its lock).
    LastWork& lastWork() { return *m_lastWork; }
    SecretStore& secrets() { return *m_secrets; }
    Preferences& preferences() override { return *m_preferences; }
    AppPaths& paths() { return *m_paths; }
    AppEvents& events() override { return *m_events; }
    Clock& clock() override { return *m_clock; }
    UrlOpener& urlOpener() override { return *m_urlOpener; }
    Clipboard& clipboard() override { return *m_clipboard; }
    FilePanels& filePanels() override { return *m_filePanels; }
    TokenStorage& tokens() { return *m_tokens; }
    AuthService& auth() { return *m_auth; }
    GoogleAuth& google() { return *m_google; }
    OpenBook& openBook() override { return *m_openBook; }
    PelmarAPI& pelmar() override { return *m_pelmar; }
    APIClient& api() { return *m_api; }
    MinutesAPI& minutes() override { return *m_minutes; }
    // The company-book client for the user's own practice: never sends another firm's open book.
    PelmarAPI& ownPractice() { return *m_ownPractice; }
    MinutesLayoutStore& minutesLayout() { return *m_minutesLayout; }
    LayoutImages& layoutImages() { return *m_layoutImages; }
    // Carries every minutes stream; each open meeting's minutes session sends through it.
    MinutesStreamRouter& minutesStreams() { return *m_minutesStreams; }
    NativeHistoryService& history() override { return *m_history; }
    NativeExportService& exporter() override { return *m_export; }
    HistoryStore& historyStore() override { return *m_historyStore; }
    DeskCompanies& companies() override { return *m_companies; }
    PelmarJurisdictions& jurisdictions() override { return *m_jurisdictions; }
    DeskAskContext& askContext() { return *m_askContext; }
    // The Ask conversation, cleared when the user changes or signs out.
    AssistantModel& assistant() { return *m_assistant; }
    LiveCaptureService& capture() { return *m_capture; }
    CalendarConnectService& calendar() { return *m_calendar; }
    MeetingsStore& meetings() { return *m_meetings; }
    // The signed-in user's team, read app-wide.
    DeskTeam& team() override { return *m_team; }
    // What teammates gave the user: actions assigned to them and meetings shared with them (none without a team).
    AssignedStore& assigned() { return *m_assigned; }
    SharedMeetingsStore& sharedMeetings() override { return *m_sharedMeetings; }
    ProductionTranscriptionSession& transcription() override { return *m_transcription; }
    // The transcription job calls, also used by the meeting page's analysis.
    TranscriptionJobClient& transcriptionJobs() { return *m_transcriptionJobs; }
    // The meeting page's analysis, over the transcription job calls.
    MeetingAnalyzer& meetingAnalyzer() { return *m_meetingAnalyzer; }
    BackgroundUploadCoordinator& uploads() { return *m_uploads; }
    OneDrive& oneDrive() { return *m_oneDrive; }
    AppModel& model() { return *m_model; }
    DeskNavigator& navigator() override;
    // The minutes documents (Word and PDF) and the editor's assistant; the editor's engine, when this build has one.
    MinutesDownload& minutesDownload() { return *m_minutesDownload; }
    WordAgent& wordAgent() { return *m_wordAgent; }
    EditorEngine* editorEngine() { return m_editorEngine.get(); }
    // Where saved minutes documents are copied (the connected OneDrive account).
    OneDriveCopies* oneDriveCopies() { return m_oneDriveCopies.get(); }

    // The app's window has drawn its first frame: the held requests go out, and the launch's usage event.
    void windowDrawn();

    // The service deleted the signed-in user's account: signs out (which stops a running capture and transcription
    // first), then drops what this device keeps of that user.
    void accountDeleted();

private:
    void sessionChanged(const AuthState& state);

    QUrl m_apiBase;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<FileWorkQueue> m_fileWork; // outlives every service that queues on it
    std::unique_ptr<LastWork> m_lastWork;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<AppEvents> m_events;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<FilePanels> m_filePanels;
    std::unique_ptr<TokenStorage> m_tokens;
    std::unique_ptr<AuthService> m_auth;
    QMetaObject::Connection m_authFollow;
    std::unique_ptr<GoogleAuth> m_google;
    std::unique_ptr<OpenBook> m_openBook;
    std::unique_ptr<PelmarAPI> m_pelmar;
    std::unique_ptr<APIClient> m_api;
    std::unique_ptr<MinutesAPI> m_minutes;
    std::unique_ptr<OwnBookOnly> m_ownBook;
    std::unique_ptr<PelmarAPI> m_ownPractice;
    std::unique_ptr<MinutesLayoutStore> m_minutesLayout;
    std::unique_ptr<LayoutImages> m_layoutImages;
    std::unique_ptr<MinutesStreamRouter> m_minutesStreams;
    std::unique_ptr<NativeHistoryService> m_history;
    std::unique_ptr<NativeExportService> m_export;
    std::unique_ptr<HistoryStore> m_historyStore;
    std::unique_ptr<DeskCompanies> m_companies;
    std::unique_ptr<PelmarJurisdictions> m_jurisdictions;
    std::unique_ptr<DeskAskContext> m_askContext;
    std::unique_ptr<AssistantModel> m_assistant;
    std::unique_ptr<MicPermission> m_micPermission;
    std::unique_ptr<SleepInhibitor> m_sleepInhibitor;
    std::unique_ptr<LiveCaptureService> m_capture;
    std::unique_ptr<CalendarConnectService> m_calendar;
    std::unique_ptr<MeetingsStore> m_meetings;
    std::unique_ptr<DeskTeam> m_team;
    std::unique_ptr<AssignedStore> m_assigned;
    std::unique_ptr<SharedMeetingsStore> m_sharedMeetings;
    std::unique_ptr<TranscriptionJobClient> m_transcriptionJobs;
    std::unique_ptr<MeetingAnalyzer> m_meetingAnalyzer;
    std::unique_ptr<BackgroundUploadCoordinator> m_uploads;
    std::unique_ptr<FileTranscriptionWorkflowStore> m_workflows;
    std::unique_ptr<ProductionTranscriptionSession> m_transcription;
    std::unique_ptr<OneDrive> m_oneDrive;
    std::unique_ptr<OneDriveCopies> m_oneDriveCopies;
    std::unique_ptr<MinutesDownload> m_minutesDownload;
    std::unique_ptr<WordAgent> m_wordAgent;
    std::unique_ptr<EditorEngine> m_editorEngine;
    std::unique_ptr<AppModel> m_model;
};
