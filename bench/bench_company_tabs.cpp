// The company page's People and Registers tabs over a large record: a company with 1,000 people and 5,000 register
// entries, loaded from the stand-in through the real client into the real page (1380x860, offscreen). Times each
// tab built and laid out from the decoded record (a tab switch), each turn of the event loop that makes the rest of
// the tab after it, and one scroll step of the page the user sees, each painted. Prints the medians against their
// goals (50 ms; a turn or a step within a 60 Hz frame, its worst within two) as ratios; exits 1 when one is over.
//
//   bench_company_tabs [rounds=15]

#include "BenchTiming.h"
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "MemoryClipboard.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "Seed.h"
#include "StandIn.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/people/views/DeskCompanyPeople.h"
#include "companies/people/views/RegisterTable.h"
#include "net/TokenStorage.h"
#include "routes/Routes.h"
#include "ui/DeskDialogs.h"

#include <QApplication>
#include <QJsonArray>
#include <QLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QJsonObject benchPerson(int i)
{
    const char* roles[] = {"director", "secretary", "member", "member", "psc"};
    QJsonObject p{{"id", QStringLiteral("p-%1").arg(i)},
                  {"name", QStringLiteral("Person %1 Okonkwo-Adeyemi").arg(i)},
                  {"role", QString::fromLatin1(roles[i % 5])},
                  {"appointed_on", QStringLiteral("20%1-0%2-1%3").arg(10 + i % 15).arg(1 + i % 9).arg(i % 10)},
                  {"meta", QJsonObject{{"shares", 100 + i}, {"address", QStringLiteral("%1 Marina Road, Lagos").arg(i)},
                                       {"interest", "Holds more than 25% of shares"}}}};
    if (i % 10 == 9)
        p.insert("ceased_on", "2024-12-31");
    return p;
}

QJsonObject benchRegister(int from, int count)
{
    QJsonArray current;
    QJsonArray past;
    for (int i = from; i < from + count; ++i) {
        const QJsonObject p = benchPerson(i);
        (p.contains("ceased_on") ? past : current).append(p);
    }
    return QJsonObject{{"current", current}, {"past", past}};
}

void settleBench()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the tab left behind
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    standin::StandIn server;
    if (!server.start())
        return 2;
    standin::installServiceRoutes(server);
    standin::setBookCompanies(server, QString(),
                              QJsonArray{QJsonObject{{"id", "co-big"},
                                                     {"name", "Large Holdings Plc"},
                                                     {"standing", QJsonObject{{"status", "good"}, {"reasons", QJsonArray()},
                                                                              {"missing_facts", QJsonArray()}}},
                                                     {"facts", QJsonObject{{"country", QJsonObject{{"value", "NG"}}}}}}});
    QJsonArray people;
    for (int i = 0; i < 1000; ++i)
        people.append(benchPerson(i));
    // 5,000 entries in all: 1,000 + 500 + 2,000 + 1,000 + 500.
    const QJsonObject registers{{"directors", benchRegister(0, 1000)},   {"secretaries", benchRegister(1000, 500)},
                                {"members", benchRegister(1500, 2000)},  {"directors_shareholdings", benchRegister(3500, 1000)},
                                {"pscs", benchRegister(4500, 500)},
                                {"charges", QJsonObject{{"current", QJsonArray()}, {"past", QJsonArray()}}},
                                {"text", "REGISTERS"}};
    standin::setCompanyExtras(server, "co-big", QJsonObject{{"people", people}, {"registers", registers}});

    QTemporaryDir folder;
    AppServicesOptions options;
    options.apiBase = server.baseUrl();
    options.dataRoot = folder.path();
    options.secrets = std::make_unique<MemorySecretStore>();
    options.preferences = std::make_unique<MemoryPreferences>();
    options.clock = std::make_unique<FakeClock>();
    options.urlOpener = std::make_unique<RecordingUrlOpener>();
    options.clipboard = std::make_unique<MemoryClipboard>();
    options.filePanels = [](Preferences&) { return std::make_unique<FakeFilePanels>(); };
    AppServices services(std::move(options));
    services.tokens().setTokens(QStringLiteral("bench"), QStringLiteral("bench-refresh"));
    const AuthUser user{QStringLiteral("u-bench"), QStringLiteral("bench@boardlyn.test"), std::nullopt, true};
    services.tokens().setUser(user.toStored());
    services.auth().setState(AuthState::authenticated(user));

    DeskDialogs dialogs;
    DeskCompanyPage page(services, dialogs, QStringLiteral("co-big"));
    page.resize(1380, 860);
    page.show();
    QTimer::singleShot(60000, &app, [] { std::fprintf(stderr, "the record did not load\n"); std::exit(2); });
    while (!page.model().detail() || page.model().detail()->people.size() != 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settleBench();
    auto* scroll = page.findChild<QScrollArea*>();

    // The whole tab there: every person's row, every register's cells measured.
    const auto whole = [&page] {
        if (DeskCompanyPeople* people = page.people())
            return people->rows().size() + people->formerRows().size() >= 1000;
        const QList<RegisterTable*> tables = page.tabView()->findChildren<RegisterTable*>();
        return std::all_of(tables.cbegin(), tables.cend(), [](RegisterTable* table) { return table->isMeasured(); });
    };
    constexpr double kFrame = 1000.0 / 60;
    const auto medianAndWorst = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return std::pair{times[times.size() / 2], times.back()};
    };
    for (const char* tab : {"people", "registers"}) {
        std::vector<double> turns;
        // The switch to the overview is not timed: only the switch to the tab.
        std::vector<double> only;
        for (int r = 0; r < rounds; ++r) {
            page.model().chooseTab(QStringLiteral("overview"));
            settleBench();
            QElapsedTimer timer;
            timer.start();
            page.model().chooseTab(QString::fromLatin1(tab));
            // The page shows the tab it put in its column from the event loop's next turn: timed with the rest.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            page.tabView()->layout()->activate();
            scroll->widget()->layout()->activate();
            scroll->viewport()->repaint();
            only.push_back(double(timer.nsecsElapsed()) / 1e6);
            while (!whole()) {
                timer.restart();
                QCoreApplication::processEvents();
                turns.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
        std::sort(only.begin(), only.end());
        const double ms = only[only.size() / 2];
        std::printf("%-9s tab built, laid out and painted: %7.2f ms (goal 50 ms, ratio %.2f, %s)\n", tab, ms, ms / 50.0,
                    bench::verdict(ms <= 50));
        if (!turns.empty()) {
            const auto [median, worst] = medianAndWorst(turns);
            std::printf("%-9s tab's rest, %zu turns: median %6.2f ms (goal 16.7 ms, ratio %.2f, %s), worst %6.2f ms "
                        "(goal 33.3 ms, ratio %.2f, %s)\n",
                        tab, turns.size() / size_t(rounds), median, median / kFrame, bench::verdict(median <= kFrame),
                        worst, worst / (2 * kFrame), bench::verdict(worst <= 2 * kFrame));
        }
    }

    // One wheel step down the page (three lines), painted, on each tab.
    QScrollBar* bar = scroll->verticalScrollBar();
    for (const char* tab : {"people", "registers"}) {
        page.model().chooseTab(QString::fromLatin1(tab));
        settleBench();
        // Every row there, however many steps the tab takes to make them.
        while (!whole())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (int height = -1; height != scroll->widget()->height();) {
            height = scroll->widget()->height();
            settleBench();
        }
        bar->setValue(0);
        std::vector<double> steps;
        for (int r = 0; r < rounds * 4; ++r) {
            QElapsedTimer timer;
            timer.start();
            const int next = bar->value() + 3 * bar->singleStep();
            bar->setValue(next > bar->maximum() ? 0 : next);
            scroll->viewport()->repaint();
            steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const auto [step, slowest] = medianAndWorst(steps);
        std::printf("scroll step of the page on the %-9s tab (%d px high): %6.2f ms (goal 16 ms, ratio %.2f, %s), "
                    "worst %6.2f ms (goal 33.3 ms, ratio %.2f, %s)\n",
                    tab, scroll->widget()->height(), step, step / 16.0, bench::verdict(step <= 16), slowest,
                    slowest / (2 * kFrame), bench::verdict(slowest <= 2 * kFrame));
    }
    return bench::exitCode();
}
