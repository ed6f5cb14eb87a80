// Runs a file transcription of the given recordings as the app would, against the stand-in at the given address, with
// its checkpoints under <data root> and its upload records in <settings file>. The test kills it (SIGKILL) at a
// chosen request and resumes in a fresh session of its own. With --kill-at-save it kills itself right before or
// right after writing the checkpoint named by <save> (see saveName below).
//   transcription-crash-driver [--kill-at-save=<save>@before|after] <api base> <data root> <settings file> <owner>
//                              <recording>...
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
#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using Phase = TranscriptionCheckpoint::Phase;

// What a save records, named by what changed since the previous one: "prepared", "staged", per part n
// "setup requested n", "job saved n", "part tags saved n", "upload completed n", "start requested n",
// "transcript saved n"; then "merge requested", "final result", "speakers requested", "speakers saved",
// "analysis requested", "analysis saved", "completed". Saves that change nothing else are "other".
QString saveName(const std::optional<TranscriptionCheckpoint>& previous, const TranscriptionCheckpoint& next)
{
    if (!previous)
        return QStringLiteral("prepared");
    const TranscriptionCheckpoint& was = *previous;
    if (next.phase != was.phase) {
        switch (next.phase) {
        case Phase::Transcribing: return QStringLiteral("staged");
        case Phase::Merging: return QStringLiteral("merge requested");
        case Phase::Finalizing: return QStringLiteral("final result");
        case Phase::Completed: return QStringLiteral("completed");
        default: return QStringLiteral("other");
        }
    }
    for (qsizetype i = 0; i < next.parts.size() && i < was.parts.size(); ++i) {
        const TranscriptionCheckpoint::Part& a = was.parts.at(i);
        const TranscriptionCheckpoint::Part& b = next.parts.at(i);
        const QString n = QString::number(i + 1);
        if (!a.creationRequested && b.creationRequested)
            return QStringLiteral("setup requested ") + n;
        if (!a.jobID && b.jobID)
            return QStringLiteral("job saved ") + n;
        if (!a.uploadedParts && b.uploadedParts)
            return QStringLiteral("part tags saved ") + n;
        if (!a.multipartCompleted && b.multipartCompleted)
            return QStringLiteral("upload completed ") + n;
        if (!a.submissionRequested && b.submissionRequested)
            return QStringLiteral("start requested ") + n;
        if (!a.result && b.result)
            return QStringLiteral("transcript saved ") + n;
    }
    if (!was.speakersRequested && next.speakersRequested)
        return QStringLiteral("speakers requested");
    if (!was.analysisRequested && next.analysisRequested)
        return QStringLiteral("analysis requested");
    if (next.finalResult != was.finalResult)
        return was.analysisRequested ? QStringLiteral("analysis saved") : QStringLiteral("speakers saved");
    return QStringLiteral("other");
}

// The real store, killing the process at one named save: a crash at the worst moments for the checkpoint.
class KillingStore final : public TranscriptionWorkflowStoring {
public:
    KillingStore(TranscriptionWorkflowStoring& inner, QString save, bool after)
        : m_inner(inner), m_save(std::move(save)), m_after(after)
    {
    }
    std::optional<TranscriptionCheckpoint> loadCheckpoint(const QString& ownerID) override
    {
        return m_inner.loadCheckpoint(ownerID);
    }
    void saveCheckpoint(const TranscriptionCheckpoint& checkpoint) override
    {
        const bool chosen = !m_save.isEmpty() && saveName(m_last, checkpoint) == m_save;
        if (chosen && !m_after)
            ::kill(::getpid(), SIGKILL);
        m_inner.saveCheckpoint(checkpoint);
        if (chosen && m_after)
            ::kill(::getpid(), SIGKILL);
        m_last = checkpoint;
    }
    void clearCheckpoint(const QString& ownerID) override { m_inner.clearCheckpoint(ownerID); }
    QCoro::Task<QList<NativeAudioFile>> stageFiles(QList<NativeAudioFile> files, QString ownerID, QUuid workflowID,
                                                   std::shared_ptr<std::atomic_bool> cancelled) override
    {
        return m_inner.stageFiles(std::move(files), std::move(ownerID), workflowID, std::move(cancelled));
    }
    void removeStagedFiles(const QString& ownerID, const QUuid& workflowID) override
    {
        m_inner.removeStagedFiles(ownerID, workflowID);
    }
    QCoro::Task<bool> removeOwner(QString ownerID) override { return m_inner.removeOwner(std::move(ownerID)); }

private:
    TranscriptionWorkflowStoring& m_inner;
    QString m_save;
    bool m_after;
    std::optional<TranscriptionCheckpoint> m_last;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString killAt;
    bool killAfter = false;
    const QString option = QStringLiteral("--kill-at-save=");
    if (args.size() > 1 && args.at(1).startsWith(option)) {
        const QString point = args.takeAt(1).mid(option.size());
        killAt = point.section(u'@', 0, 0);
        killAfter = point.section(u'@', 1) == QLatin1String("after");
    }
    if (args.size() < 6)
        return 2;
    const QUrl base(args.at(1));
    const QString root = args.at(2);
    SettingsPreferences prefs(args.at(3));
    const std::optional<QString> owner = args.at(4);
    QList<NativeAudioFile> recordings;
    for (const QString& path : args.mid(5))
        recordings.append({path, QFileInfo(path).fileName()});

    MemorySecretStore secrets;
    TokenStorage tokens(secrets, prefs);
    FakeSessionRefresher refresher;
    refresher.result = false;
    QNetworkAccessManager network;
    AppEvents events;
    SystemClock clock;
    TranscriptionJobClient client(network, base, tokens, refresher);
    BackgroundUploadCoordinator uploader(prefs, clock, events);
    FileTranscriptionWorkflowStore files(root);
    KillingStore store(files, killAt, killAfter);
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
        session.start(recordings);
    });
    return app.exec();
}
