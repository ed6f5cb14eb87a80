// A 20 MB minutes document saved to the fake OneDrive drive on loopback: the upload session's chunks go through the
// real client (token, session, 3,276,800-byte chunks). Prints the throughput and the growth of resident memory while
// it uploads (goal: bounded, under one more copy of the document however many chunks it takes). The stand-in runs in
// a child process (this program with --serve) so its buffers do not count.
#include "BenchTiming.h"
#include "BrowserOpener.h"
#include "FakeClock.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "UploadBench.h"
#include "onedrive/OneDrive.h"
#include "platform/FileWorkQueue.h"
#include "platform/UrlOpener.h"
#include "routes/OneDriveRoutes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr qsizetype kDocument = 20 * 1000 * 1000;

int serve()
{
    standin::StandIn server;
    standin::installOneDriveRoutes(server);
    return serveFromChild(server);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("boardlyn.*=false"));
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();

    QProcess child;
    const int port = startServingChild(child);
    if (port == 0)
        return 1;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

    QTemporaryDir dir;
    QFile settings(dir.filePath(QStringLiteral("OneDrive.json")));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write(QJsonDocument(QJsonObject{{QStringLiteral("CLIENT_ID"), QStringLiteral("bench")},
                                             {QStringLiteral("AUTHORITY"), base + QStringLiteral("/common")},
                                             {QStringLiteral("GRAPH"), base + QStringLiteral("/v1.0")}})
                       .toJson());
    settings.close();

    QNetworkAccessManager network;
    MemorySecretStore secrets;
    BrowserOpener opener; // follows the fake sign-in page back to the loopback listener
    FakeClock clock;
    FileWorkQueue fileWork;
    OneDrive drive(OneDrive::Parts{network, secrets, opener, clock, dir.filePath(QStringLiteral("OneDrive")),
                                   settings.fileName(), fileWork});
    drive.setAppUser(QStringLiteral("bench-user"));
    waitUntil([&] { return drive.restored(); }, 5000);
    bool signedIn = false;
    auto signIn = [](OneDrive& drive, bool& signedIn) -> QCoro::Task<void> {
        co_await drive.signIn();
        signedIn = true;
    };
    auto signing = signIn(drive, signedIn);
    waitUntil([&] { return signedIn; }, 10000);
    if (!drive.account()) {
        std::printf("sign-in failed\n");
        return 1;
    }

    QByteArray document(kDocument, Qt::Uninitialized);
    for (qsizetype i = 0; i < document.size(); ++i)
        document[i] = char((i * 131) >> 7);

    double best = 0;
    qint64 worstGrowth = 0;
    for (int round = 0; round < 3; ++round) {
        const QString key = QStringLiteral("doc-%1").arg(round);
        ResidentPeak peak;
        peak.start();
        QElapsedTimer timer;
        timer.start();
        drive.save(key, QStringLiteral("Annual report"), document);
        waitUntil([&] { return drive.fileState(key) && !drive.fileState(key)->uploading; }, 60000);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const qint64 growth = peak.growth();
        if (!drive.item(key)) {
            std::printf("upload failed: %s\n", qPrintable(drive.fileState(key)->error.value_or(QStringLiteral("?"))));
            return 1;
        }
        best = std::max(best, double(kDocument) / 1e6 / seconds);
        worstGrowth = std::max(worstGrowth, growth);
    }
    const double growthMb = double(worstGrowth) / 1e6;
    const double documentMb = double(kDocument) / 1e6;
    std::printf("onedrive upload: 20 MB document in 3,276,800-byte chunks: %.1f MB/s (best of 3); peak resident growth "
                "%.1f MB (document itself: %.1f MB, held by the caller; goal under one more copy of it, %s)\n",
                best, growthMb, documentMb, bench::verdict(growthMb < documentMb));
    child.kill();
    child.waitForFinished();
    return bench::exitCode();
}
