#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/MinutesCatalogue.h"

#include <QJsonObject>

using standin::Reply;

class MinutesCatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyQuery_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first page") << qint64(0) << QString() << QString() << "history?light=1&limit=30&offset=0";
        QTest::newRow("next page, filters")
            << qint64(30) << "c&1" << "R+D" << "history?light=1&limit=30&offset=30&company=c%261&q=R%2BD";
    }
    void historyQuery()
    {
        QFETCH(qint64, offset);
        QFETCH(QString, company);
        QFETCH(QString, search);
        QFETCH(QString, expected);
        minutes::HistoryQuery q;
        q.offset = offset;
        if (!company.isEmpty())
            q.company = company;
        q.search = search;
        QCOMPARE(minutes::historyPath(q), expected);
    }

    void callsAndBodies()
    {
        NetFixture f;
        f.server.script("PUT", "/minutes/choice/*", Reply::json(QJsonObject{{"choice", QJsonObject{{"template_ref", "t"}}}}));
        f.server.script("POST", "/history/*/lock", Reply::empty(204));
        f.server.script("POST", "/actions/assigned/*", Reply::empty(204));
        f.server.script("PATCH", "/me/name", Reply::json(QJsonObject{{"display_name", "Ada"}}));
        f.server.script("GET", "/me", Reply::text("null", 200, "application/json"));

        const auto resolved = await(minutes::saveLayoutChoice(*f.minutes, "t 1", std::nullopt, QStringLiteral("lh")));
        QCOMPARE(*resolved->choice->templateRef, QStringLiteral("t"));
        QCOMPARE(f.server.last().target, QByteArray("/minutes/choice/t%201"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"templateRef", QJsonValue::Null}, {"letterhead", "lh"}}));

        await(minutes::lockMeeting(*f.minutes, "m/1", true));
        QCOMPARE(f.server.last().target, QByteArray("/history/m%2F1/lock"));
        await(minutes::completeAssigned(*f.minutes, "a1", true, QString()));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"done", true}}));
        QCOMPARE(await(minutes::setDisplayName(*f.minutes, "  Ada  ")).displayName, QStringLiteral("Ada"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"displayName", "Ada"}}));
        QVERIFY(!await(minutes::profile(*f.minutes)));
    }
};
BOARDLYN_TEST(MinutesCatalogueTest)
#include "MinutesCatalogueTest.moc"
