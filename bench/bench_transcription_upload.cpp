// A 300 MB recording uploaded in parallel parts to the stand-in on loopback, side by side with curl sending the same
// parts four at a time in the same run. Prints the app's throughput as a share of curl's (goal: at least 0.9) and the
// growth of the app's resident memory during its upload (goal: under 64 MB). The stand-in runs in a child process
// (this program with --serve) so its buffers do not count as the app's memory.
#include "StandIn.h"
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
#include <QTimer>
#include <QUuid>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr qint64 kFileSize = 300'000'000;
constexpr qint64 kPartSize = 8 * 1024 * 1024;

// CPU seconds used so far by this process, or by its finished children.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

int serve()
{
    standin::StandIn server;
    standin::installTranscriptionRoutes(server);
    standin::transcriptionSettings(server).partSize = kPartSize;
    standin::transcriptionSettings(server).keepBytes = false;
    if (!server.start())
        return 1;
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("boardlyn.*.info=false"));
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();

    QProcess server;
    server.start(app.applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();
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

    // The app: the coordinator reads each slice from disk while it is sent.
    const TranscriptionUploadTicket appTicket = presign(network, base, QStringLiteral("meeting.m4a"));
    const qint64 before = residentBytes();
    qint64 peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = qMax(peak, residentBytes()); });
    sampler.start(20);
    QElapsedTimer appClock;
    appClock.start();
    const double appCpuBefore = cpuSeconds(RUSAGE_SELF);
    bool done = false;
    QString failure;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            QCoro::Task<QList<TranscriptionUploadedPart>> upload =
                uploader.upload(NativeAudioFile{path, QStringLiteral("meeting.m4a")}, appTicket);
            co_await upload;
        } catch (const UserError& error) {
            failure = error.text();
        }
        done = true;
    };
    auto task = run();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 appMs = appClock.elapsed();
    const double appCpu = cpuSeconds(RUSAGE_SELF) - appCpuBefore;
    sampler.stop();
    peak = qMax(peak, residentBytes());
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(failure));
        return 1;
    }

    // curl: the same parts, split beforehand (not timed), four transfers at a time.
    const TranscriptionUploadTicket curlTicket = presign(network, base, QStringLiteral("meeting.m4a"));
    QStringList arguments{QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--parallel"),
                          QStringLiteral("--parallel-max"), QStringLiteral("4"), QStringLiteral("--output"),
                          QStringLiteral("/dev/null")};
    const QList<PartPlan> plans = BackgroundUploadCoordinator::planUploadParts(kFileSize, curlTicket.partSize,
                                                                               curlTicket.parts);
    QFile source(path);
    source.open(QIODevice::ReadOnly);
    for (const PartPlan& plan : plans) {
        const QString slice = folder.filePath(QStringLiteral("part-%1").arg(plan.partNumber));
        QFile out(slice);
        out.open(QIODevice::WriteOnly);
        source.seek(plan.offset);
        out.write(source.read(plan.length));
        // No "Expect: 100-continue" wait: the app does not wait either.
        arguments << QStringLiteral("-H") << QStringLiteral("Content-Type: application/octet-stream")
                  << QStringLiteral("-H") << QStringLiteral("Expect:")
                  << QStringLiteral("--upload-file") << slice << plan.url.toString();
        if (&plan != &plans.constLast())
            arguments << QStringLiteral("--next") << QStringLiteral("--output") << QStringLiteral("/dev/null");
    }
    QElapsedTimer curlClock;
    curlClock.start();
    const double curlCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    curl.waitForFinished(600000);
    const qint64 curlMs = curlClock.elapsed();
    const double curlCpu = cpuSeconds(RUSAGE_CHILDREN) - curlCpuBefore;
    if (curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %d %s\n", curl.exitCode(), curl.readAllStandardError().constData());
        return 1;
    }

    server.kill();
    server.waitForFinished();
    const double ratio = double(curlMs) / double(qMax<qint64>(1, appMs));
    const double growthMB = double(peak - before) / 1e6;
    std::printf("transcription upload: %lld bytes in %zu parts of %lld\n", kFileSize, size_t(plans.size()), kPartSize);
    // The stand-in serves both; on a busy machine the CPU each client spends is the steadier figure.
    std::printf("  app  %6lld ms  (%.0f MB/s), %.2f CPU s\n", appMs, kFileSize / 1e3 / double(qMax<qint64>(1, appMs)),
                appCpu);
    std::printf("  curl %6lld ms  (%.0f MB/s), %.2f CPU s\n", curlMs, kFileSize / 1e3 / double(qMax<qint64>(1, curlMs)),
                curlCpu);
    std::printf("  throughput vs curl: %.2f (goal >= 0.90) %s\n", ratio, ratio >= 0.9 ? "OK" : "BELOW GOAL");
    std::printf("  peak memory growth: %.1f MB (goal < 64 MB) %s\n", growthMB, growthMB < 64 ? "OK" : "ABOVE GOAL");
    return 0;
}
