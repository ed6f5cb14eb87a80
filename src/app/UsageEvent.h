#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

class Preferences;
class QNetworkAccessManager;

// The start-up usage event: one anonymous POST of "desktop_open" to "track", fire and forget.
namespace UsageEvent {
inline const QString kDeviceIdKey = QStringLiteral("bl_desktop_device_id");

// The installation id, made (lower-case UUID) and stored on first use.
QString deviceId(Preferences& preferences);
// "0" when the version is empty.
QString versionText(const QString& version);
// The request body: eventType, eventData (a JSON text with sorted keys) and visitorId.
QByteArray body(const QString& visitorId, const QString& version);
// Sends the event and returns at once; nothing is read from the reply and nothing is reported.
void trackEvent(QNetworkAccessManager& network, const QUrl& apiBase, Preferences& preferences,
                const QString& version);
} // namespace UsageEvent
