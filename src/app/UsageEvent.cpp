/*
 * Builds and posts one JSON event that tells the service the desktop program was opened.
 * trackEvent puts the request together, takes the visitor id from the preferences and hands the
 * coroutine to detached, so its caller does not wait. The id is made once and then read back,
 * which lets later starts send the same one.
 */
#include "app/UsageEvent.h"

#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "json/Json.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUuid>

namespace {

struct EventData {
    QString os;
    QString site;
    QString v;
    BOARDLYN_JSON_FIELDS(EventData, os, site, v)
};

struct Event {
    QString eventType;
    QString eventData; // EventData as compact JSON text
    QString visitorId;
    BOARDLYN_JSON_FIELDS(Event, eventType, eventData, visitorId)
};

// Request and body are taken by value because the coroutine can outlive its caller's locals;
// network is only referenced and has to stay alive until the exchange ends.
QCoro::Task<void> send(QNetworkAccessManager& network, QNetworkRequest request, QByteArray body)
{
    const QByteArray method("POST");
    QCoro::Task<HttpOutcome> exchange =
        httpExchange(network, std::move(request), method, std::move(body), std::chrono::seconds(60), lcApp());
    co_await exchange; // nothing is read from the reply
}

} // namespace

namespace UsageEvent {

QString deviceId(Preferences& preferences)
{
    // A missing id and an empty stored one are treated alike: both lead to a new id.
    QString id = preferences.string(kDeviceIdKey);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        preferences.setValue(kDeviceIdKey, id);
    }
    return id;
}

QString versionText(const QString& version)
{
    return version.isEmpty() ? QStringLiteral("0") : version;
}

QByteArray body(const QString& visitorId, const QString& version)
{
    // Objects are written with sorted keys, so the compact text is {"os":…,"site":…,"v":…}.
    const EventData data{QStringLiteral("linux"), QStringLiteral("com"), versionText(version)};
    // The inner object is encoded first and then placed as a string, so its quotes are escaped in
    // the outer JSON.
    const Event event{QStringLiteral("desktop_open"), QString::fromUtf8(json::encodeBytes(data)), visitorId};
    return json::encodeBytes(event);
}

void trackEvent(QNetworkAccessManager& network, const QUrl& apiBase, Preferences& preferences, const QString& version)
{
    QNetworkRequest request(ServiceAddresses::appendingPathComponent(apiBase, u"track"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("User-Agent", "Boardlyn-Linux/" + versionText(version).toUtf8());
    // The arguments are evaluated before detached runs, so preferences are read, and perhaps
    // written, during this call and not later.
    detached(&network, send(network, request, body(deviceId(preferences), version)), "usage event");
}

} // namespace UsageEvent
