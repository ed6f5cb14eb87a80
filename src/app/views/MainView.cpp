#include "app/views/MainView.h"

#include "app/views/AppNotices.h"
#include "app/views/DeskSidebar.h"
#include "app/views/JobIndicator.h"
#include "app/views/WindowFirstFrame.h"
#include "assistant/DeskAskContext.h"
#include "library/HistoryStore.h"
#include "library/TitleFromFileName.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/MimeTypes.h"
#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/DSBrandMark.h"
#include "ui/DeskDialogLayer.h"
#include "ui/Fonts.h"
#include "ui/LineButton.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"
#include "ui/PmCard.h"
#include "ui/TabOrder.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr qreal kLauncherLeading = 12;
constexpr qreal kLauncherTrailingInset = 18;
constexpr qreal kLauncherGap = 8;
constexpr qreal kLauncherMark = 20;
constexpr qreal kDockRadius = 22;

// The files the importer offers: every audio and video type the system knows.
QStringList mediaFilters()
{
    return {QStringLiteral("Audio and video (") + MimeTypes::audioAndVideoPatterns().join(u' ') + u')'};
}

// The page of an area that has not landed yet.
QWidget* emptyPage(const QString& kind)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("empty-") + kind);
    fillBackground(page, Palette::white);
    return page;
}

// A window built without the assistant's panel keeps the dock's frame empty; it still offers the way to close the
// dock again.
QWidget* emptyDockPage(const std::function<void()>& onClose)
{
    QWidget* page = emptyPage(QStringLiteral("ask"));
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new RoundIconButton(DSIconName::close, QStringLiteral("Close Ask AI"), page);
    QObject::connect(close, &PlainPress::clicked, page, onClose);
    row->addWidget(close);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

// The dock's frame: a translucent rounded panel behind the assistant.
class DockFrame : public QWidget {
public:
    explicit DockFrame(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF frame = QRectF(rect()).adjusted(MainView::kDockInset, MainView::kDockInset, -MainView::kDockInset,
                                                     -MainView::kDockInset);
        QColor material = Palette::fillSoft;
        material.setAlphaF(0.92);
        dsCardBackground(painter, frame, {material, Palette::line, pt(kDockRadius)});
    }
};
} // namespace

AskLauncher::AskLauncher(QWidget* parent) : PlainPress(parent)
{
    setAccessibleName(QStringLiteral("Ask Boardlyn"));
    setFixedSize(sizeHint());
}

QSize AskLauncher::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
    const qreal width = kLauncherLeading + kLauncherMark + kLauncherGap
        + metrics.horizontalAdvance(QStringLiteral("Ask Boardlyn")) + kLauncherTrailingInset;
    return QSize(int(std::ceil(pt(width))), int(pt(kHeight)));
}

void AskLauncher::paintContent(QPainter& painter)
{
    const QRectF frame = rect();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.fillPath(capsule, Palette::ink);
    paintDSBrandMark(painter, QPointF(pt(kLauncherLeading), (frame.height() - pt(kLauncherMark)) / 2),
                     pt(kLauncherMark), Palette::ink);
    painter.setFont(Fonts::figtree(15, QFont::DemiBold));
    painter.setPen(Palette::white);
    const qreal left = pt(kLauncherLeading + kLauncherMark + kLauncherGap);
    painter.drawText(QRectF(left, 0, frame.width() - left, frame.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Ask Boardlyn"));
    paintFocusRing(painter, frame, frame.height() / 2);
}

MainView::MainView(AppModel& model, HistoryStore& history, LiveCaptureService& capture, DeskAskContext& askContext, FilePanels& panels,
                   DeskDialogs& dialogs, MainPages pages, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_history(history)
    , m_capture(capture)
    , m_ask(askContext)
    , m_panels(panels)
    , m_dialogs(dialogs)
    , m_pages(std::move(pages))
    , m_lastSection(model.section())
    , m_lastState(model.transcription().snapshot().state)
    , m_lastPhase(capture.phase())
{
    setObjectName(QStringLiteral("MainView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new DeskSidebar(model, bool(m_pages.companies), m_pages.teamLabel ? m_pages.teamLabel() : nullptr, this);
    row->addWidget(m_sidebar);

    m_content = new QWidget(this);
    fillBackground(m_content, Palette::white);
    m_content->installEventFilter(this);
    row->addWidget(m_content, 1);
    auto* contentRow = new QHBoxLayout(m_content);
    contentRow->setContentsMargins(0, 0, 0, 0);
    contentRow->setSpacing(0);
    m_pageStack = new QWidget(m_content);
    m_pageStack->installEventFilter(this);
    auto* pageLayout = new QVBoxLayout(m_pageStack);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    contentRow->addWidget(m_pageStack, 1);
    m_dockColumn = new DockFrame(m_content);
    m_dockColumn->setObjectName(QStringLiteral("AskDockColumn"));
    m_dockColumn->setFixedWidth(kDockWidth + 2 * kDockInset);
    auto* dockLayout = new QVBoxLayout(m_dockColumn);
    dockLayout->setContentsMargins(kDockInset, kDockInset, kDockInset, kDockInset);
    contentRow->addWidget(m_dockColumn);

    // Escape inside the dock closes it, as its close button does.
    auto* closeDock = new QShortcut(QKeySequence(Qt::Key_Escape), m_dockColumn);
    closeDock->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closeDock, &QShortcut::activated, this, [this] { setAskOpen(false); });

    m_launcher = new AskLauncher(m_pageStack);
    connect(m_launcher, &PlainPress::clicked, this, [this] { setAskOpen(true); });
    m_jobIndicator = new JobIndicator(model, history, m_pageStack);
    connect(m_jobIndicator, &JobIndicator::shownChanged, this, &MainView::placeLauncher);

    m_dialogLayer = new DeskDialogLayer(this, dialogs);

    connect(&model, &AppModel::routeChanged, this, [this] {
        guardCompanies();
        updateContent();
    });
    connect(&model, &AppModel::transcribeRequestChanged, this, [this] { openImporter(); });
    connect(&model, &AppModel::recordRequestChanged, this, &MainView::recordRequested);
    connect(&model.recordings(), &PickedRecordings::transcriptionUnavailable, this, [this] {
        m_dialogs.open(AppNotices::notice(QStringLiteral("Transcribe a Recording"),
                                          AppNotices::kTranscriptionUnavailable));
    });
    connect(&model.transcription(), &ProductionTranscriptionSession::snapshotChanged, this,
            &MainView::handleTranscriptionState);
    // Picked recordings on their way: their progress page opens.
    connect(&model.recordings(), &PickedRecordings::recordingsCopied, this, [this](int count) {
        if (count > 0 && !m_model.meeting())
            m_model.setJobOpen(true);
    });
    connect(&model.recordings(), &PickedRecordings::recordingsLeftOut, this,
            [this](const QStringList& notMedia, const QStringList& notCopied) {
                m_dialogs.open(AppNotices::notice(QStringLiteral("Transcribe a Recording"),
                                                  AppNotices::leftOutText(notMedia, notCopied)));
            });
    connect(&capture, &LiveCaptureService::changed, this, &MainView::handleCapturePhase);
    // The Ask command opens and shuts the dock at every width; its title follows what the dock does.
    connect(&model, &AppModel::chatOpenChanged, this, &MainView::setAskOpen);
    // The minutes editor covers the dock while it lasts; after it the dock is as the user left it.
    connect(&askContext, &DeskAskContext::editingChanged, this, &MainView::updateAsk);
    connect(&askContext, &DeskAskContext::hiddenChanged, this, &MainView::updateAsk);
    connect(&askContext, &DeskAskContext::wordMeetingChanged, this, &MainView::updateWordWindow);
    // While the editor window covers everything, focus set behind it (a page acting on a late reply) comes back
    // to it: Space must never press a control the user cannot see.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!m_wordWindow || !m_wordWindow->isVisible()) {
            // A control disabled while it had the focus keeps its claim to it: the user was on it.
            const bool pushedOff = old && !old->isEnabled() && old->window() == window();
            if (now && now->window() == window() && now != m_dialogLayer && !m_dialogLayer->isAncestorOf(now)
                && !pushedOff)
                m_focusBeforeWord = now;
            return;
        }
        if (now && now->window() == window() && now != m_wordWindow && !m_wordWindow->isAncestorOf(now)
            && now != m_dialogLayer && !m_dialogLayer->isAncestorOf(now))
            m_wordWindow->setFocus(Qt::OtherFocusReason);
    });

    updateContent();
    updateAsk();
}

MainView::~MainView()
{
    // Nothing in the window follows the application's state once its teardown begins: pages taken off the screen
    // tell the Ask context and the assistant, and widgets must not be built into a window being torn down. The window
    // stops following the Ask context, and the Ask docks and the editor windows (which follow it, the assistant and
    // the pages) go first, also those waiting for their deferred deletion. Then the pages are taken off the screen,
    // which tells nobody here, and go.
    disconnect(&m_ask, nullptr, this, nullptr);
    QList<QPointer<QWidget>> followers;
    for (QWidget* dock : m_dockColumn->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        followers.append(dock);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_sidebar && child != m_content && child != m_dialogLayer)
            followers.append(child);
    for (const QPointer<QWidget>& follower : followers)
        delete follower.data();
    QList<QPointer<QWidget>> pages;
    for (QWidget* child : m_pageStack->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_launcher && child != m_jobIndicator)
            pages.append(child);
    for (const QPointer<QWidget>& page : pages)
        if (page)
            page->hide();
    for (const QPointer<QWidget>& page : pages)
        delete page.data();
}

void MainView::guardCompanies()
{
    const Section previous = m_lastSection;
    m_lastSection = m_model.section();
    // Without the company book there is no companies page: a command or page that selects it lands on home.
    if (!m_pages.companies && m_model.section() == Section::companies && previous != Section::companies)
        m_model.setSection(Section::home);
}

void MainView::updateContent()
{
    // A page that moves the window's place as it is built (the companies page taking a company asked for) must not
    // have a second page built inside its own making: the content follows the place once the page is in.
    if (m_buildingPage) {
        m_placeMovedWhileBuilding = true;
        return;
    }
    QString kind;
    std::optional<TranscriptRef> ref = m_model.meeting();
    if (ref) {
        kind = QStringLiteral("meeting");
    } else if (m_model.jobOpen()) {
        kind = QStringLiteral("transcribing");
    } else {
        switch (m_model.section()) {
        case Section::home: kind = QStringLiteral("home"); break;
        case Section::meetings: kind = QStringLiteral("meetings"); break;
        case Section::companies:
            kind = m_pages.companies ? QStringLiteral("companies") : QStringLiteral("home");
            break;
        case Section::history: kind = QStringLiteral("history"); break;
        case Section::profile: kind = QStringLiteral("profile"); break;
        }
    }
    if (m_page && kind == m_pageKind && ref == m_pageRef)
        return;

    QWidget* next = nullptr;
    m_buildingPage = true;
    if (kind == QLatin1String("meeting"))
        next = m_pages.meeting ? m_pages.meeting(*ref) : nullptr;
    else if (kind == QLatin1String("transcribing"))
        next = m_pages.transcribing ? m_pages.transcribing() : nullptr;
    else if (kind == QLatin1String("home"))
        next = m_pages.home ? m_pages.home([this] { openImporter(); }) : nullptr;
    else if (kind == QLatin1String("meetings"))
        next = m_pages.meetings ? m_pages.meetings() : nullptr;
    else if (kind == QLatin1String("companies"))
        next = m_pages.companies ? m_pages.companies() : nullptr;
    else if (kind == QLatin1String("history"))
        next = m_pages.history ? m_pages.history() : nullptr;
    else if (kind == QLatin1String("profile"))
        next = m_pages.profile ? m_pages.profile() : nullptr;
    m_buildingPage = false;
    if (!next)
        next = emptyPage(kind);

    QPointer<QWidget> previous = m_page;
    m_page = next;
    m_pageKind = kind;
    m_pageRef = ref;
    bool focusHere = false;
    // The page leaving goes before the next shows: a meeting page taken off the screen clears what the Ask dock is
    // about, and the next one, when its meeting is in hand, names its own as it shows.
    if (previous) {
        // Hiding the page that holds the focus would pass it on as if by Tab, lighting a ring on the next control
        // (the sidebar's first row): the stack holds it until the new page takes it.
        QWidget* focused = QApplication::focusWidget();
        focusHere = focused && (focused == previous || previous->isAncestorOf(focused));
        if (focusHere)
            m_pageStack->setFocus(Qt::OtherFocusReason);
        m_pageStack->layout()->removeWidget(previous);
        previous->hide();
        previous->deleteLater();
    }
    next->setParent(m_pageStack);
    m_pageStack->layout()->addWidget(next);
    // Tab goes from the sidebar into the page, then to what floats over its foot (the launcher): a page made after
    // them would come last.
    placeTabStops(tabStopBefore(m_pageStack->layout()), tabStops(next));
    if (m_pageStack->isVisible())
        next->show();
    if (focusHere)
        next->setFocus(Qt::OtherFocusReason);
    m_launcher->raise();
    m_jobIndicator->raise();
    if (std::exchange(m_placeMovedWhileBuilding, false))
        updateContent();
}

bool MainView::askOpen() const
{
    return m_wide ? !m_dockShut : m_askOpen;
}

void MainView::setAskOpen(bool open)
{
    // A narrow window opens the dock over the page until it is shut; a wide one docks it until it is shut. Opened
    // anywhere it stays open as the window widens; shut while docked it stays shut.
    bool changed = false;
    if (open) {
        if (!m_wide)
            changed = setIfChanged(m_askOpen, true);
        changed = setIfChanged(m_dockShut, false) || changed;
    } else {
        changed = setIfChanged(m_askOpen, false);
        if (m_wide)
            changed = setIfChanged(m_dockShut, true) || changed;
    }
    if (changed)
        updateAsk();
}

void MainView::updateAsk()
{
    const bool blocked = m_ask.editing() || m_ask.hidden();
    const bool open = askOpen();
    const bool showDock = open && !blocked;
    const bool showLauncher = !open && !blocked;
    // One the user opens is made at once.
    if (showDock && !m_dockPage && (m_drawn || m_askOpen)) {
        m_dockPage = m_pages.askDock ? m_pages.askDock([this] { setAskOpen(false); })
                                     : emptyDockPage([this] { setAskOpen(false); });
        m_dockColumn->layout()->addWidget(m_dockPage);
    }
    m_dockColumn->setVisible(showDock);
    m_launcher->setVisible(showLauncher);
    // The page ends above the launcher's strip: a floating button would cover the page's own controls.
    m_pageStack->layout()->setContentsMargins(0, 0, 0, showLauncher ? int(pt(kLauncherStrip)) : 0);
    placeLauncher();
    m_model.setChatOpen(open);
}

void MainView::placeLauncher()
{
    m_launcher->move(m_pageStack->width() - kLauncherTrailing - m_launcher->width(),
                     m_pageStack->height() - kLauncherBottom - m_launcher->height());
    m_launcher->raise();
    // The job's capsule takes the bottom-left, leaving the launcher its corner.
    const int beside = m_launcher->isVisibleTo(m_pageStack) ? m_launcher->width() + int(pt(12)) : 0;
    m_jobIndicator->fitTo(std::max(0, m_pageStack->width() - 2 * kLauncherTrailing - beside));
    const int launcherMid = m_launcher->y() + m_launcher->height() / 2;
    m_jobIndicator->move(kLauncherTrailing, launcherMid - m_jobIndicator->height() / 2);
    m_jobIndicator->raise();
}

bool MainView::focusNextPrevChild(bool next)
{
    // The job's capsule and the launcher float over the page's foot and the dock lies beside the page: Tab reaches
    // them after the page. A control made after them (a page's rows come in with their data) lies after them in the
    // chain: they go after the last such. Only the chain behind the capsule is walked, not the page's rows.
    const auto in = [](const QWidget* part, const QWidget* w) { return part && (w == part || part->isAncestorOf(w)); };
    QWidget* top = window();
    QWidget* late = nullptr;
    for (QWidget* w = top->previousInFocusChain(); w != top && !late; w = w->previousInFocusChain()) {
        if (!takesTab(w))
            continue;
        if (in(m_jobIndicator, w) || w == m_launcher)
            break;
        // The dialogs and the editor window over everything hold the keyboard while they show.
        if (isAncestorOf(w) && !in(m_dockColumn, w) && !in(m_dialogLayer, w) && !in(m_wordWindow, w))
            late = w;
    }
    if (late)
        placeTabStops(late, tabStops(m_jobIndicator) + tabStops(m_launcher) + tabStops(m_dockColumn));
    return QWidget::focusNextPrevChild(next);
}

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_content) {
            const bool wide = m_content->width() >= int(pt(kWideWidth));
            m_ask.setDocked(wide);
            if (wide != m_wide) {
                m_wide = wide;
                updateAsk();
            }
        } else if (watched == m_pageStack) {
            placeLauncher();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLauncher();
    if (m_wordWindow)
        m_wordWindow->setGeometry(rect());
}

void MainView::updateWordWindow()
{
    MeetingModel* meeting = m_ask.wordMeeting();
    if (meeting == m_wordMeeting && (m_wordWindow || !meeting))
        return;
    m_wordMeeting = meeting;
    const QPixmap before = isVisible() && Motion::animationsEnabled() ? grab() : QPixmap();
    if (QWidget* leaving = m_wordWindow) {
        m_wordWindow = nullptr;
        // Before it hides: hiding the focused widget would hand the focus on at random.
        giveFocusBack(leaving);
        leaving->hide();
        leaving->deleteLater();
    }
    if (meeting && m_pages.wordWindow) {
        if (QWidget* window = m_pages.wordWindow(*meeting)) {
            window->setParent(this);
            window->setGeometry(rect());
            m_wordWindow = window;
            window->show();
            window->raise();
            // Opened by a click with no window manager, nothing makes this window active: the keyboard would stay
            // where it was (on the desktop), reaching neither the editor nor the program's shortcuts.
            if (!this->window()->isActiveWindow())
                this->window()->activateWindow();
            // The editor window hands it on to its document.
            window->setFocus(Qt::OtherFocusReason);
        }
    }
    Motion::fadeFrom(this, before, Motion::kEditorFadeMs, QEasingCurve::InOutQuad);
    // The application's dialogs stay over the editor and its fade.
    m_dialogLayer->raise();
}

void MainView::giveFocusBack(QWidget* leaving)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != leaving && !leaving->isAncestorOf(focused))
        return;
    QWidget* before = std::exchange(m_focusBeforeWord, nullptr);
    const auto takes = [leaving](QWidget* stop) {
        return stop && stop->isVisible() && stop->isEnabled() && !leaving->isAncestorOf(stop);
    };
    // Edit opened the window, also when it was clicked (it takes no focus from the mouse) or pressed for the user at
    // start: the keyboard is back where the user goes on.
    if (QWidget* opener = m_page && m_pages.afterWord ? m_pages.afterWord(*m_page) : nullptr; takes(opener))
        before = opener;
    if (!takes(before))
        return;
    // With no window manager nothing makes this window active again once the editor's own window has gone, and the
    // focus set here would never reach the keyboard.
    if (!window()->isActiveWindow())
        window()->activateWindow();
    // Closed from the keyboard: the control it comes back to shows its ring, as a press control shows keyboard focus.
    auto* press = qobject_cast<PlainPress*>(focused);
    before->setFocus(press && press->showsFocus() ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
}

void MainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_ask.setDocked(m_wide);
    followFirstFrame();
    // A minimised window restored shows its content again without it having gone: nothing to load afresh.
    if (!m_pages.startup || event->spontaneous())
        return;
    detached(this, m_pages.startup(), "main window start-up tasks");
}

void MainView::followFirstFrame()
{
    if (m_drawn)
        return;
    WindowFirstFrame* frame = WindowFirstFrame::of(this);
    if (frame->isDrawn()) {
        m_drawn = true;
        updateAsk();
        return;
    }
    if (std::exchange(m_firstFrame, frame) == frame)
        return;
    connect(frame, &WindowFirstFrame::drawn, this, [this] {
        m_drawn = true;
        updateAsk();
    });
}

void MainView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

void MainView::openImporter()
{
    // Nothing to pick a recording for in a build without file transcription.
    if (!m_model.transcription().isAvailable()) {
        m_dialogs.open(AppNotices::notice(QStringLiteral("Transcribe a Recording"),
                                          AppNotices::kTranscriptionUnavailable));
        return;
    }
    if (!m_model.consent().hasAccepted()) {
        m_model.consent().setPromptShown(true);
        return;
    }
    if (m_importerOpen)
        return;
    runImporter();
}

QCoro::Task<void> MainView::runImporter()
{
    QPointer<MainView> self(this);
    m_importerOpen = true;
    QStringList paths;
    const QString title = QStringLiteral("Transcribe a Recording");
    try {
        const QStringList filters = mediaFilters();
        paths = co_await m_panels.chooseOpenPaths(title, filters, true);
    } catch (...) {
        paths.clear();
    }
    if (!self)
        co_return;
    m_importerOpen = false;
    if (!paths.isEmpty())
        m_model.recordings().transcribe(paths);
}

void MainView::handleTranscriptionState(const TranscriptionSnapshot& snapshot)
{
    const NativeTranscriptionState previous = m_lastState;
    m_lastState = snapshot.state;
    if (snapshot.state == previous || snapshot.state.kind != NativeTranscriptionState::Kind::Completed)
        return;
    if (!snapshot.result)
        return;
    // Kept for Home until saved or dismissed, so leaving its page unsaved loses nothing.
    const NativeTranscriptionResult result = *snapshot.result;
    m_history.keepUnsaved(result);
    m_model.transcription().clearCompleted();
    m_model.recordings().clearUploads();
    m_history.refresh();
    // Only the progress page turns into the result; anywhere else the user stays where they are and is told.
    if (m_pageKind == QLatin1String("transcribing")) {
        m_model.setJobOpen(false);
        m_model.setMeeting(TranscriptRef{std::nullopt, result, titleFromFileName(result.filename), std::nullopt});
    } else {
        m_jobIndicator->announceReady(result);
    }
}

void MainView::recordRequested()
{
    if (!m_capture.isAvailable())
        m_dialogs.open(AppNotices::notice(QStringLiteral("New In-Person Recording"), AppNotices::kCaptureUnavailable));
}

void MainView::handleCapturePhase()
{
    const LiveCapturePhase phase = m_capture.phase();
    const LiveCapturePhase previous = m_lastPhase;
    m_lastPhase = phase;
    // A recording that stopped on its own stays on the panel, which says why and what was saved.
    if (phase == previous || phase.kind != LiveCapturePhase::Kind::Done || !phase.transcriptId
        || !phase.message.isEmpty())
        return;
    m_model.setJobOpen(false);
    m_model.setMeeting(TranscriptRef{phase.transcriptId, std::nullopt, std::nullopt, std::nullopt});
}
