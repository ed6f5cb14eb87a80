/*
 * Shows a running capture through one shared menu, reached from a tray icon or from a small
 * indicator inside the main window. The menu object owns the entries and adjusts them whenever the
 * capture reports a change; the tray and the indicator listen to the same signal for their own
 * icon and visibility. Both hold references to the menu and the capture, which must outlive them.
 * The tray also asks the session bus how its menu will be drawn and passes the answer back, so
 * that a typed title is escaped to suit.
 */
#include "app/views/RecordingMenu.h"

#include "app/AppModel.h"
#include "capture/LiveCaptureService.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "ui/BrandIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PopupPlace.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {
constexpr int kIndicatorWidth = 118;
constexpr int kIndicatorHeight = 28;
constexpr int kIndicatorMargin = 12;
} // namespace

// With "R&D_plan", a menu drawn by Qt gets "R&&D_plan". Over D-Bus the underscore is doubled
// first, giving "R&D__plan", and the leading mark then makes it "&R&D__plan"; a text without "&"
// gets no leading mark.
QString menuLabel(const QString& text, bool overDBus)
{
    if (!overDBus)
        return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString label = QString(text).replace(QLatin1Char('_'), QStringLiteral("__"));
    return label.contains(QLatin1Char('&')) ? QLatin1Char('&') + label : label;
}

RecordingMenu::RecordingMenu(LiveCaptureService& capture, AppModel& model, QObject* parent)
    : QObject(parent), m_capture(capture), m_model(model), m_menu(new QMenu)
{
    // Every entry is made once; the capture's changes show, hide and re-text them, so an entry under the pointer or
    // the keyboard stays picked while lines come in.
    const auto addText = [this] {
        QAction* text = m_menu->addAction(QString());
        // Disabled, as these entries just tell something and can't be picked.
        text->setEnabled(false);
        return text;
    };
    m_title = addText();
    m_lines = addText();
    m_stopRule = m_menu->addSeparator();
    m_stop = m_menu->addAction(QStringLiteral("Stop and Save"));
    connect(m_stop, &QAction::triggered, this, &RecordingMenu::stopAndSave);
    m_finishing = addText();
    m_finishing->setText(QStringLiteral("Transcribing the recording\u2026"));
    connect(m_menu->addAction(QStringLiteral("Show Boardlyn")), &QAction::triggered, this,
            &RecordingMenu::showMainWindow);
    // Unlike m_stopRule this separator isn't kept in a member, since it shows in every phase.
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Quit Boardlyn")), &QAction::triggered, this,
            &RecordingMenu::quitRequested);
    connect(&capture, &LiveCaptureService::changed, this, &RecordingMenu::showCapture);
    // The signal tells of later changes alone; this call fits the entries to the phase the capture
    // is in already.
    showCapture();
}

RecordingMenu::~RecordingMenu()
{
    // The menu is a widget and this object isn't, so it was made without a parent and has to be
    // deleted by hand.
    delete m_menu;
}

void RecordingMenu::showCapture()
{
    const LiveCapturePhase::Kind kind = m_capture.phase().kind;
    const bool recording = kind == LiveCapturePhase::Kind::Recording;
    for (QAction* entry : {m_title, m_lines, m_stopRule, m_stop})
        entry->setVisible(recording);
    m_finishing->setVisible(kind == LiveCapturePhase::Kind::Finishing);
    // Title and count keep their last texts while hidden; they are brought up to date when the
    // next recording shows them.
    if (!recording)
        return;
    // Set only when it changes: a D-Bus menu sends each change of an entry to the desktop.
    const QString title
        = m_capture.title().isEmpty() ? QStringLiteral("Recording") : menuLabel(m_capture.title(), m_overDBus);
    if (m_title->text() != title)
        m_title->setText(title);
    const QString lines = tr("%1 lines captured").arg(m_capture.segmentCount());
    if (m_lines->text() != lines)
        m_lines->setText(lines);
}

void RecordingMenu::setOverDBus(bool overDBus)
{
    if (!setIfChanged(m_overDBus, overDBus))
        return;
    // The title is escaped differently for each kind of menu, so a shown one has to be set again.
    // Outside a recording this changes no label, and the next recording picks up the new form.
    showCapture();
}

// While "Board" is recorded with 3 lines this gives "Board", "3 lines captured", "-", "Stop and
// Save", "Show Boardlyn", "-", "Quit Boardlyn". Titles come back in their escaped form, as
// menuLabel() made them.
QStringList RecordingMenu::entries() const
{
    QStringList texts;
    for (QAction* action : m_menu->actions())
        if (action->isVisible())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

void RecordingMenu::stopAndSave()
{
    // No entry is changed here: the menu follows the stop through the capture's changed signal,
    // like any other change.
    detached(this, m_capture.stop(), "stop and save from the recording menu");
}

void RecordingMenu::showMainWindow()
{
    // The section is set before the signal goes out, so whoever opens the window finds the route
    // already on the meetings.
    m_model.setSection(Section::meetings);
    Q_EMIT mainWindowRequested();
}

QIcon RecordingMenu::labelIcon() const
{
    // The program's own mark, painted at the tray's size and scale; the dot says a meeting is being recorded.
    return brandIcon(QGuiApplication::desktopFileName(), m_capture.phase().kind != LiveCapturePhase::Kind::Finishing);
}

RecordingTray::RecordingTray(RecordingMenu& menu, LiveCaptureService& capture, QObject* parent)
    : QObject(parent), m_menu(menu), m_capture(capture), m_tray(new QSystemTrayIcon(this))
{
    m_tray->setToolTip(QStringLiteral("Recording"));
    // Qt's tray icon doesn't take ownership of its context menu; it stays with the RecordingMenu.
    m_tray->setContextMenu(menu.menu());
    connect(&capture, &LiveCaptureService::changed, this, &RecordingTray::sync);
    // The tray is brought up to date without waiting for the bus; until the answer comes, the menu
    // keeps the labels it has.
    sync();
    // Qt hands a tray's menu to the desktop over D-Bus when a status notifier host watches the session; asked
    // without waiting, the answer relabels the menu.
    QDBusMessage asking = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    asking << QStringLiteral("org.kde.StatusNotifierWatcher");
    // The watcher is a child of the tray, so an answer that comes after the tray is gone reaches
    // nobody.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(asking), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> answer = *call;
        // Deleted later, since the watcher is still sending the signal that runs this.
        call->deleteLater();
        // An error, such as no session bus, counts as no watcher, and the labels stay in the form
        // Qt itself reads.
        m_menu.setOverDBus(!answer.isError() && answer.value());
    });
}

bool RecordingTray::isPresent() const
{
    return m_tray->isVisible();
}

void RecordingTray::sync()
{
    // The icon comes before the visibility, because Qt warns when a tray icon without an image is
    // made visible.
    m_tray->setIcon(m_menu.labelIcon());
    m_tray->setVisible(m_capture.isActive());
}

RecordingIndicator::RecordingIndicator(RecordingMenu& menu, LiveCaptureService& capture, QWidget* host)
    : PlainPress(host), m_menu(menu), m_capture(capture)
{
    setObjectName(QStringLiteral("RecordingIndicator"));
    setAccessibleName(QStringLiteral("Recording"));
    setAccessibleRole(QAccessible::ButtonMenu);
    // In a menu bar, no taller than the bar's own row.
    const auto* bar = qobject_cast<QMenuBar*>(host);
    // A bar whose hint is 24 high gives an indicator of 22, one of 40 keeps the full 28. The size
    // is fixed here once; later changes of the bar move the indicator but don't resize it.
    setFixedSize(kIndicatorWidth, bar ? std::min(kIndicatorHeight, bar->sizeHint().height() - 2) : kIndicatorHeight);
    connect(this, &PlainPress::clicked, this, [this] { popupUnder(m_menu.menu(), this); });
    // A child isn't told when its parent is resized, so the host's events are watched. The host
    // must not be null.
    host->installEventFilter(this);
    connect(&capture, &LiveCaptureService::changed, this, &RecordingIndicator::sync);
    hide();
    sync();
}

void RecordingIndicator::sync()
{
    // Kept apart from the widget's own visibility, which is false as well whenever the window
    // around it is hidden.
    m_present = m_capture.isActive();
    setVisible(m_present);
    if (m_present) {
        place();
        raise();
    }
    update();
}

void RecordingIndicator::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    // In a menu bar at its trailing end, centred in its row (the menus start at the other end).
    const int top = qobject_cast<QMenuBar*>(host) ? (host->height() - height()) / 2 : kIndicatorMargin;
    // In a host 1000 wide the left edge falls at 1000 - 118 - 12 = 870. In a bar 30 high an
    // indicator of 22 sits 4 from the top.
    move(host->width() - width() - kIndicatorMargin, top);
}

bool RecordingIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // A child added later is stacked above its older siblings and would cover the indicator, so it
    // is raised again.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    // The host's events are just observed here; the base class decides whether they go on.
    return PlainPress::eventFilter(watched, event);
}

void RecordingIndicator::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink);
    // A radius of half the height makes the ends full half circles, at whatever height the bar
    // allowed.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // The icon spans 8 to 24 across, which leaves 6 pixels before the label starts at 30.
    m_menu.labelIcon().paint(&painter, QRect(8, (height() - 16) / 2, 16, 16));
    painter.setPen(Palette::white);
    painter.setFont(Fonts::figtree(13, QFont::DemiBold));
    painter.drawText(labelRect(), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Recording"));
}

QRect RecordingIndicator::labelRect() const
{
    // At the width of 118 the label gets 82 pixels and ends 6 short of the right edge; the lower
    // bound keeps a narrow widget from giving a negative width.
    return QRect(30, 0, std::max(0, width() - 36), height());
}
