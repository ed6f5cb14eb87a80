#include "app/UsageEvent.h"

#include "net/ServiceAddresses.h"
#include "platform/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

namespace UsageEvent {

QString deviceId(Preferences& preferences)
{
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
    // QJsonObject keeps its keys sorted, so the compact text is {"os":…,"site":…,"v":…}.
    const QJsonObject data{{QStringLiteral("os"), QStringLiteral("linux")},
                           {QStringLiteral("site"), QStringLiteral("com")},
                           {QStringLiteral("v"), versionText(version)}};
    const QString eventData = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    const QJsonObject outer{{QStringLiteral("eventType"), QStringLiteral("desktop_open")},
                            {QStringLiteral("eventData"), eventData},
                            {QStringLiteral("visitorId"), visitorId}};
    return QJsonDocument(outer).toJson(QJsonDocument::Compact);
}

void trackEvent(QNetworkAccessManager& network, const QUrl& apiBase, Preferences& preferences, const QString& version)
{
    QNetworkRequest request(ServiceAddresses::appendingPathComponent(apiBase, u"track"));
    request.setTransferTimeout(60000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("User-Agent", "Boardlyn-Linux/" + versionText(version).toUtf8());
    QNetworkReply* reply = network.post(request, body(deviceId(preferences), version));
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace UsageEvent
