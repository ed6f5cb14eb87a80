#include "FakeTranscriptionSession.h"
#include "ShellRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "Seed.h"
#include "app/AppModel.h"
#include "app/views/MainView.h"
#include "app/views/RootView.h"
#include "assistant/AssistantModel.h"
#include "assistant/DeskAskContext.h"
#include "assistant/views/AskDock.h"
#include "library/views/DeskHome.h"
#include "meeting/MeetingModel.h"
#include "meeting/views/MeetingPage.h"
#include "routes/Routes.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"

#include <QJsonArray>
#include <QLabel>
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
    // Once a transcribed file turns into its meeting beside the open dock, the dock's scope pill is as tall as its
    // line needs, in a wide window and in a narrow one.
    void scopePillKeepsItsHeightAfterATranscription_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1380") << QSize(1380, 860);
        QTest::newRow("1100") << QSize(1100, 860);
    }
    void scopePillKeepsItsHeightAfterATranscription()
    {
        QFETCH(QSize, window);
        FakeTranscriptionSession* transcription = nullptr;
        ShellRig r([&transcription](AppServicesOptions& options) {
            auto fake = std::make_unique<FakeTranscriptionSession>();
            transcription = fake.get();
            options.transcription = std::move(fake);
        });
        const QJsonObject line{{"speaker", "Ama"}, {"timestamp", "00:01:00"}, {"text", "We open."}, {"part", ""}};
        standin::setHistory(r.rig.server,
                            QJsonArray{QJsonObject{{"id", "job-9"},
                                                   {"title", "Halden Foods \u2013 Board meeting of the directors"},
                                                   {"fileName", "halden_foods_board_meeting_of_the_directors.m4a"},
                                                   {"createdAt", "2026-11-18T10:00:00Z"},
                                                   {"segments", QJsonArray{line}}}});
        r.show(window);
        QVERIFY(r.dock);
        const QString before = r.dock->scopeLine();
        r.s->model().setJobOpen(true);
        transcription->setSnapshot({NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed),
                                    NativeTranscriptionResult{QStringLiteral("job-9"),
                                                              QStringLiteral("halden_foods_board_meeting_of_the_directors.m4a")},
                                    false});
        QTRY_VERIFY(r.s->model().meeting().has_value());
        QTRY_VERIFY(r.dock->scopeLine() != before);
        QVERIFY(postedEventsHandled());
        QLabel* pill = nullptr;
        for (QLabel* label : r.dock->findChildren<QLabel*>())
            if (label->text() == r.dock->scopeLine() && label->isVisible())
                pill = label;
        QVERIFY(pill);
        QVERIFY2(pill->height() >= pill->heightForWidth(pill->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(pill->height()).arg(pill->heightForWidth(pill->width()))));
        QVERIFY(pill->height() >= pill->fontMetrics().height());
        QVERIFY(QRect(QPoint(0, 0), r.dock->size()).contains(QRect(pill->mapTo(r.dock, QPoint(0, 0)), pill->size())));
    }

    // A wide window draws its first frame with the sidebar and the page whole; the dock, made just after that
    // frame, then shows beside the page with its content.
    void theDockFollowsTheFirstFrame()
    {
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        AppServices& s = rig.make();
        rig.signIn(QStringLiteral("ann"));
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> view(RootScreens::standard(s, dialogs, false).main());
        auto* main = qobject_cast<MainView*>(view.get());
        QVERIFY(main);
        struct AtFirstFrame : QObject {
            QWidget* window = nullptr;
            bool seen = false;
            QStringList shown; // what the window held as its first frame was drawn
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (!seen && event->type() == QEvent::Paint && watched->isWidgetType()
                    && static_cast<QWidget*>(watched)->window() == window) {
                    seen = true;
                    for (const char* name : {"DeskSidebar", "DeskHome", "AskDock"})
                        for (QWidget* widget : window->findChildren<QWidget*>())
                            if (widget->inherits(name) && widget->isVisible() && !shown.contains(name))
                                shown << QLatin1String(name);
                }
                return false;
            }
        } firstFrame;
        firstFrame.window = main;
        qApp->installEventFilter(&firstFrame);
        main->resize(1380, 860);
        main->show();
        QTRY_VERIFY(firstFrame.seen);
        qApp->removeEventFilter(&firstFrame);
        QCOMPARE(firstFrame.shown, (QStringList{"DeskSidebar", "DeskHome"}));
        QVERIFY(main->isWide());
        QTRY_VERIFY(main->findChild<AskDock*>());
        auto* dock = main->findChild<AskDock*>();
        QTRY_VERIFY(dock->isVisible());
        QCOMPARE(dock->scopeLine(), QStringLiteral("Your meetings"));
        QVERIFY(dock->mapTo(main, QPoint(0, 0)).x() >= main->findChild<DeskHome*>()->width());
    }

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
        QVERIFY(dock->closeButton()); // docked, it can still be shut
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
