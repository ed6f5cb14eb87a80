/*
 * Drives the meetings page through its widgets against a local test server and checks what the
 * cards show, what they send, and how they react to answers, failures and polls. ViewRig builds
 * the services, signs a user in and accepts the consent; show() then makes the page and waits for
 * the store's first load. From there a test scripts the server's answers or sets the phase of a
 * hand-driven capture, and acts on the page. What depends on the network is awaited with the QTRY
 * macros, while what must follow within the same call is compared at once. A scripted reply has to
 * be in place before the action that uses it up.
 */
#include "BoxPicks.h"
#include "FakeLiveCaptureService.h"
#include "FakeMicrophone.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/AppModel.h"
#include "app/views/MainView.h"
#include "app/views/RootView.h"
#include "capture/MeetingsStore.h"
#include "capture/views/CalendarCard.h"
#include "capture/views/CaptureParts.h"
#include "capture/views/LiveCapturePanel.h"
#include "capture/views/MeetingsView.h"
#include "capture/views/NewCaptureCard.h"
#include "capture/views/PlatformTile.h"
#include "capture/views/UpcomingCard.h"
#include "platform/Detached.h"
#include "routes/Routes.h"
#include "ui/CardStyle.h"
#include "ui/DSSwitch.h"
#include "ui/DateTimeBox.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/Segmented.h"
#include "ui/StyleButton.h"

#include <QApplication>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>

using standin::Reply;
using Kind = LiveCapturePhase::Kind;

namespace {
const QString kToday = QStringLiteral("2026-01-15T14:00:00Z"); // the rig's clock reads 2026-01-15 09:30 UTC
const QString kTomorrow = QStringLiteral("2026-01-16T10:30:00Z");

// The connected flag is independent of the list of connections, so a test can report a connected
// calendar with an empty list. The last two flags say which providers the service has configured;
// by default both are.
QJsonObject calendarStatus(bool connected, QJsonArray connections, bool google = true, bool outlook = true)
{
    return {{QStringLiteral("connected"), connected},
            {QStringLiteral("google_configured"), google},
            {QStringLiteral("outlook_configured"), outlook},
            {QStringLiteral("connections"), connections}};
}

QJsonObject connection(const QString& provider, const QString& email = {})
{
    QJsonObject c{{QStringLiteral("provider"), provider}};
    // Without an address the key is left out, so the page meets a connection that has no email at
    // all, not one with an empty text.
    if (!email.isEmpty())
        c.insert(QStringLiteral("email"), email);
    return c;
}

// An empty title is still sent, and the page has to find a name for it; an empty start leaves
// start_time out. The capturing flag is what the row's switch shows.
QJsonObject meeting(const QString& id, const QString& title, const QString& start, bool capturing,
                    const QString& platform = QStringLiteral("zoom"))
{
    QJsonObject m{{QStringLiteral("event_id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("meeting_url"), QStringLiteral("https://zoom.us/j/1")},
                  {QStringLiteral("platform"), platform},
                  {QStringLiteral("capturing"), capturing}};
    if (!start.isEmpty())
        m.insert(QStringLiteral("start_time"), start);
    return m;
}

// The meetings page on the stand-in's capture routes, with a capture driven by hand unless the real one is asked for.
struct ViewRig : ServicesRig {
    // Borrowed: the object itself is moved into the options and belongs to the services from then
    // on. It stays null when the rig is built with the real capture, so tests that use it need the
    // default constructor argument.
    FakeLiveCaptureService* fake = nullptr;
    FakeMicrophone mic;
    DeskDialogs dialogs;
    // Declared last so that it is destroyed first, while the dialogs and the services of the base
    // class, which parts() hands to it, still exist.
    std::unique_ptr<MeetingsView> view;

    explicit ViewRig(bool realCapture = false)
    {
        // A setting of the whole process, which the rig does not put back. With animations on, a
        // check made right after a change could meet a widget still on its way to its new state.
        Motion::setAnimationsEnabled(false);
        // No sign-in routes: the capture's session renewal then fails softly and keeps the session.
        standin::installCaptureRoutes(server);
        if (realCapture) {
            options.microphone = mic.factory();
            options.micPermission = std::make_unique<FakeMicPermission>();
            options.sleepInhibitor = std::make_unique<FakeSleepInhibitor>();
            // Millisecond waits let the real capture notice a change on the server well within the
            // time a QTRY macro keeps trying.
            options.captureTimings.poll = std::chrono::milliseconds(5);
            options.captureTimings.takeOverWait = std::chrono::milliseconds(5);
        } else {
            auto capture = std::make_unique<FakeLiveCaptureService>();
            // Taken before the move below, which leaves the unique_ptr empty.
            fake = capture.get();
            options.capture = std::move(capture);
        }
        // The options are complete at this point, since the services are built from them. The
        // consent comes last because it belongs to the model, which exists only after make();
        // without it the card sends no capture.
        make();
        signIn(QStringLiteral("u1"));
        services->model().consent().accept();
    }

    MeetingsStore& store() { return services->meetings(); }
    AppModel& model() { return services->model(); }

    // The default poll of 6 seconds is longer than the 5 seconds a QTRY macro waits by default,
    // which keeps polls out of tests that count requests. Tests about polling pass 10 milliseconds
    // instead.
    MeetingsView::Parts parts(std::chrono::milliseconds poll = std::chrono::milliseconds(6000))
    {
        return {services->model(),    services->capture(),   services->meetings(),
                dialogs,              services->clock(),     services->urlOpener(),
                services->clipboard(), QUrl(QStringLiteral("https://app.boardlyn.test")),
                poll,                 std::chrono::milliseconds(1000)};
    }

    MeetingsView& show(std::chrono::milliseconds poll = std::chrono::milliseconds(6000))
    {
        // The page is owned by the rig and a second call would destroy the first one, so
        // references from an earlier show() must not be used after it.
        view = std::make_unique<MeetingsView>(parts(poll));
        view->resize(1100, 900);
        view->show();
        // The QTRY macros leave a function with a plain return, which one that returns a reference
        // cannot use. A load that does not end in 5 seconds gives a warning, and the test's own
        // checks then fail.
        if (!QTest::qWaitFor([this] { return store().isLoaded(); }, 5000))
            qWarning("the meetings store did not load");
        return *view;
    }

    // Runs one load of the store to its end, as the page's "Refresh" does.
    void reload() { await(store().load()); }

    // Both the page's poll and a load of the store read this route. Tests that look for polls
    // therefore allow one read for each load they run themselves.
    int activeReads() const { return server.count("GET", QStringLiteral("/meetings/capture/active")); }
    void setStatus(const QString& id, const QString& status)
    {
        // The source marks the session as a notetaker's, which is what the page's active card is
        // for; a recording in the room has the panel instead.
        standin::setCaptureSession(server, id, {{QStringLiteral("status"), status},
                                                {QStringLiteral("source"), QStringLiteral("notetaker")}});
    }
};

QStringList buttonTitles(const LiveCapturePanel& panel)
{
    // Kept in the panel's order, so comparing the list also checks which button comes first.
    QStringList titles;
    for (StyleButton* b : panel.buttons())
        titles.append(b->title());
    return titles;
}
} // namespace

class CaptureViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageShowsTheStore()
    {
        ViewRig rig;
        standin::setCalendar(rig.server, calendarStatus(true, {connection(QStringLiteral("outlook"), QStringLiteral("dana@corp.test"))}),
                             {meeting(QStringLiteral("e1"), QStringLiteral("Audit"), kToday, true),
                              meeting(QStringLiteral("e2"), QString(), kTomorrow, false, QStringLiteral("teams"))});
        standin::setScheduledNotetakers(rig.server, {QJsonObject{{QStringLiteral("session_id"), QStringLiteral("s1")},
                                                                 {QStringLiteral("title"), QStringLiteral("Investors")},
                                                                 {QStringLiteral("platform"), QStringLiteral("meet")},
                                                                 {QStringLiteral("scheduled_for"), kTomorrow}}});
        MeetingsView& view = rig.show();
        // Showing the page loads the store once, not once for each card.
        QCOMPARE(rig.server.count("GET", QStringLiteral("/meetings/calendar/status")), 1);
        // Two calendar meetings and one capture scheduled by link make 3. The notetaker joins
        // Audit, which is switched on, and the scheduled one, which makes 2.
        QTRY_COMPARE(view.subtitleText(), QStringLiteral("3 upcoming \u00b7 the notetaker joins 2 of them"));
        UpcomingCard* upcoming = view.upcomingCard();
        QCOMPARE(upcoming->countText(), QStringLiteral("3"));
        // Investors is also due tomorrow, but a capture scheduled by link keeps a section of its
        // own and is not mixed with the calendar's days.
        QCOMPARE(upcoming->sectionLabels(), (QStringList{"TODAY", "TOMORROW", "SCHEDULED BY LINK"}));
        const QList<UpcomingRow*> rows = upcoming->upcomingRows();
        // The scheduled capture counts in the 3 of the header but is not one of these rows;
        // scheduledRows() lists it.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0)->titleText(), QStringLiteral("Audit"));
        QCOMPARE(rows.at(0)->detailText(), QStringLiteral("14:00 \u00b7 Zoom \u00b7 notetaker joins"));
        QVERIFY(rows.at(0)->captureSwitch()->isOn());
        QCOMPARE(rows.at(0)->captureSwitch()->toolTip(), QStringLiteral("The notetaker joins this meeting"));
        // The meeting was sent with an empty title, and the row fills in a name for it.
        QCOMPARE(rows.at(1)->titleText(), QStringLiteral("Untitled meeting"));
        QCOMPARE(rows.at(1)->captureSwitch()->toolTip(), QStringLiteral("The notetaker stays out"));
        const QList<ScheduledRow*> scheduled = upcoming->scheduledRows();
        QCOMPARE(scheduled.size(), 1);
        QCOMPARE(scheduled.first()->titleText(), QStringLiteral("Investors"));
        QCOMPARE(scheduled.first()->whenText(), QStringLiteral("Fri 16 Jan, 10:30"));

        CalendarCard* calendar = view.calendarCard();
        QCOMPARE(calendar->connectionNames(), QStringList{QStringLiteral("Outlook Calendar")});
        // A provider that is already connected offers no connect button. Google is configured on
        // the service but not connected, so its button is there.
        QVERIFY(!calendar->outlookButton());
        QVERIFY(calendar->googleButton());
        QVERIFY(!calendar->showsHint());
        QVERIFY(!view.panel());
        QVERIFY(!view.activeCard());
        QVERIFY(view.errorLine()->isHidden());
    }

    void emptyAndUnloaded_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("detail");
        QTest::newRow("connected") << true << "Meetings with a Zoom, Teams or Meet link show here.";
        QTest::newRow("not connected") << false << "Connect your calendar, or paste a meeting link to send the notetaker.";
    }
    void emptyAndUnloaded()
    {
        QFETCH(bool, connected);
        QFETCH(QString, detail);
        ViewRig rig;
        standin::setCalendar(rig.server, calendarStatus(connected, connected ? QJsonArray{connection("google")} : QJsonArray{}),
                             {});
        // Before the first answer: spinners, a count of 0.
        rig.server.script("GET", QStringLiteral("/meetings/calendar/status"),
                          Reply::json(calendarStatus(connected, connected ? QJsonArray{connection("google")} : QJsonArray{}))
                              .after(150));
        // Built here and not through rig.show(), which would wait for the load to end. The status
        // answer is held back for 150 milliseconds, so the spinners can be seen before it lands.
        auto view = std::make_unique<MeetingsView>(rig.parts());
        view->show();
        QVERIFY(view->upcomingCard()->showsSpinner());
        QVERIFY(view->calendarCard()->showsSpinner());
        QCOMPARE(view->upcomingCard()->countText(), QStringLiteral("0"));
        QTRY_VERIFY(rig.store().isLoaded());
        // The spinner must give way even though there is nothing to list; the empty text takes its
        // place, and its words depend on whether a calendar is connected.
        QVERIFY(!view->upcomingCard()->showsSpinner());
        QCOMPARE(view->upcomingCard()->emptyDetail(), detail);
        QCOMPARE(view->subtitleText(), QStringLiteral("Send the notetaker to an online meeting, or record one in person"));
        // The hint to connect a calendar shows exactly when none is connected.
        QCOMPARE(view->calendarCard()->showsHint(), !connected);
    }

    void widthDecidesTheColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The edge belongs to the stacked layout: 820 still stacks and 821 is the first width with
        // two columns.
        QTest::newRow("820 stacks") << 820 << false;
        QTest::newRow("821 side by side") << 821 << true;
        QTest::newRow("narrow") << 400 << false;
    }
    void widthDecidesTheColumns()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ViewRig rig;
        MeetingsView& view = rig.show();
        // Typed before the layout changes, so that a card built anew for the other layout would
        // show up as an empty field.
        view.newCaptureCard()->linkField()->setText(QStringLiteral("https://zoom.us/j/5"));
        // Hands the page a width directly, which tests the edge to the pixel without depending on
        // window sizes or scroll bars.
        view.setMeasuredWidth(width);
        QCOMPARE(view.isWide(), wide);
        // The cards move between layouts with what was typed.
        QCOMPARE(view.newCaptureCard()->linkField()->text(), QStringLiteral("https://zoom.us/j/5"));
        QVERIFY(view.newCaptureCard()->isVisibleTo(&view));
        QVERIFY(view.upcomingCard()->isVisibleTo(&view));
        // The probe measures the real content width inside the page's padding.
        view.resize(wide ? 1100 : 700, 700);
        // The window's size now decides instead of the number given above: 1100 less the padding
        // is 1036, over the edge, and 700 less the padding is 636, under it.
        QTRY_COMPARE(view.isWide(), wide);
        // The 64 is the page's padding on both sides together. The check is an upper bound because
        // a scroll bar may take some more of the width.
        QTRY_VERIFY(view.measuredWidth() <= (wide ? 1100 - 64 : 700 - 64));
    }

    // Refresh pressed from the keyboard brings other counts: the header's words change and the focus stays on
    // Refresh, the same button.
    void refreshKeepsItsFocusWhenTheCountsChange()
    {
        ViewRig rig;
        const QJsonObject status
            = calendarStatus(true, {connection(QStringLiteral("outlook"), QStringLiteral("dana@corp.test"))});
        standin::setCalendar(rig.server, status,
                             {meeting(QStringLiteral("e1"), QStringLiteral("Audit"), kToday, true)});
        MeetingsView& view = rig.show();
        QTRY_VERIFY(view.subtitleText().startsWith(QStringLiteral("1 upcoming")));
        // Keyboard focus is given only within an active window, so the test waits for that before
        // it sets the focus.
        QApplication::setActiveWindow(&view);
        QTRY_VERIFY(view.isActiveWindow());
        // A QPointer turns null when its object is destroyed. Together with the comparison further
        // down it shows that the same button lived through the refresh and was not replaced by a
        // look-alike.
        QPointer<StyleButton> refresh = view.refreshButton();
        refresh->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(refresh->hasFocus());

        standin::setCalendar(rig.server, status,
                             {meeting(QStringLiteral("e1"), QStringLiteral("Audit"), kToday, true),
                              meeting(QStringLiteral("e2"), QStringLiteral("Board"), kTomorrow, false)});
        // Space presses the focused button, which is how a keyboard user refreshes.
        QTest::keyClick(refresh, Qt::Key_Space);
        QTRY_VERIFY(view.subtitleText().startsWith(QStringLiteral("2 upcoming")));
        // Collects the texts really on screen. subtitleText() alone could report the new words
        // while the header still showed the old ones.
        QStringList shown;
        for (KitText* text : view.findChildren<KitText*>())
            if (text->isVisible())
                shown.append(text->text());
        QVERIFY(shown.contains(view.subtitleText()));
        QVERIFY(refresh);
        QCOMPARE(view.refreshButton(), refresh.data());
        QCOMPARE(QApplication::focusWidget(), refresh.data());
    }

    void errorLineFollowsTheStore()
    {
        ViewRig rig;
        // Meant for the first load alone: the refresh below gets the route's normal answer, and
        // that success takes the error line away.
        rig.server.script("GET", QStringLiteral("/meetings/calendar/status"), Reply::text("", 503));
        MeetingsView& view = rig.show();
        QTRY_VERIFY(!view.errorLine()->isHidden());
        QCOMPARE(view.errorLine()->message(), QStringLiteral("Server error 503."));
        view.refreshButton()->click();
        QTRY_VERIFY(view.errorLine()->isHidden());
    }

    void notetakerPoll()
    {
        ViewRig rig;
        // Set before the page is shown, so the first load already finds the notetaker and the poll
        // starts with it.
        rig.setStatus(QStringLiteral("bot-7"), QStringLiteral("in_meeting"));
        MeetingsView& view = rig.show(std::chrono::milliseconds(10));
        QVERIFY(view.activeCard());
        QCOMPARE(view.polledSession(), QStringLiteral("bot-7"));
        // Counted from here because the load has already read the route. Three more reads without
        // a reload can come only from the poll.
        const int first = rig.activeReads();
        QTRY_VERIFY(rig.activeReads() >= first + 3);

        // Another session: the poll follows it.
        rig.setStatus(QStringLiteral("bot-7"), QStringLiteral("cancelled"));
        // bot-7 is cancelled first, which leaves bot-8 as the one running session when the next
        // poll reads the route.
        rig.setStatus(QStringLiteral("bot-8"), QStringLiteral("joining"));
        QTRY_COMPARE(view.polledSession(), QStringLiteral("bot-8"));

        // The session ends: the card goes and nothing more is polled.
        rig.setStatus(QStringLiteral("bot-8"), QStringLiteral("done"));
        QTRY_VERIFY(!view.activeCard());
        QVERIFY(view.polledSession().isEmpty());
        // Taken after the poll has stopped, so the number stands still until the reload adds its
        // own read.
        const int ended = rig.activeReads();
        rig.reload(); // one read by the load itself, none by a poll
        QCOMPARE(rig.activeReads(), ended + 1);

        // Hidden, the page polls nothing even while a notetaker runs.
        rig.setStatus(QStringLiteral("bot-9"), QStringLiteral("in_meeting"));
        // With no session there is no poll to notice bot-9, so it takes a load of the store to
        // find it and start the poll again.
        rig.reload();
        QTRY_COMPARE(view.polledSession(), QStringLiteral("bot-9"));
        view.hide();
        // Hiding stops the poll within the same call, so no wait is needed here.
        QVERIFY(view.polledSession().isEmpty());
        rig.reload(); // a poll still on the wire lands before this load's own read
        // The reload before this line has let a late poll land. The next reload must then add
        // exactly one read, or the hidden page is still polling.
        const int hidden = rig.activeReads();
        rig.reload();
        QCOMPARE(rig.activeReads(), hidden + 1);
        QCOMPARE(view.polledSession(), QString());
    }

    void activeCard_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("stop");
        // Only a status: the title falls back to a general name, and the status itself, with
        // capitals, serves as the detail.
        QTest::newRow("bare") << QJsonObject{{"status", "in meeting"}} << "Meeting capture" << "In Meeting" << true;
        // A notetaker that is processing has already left recording behind, so its card offers no
        // stop.
        QTest::newRow("processing has no stop") << QJsonObject{{"status", "processing"}, {"title", "AGM"}} << "AGM"
                                                << "Processing" << false;
        // The service's own detail wins over the status, an empty title counts as none, and the
        // number of lines is added after a dot.
        QTest::newRow("detail and one line")
            << QJsonObject{{"status", "in_meeting"}, {"status_detail", "In the call"}, {"title", ""}}
            << "Meeting capture" << "In the call \u00b7 1 lines captured" << true;
    }
    void activeCard()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(bool, stop);
        ViewRig rig;
        // The stand-in lists running sessions only; the card shows whatever the service reports as running.
        QJsonObject session = fields;
        session.insert(QStringLiteral("session_id"), QStringLiteral("bot-1"));
        session.insert(QStringLiteral("source"), QStringLiteral("notetaker"));
        // The count goes only into the row whose expected detail names it, so the other rows show
        // a card for a session without segment_count.
        if (detail.contains(QLatin1String("1 lines")))
            session.insert(QStringLiteral("segment_count"), 1);
        rig.server.script("GET", QStringLiteral("/meetings/capture/active"),
                          Reply::json(QJsonObject{{QStringLiteral("session"), session}}));
        MeetingsView& view = rig.show();
        QVERIFY(view.activeCard());
        QCOMPARE(view.activeCard()->titleText(), title);
        QCOMPARE(view.activeCard()->detailText(), detail);
        // stopButton() returns null when the card offers no stop, so the comparison checks whether
        // the button exists, not whether it is enabled.
        QCOMPARE(view.activeCard()->stopButton() != nullptr, stop);
    }

    void stopNotetaker()
    {
        ViewRig rig;
        rig.setStatus(QStringLiteral("bot-3"), QStringLiteral("in_meeting"));
        MeetingsView& view = rig.show();
        QVERIFY(view.activeCard());
        view.activeCard()->stopButton()->click();
        // Checked directly after the click, before the event loop can bring an answer: the card
        // has to turn busy within the click, or a fast second press would get through.
        QVERIFY(view.activeCard()->isBusy());
        QVERIFY(!view.activeCard()->stopButton()->isEnabled());
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/bot-3/stop")), 1);
        // The stop ends with a refresh: the session is processing, no longer running, and the card goes.
        QTRY_VERIFY(!view.activeCard());
    }

    // A stop still on its way when the poll brings news of the same session: the card is updated in place, its stop
    // stays busy, and a second press sends nothing.
    void stopInFlightSurvivesThePoll()
    {
        ViewRig rig;
        rig.setStatus(QStringLiteral("bot-4"), QStringLiteral("in_meeting"));
        MeetingsView& view = rig.show(std::chrono::milliseconds(10));
        QVERIFY(view.activeCard());
        // The answer is held back for a minute, far longer than the test runs, so the stop is
        // still under way during all the checks below.
        rig.server.script("POST", QStringLiteral("/meetings/capture/bot-4/stop"),
                          Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("processing")}}).after(60000));
        view.activeCard()->stopButton()->click();
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/bot-4/stop")), 1);

        // Changes the detail alone, which gives the poll something new to show about the same
        // session.
        standin::setCaptureSession(rig.server, QStringLiteral("bot-4"),
                                   {{QStringLiteral("status_detail"), QStringLiteral("Recording the call")}});
        // The new detail proves that a poll has updated the card. The busy checks that follow
        // would mean little before that.
        QTRY_VERIFY(view.activeCard() && view.activeCard()->detailText().startsWith(QStringLiteral("Recording the call")));
        QVERIFY(view.activeCard()->isBusy());
        QVERIFY(!view.activeCard()->stopButton()->isEnabled());
        view.activeCard()->stopButton()->click();
        // Waits for two further reads before counting the stops, so a second request would have
        // had time to arrive. It also shows that these polls do not reset the busy state.
        const int reads = rig.activeReads();
        QTRY_VERIFY(rig.activeReads() >= reads + 2); // later polls came and went
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/bot-4/stop")), 1);
        QVERIFY(view.activeCard()->isBusy());
    }

    void switchAndCancel()
    {
        ViewRig rig;
        // The id holds a slash on purpose: in the request path it must be escaped as %2F, or the
        // service would read ev/2 as two parts of the path.
        standin::setCalendar(rig.server, calendarStatus(true, {connection("google")}),
                             {meeting(QStringLiteral("ev/2"), QStringLiteral("Board"), kToday, false)});
        // Neither a title nor a time, to see what the row shows when the service leaves them out.
        standin::setScheduledNotetakers(rig.server, {QJsonObject{{QStringLiteral("session_id"), QStringLiteral("s1")}}});
        MeetingsView& view = rig.show();
        UpcomingRow* row = view.upcomingCard()->upcomingRows().value(0);
        QVERIFY(row);
        row->captureSwitch()->click();
        // The switch shows the store's value until the reloaded list arrives.
        QVERIFY(!row->captureSwitch()->isOn());
        // The escaped id reaches the service as one part of the path: ev/2 has become ev%2F2.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/calendar/ev%2F2/capture")), 1);
        // The rows are asked for again on each try and the old pointer is not used, since the
        // reload may build new ones. value(0) gives null while the list is empty, which the first
        // half of the condition catches.
        QTRY_VERIFY(view.upcomingCard()->upcomingRows().value(0) && view.upcomingCard()->upcomingRows().value(0)->captureSwitch()->isOn());
        // The one calendar meeting is now switched on and the other capture is scheduled, so the
        // notetaker joins both, and the words say so without a number.
        QCOMPARE(view.subtitleText(), QStringLiteral("2 upcoming \u00b7 the notetaker joins automatically"));

        // A failed switch keeps the old position and shows the error on the page.
        rig.server.script("POST", QStringLiteral("/meetings/calendar/*/capture/off"), Reply::text("nope", 500));
        view.upcomingCard()->upcomingRows().value(0)->captureSwitch()->click();
        QTRY_VERIFY(!view.errorLine()->isHidden());
        QCOMPARE(view.errorLine()->message(), QStringLiteral("Server error 500: nope"));
        // The switch follows the store and not the click. The store has changed nothing after the
        // failure, so the switch is still on.
        QVERIFY(view.upcomingCard()->upcomingRows().value(0)->captureSwitch()->isOn());

        ScheduledRow* scheduled = view.upcomingCard()->scheduledRows().value(0);
        QVERIFY(scheduled);
        // Without a title the row uses a general name, and without a time the time stays empty.
        QCOMPARE(scheduled->titleText(), QStringLiteral("Meeting"));
        QCOMPARE(scheduled->whenText(), QString());
        scheduled->cancelButton()->click();
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/s1/cancel")), 1);
        QTRY_VERIFY(view.upcomingCard()->scheduledRows().isEmpty());
        // The section of scheduled captures goes with its last row; no empty heading is left
        // behind.
        QCOMPARE(view.upcomingCard()->sectionLabels(), QStringList{QStringLiteral("TODAY")});
    }

    // After a failed switch, a switch that goes through takes the failure off the page.
    void switchRetryClearsTheError()
    {
        ViewRig rig;
        standin::setCalendar(rig.server, calendarStatus(true, {connection("google")}),
                             {meeting(QStringLiteral("ev1"), QStringLiteral("Board"), kToday, false)});
        MeetingsView& view = rig.show();
        // Answers the first press only. The second one below reaches the normal route and goes
        // through.
        rig.server.script("POST", QStringLiteral("/meetings/calendar/*/capture"), Reply::text("nope", 500));
        view.upcomingCard()->upcomingRows().value(0)->captureSwitch()->click();
        QTRY_VERIFY(!view.errorLine()->isHidden());
        QCOMPARE(view.errorLine()->message(), QStringLiteral("Server error 500: nope"));
        // The failed press leaves the switch off, so the next click asks again to switch it on and
        // not off.
        QVERIFY(!view.upcomingCard()->upcomingRows().value(0)->captureSwitch()->isOn());

        view.upcomingCard()->upcomingRows().value(0)->captureSwitch()->click();
        QTRY_VERIFY(view.upcomingCard()->upcomingRows().value(0)
                    && view.upcomingCard()->upcomingRows().value(0)->captureSwitch()->isOn());
        QTRY_VERIFY(view.errorLine()->isHidden());
    }

    // Beside the open Ask dock the page is 362 wide: every card fits it, its buttons and one-line texts whole.
    void narrowPageFitsBesideTheDock_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("a capture already running") << "conflict";
        QTest::newRow("no calendar connected") << "no calendar";
        QTest::newRow("a notetaker scheduled") << "scheduled";
    }
    void narrowPageFitsBesideTheDock()
    {
        QFETCH(QString, state);
        ViewRig rig;
        standin::setCalendar(rig.server, calendarStatus(state != "no calendar", {}), {});
        MeetingsView& view = rig.show();
        // Each state brings out the widest content of another card: here the long button that
        // takes over from the other capture.
        if (state == "conflict")
            rig.fake->setPhase(
                LiveCapturePhase::failed(QStringLiteral("You already have a meeting capture in progress."), true));
        // Choosing a later start adds the box with the day and the time, which needs more room
        // than the link alone.
        if (state == "scheduled")
            view.newCaptureCard()->setLater(true);
        auto* page = view.findChild<Page*>();
        QVERIFY(page);
        // The page's view 362 wide, its scroll bar besides.
        view.resize(362, 900);
        QVERIFY(postedEventsHandled());
        // Makes up for what the frame and the scroll bar take. If the page's view came out at 350
        // in a window of 362, the window becomes 362 + 362 - 350 = 374, and the view has its 362.
        view.resize(362 + view.width() - page->viewport()->width(), 900);
        QVERIFY(postedEventsHandled());
        const int room = page->viewport()->width();
        QCOMPARE(room, 362);
        // A content wider than the view would be scrolled sideways or cut. The message gives both
        // numbers, so a failure shows how much is missing.
        QVERIFY2(page->widget()->minimumSizeHint().width() <= room,
                 qPrintable(QStringLiteral("needs %1 of %2").arg(page->widget()->minimumSizeHint().width()).arg(room)));
        QCOMPARE(page->widget()->width(), room);
        for (StyleButton* button : view.findChildren<StyleButton*>()) {
            if (!button->isVisibleTo(&view))
                continue;
            QVERIFY2(button->width() >= button->minimumSizeHint().width(), qPrintable(button->title()));
            // A button that wraps its title may be wide enough and still cut its last row, so its
            // height is checked against its actual width.
            if (button->hasHeightForWidth())
                QVERIFY2(button->height() >= button->heightForWidth(button->width()), qPrintable(button->title()));
            const QRect shown(button->mapTo(page->viewport(), QPoint(0, 0)), button->size());
            // QRect::right() is the last column inside the rectangle. A button at 300 that is 62
            // wide ends at 361, which still lies within a room of 362.
            QVERIFY2(shown.right() < room, qPrintable(button->title()));
        }
        for (KitText* text : view.findChildren<KitText*>()) {
            // Texts that wrap are left out because they grow in height. A one-line text may be cut
            // if its tooltip holds the whole of it.
            if (text->isVisibleTo(&view) && !text->hasHeightForWidth() && !text->text().isEmpty())
                QVERIFY2(text->width() >= text->sizeHint().width() || text->toolTip().contains(text->text()),
                         qPrintable(text->text()));
        }
    }

    void calendarCard()
    {
        ViewRig rig;
        standin::setCalendar(rig.server, calendarStatus(true, {connection("google", "dana@boardlyn.test"), connection("caldav")}),
                             {});
        MeetingsView& view = rig.show();
        CalendarCard* card = view.calendarCard();
        // caldav is a provider the card has no name for, so it appears under the general word.
        QCOMPARE(card->connectionNames(), (QStringList{"Google Calendar", "Calendar"}));
        QVERIFY(!card->googleButton()); // already connected
        QVERIFY(card->outlookButton());

        card->outlookButton()->click();
        QTRY_COMPARE(rig.opener->opened.size(), 1);
        // The page opens the address that the service returned for the Outlook sign-in; the test
        // compares its path alone.
        QCOMPARE(rig.opener->opened.first().path(), QStringLiteral("/_outlook/authorize"));

        // An unknown provider is disconnected by its text as it stands.
        card->disconnectButtons().at(1)->click();
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/calendar/disconnect")), 1);
        // The provider travels in the query string, exactly as the service named it and not under
        // the name shown on the card.
        QCOMPARE(rig.server.requests("POST", QStringLiteral("/meetings/calendar/disconnect")).first().target,
                 QByteArray("/meetings/calendar/disconnect?provider=caldav"));
        QTRY_COMPARE(card->connectionNames(), QStringList{QStringLiteral("Google Calendar")});
        card->disconnectButtons().at(0)->click();
        // With the last connection gone the card is back at its start: the hint shows and both
        // providers can be connected again.
        QTRY_VERIFY(card->showsHint());
        QVERIFY(card->googleButton());
        QVERIFY(card->outlookButton());

        // Google connects on the web application; nothing goes to the service.
        rig.server.clearRequests();
        card->googleButton()->click();
        // The address is the web application's base given in parts() with the path of its meetings
        // page. It opens within the click, since no answer is awaited.
        QCOMPARE(rig.opener->opened.last(), QUrl(QStringLiteral("https://app.boardlyn.test/meetings")));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // With no browser to open, the calendar buttons say so on the card, with the address to open by hand.
    void calendarWithoutABrowserSaysSo()
    {
        ViewRig rig;
        // Set before the page is built, so each attempt to open an address fails until the test
        // allows it again.
        rig.opener->hasBrowser = false;
        MeetingsView& view = rig.show();
        CalendarCard* card = view.calendarCard();
        QVERIFY(card->outlookButton());
        QVERIFY(card->browserNotice().isEmpty());
        card->outlookButton()->click();
        QTRY_VERIFY(card->browserNotice().startsWith(
            QStringLiteral("No web browser could be opened for the Outlook sign-in. Open this address in a browser: ")));
        // The notice names the very address that could not be opened, so the user can copy it into
        // a browser.
        QVERIFY(card->browserNotice().contains(QStringLiteral("/_outlook/authorize")));
        // Looks the widget up by its object name, because the text alone could be set on a notice
        // that is not shown.
        QVERIFY(card->findChild<QWidget*>(QStringLiteral("CalendarBrowserNotice"))->isVisibleTo(card));

        // Once a browser opens, the words go.
        rig.opener->hasBrowser = true;
        card->outlookButton()->click();
        // The count is 2 because the attempt without a browser was recorded too; this waits for
        // the second attempt.
        QTRY_COMPARE(rig.opener->opened.size(), 2);
        QVERIFY(card->browserNotice().isEmpty());
    }

    void outlookLinkMustBeSecure()
    {
        ViewRig rig;
        MeetingsView& view = rig.show();
        // The first answer holds a plain http address, which the page has to refuse. The script
        // serves one request, so the second press gets the normal answer.
        rig.server.script("GET", QStringLiteral("/meetings/calendar/outlook/connect"),
                          Reply::json(QJsonObject{{QStringLiteral("authorization_url"), QStringLiteral("http://evil.test/x")}}));
        QVERIFY(view.calendarCard()->outlookButton());
        view.calendarCard()->outlookButton()->click();
        QTRY_VERIFY(!view.errorLine()->isHidden());
        // The error line is already up, so the answer has been dealt with and an address would
        // have been opened by this time.
        QVERIFY(rig.opener->opened.isEmpty());

        // The next try gets a secure link: it opens, and the refusal goes from the page.
        view.calendarCard()->outlookButton()->click();
        QTRY_COMPARE(rig.opener->opened.size(), 1);
        QVERIFY(view.errorLine()->isHidden());
    }

    // A refused disconnect keeps the calendar on the card and its failure on the page.
    void refusedDisconnectStaysOnThePage()
    {
        ViewRig rig;
        standin::setCalendar(rig.server, calendarStatus(true, {connection("google", "dana@boardlyn.test")}), {});
        MeetingsView& view = rig.show();
        rig.server.script("POST", QStringLiteral("/meetings/calendar/disconnect"), Reply::text("nope", 500));
        // Calls the store directly and waits for its end, so the checks below need no further
        // waiting. The page shows the failure because it follows the store, whoever made the call.
        await(rig.store().disconnect(QStringLiteral("google")));
        QVERIFY(!view.errorLine()->isHidden());
        QCOMPARE(view.errorLine()->message(), QStringLiteral("Server error 500: nope"));
        QCOMPARE(view.calendarCard()->connectionNames(), QStringList{QStringLiteral("Google Calendar")});
    }

    void onlineCapture()
    {
        ViewRig rig;
        MeetingsView& view = rig.show();
        NewCaptureCard* card = view.newCaptureCard();
        QCOMPARE(card->mode(), NewCaptureCard::Mode::Online);
        QVERIFY(!card->submitButton()->isEnabled());
        // A link of nothing but spaces and tabs counts as empty, so there is nothing to submit.
        card->linkField()->setText(QStringLiteral(" \t "));
        QVERIFY(!card->submitButton()->isEnabled());

        // A link of another platform.
        card->linkField()->setText(QStringLiteral("https://example.com/room"));
        // Some text is enough to enable the button; whether the platform fits is decided on the
        // press, with an error that explains it.
        QVERIFY(card->submitButton()->isEnabled());
        card->submitButton()->click();
        QCOMPARE(card->error(), std::optional(QStringLiteral("Use a Zoom, Microsoft Teams or Google Meet link.")));
        // error() alone does not prove that the user sees the message, so the label is looked up
        // by name and checked too.
        QVERIFY(card->findChild<ErrorText*>(QStringLiteral("CaptureError"))->isVisibleTo(card));

        // No consent: the consent request is raised and nothing is sent.
        rig.model().consent().revoke();
        // White space around the link and capitals in the host are both allowed. The request sent
        // further down has lost the spaces but keeps the capitals.
        card->linkField()->setText(QStringLiteral("  https://US02WEB.ZOOM.US/j/1\t"));
        card->onlineTitleField()->setText(QStringLiteral(" Board "));
        rig.server.clearRequests();
        card->submitButton()->click();
        QVERIFY(rig.model().consent().promptShown());
        // Missing consent is no error of the card: it raises the request and stays ready, with the
        // fields as typed, so the same press works once the consent is given.
        QVERIFY(!card->error());
        QVERIFY(!card->isBusy());
        QVERIFY(rig.server.requests("POST", QStringLiteral("/meetings/capture")).isEmpty());

        // Sent now: trimmed, busy while it runs, then the success line and empty fields.
        rig.model().consent().accept();
        card->submitButton()->click();
        QVERIFY(card->isBusy());
        QVERIFY(card->submitButton()->isBusy()); // the spinner in the button
        QVERIFY(!card->submitButton()->isEnabled());
        QTRY_VERIFY(!card->isBusy());
        QVERIFY(!card->submitButton()->isBusy());
        const auto sent = rig.server.requests("POST", QStringLiteral("/meetings/capture"));
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so an extra key would fail as well. The summary by e-mail is
        // on unless the user turns it off.
        QCOMPARE(sent.first().json().toObject(),
                 (QJsonObject{{"meeting_url", "https://US02WEB.ZOOM.US/j/1"}, {"title", "Board"}, {"email_summary", true}}));
        QCOMPARE(card->done(), std::optional(QStringLiteral("The notetaker is on its way into the meeting.")));
        QCOMPARE(card->linkField()->text(), QString());
        // The two modes share one title, so emptying it after the success shows in the field of
        // the other mode too.
        QCOMPARE(card->inPersonTitleField()->text(), QString());

        // A refused request keeps what was typed and says why.
        rig.server.script("POST", QStringLiteral("/meetings/capture"), Reply::detail(422, QStringLiteral("Link not supported")));
        card->linkField()->setText(QStringLiteral("https://meet.google.com/abc"));
        card->onlineTitleField()->setText(QStringLiteral("AGM"));
        card->submitButton()->click();
        // The success line of the request before goes as soon as a new one starts, not when its
        // answer comes.
        QVERIFY(!card->done());
        // The text is the detail from the service's answer, not a general message with the number
        // 422.
        QTRY_COMPARE(card->error(), std::optional(QStringLiteral("Link not supported")));
        QCOMPARE(card->linkField()->text(), QStringLiteral("https://meet.google.com/abc"));
        QCOMPARE(card->onlineTitleField()->text(), QStringLiteral("AGM"));

        // Scheduled: the start time travels as whole-second UTC, and the e-mail choice as set.
        card->laterControl()->segment(1)->click();
        QVERIFY(card->isLater());
        QCOMPARE(card->submitButton()->title(), QStringLiteral("Schedule capture"));
        QVERIFY(card->startsBox()->isVisibleTo(card));
        // The rig's clock reads 15 January, so this start lies ahead and is accepted.
        card->setStarts(QDateTime(QDate(2026, 1, 20), QTime(14, 5, 0), QTimeZone::utc()));
        card->findChild<PlainPress*>(QStringLiteral("EmailSummary"))->click();
        QVERIFY(!card->emailSummary());
        card->submitButton()->click();
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/schedule")), 1);
        // The body of this route holds a list of meetings even for a single one, hence the first
        // element of the array.
        const QJsonObject scheduled = rig.server.requests("POST", QStringLiteral("/meetings/schedule"))
                                          .first().json().toObject().value("meetings").toArray().first().toObject();
        QCOMPARE(scheduled.value("start_time").toString(), QStringLiteral("2026-01-20T14:05:00Z"));
        QCOMPARE(scheduled.value("email_summary").toBool(), false);
        QCOMPARE(scheduled.value("title").toString(), QStringLiteral("AGM"));
        QTRY_COMPARE(card->done(), std::optional(QStringLiteral("Scheduled \u2014 the notetaker joins at the start time.")));
        QVERIFY(!card->error());
        // The store reloaded: the scheduled capture is listed, with the badge of its link's platform.
        QTRY_COMPARE(view.upcomingCard()->scheduledRows().size(), 1);
        const PlatformTile* badge = view.upcomingCard()->scheduledRows().first()->findChild<PlatformTile*>();
        QVERIFY(badge);
        // Follows from the meet.google.com link that the scheduled capture was made with.
        QCOMPARE(badge->accessibleName(), QStringLiteral("Google Meet"));
    }

    // A scheduled capture starts an hour from the clock's now, shown in the clock's zone (late at night another day
    // than the device's, UTC); a start already gone is refused where it was picked and nothing is sent.
    void scheduledStartFollowsTheClock_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("gone");
        // In January London keeps UTC: 22:10 and one hour give 23:10 on the same day, and the
        // 22:00 picked later is ten minutes in the past.
        QTest::newRow("London") << "Europe/London"
                                << "15 Jan 2026"
                                << "23:10"
                                << "22:00";
        // In January Auckland is 13 hours ahead of UTC: now is 11:10 on the 16th, one hour later
        // is 12:10, and 11:00 is ten minutes in the past.
        QTest::newRow("Auckland") << "Pacific/Auckland"
                                  << "16 Jan 2026"
                                  << "12:10"
                                  << "11:00";
    }
    void scheduledStartFollowsTheClock()
    {
        QFETCH(QString, zone);
        QFETCH(QString, day);
        QFETCH(QString, time);
        QFETCH(QString, gone);
        ViewRig rig;
        // The time and the zone are set before the page is built, so that the card takes its
        // default start from them.
        rig.clock->set(QDateTime(QDate(2026, 1, 15), QTime(22, 10), QTimeZone::utc()));
        rig.clock->setTimeZone(QTimeZone(zone.toUtf8()));
        NewCaptureCard* card = rig.show().newCaptureCard();
        card->laterControl()->segment(1)->click();
        QCOMPARE(card->startsBox()->dayBox()->shownText(), day);
        QCOMPARE(card->startsBox()->timeBox()->shownText(), time);
        // Changes the time and leaves the day alone, so the start moves back to shortly before
        // now.
        pickTime(card->startsBox()->timeBox(), gone);
        card->linkField()->setText(QStringLiteral("https://zoom.us/j/1"));
        card->submitButton()->click();
        QCOMPARE(card->error(), std::optional(QStringLiteral("That start time has passed. Pick a later one.")));
        // The refused time stays in the box for the user to correct; it is not set back to the
        // default.
        QCOMPARE(card->startsBox()->timeBox()->shownText(), gone);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/schedule")), 0);
    }

    void inPersonCapture()
    {
        ViewRig rig;
        MeetingsView& view = rig.show();
        NewCaptureCard* card = view.newCaptureCard();
        card->modeControl()->segment(1)->click();
        QCOMPARE(card->mode(), NewCaptureCard::Mode::InPerson);
        // One title for both modes.
        card->onlineTitleField()->setText(QStringLiteral("  Board\t"));
        // The other field takes the text as typed, spaces included. It is trimmed only when the
        // recording starts, as the recorded call with plain Board shows.
        QCOMPARE(card->inPersonTitleField()->text(), QStringLiteral("  Board\t"));
        card->recordButton()->click();
        QTRY_COMPARE(rig.fake->calls, QStringList{QStringLiteral("start:Board")});
        QVERIFY(!card->error());
        // Starting, recording and finishing keep the button off; the panel shows. The title goes once it records.
        QVERIFY(!card->recordButton()->isEnabled());
        QVERIFY(view.panel());
        rig.fake->setPhase(LiveCapturePhase::of(Kind::Recording));
        // Recording is the first phase that empties the title. Until then the start may still
        // fail, and the user would have to type it again.
        QCOMPARE(card->inPersonTitleField()->text(), QString());
        QVERIFY(!card->recordButton()->isEnabled());
        // Puts the capture back to idle, which enables the button and takes the panel away in the
        // same call.
        rig.fake->reset();
        QVERIFY(card->recordButton()->isEnabled());
        QVERIFY(!view.panel());

        // A blank title gets the dated default.
        card->inPersonTitleField()->setText(QStringLiteral(" "));
        card->recordButton()->click();
        // The date and the time come from the rig's clock, 15 January at 09:30, and not from the
        // machine's.
        QTRY_COMPARE(rig.fake->calls.last(), QStringLiteral("start:In-person meeting \u2014 Jan 15, 09:30"));
        rig.fake->reset();

        // Without consent nothing starts.
        rig.model().consent().revoke();
        // Emptied after the earlier starts, so an empty list at the end proves that this press
        // began nothing.
        rig.fake->calls.clear();
        card->recordButton()->click();
        QVERIFY(rig.model().consent().promptShown());
        QVERIFY(rig.fake->calls.isEmpty());
    }

    void recordRequestPicksInPerson()
    {
        ViewRig rig;
        MeetingsView& view = rig.show();
        QCOMPARE(view.newCaptureCard()->mode(), NewCaptureCard::Mode::Online);
        rig.model().addRecordRequest();
        QCOMPARE(view.newCaptureCard()->mode(), NewCaptureCard::Mode::InPerson);
        // Going back by hand and asking again shows that each request acts anew. A page that
        // reacted only to the first one would stay on Online here.
        view.newCaptureCard()->modeControl()->segment(0)->click();
        rig.model().addRecordRequest();
        QCOMPARE(view.newCaptureCard()->mode(), NewCaptureCard::Mode::InPerson);
        // A card built after a request opens on the in-person mode.
        NewCaptureCard again({rig.model(), rig.services->capture(), rig.store(), rig.services->clock()});
        // This card did not exist when the requests came, so it got no notice of them; it has to
        // look at the model when it is built.
        QCOMPARE(again.mode(), NewCaptureCard::Mode::InPerson);
    }

    void panelPhases_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id");        // done: transcript id; failed: message
        QTest::addColumn<bool>("flag");         // failed: conflict; done: stopped on its own
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("buttons");
        // Whether the box with the lines shows. While recording and finishing it is there even
        // without lines; after the end, done or failed, only if there are some; while starting it
        // is not there.
        QTest::addColumn<bool>("box");
        QTest::newRow("starting") << int(Kind::Starting) << "" << false << "Board" << 0 << "Starting the microphone\u2026"
                                  << QStringList{} << false;
        QTest::newRow("recording") << int(Kind::Recording) << "" << false << "Board" << 0 << "Board"
                                   << QStringList{"Discard", "Stop and save"} << true;
        // An empty title is replaced by a general name in the panel.
        QTest::newRow("recording untitled") << int(Kind::Recording) << "" << false << "" << 2 << "In-person meeting"
                                            << QStringList{"Discard", "Stop and save"} << true;
        QTest::newRow("finishing") << int(Kind::Finishing) << "" << false << "Board" << 0
                                   << "Transcribing the recording\u2026\nThe full transcript lands in History in a few "
                                      "minutes. You can keep working."
                                   << QStringList{} << true;
        QTest::newRow("done with id") << int(Kind::Done) << "t-1" << false << "Board" << 3 << "Saved to History\nBoard"
                                      << QStringList{"Open transcript", "Done"} << true;
        QTest::newRow("done after the sound stopped") << int(Kind::Done) << "t-1" << true << "Board" << 0
                                                      << "Saved to History\nBoard\nThe sound stopped."
                                                      << QStringList{"Open transcript", "Done"} << false;
        // The service may save the meeting before its transcript has an id. There is then nothing
        // to open, so Done is the only button, and the text explains the wait.
        QTest::newRow("done without id") << int(Kind::Done) << "" << false << "Board" << 0
                                         << "Saved to History\nIt is still being prepared; it will show in History when ready."
                                         << QStringList{"Done"} << false;
        // Only a conflict offers to stop the other capture; the other failure below can merely be
        // dismissed.
        QTest::newRow("failed conflict") << int(Kind::Failed) << "You already have a meeting capture in progress." << true
                                         << "Board" << 0 << "You already have a meeting capture in progress."
                                         << QStringList{"Stop the other capture and start", "Dismiss"} << false;
        QTest::newRow("failed with lines") << int(Kind::Failed) << "The connection dropped." << false << "Board" << 1
                                           << "The connection dropped." << QStringList{"Dismiss"} << true;
    }
    void panelPhases()
    {
        QFETCH(int, kind);
        QFETCH(QString, id);
        QFETCH(bool, flag);
        QFETCH(QString, title);
        QFETCH(int, lines);
        QFETCH(QString, status);
        QFETCH(QStringList, buttons);
        QFETCH(bool, box);
        ViewRig rig;
        MeetingsView& view = rig.show();
        QVERIFY(!view.panel());
        // The title and the lines are set before the phase, so that the panel already has them
        // when the phase brings it up.
        rig.fake->setTitle(title);
        rig.fake->setSegmentCount(lines);
        LiveCapturePhase phase = LiveCapturePhase::of(Kind(kind));
        // The id and flag columns change their meaning with the kind: a transcript id and a reason
        // for stopping here, a message and a conflict for a failure. An empty id becomes nullopt,
        // as when the service has sent none.
        if (Kind(kind) == Kind::Done)
            phase = LiveCapturePhase::done(id.isEmpty() ? std::nullopt : std::optional(id),
                                           flag ? QStringLiteral("The sound stopped.") : QString());
        else if (Kind(kind) == Kind::Failed)
            phase = LiveCapturePhase::failed(id, flag);
        rig.fake->setPhase(phase);
        // Asked for right after the phase is set and without waiting: the page builds its panel
        // within the change.
        LiveCapturePanel* panel = view.panel();
        QVERIFY(panel);
        QCOMPARE(panel->statusText(), status);
        QCOMPARE(buttonTitles(*panel), buttons);
        QCOMPARE(panel->linesShown(), box);
        QCOMPARE(panel->linesModel()->rowCount(), lines);
        // The running clock belongs to recording alone; its text is empty in the other phases.
        QCOMPARE(panel->clockText().isEmpty(), Kind(kind) != Kind::Recording);
        rig.fake->reset();
        QVERIFY(!view.panel());
    }

    void panelActions()
    {
        ViewRig rig;
        MeetingsView& view = rig.show();
        rig.fake->setTitle(QStringLiteral("Board"));
        rig.fake->setSessionId(QStringLiteral("cap-1"));
        // 125 seconds before now, which the clock shows as 2 minutes and 5 seconds.
        rig.fake->setStartedAt(rig.clock->now().addSecs(-125));
        rig.fake->setPhase(LiveCapturePhase::of(Kind::Recording));
        LiveCapturePanel* panel = view.panel();
        QCOMPARE(panel->clockText(), QStringLiteral("REC 02:05"));
        // One hour in milliseconds. The text gains a place for the hours, without a leading zero:
        // 02:05 becomes 1:02:05.
        rig.clock->advance(3600 * 1000);
        // Called by hand so that the test does not wait for a timer; moving the rig's clock does
        // not by itself change the text.
        panel->tick();
        QCOMPARE(panel->clockText(), QStringLiteral("REC 1:02:05"));

        // Discard asks first; cancelling leaves the recording alone.
        panel->button(QStringLiteral("Discard"))->click();
        QVERIFY(rig.dialogs.isOpen());
        QVERIFY(panel->isConfirmingDiscard());
        QVERIFY(rig.fake->calls.isEmpty());
        rig.dialogs.content()->findChild<PmButton*>(QStringLiteral("DiscardCancel"))->click();
        QVERIFY(!rig.dialogs.isOpen());
        QVERIFY(!panel->isConfirmingDiscard());
        QVERIFY(rig.fake->calls.isEmpty());

        // Ctrl+period stops and saves as the button does.
        view.activateWindow();
        // A shortcut works only in the active window, so a key sent before this point could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTest::keyClick(&view, Qt::Key_Period, Qt::ControlModifier);
        QTRY_COMPARE(rig.fake->calls, QStringList{QStringLiteral("stop")});
        // The hand-driven capture moves to Finishing when it is told to stop, and the next key
        // press needs that phase.
        QCOMPARE(rig.fake->phase().kind, Kind::Finishing);
        // Not while finishing.
        QTest::keyClick(&view, Qt::Key_Period, Qt::ControlModifier);
        QCOMPARE(rig.fake->calls.size(), 1);

        // The confirmation outlives a phase change; confirming still discards.
        rig.fake->setPhase(LiveCapturePhase::of(Kind::Recording));
        view.panel()->button(QStringLiteral("Discard"))->click();
        // The phase changes under the open question, as when a recording ends while the user is
        // still deciding. The dialog must stay up and keep its effect.
        rig.fake->setPhase(LiveCapturePhase::of(Kind::Finishing));
        QCOMPARE(rig.dialogs.content()->findChild<PmButton*>(QStringLiteral("DiscardConfirm"))->look(),
                 PmButton::Look::Destructive);
        rig.dialogs.content()->findChild<PmButton*>(QStringLiteral("DiscardConfirm"))->click();
        QTRY_VERIFY(rig.fake->calls.contains(QStringLiteral("discard")));
        QVERIFY(!view.panel());

        // Done opens the transcript and stays; "Done" resets.
        rig.model().setJobOpen(true);
        // A job was opened just before, to show that opening the transcript also closes the job,
        // which would otherwise stay in front of it.
        rig.fake->setPhase(LiveCapturePhase::done(QStringLiteral("t-9")));
        view.panel()->button(QStringLiteral("Open transcript"))->click();
        QCOMPARE(rig.model().meeting()->id, std::optional(QStringLiteral("t-9")));
        QVERIFY(!rig.model().jobOpen());
        // Opening the transcript does not end the done phase, so the user can come back to the
        // panel until Done is pressed.
        QCOMPARE(rig.fake->phase().kind, Kind::Done);
        view.panel()->button(QStringLiteral("Done"))->click();
        QVERIFY(!view.panel());

        rig.fake->setPhase(LiveCapturePhase::failed(QStringLiteral("busy"), true));
        view.panel()->button(QStringLiteral("Stop the other capture and start"))->click();
        QTRY_COMPARE(rig.fake->calls.last(), QStringLiteral("takeOver"));
        view.panel()->button(QStringLiteral("Dismiss"))->click();
        QVERIFY(!view.panel());
    }

    // The panel keeps its controls across phases: a control pressed from the keyboard keeps the focus when the
    // phase that follows still offers it, and so does one the user is on when the saved transcript's id arrives.
    void panelKeepsTheFocusedControl()
    {
        ViewRig rig;
        MeetingsView& view = rig.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        rig.fake->setPhase(
            LiveCapturePhase::failed(QStringLiteral("You already have a meeting capture in progress."), true));
        LiveCapturePanel* panel = view.panel();
        // Null once the button is destroyed, so the check after the phase change would notice a
        // panel that rebuilt its buttons.
        QPointer<StyleButton> takeOver = panel->button(QStringLiteral("Stop the other capture and start"));
        QVERIFY(takeOver);
        takeOver->setFocus(Qt::TabFocusReason);
        QTest::keyClick(takeOver, Qt::Key_Space);
        // value() with an index of -1 gives an empty text while the list is still empty, where
        // last() must not be called. The wait begins before the call has arrived.
        QTRY_COMPARE(rig.fake->calls.value(rig.fake->calls.size() - 1), QStringLiteral("takeOver"));
        rig.fake->setPhase(LiveCapturePhase::failed(QStringLiteral("The other capture is still running."), true));
        // Lets work that was posted for later run, so a focus lost with some delay would show in
        // the checks below.
        QCoreApplication::sendPostedEvents();
        QVERIFY(takeOver);
        QCOMPARE(panel->button(QStringLiteral("Stop the other capture and start")), takeOver.data());
        QCOMPARE(QApplication::focusWidget(), takeOver.data());
        QCOMPARE(panel->statusText(), QStringLiteral("The other capture is still running."));

        // Done without an id offers only the Done button. The id that follows adds Open transcript
        // in front of it, and the focused button must neither be replaced nor lose the focus.
        rig.fake->setPhase(LiveCapturePhase::done(std::nullopt));
        QPointer<StyleButton> done = panel->button(QStringLiteral("Done"));
        done->setFocus(Qt::TabFocusReason);
        rig.fake->setPhase(LiveCapturePhase::done(QStringLiteral("t-3")));
        QCoreApplication::sendPostedEvents();
        QVERIFY(done);
        QCOMPARE(QApplication::focusWidget(), done.data());
        QCOMPARE(buttonTitles(*panel), (QStringList{"Open transcript", "Done"}));
    }

    // A speaker too long for the lines' speaker column is drawn elided, and its line's tooltip holds it whole; a
    // speaker that fits has none.
    void aCutLiveSpeakerIsWholeInItsTooltip()
    {
        ViewRig rig;
        rig.fake->setTitle(QStringLiteral("Board"));
        const QString longName = QStringLiteral("Oluwaseun Adebayo-Bankole");
        rig.fake->setSegments(
            {{longName, QStringLiteral("Good morning")}, {QStringLiteral("Ann"), QStringLiteral("Hello")}});
        rig.fake->setPhase(LiveCapturePhase::of(Kind::Recording));
        MeetingsView& view = rig.show();
        LiveCapturePanel* panel = view.panel();
        QVERIFY(panel);
        QWidget* viewport = panel->linesView()->viewport();
        // Sends the tooltip event straight to the viewport, so no pointer has to rest there for a
        // while. The point lies just inside the row's top left corner, over the speaker.
        const auto tipOver = [&](int row) {
            const QPoint at = panel->linesView()->visualRect(panel->linesModel()->index(row)).topLeft() + QPoint(4, 6);
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QTRY_COMPARE(panel->linesModel()->rowCount(), 2);
        // The row without a tooltip comes first: Qt takes a tooltip away with a delay, so one left
        // over from row 0 could still be visible and spoil this check.
        QCOMPARE(tipOver(1), QString());
        QCOMPARE(tipOver(0), longName);
        // The application has one tooltip for all its windows, so it is taken down here and does
        // not reach into the next test.
        QToolTip::hideText();
    }

    void liveLines()
    {
        ViewRig rig;
        rig.fake->setTitle(QStringLiteral("Board"));
        QList<LiveCaptureSegment> lines;
        // Thirty long lines overflow the box, which the scrolling checks need. The first has no
        // speaker, to see the name filled in; the others take turns as Speaker 1, 2 and 0.
        for (int i = 0; i < 30; ++i)
            lines.append({i == 0 ? QString() : QStringLiteral("Speaker %1").arg(i % 3),
                          QStringLiteral("A line long enough to wrap onto a second row in the box, number %1").arg(i)});
        rig.fake->setSegments(lines);
        rig.fake->setPhase(LiveCapturePhase::of(Kind::Recording));
        MeetingsView& view = rig.show();
        LiveCapturePanel* panel = view.panel();
        QVERIFY(panel);
        QScrollBar* bar = panel->linesView()->verticalScrollBar();
        // The lines must have been laid out before the position means anything: until there is
        // room to scroll, 0 would be true in any case.
        QTRY_VERIFY(bar->maximum() > 0);
        // Shown with lines already there: not scrolled.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(panel->linesModel()->index(0).data(Qt::DisplayRole).toString(),
                 QStringLiteral("Speaker: A line long enough to wrap onto a second row in the box, number 0"));
        // "Speaker 2" is written in the colour of their tone.
        const auto* linesView = panel->linesView();
        // Row 2 belongs to Speaker 2, since 2 % 3 is 2. The row is read back as an image because
        // the colour is painted and not held by a widget.
        const QImage shot = linesView->viewport()->grab(linesView->visualRect(panel->linesModel()->index(2))).toImage();
        bool inTheirColour = false;
        // A single pixel of the exact colour is enough, as the smoothed edges of the letters are
        // mixed with the background.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                inTheirColour = inTheirColour || shot.pixelColor(x, y).rgb() == Palette::speaker::green.rgb();
        QVERIFY(inTheirColour);

        // Texts changing in place do not scroll; a new line does, to the bottom.
        lines[3].text = QStringLiteral("Changed");
        rig.fake->setSegments(lines);
        // The number of lines is the same, so a reader who has scrolled somewhere is not moved by
        // a corrected text.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(panel->linesModel()->index(3).data(LiveLinesModel::TextRole).toString(), QStringLiteral("Changed"));
        lines.append({QStringLiteral("Speaker 1"), QStringLiteral("The newest")});
        rig.fake->setSegments(lines);
        QTRY_VERIFY(bar->value() > 0);
        // The new line brings the bar to its very end, so the newest words are in view.
        QCOMPARE(bar->value(), bar->maximum());

        // Selected lines copy as text.
        panel->linesView()->selectionModel()->select(panel->linesModel()->index(30),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The line just added is the 31st, so its index is 30. It is copied in the form that the
        // list displays, the speaker, a colon and the text.
        panel->linesView()->copySelection();
        QCOMPARE(rig.services->clipboard().text(), QStringLiteral("Speaker 1: The newest"));

        // The placeholder while recording without lines.
        rig.fake->setSegments({});
        // Without lines the box stays while the recording runs, as there is still something to
        // wait for.
        QVERIFY(panel->linesShown());
        QCOMPARE(panel->linesModel()->rowCount(), 0);
    }

    void meetingsSectionShowsThePage()
    {
        ViewRig rig;
        // main() hands over a bare pointer to a new widget, so the unique_ptr takes it and
        // destroys it before the rig goes.
        std::unique_ptr<QWidget> main(RootScreens::standard(*rig.services, rig.dialogs, false).main());
        auto* shell = qobject_cast<MainView*>(main.get());
        QVERIFY(shell);
        rig.model().setSection(Section::meetings);
        QCOMPARE(shell->pageKind(), QStringLiteral("meetings"));
        // The kind is only a name; the cast checks that the page behind it really is the meetings
        // page.
        QVERIFY(qobject_cast<MeetingsView*>(shell->page()));
    }

    void platformTile_data()
    {
        // A dash in this column becomes nullopt in the test, which keeps a missing platform apart
        // from an empty one.
        QTest::addColumn<QString>("key"); // "-" for none
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QColor>("color");
        QTest::newRow("none") << "-" << "" << QColor();
        QTest::newRow("empty") << "" << "" << QColor();
        // Keys are compared with their case: Zoom with a capital is as unknown as skype.
        QTest::newRow("capital") << "Zoom" << "" << QColor();
        QTest::newRow("unknown") << "skype" << "" << QColor();
        QTest::newRow("zoom") << "zoom" << "Z" << QColor(0x0B5CFF);
        QTest::newRow("webex") << "webex" << "W" << QColor(0x0E9F7E);
    }
    void platformTile()
    {
        QFETCH(QString, key);
        QFETCH(QString, mark);
        QFETCH(QColor, color);
        PlatformTile tile(key == QLatin1String("-") ? std::nullopt : std::optional(key));
        QCOMPARE(tile.mark(), mark);
        // Without a mark the colour is a default QColor, which is not valid, so the rows with no
        // platform compare equal to it.
        QCOMPARE(tile.markColor(), color);
        QCOMPARE(tile.size(), QSize(32, 32));
        // The tile shows either a letter or an icon: an IconTile child exists exactly when there
        // is no mark. The size is the same in both cases, so rows stay aligned.
        QCOMPARE(tile.findChild<IconTile*>() != nullptr, mark.isEmpty());
    }

    // Signing out while the microphone opens for a new in-room recording: the start is stale at once, so the capture
    // never shows as recording for the user who left, and the session is cancelled on the service.
    void signOutWhileTheStreamOpens()
    {
        ViewRig rig(true);
        MeetingsView& view = rig.show();
        LiveCaptureService& capture = rig.services->capture();
        QList<Kind> phases;
        // Writes down each phase as it comes. Looking at the last phase alone would miss a
        // recording that showed for a moment and then went away.
        connect(&capture, &LiveCaptureService::changed, &capture, [&] { phases.append(capture.phase().kind); });
        int cancelsAnswered = 0;
        // Counts the answers to the cancels as they leave the server, so the test can later wait
        // until as many were answered as were asked.
        connect(&rig.server, &standin::StandIn::replySent, &rig.server, [&](const standin::Request& request, int) {
            if (standin::StandIn::matches(QStringLiteral("/meetings/capture/*/cancel"), request.path()))
                ++cancelsAnswered;
        });
        // The cancel's answer takes a while, as over a real network.
        rig.server.script("POST", QStringLiteral("/meetings/capture/*/cancel"),
                          Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("cancelled")}}).after(150));
        // The microphone has started; its answer to the stream is still on its way to the GUI thread.
        connect(&rig.mic, &FakeMicrophone::started, &rig.model(), [&rig] { rig.model().signOut(); });
        NewCaptureCard* card = view.newCaptureCard();
        card->modeControl()->segment(1)->click();
        card->inPersonTitleField()->setText(QStringLiteral("Board"));
        card->recordButton()->click();
        // The session was created on the service before the sign-out, which is why there is
        // something to cancel.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/live")), 1);
        QTRY_VERIFY(rig.server.count("POST", QStringLiteral("/meetings/capture/*/cancel")) >= 1);
        QTRY_COMPARE(capture.phase().kind, Kind::Idle);
        // Every cancel has answered and its answer was taken in.
        QTRY_COMPARE(cancelsAnswered, rig.server.count("POST", QStringLiteral("/meetings/capture/*/cancel")));
        // An answer that has left the server still has to pass through the event loop; only after
        // that is the phase compared once more.
        QVERIFY(postedEventsHandled());
        QCOMPARE(capture.phase().kind, Kind::Idle);
        QVERIFY2(!phases.contains(Kind::Recording), "recorded after sign-out");
        QTRY_VERIFY(!rig.mic.isRunning());
        // A recording panel has the title as its status, so a panel that reads Board would mean
        // that the recording is shown after all.
        QVERIFY(!view.panel() || view.panel()->statusText() != QStringLiteral("Board"));
    }

    // A recording that cannot start (no sound server, no microphone) leaves the typed title for the next try.
    void failedStartKeepsTheTitle()
    {
        ViewRig rig(true);
        // The real capture runs here and the microphone refuses to start, so the failure comes
        // from the capture itself and not from a phase set by hand.
        rig.mic.startError = QStringLiteral("No sound server is running.");
        MeetingsView& view = rig.show();
        NewCaptureCard* card = view.newCaptureCard();
        card->modeControl()->segment(1)->click();
        card->inPersonTitleField()->setText(QStringLiteral("Audit committee"));
        card->recordButton()->click();
        QTRY_COMPARE(rig.services->capture().phase().kind, Kind::Failed);
        // The button comes back after the failure, so the next try needs nothing but another
        // press.
        QTRY_VERIFY(card->recordButton()->isEnabled());
        QCOMPARE(card->inPersonTitleField()->text(), QStringLiteral("Audit committee"));
        QCOMPARE(card->onlineTitleField()->text(), QStringLiteral("Audit committee"));
    }

    void recordingEndToEnd()
    {
        ViewRig rig(true);
        MeetingsView& view = rig.show();
        NewCaptureCard* card = view.newCaptureCard();
        card->modeControl()->segment(1)->click();
        card->inPersonTitleField()->setText(QStringLiteral("Board"));
        card->recordButton()->click();
        QTRY_VERIFY(view.panel());
        QTRY_COMPARE(rig.services->capture().phase().kind, Kind::Recording);
        QTRY_VERIFY(rig.mic.isRunning());
        // The service chose this id. It is read once the recording runs and is used below to play
        // the service's part for this very session.
        const QString session = rig.services->capture().sessionId().value_or(QString());
        QCOMPARE(view.panel()->statusText(), QStringLiteral("Board"));
        QVERIFY(!card->recordButton()->isEnabled());

        // The service's lines show as they are polled.
        standin::setCaptureSession(rig.server, session,
                                   {{QStringLiteral("segments"),
                                     QJsonArray{QJsonObject{{"speaker", "A"}, {"text", "Good morning"}},
                                                QJsonObject{{"speaker", "B"}, {"text", "Shall we start?"}}}}});
        // The lines were put on the server alone; the capture's poll of 5 milliseconds brings them
        // to the panel.
        QTRY_COMPARE(view.panel()->linesModel()->rowCount(), 2);

        view.panel()->button(QStringLiteral("Stop and save"))->click();
        // The stop does not lead straight to Done. The capture stays in Finishing until a poll
        // finds the session completed, which the test brings about further down.
        QTRY_COMPARE(rig.services->capture().phase().kind, Kind::Finishing);
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/") + session + QStringLiteral("/stop")), 1);
        // The microphone is released by the stop itself, while the transcript is still being
        // prepared.
        QTRY_VERIFY(!rig.mic.isRunning());
        // Ends the session on the server with both the status and the id, which the panel needs to
        // offer the transcript.
        standin::setCaptureSession(rig.server, session,
                                   {{QStringLiteral("status"), QStringLiteral("completed")},
                                    {QStringLiteral("transcript_id"), QStringLiteral("t-42")}});
        QTRY_COMPARE(view.panel()->statusText(), QStringLiteral("Saved to History\nBoard"));
        view.panel()->button(QStringLiteral("Open transcript"))->click();
        QCOMPARE(rig.model().meeting()->id, std::optional(QStringLiteral("t-42")));
        view.panel()->button(QStringLiteral("Done"))->click();
        QVERIFY(!view.panel());
        QVERIFY(card->recordButton()->isEnabled());
    }
};

BOARDLYN_TEST(CaptureViewsTest)
#include "CaptureViewsTest.moc"
