// The companies list over a 5,000-company book: the list built from the store (index and both sort orders), a
// change of filter tab, and one keystroke in the search, each with the painted list's rows rebuilt. Prints the
// median of each against the 16 ms of one frame; exits 1 when one is over.
//
//   bench_companies_list [companies=5000] [rounds=30]

#include "BenchTiming.h"
#include "FakeClock.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "companies/CompaniesListModel.h"
#include "net/PelmarAPI.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>
#include <cstdio>

namespace {

QJsonArray makeCompanies(int count)
{
    const char* statuses[] = {"clear", "clear", "clear", "due", "exposed", "review"};
    const char* words[] = {"Harbour", "Northwind", "Acacia", "Baobab", "Cobalt", "Delta", "Ember", "Falcon", "Granite", "Lagoon"};
    QJsonArray companies;
    for (int i = 0; i < count; ++i) {
        QJsonObject company{
            {"id", QStringLiteral("co-%1").arg(i)},
            {"name", QStringLiteral("%1 %2 Holdings %3 Ltd").arg(QString::fromLatin1(words[i % 10]), QString::fromLatin1(words[(i / 10) % 10])).arg(i)},
            {"rc_number", QStringLiteral("RC %1").arg(1000000 + i * 7)},
            {"country", "NG"},
            {"standing", QJsonObject{{"status", QString::fromLatin1(statuses[i % 6])}, {"reasons", QJsonArray{}}, {"missing_facts", QJsonArray{}}}}};
        if (i % 4 != 0)
            company.insert("next_deadline", QJsonObject{{"kind", "annual_return"}, {"title", "Annual return"}, {"level", "due"},
                                                        {"due_date", QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))}});
        companies.append(company);
    }
    return companies;
}

QJsonArray makeAttention(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; i += 3)
        items.append(QJsonObject{{"kind", "filing"}, {"level", i % 2 ? "due" : "review"}, {"text", "Annual return"},
                                 {"company_id", QStringLiteral("co-%1").arg(i)}, {"company_name", "x"}});
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 30;

    standin::StandIn server;
    if (!server.start())
        return 2;
    standin::installBookRoutes(server);
    standin::setBookCompanies(server, QString(), makeCompanies(count), makeAttention(count));
    QNetworkAccessManager network;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens(secrets, prefs);
    tokens.setTokens(QStringLiteral("bench"), QStringLiteral("bench-refresh"));
    FakeClock clock;
    AppEvents events;
    OpenBook book(prefs, events);
    FakeSessionRefresher refresher;
    PelmarAPI api(network, server.baseUrl(), tokens, clock, book, refresher);
    DeskCompanies store(api, prefs, events);

    bool loaded = false;
    QObject::connect(&store, &DeskCompanies::loadedChanged, &app, [&] { loaded = true; app.quit(); });
    auto load = store.load();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    if (!loaded || store.companies().size() != count) {
        std::fprintf(stderr, "the book did not load\n");
        return 2;
    }

    CompaniesListModel list(store, book, api);
    CompanyRowsModel rows(list);
    const double build = medianMicros(rounds, [&] {
        list.reindex(); // index, both orders and the rows, as after a reload
    });
    const QStringList filters{QStringLiteral("action"), QStringLiteral("clear"), QStringLiteral("all")};
    int f = 0;
    const double filter = medianMicros(rounds, [&] { list.setFilter(filters.at(f++ % filters.size())); });
    const QString typed = QStringLiteral("granite holdings 4");
    int k = 0;
    const double keystroke = medianMicros(rounds, [&] {
        // One more letter each round, starting over when the phrase is typed out.
        const int length = 1 + (k++ % typed.size());
        list.setSearch(typed.left(length));
    });
    list.setSearch(QStringLiteral("RC 10001"));
    const double number = medianMicros(rounds, [&] { list.setSearch(k++ % 2 ? QStringLiteral("RC 10001") : QStringLiteral("RC 1000")); });

    const double goal = 16000.0;
    std::printf("companies list, %d companies (%d rows shown last), median of %d:\n", count, rows.rowCount(), rounds);
    std::printf("  list built (index, sort, rows): %8.2f ms  (goal <= 16 ms, %.2f of it)\n", build / 1000.0, build / goal);
    std::printf("  filter tab changed:             %8.2f ms  (goal <= 16 ms, %.2f of it)\n", filter / 1000.0, filter / goal);
    std::printf("  search keystroke (name):        %8.2f ms  (goal <= 16 ms, %.2f of it)\n", keystroke / 1000.0, keystroke / goal);
    std::printf("  search keystroke (number):      %8.2f ms  (goal <= 16 ms, %.2f of it)\n", number / 1000.0, number / goal);
    return std::max({build, filter, keystroke, number}) <= goal ? 0 : 1;
}
