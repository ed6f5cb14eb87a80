#pragma once
#include "BrowserOpener.h"
#include "FakeClock.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "onedrive/OneDrive.h"
#include "platform/FileWorkQueue.h"
#include "routes/OneDriveRoutes.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUrlQuery>

// A OneDrive client against the stand-in's fake identity platform and drive, with memory secrets and a fixed clock.
struct DriveRig {
    standin::StandIn server;
    QNetworkAccessManager network;
    MemorySecretStore secrets;
    BrowserOpener opener;
    FakeClock clock;
    QTemporaryDir dir;
    FileWorkQueue fileWork;
    // Declared last so that it is destroyed first, while the network, secrets, clock and file work
    // handed to it still exist.
    std::unique_ptr<OneDrive> drive;

    DriveRig()
    {
        if (!server.start())
            qFatal("stand-in did not start");
        standin::installOneDriveRoutes(server);
        writeSettings(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    }

    QString folder() const { return dir.filePath(QStringLiteral("OneDrive")); }
    QString keptPath() const { return folder() + QStringLiteral("/onedrive.json"); }
    QString settingsPath() const { return dir.filePath(QStringLiteral("OneDrive.json")); }

    void writeSettings(const QString& clientId)
    {
        const QString base = server.baseUrl().toString();
        QJsonObject settings{{QStringLiteral("AUTHORITY"), base + QStringLiteral("/common")},
                             {QStringLiteral("GRAPH"), base + QStringLiteral("/v1.0/")}};
        // A null id leaves the key out altogether; an empty but non-null one would still be
        // written.
        if (!clientId.isNull())
            settings.insert(QStringLiteral("CLIENT_ID"), clientId);
        QFile file(settingsPath());
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write settings");
        file.write(QJsonDocument(settings).toJson());
    }

    void writeKept(const QByteArray& bytes)
    {
        QDir().mkpath(folder());
        QFile file(keptPath());
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write kept file");
        file.write(bytes);
    }

    QByteArray readKept() const
    {
        QFile file(keptPath());
        // A missing file and an empty one both come back as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Makes the client and waits until its start-up reads have answered.
    OneDrive& make(OneDrive::Timings timings = {}, std::optional<QString> appUser = QStringLiteral("user-1"))
    {
        drive = std::make_unique<OneDrive>(
            OneDrive::Parts{network, secrets, opener, clock, folder(), settingsPath(), fileWork}, timings);
        if (appUser)
            drive->setAppUser(appUser);
        if (!QTest::qWaitFor([this] { return drive->restored(); }, 5000))
            qFatal("OneDrive did not restore");
        return *drive;
    }

    // Signs in through the following browser and waits until it is connected.
    void connect()
    {
        await(drive->signIn());
        // A cancelled sign-in also returns without an error, so the account is what proves the
        // connection.
        if (!drive->account())
            qFatal("not connected");
    }

    std::optional<QString> storedToken()
    {
        const SecretStore::Read read = await(secrets.read(OneDrive::kSecretService, OneDrive::kSecretAccount));
        return read.ok() ? std::optional<QString>(read.secret) : std::nullopt;
    }

    int tokenRequests(const QString& grant) const
    {
        int count = 0;
        for (const standin::Request& request : server.requests("POST", QStringLiteral("/common/oauth2/v2.0/token"))) {
            // The body is form-encoded, so it parses as a URL query; authorization_code counts
            // sign-ins and refresh_token counts renewals.
            if (QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(QStringLiteral("grant_type")) == grant)
                ++count;
        }
        return count;
    }
};
