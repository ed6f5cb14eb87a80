#pragma once
#include "capture/LiveCaptureService.h"

#include <QStringList>

// A capture driven by hand: tests and screens set its phase and read which calls reached it.
class FakeLiveCaptureService final : public LiveCaptureService {
    Q_OBJECT
public:
    using LiveCaptureService::LiveCaptureService;

    Phase phase() const override { return m_phase; }
    QString title() const override { return m_title; }
    QDateTime startedAt() const override { return m_startedAt; }
    QList<LiveCaptureSegment> segments() const override { return m_segments; }
    std::optional<QString> sessionId() const override { return m_session; }

    void setPhase(const Phase& phase);
    void setTitle(const QString& title);
    void setSegmentCount(int count); // that many placeholder lines
    void setSegments(const QList<LiveCaptureSegment>& segments);
    void setStartedAt(const QDateTime& at) { m_startedAt = at; }
    void setSessionId(std::optional<QString> id) { m_session = std::move(id); }
    // While held, postAction() waits for releaseActions(), like a request still on the wire.
    void holdActions() { m_held = true; }
    void releaseActions();

    QCoro::Task<void> start(QString title) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> discard() override;
    QCoro::Task<void> takeOver() override;
    void teardown() override { calls.append(QStringLiteral("teardown")); }
    QCoro::Task<void> postAction(QString action, QString sessionId) override;
    void reset() override;

    QStringList calls; // "start:<title>", "stop", "discard", "takeOver", "teardown", "postAction:<action>:<id>", "reset", in order

Q_SIGNALS:
    void actionsReleased();

private:
    bool m_held = false;
    Phase m_phase;
    QString m_title;
    QList<LiveCaptureSegment> m_segments;
    QDateTime m_startedAt;
    std::optional<QString> m_session;
};

// The capture of a build without the microphone path: never starts, never active.
class UnavailableLiveCapture final : public LiveCaptureService {
    Q_OBJECT
public:
    using LiveCaptureService::LiveCaptureService;

    bool isAvailable() const override { return false; }
    Phase phase() const override { return {}; }
    QString title() const override { return {}; }
    QDateTime startedAt() const override { return {}; }
    QList<LiveCaptureSegment> segments() const override { return {}; }
    std::optional<QString> sessionId() const override { return std::nullopt; }
    QCoro::Task<void> start(QString) override { co_return; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> discard() override { co_return; }
    QCoro::Task<void> takeOver() override { co_return; }
    void teardown() override {}
    QCoro::Task<void> postAction(QString, QString) override { co_return; }
    void reset() override {}
};
