/*
 * Picks the one screen the main window shows and swaps it when the sign-in state or the addendum
 * changes. The screens come from a set of maker functions, so the root view itself knows little of
 * what is in them; the standard set binds them to the application's services. Each routing works
 * out a key from the state and rebuilds when the key differs from the one on show. Beside this
 * runs a queue of dialog makers, checked again after each change of route, consent or dialog,
 * which opens one dialog at a time over the main screen.
 */
#include "app/views/RootView.h"


#include "app/views/AskDockFactory.h"
#include "app/views/CompaniesPageFactory.h"
#include "app/views/ConsentPrompt.h"
#include "app/AppServices.h"
#include "app/views/LoadingView.h"
#include "assistant/DeskAskContext.h"
#include "capture/LiveCaptureService.h"
#include "app/views/MainView.h"
#include "app/views/MeetingPageFactory.h"
#include "app/views/ProfilePageFactory.h"
#include "library/TitleFromFileName.h"
#include "transcription/views/DeskTranscribing.h"
#include "auth/AuthService.h"
#include "auth/views/AuthSplit.h"
#include "auth/views/AuthView.h"
#include "auth/views/AuthWidgets.h"
#include "auth/views/OtpStep.h"
#include "auth/views/SaAddendum.h"
#include "capture/views/MeetingsView.h"
#include "library/views/DeskHistory.h"
#include "library/views/DeskHome.h"
#include "sharing/AssignedStore.h"
#include "sharing/views/AssignedToYou.h"
#include "net/ServiceAddresses.h"
#include "platform/FilePanels.h"
#include "team/DeskTeam.h"
#include "team/views/TeamLabel.h"
#include "ui/DeskDialogs.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// What the main window loads each time its content appears: the team first, since the assigned actions are the
// team's, then those actions. Both never fail.
QCoro::Task<void> mainStartup(AppServices& services)
{
    QCoro::Task<void> team = services.team().refresh();
    co_await team;
    QCoro::Task<void> assigned = services.assigned().load();
    co_await assigned;
}
} // namespace

// Nothing is built here. The makers run whenever the root view routes to their screen, perhaps
// several times, and hold pointers to the services and the presenter, so both must outlive the
// returned set.
RootScreens RootScreens::standard(AppServices& services, DeskDialogs& dialogs, bool companyBook)
{
    RootScreens screens;
    AppServices* s = &services;
    screens.signIn = [s] { return new AuthView(s->auth(), s->google(), s->clock(), s->urlOpener()); };
    screens.verifyEmail = [s](const QString& email) { return new VerifyEmailView(s->auth(), email); };
    screens.addendumGate = [s](const SaAddendumStatus& status) {
        AppModel* model = &s->model();
        return new SaAddendumGateView(
            SaAddendumLinks{status.pdfUrl, status.pageUrl}, [model] { return model->addendum().accept(); },
            [model] { model->signOut(); }, s->urlOpener());
    };
    DeskDialogs* presenter = &dialogs;
    screens.main = [s, presenter, companyBook] {
        MainPages pages;
        pages.meeting = [s, presenter](const TranscriptRef& ref) { return makeMeetingPage(*s, *presenter, ref); };
        pages.transcribing = [s] {
            AppModel* model = &s->model();
            return new DeskTranscribing(DeskTranscribing::Parts{
                s->transcription(), s->clock(), [model] { model->setJobOpen(false); }, titleFromFileName});
        };
        pages.home = [s, presenter](std::function<void()> openImporter) {
            DeskHome::Options options;
            options.assigned = [s, presenter] {
                return new AssignedToYou(s->assigned(), s->team(), *presenter, s->clock());
            };
            return new DeskHome(*s, std::move(openImporter), std::move(options));
        };
        pages.history = [s, presenter] { return new DeskHistory(*s, *presenter); };
        pages.meetings = [s, presenter] {
            return new MeetingsView({s->model(), s->capture(), s->meetings(), *presenter, s->clock(), s->urlOpener(),
                                     s->clipboard(), webAppURL()});
        };
        // With the book off this maker stays empty, and the main view must test it before calling.
        if (companyBook) {
            pages.companies = [s, presenter] { return makeCompaniesPage(*s, *presenter); };
        }
        pages.profile = [s, presenter] { return makeProfilePage(*s, *presenter); };
        pages.askDock = [s, presenter](std::function<void()> onClose) {
            return makeAskDock(*s, *presenter, std::move(onClose));
        };
        pages.teamLabel = [s] { return new TeamLabel(s->team()); };
        // The maker returns the loading task afresh on each call, so every new main view can load
        // its data again.
        pages.startup = [s] { return mainStartup(*s); };
        pages.wordWindow = [s](MeetingModel& meeting) { return makeMinutesWordWindow(*s, meeting); };
        pages.afterWord = meetingEditButton;
        return new MainView(s->model(), s->historyStore(), s->capture(), s->askContext(), s->filePanels(), *presenter, std::move(pages));
    };
    return screens;
}

RootView::RootView(AppModel& model, RootScreens screens, UrlOpener& opener, DeskDialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_model(model), m_screens(std::move(screens)), m_dialogs(&dialogs)
{
    setObjectName(QStringLiteral("RootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made before the first route(), which reads the prompt to keep it on top.
    m_prompt = new ConsentPrompt(model.consent(), opener, this);
    connect(&model, &AppModel::authStateChanged, this, &RootView::route);
    connect(&model.addendum(), &AccountAddendum::changed, this, &RootView::route);
    connect(&model.consent(), &AiDataConsent::changed, this, &RootView::showWaitingSoon);
    connect(&dialogs, &DeskDialogs::contentChanged, this, &RootView::showWaitingSoon);
    // Both state signals tell of changes alone, so the first screen is routed to by hand.
    route();
}

RootView::~RootView()
{
    // The screens and the dialog they show die with this widget, after this destructor: the presenter then tells of
    // the change, which must not reach a view that is half gone.
    if (m_dialogs)
        disconnect(m_dialogs, nullptr, this, nullptr);
}

// The maker is stored, not run, so the dialog is built when its turn comes. Even with nothing on
// show it opens from the event loop, not inside this call.
void RootView::showWhenFree(DialogMaker make)
{
    m_waiting.append(std::move(make));
    showWaitingSoon();
}

void RootView::showWaitingSoon()
{
    // Checked once the change that called has settled: the consent alert is asked for just after the main screen
    // is routed to, and the presenter is still swapping dialogs while it tells of a change.
    if (m_waiting.isEmpty() || m_checkQueued)
        return;
    m_checkQueued = true;
    // Queued on this view, so a check still pending when the view is destroyed is dropped.
    QMetaObject::invokeMethod(this, &RootView::showWaiting, Qt::QueuedConnection);
}

void RootView::showWaiting()
{
    // Cleared before the tests, so that a change from here on can queue another check. When a test
    // fails the notices stay in the list; the signals that call showWaitingSoon(), and route()
    // itself, bring the next try.
    m_checkQueued = false;
    if (m_waiting.isEmpty() || !m_dialogs || m_kind != QLatin1String("main") || m_dialogs->isOpen()
        || m_model.consent().promptShown())
        return;
    // The maker leaves the list before its dialog opens, so a change the presenter reports while
    // opening can't bring the same notice twice. The ones behind it wait for a later check, which
    // finds the presenter free again.
    m_dialogs->open(m_waiting.takeFirst()(*m_dialogs));
}

// The key says which screen is due and what it is built from. "main:u1" becoming "main:u2"
// replaces the main view for another user, while a signal that leaves the key at "main:u1" keeps
// the screen and whatever the user has open in it.
void RootView::route()
{
    const AuthState& state = m_model.authState();
    QString kind;
    QString key;
    switch (state.kind()) {
    case AuthState::Kind::Loading:
        kind = QStringLiteral("loading");
        break;
    case AuthState::Kind::Unauthenticated:
        kind = QStringLiteral("signIn");
        break;
    case AuthState::Kind::PendingVerification:
        kind = QStringLiteral("verifyEmail");
        // A missing user or address gives an empty string here and, in the same way, to the screen
        // built below.
        key = state.user() ? state.user()->email.value_or(QString()) : QString();
        break;
    case AuthState::Kind::Authenticated:
        // The addendum counts for signed-in users alone; once its status is gone, the same state
        // leads to the main view.
        if (m_model.addendum().status()) {
            kind = QStringLiteral("addendumGate");
            // The line breaks keep the parts apart: without them "1" with "2a" and "12" with "a"
            // would make the same key.
            key = m_model.addendum().status()->version + QLatin1Char('\n') + m_model.addendum().status()->pdfUrl
                + QLatin1Char('\n') + m_model.addendum().status()->pageUrl;
        } else {
            kind = QStringLiteral("main");
            key = state.user() ? state.user()->uid : QString();
        }
        break;
    }
    key.prepend(kind + QLatin1Char(':'));
    // m_screen turns null if the screen is deleted elsewhere, and then an unchanged key still
    // builds a new one.
    if (m_screen && key == m_key)
        return;

    QWidget* next = nullptr;
    if (kind == QLatin1String("loading")) {
        next = new LoadingView;
    } else if (kind == QLatin1String("signIn")) {
        next = m_screens.signIn();
    } else if (kind == QLatin1String("verifyEmail")) {
        next = m_screens.verifyEmail(state.user() ? state.user()->email.value_or(QString()) : QString());
    } else if (kind == QLatin1String("addendumGate")) {
        next = m_screens.addendumGate(*m_model.addendum().status());
    } else {
        next = m_screens.main();
    }
    if (m_screen) {
        layout()->removeWidget(m_screen);
        m_screen->hide();
        // Deleted later, because this may run inside a call the old screen itself made, such as
        // the gate's sign-out. It leaves the layout and is hidden at once, so the two screens
        // never share the space.
        m_screen->deleteLater();
    }
    m_screen = next;
    m_kind = kind;
    m_key = key;
    layout()->addWidget(next);
    next->show();
    // A new child lies above the older ones and would cover the alert. isHidden() is false for a
    // shown alert even before the window itself is visible, which isVisible() wouldn't tell.
    if (!m_prompt->isHidden())
        m_prompt->raise();
    // The main screen may just have come up, which is one of the things waiting dialogs need.
    showWaitingSoon();
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Resolved for the light appearance whatever the desktop uses.
    painter.fillRect(rect(), AdaptivePalette::appBackground.resolve(Appearance::Light));
}
