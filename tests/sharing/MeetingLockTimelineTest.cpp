#include "NetFixture.h"
#include "routes/Routes.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "sharing/MeetingPeopleStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;
using namespace std::chrono_literals;

namespace {
const QString kMeeting = QStringLiteral("m 7");
const QString kLock = QStringLiteral("/history/m%207/lock");
const QString kPeople = QStringLiteral("/history/m%207/people");

QJsonObject shareOf(const QString& user, const QString& name, const QString& access = QStringLiteral("edit"))
{
    return QJsonObject{{"share_id", "s-" + user}, {"user_id", user},    {"name", name},
                       {"email", user + "@x.test"}, {"access", access}, {"you", false}};
}

// The demo user's meeting, shared with Tunde (who may edit).
QJsonObject sharedMeeting()
{
    return QJsonObject{{"access", "owner"},
                       {"owner", QJsonObject{{"user_id", "u-you"}, {"name", "Dana Demo"}, {"you", true}}},
                       {"people", QJsonArray{shareOf("u-tunde", "Tunde Bello")}}};
}

// A second signed-in client on the same stand-in: Tunde's.
struct SecondClient {
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens{secrets, prefs};
    std::unique_ptr<MinutesAPI> minutes;
    explicit SecondClient(NetFixture& f)
    {
        tokens.setTokens(QStringLiteral("tok-tunde"), QStringLiteral("refresh-tunde"));
        minutes = std::make_unique<MinutesAPI>(f.network, f.server.baseUrl(), tokens, f.refresher);
        standin::setSharingCaller(f.server, "tok-tunde", QStringLiteral("u-tunde"), QStringLiteral("Tunde Bello"));
    }
};

struct Timeline {
    NetFixture f;
    Timeline()
    {
        standin::installSharingRoutes(f.server);
        standin::setMeetingSharing(f.server, kMeeting, sharedMeeting());
    }
    int count(const QByteArray& method, const QString& path) const { return f.server.count(method, path); }
};
} // namespace

// The editing lock as the meeting page drives it, step by step against the stand-in, with short intervals.
class MeetingLockTimelineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A first read that fails is asked again on the next tick; once an unshared reply is in, the poll stops asking.
    void pollsUntilTheFirstReplyThenOnlyWhileShared()
    {
        Timeline t;
        t.f.server.script("GET", "/history/own/people", Reply::detail(503, "Busy"), 2);
        MeetingPeopleStore own(*t.f.minutes, {5ms, 10s});
        MeetingPeopleStore shared(*t.f.minutes, {5ms, 10s});
        own.open(QStringLiteral("own"));
        QTRY_VERIFY(own.data().has_value());
        QCOMPARE(t.count("GET", "/history/own/people"), 3);
        QVERIFY(!own.isShared());
        // The shared meeting's store ticks at the same rate: by its third read, the own one would have read again.
        shared.open(kMeeting);
        QTRY_VERIFY(t.count("GET", kPeople) >= 3);
        QCOMPARE(t.count("GET", "/history/own/people"), 3);
        await(own.leave());
        await(shared.leave());
    }

    // The read the page began on opening answers last, after the lock was taken: it must not put back the editor
    // of before.
    void aSlowReadFromBeforeTheLockIsDropped()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 10s});
        t.f.server.script("GET", kPeople, Reply::json(sharedMeeting()).after(800));
        QSignalSpy replies(&t.f.network, &QNetworkAccessManager::finished);
        store.open(kMeeting);
        QCoro::Task<bool> editing = store.beginEditing();
        QVERIFY(await(std::move(editing)));
        QTRY_VERIFY(store.data()->editor && store.data()->editor->you);
        QTRY_COMPARE(replies.count(), 4); // the opening read, the read before the lock, the lock, the read after it
        QVERIFY(store.data()->editor && store.data()->editor->you);
        store.leave();
        QTRY_COMPARE(t.count("DELETE", kLock), 1);
    }

    // A read begun while Tunde still edited answers after the user took the lock, before the read that follows the
    // lock: it must not mark the user's new lock as lost.
    void aReadFromBeforeTheLockDoesNotLoseIt()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 10s});
        store.open(kMeeting);
        QTRY_VERIFY(store.data().has_value());
        const auto editing = [](const char* user, const char* name, bool you) {
            QJsonObject meeting = sharedMeeting();
            meeting.insert("editor", QJsonObject{{"user_id", user}, {"name", name}, {"you", you},
                                                 {"since", "2026-12-18T09:05:00Z"}});
            return meeting;
        };
        int reads = 0;
        t.f.server.script(
            "GET", kPeople,
            [&reads, tunde = editing("u-tunde", "Tunde Bello", false), mine = editing("u-you", "Dana Demo", true)](
                const standin::Request&) { return ++reads == 1 ? Reply::json(tunde).after(150) : Reply::json(mine).after(400); },
            2);
        QSignalSpy replies(&t.f.network, &QNetworkAccessManager::finished);
        QCoro::Task<void> before = store.refresh();
        QVERIFY(await(store.beginEditing()));
        QTRY_COMPARE(replies.count(), 3); // the read from before, the lock, the read after it
        await(std::move(before));
        QVERIFY(store.holding());
        QVERIFY(store.lockLost().isEmpty());
        QVERIFY(store.data()->editor && store.data()->editor->you);
        store.leave();
        QTRY_COMPARE(t.count("DELETE", kLock), 1);
    }

    // Edit before any reply: the people are read first, then the lock is taken; Edit says it is waiting meanwhile.
    void editingBeforeTheFirstReplyTakesTheLock()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 10s});
        t.f.server.script("GET", kPeople, Reply::json(sharedMeeting()).after(100));
        store.open(kMeeting);
        QSignalSpy changes(&store, &MeetingPeople::changed);
        QCoro::Task<bool> editing = store.beginEditing();
        QVERIFY(store.takingLock());
        QVERIFY(await(std::move(editing)));
        QVERIFY(!store.takingLock());
        QVERIFY(store.holding());
        QCOMPARE(t.count("POST", kLock), 1);
        QTRY_VERIFY(store.data()->editor && store.data()->editor->you);
        QVERIFY(!changes.isEmpty());
        store.leave();
        QTRY_COMPARE(t.count("DELETE", kLock), 1);
    }

    // When nothing can be read, nobody knows whether someone else edits: Edit is refused with a reason.
    void editingWithNoReplyIsRefused()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 10s});
        t.f.server.script("GET", kPeople, Reply::detail(503, "Busy"), 2);
        store.open(kMeeting);
        QTRY_COMPARE(t.count("GET", kPeople), 1);
        QVERIFY(!await(store.beginEditing()));
        QCOMPARE(store.lockError(), MeetingPeopleStore::kUnknownSharing);
        QCOMPARE(t.count("POST", kLock), 0);
        // Asked again once the service answers.
        QVERIFY(await(store.beginEditing()));
        QVERIFY(store.lockError().isEmpty());
        QVERIFY(store.holding());
        await(store.endEditing());
    }

    // Renewed at its interval while held, never after it is given back.
    void renewsWhileHeldOnly()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {5ms, 5ms});
        store.open(kMeeting);
        QTRY_VERIFY(store.data().has_value());
        QSignalSpy ended(&store, &MeetingPeopleStore::lockRequestEnded);
        QVERIFY(await(store.beginEditing()));
        QTRY_VERIFY(ended.count() >= 3); // three renewals have come back
        QCOMPARE(ended.first().first().toByteArray(), QByteArray("POST"));
        await(store.endEditing());
        const int posts = t.count("POST", kLock);
        QCOMPARE(t.count("DELETE", kLock), 1);
        QVERIFY(!t.f.server.data().value("sharing.locks").toObject().contains(kMeeting));
        // Polls go on at the renewal's rate; by three more of them a renewal would have gone out.
        const int gets = t.count("GET", kPeople);
        QTRY_VERIFY(t.count("GET", kPeople) >= gets + 3);
        QCOMPARE(t.count("POST", kLock), posts);
    }

    // A renewal slower than the interval: the ticks meanwhile send nothing more, so once it is back no pile of
    // renewals goes out behind it, and the lock is given back at once.
    void oneRenewalAtATime()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 5ms});
        store.open(kMeeting);
        QTRY_VERIFY(store.data().has_value());
        QVERIFY(await(store.beginEditing()));
        t.f.server.script("POST", kLock, Reply::empty(204).after(300)); // the first renewal is slow
        int postsAtTheEnd = -1;
        std::optional<QCoro::Task<void>> ending;
        connect(&store, &MeetingPeopleStore::lockRequestEnded, &store, [&] {
            // The slow renewal is back: the user leaves the editor there and then.
            if (ending)
                return;
            postsAtTheEnd = t.count("POST", kLock);
            ending.emplace(store.endEditing());
        });
        QTRY_VERIFY(ending.has_value());
        await(std::move(*ending));
        QCOMPARE(t.count("DELETE", kLock), 1);
        QCOMPARE(t.count("POST", kLock), postsAtTheEnd);
        QCOMPARE(postsAtTheEnd, 2); // the take and the slow renewal
    }

    // Edit again while the release of the last edit still waits behind a slow renewal: the take goes out on the
    // same line, after the release, so the service ends with the lock held by the user.
    void aTakeAfterAReleaseReachesTheServiceAfterIt()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 100ms});
        store.open(kMeeting);
        QTRY_VERIFY(store.data().has_value());
        QVERIFY(await(store.beginEditing()));
        t.f.server.script("POST", kLock, Reply::empty(204).after(300)); // the next renewal is slow
        QList<QByteArray> seen;
        std::optional<QCoro::Task<void>> ending;
        connect(&t.f.server, &standin::StandIn::requestReceived, &store, [&](const standin::Request& request) {
            if (request.path() != kLock.toUtf8())
                return;
            seen.append(request.method);
            // The user goes back while the renewal is out, and presses Edit at once.
            if (seen.size() == 1)
                ending.emplace(store.endEditing());
        });
        QTRY_VERIFY(ending.has_value());
        QVERIFY(await(store.beginEditing()));
        await(std::move(*ending));
        QCOMPARE(seen, (QList<QByteArray>{"POST", "DELETE", "POST"})); // renewed, given back, taken again
        QVERIFY(store.holding());
        QCOMPARE(
            t.f.server.data().value("sharing.locks").toObject().value(kMeeting).toObject().value("user_id").toString(),
            QStringLiteral("u-you"));
        store.leave();
        QTRY_COMPARE(t.count("DELETE", kLock), 2);
    }

    // A renewal the service refuses ends the user's hold: the editor says who edits now, nothing is given back for
    // the other person's lock, and no more renewals go out. A renewal that never reached the service changes nothing.
    void aLostLockIsShownAndALostConnectionIsNot()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 5ms});
        store.open(kMeeting);
        QTRY_VERIFY(store.data().has_value());
        QVERIFY(await(store.beginEditing()));
        QSignalSpy ended(&store, &MeetingPeopleStore::lockRequestEnded);

        t.f.server.script("POST", kLock, [](const standin::Request&) {
            Reply lost = Reply::empty(204);
            lost.drop = true;
            return lost;
        });
        QTRY_VERIFY(ended.count() >= 2); // the dropped renewal and one after it
        QVERIFY(store.holding());
        QVERIFY(store.lockLost().isEmpty());

        // Tunde's lock replaces the user's, as after the user's ran out.
        QJsonObject taken = sharedMeeting();
        taken.insert("editor", QJsonObject{{"user_id", "u-tunde"}, {"name", "Tunde Bello"}, {"you", false},
                                           {"since", "2026-12-18T09:05:00Z"}});
        standin::setMeetingSharing(t.f.server, kMeeting, taken);
        QTRY_VERIFY(!store.lockLost().isEmpty());
        QVERIFY(!store.holding());
        QTRY_VERIFY(store.lockLost().startsWith(QStringLiteral("Tunde Bello is editing these minutes now.")));
        QVERIFY(store.lockLost().contains(QStringLiteral("What you typed stays in the editor")));
        const int posts = t.count("POST", kLock);
        await(store.endEditing());
        QVERIFY(store.lockLost().isEmpty());
        QCOMPARE(t.count("DELETE", kLock), 0);
        // Tunde still holds it.
        QCOMPARE(standin::meetingSharing(t.f.server, kMeeting).value("editor").toObject().value("name").toString(),
                 QStringLiteral("Tunde Bello"));
        QTRY_VERIFY(store.data()->editor.has_value());
        QCOMPARE(t.count("POST", kLock), posts);
    }

    // Leaving mid-edit gives the lock back even when no reply has shown it as the user's.
    void leavingMidEditReleasesWhatIsHeld()
    {
        Timeline t;
        auto store = std::make_unique<MeetingPeopleStore>(*t.f.minutes, MeetingPeopleTiming{10s, 10s});
        store->open(kMeeting);
        QTRY_VERIFY(store->data().has_value());
        t.f.server.script("GET", kPeople, Reply::detail(503, "Busy"));
        QVERIFY(await(store->beginEditing()));
        QTRY_COMPARE(t.count("GET", kPeople), 2); // the refresh after taking failed
        QVERIFY(!store->data()->editor);
        store->leave();
        store.reset();
        QTRY_COMPARE(t.count("DELETE", kLock), 1);
        QVERIFY(!t.f.server.data().value("sharing.locks").toObject().contains(kMeeting));
    }

    // The page goes while the lock is being taken: it is given straight back once granted.
    void leavingWhileTakingGivesItBack()
    {
        Timeline t;
        MeetingPeopleStore store(*t.f.minutes, {10s, 10s});
        store.open(kMeeting);
        QTRY_VERIFY(store.data().has_value());
        t.f.server.script("POST", kLock, Reply::empty(204).after(100));
        QCoro::Task<bool> editing = store.beginEditing();
        store.leave();
        QVERIFY(!await(std::move(editing)));
        QVERIFY(!store.holding());
        QTRY_COMPARE(t.count("DELETE", kLock), 1);
    }

    // Two clients on one meeting: the second sees the first's lock and cannot edit until it is given back.
    void aSecondClientWaitsForTheFirst()
    {
        Timeline t;
        SecondClient tunde(t.f);
        MeetingPeopleStore mine(*t.f.minutes, {10s, 10s});
        MeetingPeopleStore theirs(*tunde.minutes, {10s, 10s});
        mine.open(kMeeting);
        theirs.open(kMeeting);
        QTRY_VERIFY(mine.data().has_value() && theirs.data().has_value());
        QCOMPARE(theirs.access(), QStringLiteral("edit"));
        QVERIFY(await(mine.beginEditing()));

        QVERIFY(!await(theirs.beginEditing()));
        QCOMPARE(theirs.lockError(), QStringLiteral("Dana Demo is editing these minutes."));
        QTRY_COMPARE(theirs.otherEditor(), std::optional<QString>(QStringLiteral("Dana Demo")));
        QVERIFY(!theirs.holding());

        await(mine.endEditing());
        QVERIFY(await(theirs.beginEditing()));
        QVERIFY(theirs.lockError().isEmpty());
        QVERIFY(theirs.holding());
        await(mine.refresh());
        QCOMPARE(mine.otherEditor(), std::optional<QString>(QStringLiteral("Tunde Bello")));
        // Now the first is the one refused.
        QVERIFY(!await(mine.beginEditing()));
        QCOMPARE(mine.lockError(), QStringLiteral("Tunde Bello is editing these minutes."));
        theirs.leave();
        QTRY_COMPARE(t.count("DELETE", kLock), 2);
    }

    // A lock not renewed runs out on the service; the other client may then take it.
    void anUnrenewedLockRunsOut()
    {
        Timeline t;
        SecondClient tunde(t.f);
        standin::setLockTimeToLive(t.f.server, 50);
        MeetingPeopleStore mine(*t.f.minutes, {10s, 10s});
        MeetingPeopleStore theirs(*tunde.minutes, {10s, 10s});
        mine.open(kMeeting);
        theirs.open(kMeeting);
        QTRY_VERIFY(mine.data().has_value() && theirs.data().has_value());
        QVERIFY(await(mine.beginEditing()));
        standin::setLockTimeToLive(t.f.server, 60000); // Tunde's, once taken, stays
        QTRY_VERIFY(await(theirs.beginEditing()));
        // The user's next read shows the lock gone to Tunde while the editor is still open.
        await(mine.refresh());
        QVERIFY(mine.lockLost().startsWith(QStringLiteral("Tunde Bello is editing these minutes now.")));
        QVERIFY(!mine.holding());
        theirs.leave();
    }
};
BOARDLYN_TEST(MeetingLockTimelineTest)
#include "MeetingLockTimelineTest.moc"
