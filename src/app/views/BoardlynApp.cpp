/*
 * Opens and reopens the program's windows and decides when the process may end. The main and
 * layout windows delete themselves on closing, so their QPointer turns null and the next show call
 * builds a new one. Menu, tray and window requests to quit lead to quitAfterLastWork, which either
 * quits directly or starts finishThenQuit to wait for the last work and a running capture. The
 * event filter sends outside quits down the same path, and m_ownQuit lets the program's own quit
 * through it.
 */
#include "app/views/BoardlynApp.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/views/AppCommands.h"
#include "app/views/AppNotices.h"
#include "app/views/AppWindow.h"
#include "app/views/RecordingMenu.h"
#include "app/views/SettingsView.h"
#include "app/views/WindowFirstFrame.h"
#include "auth/AuthService.h"
#include "capture/LiveCaptureService.h"
#include "meeting/MeetingPageState.h"
#include "meeting/views/MeetingPage.h"
#include "minutes/layout/views/MinutesLayoutWindow.h"
#include "platform/Detached.h"
#include "platform/LastWork.h"
#include "platform/SignalOrGone.h"
#include "platform/TerminationSignals.h"
#include "sharing/MeetingPeople.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "ui/AppStyle.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSystemTrayIcon>
#include <utility>

BoardlynApp::BoardlynApp(AppServices& services, bool companyBook)
    : m_services(services)
    , m_companyBook(companyBook)
    , m_recordingMenu(new RecordingMenu(services.capture(), services.model(), this))
    , m_useTray(QSystemTrayIcon::isSystemTrayAvailable())
    , m_quit([] { QCoreApplication::quit(); })
{
    // With Qt's own rule off, closing the last window ends nothing by itself; the handler of
    // AppWindow::closed decides, so a capture can go on without a window.
    QApplication::setQuitOnLastWindowClosed(false);
    // A filter on the application object sees the Quit event before the application acts on it,
    // which is what lets eventFilter hold it back.
    qApp->installEventFilter(this);
    if (!qobject_cast<AppStyle*>(QApplication::style()))
        QApplication::setStyle(new AppStyle);
    Fonts::applyApplicationFont();
    if (m_useTray)
        m_tray = new RecordingTray(*m_recordingMenu, services.capture(), this);
    connect(m_recordingMenu, &RecordingMenu::mainWindowRequested, this, &BoardlynApp::showMainWindow);
    connect(m_recordingMenu, &RecordingMenu::quitRequested, this, &BoardlynApp::requestQuit);
    connect(&services.capture(), &LiveCaptureService::changed, this, &BoardlynApp::captureChanged);
    connect(&services.auth(), &AuthService::sessionNotRemembered, this, &BoardlynApp::warnSessionNotRemembered);
    // The layout window shows one firm's templates and letterhead: it goes with the session.
    connect(&services.auth(), &AuthService::stateChanged, this, [this](const AuthState& state) {
        // Closing is enough to free it: the window has WA_DeleteOnClose, and the QPointer then
        // reads null.
        if (m_minutesLayout && !state.isSignedIn())
            m_minutesLayout->close();
    });
    showMainWindow();
}

BoardlynApp::~BoardlynApp()
{
    // The main window has no parent to delete it. Either pointer may already be null here, which
    // delete accepts.
    delete m_window;
    delete m_settings;
}

void BoardlynApp::showMainWindow()
{
    if (!m_window) {
        // The presenter is needed before the window exists, since the screens and the window both
        // take it by reference; the window becomes its owner below. As a child it outlives the
        // body of the window's destructor, where the root view that uses it is deleted.
        auto* dialogs = new DeskDialogs;
        m_window = new AppWindow(m_services.model(), m_services.capture(), *m_recordingMenu,
                                 RootScreens::standard(m_services, *dialogs, m_companyBook), m_services.urlOpener(), *dialogs,
                                 m_useTray, m_companyBook);
        dialogs->setParent(m_window);
        m_window->fitToScreen();
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_window->commands(), &AppCommands::settingsRequested, this, &BoardlynApp::showSettings);
        connect(m_window->commands(), &AppCommands::quitRequested, this, &BoardlynApp::requestQuit);
        // The requests held for the first frame, and the launch's usage event, go once it is drawn.
        if (!m_windowDrawn)
            connect(WindowFirstFrame::of(m_window), &WindowFirstFrame::drawn, this, [this] {
                // Two windows may be connected if the first closes undrawn; the exchange still
                // lets windowDrawn() run once per program run.
                if (!std::exchange(m_windowDrawn, true))
                    m_services.windowDrawn();
            });
        connect(m_window, &AppWindow::closed, this, [this] {
            // A running capture keeps the program alive; its menu can bring the window back.
            if (!m_services.capture().isActive())
                quitAfterLastWork();
        });
    }
    // The flag is cleared as the notice is handed over, so reopening the window later does not
    // repeat it.
    if (m_noticePending) {
        m_noticePending = false;
        m_window->rootView()->showWhenFree(&BoardlynApp::sessionNotRememberedDialog);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

AppWindow* BoardlynApp::mainWindow() const
{
    return m_window;
}

bool BoardlynApp::hasRunningWork() const
{
    // This decides only whether to ask. Once quitting is decided, quitAfterLastWork looks at the
    // last work and the capture instead, so a copy or transcription does not hold the quit by
    // itself.
    AppModel& model = m_services.model();
    return m_services.capture().isActive() || model.recordings().isCopying()
        || model.transcription().snapshot().state.isRunning();
}

void BoardlynApp::requestQuit()
{
    if (!hasRunningWork()) {
        quitAfterLastWork();
        return;
    }
    // The question needs a window to appear in, and the main one may have been closed during a
    // capture.
    showMainWindow();
    QPointer<BoardlynApp> self(this);
    m_window->dialogs().open(AppNotices::confirm(
        QStringLiteral("Quit Boardlyn?"),
        QStringLiteral("A recording or an upload is still running. Quitting now stops it."), QStringLiteral("Quit"),
        [self] {
            if (self)
                self->quitAfterLastWork();
        }));
}

void BoardlynApp::quitOnTermination()
{
    auto* termination = new TerminationSignals(this);
    connect(termination, &TerminationSignals::received, this, &BoardlynApp::quitAfterLastWork);
}

bool BoardlynApp::eventFilter(QObject* watched, QEvent* event)
{
    // Say the session manager sends Quit during a capture: m_ownQuit is false and the capture is
    // active, so the event is swallowed and the orderly quit starts. A further Quit while that
    // waits is swallowed through m_quitting. The Quit raised inside quitNow finds m_ownQuit true
    // and passes.
    if (watched == qApp && event->type() == QEvent::Quit && !m_ownQuit
        && (m_quitting || m_services.lastWork().pending() || m_services.capture().isActive())) {
        quitAfterLastWork();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BoardlynApp::quitAfterLastWork()
{
    // Decided: the window closes even while a capture still finishes, and the capture stopping opens no window for
    // the meeting it saved (closed to the tray, it stays shut).
    m_ending = true;
    if (m_window)
        m_window->setEnding();
    // Tested before m_quitting, so a repeated request ends the program directly once nothing is
    // left to wait for.
    if (!m_services.lastWork().pending() && !m_services.capture().isActive()) {
        quitNow();
        return;
    }
    // A wait is already under way; a second one would run the last work twice.
    if (m_quitting)
        return;
    m_quitting = true;
    detached(this, finishThenQuit(), "quit after the last work");
}

QCoro::Task<void> BoardlynApp::finishThenQuit()
{
    // The object can be destroyed while the coroutine is suspended, so self is tested after the
    // waits before any member is touched.
    QPointer<BoardlynApp> self(this);
    LastWork& work = m_services.lastWork();
    // The clock starts before the work does, so both waits share one limit: with a limit of 10 s
    // and last work taking 7 s, the capture has 3 s left.
    const QDeadlineTimer deadline(work.limit());
    // A capture still running stops as Stop does, so the service keeps what was recorded; the program waits for it
    // to end with the last work, within the same limit.
    LiveCaptureService* capture = &m_services.capture();
    // The stop is started without being awaited, so it proceeds alongside the last work.
    if (capture->isActive())
        detached(capture, capture->stop(), "capture stop at quit");
    QCoro::Task<void> finishing = work.run();
    co_await finishing;
    // The changed signal can fire while the capture is still active, so its state is read again
    // after each wake. When the deadline passes, the loop ends and the program quits anyway.
    while (self && capture->isActive() && !deadline.hasExpired()) {
        SignalOrGone<LiveCaptureService> changed(capture, &LiveCaptureService::changed,
                                                 std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime())));
        co_await changed;
    }
    if (!self)
        co_return;
    // Reset first, so that a quit action which returns without ending the program leaves a later
    // quit able to start afresh.
    m_quitting = false;
    quitNow();
}

void BoardlynApp::quitNow()
{
    // The former value is restored rather than false: if m_quit() leads back here, the inner call
    // puts back true and the outer call is still marked as the program's own.
    const bool before = std::exchange(m_ownQuit, true);
    m_quit();
    m_ownQuit = before;
}

QWidget* BoardlynApp::sessionNotRememberedDialog(DeskDialogs& dialogs)
{
    auto* dialog = new DSDialog(QStringLiteral("Session not saved"),
                                {.subtitle = QStringLiteral("You're signed in, but Boardlyn couldn't save your session "
                                                            "to the system keyring, so you'll need to sign in again "
                                                            "next time."),
                                 .width = 480});
    dialog->setObjectName(QStringLiteral("SessionNotRememberedDialog"));
    auto* ok = new LineButton(QStringLiteral("OK"), {.navy = true, .height = 40, .size = 15});
    QObject::connect(ok, &PlainPress::clicked, &dialogs, [&dialogs] { dialogs.close(); });
    dialog->setContent(new DialogFoot({ok}));
    return dialog;
}

void BoardlynApp::warnSessionNotRemembered()
{
    // One flag is kept, not a queue, so several failures without a window give a single notice.
    if (!m_window) {
        m_noticePending = true;
        return;
    }
    m_window->rootView()->showWhenFree(&BoardlynApp::sessionNotRememberedDialog);
}

void BoardlynApp::showSettings()
{
    if (!m_settings)
        m_settings = new SettingsView(m_services.model(), m_services.urlOpener(), [this] { showMinutesLayout(); });
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void BoardlynApp::showMinutesLayout()
{
    if (!m_minutesLayout) {
        m_minutesLayout = new MinutesLayoutWindow(m_services.minutesLayout(), m_services.ownPractice(),
                                                  &m_services.layoutImages(), m_services.filePanels());
        m_minutesLayout->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_minutesLayout->show();
    m_minutesLayout->raise();
    m_minutesLayout->activateWindow();
}

void BoardlynApp::openAtStart(const QString& place)
{
    // Only the first colon splits: "record:Board: May" gives "record" and "Board: May". With
    // "meeting" or "meeting:" the second part is empty and nothing opens.
    const QString kind = place.section(u':', 0, 0);
    const QString what = place.section(u':', 1);
    static const QStringList kinds{QStringLiteral("meeting"), QStringLiteral("minutes"), QStringLiteral("company"),
                                   QStringLiteral("record")};
    if (what.isEmpty() || !kinds.contains(kind))
        return;
    AppModel& model = m_services.model();
    if (model.authState().isSignedIn()) {
        openPlace(kind, what);
        return;
    }
    // This object is the connection's context, so deleting it disconnects. Changes that leave
    // nobody signed in keep it waiting, and it goes with the app if no sign-in comes.
    auto* once = new QObject(this);
    connect(&model, &AppModel::authStateChanged, once, [this, once, kind, what] {
        if (!m_services.model().authState().isSignedIn())
            return;
        once->deleteLater();
        openPlace(kind, what);
    });
}

void BoardlynApp::openPlace(const QString& kind, const QString& what)
{
    AppModel& model = m_services.model();
    if (kind == QLatin1String("record")) {
        detached(this, m_services.capture().start(what), "recording opened at start");
        return;
    }
    if (kind == QLatin1String("company")) {
        // The section first: choosing it shows the list, and the company asked for opens on it.
        model.setSection(Section::companies);
        model.setPendingCompany(what);
        return;
    }
    const bool minutes = kind == QLatin1String("minutes");
    model.setMeeting(TranscriptRef{what, std::nullopt, std::nullopt,
                                   minutes ? std::optional<QString>(QStringLiteral("minutes")) : std::nullopt});
    // Looked up after the meeting is set, so it finds only a page that exists by then. Without
    // one, "minutes:42" still selects meeting 42 on its minutes tab but starts no editing.
    auto* page = m_window ? m_window->findChild<MeetingPage*>() : nullptr;
    if (!minutes || !page)
        return;
    // Edit, as the minutes tab offers it once it knows who the meeting is shared with.
    MeetingPageState* state = &page->state();
    MeetingPeople* people = state->people();
    if (!people) {
        state->edit();
        return;
    }
    // Owned by the page state, so the wait ends if that state is destroyed first.
    auto* once = new QObject(state);
    connect(people, &MeetingPeople::changed, once, [state, people, once] {
        // A missing parent marks the wait as used: deleteLater() leaves the object alive until the
        // event loop runs, and another change before then must not call edit() again.
        if (!people->data() || !once->parent())
            return;
        once->setParent(nullptr);
        once->deleteLater();
        state->edit();
    });
}

void BoardlynApp::captureChanged()
{
    // With the window closed and the capture over, the finished meeting has nowhere else to show.
    if (!m_services.capture().isActive() && !m_window && !m_ending)
        showMainWindow();
}
