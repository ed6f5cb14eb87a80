#include "ShellRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/AppModel.h"
#include "app/views/MainView.h"
#include "app/views/RootView.h"
#include "assistant/AssistantModel.h"
#include "assistant/DeskAskContext.h"
#include "assistant/views/AskDock.h"
#include "meeting/MeetingModel.h"
#include "meeting/views/MeetingPage.h"
#include "Seed.h"
#include "routes/Routes.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"

#include <QJsonArray>
#include <QTest>

namespace {
// The signed-in shell at full width, with the dock beside the page and `meetings` meetings in the history.
struct WideShellRig : ShellRig {
    explicit WideShellRig(int meetings = 0)
    {
        if (meetings > 0)
            standin::setHistory(rig.server, standin::demoHistory(QDateTime::currentDateTimeUtc(), meetings));
    }
    QString firstMeeting(const char* key)
    {
        return standin::history(rig.server).at(0).toObject().value(QLatin1String(key)).toString();
    }
};
} // namespace

class AskShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The launcher of a narrow window opens the assistant's dock, whose close button closes it again.
    void theLauncherOpensTheDock()
    {
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        AppServices& s = rig.make();
        rig.signIn(QStringLiteral("ann"));
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> view(RootScreens::standard(s, dialogs, false).main());
        auto* main = qobject_cast<MainView*>(view.get());
        QVERIFY(main);
        main->resize(1100, 720);
        main->show();
        QTRY_VERIFY(main->launcher()->isVisible());
        QVERIFY(!main->findChild<AskDock*>());
        main->launcher()->click();
        auto* dock = main->findChild<AskDock*>();
        QVERIFY(dock);
        QTRY_VERIFY(dock->isVisible());
        QCOMPARE(dock->scopeLine(), QStringLiteral("Your meetings"));
        QVERIFY(dock->closeButton());
        dock->closeButton()->click();
        QVERIFY(!main->askOpen());
        QTRY_VERIFY(main->launcher()->isVisible());
    }

    // On a meeting page the dock answers about that meeting; leaving it starts a fresh conversation.
    void aMeetingPageTellsTheDock()
    {
        WideShellRig r(3);
        const QString id = r.firstMeeting("id");
        const QString title = r.firstMeeting("title");
        AppServices& s = *r.s;
        r.show();
        AskDock* dock = r.dock;
        QVERIFY(dock);
        QVERIFY(!dock->closeButton()); // docked: nothing to close
        s.model().setMeeting(TranscriptRef{id, std::nullopt, std::nullopt, std::nullopt});
        QTRY_VERIFY(s.askContext().meeting().has_value());
        QCOMPARE(s.askContext().meeting()->id, std::optional<QString>(id));
        QTRY_VERIFY(dock->scopeLine().startsWith(QStringLiteral("About this meeting \u00b7 ") + title));
        QCOMPARE(s.assistant().transcriptId(), std::optional<QString>(id));

        s.model().setMeeting(std::nullopt);
        QTRY_VERIFY(!s.askContext().meeting().has_value());
        QVERIFY(!s.assistant().transcriptId());
        QCOMPARE(dock->scopeLine(), QStringLiteral("Your meetings"));
    }

    // Closing the window on a meeting page: the page tells the dock it has gone while the window is being torn
    // down, and the dock must not build into it.
    void theWindowClosesOnAMeetingPage()
    {
        WideShellRig r(3);
        const QString id = r.firstMeeting("id");
        AppServices& s = *r.s;
        r.show();
        AskDock* dock = r.dock;
        QVERIFY(dock);
        s.model().setMeeting(TranscriptRef{id, std::nullopt, std::nullopt, std::nullopt});
        QTRY_VERIFY(dock->scopeLine().startsWith(QStringLiteral("About this meeting")));
        r.view.reset();
        QVERIFY(!s.askContext().meeting().has_value());
        QVERIFY(!s.assistant().transcriptId());
        QCoreApplication::processEvents();
    }

    // A card's meeting link opens the meeting in the app on the tab it names; a word the page does not know opens
    // its default tab.
    void cardLinksOpenMeetingsOnTheirTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("shown");
        QTest::newRow("actions") << "actions" << int(MeetingTab::actions);
        QTest::newRow("minutes") << "minutes" << int(MeetingTab::minutes);
        QTest::newRow("unknown word") << "bogus" << int(MeetingTab::summary);
        QTest::newRow("script") << "<script>" << int(MeetingTab::summary);
    }
    void cardLinksOpenMeetingsOnTheirTab()
    {
        QFETCH(QString, tab);
        WideShellRig r;
        AppServices& s = *r.s;
        s.model().setJobOpen(true);
        r.show();
        AskDock* dock = r.dock;
        QVERIFY(dock);
        dock->openLink(QStringLiteral("/transcript?id=m%201&tab=") + QUrl::toPercentEncoding(tab));
        QVERIFY(!s.model().jobOpen());
        QCOMPARE(s.model().meeting()->id, std::optional<QString>(QStringLiteral("m 1")));
        auto* page = r.view->findChild<MeetingPage*>();
        QVERIFY(page);
        QTEST(int(page->model().tab()), "shown");
        QVERIFY(r.rig.opener->opened.isEmpty());
    }
};

BOARDLYN_TEST(AskShellTest)
#include "AskShellTest.moc"
