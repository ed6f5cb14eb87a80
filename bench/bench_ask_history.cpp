// The Ask history after one question: the answer saves its conversation and the list of saved conversations is
// reloaded from the stand-in. Times the history list's update (from the reload's signal to laid out, dropped rows
// gone) and counts the widgets it creates, against a whole list built afresh over the same conversations. Prints both
// against their goals; exits 1 when one misses.
//
//   bench_ask_history [conversations=300] [rounds=15]

#include "BenchClient.h"
#include "BenchTiming.h"
#include "assistant/AssistantModel.h"
#include "assistant/views/AskHistory.h"
#include "book/OpenBook.h"
#include "net/APIClient.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "ui/Fonts.h"
#include "ui/PlainPress.h"

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <cstdio>

namespace {
constexpr int kGoalWidgets = 5;
constexpr double kGoalSpeedUp = 10;

QJsonObject conversation(const QString& id, int n)
{
    const QJsonArray messages{
        QJsonObject{{"role", "user"}, {"content", QStringLiteral("What is due for company %1?").arg(n)}},
        QJsonObject{{"role", "assistant"}, {"content", QStringLiteral("Two filings are due.")}}};
    return QJsonObject{
        {"id", id},
        {"title", QStringLiteral("What is due for company %1 in the next thirty days?").arg(n)},
        {"createdAt",
         QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(-n * 3600LL).toString(Qt::ISODate)},
        {"messages", messages}};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerFonts();
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(3, atoi(argv[2])) : 15;

    BenchClient client;
    client.refresher.result = false;
    standin::installAssistantRoutes(client.server);
    QJsonArray saved;
    for (int i = 0; i < count; ++i)
        saved.append(conversation(QStringLiteral("c-%1").arg(i), i));
    standin::setAssistantSessions(client.server, saved);

    AppEvents events;
    OpenBook book(client.prefs, events);
    APIClient api(client.network, client.server.baseUrl(), client.tokens, client.clock, client.refresher);
    AssistantModel chat(AssistantModel::Services{api, book, client.clock, [] { return true; }, [] {}});

    bench::WidgetCount widgets;
    app.installEventFilter(&widgets);
    QElapsedTimer timer;
    int reloads = 0;
    // Connected before the list and after it, so the time is the list's own.
    QObject::connect(&chat, &AssistantModel::sessionsChanged, [&] {
        widgets.created = 0;
        widgets.on = true;
        timer.start();
    });
    AskHistory history(chat, client.clock);
    history.resize(344, 760);
    history.show();
    std::vector<double> updates;
    int mostCreated = 0;
    QObject::connect(&chat, &AssistantModel::sessionsChanged, [&] {
        bench::settle();
        updates.push_back(double(timer.nsecsElapsed()) / 1000.0);
        widgets.on = false;
        mostCreated = std::max(mostCreated, widgets.created);
        ++reloads;
    });
    chat.loadSessions();
    bench::waitFor([&] { return reloads == 1 && history.rows().size() == count; });
    updates.clear();
    mostCreated = 0;

    // Each round one more question: its conversation is saved at the top and the list reloads.
    for (int r = 0; r < rounds; ++r) {
        saved.prepend(conversation(QStringLiteral("asked-%1").arg(r), count + r));
        standin::setAssistantSessions(client.server, saved);
        const int before = reloads;
        chat.loadSessions();
        bench::waitFor([&] { return reloads > before; });
    }
    if (history.rows().size() != saved.size()
        || history.rows().constFirst()->accessibleName() != saved.first().toObject().value("title").toString()) {
        std::fprintf(stderr, "the list does not show the saved conversations\n");
        return 2;
    }
    std::sort(updates.begin(), updates.end());
    const double updateUs = updates[updates.size() / 2];

    // The same list built whole, as each reload did when every row was built again.
    int builtCreated = 0;
    const double buildUs = medianMicros(rounds, [&] {
        widgets.created = 0;
        widgets.on = true;
        auto* fresh = new AskHistory(chat, client.clock, &history);
        fresh->resize(344, 760);
        bench::settle();
        delete fresh;
        widgets.on = false;
        builtCreated = widgets.created;
    });

    const double speedUp = buildUs / updateUs;
    std::printf("Ask history of %lld conversations, after one question\n", qlonglong(saved.size()));
    std::printf("update: %.2f ms, widgets created: %d (goal <= %d, ratio %.2f, %s)\n", updateUs / 1000, mostCreated,
                kGoalWidgets, double(mostCreated) / kGoalWidgets, bench::verdict(mostCreated <= kGoalWidgets));
    std::printf("whole list built: %.2f ms, widgets created: %d\n", buildUs / 1000, builtCreated);
    std::printf("speed-up: %.1fx (goal >= %.0fx, ratio %.3f, %s)\n", speedUp, kGoalSpeedUp, kGoalSpeedUp / speedUp,
                bench::verdict(speedUp >= kGoalSpeedUp));
    return bench::exitCode();
}
