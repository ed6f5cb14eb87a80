#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <chrono>

class QLoggingCategory;
class QNetworkAccessManager;

// One HTTP round trip shared by the service clients: the status is read first, redirects are followed only
// within the same scheme, host and port (so a bearer token never goes elsewhere), and the time-out is our own
// timer, so a time-out and a cancellation stay apart in the log.
struct HttpOutcome {
    bool reached = false; // an HTTP status arrived with the whole body
    bool timedOut = false;
    int status = 0;
    QByteArray body;

    bool ok() const { return reached && status >= 200 && status <= 299; }
};

QCoro::Task<HttpOutcome> httpExchange(QNetworkAccessManager& network, QNetworkRequest request, QByteArray method,
                                      std::optional<QByteArray> body, std::chrono::milliseconds timeout,
                                      const QLoggingCategory& category);

// The address as logs may show it: scheme, host, port and path; no query, no user info, no fragment.
QString loggableUrl(const QUrl& url);
