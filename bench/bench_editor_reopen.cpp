// The minutes editor reopened within a second of closing, against a first open of the same meeting. Each round is a
// meeting of its own (its own controller and page, as a meeting page has), on an engine already warm: the minutes
// tab has prepared the page and the document, the user presses Edit (the first open), types, goes back (the window
// goes and its edits are saved) and presses Edit again 300 ms later (the reopen). Edit → ready is the time from the
// window's view being made and its open started until the controller is ready and the view shows the page. Prints
// the medians and the reopen's ratio to the first open (goal <= 1.2), and the same for a reopen on minutes that
// changed meanwhile (someone else saved), which the page must open afresh.
// Runs a real web view: start it on an X server, e.g. xvfb-run -a build/bench/bench_editor_reopen [rounds=5].
// Exits 1 when the reopen misses its goal.
#include "BenchClient.h"
#include "BenchTiming.h"
#include "FakeFilePanels.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWord.h"
#include "editor/WordAgent.h"
#include "editor/views/MinutesWordView.h"
#include "editor/views/WebEditorEngine.h"
#include "library/NativeHistoryService.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/UserError.h"
#include "routes/Routes.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
constexpr double reopenGoal = 1.2;
constexpr int readyLimitMs = 60000;
constexpr int closedForMs = 300;

bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString minutesText(int round)
{
    QStringList lines{QStringLiteral("# Minutes of the board meeting %1").arg(round)};
    for (int item = 1; item <= 12; ++item) {
        lines.append(QStringLiteral("## %1. Matter %1").arg(item));
        lines.append(
            QStringLiteral("The board discussed item %1 and resolved that the proposal be approved, subject to "
                           "the conditions set out in the paper circulated before the meeting.")
                .arg(item));
    }
    return lines.join(u'\n');
}

struct World {
    BenchClient client{QStringLiteral("bench-token"), std::nullopt};
    AppEvents events;
    QTemporaryDir root;
    FakeFilePanels panels;
    MinutesDownload download{client.network, client.server.baseUrl(), client.tokens, client.refresher};
    WordAgent agent{client.network, client.server.baseUrl(), client.tokens, client.refresher};
    NativeHistoryService history{client.network, client.server.baseUrl(), client.tokens, client.refresher, events};
    FileWorkQueue fileWork;
    WebEditorEngine engine;

    std::unique_ptr<MinutesWord> editor()
    {
        return std::make_unique<MinutesWord>(
            MinutesWord::Deps{engine, download, agent, history, panels, Clock::system(),
                              root.filePath(QStringLiteral("Minutes")), fileWork, nullptr});
    }
};

// The editor window's view over `word`, shown full size, and its open of `document` (what Edit does).
QWidget* edit(MinutesWord& word, const MinutesDocument& document)
{
    auto* view = new MinutesWordView(word, [&word] { word.retry(); });
    view->resize(1380, 800);
    view->show();
    detached(&word, word.open(document), "bench open");
    return view;
}

// Edit → ready: the open is done and the view shows the page, not "Opening…".
std::optional<double> timeToReady(MinutesWord& word, const MinutesDocument& document, QPointer<QWidget>& shown)
{
    QElapsedTimer timer;
    timer.start();
    shown = edit(word, document);
    auto* view = static_cast<MinutesWordView*>(shown.data());
    const bool ready = waitUntil(
        [&] {
            return word.status() == MinutesEditor::Status::ready && !view->coverShown() && view->host()
                && view->host()->view() && view->host()->view()->isVisible();
        },
        readyLimitMs);
    if (!ready)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The page's answer to `body`, or nothing when it fails or takes over 10 s.
QJsonValue ask(MinutesWord& word, const QString& body, const QJsonObject& arguments = {})
{
    auto answer = std::make_shared<std::optional<QJsonValue>>();
    detached(
        &word,
        [](QPointer<MinutesWord> word, QString body, QJsonObject arguments,
           std::shared_ptr<std::optional<QJsonValue>> answer) -> QCoro::Task<void> {
            try {
                QCoro::Task<QJsonValue> asking = word->page().call(std::move(body), std::move(arguments));
                *answer = co_await asking;
            } catch (const UserError&) {
                *answer = QJsonValue();
            }
        }(&word, body, arguments, answer),
        "bench ask");
    waitUntil([&answer] { return answer->has_value(); }, 10000);
    return answer->value_or(QJsonValue());
}

// Types at the end of the document, then goes back: the window goes as the main view lets it go, and the edits
// are saved.
bool typeAndClose(MinutesWord& word, QPointer<QWidget>& shown, const QString& typed)
{
    ask(word,
        QStringLiteral("const doc = document.querySelector('.doc'); doc.focus(); const s = getSelection(); "
                       "s.selectAllChildren(doc); s.collapseToEnd(); document.execCommand('insertText', false, "
                       "typed);"),
        {{QStringLiteral("typed"), typed}});
    const bool dirty = ask(word, QStringLiteral("return window.pelmarDocs.dirty()")) == QJsonValue(true);
    shown->hide();
    shown->deleteLater();
    detached(&word, word.flush(), "bench flush");
    return dirty;
}
} // namespace

int main(int argc, char* argv[])
{
    prepareEditorEngine();
    QApplication app(argc, argv);
    // As the program does before its editor can start the web engine.
    Fonts::registerAll();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    World world;
    standin::installEditorRoutes(world.client.server);
    standin::installLibraryRoutes(world.client.server);
    QJsonArray meetings;
    for (int round = 0; round <= rounds; ++round)
        meetings.append(QJsonObject{{"id", QStringLiteral("t%1").arg(round)}, {"title", "Board"}});
    standin::setHistory(world.client.server, meetings);
    if (!world.engine.hasEditorPage()) {
        std::fprintf(stderr, "bench_editor_reopen: this build has no editor page\n");
        return 2;
    }

    // Warm: the engine started and a page of another meeting opened.
    std::unique_ptr<MinutesWord> warm = world.editor();
    QPointer<QWidget> warmView;
    if (!timeToReady(*warm,
                     {QStringLiteral("# Warm-up\nOne line."),
                      QStringLiteral("Warm-up"),
                      QStringLiteral("warm"),
                      std::nullopt,
                      {}},
                     warmView)) {
        std::fprintf(stderr, "bench_editor_reopen: the warm-up document did not open\n");
        return 2;
    }
    delete warmView.data();

    std::vector<double> firstMs;
    std::vector<double> reopenMs;
    std::vector<double> changedMs;
    for (int round = 0; round < rounds; ++round) {
        const QString id = QStringLiteral("t%1").arg(round + 1);
        MinutesDocument document{
            minutesText(round), QStringLiteral("Board meeting %1").arg(round), id + QStringLiteral("-layout"), id, {}};
        std::unique_ptr<MinutesWord> word = world.editor();
        // The meeting takes each save as its minutes, and its next Edit opens them.
        QObject::connect(word.get(), &MinutesEditor::minutesSaved, word.get(),
                         [&document](const QString& text) { document.text = text; });
        // The minutes tab prepared the page and the document before the user pressed Edit.
        word->prefetch(document);
        const QString cached = world.root.filePath(QStringLiteral("Minutes/%1.docx").arg(document.key));
        if (!waitUntil([&] { return QFile::exists(cached); }, readyLimitMs)) {
            std::fprintf(stderr, "bench_editor_reopen: the prefetch did not end\n");
            return 2;
        }
        runFor(500);

        QPointer<QWidget> shown;
        const std::optional<double> first = timeToReady(*word, document, shown);
        if (!first) {
            std::fprintf(stderr, "bench_editor_reopen: the first open did not end ready\n");
            return 2;
        }
        firstMs.push_back(*first);

        if (!typeAndClose(*word, shown, QStringLiteral(" Typed in round %1.").arg(round))) {
            std::fprintf(stderr, "bench_editor_reopen: typing left the document unchanged\n");
            return 2;
        }
        runFor(closedForMs);
        const std::optional<double> reopen = timeToReady(*word, document, shown);
        if (!reopen) {
            std::printf("bench_editor_reopen: round %d: the reopen was not ready within %d ms\n", round, readyLimitMs);
            reopenMs.push_back(readyLimitMs);
            delete shown.data();
            continue;
        }
        reopenMs.push_back(*reopen);

        // Someone else saved newer minutes meanwhile: the reopen opens them afresh in the warm page.
        if (!typeAndClose(*word, shown, QStringLiteral(" Typed again in round %1.").arg(round))) {
            std::fprintf(stderr, "bench_editor_reopen: typing left the document unchanged\n");
            return 2;
        }
        runFor(closedForMs);
        document.text = minutesText(round) + QStringLiteral("\nA later note from the chair.");
        const std::optional<double> changed = timeToReady(*word, document, shown);
        changedMs.push_back(changed.value_or(readyLimitMs));
        delete shown.data();
        // The last save lands before the controller goes.
        waitUntil([&] { return word->saved() != MinutesEditor::Saved::saving; }, 20000);
    }
    const double first = median(firstMs);
    const double reopen = median(reopenMs);
    const double changed = changedMs.empty() ? 0 : median(changedMs);
    std::printf("bench_editor_reopen: %d rounds (medians), reopened %d ms after closing\n", rounds, closedForMs);
    std::printf("  first open on the meeting: %.0f ms\n", first);
    std::printf("  reopen: %.0f ms (ratio %.2f, goal <= %.1f, %s)\n", reopen, reopen / first, reopenGoal,
                bench::verdict(reopen / first <= reopenGoal));
    std::printf("  reopen on changed minutes: %.0f ms (ratio %.2f)\n", changed, changed / first);
    return bench::exitCode();
}
