#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "auth/AccountCalls.h"

#include <QJsonObject>

using standin::Reply;

class AccountCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The name goes out trimmed; the profile read takes a JSON null as no profile.
    void nameAndProfile()
    {
        NetFixture f;
        f.server.script("PATCH", "/me/name", Reply::json(QJsonObject{{"display_name", "Ada"}}));
        f.server.script("GET", "/me", Reply::text("null", 200, "application/json"));

        QCOMPARE(await(account::setDisplayName(*f.minutes, "  Ada  ")).displayName, QStringLiteral("Ada"));
        // The reply spells the field display_name, but the request must spell it displayName.
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"displayName", "Ada"}}));
        QVERIFY(!await(account::profile(*f.minutes)));
    }
};
BOARDLYN_TEST(AccountCallsTest)
#include "AccountCallsTest.moc"
