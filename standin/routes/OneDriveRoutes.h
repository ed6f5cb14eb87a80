#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace standin {
class StandIn;

// The account the fake identity platform signs in: the ID token's claims.
struct OneDriveIdentity {
    QJsonObject claims{{QStringLiteral("preferred_username"), QStringLiteral("ada.lovelace@outlook.test")},
                       {QStringLiteral("name"), QStringLiteral("Ada Lovelace")},
                       {QStringLiteral("tid"), QStringLiteral("9188040d-6c67-4c5b-b112-36a304b66dad")}};
};

// One file in the fake drive's folder "Boardlyn".
struct OneDriveFile {
    QString id;
    QString name;
    qint64 size = 0;
    QByteArray sha256; // hex
    QByteArray bytes;  // kept up to 8 MiB
    int writes = 0;
};

// The identity platform under "/common" and the drive under "/v1.0" of the stand-in's address.
void installOneDriveRoutes(StandIn& server);
OneDriveIdentity& oneDriveIdentity(StandIn& server);
QList<OneDriveFile> oneDriveFiles(StandIn& server);
std::optional<OneDriveFile> oneDriveFile(StandIn& server, const QString& id);
// The file is gone from the drive: its id answers 404.
void deleteOneDriveFile(StandIn& server, const QString& id);
// Every issued token stops working: refreshes answer invalid_grant, Graph answers 401.
void revokeOneDriveTokens(StandIn& server);
} // namespace standin
