#include "NetFixture.h"
#include "routes/Routes.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "sharing/MeetingPeopleStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;
using namespace std::chrono_literals;

namespace {
QJsonObject person(const QString& user, const QString& name)
{
    return QJsonObject{{"share_id", "s-" + user}, {"user_id", user}, {"name", name},
                       {"email", user + "@x.test"},  {"access", "edit"}, {"you", false}};
}

QJsonObject sharing(const QJsonArray& people, const QJsonObject& editor = {}, const QJsonArray& teammates = {})
{
    QJsonObject out{{"access", "owner"},
                    {"owner", QJsonObject{{"user_id", "u-you"}, {"name", "Ada Obi"}, {"you", true}}},
                    {"people", people}};
    if (!editor.isEmpty())
        out.insert("editor", editor);
    if (!teammates.isEmpty())
        out.insert("teammates", teammates);
    return out;
}

QJsonObject editor(const QString& name, bool you = false)
{
    return QJsonObject{{"user_id", you ? "u-you" : "u-" + name}, {"name", name}, {"you", you},
                       {"since", "2026-03-02T09:05:00Z"}};
}

MeetingPeopleData decoded(const QJsonObject& object)
{
    return MinutesAPI::decodeReply<MeetingPeopleData>(QJsonDocument(object).toJson());
}

struct Rig {
    NetFixture f;
    MeetingPeopleStore store{*f.minutes, {5ms, 5ms}};
    Rig() { standin::installSharingRoutes(f.server); }
    int count(const QByteArray& method, const QString& path) const { return f.server.count(method, path); }
};
} // namespace

class MeetingPeopleStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOncePerIdAndPollsOnlyAShared()
    {
        Rig rig;
        standin::setMeetingSharing(rig.f.server, "shared 1", sharing({person("u-t", "Tunde Bello")}));
        MeetingPeopleStore shared(*rig.f.minutes, {5ms, 5ms});

        rig.store.open(std::nullopt);
        QVERIFY(!rig.store.polling());
        rig.store.open(QStringLiteral("own/1"));
        shared.open(QStringLiteral("shared 1"));
        QTRY_VERIFY(rig.store.data().has_value());
        QCOMPARE(rig.f.server.requests("GET", "/history/*/people").first().target, QByteArray("/history/own%2F1/people"));
        // The shared meeting's store ticks at the same rate: by its third read the own one has ticked too.
        QTRY_VERIFY(rig.count("GET", "/history/shared%201/people") >= 3);
        QCOMPARE(rig.count("GET", "/history/own%2F1/people"), 1);
        QVERIFY(!rig.store.isShared());

        // The same id again neither restarts nor refetches.
        rig.store.open(QStringLiteral("own/1"));
        QCOMPARE(rig.count("GET", "/history/own%2F1/people"), 1);

        // Once the meeting is shared (the invite dialog applies its reply), the next tick reads it.
        rig.store.apply(decoded(sharing({person("u-t", "Tunde Bello")})));
        QTRY_VERIFY(rig.count("GET", "/history/own%2F1/people") >= 2);

        // After leaving, opening the same id keeps the poll stopped.
        rig.store.leave();
        rig.store.open(QStringLiteral("own/1"));
        QVERIFY(!rig.store.polling());
    }

    void anotherMeetingKeepsThePeopleUntilItsReplyAndDropsALateOne()
    {
        Rig rig;
        MeetingPeopleStore store(*rig.f.minutes, {10s, 10s}); // no poll tick takes the scripted reply
        standin::setMeetingSharing(rig.f.server, "a", sharing({person("u-t", "Tunde Bello")}));
        standin::setMeetingSharing(rig.f.server, "b", sharing({person("u-g", "Grace Mensah")}));
        store.open(QStringLiteral("a"));
        QTRY_VERIFY(store.data().has_value());
        QCOMPARE(store.data()->people.first().name, QStringLiteral("Tunde Bello"));

        // A slow reply for "a" is overtaken by the switch to "b"; it must not land over b's people.
        rig.f.server.script("GET", "/history/a/people", Reply::json(sharing({person("u-z", "Late Reply")})).after(150));
        QCoro::Task<void> late = store.refresh();
        store.open(QStringLiteral("b"));
        QCOMPARE(store.data()->people.first().name, QStringLiteral("Tunde Bello"));
        await(std::move(late));
        QVERIFY(store.data()->people.first().name != QStringLiteral("Late Reply"));
        QTRY_COMPARE(store.data()->people.first().name, QStringLiteral("Grace Mensah"));
        store.leave();
    }

    void editingLock()
    {
        Rig rig;
        // Unshared, or no data yet: editing starts at once without a lock.
        QVERIFY(await(rig.store.beginEditing()));
        rig.store.open(QStringLiteral("own"));
        QTRY_VERIFY(rig.store.data().has_value());
        QVERIFY(await(rig.store.beginEditing()));
        await(rig.store.endEditing());
        QCOMPARE(rig.count("POST", "/history/*/lock") + rig.count("DELETE", "/history/*/lock"), 0);

        // Someone else holds it: refused with the service's words, and the refresh names the holder.
        standin::setMeetingSharing(rig.f.server, "m 1", sharing({person("u-t", "Tunde Bello")}, editor("Tunde Bello")));
        MeetingPeopleStore viewer(*rig.f.minutes, {10s, 5ms});
        viewer.open(QStringLiteral("m 1"));
        QTRY_VERIFY(viewer.data().has_value());
        QVERIFY(!await(viewer.beginEditing()));
        QCOMPARE(viewer.lockError(), QStringLiteral("Tunde Bello is editing these minutes."));
        QCOMPARE(viewer.otherEditor(), std::optional<QString>(QStringLiteral("Tunde Bello")));
        QVERIFY(!viewer.holding());
        // Leaving while another holds the lock sends nothing.
        viewer.leave();

        // Free: taken, renewed while held, given back on end; a new attempt clears the old error.
        standin::setMeetingSharing(rig.f.server, "m 1", sharing({person("u-t", "Tunde Bello")}));
        MeetingPeopleStore editorStore(*rig.f.minutes, {10s, 5ms});
        editorStore.open(QStringLiteral("m 1"));
        QTRY_VERIFY(editorStore.data().has_value());
        QVERIFY(await(editorStore.beginEditing()));
        QVERIFY(editorStore.lockError().isEmpty());
        QTRY_VERIFY(rig.count("POST", "/history/m%201/lock") >= 4); // one refused, one taken, renewals
        QTRY_VERIFY(editorStore.data()->editor && editorStore.data()->editor->you);
        QVERIFY(!editorStore.otherEditor());
        await(editorStore.endEditing());
        QVERIFY(!editorStore.holding());
        QCOMPARE(rig.count("DELETE", "/history/m%201/lock"), 1);
        QVERIFY(!editorStore.data()->editor);

        // Leaving while the last reply shows the user holding the lock gives it back once.
        QVERIFY(await(editorStore.beginEditing()));
        QTRY_VERIFY(editorStore.data()->editor.has_value());
        editorStore.leave();
        QTRY_COMPARE(rig.count("DELETE", "/history/m%201/lock"), 2);
        QVERIFY(!editorStore.holding() && !editorStore.polling());
    }

    // Ending waits for a renewal still out, so the renewal cannot take the lock again after it; the lock is given
    // back even when the store goes meanwhile.
    void endingWhileARenewalIsOutReleasesAfterIt()
    {
        Rig rig;
        standin::setMeetingSharing(rig.f.server, "m1", sharing({person("u-t", "Tunde Bello")}));
        auto store = std::make_unique<MeetingPeopleStore>(*rig.f.minutes, MeetingPeopleTiming{10s, 5ms});
        store->open(QStringLiteral("m1"));
        QTRY_VERIFY(store->data().has_value());
        QVERIFY(await(store->beginEditing()));
        const int sent = rig.count("POST", "/history/m1/lock");
        rig.f.server.script("POST", "/history/m1/lock", Reply::empty(204).after(150));
        QTRY_VERIFY(rig.count("POST", "/history/m1/lock") > sent); // the held renewal is out

        bool ended = false;
        auto ending = [](MeetingPeopleStore* from, bool& done) -> QCoro::Task<void> {
            co_await from->endEditing();
            done = true;
        }(store.get(), ended);
        QVERIFY(!ended);
        store.reset();
        QTRY_COMPARE(rig.count("DELETE", "/history/m1/lock"), 1);
        QTRY_VERIFY(ended);
        QCOMPARE(rig.f.server.requests().last().method, QByteArray("DELETE"));
    }

    void signedOutLockAttemptShowsTheClientText()
    {
        Rig rig;
        standin::setMeetingSharing(rig.f.server, "m1", sharing({person("u-t", "Tunde Bello")}));
        rig.store.open(QStringLiteral("m1"));
        QTRY_VERIFY(rig.store.data().has_value());
        rig.f.tokens.removeTokens();
        QVERIFY(!await(rig.store.beginEditing()));
        QCOMPARE(rig.store.lockError(), QStringLiteral("Sign in again to continue."));
    }

    void freeNote_data()
    {
        QTest::addColumn<QList<QJsonObject>>("editors"); // one reply per entry; {} for nobody
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QString>("note");
        const QList<QJsonObject> released{editor("Tunde Ade Bello"), {}};
        QTest::newRow("released, asked") << released << true << "Tunde has finished editing. You can edit the minutes now.";
        QTest::newRow("released, not asked") << released << false << "";
        QTest::newRow("one other to another") << QList<QJsonObject>{editor("Tunde Bello"), editor("Grace Mensah")} << true
                                              << "";
        QTest::newRow("other then you") << QList<QJsonObject>{editor("Grace Mensah"), editor("Ada Obi", true)} << true
                                        << "Grace has finished editing. You can edit the minutes now.";
    }
    void freeNote()
    {
        QFETCH(QList<QJsonObject>, editors);
        QFETCH(bool, notify);
        QFETCH(QString, note);
        Rig rig;
        QSignalSpy changes(&rig.store, &MeetingPeople::changed);
        rig.store.setNotifyFree(notify);
        for (const QJsonObject& holder : editors)
            rig.store.apply(decoded(sharing({person("u-t", "Tunde Bello")}, holder)));
        QCOMPARE(rig.store.freeNote(), note);
        QCOMPARE(rig.store.notifyFree(), notify && note.isEmpty());
        // Equal replies announce nothing.
        const qsizetype before = changes.size();
        rig.store.apply(*rig.store.data());
        QCOMPARE(changes.size(), before);
        rig.store.dismissFreeNote();
        QVERIFY(rig.store.freeNote().isEmpty());
    }

    void assignees()
    {
        Rig rig;
        QVERIFY(rig.store.assignees().isEmpty());
        const QJsonArray teammates{QJsonObject{{"user_id", "u-k"}, {"name", "Kofi"}, {"email", "k@x"}, {"team_access", "edit"}}};
        rig.store.apply(decoded(sharing({person("u-t", "Tunde"), person("u-k", "Kofi")}, {}, teammates)));
        const QList<MeetingPeople::Assignee> expected{{"u-k", "Kofi"}, {"u-t", "Tunde"}, {"u-k", "Kofi"}};
        QCOMPARE(rig.store.assignees(), expected);
        rig.store.apply(decoded(sharing({})));
        QVERIFY(rig.store.assignees().isEmpty());
    }
};
BOARDLYN_TEST(MeetingPeopleStoreTest)
#include "MeetingPeopleStoreTest.moc"
