#include "ShellRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/DeskNavigator.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/TranscriptTab.h"
#include "ui/TitledPress.h"

#include <QScrollArea>
#include <QScrollBar>

// In a short window with the Ask dock open, the page's header and the transcript's chips still leave the transcript
// at least half of the window once it is scrolled to.
class TranscriptRoomTest : public QObject {
    Q_OBJECT
private slots:
    void transcriptKeepsHalfTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("980 x 640") << QSize(980, 640);
        QTest::newRow("1100 x 760") << QSize(1100, 760);
    }
    void transcriptKeepsHalfTheWindow()
    {
        QFETCH(QSize, window);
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
        r.show(window);
        QVERIFY(r.dock && r.dock->isVisible());
        r.s->model().setMeeting(TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt, std::nullopt});
        MeetingPage* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<MeetingPage*>()));
        QTRY_COMPARE(page->shownState(), QStringLiteral("loaded"));
        QTest::mouseClick(page->tabButton(MeetingTab::transcript), Qt::LeftButton);
        TranscriptTab* tab = page->transcriptTab();
        QTRY_VERIFY(tab->isVisible());
        TranscriptList* list = tab->list();
        QTRY_COMPARE(list->model()->rowCount(), 40);
        QVERIFY(postedEventsHandled());

        // Where the tab scrolls as one, scroll it to the lines' top.
        for (QWidget* up = list->parentWidget(); up && up != tab; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) {
                area->verticalScrollBar()->setValue(list->mapTo(area->widget(), QPoint()).y());
                QVERIFY(postedEventsHandled());
            }
        }
        const QRect shown = list->viewport()->visibleRegion().boundingRect();
        QVERIFY2(shown.height() >= window.height() / 2,
                 qPrintable(QStringLiteral("%1 of %2 high").arg(shown.height()).arg(window.height())));
        QVERIFY(r.besideTheDock(list->viewport(), shown));
        // The lines in view are laid out there, not left blank.
        QVERIFY(list->indexAt(shown.topLeft() + QPoint(4, 4)).isValid());
        QVERIFY(list->indexAt(QPoint(4, shown.bottom() - 4)).isValid());
    }
};

BOARDLYN_TEST(TranscriptRoomTest)
#include "TranscriptRoomTest.moc"
