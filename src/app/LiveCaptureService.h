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

// The in-room live capture as the shell sees it. The meeting-capture area provides the real service and installs it
// with setShared() before the shell starts; until then shared() is an idle capture that never starts.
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

    static LiveCaptureService& shared();
    static void setShared(LiveCaptureService* service);

Q_SIGNALS:
    // The phase, title or lines changed.
    void changed();
};

// A capture driven by hand: tests and screens set its phase and read which calls reached it.
class FakeLiveCaptureService final : public LiveCaptureService {
    Q_OBJECT
public:
    using LiveCaptureService::LiveCaptureService;

    Phase phase() const override { return m_phase; }
    QString title() const override { return m_title; }
    int segmentCount() const override { return m_segments; }
    std::optional<QString> sessionId() const override { return m_session; }

    void setPhase(const Phase& phase);
    void setTitle(const QString& title);
    void setSegmentCount(int count);
    void setSessionId(std::optional<QString> id) { m_session = std::move(id); }
    // While held, postAction() waits for releaseActions(), like a request still on the wire.
    void holdActions() { m_held = true; }
    void releaseActions();

    QCoro::Task<void> stop() override;
    void teardown() override { calls.append(QStringLiteral("teardown")); }
    QCoro::Task<void> postAction(QString action, QString sessionId) override;
    void reset() override;

    QStringList calls; // "stop", "teardown", "postAction:<action>:<id>", "reset", in order

Q_SIGNALS:
    void actionsReleased();

private:
    bool m_held = false;
    Phase m_phase;
    QString m_title;
    int m_segments = 0;
    std::optional<QString> m_session;
};
