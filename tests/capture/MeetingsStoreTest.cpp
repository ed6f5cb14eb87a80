/*
 * Runs the meetings store and its calendar client against a scripted server and checks what they
 * send, what they keep and which error they show. A test that needs the server builds its own
 * StoreRig, places canned answers on it, awaits a store or client call, then reads both the
 * store's state and the requests that the server recorded. Pure lookups on link and platform key
 * need no rig. Two tests delay a reply so that it arrives after a newer load or after clear();
 * there the test must see the first request on the server before it goes on.
 */
#include "CaptureRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "capture/MeetingsStore.h"
#include "platform/Detached.h"

using standin::Reply;

namespace {
// Member order matters: the calendar client is built from parts of CaptureRig, and the store is
// built on the client. Members are destroyed in reverse, so the store goes before the client it
// was given.
struct StoreRig : CaptureRig {
    CalendarConnectService calendar{network, server.baseUrl(), tokens, refresher};
    MeetingsStore store{*general, calendar};
};

// Google is configured but the only connection is Outlook, so a Google connection can still be
// offered. The null email is there to check that JSON null is read as an absent value.
QJsonObject connectedStatus()
{
    return {{QStringLiteral("connected"), true},
            {QStringLiteral("google_configured"), true},
            {QStringLiteral("outlook_configured"), false},
            {QStringLiteral("connections"), QJsonArray{QJsonObject{{QStringLiteral("provider"), QStringLiteral("outlook")},
                                                                   {QStringLiteral("email"), QJsonValue::Null}}}}};
}
// The title is made from the id, so meeting("e1", true) is called "Board e1". The link is the same
// for each meeting; tests tell them apart by id or count.
QJsonObject meeting(const QString& id, bool capturing)
{
    return {{QStringLiteral("event_id"), id},
            {QStringLiteral("title"), QStringLiteral("Board ") + id},
            {QStringLiteral("meeting_url"), QStringLiteral("https://zoom.us/j/1")},
            {QStringLiteral("capturing"), capturing}};
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. A failed QCOMPARE or QVERIFY leaves the slot at once, so a size check
// placed before first() also guards that call.
class MeetingsStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void platformForLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("key");
        // The host is in capitals, so matching has to ignore case.
        QTest::newRow("zoom capitals") << "https://US02WEB.ZOOM.US/j/123" << "zoom";
        // The host here is example.com and zoom.us stands only in the query: the whole link is
        // searched, not just its host.
        QTest::newRow("zoom mentioned anywhere") << "https://example.com/?next=zoom.us" << "zoom";
        QTest::newRow("teams work") << "https://teams.microsoft.com/l/meetup-join/x" << "teams";
        QTest::newRow("teams personal") << "https://teams.live.com/meet/9" << "teams";
        QTest::newRow("meet") << "https://meet.google.com/abc-defg-hij" << "meet";
        // "webex" is a known key for platformName(), yet a Webex link gives no platform. Adding a
        // link rule for it would break this row.
        QTest::newRow("webex never from a link") << "https://acme.webex.com/meet/x" << "";
        QTest::newRow("other") << "https://example.com/room" << "";
    }
    void platformForLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, key);
        // No platform is folded into an empty string, which is why the rows without a match have
        // an empty key.
        QCOMPARE(MeetingsStore::platformForLink(link).value_or(QString()), key);
    }

    void platformName()
    {
        // Compares the whole badge, so a change of letter, name or colour fails here.
        QCOMPARE(MeetingsStore::platformName(QStringLiteral("webex")),
                 std::optional(PlatformBadge{QStringLiteral("W"), QStringLiteral("Webex"), QColor(0x0E9F7E)}));
        QCOMPARE(MeetingsStore::platformName(QStringLiteral("teams"))->name, QStringLiteral("Microsoft Teams"));
        // Keys are matched exactly: "Zoom" with a capital finds nothing, unlike links, where case
        // is ignored.
        QVERIFY(!MeetingsStore::platformName(QStringLiteral("Zoom")));
        QVERIFY(!MeetingsStore::platformName(std::nullopt));
    }

    void loadReadsEverythingAndFiltersTheRoomCapture()
    {
        StoreRig rig;
        standin::setCalendar(rig.server, connectedStatus(), QJsonArray{meeting("e1", true), meeting("e2", false)});
        standin::setScheduledNotetakers(rig.server, QJsonArray{QJsonObject{{QStringLiteral("session_id"), QStringLiteral("s1")}}});
        // This session is running, but its source is live_mic, so the store must leave it out of
        // active().
        rig.setStatus(QStringLiteral("cap-room"), QStringLiteral("recording"), {{QStringLiteral("source"), QStringLiteral("live_mic")}});
        await(rig.store.load());
        QVERIFY(rig.store.isLoaded());
        QVERIFY(rig.store.status()->canConnectGoogle());
        // An absent email must stay distinct from an empty one, so null becomes nullopt and not
        // "".
        QCOMPARE(rig.store.status()->connections.first().email, std::nullopt);
        QCOMPARE(rig.store.upcoming().size(), 2);
        QCOMPARE(rig.store.scheduled().size(), 1);
        QVERIFY(!rig.store.active());
        QVERIFY(!rig.store.error());

        // Calendar requests: appended path, bearer, Accept, no renewal header games.
        const auto status = rig.server.requests("GET", QStringLiteral("/meetings/calendar/status"));
        // The count proves that one load asks for the status once, and it makes the first() calls
        // below valid.
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(status.first().header("Accept"), QByteArray("application/json"));
        QVERIFY(!status.first().hasHeader("X-Time-Zone"));

        // A notetaker (any other source) is shown.
        rig.setStatus(QStringLiteral("cap-room"), QStringLiteral("processing"));
        rig.setStatus(QStringLiteral("bot-7"), QStringLiteral("in_meeting"), {{QStringLiteral("source"), QStringLiteral("notetaker")}});
        // Only the active session is refreshed here; active() must change without another full
        // load.
        await(rig.store.refreshActive());
        QCOMPARE(rig.store.active()->sessionId, QStringLiteral("bot-7"));
    }

    // A failing calendar must not blank the page: the load goes on to the other lists, keeps the
    // meetings it had and reports the error beside them.
    void calendarFailureKeepsTheRest()
    {
        StoreRig rig;
        standin::setCalendar(rig.server, connectedStatus(), QJsonArray{meeting("e1", true)});
        await(rig.store.load());
        rig.server.script("GET", QStringLiteral("/meetings/calendar/status"),
                          Reply::text(R"({"detail":"nope"})", 401, "application/json"));
        // Set only after the first load, so finding this entry later proves that the failing load
        // still read the notetakers.
        standin::setScheduledNotetakers(rig.server, QJsonArray{QJsonObject{{QStringLiteral("session_id"), QStringLiteral("s9")}}});
        await(rig.store.load());
        // The message joins the status code and the raw body, here 401 and the JSON text, without
        // picking out "detail".
        QCOMPARE(rig.store.error(), std::optional(QStringLiteral(R"(Server error 401: {"detail":"nope"})")));
        QCOMPARE(rig.store.upcoming().size(), 1);
        QCOMPARE(rig.store.scheduled().size(), 1);
        QCOMPARE(rig.refresher.calls, 0); // the calendar client never renews
        // A later good read clears it; a calendar that is not connected empties the list.
        standin::setCalendar(rig.server, QJsonObject{{QStringLiteral("connected"), false},
                                                     {QStringLiteral("google_configured"), false},
                                                     {QStringLiteral("outlook_configured"), true},
                                                     {QStringLiteral("connections"), QJsonArray()}},
                             {});
        await(rig.store.load());
        QVERIFY(!rig.store.error());
        QVERIFY(rig.store.upcoming().isEmpty());
        // Nothing is connected now, but google_configured is false, so Google still can't be
        // offered.
        QVERIFY(!rig.store.status()->canConnectGoogle());
    }

    // Expected texts for the calendar client: a readable body follows the code after a colon,
    // otherwise the code stands alone with a full stop.
    void calendarErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("503 empty") << 503 << QByteArray() << "Server error 503.";
        QTest::newRow("raw body") << 500 << QByteArray("<h1>oops</h1>") << "Server error 500: <h1>oops</h1>";
        // The bytes FF FE are not valid UTF-8, so the body is dropped and the text is the same as
        // for an empty one.
        QTest::newRow("not utf-8") << 502 << QByteArray("\xff\xfe") << "Server error 502.";
        // A success status with an incomplete body is a reading error, not a server error: missing
        // keys are not filled with defaults. The expected text is taken from DataFormatError
        // itself, so rewording it there needs no change here.
        QTest::newRow("2xx missing key") << 200 << QByteArray(R"({"connected":true})")
                                         << DataFormatError(DataFormatError::Direction::Reading).text();
        // 204 counts as success but brings no body, and a status can't be read from nothing.
        QTest::newRow("204 to status") << 204 << QByteArray()
                                       << DataFormatError(DataFormatError::Direction::Reading).text();
    }
    void calendarErrors()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        StoreRig rig;
        rig.server.script("GET", QStringLiteral("/meetings/calendar/status"), Reply::text(body, status));
        // Calls the client directly, because the store catches such errors and keeps them in
        // error(). UserError is the type asked for in both the server and the format rows.
        const auto error = awaitError<UserError>(rig.calendar.status());
        QCOMPARE(error.text(), text);
    }

    void blankTokenSendsNothing()
    {
        StoreRig rig;
        // A token of nothing but white space counts as signed out, so the call must fail before
        // the network is used.
        rig.tokens.setTokens(QStringLiteral(" \n\t"));
        const auto error = awaitError<CalendarConnectError>(rig.calendar.upcoming());
        QCOMPARE(error.text(), QStringLiteral("You are signed out. Sign in again to connect a calendar."));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Ids and provider names go into addresses, so characters with a meaning there must be
    // escaped, or the request would reach another path or carry an extra parameter.
    void eventIdsAndProvidersAreEncoded()
    {
        StoreRig rig;
        standin::setCalendar(rig.server, connectedStatus(), QJsonArray{meeting("a/b", false)});
        await(rig.store.setCapture(QStringLiteral("a/b"), true));
        // The slash in "a/b" becomes %2F, which keeps the id one path segment.
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/calendar/a%2Fb/capture")), 1);
        // The list shows the new flag as soon as the call has been awaited; the caller need not
        // reload.
        QVERIFY(rig.store.upcoming().first().capturing);
        await(rig.store.setCapture(QStringLiteral("a/b"), false));
        // Switching off has its own path ending in /off and sends no body.
        const auto off = rig.server.requests("POST", QStringLiteral("/meetings/calendar/a%2Fb/capture/off"));
        QCOMPARE(off.size(), 1);
        QVERIFY(off.first().body.isEmpty());
        QVERIFY(!rig.store.error());
        // An empty id is refused before anything is sent.
        rig.server.clearRequests();
        // The await returns normally; the refusal shows only in error().
        await(rig.store.setCapture(QString(), true));
        QVERIFY(rig.store.error());
        QVERIFY(rig.server.requests().isEmpty());

        await(rig.store.disconnect(QStringLiteral("google&x")));
        const auto disc = rig.server.requests("POST", QStringLiteral("/meetings/calendar/disconnect"));
        QCOMPARE(disc.size(), 1);
        // The raw target is compared, because a decoded one would hide the escaping. Left as it
        // is, the "&" would end the provider at "google" and start a second parameter.
        QCOMPARE(disc.first().target, QByteArray("/meetings/calendar/disconnect?provider=google%26x"));
    }

    void submitNowAndScheduled()
    {
        StoreRig rig;
        // No start time means capture now, which goes to /meetings/capture; a start time sends the
        // meeting to /meetings/schedule instead.
        await(rig.store.submit(QStringLiteral("https://zoom.us/j/1"), QStringLiteral("Board"), std::nullopt, true));
        const auto now = rig.server.requests("POST", QStringLiteral("/meetings/capture"));
        QCOMPARE(now.size(), 1);
        // Whole objects are compared, so an extra key, such as a start time, would fail too.
        QCOMPARE(now.first().json().toObject(), (QJsonObject{{QStringLiteral("meeting_url"), QStringLiteral("https://zoom.us/j/1")},
                                                             {QStringLiteral("title"), QStringLiteral("Board")},
                                                             {QStringLiteral("email_summary"), true}}));
        // load() was not called in this test, so submit() must bring the store up to date itself.
        QVERIFY(rig.store.isLoaded());
        QCOMPARE(rig.store.active()->title, std::optional(QStringLiteral("Board")));

        // London is on UTC in early March, so 10:30:15.900 is sent as 10:30:15Z: the clock time
        // stays, and the 900 ms are cut off, not rounded up to 16.
        const QDateTime at(QDate(2025, 3, 4), QTime(10, 30, 15, 900), QTimeZone("Europe/London"));
        await(rig.store.submit(QStringLiteral("https://meet.google.com/x"), QStringLiteral("AGM"), at, false));
        const auto scheduled = rig.server.requests("POST", QStringLiteral("/meetings/schedule"));
        QCOMPARE(scheduled.size(), 1);
        // The schedule call takes a list, even for a single meeting.
        const QJsonArray list = scheduled.first().json().toObject().value(QStringLiteral("meetings")).toArray();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().toObject().value(QStringLiteral("start_time")).toString(), QStringLiteral("2025-03-04T10:30:15Z"));
        QCOMPARE(list.first().toObject().value(QStringLiteral("email_summary")).toBool(), false);
        QCOMPARE(rig.store.scheduled().size(), 1);

        rig.server.script("POST", QStringLiteral("/meetings/capture"), Reply::detail(422, QStringLiteral("Link not supported")));
        // Unlike setCapture(), submit() passes the failure to its caller, and the text is the
        // service's detail without the status code.
        const auto error = awaitError<APIClientError>(
            rig.store.submit(QStringLiteral("x"), QStringLiteral("y"), std::nullopt, true));
        QCOMPARE(error.text(), QStringLiteral("Link not supported"));
    }

    // "opened" is the address that connectOutlook() returns, empty when there is none; "error"
    // tells whether the store reports one. The two are separate, since a link can be turned down
    // without a message.
    void outlookLinkMustBeSafe_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("error");
        QTest::newRow("https") << "https://login.example.com/authorize?x=1" << "https://login.example.com/authorize?x=1" << false;
        // Plain http is accepted for a loopback host; the next row shows it refused for another
        // host.
        QTest::newRow("http loopback") << "http://127.0.0.1:9/a" << "http://127.0.0.1:9/a" << false;
        QTest::newRow("http elsewhere") << "http://evil.test/a" << "" << true;
        QTest::newRow("file") << "file:///etc/passwd" << "" << true;
        // Text that is no address gives neither an address nor an error, so a caller can't rely on
        // error() alone.
        QTest::newRow("not an address") << "not a link" << "" << false;
    }
    void outlookLinkMustBeSafe()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QFETCH(bool, error);
        StoreRig rig;
        rig.server.script("GET", QStringLiteral("/meetings/calendar/outlook/connect"),
                          Reply::json(QJsonObject{{QStringLiteral("authorization_url"), link}}));
        const std::optional<QUrl> url = await(rig.store.connectOutlook());
        // nullopt and an empty QUrl both turn into "", which matches the rows where nothing may be
        // opened.
        QCOMPARE(url.value_or(QUrl()).toString(), opened);
        QCOMPARE(bool(rig.store.error()), error);
    }

    // Two loads overlap and the older one is answered last. Its result must be dropped, or the
    // store would go back to "not connected" and lose the meeting.
    void anEarlierLoadAnsweringLastAppliesNothing()
    {
        StoreRig rig;
        standin::setCalendar(rig.server, connectedStatus(), QJsonArray{meeting("e1", true)});
        // The first load's status is slow and out of date: the calendar was not connected yet.
        rig.server.script("GET", QStringLiteral("/meetings/calendar/status"),
                          Reply::json(QJsonObject{{QStringLiteral("connected"), false},
                                                  {QStringLiteral("google_configured"), true},
                                                  {QStringLiteral("outlook_configured"), false},
                                                  {QStringLiteral("connections"), QJsonArray()}})
                              .after(300));
        bool firstDone = false;
        // The store and the flag are passed as arguments, not captured: a coroutine copies its
        // parameters into its own frame, whereas captures live in the lambda object, which is gone
        // at the end of this statement while the load is still waiting.
        detached(&rig.store, [](MeetingsStore* store, bool* done) -> QCoro::Task<void> {
            co_await store->load();
            *done = true;
        }(&rig.store, &firstDone), "first load");
        // The first request must be on the server before the second load starts, so that the slow
        // scripted reply goes to the first one.
        QTRY_COMPARE(rig.server.count("GET", QStringLiteral("/meetings/calendar/status")), 1);
        await(rig.store.load());
        QCOMPARE(rig.store.upcoming().size(), 1);
        // Waits for the late reply to come in. Without this the checks below would run before the
        // old answer could do any damage.
        QTRY_VERIFY(firstDone);
        QVERIFY(rig.store.status()->connected);
        QCOMPARE(rig.store.upcoming().size(), 1);
    }

    // A reload that reads what is already shown says nothing; one that reads a change says so once.
    void aReloadSaysOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << "";
        QTest::newRow("calendar status") << "status";
        QTest::newRow("upcoming meetings") << "upcoming";
        QTest::newRow("scheduled notetakers") << "scheduled";
    }
    void aReloadSaysOnlyWhatChanged()
    {
        QFETCH(QString, change);
        StoreRig rig;
        // Serves the full state each time with at most one difference: Google no longer
        // configured, a second meeting e2, or notetaker s2 in place of s1.
        const auto serve = [&](const QString& changed) {
            QJsonObject status = connectedStatus();
            if (changed == QLatin1String("status"))
                status.insert(QStringLiteral("google_configured"), false);
            QJsonArray upcoming{meeting("e1", true)};
            if (changed == QLatin1String("upcoming"))
                upcoming.append(meeting("e2", false));
            standin::setCalendar(rig.server, status, upcoming);
            standin::setScheduledNotetakers(
                rig.server,
                QJsonArray{QJsonObject{{"session_id", changed == QLatin1String("scheduled") ? "s2" : "s1"}}});
        };
        serve(QString());
        await(rig.store.load());
        // The spy is attached after the first load, so the signals of that load are not counted.
        QSignalSpy changed(&rig.store, &MeetingsStore::changed);
        serve(change);
        await(rig.store.load());
        // One signal is expected per changed reload, although the load reads several lists; an
        // equal reload must compare as equal and stay silent.
        QCOMPARE(changed.count(), change.isEmpty() ? 0 : 1);
    }

    // After clear() a reply still on its way must not fill the store again, nor mark it as loaded.
    void clearDropsLateReplies()
    {
        StoreRig rig;
        standin::setCalendar(rig.server, connectedStatus(), QJsonArray{meeting("e1", true)});
        rig.server.script("GET", QStringLiteral("/meetings/calendar/status"), Reply::json(connectedStatus()).after(100));
        detached(&rig.store, rig.store.load(), "test load");
        // Clearing before the request has gone out would leave no late reply to test.
        QTRY_COMPARE(rig.server.count("GET", QStringLiteral("/meetings/calendar/status")), 1);
        rig.store.clear();
        // The late reply has to be dealt with first; checked straight after clear(), the store
        // would be empty in any case.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(!rig.store.status());
        QVERIFY(rig.store.upcoming().isEmpty());
        QVERIFY(!rig.store.isLoaded());
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp; it must follow
// the class, whose definition the generated code uses.
BOARDLYN_TEST(MeetingsStoreTest)
#include "MeetingsStoreTest.moc"
