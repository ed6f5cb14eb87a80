// A 300 MB recording uploaded in parallel parts to the stand-in on loopback, side by side with curl sending the same
// parts four at a time in the same run. The stand-in reads at 100 MB/s in all, as a real storage peer would, rather
// than as fast as loopback allows. Prints the app's throughput as a share of curl's (goal: at least 0.95) and the
// growth of the app's resident memory during its upload (goal: under 64 MB). The stand-in runs in a child process
// (this program with --serve) so its buffers do not count as the app's memory. Both sides upload four times, in the
// order app, curl, curl, app, twice, after an untimed warm-up upload, so neither gains from going second on a warmed
// stand-in; the medians are compared.
#include "BenchTiming.h"
#include "StandIn.h"
#include "UploadBench.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "routes/Routes.h"
#include "transcription/BackgroundUploadCoordinator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr qint64 kFileSize = 300'000'000;
constexpr qint64 kPartSize = 8 * 1024 * 1024;
constexpr qint64 kPeerRate = 100'000'000; // bytes a second the stand-in reads
constexpr double kGoal = 0.95;

int serve()
{
    standin::StandIn server;
    standin::installTranscriptionRoutes(server);
    standin::transcriptionSettings(server).partSize = kPartSize;
    standin::transcriptionSettings(server).keepBytes = false;
    server.setReadRate(kPeerRate);
    return serveFromChild(server);
}

TranscriptionUploadTicket presign(QNetworkAccessManager& network, const QUrl& base, const QString& name)
{
    const QByteArray boundary = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    QNetworkRequest request(base.resolved(QUrl(QStringLiteral("transcribe/presign-multipart"))));
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    QNetworkReply* reply = network.post(request, TranscriptionReplies::presignBody(name, kFileSize, boundary));
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return TranscriptionReplies::ticket(body);
}

// One timed upload: its wall time and the CPU it used (the app's own, or curl's as a finished child).
struct Timed {
    qint64 ms = 0;
    CpuUse cpu;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("boardlyn.*.info=false"));
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();

    QProcess server;
    const int port = startServingChild(server);
    if (port == 0)
        return 1;
    QUrl base(QStringLiteral("http://127.0.0.1/"));
    base.setPort(port);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("meeting.m4a"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 written = 0; written < kFileSize; written += block.size()) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block.constData(), qMin<qint64>(block.size(), kFileSize - written));
        }
    }

    QNetworkAccessManager network;
    SettingsPreferences preferences(folder.filePath(QStringLiteral("prefs.ini")));
    AppEvents events;
    BackgroundUploadCoordinator uploader(preferences, Clock::system(), events);

    // curl's parts are split from the file beforehand (not timed); every ticket plans the same slices.
    const QList<PartPlan> slices = BackgroundUploadCoordinator::planUploadParts(
        kFileSize, kPartSize, presign(network, base, QStringLiteral("meeting.m4a")).parts);
    {
        QFile source(path);
        source.open(QIODevice::ReadOnly);
        for (const PartPlan& plan : slices) {
            QFile out(folder.filePath(QStringLiteral("part-%1").arg(plan.partNumber)));
            out.open(QIODevice::WriteOnly);
            source.seek(plan.offset);
            out.write(source.read(plan.length));
        }
    }

    // The app: the coordinator reads each slice from disk while it is sent.
    qint64 worstGrowth = 0;
    auto runApp = [&]() -> std::optional<Timed> {
        const TranscriptionUploadTicket ticket = presign(network, base, QStringLiteral("meeting.m4a"));
        ResidentPeak peak;
        peak.start();
        QElapsedTimer clock;
        clock.start();
        const CpuUse before = CpuUse::now(RUSAGE_SELF);
        bool done = false;
        QString failure;
        auto run = [](QCoro::Task<QList<TranscriptionUploadedPart>> upload, QString& failure,
                      bool& done) -> QCoro::Task<void> {
            try {
                co_await upload;
            } catch (const UserError& error) {
                failure = error.text();
            }
            done = true;
        };
        auto task = run(uploader.upload(NativeAudioFile{path, QStringLiteral("meeting.m4a")}, ticket), failure, done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const Timed timed{clock.elapsed(), CpuUse::now(RUSAGE_SELF) - before};
        worstGrowth = qMax(worstGrowth, peak.growth());
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "upload failed: %s\n", qPrintable(failure));
            return std::nullopt;
        }
        return timed;
    };

    // curl: the same parts, four transfers at a time, timed from its start to its exit.
    auto runCurl = [&]() -> std::optional<Timed> {
        const TranscriptionUploadTicket ticket = presign(network, base, QStringLiteral("meeting.m4a"));
        const QList<PartPlan> plans = BackgroundUploadCoordinator::planUploadParts(kFileSize, ticket.partSize,
                                                                                   ticket.parts);
        QStringList arguments{QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--parallel"),
                              QStringLiteral("--parallel-max"), QStringLiteral("4"), QStringLiteral("--output"),
                              QStringLiteral("/dev/null")};
        for (const PartPlan& plan : plans) {
            // No "Expect: 100-continue" wait: the app does not wait either.
            arguments << QStringLiteral("-H") << QStringLiteral("Content-Type: application/octet-stream")
                      << QStringLiteral("-H") << QStringLiteral("Expect:") << QStringLiteral("--upload-file")
                      << folder.filePath(QStringLiteral("part-%1").arg(plan.partNumber)) << plan.url.toString();
            if (&plan != &plans.constLast())
                arguments << QStringLiteral("--next") << QStringLiteral("--output") << QStringLiteral("/dev/null");
        }
        QElapsedTimer clock;
        clock.start();
        const CpuUse before = CpuUse::now(RUSAGE_CHILDREN);
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        curl.waitForFinished(600000);
        const Timed timed{clock.elapsed(), CpuUse::now(RUSAGE_CHILDREN) - before};
        if (curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %d %s\n", curl.exitCode(), curl.readAllStandardError().constData());
            return std::nullopt;
        }
        return timed;
    };

    if (!runCurl()) // warm-up: the stand-in's first upload pays for its fresh memory
        return 1;
    std::printf("transcription upload: %lld bytes in %lld parts of %lld, peer reading at %lld MB/s\n", kFileSize,
                qint64(slices.size()), kPartSize, kPeerRate / 1'000'000);
    QList<Timed> appRuns;
    QList<Timed> curlRuns;
    for (const bool isApp : {true, false, false, true, true, false, false, true}) {
        const std::optional<Timed> timed = isApp ? runApp() : runCurl();
        if (!timed)
            return 1;
        (isApp ? appRuns : curlRuns).append(*timed);
        std::printf("  %s %6lld ms  (%.0f MB/s), %.2f CPU s, %ld context switches\n", isApp ? "app " : "curl",
                    timed->ms, kFileSize / 1e3 / double(qMax<qint64>(1, timed->ms)), timed->cpu.seconds,
                    timed->cpu.switches);
    }
    server.kill();
    server.waitForFinished();
    // Medians: one run slowed by the rest of a busy machine does not decide the figure.
    auto median = [](QList<Timed> runs, auto field) {
        std::sort(runs.begin(), runs.end(), [&](const Timed& a, const Timed& b) { return field(a) < field(b); });
        return (field(runs.at(1)) + field(runs.at(2))) / 2.0;
    };
    const auto wall = [](const Timed& t) { return double(t.ms); };
    const auto cpu = [](const Timed& t) { return t.cpu.seconds; };
    const double ratio = median(curlRuns, wall) / qMax(1.0, median(appRuns, wall));
    const double growthMB = double(worstGrowth) / 1e6;
    // The stand-in serves both; on a busy machine the CPU each client spends is the steadier figure.
    std::printf("  median: app %.0f ms, %.2f CPU s; curl %.0f ms, %.2f CPU s\n", median(appRuns, wall),
                median(appRuns, cpu), median(curlRuns, wall), median(curlRuns, cpu));
    std::printf("  throughput vs curl: %.2f (goal >= %.2f) %s\n", ratio, kGoal, bench::verdict(ratio >= kGoal));
    std::printf("  peak memory growth: %.1f MB (goal < 64 MB) %s\n", growthMB, bench::verdict(growthMB < 64));
    return bench::exitCode();
}
