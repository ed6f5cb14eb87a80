/*
 * Checks what WebEngineStart::chromiumFlags returns for a user id and an environment: flags ending
 * in --no-sandbox for root, or no value when nothing needs to change. The _data function fills the
 * table, and Qt Test runs the function of the same name once per row, each with a newly built
 * environment.
 */
#include "TestRegistry.h"

#include "editor/WebEngineStart.h"

#include <QTest>

class WebEngineStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rootTurnsTheSandboxOffKeepingTheUsersFlags_data()
    {
        QTest::addColumn<uint>("euid");
        QTest::addColumn<QString>("flags");       // QTWEBENGINE_CHROMIUM_FLAGS; null: not set
        QTest::addColumn<bool>("sandboxOffVar");  // QTWEBENGINE_DISABLE_SANDBOX set
        QTest::addColumn<QString>("expected");    // null: the environment stays as it is
        // The u suffix is needed: Qt Test checks each value against its column's type, here uint.
        QTest::newRow("root, nothing set") << 0u << QString() << false << "--no-sandbox";
        QTest::newRow("root, empty flags") << 0u << "" << false << "--no-sandbox";
        // The outer spaces go but the double space inside stays.
        QTest::newRow("root keeps the user's flags") << 0u << " --disable-gpu  --lang=en " << false
                                                     << "--disable-gpu  --lang=en --no-sandbox";
        QTest::newRow("root, already off by flag") << 0u << "--disable-gpu --no-sandbox" << false << QString();
        // A plain substring search would find --no-sandbox inside this flag and wrongly add
        // nothing.
        QTest::newRow("root, a longer flag is not the same") << 0u << "--no-sandbox-for-gpu" << false
                                                             << "--no-sandbox-for-gpu --no-sandbox";
        QTest::newRow("root, already off by variable") << 0u << "--disable-gpu" << true << QString();
        QTest::newRow("a user") << 1000u << "--disable-gpu" << false << QString();
        QTest::newRow("a user, nothing set") << 1000u << QString() << false << QString();
    }
    void rootTurnsTheSandboxOffKeepingTheUsersFlags()
    {
        QFETCH(uint, euid);
        QFETCH(QString, flags);
        QFETCH(bool, sandboxOffVar);
        QFETCH(QString, expected);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
        // An empty string is not null, so the "empty flags" row still sets the variable.
        if (!flags.isNull())
            environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
        if (sandboxOffVar)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        const std::optional<QByteArray> result = WebEngineStart::chromiumFlags(euid, environment);
        QCOMPARE(result.has_value(), !expected.isNull());
        // Rows expecting no change have no value to dereference.
        if (result)
            QCOMPARE(QString::fromUtf8(*result), expected);
    }
};

BOARDLYN_TEST(WebEngineStartTest)
#include "WebEngineStartTest.moc"
