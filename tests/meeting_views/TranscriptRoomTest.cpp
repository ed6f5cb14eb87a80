#include "DemoMeeting.h"
#include "ShellRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/DeskNavigator.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MeetingTabs.h"
#include "meeting/views/TranscriptTab.h"
#include "sharing/views/MeetingPeopleBar.h"
#include "ui/FoldingHeader.h"
#include "ui/KitText.h"
#include "ui/TitledPress.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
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
// Drags `bar`'s slider with the mouse to the bar's top.
void dragSliderToTop(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QPoint grip
        = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    for (int y = grip.y(); y > -20; y -= 20)
        QTest::mouseMove(bar, QPoint(grip.x(), y));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(grip.x(), -20));
}

// The part of `widget` the page shows, in the window's coordinates.
QRect onScreen(const QWidget* widget)
{
    return {widget->mapTo(widget->window(), QPoint()), widget->size()};
}

// A meeting of forty lines, and with `actions` its dozen actions, opened on its transcript in `window` with the Ask
// dock open; none if it did not open.
MeetingPage* openTranscript(ShellRig& r, QSize window, bool shared, bool actions = false)
{
    QJsonArray lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QJsonObject{{"speaker", QStringList{"Ama", "Kofi", "Grace"}.at(i % 3)},
                                 {"timestamp", QStringLiteral("00:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
                                 {"text", "We go through the accounts line by line and agree them."},
                                 {"part", ""}});
    QJsonObject meeting{{"id", "m-1"},
                        {"title", "Board meeting \u2014 Acacia Holdings Plc"},
                        {"fileName", ""},
                        {"createdAt", "2026-11-18T10:00:00Z"},
                        {"segments", lines}};
    if (actions) {
        QJsonArray items = standin::demoMeetingActions(QStringLiteral("2026-11-18"));
        for (const QJsonValue& item : standin::demoMeetingActions(QStringLiteral("2026-12-18")))
            items.append(item);
        meeting.insert(QStringLiteral("actionItems"), items);
    }
    standin::setHistory(r.rig.server, QJsonArray{meeting});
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
    if (!r.dock || !r.dock->isVisible())
        return nullptr;
    r.s->model().setMeeting(TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt, std::nullopt});
    MeetingPage* page = nullptr;
    if (!QTest::qWaitFor([&] { return (page = r.view->findChild<MeetingPage*>()) && page->shownState() == "loaded"; })
        || !QTest::qWaitFor([&] { return (page->peopleBar() != nullptr) == shared; }))
        return nullptr;
    QTest::mouseClick(page->tabButton(MeetingTab::transcript), Qt::LeftButton);
    TranscriptTab* tab = page->transcriptTab();
    if (!QTest::qWaitFor([&] { return tab->isVisible() && tab->list()->model()->rowCount() == 40; })
        || !postedEventsHandled())
        return nullptr;
    return page;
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
        MeetingPage* page = openTranscript(r, window, shared);
        QVERIFY(page);
        TranscriptTab* tab = page->transcriptTab();
        TranscriptList* list = tab->list();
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

    // However the transcript gets back to its top, the header is whole there: by the wheel, by the scroll bar set to
    // its top or its slider dragged there, by PageUp and Ctrl+Home from the transcript, by a tab shown at its top, or
    // by the keyboard going back into the header.
    void theHeaderIsWholeAtTheTop_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"wheel", "scroll bar", "slider", "keys", "tab at its top", "back into the header"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void theHeaderIsWholeAtTheTop()
    {
        QFETCH(QString, way);
        ShellRig r;
        MeetingPage* page = openTranscript(r, QSize(980, 640), true);
        QVERIFY(page);
        auto* fold = page->findChild<FoldingHeader*>();
        TranscriptList* list = page->transcriptTab()->list();
        QScrollBar* bar = page->transcriptTab()->scrollArea()->verticalScrollBar();
        const QList<QWidget*> parts{page->titleText(), page->saveButton(), page->shareButton()};
        QWidget* tabs = page->tabButton(MeetingTab::summary);
        if (way == QLatin1String("keys")) {
            list->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(list->hasFocus());
        }
        // Scrolled down the lines: the header has gone.
        for (int turn = 0; turn < 40 && bar->value() < bar->maximum(); ++turn)
            turnWheel(list->viewport(), -1);
        QVERIFY(postedEventsHandled());
        QVERIFY(fold->folded() > 0);
        for (QWidget* part : parts)
            QCOMPARE(shownHeight(part), 0);

        if (way == QLatin1String("wheel")) {
            for (int turn = 0; turn < 80 && (fold->folded() > 0 || bar->value() > bar->minimum()); ++turn)
                turnWheel(list->viewport(), 1);
        } else if (way == QLatin1String("scroll bar")) {
            bar->setValue(bar->minimum());
        } else if (way == QLatin1String("slider")) {
            dragSliderToTop(bar);
        } else if (way == QLatin1String("keys")) {
            const int value = bar->value();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            QVERIFY(bar->value() < value);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        } else if (way == QLatin1String("tab at its top")) {
            QTest::mouseClick(tabs, Qt::LeftButton);
            QTRY_COMPARE(page->currentTab(), static_cast<QWidget*>(page->findChild<SummaryTab*>()));
        } else {
            tabs->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), page->shareButton());
        }
        QVERIFY(postedEventsHandled());
        QCOMPARE(fold->folded(), 0);
        for (QWidget* part : parts) {
            QCOMPARE(shownHeight(part), part->height());
            const QRect at = onScreen(part);
            QVERIFY(r.besideTheDock(part, part->rect()));
            QVERIFY2(at.bottom() < onScreen(tabs).top(), qPrintable(part->objectName()));
        }
    }

    // A window made tall enough again shows the folded header whole above the lines, which stay where they were
    // scrolled; a wheel turned over the header scrolls the lines under it.
    void aTallerWindowOrTheWheelOverTheHeader()
    {
        ShellRig r;
        MeetingPage* page = openTranscript(r, QSize(980, 640), true);
        QVERIFY(page);
        auto* fold = page->findChild<FoldingHeader*>();
        QScrollBar* bar = page->transcriptTab()->scrollArea()->verticalScrollBar();
        QWidget* title = page->titleText();

        // The wheel over the header: the texts in it leave it to the header as a whole, where the desktop's turn comes
        // up to (a turn sent by hand goes to one widget only).
        turnWheel(fold, -1);
        QVERIFY(postedEventsHandled());
        QVERIFY(bar->value() > 0);
        QCOMPARE(fold->folded(), std::min(bar->value(), title->parentWidget()->height()));

        bar->setValue(bar->maximum() / 2);
        QVERIFY(postedEventsHandled());
        QCOMPARE(shownHeight(title), 0);
        const int scrolled = bar->value();
        r.view->resize(1380, 1000);
        QVERIFY(postedEventsHandled());
        QCOMPARE(fold->folded(), 0);
        QCOMPARE(shownHeight(title), title->height());
        QCOMPARE(shownHeight(page->saveButton()), page->saveButton()->height());
        QVERIFY(bar->value() >= scrolled - 1);
        QVERIFY(onScreen(title).bottom() < onScreen(page->tabButton(MeetingTab::summary)).top());
    }

    // Going up a tab's controls by the keyboard with the header folded away, each control reached shows whole, clear
    // of the tabs that stay over the top of the tab.
    void goingUpATabByTheKeyboardShowsEachControl()
    {
        ShellRig r;
        MeetingPage* page = openTranscript(r, QSize(980, 640), true, true);
        QVERIFY(page);
        QTest::mouseClick(page->tabButton(MeetingTab::actions), Qt::LeftButton);
        ActionsTab* tab = page->actionsTab();
        QTRY_VERIFY(tab->isVisible() && tab->checkBoxes().size() == 12);
        QVERIFY(postedEventsHandled());
        const QList<QWidget*> boxes = tab->checkBoxes();
        boxes.last()->setFocus(Qt::TabFocusReason);
        tab->verticalScrollBar()->setValue(tab->verticalScrollBar()->maximum());
        QVERIFY(postedEventsHandled());
        QVERIFY(page->findChild<FoldingHeader*>()->folded() > 0);
        int reached = 0;
        for (int press = 0; press < 80; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(postedEventsHandled());
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !tab->isAncestorOf(focus))
                break; // up out of the tab
            QVERIFY2(shownHeight(focus) == focus->height(),
                     qPrintable(QStringLiteral("%1 shows %2 of %3")
                                    .arg(focus->accessibleName())
                                    .arg(shownHeight(focus))
                                    .arg(focus->height())));
            ++reached;
        }
        QVERIFY2(reached >= 5, qPrintable(QString::number(reached)));
        QVERIFY(tab->verticalScrollBar()->value() < tab->verticalScrollBar()->maximum());
    }

    // Scrolled part of the way, the header shows its lower part, each part of it moved up as far as the lines, as a
    // scrolled page's would be; scrolled past it, its parts lie above the tabs, where the page clips them, and not over
    // the tabs or the lines, where a reader of the screen would find them. The tabs stay in view.
    void aFoldedHeaderLiesUnderTheClip_data()
    {
        QTest::addColumn<qreal>("part"); // of the header's height scrolled
        QTest::newRow("part of the way") << 0.6;
        QTest::newRow("past it") << 3.0;
    }
    void aFoldedHeaderLiesUnderTheClip()
    {
        QFETCH(qreal, part);
        ShellRig r;
        MeetingPage* page = openTranscript(r, QSize(980, 640), true);
        QVERIFY(page);
        auto* fold = page->findChild<FoldingHeader*>();
        QScrollBar* bar = page->transcriptTab()->scrollArea()->verticalScrollBar();
        const int whole = page->titleText()->parentWidget()->height(); // the header's
        const QList<QWidget*> parts{page->titleText(), page->detailText(), page->peopleBar(), page->saveButton(),
                                    page->shareButton()};
        QHash<QWidget*, QRect> atRest;
        for (QWidget* each : parts)
            atRest.insert(each, onScreen(each));
        const int scrolled = qRound(part * whole);
        bar->setValue(scrolled);
        QVERIFY(postedEventsHandled());
        const int moved = std::min(scrolled, whole);
        QCOMPARE(fold->folded(), moved);
        const int clip = onScreen(fold->parentWidget()).top();
        for (MeetingTab each : kMeetingTabs)
            QCOMPARE(shownHeight(page->tabButton(each)), page->tabButton(each)->height());
        const int tabsTop = onScreen(page->tabButton(MeetingTab::summary)).top();
        for (QWidget* each : parts) {
            const QRect at = onScreen(each);
            QCOMPARE(at, atRest.value(each).translated(0, -moved));
            QCOMPARE(shownHeight(each), std::clamp(at.bottom() + 1 - clip, 0, at.height()));
            if (scrolled >= whole)
                QVERIFY2(at.bottom() < tabsTop, qPrintable(each->metaObject()->className()));
        }
    }
};

BOARDLYN_TEST(TranscriptRoomTest)
#include "TranscriptRoomTest.moc"
