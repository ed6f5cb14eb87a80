#pragma once
#include "capture/LiveCaptureService.h"
#include "platform/AudioInput.h"
#include "platform/Generation.h"

#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>

class APIClient;
class AppEvents;
class Clock;
class LiveMicStreamer;
class MicPermission;
class SessionRefresher;
class SleepInhibitor;
class TokenStorage;

// Every wait of the room capture, so tests can shorten them.
struct RoomCaptureTimings {
    std::chrono::milliseconds poll{3000};         // between two session polls
    std::chrono::milliseconds takeOverWait{1500}; // after stopping the capture that was in the way
    std::chrono::milliseconds handshake{20000};   // the audio socket connects within it, else it counts as lost
    int finishingAllowance = 240;                 // +3 per decoded reply while finishing; over it ends as done
};

// The in-room capture: asks for the microphone, has the service open a capture session, streams the microphone to it,
// polls the session for the live lines and its status, and ends as done (with the saved transcript's id) or failed.
// All state lives on the GUI thread; the audio itself is converted and framed on the streamer's worker thread.
class RoomCaptureService final : public LiveCaptureService {
    Q_OBJECT
public:
    using Timings = RoomCaptureTimings;
    struct Parts {
        APIClient& api;
        SessionRefresher& refresher;
        TokenStorage& tokens;
        QUrl apiBase;
        AppEvents& events;
        Clock& clock;
        MicPermission& permission;
        SleepInhibitor& inhibitor;
        AudioInputFactory microphone;
    };

    explicit RoomCaptureService(Parts parts, Timings timings = {}, QObject* parent = nullptr);
    ~RoomCaptureService() override;

    Phase phase() const override { return m_phase; }
    QString title() const override { return m_title; }
    QDateTime startedAt() const override { return m_startedAt; }
    QList<LiveCaptureSegment> segments() const override { return m_segments; }
    std::optional<QString> sessionId() const override { return m_sessionId; }

    QCoro::Task<void> start(QString title) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> discard() override;
    QCoro::Task<void> takeOver() override;
    void teardown() override;
    QCoro::Task<void> postAction(QString action, QString sessionId) override;
    void reset() override;

    // The audio stream of `sessionId` failed or was closed: a recording of that session is stopped and saved, and the
    // saved recording says why it stopped.
    void socketClosed(const QString& sessionId);
    static const QString kNoAudioAnswer;
    static const QString kAudioLost;
    const Timings& timings() const { return m_timings; }

private:
    QCoro::Task<void> pollLoop(QString sessionId, Generation::Ticket ticket);
    QCoro::Task<std::unique_ptr<LiveMicStreamer>> openStream(QString sessionId);
    void startPolling(const QString& sessionId);
    void finish(const Phase& phase);
    void setPhase(const Phase& phase);
    void setTitle(const QString& title);
    void setSegments(const QList<LiveCaptureSegment>& segments);

    Parts m_parts;
    Timings m_timings;
    Phase m_phase;
    QString m_title;
    QDateTime m_startedAt;
    QList<LiveCaptureSegment> m_segments;
    std::optional<QString> m_sessionId;
    std::unique_ptr<LiveMicStreamer> m_streamer;
    QString m_requestedTitle;
    QString m_stoppedWhy; // the audio stream ended on its own: told with the saved recording
    Generation m_starts; // a reset, discard or newer start makes a start still under way stale
    Generation m_polls;  // the one current polling loop
};
