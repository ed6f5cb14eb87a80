// The companies list over a 5,000-company book, timed on the widget the user sees: the real list page in a
// 1380x860 window (offscreen), its book loaded from the stand-in through the real client. Each step is timed from
// the user's input (or the store's change) to the moment the event loop has nothing left to do for it: the rows model
// updated, the list laid out and its rows painted. Steps: a reload of the book that changes four companies, a click
// on a filter tab, each keystroke typed into the search field (and each Backspace that clears it), a keystroke of a
// number search. Prints the median and the worst of each, over the steps that changed rows, against their goals (the
// median within one 60 Hz frame, the worst within two), "not met" where over; exits 1 when one is.
//
//   bench_companies_list [companies=5000] [rounds=15]

#include "BenchClient.h"
#include "BenchTiming.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "book/PelmarJurisdictions.h"
#include "companies/CompaniesListModel.h"
#include "companies/views/DeskCompaniesList.h"
#include "net/PelmarAPI.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "ui/PmField.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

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
            {"standing", QJsonObject{{"status", QString::fromLatin1(statuses[i % 6])},
                                     {"reasons", i % 6 == 3 ? QJsonArray{QJsonObject{{"level", "due"}, {"text", QStringLiteral("Annual general meeting due within %1 days of the year end").arg(i % 40)}}}
                                                            : QJsonArray{}},
                                     {"missing_facts", QJsonArray{}}}}};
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
    for (int i = 0; i < count; i += 3) {
        QJsonObject item{{"kind", "filing"}, {"level", i % 2 ? "due" : "review"},
                         {"text", QStringLiteral("Annual return for %1 is waiting to be filed with the registry").arg(2020 + i % 6)},
                         {"company_id", QStringLiteral("co-%1").arg(i)}, {"company_name", "x"}};
        if (i % 9 == 0)
            item.insert("cost", QStringLiteral("N%1 late fee").arg(5000 + i));
        items.append(item);
    }
    return items;
}

// Runs the event loop until it is about to wait for new events: everything the last input caused (posted events, the
// view's delayed layout, the repaint) is done.
void settle()
{
    QEventLoop loop;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    bool sawWork = false;
    const auto connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        // The first wake-up may be the one already under way; the loop ends at the first idle moment after it.
        if (sawWork)
            loop.quit();
        sawWork = true;
    });
    QTimer::singleShot(0, &loop, [&] { sawWork = true; });
    loop.exec();
    QObject::disconnect(connection);
}

// Counts the paints of the list's viewport, so a step is known to have painted rows.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The times of the steps that changed rows (and painted them); steps that changed none are only counted.
struct Figures {
    std::vector<double> ms;
    int unchanged = 0;
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void key(QWidget* target, int code, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void click(QWidget* target)
{
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform draws a window it was asked to update 5 ms later, where a screen draws at its next
    // frame: the bench times the work, so the update is drawn at once.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 15;

    BenchClient client;
    standin::installBookRoutes(client.server);
    standin::setBookCompanies(client.server, QString(), makeCompanies(count), makeAttention(count));
    AppEvents events;
    OpenBook book(client.prefs, events);
    PelmarAPI api(client.network, client.server.baseUrl(), client.tokens, client.clock, book, client.refresher);
    DeskCompanies store(api, client.prefs, events);
    PelmarJurisdictions jurisdictions(api, client.prefs);
    // A reload is timed from the store's change, before the list hears of it.
    PaintCounter painted;
    QElapsedTimer reloadTimer;
    bool timing = false;
    int paintsBefore = 0;
    QObject::connect(&store, &DeskCompanies::companiesChanged, [&] {
        paintsBefore = painted.paints;
        timing = true;
        reloadTimer.start();
    });

    DeskCompaniesList page(
        store, book, api, jurisdictions,
        DeskCompaniesList::Actions{[](const QString&, const std::optional<QString>&) {}, [] {}, [] {}, [] {}});
    page.resize(1380, 860);
    page.show();
    page.listView()->viewport()->installEventFilter(&painted);
    page.activate();
    QTimer::singleShot(60000, &app, [] { std::fprintf(stderr, "the book did not load\n"); std::exit(2); });
    while (!store.loaded() || store.companies().size() != count || jurisdictions.list().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();

    QElapsedTimer timer;
    const auto timed = [&](Figures& into, const auto& input) {
        const int before = painted.paints;
        timer.start();
        input();
        settle();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // A letter that keeps the same matches changes no row and paints none: not a figure of the list.
        if (painted.paints == before)
            ++into.unchanged;
        else
            into.ms.push_back(ms);
    };

    // A reload of the book that changes a few companies: one moves to the other block, one's next deadline moves it
    // within its block, one is new and one is gone. Timed from the store's change (the reply read and decoded) to
    // the list laid out and painted, the event loop about to wait again.
    Figures reload;
    QJsonArray companies = makeCompanies(count);
    const QByteArray attention
        = QJsonDocument(QJsonObject{{"items", makeAttention(count)}}).toJson(QJsonDocument::Compact);
    timing = false;
    const auto connection
        = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
              // The list painted, then nothing left to do.
              if (!timing || painted.paints == paintsBefore)
                  return;
              timing = false;
              reload.ms.push_back(double(reloadTimer.nsecsElapsed()) / 1e6);
          });
    for (int r = 0; r < rounds; ++r) {
        QJsonObject moved = companies.at(r * 6).toObject(); // up to date, moved to "Needs action" and back
        QJsonObject standing = moved.value("standing").toObject();
        standing.insert("status", standing.value("status").toString() == QLatin1String("clear") ? "due" : "clear");
        moved.insert("standing", standing);
        companies.replace(r * 6, moved);
        QJsonObject later = companies.at(r * 6 + 1).toObject(); // its next deadline a month later
        later.insert(
            "next_deadline",
            QJsonObject{{"kind", "annual_return"},
                        {"title", "Annual return"},
                        {"level", "due"},
                        {"due_date", QStringLiteral("2026-%1-15").arg(1 + (r + 5) % 12, 2, 10, QLatin1Char('0'))}});
        companies.replace(r * 6 + 1, later);
        QJsonObject added = makeCompanies(count + r + 1).last().toObject();
        companies.append(added);
        companies.removeAt(r * 6 + 2);
        standin::setBookCompanies(client.server, QString(), companies, QJsonArray());
        // The attention items as they were, read ready-made: the stand-in shares this thread.
        client.server.script("GET", QStringLiteral("/pelmar/attention"),
                             standin::Reply::text(attention, 200, "application/json"));
        bool done = false;
        auto task = [](QCoro::Task<void> loading, bool& flag) -> QCoro::Task<void> {
            co_await loading;
            flag = true;
        }(store.load(), done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
        if (timing) {
            timing = false;
            ++reload.unchanged;
        }
    }
    QObject::disconnect(connection);

    // Filter tabs, clicked in turn.
    Figures filter;
    const QStringList keys{QStringLiteral("action"), QStringLiteral("clear"), QStringLiteral("all")};
    for (int r = 0; r < rounds; ++r) {
        for (const QString& k : keys)
            timed(filter, [&] { click(page.filterTab(k)); });
    }

    // A name typed letter by letter into the search field, then cleared with Backspace.
    QLineEdit* field = page.searchField()->lineEdit();
    field->setFocus();
    Figures typing;
    Figures firstKey;
    Figures erasing;
    const QString typed = QStringLiteral("granite harbour holdings 40");
    for (int r = 0; r < std::max(1, rounds / 3); ++r) {
        for (int i = 0; i < typed.size(); ++i) {
            const QString letter = typed.mid(i, 1);
            timed(i == 0 ? firstKey : typing, [&] { key(field, letter == QLatin1String(" ") ? Qt::Key_Space : Qt::Key_A + (letter.at(0).unicode() - 'a'), letter); });
        }
        for (int i = 0; i < typed.size(); ++i)
            timed(erasing, [&] { key(field, Qt::Key_Backspace, QString()); });
    }
    // A registry number, digit by digit.
    Figures number;
    const QString rc = QStringLiteral("rc 10001");
    for (int r = 0; r < std::max(1, rounds / 3); ++r) {
        for (const QChar c : rc) {
            const int code = c == QLatin1Char(' ') ? Qt::Key_Space : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A + (c.unicode() - 'a');
            timed(number, [&] { key(field, code, QString(c)); });
        }
        for (int i = 0; i < rc.size(); ++i)
            timed(erasing, [&] { key(field, Qt::Key_Backspace, QString()); });
    }
    if (!page.model().search().isEmpty())
        std::fprintf(stderr, "the search field was not cleared\n");

    // Each step is held to one 60 Hz frame at the median and two at the worst.
    const double frame = 1000.0 / 60;
    const auto line = [&](const char* what, const Figures& f) {
        const bool medianMet = f.median() <= frame;
        const bool worstMet = f.worst() <= 2 * frame;
        std::printf("  %-36s median %7.2f ms (goal %.1f ms, %s), worst %7.2f ms (goal %.1f ms, %s), %zu runs", what,
                    f.median(), frame, bench::verdict(medianMet), f.worst(), 2 * frame, bench::verdict(worstMet),
                    f.ms.size());
        std::printf(f.unchanged ? " (+%d that changed no row)\n" : "\n", f.unchanged);
    };
    std::printf("companies list widget, %d companies, %d rows, 1380x860 offscreen; input to laid out and painted:\n",
                count, page.rows().rowCount());
    line("reload changing four companies:", reload);
    line("filter tab clicked:", filter);
    line("first keystroke in the search:", firstKey);
    line("further keystrokes (name):", typing);
    line("keystrokes (registry number):", number);
    line("Backspace while clearing:", erasing);
    return bench::exitCode();
}
