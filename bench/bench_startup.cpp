// Start-up against a bare Qt window: the time from launching the process to the first painted frame of the home page
// (signed in, against an in-process stand-in) and the resident memory then, each divided by the same figures of a
// process that only shows an empty QWidget. Each start is a fresh process; the medians of several rounds are used.
//
// Usage: bench_startup [rounds (default 9)] [screen WIDTHxHEIGHT (default 1920x1080)]. Both children run on Qt's
// offscreen platform with that screen, whatever QT_QPA_PLATFORM says. On a screen smaller than 1380 x 860 the app
// fits its window to the screen while the bare window keeps its size (how earlier figures were taken). The two
// children are bench_startup_bare (Qt Widgets only) and bench_startup_app (the app's libraries), so each loads only
// what it needs.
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

struct Sample {
    double ms = 0;
    long kb = 0;
};

Sample launch(const QString& program, const QUrl& api, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    QStringList args;
    if (api.isValid())
        args.append(api.toString());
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString bareProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_bare");
    const QString appProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_app");
    bool roundsRead = argc < 2;
    const int rounds = argc > 1 ? QString::fromLatin1(argv[1]).toInt(&roundsRead) : 9;
    const QStringList screenSize = QString::fromLatin1(argc > 2 ? argv[2] : "1920x1080").split(QLatin1Char('x'));
    const int screenWidth = screenSize.value(0).toInt(), screenHeight = screenSize.value(1).toInt();
    if (!roundsRead || rounds < 1 || screenSize.size() != 2 || screenWidth <= 0 || screenHeight <= 0) {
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
    // By default both children are on a screen the app's default window fits, so they show windows of the same size
    // (the offscreen platform's own screen is 800 x 600, and the app fits its window to the screen).
    QTemporaryDir config;
    QFile screens(config.filePath(QStringLiteral("offscreen.json")));
    if (!config.isValid() || !screens.open(QIODevice::WriteOnly)
        || screens.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2,
                                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                             .arg(screenWidth)
                             .arg(screenHeight)
                             .toUtf8())
               < 0) {
        std::fprintf(stderr, "could not write the screen configuration\n");
        return 1;
    }
    screens.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
    // The stand-in answers on this process's event loop while a child waits for it: run the children on a thread.
    std::vector<double> bareMs, appMs, bareKb, appKb;
    QThread runner;
    QObject::connect(&runner, &QThread::started, [&] {
        launch(bareProgram, {}, environment); // warm the file cache
        launch(appProgram, server.baseUrl(), environment);
        for (int r = 0; r < rounds; ++r) {
            const Sample bare = launch(bareProgram, {}, environment);
            const Sample started = launch(appProgram, server.baseUrl(), environment);
            bareMs.push_back(bare.ms);
            appMs.push_back(started.ms);
            bareKb.push_back(double(bare.kb));
            appKb.push_back(double(started.kb));
        }
        runner.quit();
    });
    QObject::connect(&runner, &QThread::finished, &app, &QCoreApplication::quit);
    runner.start();
    QCoreApplication::exec();
    runner.wait();

    const double bareTime = median(bareMs), appTime = median(appMs);
    const double bareMem = median(bareKb), appMem = median(appKb);
    std::printf("screen %d x %d\n", screenWidth, screenHeight);
    std::printf("bare window: %.1f ms, %.0f KiB resident\n", bareTime, bareMem);
    std::printf("app home:    %.1f ms, %.0f KiB resident\n", appTime, appMem);
    std::printf("time ratio:   %.2f (goal <= 1.40)\n", bareTime > 0 ? appTime / bareTime : 0.0);
    std::printf("memory ratio: %.2f (goal <= 1.30)\n", bareMem > 0 ? appMem / bareMem : 0.0);
    return 0;
}
