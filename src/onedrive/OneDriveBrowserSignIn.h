#pragma once
#include "onedrive/OneDriveShared.h"
#include "onedrive/OneDriveState.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

class LoopbackSignIn;
class OneDriveTokens;
class QObject;
class UrlOpener;

// The browser half of connecting an account: a loopback listener, the authorisation page opened with PKCE, and the
// code it sends back exchanged for tokens. One sign-in waits at a time.
class OneDriveBrowserSignIn {
public:
    struct Parts {
        QObject& context; // the client: the listener's parent, gone means the sign-in is dropped
        OneDriveState& state;
        OneDriveTokens& tokens;
        UrlOpener& opener;
        std::chrono::milliseconds limit; // how long the browser may take to come back
        std::function<void()> ended;     // the wait ended (the window may come to the front again)
    };
    explicit OneDriveBrowserSignIn(Parts parts) : m_parts(std::move(parts)) {}

    // The token reply of a completed sign-in; none when it was cancelled, taken over by another sign-in or the
    // connection ended meanwhile (the wait has then ended). Throws OneDriveFailure with the user's words. After a
    // reply, the wait is still open until end(), so that nothing else starts while the caller records it.
    QCoro::Task<std::optional<onedrive_detail::TokenReply>> run();
    // Ends the wait (the listener closes) and tells the client.
    void end();
    // Ends a waiting sign-in quietly: run() returns none.
    void cancel();
    bool waiting() const { return !m_waiting.isNull(); }
    bool connecting() const { return m_connecting; }
    quint16 port() const;

private:
    Parts m_parts;
    QPointer<LoopbackSignIn> m_waiting;
    bool m_connecting = false;
};
