#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class AppServices;
class AppWindow;
class DeskDialogs;
class RecordingMenu;
class RecordingTray;
class SettingsView;
class MinutesLayoutWindow;

// The running program: binds the composition root's model and live capture to the windows, and holds the main
// window, the settings window and the recording menu. The program keeps running while a capture runs with the main
// window closed; "Show Boardlyn" opens the window again. Quit (Ctrl+Q, the recording menu) asks first while a
// capture or an upload runs; a quit decided on stops a running capture as Stop does, so what was recorded is kept.
class BoardlynApp : public QObject {
    Q_OBJECT
public:
    // companyBook: the company-book screens, a setting fixed when the program is built.
    BoardlynApp(AppServices& services, bool companyBook);
    ~BoardlynApp() override;

    void showMainWindow();
    void showSettings();
    // The templates and letterhead pages, in a window of their own until the profile hosts them.
    void showMinutesLayout();
    AppWindow* mainWindow() const;

    // Quits at once when nothing runs, else asks in the main window first.
    void requestQuit();
    // A capture or a recording's copy or upload is running.
    bool hasRunningWork() const;
    // Ends the program as Quit does, without asking, on SIGTERM, SIGINT or SIGHUP (a desktop logout, the service
    // manager): the last work reaches the service first, within its limit.
    void quitOnTermination();
    // What quitting does (QCoreApplication::quit by default); tests replace it.
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }
    // For the tests that run the program itself: once somebody is signed in, opens what `place` names as the user
    // would: "meeting:<id>", "minutes:<id>" (its minutes in the editor window), "company:<id>", or "record:<title>"
    // (a recording in the room). Anything else is ignored.
    void openAtStart(const QString& place);

    // The notice that a session could not be written to the keyring, in the app's own dialog kit.
    static QWidget* sessionNotRememberedDialog(DeskDialogs& dialogs);

protected:
    // A quit the program did not ask for itself (the session manager ending the session) waits for the last work.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Quits once the last work (an open editor's edits and its lock) has reached the service and a running capture
    // has been stopped as Stop does, within the last work's limit.
    void quitAfterLastWork();
    QCoro::Task<void> finishThenQuit();
    void quitNow();
    void captureChanged();
    void openPlace(const QString& kind, const QString& what);
    void warnSessionNotRemembered();

    AppServices& m_services;
    bool m_companyBook;
    RecordingMenu* m_recordingMenu;
    RecordingTray* m_tray = nullptr;
    QPointer<AppWindow> m_window;
    QPointer<SettingsView> m_settings;
    QPointer<MinutesLayoutWindow> m_minutesLayout;
    bool m_useTray;
    std::function<void()> m_quit;
    bool m_noticePending = false; // told while no window was open
    bool m_quitting = false;
    bool m_ownQuit = false; // m_quit() is running
    bool m_ending = false; // the quit was decided: no window opens again
    bool m_windowDrawn = false; // the first frame: what waited for it (held requests, the launch event) has gone
};
