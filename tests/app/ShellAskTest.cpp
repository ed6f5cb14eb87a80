// The Ask dock in the program's main window: the Ask command and the dock's own close control open and shut it,
// in a narrow window (an overlay opened from the launcher) and in a wide one (docked beside the page), and it is about
// the meeting on show.
#include "ServicesRig.h"
#include "ShellRig.h"
#include "TestRegistry.h"

#include "app/views/AppCommands.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/MainView.h"
#include "assistant/views/AskDock.h"
#include "library/HistoryStore.h"
#include "library/TitleFromFileName.h"
#include "meeting/views/MeetingPage.h"
#include "routes/Routes.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"

#include <QAction>
#include <QJsonArray>
#include <QTest>
#include <functional>
#include <vector>

class ShellAskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void askCommandOpensAndShutsTheDock_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("980 wide: launcher first") << 980 << false;
        QTest::newRow("1380 wide: docked first") << 1380 << true;
    }
    void askCommandOpensAndShutsTheDock()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        AppWindow* window = app.mainWindow();
        QVERIFY(window);
        window->resize(width, 760);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* main = window->findChild<MainView*>();
        QVERIFY(main);
        QTRY_COMPARE(main->isWide(), wide);
        QAction* ask = window->commands()->askAI();

        // What the user sees: the dock or the launcher, and the command's title saying which the next press does.
        const auto expectOpen = [&](bool open) {
            QTRY_COMPARE(main->dock()->isVisible(), open);
            QCOMPARE(main->launcher()->isVisible(), !open);
            QCOMPARE(ask->text(), open ? QStringLiteral("Hide Ask AI") : QStringLiteral("Ask AI"));
        };
        expectOpen(wide);
        QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        expectOpen(!wide);
        QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        expectOpen(wide);

        // Open, docked or not, the dock has its own way to shut; the launcher opens it again.
        if (!wide)
            QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        expectOpen(true);
        // Made once the window's first frame is drawn.
        AskDock* dock = nullptr;
        QTRY_VERIFY((dock = main->dock()->findChild<AskDock*>()));
        RoundIconButton* close = dock->closeButton();
        QVERIFY(close);
        QTRY_VERIFY(close->isVisible());
        QCOMPARE(close->accessibleName(), QStringLiteral("Close Ask"));
        QTest::mouseClick(close, Qt::LeftButton);
        expectOpen(false);
        QTest::mouseClick(main->launcher(), Qt::LeftButton);
        expectOpen(true);
    }

    // The dock is about the meeting on show, also when a stored meeting's page gives way to one whose result is in
    // hand (opened fresh, or reached by Back or Forward), which names itself as soon as it shows.
    void theDockIsAboutTheMeetingOnShow()
    {
        ShellRig r;
        const QJsonObject line{{"speaker", "Ama"}, {"timestamp", "00:01:00"}, {"text", "We open."}, {"part", ""}};
        standin::setHistory(r.rig.server,
                            QJsonArray{QJsonObject{{"id", "m-1"},
                                                   {"title", "Stored board"},
                                                   {"fileName", "stored.m4a"},
                                                   {"createdAt", "2026-11-18T10:00:00Z"},
                                                   {"segments", QJsonArray{line}}}});
        r.show();
        QVERIFY(r.dock);
        AppModel& model = r.s->model();
        const NativeTranscriptionResult fresh{QStringLiteral("job-fresh"),
                                              QStringLiteral("fresh_board.m4a"),
                                              {NativeTranscriptSegment{{}, "Ama", "00:00:05", "Welcome.", ""}}};
        const QString freshTitle = titleFromFileName(fresh.filename);
        // Home keeps it unsaved, so Back and Forward open it again.
        r.s->historyStore().keepUnsaved(fresh);
        // Shown, and the place recorded, so that Back and Forward step through each.
        const auto onShow = [&](const QString& title) {
            const QString about = QStringLiteral("About this meeting \u00b7 ") + title;
            return QTest::qWaitFor([&] { return r.dock->scopeLine().startsWith(about); })
                && QTest::qWaitFor([&] { return !model.placeSettling(); });
        };
        const TranscriptRef stored{QStringLiteral("m-1"), std::nullopt, std::nullopt, std::nullopt};
        const QString storedTitle = QStringLiteral("Stored board");
        const std::vector<std::pair<std::function<void()>, QString>> steps{
            {[&] { model.setMeeting(stored); }, storedTitle},
            {[&] {
                 model.setMeeting(TranscriptRef{std::nullopt, fresh, freshTitle, std::nullopt});
             },
             freshTitle},
            {[&] { model.goBack(); }, storedTitle},
            {[&] { model.goForward(); }, freshTitle},
            {[&] { model.setMeeting(stored); }, storedTitle},
            {[&] { model.goBack(); }, freshTitle},
        };
        for (const auto& [step, title] : steps) {
            step();
            QVERIFY2(onShow(title), qPrintable(title + QStringLiteral(" / ") + r.dock->scopeLine()));
        }
    }

    // The meeting's page and the dock's chip give the day the lists give it: its meeting date, else the day it was
    // saved in the device's zone. A meeting date is a day, the same in any zone.
    void theMeetingShowsTheDayTheListsShow_data()
    {
        QTest::addColumn<QString>("meetingDate"); // "" for none
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("day");
        QTest::newRow("meeting date, saved two days later") << "2024-12-22"
                                                            << "2024-12-24T10:00:00Z"
                                                            << "Europe/London"
                                                            << "22 Dec 2024";
        QTest::newRow("meeting date, west of UTC") << "2024-12-22"
                                                   << "2024-12-24T10:00:00Z"
                                                   << "America/Los_Angeles"
                                                   << "22 Dec 2024";
        QTest::newRow("meeting date, east of UTC") << "2024-12-22"
                                                   << "2024-12-24T10:00:00Z"
                                                   << "Pacific/Auckland"
                                                   << "22 Dec 2024";
        QTest::newRow("no meeting date: the day it was saved") << ""
                                                               << "2024-12-24T10:00:00Z"
                                                               << "Europe/London"
                                                               << "24 Dec 2024";
        QTest::newRow("no meeting date: saved late, a day on east of UTC") << ""
                                                                           << "2024-12-24T20:00:00Z"
                                                                           << "Pacific/Auckland"
                                                                           << "25 Dec 2024";
    }
    void theMeetingShowsTheDayTheListsShow()
    {
        QFETCH(QString, meetingDate);
        QFETCH(QString, createdAt);
        QFETCH(QString, zone);
        QFETCH(QString, day);
        ShellRig r;
        r.rig.clock->setTimeZone(QTimeZone(zone.toUtf8()));
        QJsonObject record{{"id", "m-1"},
                           {"title", "Audit committee"},
                           {"fileName", "audit.m4a"},
                           {"createdAt", createdAt},
                           {"segments", QJsonArray{}}};
        if (!meetingDate.isEmpty())
            record.insert(QStringLiteral("meetingDate"), meetingDate);
        standin::setHistory(r.rig.server, QJsonArray{record});
        r.show();
        QVERIFY(r.dock);
        r.s->model().setMeeting(TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt, std::nullopt});
        MeetingPage* page = nullptr;
        QTRY_VERIFY((page = r.main->findChild<MeetingPage*>()) && page->shownState() == QLatin1String("loaded"));
        QTRY_COMPARE(page->detailText()->text().section(QStringLiteral(" \u00B7 "), 0, 0), day);
        QTRY_COMPARE(r.dock->scopeLine(), QStringLiteral("About this meeting \u00b7 Audit committee, ") + day);
    }
};

BOARDLYN_TEST(ShellAskTest)
#include "ShellAskTest.moc"
