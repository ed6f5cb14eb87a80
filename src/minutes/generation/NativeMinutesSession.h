#pragma once
#include "transcription/TranscriptRecord.h"
#include "minutes/generation/MinutesStreamRouter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <chrono>
#include <functional>
#include <optional>

class QTimer;

enum class MinutesProcessEventKind { started, requestSent, streamOpen, progress, heartbeat, firstToken, writing, done,
                                     error, cancelled };
// "started", "requestSent", … : the case's name.
QString minutesProcessEventKindName(MinutesProcessEventKind kind);

// One entry of a generation's process log.
struct MinutesProcessEvent {
    QUuid id;
    QDateTime at;       // when the entry was first written
    qint64 elapsedMs = 0; // since the generation started, as of the entry's last update
    MinutesProcessEventKind kind = MinutesProcessEventKind::started;
    QString message;
    bool operator==(const MinutesProcessEvent&) const = default;
};

// What one minutes request sends.
struct MinutesRequest {
    QString title;
    QList<NativeTranscriptSegment> segments;
    QString templateName;
    std::optional<QString> templateContent;
    std::optional<QString> templateFileBase64;
    std::optional<QString> templateMimeType;
    std::optional<QString> templateFileName;
    QStringList instructions;
    std::optional<QString> minutesTemplateId;
    std::optional<QStringList> segmentSources; // one per segment, only when meetings are combined

    // The JSON body: optional fields only when given, "instructions" only when there are some, a segment's
    // "source" only when there is one for its position.
    QJsonObject body() const;
};

// The session's limits and delays. The meeting model uses the defaults; tests shorten them.
struct MinutesSessionTiming {
    std::chrono::milliseconds firstToken{std::chrono::seconds(420)};  // start to the first piece of text
    std::chrono::milliseconds contentIdle{std::chrono::seconds(180)}; // between pieces once writing started
    std::chrono::milliseconds watchdogTick{std::chrono::seconds(5)};  // at most; smaller limits tick sooner
    std::chrono::milliseconds flushDelay{100};                        // text shown in batches this far apart
    std::chrono::milliseconds heartbeatCoalesce{std::chrono::seconds(15)};
};

// The minutes of one meeting while they are being written: sends the streamed request through the router, shows
// the text as it arrives (the first piece at once, later ones in batches), ends on "done", "error", an early end of
// the stream, a time-out or the user's stop, and keeps a short process log. Every end keeps the text received so
// far. Main thread only.
class NativeMinutesSession : public QObject {
    Q_OBJECT
public:
    using TokenProvider = std::function<std::optional<QString>()>;
    using TaskId = MinutesStreamRouter::TaskId;

    static const QString preparingStage;
    static const QString notAuthenticatedText;
    static const QString noResultText;
    static const QString endedEarlyText;
    static const QString stillPreparingText;
    static const QString checkingTooLongText;
    static const QString stoppedRespondingText;

    NativeMinutesSession(MinutesStreamRouter& router, TokenProvider tokens, MinutesSessionTiming timing = {},
                         QObject* parent = nullptr);
    ~NativeMinutesSession() override;

    const QString& text() const { return m_text; }
    const QString& stage() const { return m_stage; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    bool didComplete() const { return m_didComplete; }
    const QList<MinutesProcessEvent>& processLog() const { return m_processLog; }
    qint64 elapsedMs() const { return m_elapsedMs; }
    qint64 characterCount() const { return m_characterCount; }
    int chunkCount() const { return m_chunkCount; }
    std::optional<qint64> firstTokenMs() const { return m_firstTokenMs; }
    std::optional<TaskId> currentTask() const { return m_task; }

    // Starts one generation; ignored while one runs.
    void generate(const MinutesRequest& request);
    // Stops the running generation, if any, keeping the text; the user's stop passes isLoading().
    void cancel(bool logCancelled);
    // The minutes as edited elsewhere (the editor saved them): shown from now on. Ignored while writing.
    void replaceText(const QString& text);

    // From the router (and the watchdog): acts only for the current task while loading.
    void handle(const MinutesSSEEvent& event, TaskId task);
    void streamCompleted(const MinutesStreamEnd& end, TaskId task);

    QString waitingText() const;
    qint64 currentElapsedMs() const;

Q_SIGNALS:
    void changed();              // any published field
    void textChanged();
    void loadingChanged(bool loading); // only on a real change

private:
    void log(MinutesProcessEventKind kind, const QString& message);
    void logHeartbeat(const QString& message);
    void logWriting();
    void countPiece(const QString& piece);
    void resetProgress();
    void openStream();
    void fail(const QString& text, const QString& logText);
    void flushPending();
    void scheduleFlush();
    void watchdogTick();
    void setText(const QString& text);
    void setLoading(bool loading);
    qint64 now() const { return m_clock.elapsed(); }
    bool stageIsChecking() const;

    MinutesStreamRouter& m_router;
    TokenProvider m_tokens;
    MinutesSessionTiming m_timing;
    QElapsedTimer m_clock;

    QString m_text;
    QString m_stage;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_didComplete = false;
    QList<MinutesProcessEvent> m_processLog;
    qint64 m_elapsedMs = 0;
    qint64 m_characterCount = 0;
    QString m_lastCharacter; // of the text counted so far
    int m_chunkCount = 0;
    std::optional<qint64> m_firstTokenMs;

    std::optional<TaskId> m_task;
    QTimer* m_watchdog;
    QTimer* m_flush;
    QString m_pendingText;
    qint64 m_lastContentAt = 0;
    std::optional<qint64> m_generateStartedAt;
    bool m_streamOpened = false;
    std::optional<qsizetype> m_writingEventIndex;
    std::optional<qint64> m_lastHeartbeatLogAt;
};
