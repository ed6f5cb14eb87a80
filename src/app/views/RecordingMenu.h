#pragma once
#include "ui/PlainPress.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>

class AppModel;
class LiveCaptureService;
class QAction;
class QMenu;
class QSystemTrayIcon;

// A typed text as the label of a menu entry, shown as typed. A menu reads "&" as a mnemonic mark, so each is doubled.
// A menu the desktop draws from D-Bus (a tray's) reads "_" as the mark instead, after Qt has turned the label's first
// "&" into one: there the label starts with a mark of its own for Qt to turn, and underscores are doubled.
QString menuLabel(const QString& text, bool overDBus);

// The entries of the recording menu, kept in step with the capture: while recording its title, the line count,
// "Stop and Save" and "Show Boardlyn"; while finishing a note and "Show Boardlyn"; otherwise "Show Boardlyn" alone.
// "Quit Boardlyn" always ends the menu.
class RecordingMenu : public QObject {
    Q_OBJECT
public:
    RecordingMenu(LiveCaptureService& capture, AppModel& model, QObject* parent = nullptr);
    ~RecordingMenu() override;

    QMenu* menu() const { return m_menu; }
    // The shown entries' texts in order, "-" for a separator.
    QStringList entries() const;
    void stopAndSave();
    void showMainWindow();
    // The symbol of the menu's label: a waveform while finishing, a filled record circle otherwise.
    QIcon labelIcon() const;
    // Whether the desktop draws the menu from D-Bus (a tray's menu), which reads typed labels differently.
    void setOverDBus(bool overDBus);
    bool overDBus() const { return m_overDBus; }

Q_SIGNALS:
    // "Show Boardlyn": the main window is to open (again) and come forward.
    void mainWindowRequested();
    // "Quit Boardlyn": the app is to quit, asking first while work runs.
    void quitRequested();

private:
    void showCapture();

    LiveCaptureService& m_capture;
    AppModel& m_model;
    QMenu* m_menu;
    QAction* m_title;
    QAction* m_lines;
    QAction* m_stopRule;
    QAction* m_stop;
    QAction* m_finishing;
    bool m_overDBus = false;
};

// The recording menu in the desktop's tray while a capture is active. It outlives the main window, so a capture can
// be followed and stopped with the window closed.
class RecordingTray : public QObject {
    Q_OBJECT
public:
    RecordingTray(RecordingMenu& menu, LiveCaptureService& capture, QObject* parent = nullptr);
    bool isPresent() const;

private:
    void sync();

    RecordingMenu& m_menu;
    LiveCaptureService& m_capture;
    QSystemTrayIcon* m_tray;
};

// Where the desktop has no tray: a small indicator in the main window's corner, present while a capture is active,
// that opens the same menu.
class RecordingIndicator : public PlainPress {
    Q_OBJECT
public:
    RecordingIndicator(RecordingMenu& menu, LiveCaptureService& capture, QWidget* host);
    bool isPresent() const { return m_present; }

protected:
    void paintContent(QPainter& painter) override;
    qreal focusRingRadius() const override { return height() / 2.0; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void place();
    QRect labelRect() const;

    RecordingMenu& m_menu;
    LiveCaptureService& m_capture;
    bool m_present = false;
};
