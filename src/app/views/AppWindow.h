#pragma once
#include "app/views/RootView.h"

#include <QMainWindow>
#include <optional>

class AppCommands;
class AppModel;
class DeskDialogs;
class LiveCaptureService;
class RecordingIndicator;
class RecordingMenu;
class UrlOpener;

// The main window ("main"): default 1380 × 860, never smaller than 980 × 640 (both shrunk to fit a smaller screen),
// always in the light appearance. It shows the root view, carries the menu commands and, where the desktop has no
// tray, the recording indicator. Its dialog presenter's session ends whenever the signed-in user changes, so a late
// dialog of the previous user never shows.
class AppWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1380, 860};
    static constexpr QSize kMinimumSize{980, 640};

    // Without a tray (useTray false) the recording menu lives in the window's corner, and closing the window while a
    // capture runs minimises it instead, so the capture stays in reach, unless the program is ending. companyBook:
    // whether the menus offer the companies section.
    AppWindow(AppModel& model, LiveCaptureService& capture, RecordingMenu& recordingMenu, RootScreens screens,
              UrlOpener& opener, DeskDialogs& dialogs, bool useTray, bool companyBook, QWidget* parent = nullptr);
    ~AppWindow() override;

    // The window's size and minimum for a screen whose available area is `available`.
    static QSize fittedSize(const QSize& available);
    static QSize fittedMinimumSize(const QSize& available);
    // Applies both for the screen the window is on.
    void fitToScreen();

    RootView* rootView() const { return m_root; }
    AppCommands* commands() const { return m_commands; }
    RecordingIndicator* recordingIndicator() const { return m_indicator; }
    DeskDialogs& dialogs() const { return m_dialogs; }
    // The program is ending: closing the window no longer minimises it while a capture runs.
    void setEnding() { m_ending = true; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RootView* m_root;
    AppCommands* m_commands;
    LiveCaptureService& m_capture;
    DeskDialogs& m_dialogs;
    RecordingIndicator* m_indicator = nullptr;
    std::optional<QString> m_dialogUser;
    bool m_ending = false;
};
