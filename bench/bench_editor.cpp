// Opens a 50-page minutes document in a warm editor (the shipped page, already loaded with a small document) and
// saves it through the page, the bridge and the controller; prints both times against their goals (open ≤ 1 s,
// save ≤ 0.5 s) and the memory the web engine added (this process and its helper processes).
// Runs a real web view: start it on an X server, e.g. xvfb-run -a build/bench/bench_editor [pages=50] [rounds=3].
// Exits 1 when a median misses its goal.
#include "BenchClient.h"
#include "BenchTiming.h"
#include "FakeFilePanels.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWord.h"
#include "editor/WordAgent.h"
#include "editor/views/WebEditorEngine.h"
#include "library/NativeHistoryService.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "routes/Routes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
constexpr double openGoalMs = 1000;
constexpr double saveGoalMs = 500;

// Resident memory in KiB of this process and every process below it.
qint64 residentKiB()
{
    // Both maps are filled in one pass before any ancestry is walked, because /proc may list a
    // child ahead of its parent.
    QHash<qint64, qint64> parentOf;
    QHash<qint64, qint64> rss;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Only the numeric names under /proc are processes; entries such as "sys" fail the
        // conversion.
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // A process can end between the listing and this open; it is left out of the sum.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parentOf.insert(pid, line.mid(5).trimmed().toLongLong());
            else if (line.startsWith("VmRSS:"))
                rss.insert(pid, line.mid(6).trimmed().split(' ').first().toLongLong());
        }
    }
    qint64 total = 0;
    const qint64 self = getpid();
    for (auto it = rss.cbegin(); it != rss.cend(); ++it) {
        // Climbs from each process towards the root and counts it once if the climb meets this
        // one. With self 100, a helper 300 whose parent is 200, itself a child of 100, goes 300,
        // 200, 100 and is added. An unrecorded parent reads as 0, which ends the climb. Pages
        // shared between processes count in each one's figure.
        for (qint64 pid = it.key(); pid > 1; pid = parentOf.value(pid, 0)) {
            if (pid == self) {
                total += it.value();
                break;
            }
        }
    }
    return total;
}

// Polls `done` while running the event loop on this thread, so the replies and coroutines it waits
// for can proceed. The limit is checked only between passes, so a slow handler can overrun it.
bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so a condition met in the very last pass still counts as success.
    return done();
}

// Each "page" is a heading and eight paragraphs, so 50 pages give 1 + 50 × 9 = 451 lines.
QString minutesText(int pages)
{
    QStringList lines{QStringLiteral("# Minutes of the board meeting")};
    for (int page = 1; page <= pages; ++page) {
        lines.append(QStringLiteral("## %1. Matter %1").arg(page));
        for (int p = 0; p < 8; ++p)
            lines.append(QStringLiteral("The board discussed item %1.%2 at length and resolved that the proposal be "
                                        "approved, subject to the conditions set out in the paper circulated before "
                                        "the meeting, with the finance director to report back next quarter.")
                             .arg(page)
                             .arg(p + 1));
    }
    return lines.join(u'\n');
}

// Needs at least one value. For an even count it takes the upper of the middle two: with four
// values, index 2, the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char* argv[])
{
    prepareEditorEngine();
    QApplication app(argc, argv);
    // Text that is not a number makes atoi return 0, which becomes 1 here, not the default of 50.
    // The same holds for the rounds, which keeps the medians from running on an empty list.
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    BenchClient client(QStringLiteral("bench-token"), std::nullopt);
    standin::installEditorRoutes(client.server);
    standin::installLibraryRoutes(client.server);
    // The id matches the "t1" that `open` gives every document below.
    standin::setHistory(client.server, QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Board"}}});
    AppEvents events;
    QTemporaryDir root;
    FakeFilePanels panels;
    MinutesDownload download(client.network, client.server.baseUrl(), client.tokens, client.refresher);
    WordAgent agent(client.network, client.server.baseUrl(), client.tokens, client.refresher);
    NativeHistoryService history(client.network, client.server.baseUrl(), client.tokens, client.refresher, events);
    FileWorkQueue fileWork;
    WebEditorEngine engine;
    // Exit code 2 means nothing could be measured, as distinct from 1 for a missed goal.
    if (!engine.hasEditorPage()) {
        std::fprintf(stderr, "bench_editor: this build has no editor page\n");
        return 2;
    }
    // Declared after everything passed to it, so it is destroyed before them.
    MinutesWord word(MinutesWord::Deps{engine, download, agent, history, panels, Clock::system(),
                                       root.filePath(QStringLiteral("Minutes")), fileWork, nullptr});
    const auto open = [&word](const QString& text, const QString& title, const QString& key) {
        bool done = false;
        // The coroutine lambda takes its inputs as parameters and captures nothing: the lambda is
        // a temporary, gone once the call returns, while parameters live in the coroutine's frame.
        auto task = [](MinutesWord& w, MinutesDocument d, bool& flag) -> QCoro::Task<void> {
            QCoro::Task<void> opening = w.open(std::move(d));
            co_await opening;
            flag = true;
        }(word, MinutesDocument{text, title, key, QStringLiteral("t1"), {}}, done);
        // Both are required, since `open` may finish without the editor being ready.
        return waitUntil([&done] { return done; }, 60000) && word.status() == MinutesEditor::Status::ready;
    };

    const qint64 before = residentKiB();
    // Warm: the engine started and the page loaded with a small document.
    if (!open(QStringLiteral("# Warm-up\nOne line."), QStringLiteral("Warm-up"), QStringLiteral("warm"))) {
        std::fprintf(stderr, "bench_editor: the warm-up document did not open\n");
        return 2;
    }
    const qint64 warm = residentKiB();

    const QString text = minutesText(pages);
    std::vector<double> openMs;
    std::vector<double> saveMs;
    for (int round = 0; round < rounds; ++round) {
        // Each round a document of its own (another key and name), rendered by the local stand-in.
        const QString key = QStringLiteral("bench-%1").arg(round);
        const QString title = QStringLiteral("Board minutes %1").arg(round);
        // Built before the timer starts, so making the text is not measured.
        const QString own = text + QStringLiteral("\nRound %1.").arg(round);
        QElapsedTimer timer;
        timer.start();
        if (!open(own, title, key)) {
            std::fprintf(stderr, "bench_editor: the document did not open\n");
            return 2;
        }
        openMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.start();
        word.page().post(QStringLiteral("window.pelmarDocs.run('save')"), {});
        // First sees the save begin, then end. Without the first wait, the state from before the
        // save would satisfy the second at once. The last test separates a finished save from a
        // failed one.
        if (!waitUntil([&word] { return word.saved() == MinutesEditor::Saved::saving; }, 20000) ||
            !waitUntil([&word] { return word.saved() != MinutesEditor::Saved::saving; }, 20000) ||
            word.saved() != MinutesEditor::Saved::saved) {
            std::fprintf(stderr, "bench_editor: the document was not saved (%s)\n", qPrintable(word.savedText()));
            return 2;
        }
        saveMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const qint64 after = residentKiB();
    const double open50 = median(openMs);
    const double save50 = median(saveMs);
    std::printf("bench_editor: %d pages, %d rounds (medians)\n", pages, rounds);
    std::printf("  open in a warm editor: %.0f ms (goal <= %.0f ms, ratio %.2f, %s)\n", open50, openGoalMs,
                open50 / openGoalMs, bench::verdict(open50 <= openGoalMs));
    std::printf("  save through the page: %.0f ms (goal <= %.0f ms, ratio %.2f, %s)\n", save50, saveGoalMs,
                save50 / saveGoalMs, bench::verdict(save50 <= saveGoalMs));
    // Both figures are measured from `before`, so the second includes the first.
    std::printf("  web engine added memory: %.0f MiB once warm, %.0f MiB after the rounds\n",
                double(warm - before) / 1024.0, double(after - before) / 1024.0);
    return bench::exitCode();
}
