#include "app/views/BoardlynApp.h"

#include "app/views/AppCommands.h"
#include "app/AppModel.h"
#include "app/views/AppWindow.h"
#include "app/LiveCaptureService.h"
#include "app/views/RecordingMenu.h"
#include "app/views/SettingsView.h"
#include "app/UsageEvent.h"
#include "auth/AuthService.h"
#include "book/DeskCompanies.h"
#include "net/ServiceAddresses.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "ui/Fonts.h"

#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QSystemTrayIcon>

namespace {
AppModel& startModel()
{
    // The usage event goes first, before the model exists; the fonts before any view measures text.
    static QNetworkAccessManager network;
    UsageEvent::trackEvent(network, apiBaseURL(), Preferences::shared(), QCoreApplication::applicationVersion());
    Fonts::registerOutfitFont();
    Fonts::registerFonts();
    // The companies store follows the session from the start, so another user's book state is cleared before any
    // company-book request goes out.
    DeskCompanies::shared();
    return AppModel::shared();
}
} // namespace

BoardlynApp::BoardlynApp()
    : m_model(startModel())
    , m_capture(LiveCaptureService::shared())
    , m_recordingMenu(new RecordingMenu(m_capture, m_model, this))
    , m_useTray(QSystemTrayIcon::isSystemTrayAvailable())
{
    QApplication::setQuitOnLastWindowClosed(false);
    if (m_useTray)
        m_tray = new RecordingTray(*m_recordingMenu, m_capture, this);
    connect(m_recordingMenu, &RecordingMenu::mainWindowRequested, this, &BoardlynApp::showMainWindow);
    connect(&m_capture, &LiveCaptureService::changed, this, &BoardlynApp::captureChanged);
    connect(&AuthService::shared(), &AuthService::sessionNotRemembered, this, &BoardlynApp::warnSessionNotRemembered);
    showMainWindow();
}

BoardlynApp::~BoardlynApp()
{
    delete m_window;
    delete m_settings;
}

void BoardlynApp::showMainWindow()
{
    if (!m_window) {
        m_window = new AppWindow(m_model, m_capture, *m_recordingMenu, RootScreens::standard(m_model),
                                 UrlOpener::shared(), m_useTray);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_window->commands(), &AppCommands::settingsRequested, this, &BoardlynApp::showSettings);
        connect(m_window, &AppWindow::closed, this, [this] {
            // A running capture keeps the program alive; its menu can bring the window back.
            if (!m_capture.isActive())
                QCoreApplication::quit();
        });
    }
    if (m_noticePending) {
        m_noticePending = false;
        m_window->rootView()->showWhenFree(&BoardlynApp::sessionNotRememberedDialog);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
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
    if (!m_window) {
        m_noticePending = true;
        return;
    }
    m_window->rootView()->showWhenFree(&BoardlynApp::sessionNotRememberedDialog);
}

void BoardlynApp::showSettings()
{
    if (!m_settings)
        m_settings = new SettingsView(m_model, UrlOpener::shared());
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void BoardlynApp::captureChanged()
{
    // With the window closed and the capture over, the finished meeting has nowhere else to show.
    if (!m_capture.isActive() && !m_window)
        showMainWindow();
}
