#include "ShellRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/DeskNavigator.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/TranscriptTab.h"
#include "sharing/views/MeetingPeopleBar.h"
#include "ui/KitText.h"
#include "ui/TitledPress.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// One notch of the mouse wheel over `widget`, down (negative) or up.
void turnWheel(QWidget* widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

// How much of `widget` shows in its window.
int shownHeight(const QWidget* widget)
{
    return widget->isVisible() ? widget->visibleRegion().boundingRect().height() : 0;
}
} // namespace

// In a short window with the Ask dock open, the page's header and the transcript's chips scroll away with the
// transcript, the tabs staying, so the transcript has at least half of the window once it is scrolled to; scrolled
// back up past its top, the header is whole again.
class TranscriptRoomTest : public QObject {
    Q_OBJECT
private slots:
    void transcriptKeepsHalfTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("shared"); // with the faces of the people it is shared with, and who shared it
        QTest::newRow("980 x 640") << QSize(980, 640) << false;
        QTest::newRow("980 x 640, shared") << QSize(980, 640) << true;
        QTest::newRow("1100 x 760") << QSize(1100, 760) << false;
        QTest::newRow("1100 x 760, shared") << QSize(1100, 760) << true;
    }
    void transcriptKeepsHalfTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(bool, shared);
        ShellRig r;
        QJsonArray lines;
        for (int i = 0; i < 40; ++i)
            lines.append(QJsonObject{{"speaker", QStringList{"Ama", "Kofi", "Grace"}.at(i % 3)},
                                     {"timestamp", QStringLiteral("00:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
                                     {"text", "We go through the accounts line by line and agree them."},
                                     {"part", ""}});
        standin::setHistory(r.rig.server,
                            QJsonArray{QJsonObject{{"id", "m-1"},
                                                   {"title", "Board meeting \u2014 Acacia Holdings Plc"},
                                                   {"fileName", ""},
                                                   {"createdAt", "2026-11-18T10:00:00Z"},
                                                   {"segments", lines}}});
        if (shared) {
            QJsonArray people;
            for (const char* name : {"Ann", "Kofi Asante", "Grace Mensah", "Tunde Bello", "Ngozi Eze"})
                people.append(QJsonObject{{"share_id", QStringLiteral("s-") + name},
                                          {"user_id", QStringLiteral("u-") + name},
                                          {"name", name},
                                          {"email", QStringLiteral("%1@boardlyn.test").arg(name)},
                                          {"access", "edit"},
                                          {"you", QLatin1String(name) == QLatin1String("Ann")}});
            standin::setMeetingSharing(
                r.rig.server, "m-1",
                QJsonObject{{"access", "edit"},
                            {"owner", QJsonObject{{"user_id", "u-amara"}, {"name", "Amara Obi"}, {"you", false}}},
                            {"people", people}});
        }
        r.show(window);
        QVERIFY(r.dock && r.dock->isVisible());
        r.s->model().setMeeting(TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt, std::nullopt});
        MeetingPage* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<MeetingPage*>()));
        QTRY_COMPARE(page->shownState(), QStringLiteral("loaded"));
        QTRY_COMPARE(page->peopleBar() != nullptr, shared);
        QTest::mouseClick(page->tabButton(MeetingTab::transcript), Qt::LeftButton);
        TranscriptTab* tab = page->transcriptTab();
        QTRY_VERIFY(tab->isVisible());
        TranscriptList* list = tab->list();
        QTRY_COMPARE(list->model()->rowCount(), 40);
        QVERIFY(postedEventsHandled());
        QWidget* title = page->titleText();
        QCOMPARE(shownHeight(title), title->height());

        // The wheel turned down over the lines until the first is at the tab's top.
        QWidget* port = tab->scrollArea()->viewport();
        for (int turn = 0; turn < 40 && list->mapTo(port, QPoint()).y() > 0; ++turn)
            turnWheel(list->viewport(), -1);
        QVERIFY(postedEventsHandled());
        const QRect shown = list->viewport()->visibleRegion().boundingRect();
        QVERIFY2(shown.height() >= window.height() / 2,
                 qPrintable(QStringLiteral("%1 of %2 high").arg(shown.height()).arg(window.height())));
        QVERIFY(r.besideTheDock(list->viewport(), shown));
        // The lines in view are laid out there, not left blank.
        QVERIFY(list->indexAt(shown.topLeft() + QPoint(4, 4)).isValid());
        QVERIFY(list->indexAt(QPoint(4, shown.bottom() - 4)).isValid());
        // The tabs stay.
        for (MeetingTab each : kMeetingTabs) {
            TextLink* button = page->tabButton(each);
            QVERIFY2(shownHeight(button) == button->height(), qPrintable(button->title()));
        }

        // Up past the lines' top, the header comes back whole.
        QWidget* share = page->shareButton();
        for (int turn = 0; turn < 80 && (shownHeight(title) < title->height() || shownHeight(share) < share->height());
             ++turn)
            turnWheel(list->viewport(), 1);
        QCOMPARE(shownHeight(title), title->height());
        QCOMPARE(shownHeight(share), share->height());
    }
};

BOARDLYN_TEST(TranscriptRoomTest)
#include "TranscriptRoomTest.moc"
