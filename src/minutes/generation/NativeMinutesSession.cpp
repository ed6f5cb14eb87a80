/*
 * Holds the state of one minutes generation at a time and turns stream events into text, stage,
 * error and a process log. generate() resets that state and starts a router task; handle() then
 * applies each event, and streamCompleted() covers a transfer that stops without a final event. A
 * watchdog timer feeds its own error events into handle() when the stream falls silent, and a
 * second timer gathers streamed pieces into fewer text updates. Success, failure and cancellation
 * all end in cancel(), which returns the session to idle.
 */
#include "minutes/generation/NativeMinutesSession.h"

#include "net/ServiceAddresses.h"
#include "platform/Graphemes.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <algorithm>

const QString NativeMinutesSession::preparingStage = QStringLiteral("Preparing legal minutes...");
const QString NativeMinutesSession::notAuthenticatedText = QStringLiteral("Not authenticated");
const QString NativeMinutesSession::noResultText = QStringLiteral("No minutes result received from stream");
const QString NativeMinutesSession::endedEarlyText =
    QStringLiteral("Minutes stream ended before completion. Please try again.");
const QString NativeMinutesSession::stillPreparingText = QStringLiteral(
    "Pelmar AI is still preparing the minutes and did not start writing in time. Please try again.");
const QString NativeMinutesSession::checkingTooLongText = QStringLiteral(
    "Pelmar AI is taking too long to check the minutes. Your draft is kept below \u2014 try again if needed.");
const QString NativeMinutesSession::stoppedRespondingText =
    QStringLiteral("Minutes generation stopped responding. Please try again.");

// The switch has no default, so compilers that check enum switches can point out a kind added
// without a name; such a kind would yield an empty string.
QString minutesProcessEventKindName(MinutesProcessEventKind kind)
{
    switch (kind) {
    case MinutesProcessEventKind::started: return QStringLiteral("started");
    case MinutesProcessEventKind::requestSent: return QStringLiteral("requestSent");
    case MinutesProcessEventKind::streamOpen: return QStringLiteral("streamOpen");
    case MinutesProcessEventKind::progress: return QStringLiteral("progress");
    case MinutesProcessEventKind::heartbeat: return QStringLiteral("heartbeat");
    case MinutesProcessEventKind::firstToken: return QStringLiteral("firstToken");
    case MinutesProcessEventKind::writing: return QStringLiteral("writing");
    case MinutesProcessEventKind::done: return QStringLiteral("done");
    case MinutesProcessEventKind::error: return QStringLiteral("error");
    case MinutesProcessEventKind::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

// Optional values that are not set are left out of the object rather than sent as null, and so is
// an empty instruction list.
QJsonObject MinutesRequest::body() const
{
    QJsonArray lines;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const NativeTranscriptSegment& segment = segments.at(i);
        QJsonObject line{{"speaker", segment.speaker}, {"timestamp", segment.timestamp}, {"text", segment.text},
                         {"part", segment.part}};
        // The source list may be shorter than the segments: with 3 segments and 2 sources, the
        // third line simply has no "source" key.
        if (segmentSources && i < segmentSources->size())
            line.insert(QStringLiteral("source"), segmentSources->at(i));
        lines.append(line);
    }
    QJsonObject object{{"title", title}, {"segments", lines}, {"templateName", templateName}};
    const auto optional = [&object](const char* key, const std::optional<QString>& value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    optional("minutesTemplateId", minutesTemplateId);
    optional("templateContent", templateContent);
    optional("templateFileBase64", templateFileBase64);
    optional("templateMimeType", templateMimeType);
    optional("templateFileName", templateFileName);
    if (!instructions.isEmpty())
        object.insert(QStringLiteral("instructions"), QJsonArray::fromStringList(instructions));
    return object;
}

NativeMinutesSession::NativeMinutesSession(MinutesStreamRouter& router, TokenProvider tokens,
                                           MinutesSessionTiming timing, QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_tokens(std::move(tokens))
    , m_timing(timing)
    , m_watchdog(new QTimer(this))
    , m_flush(new QTimer(this))
{
    m_clock.start();
    m_lastContentAt = now();
    m_flush->setSingleShot(true);
    m_flush->setInterval(m_timing.flushDelay);
    // handle() emitted changed() when the piece arrived, before it was part of the text, so it is
    // emitted again once the text has been updated.
    connect(m_flush, &QTimer::timeout, this, [this] {
        flushPending();
        Q_EMIT changed();
    });
    // The tick is never longer than either limit, so a short limit is not overshot by a coarse
    // tick: a firstToken of 50 ms with a watchdogTick of 1000 ms gives an interval of 50 ms.
    m_watchdog->setInterval(std::min({m_timing.contentIdle, m_timing.firstToken, m_timing.watchdogTick}));
    connect(m_watchdog, &QTimer::timeout, this, &NativeMinutesSession::watchdogTick);
}

// The router is held by reference and used here while a task is open, so it must outlive a session
// that is still loading.
NativeMinutesSession::~NativeMinutesSession()
{
    if (m_task)
        m_router.unregister(*m_task);
}

// The phase is recognised by a word in the stage text, in any case. handle() looks for the same
// word in progress events, so the two must change together.
bool NativeMinutesSession::stageIsChecking() const
{
    return m_stage.contains(QLatin1String("Checking"), Qt::CaseInsensitive);
}

void NativeMinutesSession::generate(const MinutesRequest& request)
{
    if (m_isLoading)
        return;
    // Comes before the new values are set, because cancel() clears the stage and the start time.
    // With the session idle it emits no loadingChanged().
    cancel(false);
    resetProgress();
    setText(QString());
    m_stage = preparingStage;
    m_error.reset();
    m_didComplete = false;
    // Set before the first log() call, which measures its elapsed time from here.
    m_generateStartedAt = now();
    setLoading(true);
    log(MinutesProcessEventKind::started, QStringLiteral("Starting minutes generation"));
    log(MinutesProcessEventKind::requestSent, QStringLiteral("Request sent to server"));

    // The exchange adds the token; without one nothing is sent.
    if (!m_tokens || !m_tokens()) {
        fail(notAuthenticatedText, notAuthenticatedText);
        return;
    }
    QNetworkRequest http(m_router.streamUrl());
    http.setRawHeader("Content-Type", "application/json");
    http.setRawHeader("Accept", "text/event-stream");
    const QByteArray body = QJsonDocument(request.body()).toJson(QJsonDocument::Compact);

    m_lastContentAt = now();
    const QPointer<NativeMinutesSession> self(this);
    MinutesStreamRouter::Delivery delivery;
    delivery.event = [self](const MinutesSSEEvent& event, TaskId task) {
        if (self)
            self->handle(event, task);
    };
    delivery.completed = [self](const MinutesStreamEnd& end, TaskId task) {
        if (self)
            self->streamCompleted(end, task);
    };
    m_task = m_router.start(http, body, this, std::move(delivery));
    if (m_task && m_isLoading)
        m_watchdog->start();
    Q_EMIT changed();
}

// Puts the session back to idle but keeps the text, the error, the process log and m_didComplete,
// so the outcome stays readable. The cancelled entry is logged first, while the start time is
// still there to measure from. Held text is flushed before setLoading(false), so slots on
// loadingChanged() see all the text received.
void NativeMinutesSession::cancel(bool logCancelled)
{
    if (logCancelled)
        log(MinutesProcessEventKind::cancelled, QStringLiteral("Generation cancelled"));
    if (m_task) {
        // The id is cleared before the router is called, so an event arriving for this task in the
        // meantime fails the test at the top of handle().
        const TaskId task = *m_task;
        m_task.reset();
        m_router.unregister(task);
    }
    m_watchdog->stop();
    flushPending();
    m_stage.clear();
    m_generateStartedAt.reset();
    m_streamOpened = false;
    m_writingEventIndex.reset();
    m_lastHeartbeatLogAt.reset();
    setLoading(false);
    Q_EMIT changed();
}

// Ignored while loading, since streamed pieces are being appended to the same text.
void NativeMinutesSession::replaceText(const QString& text)
{
    if (m_isLoading)
        return;
    setText(text);
    Q_EMIT changed();
}

// The error is stored and logged before cancel(): slots on loadingChanged() can then read it, and
// the entry gets the real elapsed time. Text already streamed is kept as a draft.
void NativeMinutesSession::fail(const QString& text, const QString& logText)
{
    m_error = text;
    log(MinutesProcessEventKind::error, logText);
    cancel(false);
}

// Logs the opening once per run, whichever of the progress, connected or comment events comes
// first.
void NativeMinutesSession::openStream()
{
    if (m_streamOpened)
        return;
    m_streamOpened = true;
    log(MinutesProcessEventKind::streamOpen, QStringLiteral("Stream open \u2014 Pelmar AI is preparing"));
}

void NativeMinutesSession::handle(const MinutesSSEEvent& event, TaskId task)
{
    // Drops events of an earlier task, and those that follow the end of a run, such as the
    // completion after a refusal's error event.
    if (!m_isLoading || !m_task || *m_task != task)
        return;
    const QString payload = event.text.value_or(QString());
    switch (event.kind) {
    case MinutesSSEEvent::Kind::progress:
        openStream();
        // Only a checking stage counts as a sign of life here, since no new pieces need arrive
        // during it. Other stages leave the content clock running.
        if (payload.contains(QLatin1String("Checking"), Qt::CaseInsensitive))
            m_lastContentAt = now();
        m_stage = payload;
        log(MinutesProcessEventKind::progress, payload);
        break;
    case MinutesSSEEvent::Kind::chunk:
        m_lastContentAt = now();
        ++m_chunkCount;
        if (!m_firstTokenMs) {
            m_firstTokenMs = currentElapsedMs();
            log(MinutesProcessEventKind::firstToken,
                QStringLiteral("First token received (%1 ms)").arg(*m_firstTokenMs));
        }
        m_pendingText += payload;
        countPiece(payload);
        // The first piece is shown at once; later ones wait for the flush timer, so that a fast
        // stream does not cause a text update per piece.
        if (m_text.isEmpty())
            flushPending();
        else
            scheduleFlush();
        logWriting();
        break;
    case MinutesSSEEvent::Kind::done:
        // Flushing first completes the streamed text, which is the result when no formatted
        // minutes came. It also stops the timer, so no late piece is appended to formatted minutes
        // that replace the draft.
        flushPending();
        if (event.text && !event.text->isEmpty())
            setText(*event.text);
        // Set before cancel() emits loadingChanged(false), so slots can tell success from failure
        // at that moment.
        m_didComplete = !m_text.isEmpty();
        if (m_didComplete) {
            log(MinutesProcessEventKind::done, QStringLiteral("Minutes generation complete"));
            // A successful run leaves an empty process log; a failed one keeps its entries. The
            // done message has already gone to the logging category by then.
            m_processLog.clear();
        } else {
            m_error = noResultText;
            log(MinutesProcessEventKind::error, noResultText);
        }
        cancel(false);
        return;
    case MinutesSSEEvent::Kind::error:
        fail(payload, payload);
        return;
    case MinutesSSEEvent::Kind::connected:
        openStream();
        logHeartbeat(QStringLiteral("Stream connected \u2014 Pelmar AI is thinking"));
        break;
    case MinutesSSEEvent::Kind::heartbeat:
        logHeartbeat(waitingText());
        break;
    case MinutesSSEEvent::Kind::comment:
        openStream();
        logHeartbeat(payload.isEmpty() ? waitingText() : payload);
        break;
    }
    Q_EMIT changed();
}

// Acts only if no done or error event ended the run before, so even a 2xx status is a failure
// here: the transfer closed without a result.
void NativeMinutesSession::streamCompleted(const MinutesStreamEnd& end, TaskId task)
{
    if (!m_isLoading || !m_task || *m_task != task)
        return;
    // The router has already forgotten the task.
    m_task.reset();
    if (end.transportError) {
        fail(*end.transportError, *end.transportError);
    } else if (!end.status || (*end.status >= 200 && *end.status <= 299)) {
        fail(endedEarlyText, QStringLiteral("Minutes stream ended before completion"));
    } else {
        const QString text = MinutesStreamRouter::refusedStatusText(*end.status);
        fail(text, text);
    }
}

void NativeMinutesSession::flushPending()
{
    m_flush->stop();
    if (m_pendingText.isEmpty())
        return;
    // The held text is emptied before textChanged() goes out, so a slot that leads back here
    // cannot append the same piece twice.
    const QString piece = std::exchange(m_pendingText, QString());
    m_text += piece;
    Q_EMIT textChanged();
}

// A running timer is not restarted. Otherwise pieces arriving faster than flushDelay would keep
// putting the update off.
void NativeMinutesSession::scheduleFlush()
{
    if (!m_flush->isActive())
        m_flush->start();
}

void NativeMinutesSession::setText(const QString& text)
{
    if (!setIfChanged(m_text, text))
        return;
    Q_EMIT textChanged();
}

void NativeMinutesSession::setLoading(bool loading)
{
    if (!setIfChanged(m_isLoading, loading))
        return;
    Q_EMIT loadingChanged(loading);
}

void NativeMinutesSession::watchdogTick()
{
    if (!m_isLoading || !m_task) {
        m_watchdog->stop();
        return;
    }
    const qint64 at = now();
    // Until the first piece arrives, time counts from the start of the run, and neither heartbeats
    // nor progress events extend it.
    if (!m_firstTokenMs) {
        const qint64 since = m_generateStartedAt.value_or(m_lastContentAt);
        if (at - since >= m_timing.firstToken.count())
            handle(MinutesSSEEvent::error(stillPreparingText), *m_task);
        return;
    }
    // Counts from the last sign of content. With a contentIdle of 60000 and the last piece at
    // 100000, the first tick at or after 160000 ends the run. While checking, heartbeats and
    // comments move that point forward too.
    if (at - m_lastContentAt >= m_timing.contentIdle.count())
        handle(MinutesSSEEvent::error(stageIsChecking() ? checkingTooLongText : stoppedRespondingText), *m_task);
}

// The process log.

qint64 NativeMinutesSession::currentElapsedMs() const
{
    // Outside a run the value stays at that of the last logged step instead of growing.
    if (!m_generateStartedAt)
        return m_elapsedMs;
    const qint64 ms = now() - *m_generateStartedAt;
    return ms < 1 ? 0 : ms;
}

void NativeMinutesSession::log(MinutesProcessEventKind kind, const QString& message)
{
    m_elapsedMs = currentElapsedMs();
    m_processLog.append({QUuid::createUuid(), QDateTime::currentDateTimeUtc(), m_elapsedMs, kind, message});
    qCInfo(lcMinutes, "[%s] %s", qUtf8Printable(minutesProcessEventKindName(kind)), qUtf8Printable(message));
}

void NativeMinutesSession::logHeartbeat(const QString& message)
{
    // During checking a heartbeat counts as content and holds off the watchdog; while writing it
    // does not.
    if (stageIsChecking())
        m_lastContentAt = now();
    // Heartbeats close together rewrite one entry. The window runs from when that entry was added
    // and is not renewed by a rewrite: with a window of 10000, entries at 4000 and 8000 update the
    // one from 0, and 12000 adds a new one. An entry of another kind in between also starts a new
    // one.
    if (!m_processLog.isEmpty() && m_processLog.constLast().kind == MinutesProcessEventKind::heartbeat
        && m_lastHeartbeatLogAt && now() - *m_lastHeartbeatLogAt < m_timing.heartbeatCoalesce.count()) {
        m_elapsedMs = currentElapsedMs();
        MinutesProcessEvent& last = m_processLog.last();
        last.elapsedMs = m_elapsedMs;
        last.message = message;
        qCInfo(lcMinutes, "[heartbeat] %s", qUtf8Printable(message));
        return;
    }
    log(MinutesProcessEventKind::heartbeat, message);
    m_lastHeartbeatLogAt = now();
}

// Keeps a single writing entry per run and updates its counts in place, even when heartbeats were
// logged after it. Only the first call goes through log(), so later pieces add no line to the
// logging category.
void NativeMinutesSession::logWriting()
{
    const QString message = QStringLiteral("Pelmar AI writing \u2014 %1 chars, %2 chunks").arg(m_characterCount).arg(m_chunkCount);
    m_elapsedMs = currentElapsedMs();
    if (m_writingEventIndex && *m_writingEventIndex < m_processLog.size()
        && m_processLog.at(*m_writingEventIndex).kind == MinutesProcessEventKind::writing) {
        MinutesProcessEvent& entry = m_processLog[*m_writingEventIndex];
        entry.elapsedMs = m_elapsedMs;
        entry.message = message;
        return;
    }
    log(MinutesProcessEventKind::writing, message);
    // Taken after log() has appended, when the new entry is the last one.
    m_writingEventIndex = m_processLog.size() - 1;
}

void NativeMinutesSession::countPiece(const QString& piece)
{
    // Counted piece by piece, not over the whole text each time: the last character before the piece is counted
    // again with it, so a character completed across two pieces counts once.
    const QString joined = m_lastCharacter + piece;
    const QList<QStringView> characters = Graphemes::split(joined);
    if (characters.isEmpty())
        return;
    m_characterCount += characters.size() - (m_lastCharacter.isEmpty() ? 0 : 1);
    // Copied into a string of its own, because the views point into `joined`, which ends with this
    // call.
    m_lastCharacter = characters.constLast().toString();
}

QString NativeMinutesSession::waitingText() const
{
    if (!m_firstTokenMs)
        return QStringLiteral("Pelmar AI still thinking\u2026");
    if (stageIsChecking())
        return QStringLiteral("Pelmar AI is checking the minutes\u2026");
    return QStringLiteral("Pelmar AI is writing\u2026");
}

// Clears what is counted and logged per run; the text, stage and error are reset by generate()
// itself. The last character must go together with the count, or the first piece of the next run
// would be counted one short.
void NativeMinutesSession::resetProgress()
{
    m_processLog.clear();
    m_elapsedMs = 0;
    m_characterCount = 0;
    m_lastCharacter.clear();
    m_chunkCount = 0;
    m_firstTokenMs.reset();
    m_writingEventIndex.reset();
    m_lastHeartbeatLogAt.reset();
    m_streamOpened = false;
}
