// Runs a file transcription of the given recordings as the app would, against the stand-in at the given address, with
// its checkpoints under <data root> and its upload records in <settings file>. The test kills it (SIGKILL) at a
// chosen request and resumes in a fresh session of its own.
//   transcription-crash-driver <api base> <data root> <settings file> <owner> <recording>...
#include "FakeSessionRefresher.h"
#include "MemorySecretStore.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "transcription/FileTranscriptionSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

using namespace std::chrono_literals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    const QUrl base(args.at(1));
    const QString root = args.at(2);
    SettingsPreferences prefs(args.at(3));
    const std::optional<QString> owner = args.at(4);
    QList<NativeAudioFile> files;
    for (const QString& path : args.mid(5))
        files.append({path, QFileInfo(path).fileName()});

    MemorySecretStore secrets;
    TokenStorage tokens(secrets, prefs);
    FakeSessionRefresher refresher;
    refresher.result = false;
    QNetworkAccessManager network;
    AppEvents events;
    SystemClock clock;
    TranscriptionJobClient client(network, base, tokens, refresher);
    BackgroundUploadCoordinator uploader(prefs, clock, events);
    FileTranscriptionWorkflowStore store(root);
    FileTranscriptionSession session({client, uploader, store, [&owner] { return owner; }, events, prefs, {1ms, 1ms, 15}});
    QObject::connect(&session, &ProductionTranscriptionSession::snapshotChanged, &app,
                     [&app](const TranscriptionSnapshot& snapshot) {
                         if (snapshot.state.kind == NativeTranscriptionState::Kind::Completed)
                             app.exit(0);
                         else if (snapshot.state.kind == NativeTranscriptionState::Kind::Failed)
                             app.exit(1);
                     });
    QTimer::singleShot(0, &app, [&] {
        QCoro::Task<bool> storing = tokens.setTokens(QStringLiteral("tok-1"), QStringLiteral("refresh-1"));
        Q_UNUSED(storing)
        session.start(files);
    });
    return app.exec();
}
