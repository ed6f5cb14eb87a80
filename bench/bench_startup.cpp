// Start-up against a bare Qt window: the time from launching the process to the first painted frame of the home page
// (signed in, against an in-process stand-in) and the resident memory then, each divided by the same figures of a
// process that only shows an empty QWidget and of one that shows a line of text (the least a page with text pays).
// The ratios against the bare window are held to their goals (time 1.20, memory 1.30): each is printed with its goal,
// "not met" when over, and the bench exits 1 then; the launch against the line of text is printed beside them.
// Each start is a fresh process; the medians of several rounds are used. The app side is a twin of the program
// (startup/app_home.cpp): secrets and settings in memory, no single-instance lock, no keyring over D-Bus.
// The first frame is taken as drawn when its paint has been handled, before what the app queued for after it.
//
// Usage: bench_startup [rounds (default 9)] [screen WIDTHxHEIGHT (default 1920x1080)]. The children run on Qt's
// offscreen platform with that screen, whatever QT_QPA_PLATFORM says. On a screen smaller than 1380 x 860 the app
// fits its window to the screen while the bare window keeps its size (how earlier figures were taken). The children
// are bench_startup_bare (Qt Widgets only; also run with "text", the same window showing one line of text, printed
// for reference) and bench_startup_app (the app's libraries), so each loads only what it needs.
// `bench_startup --write-screen FILE [WIDTHxHEIGHT]` only writes the offscreen screen description, for other tools
// that launch the app on the bench's screen.
#include "BenchTiming.h"
#include "StandIn.h"
#include "routes/Routes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The goals the launch is held to against the bare window: its time and its resident memory.
constexpr double kTimeGoal = 1.20;
constexpr double kMemoryGoal = 1.30;

struct Sample {
    double ms = 0;
    long kb = 0;
};

Sample launch(const QString& program, const QStringList& args, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    const QString mode = QFileInfo(program).fileName();
    QElapsedTimer timer;
    timer.start();
    child.start(program, args);
    QByteArray out;
    while (!out.contains("READY") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    Sample sample{double(timer.nsecsElapsed()) / 1e6, 0};
    const qsizetype at = out.indexOf("READY ");
    if (at >= 0)
        sample.kb = out.mid(at + 6).trimmed().split('\n').value(0).toLong();
    child.waitForFinished(30000);
    if (at < 0)
        std::fprintf(stderr, "%s start did not report a frame\n", qPrintable(mode));
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Qt's offscreen platform reads its screens from a file; its own screen is 800 x 600.
bool writeScreen(const QString& path, int width, int height)
{
    QFile screens(path);
    return screens.open(QIODevice::WriteOnly)
        && screens.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2,
                                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                             .arg(width)
                             .arg(height)
                             .toUtf8())
        >= 0;
}

bool readSize(const char* text, int& width, int& height)
{
    const QStringList size = QString::fromLatin1(text).split(QLatin1Char('x'));
    width = size.value(0).toInt();
    height = size.value(1).toInt();
    return size.size() == 2 && width > 0 && height > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString bareProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_bare");
    const QString appProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_app");
    int screenWidth = 0, screenHeight = 0;
    if (argc > 1 && qstrcmp(argv[1], "--write-screen") == 0) {
        if (argc < 3 || !readSize(argc > 3 ? argv[3] : "1920x1080", screenWidth, screenHeight)) {
            std::fprintf(stderr, "usage: bench_startup --write-screen FILE [WIDTHxHEIGHT]\n");
            return 1;
        }
        return writeScreen(QString::fromLocal8Bit(argv[2]), screenWidth, screenHeight) ? 0 : 1;
    }
    bool roundsRead = argc < 2;
    const int rounds = argc > 1 ? QString::fromLatin1(argv[1]).toInt(&roundsRead) : 9;
    if (!roundsRead || rounds < 1 || !readSize(argc > 2 ? argv[2] : "1920x1080", screenWidth, screenHeight)) {
        std::fprintf(stderr, "usage: bench_startup [rounds] [WIDTHxHEIGHT]\n");
        return 1;
    }
    standin::StandIn server;
    standin::installAuthRoutes(server);
    standin::installAppRoutes(server);
    standin::installLibraryRoutes(server);
    if (!server.start()) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    // By default the children are on a screen the app's default window fits, so they show windows of the same size
    // (the offscreen platform's own screen is 800 x 600, and the app fits its window to the screen).
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("offscreen.json"));
    if (!config.isValid() || !writeScreen(screens, screenWidth, screenHeight)) {
        std::fprintf(stderr, "could not write the screen configuration\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    // The stand-in answers on this process's event loop while a child waits for it: run the children on a thread.
    const QStringList api{server.baseUrl().toString()}, text{QStringLiteral("text")};
    std::vector<double> bareMs, appMs, textMs, bareKb, appKb, textKb;
    QThread runner;
    QObject::connect(&runner, &QThread::started, [&] {
        launch(bareProgram, {}, environment); // warm the file cache
        launch(bareProgram, text, environment);
        launch(appProgram, api, environment);
        for (int r = 0; r < rounds; ++r) {
            const Sample bare = launch(bareProgram, {}, environment);
            const Sample started = launch(appProgram, api, environment);
            const Sample line = launch(bareProgram, text, environment);
            bareMs.push_back(bare.ms);
            appMs.push_back(started.ms);
            textMs.push_back(line.ms);
            bareKb.push_back(double(bare.kb));
            appKb.push_back(double(started.kb));
            textKb.push_back(double(line.kb));
        }
        runner.quit();
    });
    QObject::connect(&runner, &QThread::finished, &app, &QCoreApplication::quit);
    runner.start();
    QCoreApplication::exec();
    runner.wait();

    const double bareTime = median(bareMs), appTime = median(appMs);
    const double bareMem = median(bareKb), appMem = median(appKb);
    const double textTime = median(textMs), textMem = median(textKb);
    std::printf("screen %d x %d\n", screenWidth, screenHeight);
    std::printf("bare window: %.1f ms, %.0f KiB resident\n", bareTime, bareMem);
    std::printf("app home:    %.1f ms, %.0f KiB resident\n", appTime, appMem);
    const double timeRatio = bareTime > 0 ? appTime / bareTime : 0.0;
    const double memoryRatio = bareMem > 0 ? appMem / bareMem : 0.0;
    std::printf("time ratio:   %.2f (goal <= %.2f, %s)\n", timeRatio, kTimeGoal,
                bench::verdict(timeRatio <= kTimeGoal));
    std::printf("memory ratio: %.2f (goal <= %.2f, %s)\n", memoryRatio, kMemoryGoal,
                bench::verdict(memoryRatio <= kMemoryGoal));
    // The same window showing one line of text, and the app against it.
    std::printf("text window: %.1f ms, %.0f KiB resident (%.2f and %.2f of the bare window)\n", textTime, textMem,
                bareTime > 0 ? textTime / bareTime : 0.0, bareMem > 0 ? textMem / bareMem : 0.0);
    // Each round's app launch against that round's text window, whose spread tells how busy the machine was.
    std::vector<double> againstText;
    for (size_t r = 0; r < appMs.size(); ++r)
        if (textMs[r] > 0)
            againstText.push_back(appMs[r] / textMs[r]);
    const auto [least, most] = std::minmax_element(againstText.begin(), againstText.end());
    std::printf("app against the text window: time %.2f (rounds %.2f to %.2f, median %.2f), "
                "memory %.2f\n",
                textTime > 0 ? appTime / textTime : 0.0, againstText.empty() ? 0.0 : *least,
                againstText.empty() ? 0.0 : *most, median(againstText), textMem > 0 ? appMem / textMem : 0.0);
    return bench::exitCode();
}
