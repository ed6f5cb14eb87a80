#pragma once
#include "auth/AccountAddendum.h"
#include "auth/AuthTypes.h"
#include "auth/UserSession.h"
#include "library/DeskNavigator.h"
#include "platform/Generation.h"
#include "profile/AiDataConsent.h"
#include "profile/DeskProfileModel.h"
#include "transcription/PickedRecordings.h"
#include "json/Json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>

class AppPaths;
class AuthService;
class Clock;
class FileWorkQueue;
class LiveCaptureService;
class MinutesAPI;
class Preferences;
class ProductionTranscriptionSession;

// The shell's state: the session as last applied, where the main window is (section, open meeting, job page) with
// back and forward, and request counters for pages; the consent, the addendum status and the picked recordings it
// keeps for the session. The meeting history lives in its own store (HistoryStore). Main thread only.
class AppModel : public DeskNavigator {
    Q_OBJECT
public:
    using ProfilePage = DeskProfileModel::Page;

    // One place of the navigation history.
    struct Place {
        Section section = Section::home;
        std::optional<TranscriptRef> meeting;
        bool jobOpen = false;
        // The profile's own page (Team, Minutes templates, …) while the section is profile; the main page elsewhere.
        ProfilePage profilePage = ProfilePage::Main;
        // The company whose page shows while the section is companies; none for the companies list.
        std::optional<QString> company;
        bool operator==(const Place&) const = default;
    };

    struct Services {
        AuthService& auth;
        Preferences& preferences;
        AppPaths& paths;
        MinutesAPI& minutes;
        LiveCaptureService& capture;
        Clock& clock;
        ProductionTranscriptionSession& transcription;
        FileWorkQueue& fileWork; // clearing the uploads folder and copying into it run in the order asked
    };

    static constexpr int kSettleMs = 30;   // quiet time before a change of place is recorded
    static constexpr int kBackLimit = 50;  // places kept for Back; the oldest go first

    // The model does not follow the session by itself: its owner calls applyAuthState() on every change, after the
    // per-user clean-up of the other stores (see AppServices).
    explicit AppModel(const Services& services, QObject* parent = nullptr);
    ~AppModel() override;

    // State.
    const AuthState& authState() const { return m_authState; }
    Section section() const { return m_section; }
    bool jobOpen() const { return m_jobOpen; }
    const std::optional<TranscriptRef>& meeting() const { return m_meeting; }
    ProfilePage profilePage() const { return m_profilePage; }
    const std::optional<QString>& company() const { return m_company; }
    bool chatOpen() const { return m_chatOpen; }
    int transcribeRequest() const { return m_transcribeRequest; }
    int recordRequest() const override { return m_recordRequest; }
    int addCompanyRequest() const { return m_addCompanyRequest; }
    const std::optional<QString>& pendingCompany() const { return m_pendingCompany; }
    // The AI data-sharing consent of the signed-in user.
    AiDataConsent& consent() { return m_consent; }
    bool hasAcceptedAIDataSharing() const override { return m_consent.hasAccepted(); }
    // Read at each sign-in; cleared with the session.
    AccountAddendum& addendum() { return m_addendum; }
    bool canGoBack() const { return !m_backStack.isEmpty(); }
    bool canGoForward() const { return !m_forwardStack.isEmpty(); }
    ProductionTranscriptionSession& transcription() const { return *m_transcription; }
    // The recordings picked to transcribe, asking for the consent first.
    PickedRecordings& recordings() { return m_recordings; }

    // Routing writes. Every write of the section runs the section-change rule with the previous section, and
    // shows the section's own page: choosing profile from one of its pages goes back to its main page, companies
    // from a company's page to the list.
    void setSection(Section section) override;
    // Only while the section is profile.
    void setProfilePage(ProfilePage page);
    // Only while the section is companies.
    void setCompany(const std::optional<QString>& id);
    void setMeeting(const std::optional<TranscriptRef>& meeting) override;
    void setJobOpen(bool open) override;
    void setChatOpen(bool open);
    void setShowConsent(bool show) override;
    void setPendingCompany(const std::optional<QString>& id);
    void addTranscribeRequest();
    void addRecordRequest() override;
    void addAddCompanyRequest();

    // The section-change rule: leaving a section closes the meeting page and the job page.
    void sectionChanged(Section previous);

    void applyAuthState(const AuthState& state);
    QString greetingName() const override;
    QString initials() const;
    // `finishWork` false: at once, without saving an open editor's edits first (the account is gone).
    void signOut(bool finishWork = true);
    // The service deleted the signed-in user's account: signs out, then, once the transcription has stopped, removes
    // what this device kept of that user (staged audio and checkpoint, upload records, picked recordings' copies,
    // cached minutes documents). accountDataRemoved() follows.
    QCoro::Task<void> forgetDeletedAccount();

    // Navigation history.
    void goBack();
    void goForward();
    const QList<Place>& backStack() const { return m_backStack; }
    const QList<Place>& forwardStack() const { return m_forwardStack; }
    const Place& shownPlace() const { return m_shown; }
    Place currentPlace() const { return {m_section, m_meeting, m_jobOpen, m_profilePage, m_company}; }
    // The quiet time before a change of place is recorded (kSettleMs unless set), and whether one is waiting it out.
    void setSettleInterval(int ms) { m_placeWatch.setInterval(ms); }
    bool placeSettling() const { return m_placeWatch.isActive(); }

    // Through recordings().
    void transcribeFiles(const QStringList& paths) override;

Q_SIGNALS:
    // The deleted account's files are gone.
    void accountDataRemoved();
    // section, meeting, jobOpen, profilePage or company changed.
    void routeChanged();
    void chatOpenChanged(bool open);
    void transcribeRequestChanged(int value);
    void addCompanyRequestChanged(int value);
    void pendingCompanyChanged();
    void navigationChanged();

private:
    void placeMaybeChanged();
    // What a place keeps to open again: a fresh result's job id (the id it is saved under), not the whole result.
    static Place kept(Place place);
    void placeChanged(const Place& current);
    void show(const Place& place);
    void step(QList<Place>& from, QList<Place>& to);
    void setNavigationFlags();
    void clearSession();

    AuthService& m_auth;
    Preferences& m_preferences;
    AppPaths& m_paths;
    MinutesAPI& m_minutes;
    LiveCaptureService& m_capture;

    AuthState m_authState;
    Section m_section = Section::home;
    bool m_jobOpen = false;
    std::optional<TranscriptRef> m_meeting;
    ProfilePage m_profilePage = ProfilePage::Main;
    std::optional<QString> m_company;
    bool m_chatOpen = false;
    int m_transcribeRequest = 0;
    int m_recordRequest = 0;
    int m_addCompanyRequest = 0;
    std::optional<QString> m_pendingCompany;
    ProductionTranscriptionSession* m_transcription = nullptr;
    QList<Place> m_backStack;
    QList<Place> m_forwardStack;
    Place m_shown;
    std::optional<Place> m_arriving;
    QTimer m_placeWatch;
    // Copies, removals and the clearing of the uploads folder: the app's ordered file-work queue.
    FileWorkQueue& m_fileWork;
    // Bumped on sign-out and whenever another user's session is applied: a reply of an earlier session is dropped.
    UserSession m_session;
    AiDataConsent m_consent;
    AccountAddendum m_addendum{m_minutes, m_session};
    PickedRecordings m_recordings;
};
