/*
 * Runs the sharing calls against a scripted test server and checks both the decoded result and the
 * request that went out. A test builds its own NetFixture, scripts a reply, awaits the call and
 * then reads the server's last request. That order matters, because the next request replaces the
 * one being checked. The ids hold spaces, slashes or a question mark, so the checks also cover
 * path encoding.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "sharing/SharingCalls.h"

#include <QJsonArray>
#include <QJsonObject>

using standin::Reply;

namespace {
QJsonObject peopleReply()
{
    return QJsonObject{{"access", "owner"},
                       {"owner", QJsonObject{{"user_id", "u1"}, {"name", "Ada"}, {"you", true}}},
                       {"people", QJsonArray{}}};
}
} // namespace

class SharingCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAndTheirNullRules()
    {
        NetFixture f;
        // A successful reply whose body is the JSON value null gives an empty result from both
        // list calls, which is neither an error nor an empty list.
        f.server.script("GET", "/history/shared", Reply::text("null", 200, "application/json"));
        f.server.script("GET", "/actions/assigned", Reply::text("null", 200, "application/json"));
        f.server.script("GET", "/history/*/people", Reply::json(peopleReply()));

        QVERIFY(!await(sharing::sharedMeetings(*f.minutes)));
        QVERIFY(!await(sharing::assignedActions(*f.minutes)));
        // Left raw, the question mark would end the path and start a query, so the id must arrive
        // as m%201%3Fx.
        const auto people = await(sharing::meetingPeople(*f.minutes, QStringLiteral("m 1?x")));
        // The owner's own access with an empty people list counts as not shared.
        QVERIFY(people && people->owner.you && !people->isShared());
        QCOMPARE(f.server.last().target, QByteArray("/history/m%201%3Fx/people"));
    }

    void writesAndTheirBodies()
    {
        NetFixture f;
        f.server.script("PATCH", "/history/*/people/*", Reply::json(peopleReply()));
        f.server.script("POST", "/history/*/people", Reply::json(peopleReply()));
        f.server.script("POST", "/actions/assigned/*", Reply::empty(204));

        await(
            sharing::setPersonAccess(*f.minutes, QStringLiteral("m 1"), QStringLiteral("s/2"), QStringLiteral("view")));
        QCOMPARE(f.server.last().method, QByteArray("PATCH"));
        // Both ids are encoded separately; a raw slash in s/2 would add a path segment.
        QCOMPARE(f.server.last().target, QByteArray("/history/m%201/people/s%2F2"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"access", "view"}}));
        await(sharing::invitePeople(*f.minutes, QStringLiteral("m1"), {QStringLiteral("u2"), QStringLiteral("u3")},
                                    QStringLiteral("edit"), QString()));
        // An invitation sends its empty note as "", whereas completing an action with an empty
        // note leaves the key out.
        QCOMPARE(f.server.last().json().toObject(),
                 (QJsonObject{{"userIds", QJsonArray{"u2", "u3"}}, {"access", "edit"}, {"note", ""}}));
        await(sharing::completeAssigned(*f.minutes, "a1", true, QString()));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"done", true}}));
    }

    // Taking the editing lock posts to it and giving it back deletes it, the meeting id encoded.
    void lockTakesAndGivesBack_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("take") << true << QByteArray("POST");
        QTest::newRow("give back") << false << QByteArray("DELETE");
    }
    void lockTakesAndGivesBack()
    {
        QFETCH(bool, locked);
        QFETCH(QByteArray, method);
        NetFixture f;
        f.server.script(method, "/history/*/lock", Reply::empty(204));
        await(sharing::lockMeeting(*f.minutes, "m/1", locked));
        QCOMPARE(f.server.last().method, method);
        QCOMPARE(f.server.last().target, QByteArray("/history/m%2F1/lock"));
    }
};
BOARDLYN_TEST(SharingCallsTest)
#include "SharingCallsTest.moc"
