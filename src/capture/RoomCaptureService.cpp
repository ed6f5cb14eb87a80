/*
 * Runs an in-room recording as coroutines: start() gets the microphone, creates a session on the
 * service and opens the audio stream, then pollLoop() follows the session until finish() sets the
 * last phase. stop() only ends the audio and asks the service to stop; the result still arrives
 * through polling. After a wait, start(), takeOver() and pollLoop() check a QPointer and a
 * Generation ticket before touching members, because the object may be gone or the capture
 * replaced by then. The QPointer has to be tested first, since the ticket check reads a member.
 */
#include "capture/RoomCaptureService.h"

#include "capture/CaptureRecords.h"
#include "capture/LiveAudio.h"
#include "capture/LiveMicStreamer.h"
#include "net/APIClient.h"
#include "net/ApiPath.h"
#include "net/SessionRefresher.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/ContextSleep.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/MicPermission.h"
#include "platform/SetIfChanged.h"
#include "platform/SleepInhibitor.h"

#include <QJsonDocument>

const QString RoomCaptureService::kNoAudioAnswer =
    QStringLiteral("The recording stopped on its own: Boardlyn\u2019s audio service never answered, so none of its "
                   "sound reached Boardlyn. The meeting was saved without that audio.");
const QString RoomCaptureService::kAudioLost =
    QStringLiteral("The recording stopped on its own: the connection that carries its sound to Boardlyn was lost. The "
                   "meeting was saved with what Boardlyn heard until then.");

namespace {
// Matched case-sensitively against error texts to set the second argument of Phase::failed(). If
// the service words this error differently, the flag stays false.
const QString kConflictMark = QStringLiteral("already have a meeting capture");
const QString kMicDenied = QStringLiteral(
    "Microphone access is needed to record a meeting. Allow it for Boardlyn in Settings, then try again.");

// Id "abc" with tail "stop" gives "/meetings/capture/abc/stop"; without a tail the path ends at
// the id.
QString sessionPath(const QString& sessionId, const QString& tail = {})
{
    QString path = QStringLiteral("/meetings/capture/") + ApiPath::segment(sessionId);
    if (!tail.isEmpty())
        path += QLatin1Char('/') + tail;
    return path;
}

// Turns a JSON error into a DataFormatError, and logs only the path and message of the error, not
// the reply body.
template<class T>
T decodeReply(const QByteArray& body)
{
    try {
        return json::decodeBytes<T>(body);
    } catch (const json::Error& error) {
        qCWarning(lcCapture) << "capture reply not readable:" << error.path() << error.message();
        throw DataFormatError(DataFormatError::Direction::Reading);
    }
}
} // namespace

// The clock is read through m_parts because `parts` has been moved from; this relies on m_parts
// being declared before m_startedAt.
RoomCaptureService::RoomCaptureService(Parts parts, Timings timings, QObject* parent)
    : LiveCaptureService(parent), m_parts(std::move(parts)), m_timings(timings), m_startedAt(m_parts.clock.now())
{
}

RoomCaptureService::~RoomCaptureService()
{
    m_starts.invalidate();
    m_polls.invalidate();
    teardown();
}

void RoomCaptureService::setPhase(const Phase& phase)
{
    // An equal phase emits nothing, so repeated polls with the same outcome do not redraw the
    // listeners.
    if (!setIfChanged(m_phase, phase))
        return;
    Q_EMIT changed();
}

void RoomCaptureService::setTitle(const QString& title)
{
    if (!setIfChanged(m_title, title))
        return;
    Q_EMIT changed();
}

void RoomCaptureService::setSegments(const QList<LiveCaptureSegment>& segments)
{
    if (!setIfChanged(m_segments, segments))
        return;
    Q_EMIT changed();
}

// Creates the session first and opens the audio second, because the socket address needs the
// session id. The phase stays Starting until the stream is up, and a failure on the way ends in a
// failed phase rather than an exception for the errors caught here.
QCoro::Task<void> RoomCaptureService::start(QString title)
{
    if (isActive())
        co_return;
    const Generation::Ticket ticket = m_starts.next();
    QPointer<RoomCaptureService> self(this);
    const auto current = [&] { return self && m_starts.isCurrent(ticket); };

    m_requestedTitle = title;
    // Written directly, without a signal; the setPhase() below announces the cleared lines and the
    // new title together with the phase.
    m_segments.clear();
    m_stoppedWhy.clear();
    m_title = title;
    setPhase(Phase::of(Phase::Kind::Starting));

    const bool granted = co_await m_parts.permission.request();
    if (!current())
        co_return;
    if (!granted) {
        setPhase(Phase::failed(kMicDenied, false));
        co_return;
    }

    co_await m_parts.refresher.refreshSession();
    if (!current())
        co_return;

    QString sessionId;
    try {
        APIClient::Request request = m_parts.api.request(QStringLiteral("/meetings/capture/live"), "POST");
        const QJsonObject body{{QStringLiteral("title"), title}, {QStringLiteral("email_summary"), true}};
        request.setBody(QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
        const QByteArray reply = co_await m_parts.api.send(std::move(request));
        const auto created = decodeReply<LiveCaptureCreated>(reply);
        // An id that cannot be one path segment could never be polled or stopped.
        (void)ApiPath::segment(created.sessionId);
        if (!current()) {
            // Signed out or discarded while the session was made: it must not stay open on the service.
            if (self)
                detached(self, postAction(QStringLiteral("cancel"), created.sessionId), "stale capture cancel");
            co_return;
        }
        sessionId = created.sessionId;
        m_title = created.title.value_or(title);
    } catch (const UserError& error) {
        if (!current())
            co_return;
        setPhase(Phase::failed(error.text(), error.text().contains(kConflictMark)));
        co_return;
    }
    // Stored before the audio opens, so that a discard() during the handshake finds the session
    // and cancels it. The phase does not change here, hence the explicit signal.
    m_sessionId = sessionId;
    m_startedAt = m_parts.clock.now();
    Q_EMIT changed();

    std::unique_ptr<LiveMicStreamer> streamer;
    QString streamError;
    try {
        QCoro::Task<std::unique_ptr<LiveMicStreamer>> opening = openStream(sessionId);
        streamer = co_await std::move(opening);
    } catch (const UserError& error) {
        streamError = error.text();
    }
    if (!current()) {
        // Signed out or discarded while the microphone started: nothing of this start may keep running.
        streamer.reset();
        if (self)
            detached(self, postAction(QStringLiteral("cancel"), sessionId), "stale capture cancel");
        co_return;
    }
    // No streamer means openStream() threw. The session already exists on the service, so it is
    // cancelled before the failure is shown; otherwise it would stay open without sound.
    if (!streamer) {
        const QString cancel = QStringLiteral("cancel");
        co_await postAction(cancel, sessionId);
        if (!current())
            co_return;
        m_sessionId.reset();
        setPhase(Phase::failed(streamError, streamError.contains(kConflictMark)));
        co_return;
    }
    // The id is captured by value so that socketClosed() can ignore a stream whose session is no
    // longer the current one.
    connect(streamer.get(), &LiveMicStreamer::closed, this, [this, sessionId] { socketClosed(sessionId); });
    m_streamer = std::move(streamer);
    m_parts.inhibitor.begin(QStringLiteral("Recording a meeting"));
    setPhase(Phase::of(Phase::Kind::Recording));
    startPolling(sessionId);
}

// Throws signedOut() when the token is missing or blank or the base address has no host, and
// offline() when no valid socket address results. If start() throws, the unique_ptr destroys the
// half-opened streamer.
QCoro::Task<std::unique_ptr<LiveMicStreamer>> RoomCaptureService::openStream(QString sessionId)
{
    const std::optional<QString> token = m_parts.tokens.token();
    if (!token || token->trimmed().isEmpty() || !m_parts.apiBase.isValid() || m_parts.apiBase.host().isEmpty())
        throw APIClientError::signedOut();
    QUrl address;
    try {
        address = LiveAudio::socketAddress(m_parts.apiBase, sessionId);
    } catch (const BadPathSegment&) {
    }
    if (!address.isValid())
        throw APIClientError::offline();
    auto streamer = std::make_unique<LiveMicStreamer>(address, *token, m_parts.microphone, m_timings.handshake);
    QCoro::Task<void> starting = streamer->start();
    co_await std::move(starting);
    co_return streamer;
}

void RoomCaptureService::startPolling(const QString& sessionId)
{
    // Taking a new ticket makes an earlier loop stale, so two loops never both apply replies.
    const Generation::Ticket ticket = m_polls.next();
    detached(this, pollLoop(sessionId, ticket), "capture poll");
}

QCoro::Task<void> RoomCaptureService::pollLoop(QString sessionId, Generation::Ticket ticket)
{
    QPointer<RoomCaptureService> self(this);
    const auto current = [&] { return self && m_polls.isCurrent(ticket) && m_sessionId == sessionId; };
    int counter = 0;
    while (current()) {
        // The wait comes before the request, so the first poll goes out one interval after
        // recording began.
        ContextSleep pause(this, m_timings.poll);
        co_await pause;
        if (!current())
            co_return;
        LiveCaptureSessionReply reply;
        try {
            const APIClient::Request request = m_parts.api.request(sessionPath(sessionId), "GET");
            const QByteArray body = co_await m_parts.api.send(request);
            if (!current())
                co_return;
            reply = decodeReply<LiveCaptureSessionReply>(body);
        } catch (const UserError&) {
            continue; // a failed poll changes nothing; the next one tries again
        }
        if (!current())
            co_return;
        // A reply with fewer lines than are already shown is ignored, so the transcript never
        // shrinks. One of equal length is applied, since the text of a line may have changed.
        if (reply.segments && reply.segments->size() >= m_segments.size())
            setSegments(*reply.segments);
        if (reply.status == QLatin1String("completed")) {
            finish(Phase::done(reply.transcriptId));
            co_return;
        }
        if (reply.status == QLatin1String("failed") || reply.status == QLatin1String("cancelled")) {
            finish(Phase::failed(reply.error.value_or(QStringLiteral("The recording stopped unexpectedly.")), false));
            co_return;
        }
        // The service ended the recording without stop() being called here, so the microphone and
        // the sleep inhibitor are released now. The check below then counts this same reply.
        if (reply.status == QLatin1String("processing") && m_phase.kind == Phase::Kind::Recording) {
            teardown();
            setPhase(Phase::of(Phase::Kind::Finishing));
        }
        if (m_phase.kind == Phase::Kind::Finishing) {
            // Failed polls skip this line and do not count. With an allowance of 240, the 80th
            // counted reply reaches 240 and goes on; the 81st makes 243 and ends the capture as
            // done, without a transcript id.
            counter += 3;
            if (counter > m_timings.finishingAllowance) {
                finish(Phase::done(std::nullopt));
                co_return;
            }
        }
    }
}

// The common end for all outcomes of polling. Only a done phase carries m_stoppedWhy, and the
// exchange empties it so that it is told once; the history event is likewise posted only for done,
// when a saved meeting may have been added.
void RoomCaptureService::finish(const Phase& phase)
{
    m_polls.invalidate();
    teardown();
    m_sessionId.reset();
    if (phase.kind == Phase::Kind::Done && !m_stoppedWhy.isEmpty())
        setPhase(Phase::done(phase.transcriptId, std::exchange(m_stoppedWhy, {})));
    else
        setPhase(phase);
    if (phase.kind == Phase::Kind::Done)
        m_parts.events.post(AppEventName::transcriptHistoryDidChange);
}

// Does nothing outside Recording, so a second call while finishing sends no second request. Audio
// ends before the request goes out, and the poll loop keeps running to bring the final status.
QCoro::Task<void> RoomCaptureService::stop()
{
    if (!m_sessionId || m_phase.kind != Phase::Kind::Recording)
        co_return;
    const QString sessionId = *m_sessionId;
    teardown();
    setPhase(Phase::of(Phase::Kind::Finishing));
    const QString action = QStringLiteral("stop");
    co_await postAction(action, sessionId);
}

QCoro::Task<void> RoomCaptureService::discard()
{
    // Makes a start still under way stale even when no session id is known yet; that start then
    // cancels its own session once the reply arrives.
    m_starts.invalidate();
    if (m_sessionId) {
        const QString sessionId = *m_sessionId;
        teardown();
        QPointer<RoomCaptureService> self(this);
        const QString action = QStringLiteral("cancel");
        co_await postAction(action, sessionId);
        if (!self)
            co_return;
        // A capture begun since the cancel went out is not this one to reset.
        if (isActive() && m_sessionId != sessionId)
            co_return;
    }
    reset();
}

void RoomCaptureService::reset()
{
    m_starts.invalidate();
    m_polls.invalidate();
    teardown();
    m_sessionId.reset();
    m_segments.clear();
    // Set directly instead of through setPhase(), so the signal below goes out even if the phase
    // was already Idle and only the lines were cleared.
    m_phase = Phase::of(Phase::Kind::Idle);
    Q_EMIT changed();
}

// Can be called repeatedly: the streamer is stopped only if there is one, while the inhibitor's
// end() runs each time, even if no begin() came before.
void RoomCaptureService::teardown()
{
    if (m_streamer) {
        m_streamer->stop();
        m_streamer.reset();
    }
    m_parts.inhibitor.end();
}

// A UserError is logged and swallowed, so callers go on as if the action had worked and cannot
// tell that it failed.
QCoro::Task<void> RoomCaptureService::postAction(QString action, QString sessionId)
{
    try {
        const APIClient::Request request = m_parts.api.request(sessionPath(sessionId, action), "POST");
        co_await m_parts.api.send(request);
    } catch (const UserError& error) {
        qCInfo(lcCapture) << "capture" << action << "not confirmed:" << error.what();
    }
}

// Stops the capture that is in the way, waits a moment, then starts again with the title of the
// last start() call. Its ticket comes from m_starts, so a discard() or reset() during the waits
// ends it.
QCoro::Task<void> RoomCaptureService::takeOver()
{
    QPointer<RoomCaptureService> self(this);
    const Generation::Ticket ticket = m_starts.next();
    const auto current = [&] { return self && m_starts.isCurrent(ticket); };
    setPhase(Phase::of(Phase::Kind::Starting));
    try {
        const APIClient::Request request = m_parts.api.request(QStringLiteral("/meetings/capture/active"), "GET");
        const QByteArray body = co_await m_parts.api.send(request);
        if (!current())
            co_return;
        const auto active = decodeReply<LiveCaptureActive>(body);
        if (active.session) {
            const QString action = QStringLiteral("stop");
            const QString other = active.session->sessionId;
            co_await postAction(action, other);
            if (!current())
                co_return;
            ContextSleep pause(this, m_timings.takeOverWait);
            co_await pause;
        }
    } catch (const UserError&) {
        // Nothing known to stop: start at once.
    }
    if (!current())
        co_return;
    // start() returns at once while a capture is active, so the Starting phase shown during the
    // takeover has to be left first.
    setPhase(Phase::of(Phase::Kind::Idle));
    co_await start(m_requestedTitle);
}

void RoomCaptureService::socketClosed(const QString& sessionId)
{
    if (m_sessionId != sessionId || m_phase.kind != Phase::Kind::Recording)
        return;
    // Decided before stop() runs, because its teardown drops the streamer that everConnected() is
    // asked on. finish() later attaches the text to the saved recording.
    m_stoppedWhy = m_streamer && !m_streamer->everConnected() ? kNoAudioAnswer : kAudioLost;
    detached(this, stop(), "capture stop after the audio socket closed");
}
