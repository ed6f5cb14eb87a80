/*
 * Derives what the home page shows from values passed in, keeping no state of its own between
 * calls. The history and the job's state decide which rows appear and what the job row says, and
 * dropped addresses are filtered down to recordings.
 */
#include "library/HomeRules.h"

#include "library/HistoryLabels.h"
#include "platform/MimeTypes.h"

#include <QMimeDatabase>
#include <algorithm>
#include <cmath>

namespace home {

bool jobVisible(const NativeTranscriptionState& state)
{
    return state.isRunning() || state.kind == NativeTranscriptionState::Kind::Failed;
}

bool isFirstRun(bool historyLoaded, bool historyFailed, bool historyEmpty, const NativeTranscriptionState& state)
{
    // HistoryStore reports a failed load as loaded, possibly with an empty list, so the failure
    // has to be ruled out separately.
    return historyLoaded && !historyFailed && historyEmpty && !state.isRunning();
}

QList<NativeTranscriptHistoryItem> recentItems(const QList<NativeTranscriptHistoryItem>& history, bool jobVisible,
                                               const Clock& clock)
{
    return recentItems(history, jobVisible ? 1 : 0, clock);
}

QList<NativeTranscriptHistoryItem> recentItems(const QList<NativeTranscriptHistoryItem>& history, int above,
                                               const Clock& clock)
{
    // Sorting works in place, so it is done on a copy and the caller's list keeps its order.
    QList<NativeTranscriptHistoryItem> latest = history;
    history::sortByDay(latest, clock);
    // With 2 rows above, 3 meetings remain. With 6 the difference is -1, which mid() would take as
    // "all the rest", hence the floor of 0.
    return latest.mid(0, std::max(0, 5 - above));
}

JobStage jobStage(const NativeTranscriptionState& state)
{
    using Kind = NativeTranscriptionState::Kind;
    switch (state.kind) {
    case Kind::Uploading: {
        // A progress outside 0…1 (or not a number) is held to the nearest end.
        const double progress = std::isfinite(state.progress) ? std::clamp(state.progress, 0.0, 1.0) : 0.0;
        return {QStringLiteral("Uploading \u00B7 %1%").arg(int(progress * 100)), progress};
    }
    case Kind::IdentifyingSpeakers: return {QStringLiteral("Telling speakers apart"), 0.9};
    default: return {QStringLiteral("Transcribing"), 0.6};
    }
}

QStringList acceptedRecordings(const QList<QUrl>& urls)
{
    static const QMimeDatabase database;
    QStringList kept;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        // An unknown extension yields the default type, which is valid, so it needs its own test.
        if (type.isValid() && !type.isDefault() && MimeTypes::isAudioOrVideo(type))
            kept.append(path);
    }
    return kept;
}

} // namespace home
