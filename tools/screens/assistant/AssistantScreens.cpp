// The Ask dock empty, answering with steps and cards, listing past questions and while a question is in flight.
#include "FakeClock.h"
#include "MemoryPreferences.h"
#include "Seed.h"
#include "StandIn.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/views/AskDockFactory.h"
#include "assistant/AssistantModel.h"
#include "assistant/DeskAskContext.h"
#include "assistant/views/AskDock.h"
#include "routes/Routes.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/DeskDialogs.h"

namespace {

struct AskWorld {
    standin::StandIn server;
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;

    AskWorld()
    {
        standin::installServiceRoutes(server);
        server.start();
        // The demo's meetings and book too: the answers are read from them.
        standin::seedDemo(server);
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("assistant"));
        // Replaces the address from the demo options, and needs the server to be listening
        // already, as start comes before it.
        options.apiBase = server.baseUrl();
        auto preferences = std::make_unique<MemoryPreferences>();
        preferences->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        options.preferences = std::move(preferences);
        // A fixed time, two days after the demo meeting's 14 Dec, keeps relative dates the same
        // from run to run.
        options.clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 16), QTime(10, 30), QTimeZone::utc()));
        services = std::make_unique<AppServices>(std::move(options));
        Screens::signInDemo(*services);
        services->model().consent().accept();
    }
};

const QSize kAskDockSize(344, 820);

// A closable dock gets an empty function, so it has a close action that does nothing; otherwise it
// gets a null one. The cast below is unchecked and relies on makeAskDock returning an AskDock.
AskDock* askDockScreen(AskWorld& w, bool closable = false)
{
    QWidget* made = makeAskDock(*w.services, w.dialogs, closable ? std::function<void()>([] {}) : nullptr);
    made->resize(kAskDockSize);
    made->show();
    return static_cast<AskDock*>(made);
}

AskWorld& askWorld()
{
    return *new AskWorld; // lives as long as the screen tool
}

QWidget* askAnswered(const QString& question, bool inMeeting)
{
    AskWorld& w = askWorld();
    // The meeting is set on both the context and the assistant before the dock is built and the
    // question sent.
    if (inMeeting) {
        w.services->askContext().setMeeting(
            DeskAskContext::Meeting{QStringLiteral("demo-001"), QStringLiteral("Board meeting — Acacia Holdings Plc"),
                                    QStringLiteral("14 Dec")});
        w.services->assistant().setTranscript(QStringLiteral("demo-001"));
    }
    AskDock* view = askDockScreen(w);
    AssistantModel* chat = &w.services->assistant();
    chat->send(question);
    // Two messages are the question and its answer. The sending flag is checked too, as the second
    // message may be there before the answer is complete.
    Screens::settle([chat] { return chat->messages().size() == 2 && !chat->sending(); }, "the answer");
    return view;
}

} // namespace

BOARDLYN_SCREEN("ask-dock-empty", [] { return askDockScreen(askWorld()); }, kAskDockSize)
BOARDLYN_SCREEN("ask-dock-empty-closable", [] {
    AskWorld& w = askWorld();
    w.services->model().setSection(Section::companies);
    return askDockScreen(w, true);
}, kAskDockSize)
BOARDLYN_SCREEN("ask-dock-answer", [] { return askAnswered(QStringLiteral("Summarise my latest meeting"), false); },
                kAskDockSize)
BOARDLYN_SCREEN("ask-dock-answer-cards", [] { return askAnswered(QStringLiteral("List my open action items"), false); },
                kAskDockSize)
BOARDLYN_SCREEN("ask-dock-meeting", [] { return askAnswered(QStringLiteral("Summarise this meeting"), true); }, kAskDockSize)
BOARDLYN_SCREEN("ask-dock-past-questions", [] {
    AskWorld& w = askWorld();
    AskDock* view = askDockScreen(w);
    w.services->assistant().setShowingHistory(true);
    w.services->assistant().loadSessions();
    AssistantModel* chat = &w.services->assistant();
    Screens::settle([chat] { return !chat->sessions().isEmpty(); }, "the past questions");
    return view;
}, kAskDockSize)
BOARDLYN_SCREEN("ask-dock-sending", [] {
    AskWorld& w = askWorld();
    // Set before the question goes out, so the answer is still pending when the picture is taken.
    standin::setAssistantDelay(w.server, 600000);
    AskDock* view = askDockScreen(w);
    w.services->assistant().send(QStringLiteral("What is due in the next 30 days?"));
    // There is no answer to wait for here, so pending work is run and settle is not used.
    Screens::idle();
    return view;
}, kAskDockSize)
