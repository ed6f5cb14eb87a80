#pragma once
#include "auth/LoopbackListener.h"
#include "onedrive/OneDriveTypes.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

// One OneDrive sign-in's wait for the browser: the loopback listener, the state it expects and the first outcome
// (a code, no code when cancelled, or a failure). Only the first outcome counts; later redirects still get a page.
class LoopbackSignIn : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        std::optional<QString> code;
        std::optional<OneDriveFailure> error;
    };

    explicit LoopbackSignIn(QString state, QObject* parent = nullptr);

    const QString& state() const { return m_state; }
    // Starts the listener and returns its port; throws OneDriveFailure with the network error.
    quint16 start();
    quint16 port() const { return m_listener.port(); }
    // The code (none when cancelled); throws the failure. Gives up after `limit`.
    QCoro::Task<std::optional<QString>> code(std::chrono::milliseconds limit);
    // Records the outcome unless one was recorded, and wakes the waiting code().
    void finish(Outcome outcome);
    // Stops listening.
    void cancel() { m_listener.close(); }

    LoopbackListener::Answer handle(const LoopbackListener::Request& request);
    static QByteArray page(bool success, const std::optional<QString>& message);

Q_SIGNALS:
    void finished();

private:
    QString m_state;
    LoopbackListener m_listener;
    std::optional<Outcome> m_outcome;
};
