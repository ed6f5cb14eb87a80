// The board pack editor with a large pack: 300 agenda items and 1,000 papers drawn and laid out from a decoded pack
// (goal: 100 ms), and a 200 MB paper uploaded through the real client from disk with the resident memory's growth
// sampled meanwhile (goal: under 32 MB). Prints each figure against its goal as a ratio (at most 1 meets it). The
// stand-in runs in a child process (this program with --serve) so its buffers do not count.
//
//   bench_boardpack_editor [--layout-only | --upload-only]
#include "BenchTiming.h"
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "FakeSessionRefresher.h"
#include "MemoryClipboard.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "StandIn.h"
#include "UploadBench.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "book/OpenBook.h"
#include "net/PelmarAPI.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kItems = 300;
constexpr int kPapers = 1000;
// Decimal megabytes, as is the growth figure, which is divided by 1e6, so paper and goal are in
// the same unit.
constexpr qint64 kPaperBytes = 200LL * 1000 * 1000;
constexpr double kLayoutGoalMs = 100;
constexpr double kGrowthGoalMb = 32;

// Builds the pack the child serves: the demo pack with its id, items and documents replaced and
// its other fields left as they are.
QJsonObject largePack()
{
    QJsonArray items, documents;
    for (int i = 0; i < kItems; ++i)
        items.append(QJsonObject{{"id", QStringLiteral("it-%1").arg(i)},
                                 {"title", QStringLiteral("Agenda item %1: report of the audit committee").arg(i + 1)},
                                 {"presenter", "Finance director"},
                                 {"purpose", i % 3 == 0 ? "decision" : i % 3 == 1 ? "discussion" : "noting"}});
    for (int d = 0; d < kPapers; ++d) {
        QJsonObject doc{{"id", QStringLiteral("doc-%1").arg(d)},
                        {"name", QStringLiteral("Paper %1 management accounts.pdf").arg(d)},
                        {"mime", d % 2 ? "application/pdf" : "application/vnd.ms-excel"},
                        {"size", 100000 + d * 37},
                        {"version", 1 + d % 3},
                        {"url", QStringLiteral("https://files.boardlyn.test/doc-%1").arg(d)}};
        // Every tenth paper has no item_id, so 100 belong to no agenda item. The other 900 wrap
        // round the items: papers 1, 301, 601 and 901 go to item 1. Items whose index is a
        // multiple of ten get none, because 300 is itself a multiple of ten.
        if (d % 10 != 0)
            doc.insert("item_id", QStringLiteral("it-%1").arg(d % kItems));
        documents.append(doc);
    }
    QJsonObject pack = standin::demoBoardPack();
    // Must match the id the timed view opens in main().
    pack.insert("id", "bp-large");
    pack.insert("items", items);
    pack.insert("documents", documents);
    return pack;
}

// The child's whole job: the routes and the pack are in place before serveFromChild() prints the
// port, so the parent's first request already finds them.
int serve()
{
    standin::StandIn server;
    standin::installBoardPackRoutes(server);
    standin::setBoardPack(server, largePack());
    return serveFromChild(server);
}

// Members are built in the order they stand, so the stores exist before tokens, and prefs and
// events before book. The api is made last, from the others, and is destroyed first; keep it at
// the end.
struct Client {
    QNetworkAccessManager network;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens{secrets, prefs};
    FakeClock clock;
    AppEvents events;
    OpenBook book{prefs, events};
    FakeSessionRefresher refresher;
    std::unique_ptr<PelmarAPI> api;
    explicit Client(const QUrl& base)
    {
        refresher.result = false;
        tokens.setTokens(QStringLiteral("bench-token"), QStringLiteral("bench-refresh"));
        api = std::make_unique<PelmarAPI>(network, base, tokens, clock, book, refresher);
    }
};
} // namespace

int main(int argc, char** argv)
{
    // Tested before any QApplication exists: the child needs only an event loop, not a platform
    // plugin, fonts or a view. startServingChild() passes the flag.
    if (argc > 1 && QByteArray(argv[1]) == "--serve") {
        QCoreApplication app(argc, argv);
        return serve();
    }
    // Qt reads this when the application object is constructed, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("boardlyn.*=false"));
    Fonts::registerFonts();
    const bool layout = !app.arguments().contains(QStringLiteral("--upload-only"));
    const bool upload = !app.arguments().contains(QStringLiteral("--layout-only"));

    QProcess child;
    // Port 0 stands for a child that printed nothing in time and for a first line that is not a
    // number.
    const int port = startServingChild(child);
    if (port == 0)
        return 1;
    Client client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    DeskDialogs dialogs;
    DialogConfirmer confirmer(dialogs);
    FakeFilePanels panels;
    MemoryClipboard clipboard;
    RecordingUrlOpener urls;
    BoardPackEditorView view(*client.api, PackTools{dialogs, confirmer, panels, clipboard, urls, client.clock},
                             {QStringLiteral("bp-large"), {}, std::nullopt, false});
    view.resize(1380, 860);
    view.show();
    // waitUntil() does not tell whether it ended on the pack or on the time limit, hence the
    // second look at the pack below.
    waitUntil([&] { return view.editor().pack().has_value(); }, 30000);
    if (!view.editor().pack()) {
        std::printf("the large pack did not load: %s\n", qPrintable(view.editor().error()));
        return 1;
    }
    if (layout) {
        // Each round hands the page a decoded pack that differs in one title, as a reply does.
        BoardPackDetail pack = *view.editor().pack();
        // Raised in every run, so no two packs handed over are equal and the page cannot pass a
        // round off as unchanged.
        int round = 0;
        const double micros = medianMicros(7, [&] {
            pack.items.first().title = QStringLiteral("Agenda item 1, round %1").arg(++round);
            view.editor().setPack(pack);
            // Delivers the pending layout requests at once instead of waiting for the event loop,
            // then activates the page's own layout, so the layout work falls inside the timed run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            view.layout()->activate();
        });
        const double ms = micros / 1000.0;
        std::printf("board pack editor: %d items and %d papers drawn again and laid out after a reply in %.1f ms "
                    "(goal %.0f ms): ratio %.2f, %s\n",
                    kItems, kPapers, ms, kLayoutGoalMs, ms / kLayoutGoalMs, bench::verdict(ms <= kLayoutGoalMs));
        // A page opened on the decoded pack: every row drawn for the first time. The page asks for a pack the
        // stand-in does not hold, so its own load answers (with a failure) before the timing and never races it.
        std::vector<double> opens;
        // Timed by hand, not with medianMicros(), because building the page, showing it and
        // waiting for its load to fail must stay outside the measured part.
        for (int r = 0; r < 5; ++r) {
            auto fresh = std::make_unique<BoardPackEditorView>(
                *client.api, PackTools{dialogs, confirmer, panels, clipboard, urls, client.clock},
                BoardPackEditor::Opened{QStringLiteral("bp-elsewhere"), {}, std::nullopt, false});
            fresh->resize(1380, 860);
            fresh->show();
            waitUntil([&] { return !fresh->editor().error().isEmpty(); }, 30000);
            // Clears what the failed load and the first show left queued, so it is not charged to
            // the timing.
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            fresh->editor().setPack(pack);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            fresh->layout()->activate();
            opens.push_back(double(timer.nsecsElapsed()) / 1000.0);
            // The page is destroyed after its time is taken, and the events that follow are
            // handled before the next round starts.
            fresh.reset();
            QCoreApplication::processEvents();
        }
        std::sort(opens.begin(), opens.end());
        const double openMicros = opens[opens.size() / 2];
        const double openMs = openMicros / 1000.0;
        std::printf("board pack editor: %d items and %d papers opened and laid out in %.1f ms (goal %.0f ms): "
                    "ratio %.2f, %s\n",
                    kItems, kPapers, openMs, kLayoutGoalMs, openMs / kLayoutGoalMs,
                    bench::verdict(openMs <= kLayoutGoalMs));
    }
    if (upload) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Annual report.pdf"));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            // Written in 1 MiB blocks, so the bench never holds the whole paper in memory.
            // 200,000,000 bytes take 191 writes, the last cut to 770,560 bytes. The enclosing
            // braces close the file, flushing it, and free the block before the memory baseline is
            // taken.
            QByteArray block(1 << 20, 'p');
            for (qint64 written = 0; written < kPaperBytes; written += block.size())
                file.write(block.constData(), std::min<qint64>(block.size(), kPaperBytes - written));
        }
        // The upload is judged by this count: it must have grown by exactly one at the end.
        const qsizetype before = view.editor().pack()->documents.size();
        // The sampler is a timer on this thread, so it reads memory only while waitUntil() runs
        // the event loop.
        ResidentPeak peak;
        peak.start();
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        // The task is taken by value so that the coroutine's own frame keeps it alive across the
        // wait. The flag is a parameter, not a capture, because captures live in the lambda object
        // and not in the frame.
        auto uploading = [](QCoro::Task<void> sending, bool& done) -> QCoro::Task<void> {
            co_await sending;
            done = true;
        };
        QCoro::Task<void> running = uploading(view.editor().uploadPapers({path}, std::nullopt), done);
        // Five minutes at the most. If the time runs out, the paper is not in the pack and the
        // count below reports the failure.
        waitUntil([&] { return done; }, 300000);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // growth() stops the sampler and takes one last reading, so a rise since the last tick
        // still counts.
        const double growthMb = double(peak.growth()) / 1e6;
        if (view.editor().pack()->documents.size() != before + 1) {
            std::printf("upload failed: %s\n", qPrintable(view.editor().error()));
            return 1;
        }
        // A growth of 8 MB prints a ratio of 0.25 and is met; the comparison is strict, as the
        // goal is worded "under".
        std::printf("board pack editor: 200 MB paper uploaded in %.1f s; resident growth %.1f MB (goal under %.0f MB): "
                    "ratio %.2f, %s\n",
                    seconds, growthMb, kGrowthGoalMb, growthMb / kGrowthGoalMb,
                    bench::verdict(growthMb < kGrowthGoalMb));
    }
    // The child serves until it is killed. Waiting for its end keeps the QProcess from being
    // destroyed while its process still runs.
    child.kill();
    child.waitForFinished();
    return bench::exitCode();
}
