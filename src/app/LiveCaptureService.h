#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The phase of an in-room capture. `done` carries the finished transcript's id, `failed` a message and a conflict flag.
struct LiveCapturePhase {
    enum class Kind { Done, Failed, Idle, Starting, Recording, Finishing };
    Kind kind = Kind::Idle;
    std::optional<QString> transcriptId; // done
    QString message;                     // failed
    bool conflict = false;               // failed

    static LiveCapturePhase of(Kind kind) { return {kind, std::nullopt, {}, false}; }
    static LiveCapturePhase done(std::optional<QString> id) { return {Kind::Done, std::move(id), {}, false}; }
    static LiveCapturePhase failed(const QString& message, bool conflict) { return {Kind::Failed, {}, message, conflict}; }
    bool operator==(const LiveCapturePhase&) const = default;
};

// The in-room live capture as the shell sees it. The meeting-capture area provides the real service to the
// composition root; until it does, the app holds an UnavailableLiveCapture and the start action says so.
class LiveCaptureService : public QObject {
    Q_OBJECT
public:
    using Phase = LiveCapturePhase;
    using QObject::QObject;

    virtual Phase phase() const = 0;
    virtual QString title() const = 0;
    virtual int segmentCount() const = 0;
    virtual std::optional<QString> sessionId() const = 0;
    bool isActive() const
    {
        const auto kind = phase().kind;
        return kind == Phase::Kind::Starting || kind == Phase::Kind::Recording || kind == Phase::Kind::Finishing;
    }

    // Recording with an open session: stops the microphone, moves to finishing at once, asks the service to stop.
    virtual QCoro::Task<void> stop() = 0;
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

// The app's capture while the meeting-capture area is not built: never starts, never active.
class UnavailableLiveCapture final : public LiveCaptureService {
    Q_OBJECT
public:
    using LiveCaptureService::LiveCaptureService;

    bool isAvailable() const override { return false; }
    Phase phase() const override { return {}; }
    QString title() const override { return {}; }
    int segmentCount() const override { return 0; }
    std::optional<QString> sessionId() const override { return std::nullopt; }
    QCoro::Task<void> stop() override { co_return; }
    void teardown() override {}
    QCoro::Task<void> postAction(QString, QString) override { co_return; }
    void reset() override {}
};
