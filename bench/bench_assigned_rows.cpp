// Home's "Assigned to you" with every action shown: one action changes and the list is reloaded from the stand-in.
// Times the section's update (from the reload's signal to laid out, dropped rows gone) and counts the widgets it
// creates, against the whole section built afresh over the same actions, as each reload did when every row was built
// again. Prints both against their goals; exits 1 when one misses.
//
//   bench_assigned_rows [actions=2000] [rounds=9]

#include "BenchClient.h"
#include "BenchTiming.h"
#include "net/MinutesAPI.h"
#include "platform/Detached.h"
#include "routes/Routes.h"
#include "sharing/AssignedStore.h"
#include "sharing/views/AssignedToYou.h"
#include "team/DeskTeam.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <cstdio>

namespace {
// A changed action is one row: its meta line may be made again (a capsule, a disc, a line).
constexpr int kGoalWidgets = 8;
constexpr double kGoalSpeedUp = 10;

QJsonObject action(int n, const QString& text)
{
    return QJsonObject{{"id", QStringLiteral("a-%1").arg(n)},
                       {"text", text},
                       {"done", false},
                       {"due", QDate(2026, 2, 1).addDays(n % 40).toString(Qt::ISODate)},
                       {"meeting", QStringLiteral("Board %1").arg(n % 12)},
                       {"meeting_date", "2026-01-05"},
                       {"from", "Grace Ama Mensah"}};
}

QString actionText(int n, int round)
{
    return QStringLiteral("File the confirmation statement %1 (%2)").arg(n).arg(round);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerFonts();
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(3, atoi(argv[2])) : 9;

    BenchClient client;
    client.refresher.result = false;
    standin::installTeamRoutes(client.server);
    standin::installSharingRoutes(client.server);
    standin::setTeam(client.server,
                     QJsonObject{{"role", "member"}, {"org_id", "o"}, {"name", "Acme"}, {"active", true}});
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(action(i, actionText(i, 0)));
    standin::setAssignedActions(client.server, items);

    MinutesAPI minutes(client.network, client.server.baseUrl(), client.tokens, client.refresher);
    DeskTeam team(minutes);
    AssignedStore store(minutes, team);
    DeskDialogs dialogs;
    detached(&app, team.refresh(), "bench team");
    bench::waitFor([&] { return team.hasTeam(); }, 60000);

    bench::WidgetCount widgets;
    app.installEventFilter(&widgets);
    QElapsedTimer timer;
    int reloads = 0;
    bool timing = false;
    // Connected before the section and after it, so the time is the section's own.
    QObject::connect(&store, &AssignedStore::changed, [&] {
        widgets.created = 0;
        widgets.on = timing;
        timer.start();
    });
    AssignedToYou section(store, team, dialogs, client.clock);
    section.resize(900, 760);
    section.show();
    std::vector<double> updates;
    int mostCreated = 0;
    QObject::connect(&store, &AssignedStore::changed, [&] {
        bench::settle();
        if (timing) {
            updates.push_back(double(timer.nsecsElapsed()) / 1000.0);
            mostCreated = std::max(mostCreated, widgets.created);
        }
        widgets.on = false;
        ++reloads;
    });
    bench::waitFor([&] { return section.rowTexts().size() == AssignedToYou::kFirstRows; }, 60000);
    Q_EMIT section.toggleButton()->clicked();
    bench::settle();
    if (section.rowTexts().size() != count) {
        std::fprintf(stderr, "\"See all\" does not show every action\n");
        return 2;
    }

    // Each round one action is edited by its assigner and the list reloads.
    timing = true;
    for (int r = 1; r <= rounds; ++r) {
        const int n = (r * 397) % count;
        items.replace(n, action(n, actionText(n, r)));
        standin::setAssignedActions(client.server, items);
        const int before = reloads;
        detached(&app, store.load(), "bench reload");
        bench::waitFor([&] { return reloads > before; }, 60000);
    }
    timing = false;
    const int last = (rounds * 397) % count;
    if (section.rowTexts().size() != count || section.rowTexts().at(last) != actionText(last, rounds)) {
        std::fprintf(stderr, "the section does not show the reloaded actions\n");
        return 2;
    }
    std::sort(updates.begin(), updates.end());
    const double updateUs = updates[updates.size() / 2];

    // The same section built whole with every action shown, as each reload did when every row was built again.
    int builtCreated = 0;
    const double buildUs = medianMicros(rounds, [&] {
        widgets.created = 0;
        widgets.on = true;
        auto* fresh = new AssignedToYou(store, team, dialogs, client.clock, &section);
        Q_EMIT fresh->toggleButton()->clicked();
        fresh->resize(900, 760);
        bench::settle();
        delete fresh;
        widgets.on = false;
        builtCreated = widgets.created;
    });

    const double speedUp = buildUs / updateUs;
    std::printf("Assigned to you with %d actions shown, after one action changed\n", count);
    std::printf("update: %.2f ms, widgets created: %d (goal <= %d, ratio %.2f, %s)\n", updateUs / 1000, mostCreated,
                kGoalWidgets, double(mostCreated) / kGoalWidgets, bench::verdict(mostCreated <= kGoalWidgets));
    std::printf("whole section built: %.2f ms, widgets created: %d\n", buildUs / 1000, builtCreated);
    std::printf("speed-up: %.1fx (goal >= %.0fx, ratio %.3f, %s)\n", speedUp, kGoalSpeedUp, kGoalSpeedUp / speedUp,
                bench::verdict(speedUp >= kGoalSpeedUp));
    return bench::exitCode();
}
