/*
 * Turns the browser's redirect to a loopback port into one sign-in outcome. start() opens the
 * port, code() arms the time limit and suspends, and handle() judges each request and passes a
 * code or an error to finish(). m_outcome is the shared state: the redirect and the timeout both
 * go through finish(), and an outcome that comes before code() is called is kept for it. start()
 * has to come first, as code() opens no port itself.
 */
#include "onedrive/LoopbackSignIn.h"

#include "onedrive/OneDriveShared.h"
#include "platform/SignalOrGone.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

LoopbackSignIn::LoopbackSignIn(QString state, QObject* parent)
    : QObject(parent), m_state(std::move(state)),
      m_listener([this](const LoopbackListener::Request& request) { return handle(request); }, this)
{
    connect(&m_listener, &LoopbackListener::timedOut, this, [this] {
        finish({std::nullopt, OneDriveFailure(QStringLiteral("The Microsoft sign-in took too long. Try again."))});
    });
}

quint16 LoopbackSignIn::start()
{
    if (!m_listener.listen())
        throw OneDriveFailure(m_listener.errorString());
    return m_listener.port();
}

QCoro::Task<std::optional<QString>> LoopbackSignIn::code(std::chrono::milliseconds limit)
{
    // An outcome already recorded is used at once; waiting here then could miss a signal that has
    // already gone by.
    if (!m_outcome) {
        // The object can be destroyed while the coroutine is suspended, so no member may be
        // touched after the wait until this is checked.
        const QPointer<LoopbackSignIn> self(this);
        m_listener.startTimer(limit);
        SignalOrGone<LoopbackSignIn> finishing(this, &LoopbackSignIn::finished);
        co_await finishing;
        if (!self) // its sign-in went away: no code
            co_return std::nullopt;
    }
    m_listener.stopTimer();
    const Outcome outcome = *m_outcome;
    if (outcome.error)
        throw *outcome.error;
    co_return outcome.code;
}

void LoopbackSignIn::finish(Outcome outcome)
{
    if (m_outcome)
        return;
    // Stored before the signal is queued, so the woken code() finds a value to read.
    m_outcome = std::move(outcome);
    // Woken from the event loop, never from inside the answer being written.
    QMetaObject::invokeMethod(this, &LoopbackSignIn::finished, Qt::QueuedConnection);
}

LoopbackListener::Answer LoopbackSignIn::handle(const LoopbackListener::Request& request)
{
    using Status = QHttpServerResponder::StatusCode;
    const LoopbackListener::Answer notFound{Status::NotFound, {}};
    const QUrl& url = request.target;
    // Browsers also ask for things like /favicon.ico; such a request gets a 404 and leaves the
    // wait running.
    if (request.method != "GET" || !url.isValid() || !(url.path().isEmpty() || url.path() == QLatin1String("/")))
        return notFound;

    QHash<QString, QString> query;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // The first of two equal names counts: code=a followed by code=b gives a.
        if (!query.contains(name))
            query.insert(name, value);
    }
    const QString code = QStringLiteral("code");
    const QString error = QStringLiteral("error");
    if (!query.contains(code) && !query.contains(error))
        return notFound;
    // Checked before the error or code is acted on: a redirect from an earlier sign-in gets a page
    // but cannot end this one.
    if (!query.contains(QStringLiteral("state")) || query.value(QStringLiteral("state")) != m_state)
        return {Status::BadRequest, page(false, QStringLiteral("This sign-in link is out of date."))};
    // An error wins when the redirect carries a code as well.
    if (query.contains(error)) {
        QString message;
        if (query.value(error) == QLatin1String("access_denied"))
            message = QStringLiteral("You didn\u2019t allow Boardlyn to save to your OneDrive.");
        else if (query.contains(QStringLiteral("error_description")))
            message = onedrive_detail::firstLine(query.value(QStringLiteral("error_description")));
        else
            message = QStringLiteral("Microsoft didn\u2019t sign you in.");
        finish({std::nullopt, OneDriveFailure(message)});
        return {Status::BadRequest, page(false, message)};
    }
    finish({query.value(code), std::nullopt});
    return {Status::Ok, page(true, std::nullopt)};
}

QByteArray LoopbackSignIn::page(bool success, const std::optional<QString>& message)
{
    // The message can come from the redirect's error_description, so the characters that begin a
    // tag or an entity are taken out and the rest shows as text.
    static const QRegularExpression markup(QStringLiteral("[<>&]"));
    const QString text = message.value_or(QStringLiteral("Something went wrong.")).remove(markup);
    const QString heading = success ? QStringLiteral("You\u2019re signed in to OneDrive")
                                    : QStringLiteral("OneDrive wasn\u2019t connected");
    const QString paragraph = success ? QStringLiteral("You can close this tab and go back to Boardlyn.")
                                      : text + QStringLiteral(" Go back to Boardlyn to try again.");
    const QString document =
        QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>") + heading +
        QStringLiteral("</title>\n<body style=\"font:16px -apple-system,Segoe UI,sans-serif;display:grid;"
                       "place-items:center;height:100vh;margin:0;color:#0D1B2A;background:#fff\">\n"
                       "<div style=\"text-align:center;max-width:420px\"><h1 style=\"font-size:22px;margin:0 0 8px\">") +
        heading + QStringLiteral("</h1><p style=\"color:#5A6576;margin:0\">") + paragraph +
        QStringLiteral("</p></div>");
    return document.toUtf8();
}
