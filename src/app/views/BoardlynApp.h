#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

class AppModel;
class AppWindow;
class DeskDialogs;
class LiveCaptureService;
class RecordingMenu;
class RecordingTray;
class SettingsView;

// The running program: sends the start-up usage event, binds the application model and the live capture, and
// holds the main window, the settings window and the recording menu. The program keeps running while a capture
// runs with the main window closed; "Show Boardlyn" opens the window again.
class BoardlynApp : public QObject {
    Q_OBJECT
public:
    BoardlynApp();
    ~BoardlynApp() override;

    void showMainWindow();
    void showSettings();

    // The notice that a session could not be written to the keyring, in the app's own dialog kit.
    static QWidget* sessionNotRememberedDialog(DeskDialogs& dialogs);

private:
    void captureChanged();
    void warnSessionNotRemembered();

    AppModel& m_model;
    LiveCaptureService& m_capture;
    RecordingMenu* m_recordingMenu;
    RecordingTray* m_tray = nullptr;
    QPointer<AppWindow> m_window;
    QPointer<SettingsView> m_settings;
    bool m_useTray;
    bool m_noticePending = false; // told while no window was open
};
