// The companies list over a 5,000-company book, timed on the widget the user sees: the real list page in a
// 1380x860 window (offscreen), its book loaded from the stand-in through the real client. Each step is timed from
// the user's input to the moment the event loop has nothing left to do for it: the rows model updated, the list
// laid out and its rows painted. Steps: the list shown afresh after a reload of the book, a click on a filter tab,
// each keystroke typed into the search field (and each Backspace that clears it), a keystroke of a number search.
// Prints the median and the worst of each against the 16 ms of one frame, over the steps that changed rows; exits 1
// when a median is over.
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

    DeskCompaniesList page(
        store, book, api, jurisdictions,
        DeskCompaniesList::Actions{[](const QString&, const std::optional<QString>&) {}, [] {}, [] {}, [] {}});
    page.resize(1380, 860);
    page.show();
    PaintCounter painted;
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

    // A reload of the book: the index and both orders rebuilt, the rows laid out and painted afresh.
    Figures reload;
    Figures reloadModel; // of which the index, the sort orders and the rows model
    for (int r = 0; r < rounds; ++r) {
        timed(reload, [&] {
            QElapsedTimer model;
            model.start();
            page.model().reindex();
            reloadModel.ms.push_back(double(model.nsecsElapsed()) / 1e6);
        });
    }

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

    const double goal = 16.0;
    const auto line = [&](const char* what, const Figures& f) {
        std::printf("  %-36s median %7.2f ms (%.2f of the 16 ms goal), worst %7.2f ms (%.2f), %zu runs", what,
                    f.median(), f.median() / goal, f.worst(), f.worst() / goal, f.ms.size());
        std::printf(f.unchanged ? " (+%d that changed no row)\n" : "\n", f.unchanged);
    };
    std::printf("companies list widget, %d companies, %d rows, 1380x860 offscreen; input to laid out and painted:\n",
                count, page.rows().rowCount());
    line("list shown afresh after a reload:", reload);
    line("  of which index, sort, rows model:", reloadModel);
    line("filter tab clicked:", filter);
    line("first keystroke in the search:", firstKey);
    line("further keystrokes (name):", typing);
    line("keystrokes (registry number):", number);
    line("Backspace while clearing:", erasing);
    const double worstMedian
        = std::max({filter.median(), firstKey.median(), typing.median(), number.median(), erasing.median()});
    return worstMedian <= goal ? 0 : 1;
}
