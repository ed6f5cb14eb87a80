#pragma once
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// One live transcript line as the service sends it.
struct LiveCaptureSegment {
    QString speaker;
    QString text;
    bool operator==(const LiveCaptureSegment&) const = default;
};

// The phase of an in-room capture. `done` carries the finished transcript's id (and, when the sound stopped reaching
// the service before the user stopped, what happened and what was saved), `failed` a message and a conflict flag.
struct LiveCapturePhase {
    enum class Kind { Done, Failed, Idle, Starting, Recording, Finishing };
    Kind kind = Kind::Idle;
    std::optional<QString> transcriptId; // done
    QString message;                     // failed; done: why the recording stopped on its own
    bool conflict = false;               // failed

    static LiveCapturePhase of(Kind kind) { return {kind, std::nullopt, {}, false}; }
    static LiveCapturePhase done(std::optional<QString> id, QString why = {})
    {
        return {Kind::Done, std::move(id), std::move(why), false};
    }
    static LiveCapturePhase failed(const QString& message, bool conflict) { return {Kind::Failed, {}, message, conflict}; }
    bool operator==(const LiveCapturePhase&) const = default;
};

// The in-room live capture as the shell and the meetings screen see it. The app holds the real one (RoomCaptureService);
// one that is not available (isAvailable() false) has its start action say so.
class LiveCaptureService : public QObject {
    Q_OBJECT
public:
    using Phase = LiveCapturePhase;
    using QObject::QObject;

    virtual Phase phase() const = 0;
    virtual QString title() const = 0;
    virtual QDateTime startedAt() const = 0;
    virtual QList<LiveCaptureSegment> segments() const = 0;
    virtual int segmentCount() const { return int(segments().size()); }
    virtual std::optional<QString> sessionId() const = 0;
    bool isActive() const
    {
        const auto kind = phase().kind;
        return kind == Phase::Kind::Starting || kind == Phase::Kind::Recording || kind == Phase::Kind::Finishing;
    }

    // Starts an in-room capture titled `title`; does nothing while active. Outcomes show only in the phase.
    virtual QCoro::Task<void> start(QString title) = 0;
    // Recording with an open session: stops the microphone, moves to finishing at once, asks the service to stop.
    virtual QCoro::Task<void> stop() = 0;
    // Throws the capture away on the service (when one runs) and locally.
    virtual QCoro::Task<void> discard() = 0;
    // After a conflict: stops the capture the service already runs for the user and starts again.
    virtual QCoro::Task<void> takeOver() = 0;
    virtual void teardown() = 0;
    // Never reports a failure to the caller.
    virtual QCoro::Task<void> postAction(QString action, QString sessionId) = 0;
    virtual void reset() = 0;

    // False while this build has no live capture: nothing can start, and the start action tells the user.
    virtual bool isAvailable() const { return true; }

Q_SIGNALS:
    // The phase, title or lines changed.
    void changed();
};
