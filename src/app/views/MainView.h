#pragma once
#include "app/AppModel.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "capture/LiveCaptureService.h"
#include "ui/PlainPress.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class DeskAskContext;
class DeskSidebar;
class DeskDialogs;
class FilePanels;
class HistoryStore;
class JobIndicator;
class MeetingModel;
class QGraphicsOpacityEffect;
class WindowFirstFrame;

// The floating "Ask Boardlyn" button at the page's bottom-right corner while the dock is shut.
class AskLauncher : public PlainPress {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 48;
    explicit AskLauncher(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;
};

// The pages of other areas the main window shows. Each area fills in its own factory as it lands; an unset one
// shows an empty page.
struct MainPages {
    std::function<QWidget*(const TranscriptRef&)> meeting;
    std::function<QWidget*()> transcribing;
    // openImporter: what the home page calls to pick recordings.
    std::function<QWidget*(std::function<void()> openImporter)> home;
    std::function<QWidget*()> meetings;
    // Empty while the company book is off: the companies section then shows home.
    std::function<QWidget*()> companies;
    std::function<QWidget*()> history;
    std::function<QWidget*()> profile;
    // onClose: the dock's close control, at every width.
    std::function<QWidget*(std::function<void()> onClose)> askDock;
    std::function<QWidget*()> teamLabel;
    // Runs each time the content appears (team status, then assigned actions); a minimised window restored is not that.
    std::function<QCoro::Task<void>()> startup;
    // The minutes editor window of a meeting whose minutes are being edited; none: nothing covers the pages.
    std::function<QWidget*(MeetingModel&)> wordWindow;
    // The control of the page on show that opened the editor window (the minutes tab's Edit), which takes the
    // keyboard when it goes; none, or null: the control that had the keyboard before the window came.
    std::function<QWidget*(QWidget& page)> afterWord;
};

// What the main window shows while a user is signed in: the sidebar, the page chosen from the model (open meeting,
// else the job page, else the section's page), the Ask launcher or dock, and the dialog layer over all of it. It also
// opens the importer for recordings, and opens the new meeting when a file transcription or a capture finishes.
class MainView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 1112; // content width from which the Ask dock is docked beside the page
    static constexpr int kDockWidth = 344;
    static constexpr int kDockInset = 8;
    static constexpr int kLauncherTrailing = 32;
    static constexpr int kLauncherBottom = 12;
    // The strip under the page that holds the launcher while it shows, so that it covers nothing of the page.
    static constexpr int kLauncherStrip = 72;

    // `dialogs`: the window's presenter, which shows what this view tells the user.
    MainView(AppModel& model, HistoryStore& history, LiveCaptureService& capture, DeskAskContext& askContext, FilePanels& panels,
             DeskDialogs& dialogs, MainPages pages = {}, QWidget* parent = nullptr);
    ~MainView() override;

    // The kind of page on show: "meeting", "transcribing", "home", "meetings", "companies", "history", "profile".
    QString pageKind() const { return m_pageKind; }
    QWidget* page() const { return m_page; }
    DeskSidebar* sidebar() const { return m_sidebar; }
    AskLauncher* launcher() const { return m_launcher; }
    JobIndicator* jobIndicator() const { return m_jobIndicator; }
    QWidget* dock() const { return m_dockColumn; }
    bool isWide() const { return m_wide; }
    // Whether the dock is open at the window's width (the minutes editor or a page may still hide it).
    bool askOpen() const;
    void setAskOpen(bool open);
    bool isImporterOpen() const { return m_importerOpen; }
    // The minutes editor window laid over the sidebar, the pages and the dock; null while none is shown.
    QWidget* wordWindow() const { return m_wordWindow; }

    // The home page's "pick recordings" and every change of the model's transcribe request.
    void openImporter();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void updateContent();
    void guardCompanies();
    void updateAsk();
    // Makes the dock once the window's first frame is drawn (at once in a window already drawn).
    void followFirstFrame();
    void updateWordWindow();
    // Gives the keyboard back to the control that opened the editor window, else to the one that had it before the
    // window came, when the window has it.
    void giveFocusBack(QWidget* leaving);
    void placeLauncher();
    QCoro::Task<void> runImporter();
    void handleTranscriptionState(const TranscriptionSnapshot& snapshot);
    void handleCapturePhase();
    void recordRequested();

    AppModel& m_model;
    HistoryStore& m_history;
    LiveCaptureService& m_capture;
    DeskAskContext& m_ask;
    FilePanels& m_panels;
    DeskDialogs& m_dialogs;
    MainPages m_pages;
    DeskSidebar* m_sidebar;
    QWidget* m_content;
    QWidget* m_pageStack;
    QWidget* m_dockColumn;
    AskLauncher* m_launcher;
    JobIndicator* m_jobIndicator;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_dockPage;
    QPointer<QWidget> m_wordWindow;
    QPointer<MeetingModel> m_wordMeeting;
    // Where the keyboard goes back to when the editor window goes and the page names no control for it: the one
    // that had it before the window came (also when disabling it pushed the focus on meanwhile, as Edit does while
    // it asks for the lock).
    QPointer<QWidget> m_focusBeforeWord;
    QWidget* m_dialogLayer = nullptr;
    QString m_pageKind;
    std::optional<TranscriptRef> m_pageRef;
    // A page is being built, and the place changed meanwhile (the page took a request that moved it).
    bool m_buildingPage = false;
    bool m_placeMovedWhileBuilding = false;
    Section m_lastSection;
    NativeTranscriptionState m_lastState;
    LiveCapturePhase m_lastPhase;
    bool m_wide = false;
    bool m_askOpen = false; // opened in a narrow window
    bool m_dockShut = false; // shut while docked in a wide one
    // Until the window's first frame is drawn a wide window's dock column stays empty: the dock is made just after.
    bool m_drawn = false;
    QPointer<WindowFirstFrame> m_firstFrame; // followed until then
    bool m_importerOpen = false;
};
