#pragma once
#include "NetFixture.h"
#include "TestSupport.h"

#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "transcription/FileTranscriptionSession.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

// A transcription run in a second process (the crash driver) against a stand-in of its own, over a folder and a
// settings file the next launch reads: what a crash leaves behind, and the launch that resumes it.
struct CrashRun {
    NetFixture net;
    QTemporaryDir folder;
    QString root = folder.filePath(QStringLiteral("workflows"));
    QString settings = folder.filePath(QStringLiteral("settings.ini"));
    QList<QByteArray> sources;
    QStringList paths;
    QProcess driver;

    explicit CrashRun(int recordings)
    {
        standin::installTranscriptionRoutes(net.server);
        standin::transcriptionSettings(net.server).partSize = 1000;
        const std::pair<const char*, int> files[] = {{"a.m4a", 2500}, {"b.m4a", 1800}};
        for (int i = 0; i < recordings; ++i) {
            QByteArray bytes(files[i].second, Qt::Uninitialized);
            for (char& byte : bytes)
                byte = char(QRandomGenerator::global()->bounded(256));
            sources.append(bytes);
            paths.append(writeFile(folder, QLatin1String(files[i].first), bytes));
        }
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    void launch(const QStringList& options = {})
    {
        driver.start(QCoreApplication::applicationDirPath() + QStringLiteral("/transcription-crash-driver"),
                     options + QStringList{net.server.baseUrl().toString(), root, settings, QStringLiteral("ann")}
                         + paths);
    }

    // The next launch: a fresh session over what the killed process left, resuming it.
    struct Launch {
        SettingsPreferences prefs;
        std::optional<QString> owner = QStringLiteral("ann");
        TranscriptionJobClient client;
        BackgroundUploadCoordinator uploader;
        FileTranscriptionWorkflowStore store;
        bool foundCheckpoint;
        FileTranscriptionSession session;

        explicit Launch(CrashRun& run)
            : prefs(run.settings), client(run.net.network, run.net.server.baseUrl(), run.net.tokens, run.net.refresher),
              uploader(prefs, run.net.clock, run.net.events), store(run.root),
              foundCheckpoint(bool(store.loadCheckpoint(QStringLiteral("ann")))),
              session({client, uploader, store, [this] { return owner; }, run.net.events, prefs,
                       {std::chrono::milliseconds(1), std::chrono::milliseconds(1), 15}})
        {
            session.restore();
        }
    };
    std::unique_ptr<Launch> next;

    void resume() { next = std::make_unique<Launch>(*this); }

    // The resumed run must end with `outcome`: "completed", "nothing" (no checkpoint was written, so there is nothing
    // to resume), or the failure message shown. Whatever the outcome the checkpoint reads back, the run ends on its
    // own, a failure can be cancelled cleanly, every request the service accepted was accepted once, and a completed
    // run uploaded every byte of each recording.
    void check(const QString& outcome)
    {
        using Kind = NativeTranscriptionState::Kind;
        QVERIFY(next);
        FileTranscriptionSession& session = next->session;
        QCOMPARE(next->foundCheckpoint, outcome != QLatin1String("nothing"));
        QTRY_VERIFY_WITH_TIMEOUT(!session.isRunning(), 20000);
        const TranscriptionSnapshot end = session.snapshot();
        if (outcome == QLatin1String("completed")) {
            QCOMPARE(end.state.kind, Kind::Completed);
            const QStringList jobs = standin::transcriptionJobs(net.server);
            QCOMPARE(jobs.size(), sources.size());
            for (qsizetype i = 0; i < jobs.size(); ++i)
                QCOMPARE(standin::transcriptionUpload(net.server, jobs.at(i)), sources.at(i));
        } else if (outcome == QLatin1String("nothing")) {
            QCOMPARE(end, TranscriptionSnapshot{});
            QCOMPARE(net.server.count("POST", QStringLiteral("/transcribe/presign-multipart")), 0);
        } else {
            QCOMPARE(end.state, NativeTranscriptionState::failed(outcome));
            // Cancelling is always possible, and ends clean.
            session.cancel();
            QTRY_VERIFY_WITH_TIMEOUT(!session.isRunning(), 20000);
            QCOMPARE(session.snapshot(), TranscriptionSnapshot{});
            QVERIFY(!next->store.loadCheckpoint(QStringLiteral("ann")));
        }
        // Each request the service accepted, once.
        const int jobs = int(standin::transcriptionJobs(net.server).size());
        QCOMPARE(net.server.count("POST", QStringLiteral("/transcribe/presign-multipart")), jobs);
        QVERIFY(net.server.count("POST", QStringLiteral("/transcribe/start-s3/*")) <= jobs);
        QVERIFY(net.server.count("POST", QStringLiteral("/transcribe/merge")) <= 1);
        QVERIFY(net.server.count("POST", QStringLiteral("/analyze")) <= 1);
        QVERIFY(net.server.count("POST", QStringLiteral("/transcribe/identify-speakers/*")) <= (sources.size() == 1 ? 1 : 0));
    }

    void resumeAndCheck(const QString& outcome)
    {
        resume();
        check(outcome);
    }
};
