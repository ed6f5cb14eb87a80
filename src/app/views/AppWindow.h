#pragma once
#include "app/views/RootView.h"

#include <QMainWindow>

class AppCommands;
class AppModel;
class LiveCaptureService;
class RecordingIndicator;
class RecordingMenu;
class UrlOpener;

// The main window ("main"): default 1380 × 860, never smaller than 980 × 640, always in the light appearance. It
// shows the root view, carries the menu commands and, where the desktop has no tray, the recording indicator.
class AppWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1380, 860};
    static constexpr QSize kMinimumSize{980, 640};

    // Without a tray (useTray false) the recording menu lives in the window's corner, and closing the window while a
    // capture runs minimises it instead, so the capture stays in reach.
    AppWindow(AppModel& model, LiveCaptureService& capture, RecordingMenu& recordingMenu, RootScreens screens,
              UrlOpener& opener, bool useTray, QWidget* parent = nullptr);

    RootView* rootView() const { return m_root; }
    AppCommands* commands() const { return m_commands; }
    RecordingIndicator* recordingIndicator() const { return m_indicator; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RootView* m_root;
    AppCommands* m_commands;
    LiveCaptureService& m_capture;
    RecordingIndicator* m_indicator = nullptr;
};
