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
    connect(&capture, &LiveCaptureService::changed, this, &RecordingMenu::rebuild);
    rebuild();
}

RecordingMenu::~RecordingMenu()
{
    delete m_menu;
}

void RecordingMenu::rebuild()
{
    m_menu->clear();
    const auto addText = [this](const QString& text) { m_menu->addAction(text)->setEnabled(false); };
    const auto addShow = [this] {
        connect(m_menu->addAction(QStringLiteral("Show Boardlyn")), &QAction::triggered, this,
                &RecordingMenu::showMainWindow);
    };
    switch (m_capture.phase().kind) {
    case LiveCapturePhase::Kind::Recording:
        addText(m_capture.title().isEmpty() ? QStringLiteral("Recording") : menuLabel(m_capture.title(), m_overDBus));
        addText(tr("%1 lines captured").arg(m_capture.segmentCount()));
        m_menu->addSeparator();
        connect(m_menu->addAction(QStringLiteral("Stop and Save")), &QAction::triggered, this,
                &RecordingMenu::stopAndSave);
        addShow();
        break;
    case LiveCapturePhase::Kind::Finishing:
        addText(QStringLiteral("Transcribing the recording\u2026"));
        addShow();
        break;
    default:
        addShow();
        break;
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Quit Boardlyn")), &QAction::triggered, this,
            &RecordingMenu::quitRequested);
}

void RecordingMenu::setOverDBus(bool overDBus)
{
    if (!setIfChanged(m_overDBus, overDBus))
        return;
    rebuild();
}

QStringList RecordingMenu::entries() const
{
    QStringList texts;
    for (QAction* action : m_menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

void RecordingMenu::stopAndSave()
{
    detached(this, m_capture.stop(), "stop and save from the recording menu");
}

void RecordingMenu::showMainWindow()
{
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
    m_tray->setContextMenu(menu.menu());
    connect(&capture, &LiveCaptureService::changed, this, &RecordingTray::sync);
    sync();
    // Qt hands a tray's menu to the desktop over D-Bus when a status notifier host watches the session; asked
    // without waiting, the answer relabels the menu.
    QDBusMessage asking = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    asking << QStringLiteral("org.kde.StatusNotifierWatcher");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(asking), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> answer = *call;
        call->deleteLater();
        m_menu.setOverDBus(!answer.isError() && answer.value());
    });
}

bool RecordingTray::isPresent() const
{
    return m_tray->isVisible();
}

void RecordingTray::sync()
{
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
    setFixedSize(kIndicatorWidth, bar ? std::min(kIndicatorHeight, bar->sizeHint().height() - 2) : kIndicatorHeight);
    connect(this, &PlainPress::clicked, this, [this] { popupUnder(m_menu.menu(), this); });
    host->installEventFilter(this);
    connect(&capture, &LiveCaptureService::changed, this, &RecordingIndicator::sync);
    hide();
    sync();
}

void RecordingIndicator::sync()
{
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
    move(host->width() - width() - kIndicatorMargin, top);
}

bool RecordingIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return PlainPress::eventFilter(watched, event);
}

void RecordingIndicator::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    m_menu.labelIcon().paint(&painter, QRect(8, (height() - 16) / 2, 16, 16));
    painter.setPen(Palette::white);
    painter.setFont(Fonts::figtree(13, QFont::DemiBold));
    painter.drawText(QRect(30, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Recording"));
}

