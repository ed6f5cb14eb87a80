#pragma once
#include "profile/DeskProfileModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AuthService;
class Clipboard;
class Confirmer;
class CalendarConnectService;
class Clock;
class DeskDialogs;
class DeskTeam;
class KitText;
class MinutesAPI;
class MinutesLayoutStore;
class NativeHistoryService;
class PelmarAPI;
class ProfileRow;
class QScrollArea;
class QVBoxLayout;
class SerialSwitch;
class TextDisc;
class UrlOpener;

// What the profile needs of the application around it: the services it calls and the shell's own actions.
struct ProfileContext {
    MinutesAPI& api;
    PelmarAPI& pelmar; // the user's own alert settings
    AuthService& auth;
    DeskTeam& team;
    MinutesLayoutStore& layouts;
    CalendarConnectService& calendar;
    NativeHistoryService& history;
    UrlOpener& opener;
    const Clock& clock;
    DeskDialogs& dialogs;
    std::function<void()> signOut;
    // After the service deleted the account: sign out and remove what this device keeps of the user.
    std::function<void()> accountDeleted;
    std::function<void()> openMeetings;
    std::function<bool()> aiSharingAccepted;
    std::function<void(bool)> setAiSharing;
    // Calls back when the consent changes, for as long as `context` lives.
    std::function<void(QObject* context, std::function<void()>)> followAiSharing;
    std::function<QWidget*(std::function<void()> onBack, std::function<void()> onLetterhead)> templatesPage;
    std::function<QWidget*(std::function<void()> onBack)> letterheadPage;
    Clipboard* clipboard = nullptr; // the invitation link's copy
    // Asks before a colleague's removal; none: a question through `dialogs`.
    Confirmer* confirmer = nullptr;
};

// The profile section: who is signed in, the name and sign-out, the Workspace and Account settings, and the
// sub-pages they open in the same scrolling frame.
class DeskProfile : public QWidget {
    Q_OBJECT
public:
    explicit DeskProfile(ProfileContext context, QWidget* parent = nullptr);

    DeskProfileModel& model() const { return *m_model; }
    // The main view's parts.
    QString shownName() const;
    QString shownEmail() const;
    QString shownInitials() const;
    ProfileRow* row(const QString& label) const;
    QStringList rowLabels() const;
    QWidget* subPage() const { return m_subPage; }
    QWidget* editButton() const { return m_edit; }
    QWidget* signOutButton() const { return m_signOut; }

    void editProfile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void showPage();
    QWidget* buildMain();
    QWidget* buildSection(const QString& title, QList<ProfileRow*> rows);
    QWidget* buildAppSettings();

    ProfileContext m_context;
    DeskProfileModel* m_model;
    bool m_loaded = false;
    QScrollArea* m_scroll;
    QVBoxLayout* m_body;
    QWidget* m_main = nullptr;
    QPointer<QWidget> m_subPage;
    DeskProfileModel::Page m_shownPage = DeskProfileModel::Page::Main;
    bool m_shownTeam = false;
    KitText* m_name = nullptr;
    KitText* m_email = nullptr;
    TextDisc* m_avatar = nullptr;
    QWidget* m_edit = nullptr;
    QWidget* m_signOut = nullptr;
    QList<ProfileRow*> m_rows;
    QPointer<SerialSwitch> m_autoDelete;
    std::unique_ptr<Confirmer> m_ownConfirmer;
};
