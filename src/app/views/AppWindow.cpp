#include "app/views/AppWindow.h"

#include "app/views/AppCommands.h"
#include "capture/LiveCaptureService.h"
#include "app/views/RecordingMenu.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QCloseEvent>
#include <QScreen>
#include <QMenuBar>

namespace {
// The main window is drawn light whatever the desktop's colour scheme.
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, AdaptivePalette::appBackground.light);
    palette.setColor(QPalette::WindowText, Palette::ink);
    palette.setColor(QPalette::Base, Palette::white);
    palette.setColor(QPalette::AlternateBase, Palette::fillSoft);
    palette.setColor(QPalette::Text, Palette::ink);
    palette.setColor(QPalette::Button, Palette::white);
    palette.setColor(QPalette::ButtonText, Palette::ink);
    palette.setColor(QPalette::Highlight, Palette::cobalt);
    palette.setColor(QPalette::HighlightedText, Palette::white);
    palette.setColor(QPalette::PlaceholderText, Palette::placeholder);
    palette.setColor(QPalette::ToolTipBase, Palette::white);
    palette.setColor(QPalette::ToolTipText, Palette::ink);
    return palette;
}
} // namespace

AppWindow::AppWindow(AppModel& model, LiveCaptureService& capture, RecordingMenu& recordingMenu, RootScreens screens,
                     UrlOpener& opener, DeskDialogs& dialogs, bool useTray, bool companyBook, QWidget* parent)
    : QMainWindow(parent), m_capture(capture), m_dialogs(dialogs)
{
    // Before the root view routes to the next user's screens: dialogs of the previous user are gone by then.
    const auto userOf = [](const AuthState& state) -> std::optional<QString> {
        if (state.isSignedIn() && state.user())
            return state.user()->uid;
        return std::nullopt;
    };
    m_dialogUser = userOf(model.authState());
    connect(&model, &AppModel::authStateChanged, this, [this, &model, &dialogs, userOf] {
        const std::optional<QString> user = userOf(model.authState());
        if (model.authState().kind() == AuthState::Kind::Loading || user == m_dialogUser)
            return;
        m_dialogUser = user;
        dialogs.endSession();
    });

    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Boardlyn"));
    setPalette(lightPalette());
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    m_root = new RootView(model, std::move(screens), opener, dialogs, this);
    setCentralWidget(m_root);
    // The bundled family, so the first frame does not also load the desktop's font stack for the menu titles.
    menuBar()->setFont(Fonts::figtree(13));
    m_commands = new AppCommands(model, menuBar(), companyBook, this);
    // At the menu bar's trailing end, where it covers none of the page and the Ask dock; with a desktop's global menu
    // bar it sits in the window's corner.
    if (!useTray)
        m_indicator = new RecordingIndicator(recordingMenu, capture,
                                             menuBar()->isNativeMenuBar() ? static_cast<QWidget*>(m_root) : menuBar());
}

AppWindow::~AppWindow()
{
    // The content goes while the window is whole: a window deleted on screen hides its content as it goes, and a
    // page taken off the screen then would tell views of a window being torn down.
    delete m_root;
}

QSize AppWindow::fittedSize(const QSize& available)
{
    return available.isValid() ? kDefaultSize.boundedTo(available) : kDefaultSize;
}

QSize AppWindow::fittedMinimumSize(const QSize& available)
{
    return available.isValid() ? kMinimumSize.boundedTo(available) : kMinimumSize;
}

void AppWindow::fitToScreen()
{
    const QSize available = screen() ? screen()->availableGeometry().size() : QSize();
    setMinimumSize(fittedMinimumSize(available));
    resize(fittedSize(available));
}

void AppWindow::closeEvent(QCloseEvent* event)
{
    if (m_indicator && m_capture.isActive() && !m_ending) {
        event->ignore();
        showMinimized();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}
