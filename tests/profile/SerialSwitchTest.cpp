#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/NativeHistoryService.h"
#include "profile/SerialSwitch.h"
#include "routes/Routes.h"

#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
// Member order matters: history uses parts of f and the writer keeps a pointer to history, so each
// is built after what it needs and destroyed before it.
struct SwitchRig {
    NetFixture f;
    NativeHistoryService history{f.network, f.server.baseUrl(), f.tokens, f.refresher, f.events};
    SerialSwitch toggle{[service = &history](bool value) -> QCoro::Task<bool> {
        QCoro::Task<void> writing = service->setAutoDelete(value);
        co_await writing;
        co_return value;
    }};

    explicit SwitchRig(bool start)
    {
        standin::installLibraryRoutes(f.server);
        standin::setProfile(f.server, QJsonObject{{"auto_delete_transcripts", start}});
        toggle.setConfirmed(start);
    }
    // Empty when the server has no boolean for the setting, which keeps a missing value apart from
    // false.
    std::optional<bool> held() const
    {
        const QJsonValue value = standin::profile(const_cast<standin::StandIn&>(f.server)).value("auto_delete_transcripts");
        return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
    }
};
} // namespace

class SerialSwitchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two quick flips while the service fails or succeeds: the switch always ends on what the service holds, and
    // writes go one at a time.
    void overlappingWrites_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<int>("writes");
        QTest::addColumn<bool>("shown");
        // Starting from true, a failed write of false leaves true confirmed. The second flip asks
        // for true as well, so one request is enough and the second reply is not used.
        QTest::newRow("both would fail") << true << true << 1 << true;
        QTest::newRow("first fails") << true << false << 1 << true;
        // The first write stores false; the second, back to true, fails, so the switch returns to
        // false after two requests.
        QTest::newRow("second fails") << false << true << 2 << false;
        QTest::newRow("both succeed") << false << false << 2 << true;
    }
    void overlappingWrites()
    {
        QFETCH(bool, firstFails);
        QFETCH(bool, secondFails);
        QFETCH(int, writes);
        QFETCH(bool, shown);
        SwitchRig rig(true);
        const auto reply = [](bool fails) {
            return fails ? Reply::detail(503, "busy").after(100) : Reply();
        };
        if (firstFails)
            rig.f.server.script("PATCH", "/me/auto-delete", reply(true));
        else
            rig.f.server.script("PATCH", "/me/auto-delete", [&rig](const standin::Request&) {
                // The scripted reply stores the value itself, so that held() reflects the first
                // write.
                standin::setProfile(rig.f.server, QJsonObject{{"auto_delete_transcripts", false}});
                return Reply::empty(204).after(100);
            });
        if (secondFails)
            rig.f.server.script("PATCH", "/me/auto-delete", reply(true), 1);
        rig.toggle.flip(false);
        QVERIFY(!rig.toggle.on());
        QTRY_COMPARE(rig.f.server.count("PATCH", "/me/auto-delete"), 1);
        rig.toggle.flip(true);
        QVERIFY(rig.toggle.on());
        QTRY_VERIFY(!rig.toggle.writing());
        QVERIFY(repliesHandled(rig.f.network, rig.f.server.baseUrl()));
        QCOMPARE(rig.f.server.count("PATCH", "/me/auto-delete"), writes);
        QCOMPARE(rig.toggle.on(), shown);
        QCOMPARE(rig.toggle.on(), rig.held().value());
        QCOMPARE(rig.toggle.confirmed(), rig.held().value());
    }

    // A value read elsewhere is shown, unless the user's own change is on its way.
    void followsTheLoadedValue()
    {
        SwitchRig rig(false);
        QSignalSpy changed(&rig.toggle, &SerialSwitch::changed);
        rig.toggle.setConfirmed(true);
        QVERIFY(rig.toggle.on());
        QCOMPARE(changed.count(), 1);
        rig.toggle.flip(false);
        // Arrives while the write of false is under way, so the switch keeps showing false.
        rig.toggle.setConfirmed(true);
        QVERIFY(!rig.toggle.on());
        QTRY_VERIFY(!rig.toggle.writing());
        QVERIFY(!rig.toggle.on());
        QCOMPARE(rig.held(), std::optional<bool>(false));
    }
};
BOARDLYN_TEST(SerialSwitchTest)
#include "SerialSwitchTest.moc"
