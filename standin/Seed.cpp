#include "Seed.h"

#include "StandIn.h"
#include "routes/OneDriveRoutes.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace standin {

void installServiceRoutes(StandIn& server)
{
    // Each area's routes are installed here as its client lands.
    installBookRoutes(server);
    installCompanyPageRoutes(server);
    installCompaniesRoutes(server);
    installAuthRoutes(server);
    installAppRoutes(server);
    installTemplatesRoutes(server);
    installLibraryRoutes(server);
    installTranscriptionRoutes(server);
    installCaptureRoutes(server);
    installMinutesRoutes(server);
    installSharingRoutes(server);
    installOneDriveRoutes(server);
    installEditorRoutes(server);
}

void seedDemo(StandIn& server)
{
    QJsonArray accounts = server.data().value(QStringLiteral("accounts")).toArray();
    accounts.append(QJsonObject{
        {QStringLiteral("uid"), QStringLiteral("demo-user")},
        {QStringLiteral("email"), QString::fromLatin1(demoEmail)},
        {QStringLiteral("password"), QString::fromLatin1(demoPassword)},
        {QStringLiteral("display_name"), QStringLiteral("Dana Demo")},
        {QStringLiteral("email_verified"), true},
    });
    server.data().insert(QStringLiteral("accounts"), accounts);
    seedDemoBook(server);
    seedDemoCompanyPages(server);
    seedDemoShared(server);
    seedDemoAuth(server);
    seedDemoTemplates(server);
    setHistory(server, demoHistory(QDateTime::currentDateTimeUtc()));
    seedDemoSharing(server);
    seedDemoCapture(server);
}

} // namespace standin
