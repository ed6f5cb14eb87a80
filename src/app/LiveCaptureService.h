/*
 * Stands in for a live capture where none can run: queries answer with empty or default values,
 * and commands finish without changing state or emitting a signal.
 */
#pragma once
#include "capture/LiveCaptureService.h"

// The app's capture in a build without the microphone path: never starts, never active.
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
    // The co_return makes this a coroutine, so callers get a real task to await, one that ends
    // without doing any work.
    QCoro::Task<void> start(QString) override { co_return; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> discard() override { co_return; }
    QCoro::Task<void> takeOver() override { co_return; }
    void teardown() override {}
    QCoro::Task<void> postAction(QString, QString) override { co_return; }
    void reset() override {}
};
