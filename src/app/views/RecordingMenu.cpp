#include "app/views/RecordingMenu.h"

#include "app/AppModel.h"
#include "app/LiveCaptureService.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {
constexpr int kIndicatorWidth = 118;
constexpr int kIndicatorHeight = 28;
constexpr int kIndicatorMargin = 12;

QIcon drawnIcon(bool finishing)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (finishing) {
        painter.setPen(QPen(Palette::ink, 3, Qt::SolidLine, Qt::RoundCap));
        const int heights[] = {8, 18, 26, 14, 20, 10};
        for (int i = 0; i < 6; ++i)
            painter.drawLine(QPointF(4 + i * 4.8, 16 - heights[i] / 2.0), QPointF(4 + i * 4.8, 16 + heights[i] / 2.0));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::danger);
        painter.drawEllipse(QRectF(3, 3, 26, 26));
        painter.setBrush(Palette::white);
        painter.drawEllipse(QRectF(11, 11, 10, 10));
    }
    return QIcon(pixmap);
}
} // namespace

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
        // A menu reads "&" as a mnemonic mark; a title typed by the user shows as typed.
        addText(m_capture.title().isEmpty() ? QStringLiteral("Recording")
                                            : QString(m_capture.title()).replace(QLatin1Char('&'), QStringLiteral("&&")));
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
    [](LiveCaptureService* capture) -> QCoro::Task<void> {
        try {
            co_await capture->stop();
        } catch (...) {
        }
    }(&m_capture);
}

void RecordingMenu::showMainWindow()
{
    m_model.setSection(Section::meetings);
    Q_EMIT mainWindowRequested();
}

QIcon RecordingMenu::labelIcon() const
{
    return drawnIcon(m_capture.phase().kind == LiveCapturePhase::Kind::Finishing);
}

RecordingTray::RecordingTray(RecordingMenu& menu, LiveCaptureService& capture, QObject* parent)
    : QObject(parent), m_menu(menu), m_capture(capture), m_tray(new QSystemTrayIcon(this))
{
    m_tray->setToolTip(QStringLiteral("Recording"));
    m_tray->setContextMenu(menu.menu());
    connect(&capture, &LiveCaptureService::changed, this, &RecordingTray::sync);
    sync();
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
    : QWidget(host), m_menu(menu), m_capture(capture)
{
    setObjectName(QStringLiteral("RecordingIndicator"));
    setAccessibleName(QStringLiteral("Recording"));
    setFixedSize(kIndicatorWidth, kIndicatorHeight);
    setCursor(Qt::PointingHandCursor);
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
    if (parentWidget())
        move(parentWidget()->width() - width() - kIndicatorMargin, kIndicatorMargin);
}

bool RecordingIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

void RecordingIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    m_menu.labelIcon().paint(&painter, QRect(8, 6, 16, 16));
    painter.setPen(Palette::white);
    painter.setFont(Fonts::figtree(13, QFont::DemiBold));
    painter.drawText(QRect(30, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Recording"));
}

void RecordingIndicator::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_menu.menu()->popup(mapToGlobal(QPoint(0, height())));
}
