#include "MemoryPreferences.h"
#include "StandIn.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "library/TitleFromFileName.h"
#include "app/UsageEvent.h"
#include "platform/Preferences.h"
#include "routes/Routes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRegularExpression>

class ShellHelpersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleFromFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("underscores and hyphens") << "board_meeting-2024-03.m4a" << "Board meeting 2024 03";
        // Only what follows the last dot is cut, so "report.final.mp3" leaves "report.final" and
        // the inner dot stays.
        QTest::newRow("last dot only") << "report.final.mp3" << "Report.final";
        QTest::newRow("no extension") << "minutes" << "Minutes";
        QTest::newRow("non-ASCII first letter") << QStringLiteral("ärger.wav") << QStringLiteral("Ärger");
        // Nothing is left once marks and blanks are gone, so the fixed fallback title is expected
        // rather than an empty one.
        QTest::newRow("only blanks and marks") << " _ - _.wav" << "Untitled recording";
        QTest::newRow("tabs trimmed") << "\tagm\t.wav" << "Agm";
        // Upper-casing ß gives two letters, so the title is one character longer than the name
        // without its extension.
        QTest::newRow("German sharp s") << QStringLiteral("ßig.wav") << QStringLiteral("SSig");
    }
    void titleFromFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        // The leading :: is needed: inside the class the plain name finds this slot, which hides
        // the free function.
        QCOMPARE(::titleFromFileName(fileName), title);
    }

    void usageEventBody()
    {
        const QJsonObject body = QJsonDocument::fromJson(UsageEvent::body(QStringLiteral("id-1"), QStringLiteral("2.1"))).object();
        QCOMPARE(body.value(QStringLiteral("eventType")).toString(), QStringLiteral("desktop_open"));
        QCOMPARE(body.value(QStringLiteral("visitorId")).toString(), QStringLiteral("id-1"));
        // eventData is JSON text inside a string, not a nested object, so the next check compares
        // it exactly, key order included.
        QVERIFY(body.value(QStringLiteral("eventData")).isString());
        QCOMPARE(body.value(QStringLiteral("eventData")).toString(), QStringLiteral(R"({"os":"linux","site":"com","v":"2.1"})"));
        // A null version is sent as "0", so the "v" key is still there.
        const QJsonObject noVersion = QJsonDocument::fromJson(UsageEvent::body(QStringLiteral("id-1"), QString())).object();
        QCOMPARE(noVersion.value(QStringLiteral("eventData")).toString(), QStringLiteral(R"({"os":"linux","site":"com","v":"0"})"));
    }

    void usageEventRequestAndStableDeviceId()
    {
        standin::StandIn server;
        standin::installAppRoutes(server);
        QVERIFY(server.start());
        MemoryPreferences prefs;
        QNetworkAccessManager network;
        UsageEvent::trackEvent(network, server.baseUrl(), prefs, QStringLiteral("1.4.0"));
        // The post is asynchronous, so wait for it to arrive before reading the stored id and the
        // request.
        QTRY_COMPARE(server.count("POST", QStringLiteral("/track")), 1);
        const QString id = prefs.string(UsageEvent::kDeviceIdKey);
        // The preferences began empty, so this id was made and stored by the call above:
        // lower-case hex, without braces.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")).match(id).hasMatch());
        const standin::Request first = server.last();
        QCOMPARE(first.header("User-Agent"), QByteArray("Boardlyn-Linux/1.4.0"));
        QCOMPARE(first.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!first.hasHeader("Authorization"));
        QCOMPARE(first.json().toObject().value(QStringLiteral("visitorId")).toString(), id);

        // A later launch sends the same id; a failing service changes nothing.
        server.script("POST", QStringLiteral("/track"), standin::Reply::detail(503, QStringLiteral("down")));
        // The same preferences stand for the next launch, so the stored id must be reused.
        UsageEvent::trackEvent(network, server.baseUrl(), prefs, QStringLiteral("1.4.0"));
        QTRY_COMPARE(server.count("POST", QStringLiteral("/track")), 2);
        QCOMPARE(server.last().json().toObject().value(QStringLiteral("visitorId")).toString(), id);
        QCOMPARE(prefs.string(UsageEvent::kDeviceIdKey), id);
    }
};

BOARDLYN_TEST(ShellHelpersTest)
#include "ShellHelpersTest.moc"
