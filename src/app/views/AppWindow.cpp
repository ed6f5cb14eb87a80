#include "app/views/AppWindow.h"

#include "app/views/AppCommands.h"
#include "app/LiveCaptureService.h"
#include "app/views/RecordingMenu.h"
#include "ui/Palette.h"

#include <QCloseEvent>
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
                     UrlOpener& opener, bool useTray, QWidget* parent)
    : QMainWindow(parent), m_capture(capture)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Boardlyn"));
    setPalette(lightPalette());
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    m_root = new RootView(model, std::move(screens), opener, this);
    setCentralWidget(m_root);
    m_commands = new AppCommands(model, menuBar(), this);
    if (!useTray)
        m_indicator = new RecordingIndicator(recordingMenu, capture, m_root);
}

void AppWindow::closeEvent(QCloseEvent* event)
{
    if (m_indicator && m_capture.isActive()) {
        event->ignore();
        showMinimized();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}
