/*
 * Destroys a DeadlineAlerts object while one of its changes is still unanswered and checks that
 * the late reply is dealt with without it. The server delays its PATCH reply, a listener on the
 * shared network manager tells when that reply is in, and the recorded body shows what had been
 * sent.
 */
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "profile/DeadlineAlerts.h"
#include "profile/SerialSwitch.h"
#include "routes/Routes.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using standin::Reply;

class DeadlineAlertsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The alerts go with their page while a switch's write is on its way: the reply that then arrives reaches
    // nothing of theirs (under the sanitizers a read of the gone switch's writer fails here).
    void goneWhileASwitchWrites()
    {
        ServicesRig rig;
        standin::installProfileRoutes(rig.server);
        standin::setAlertSettings(rig.server, QJsonObject{{"email", true}, {"push", false}, {"weekly", true}});
        rig.make();
        rig.signIn(QStringLiteral("u1"));
        auto alerts = std::make_unique<DeadlineAlerts>(rig.services->pelmar());
        await(alerts->load());
        QVERIFY(alerts->loaded());
        rig.server.script("PATCH", "/pelmar/alerts/settings",
                          Reply::json(QJsonObject{{"settings", QJsonObject{{"email", true}, {"push", true}, {"weekly", true}}}})
                              .after(50));
        bool answered = false;
        QObject watching;
        // The listener hangs on the network manager, not on the alerts, so it still hears the
        // reply after they are gone. It is connected after the load, whose GET has the same path
        // and would set the flag too early.
        QObject::connect(&rig.services->network(), &QNetworkAccessManager::finished, &watching,
                         [&answered](QNetworkReply* reply) {
                             answered = answered || reply->url().path() == QLatin1String("/pelmar/alerts/settings");
                         });
        alerts->toggle(DeadlineAlerts::Setting::Push).flip(true);
        // The request has to be at the server before the reset; otherwise no write would be under
        // way.
        QTRY_COMPARE(rig.server.count("PATCH", "/pelmar/alerts/settings"), 1);
        alerts.reset();
        QTRY_VERIFY(answered);
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.server.requests("PATCH", "/pelmar/alerts/settings").last().json().toObject(),
                 (QJsonObject{{"push", true}}));
    }
};
BOARDLYN_TEST(DeadlineAlertsTest)
#include "DeadlineAlertsTest.moc"
