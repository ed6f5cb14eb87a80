/*
 * Drives the real transcribing page against a fake session and a fake clock. PageRig puts a
 * snapshot in the session, opens the page on it and finds the page's widgets by object name; later
 * changes to the session reach the open page at once. The tests measure the layout at narrow and
 * wide sizes, compare what is shown for several states, move the clock to watch the percent count,
 * and click the buttons to see which calls the session receives and when the page asks to be
 * closed.
 */
#include "FakeClock.h"
#include "FakeTranscriptionSession.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"

#include "library/TitleFromFileName.h"
#include "transcription/views/DeskTranscribing.h"
#include "ui/PlainPress.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

using Kind = NativeTranscriptionState::Kind;
using namespace std::chrono_literals;

namespace {

// Holds a page together with what it depends on. The page is declared last and so destroyed first,
// while the session, the clock and the counter its callback raises still exist. That callback only
// counts: the page stays open after asking to be closed, so one test can go on clicking it.
struct PageRig {
    FakeTranscriptionSession session;
    FakeClock clock;
    int closed = 0;
    std::unique_ptr<DeskTranscribing> page;

    explicit PageRig(const TranscriptionSnapshot& shown = {})
    {
        // The snapshot is set before the page exists, so the page starts out in that state instead
        // of changing into it.
        session.setSnapshot(shown);
        open();
    }
    void open()
    {
        // Drops the old page before building the next, so two pages never share the session.
        page.reset();
        page = std::make_unique<DeskTranscribing>(
            DeskTranscribing::Parts{session, clock, [this] { ++closed; }, titleFromFileName, 1ms});
        page->resize(1100, 720);
        page->show();
    }
    PlainPress* button(const char* name) { return page->findChild<PlainPress*>(QLatin1String(name)); }
    // Asks for visibility relative to the page, so the answer does not depend on the page's own
    // window. A button that does not exist counts as not shown.
    bool shows(const char* name) { return button(name) && button(name)->isVisibleTo(page.get()); }
    // The label must exist, since the result of the search is used unchecked.
    QString text(const char* name) { return page->findChild<QLabel*>(QLatin1String(name))->text(); }
    void state(const NativeTranscriptionState& state) { session.setState(state); }
};

// Leaves the resume and discard fields at their defaults; tests that need those buttons set the
// fields themselves.
TranscriptionSnapshot named(const NativeTranscriptionState& state, QStringList files)
{
    TranscriptionSnapshot shown;
    shown.state = state;
    shown.filenames = std::move(files);
    return shown;
}

} // namespace

class ProgressPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Beside the Ask dock the page is narrow: the steps go under the card instead of past the page's right edge.
    void stepsGiveWayInANarrowPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("below");
        // The row names give the window's width and the column the page's: 1100 - 492 and 1380 -
        // 772 both leave 608 for the rest.
        QTest::newRow("beside the dock at 1100") << 492 << true;
        QTest::newRow("beside the dock at 1380") << 772 << true;
        QTest::newRow("full width") << 1400 << false;
    }
    void stepsGiveWayInANarrowPage()
    {
        QFETCH(int, width);
        QFETCH(bool, below);
        PageRig rig(named(NativeTranscriptionState::uploading(0.3), {QStringLiteral("agm.m4a")}));
        rig.page->resize(width, 720);
        // Resizing leaves layout work in the event queue, so it has to run before positions are
        // read.
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.page->stepsBelow(), below);
        QWidget* steps = rig.page->findChild<QWidget*>(QStringLiteral("TranscribingSteps"));
        QVERIFY(steps);
        const QRect shown(steps->mapTo(rig.page.get(), QPoint(0, 0)), steps->size());
        // QRect::right is the last column inside the rectangle, hence strictly less than the
        // width. The cancel button below is measured at the point just past its edge, which may
        // equal the width.
        QVERIFY2(shown.right() < width, qPrintable(QStringLiteral("steps end at %1 of %2").arg(shown.right()).arg(width)));
        QWidget* cancel = rig.button("TranscribingCancel");
        QVERIFY(cancel->mapTo(rig.page.get(), QPoint(cancel->width(), 0)).x() <= width);
    }

    // Beside the Ask dock the page's view is 362 wide, and it holds down to 340: nothing runs past its right edge, no
    // text is cut, the steps' statuses go under their titles. From 490 up the page keeps its wide margins.
    void fitsANarrowPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<TranscriptionSnapshot>("shown");
        const QStringList files{QStringLiteral("board_meeting-march.m4a")};
        // A failure that can be both resumed and discarded, with a long resume title, puts more
        // into the narrow row of buttons than a plain failure does.
        TranscriptionSnapshot refused
            = named(NativeTranscriptionState::failed(QStringLiteral("Server error (500).")), files);
        refused.canResume = true;
        refused.canDiscard = true;
        refused.resumeTitle = QStringLiteral("Retry Cancellation");
        QTest::newRow("uploading at 362") << 362 << named(NativeTranscriptionState::uploading(0.3), files);
        QTest::newRow("transcribing at 340") << 340 << named(NativeTranscriptionState::of(Kind::Transcribing), files);
        QTest::newRow("completed at 340") << 340 << named(NativeTranscriptionState::of(Kind::Completed), files);
        QTest::newRow("cancel refused at 340") << 340 << refused;
        QTest::newRow("cancel refused at 362") << 362 << refused;
        QTest::newRow("wide margins at 492") << 492 << named(NativeTranscriptionState::uploading(0.3), files);
    }
    void fitsANarrowPage()
    {
        QFETCH(int, width);
        QFETCH(TranscriptionSnapshot, shown);
        PageRig rig(shown);
        auto* area = rig.page->findChild<QScrollArea*>();
        // The view `width` wide, its scroll bar besides.
        rig.page->resize(width, 640);
        QVERIFY(postedEventsHandled());
        // The first resize shows how much the scroll bar takes, the second adds it back. With a
        // bar of 12, a page of 362 has a view of 350, and 2 * 362 - 350 = 374 gives a view of
        // exactly 362.
        rig.page->resize(2 * width - area->viewport()->width(), 640);
        QVERIFY(postedEventsHandled());
        QCOMPARE(area->viewport()->width(), width);
        QWidget* content = area->widget();
        // Checked apart from the actual width, so a failure reports how much room the content
        // needs.
        QVERIFY2(content->minimumSizeHint().width() <= width,
                 qPrintable(QStringLiteral("needs %1").arg(content->minimumSizeHint().width())));
        QCOMPARE(content->width(), width);
        for (QWidget* widget : content->findChildren<QWidget*>()) {
            // Hidden widgets are skipped, as the layout does not keep their geometry up to date.
            if (!widget->isVisibleTo(rig.page.get()))
                continue;
            // Positions are taken within the content, not the view, so scrolling does not affect
            // them.
            const QRect shownAt(widget->mapTo(content, QPoint(0, 0)), widget->size());
            QVERIFY2(shownAt.right() < width, widget->metaObject()->className());
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                // A wrapped label can be wide enough and still lose its last lines, so its height
                // is compared with what the text needs at this width.
                if (label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
                QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));
            }
        }
        // The painted steps: each text whole inside the card, as its paint reads.
        auto* steps = rig.page->findChild<QWidget*>(QStringLiteral("TranscribingSteps"));
        QVERIFY(steps);
        // These texts are painted, not labels, so the loop above cannot see them. The helper
        // returns the text that is cut, which doubles as the failure message.
        QVERIFY2(paintedTextCut(steps).isEmpty(), qPrintable(paintedTextCut(steps)));
        QLabel* title = rig.page->findChild<QLabel*>(QStringLiteral("TranscribingTitle"));
        // Only the row at 492 is wide enough for this; below 490 the left margin is not checked.
        if (width >= 490)
            QCOMPARE(title->mapTo(content, QPoint(0, 0)).x(), 40);
    }

    void showsEachState_data()
    {
        QTest::addColumn<NativeTranscriptionState>("state");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("percent"); // empty: hidden
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("buttons");
        const QStringList running{"TranscribingBack", "TranscribingCancel"};
        QTest::newRow("uploading") << NativeTranscriptionState::uploading(0.999) << "Uploading" << "99%" << 0 << running;
        QTest::newRow("transcribing") << NativeTranscriptionState::of(Kind::Transcribing) << "Transcribing" << "1%"
                                      << 1 << running;
        QTest::newRow("speakers") << NativeTranscriptionState::of(Kind::IdentifyingSpeakers) << "Transcribing"
                                  << "95%" << 2 << running;
        // While cancelling there is nothing more to cancel, so only the way back remains.
        QTest::newRow("cancelling") << NativeTranscriptionState::of(Kind::Cancelling) << "Transcribing" << "0%" << 1
                                    << QStringList{"TranscribingBack"};
        QTest::newRow("completed") << NativeTranscriptionState::of(Kind::Completed) << "Transcribing" << "100%" << 4
                                   << QStringList{"TranscribingBack"};
        // With neither resume nor discard offered, a failure gets the dismiss button.
        QTest::newRow("failed") << NativeTranscriptionState::failed(QStringLiteral("No network.")) << "Couldn\u2019t transcribe"
                                << QString() << 1 << QStringList{"TranscribingBack", "TranscribingDismiss"};
    }
    void showsEachState()
    {
        QFETCH(NativeTranscriptionState, state);
        QFETCH(QString, heading);
        QFETCH(QString, percent);
        QFETCH(int, step);
        QFETCH(QStringList, buttons);
        // Two files are given, and the title comes from the first: its extension is dropped, its
        // separators become spaces and the first letter is raised.
        PageRig rig(named(state, {QStringLiteral("board_meeting-march.m4a"), QStringLiteral("other.m4a")}));
        QCOMPARE(rig.text("TranscribingTitle"), QStringLiteral("Board meeting march"));
        QCOMPARE(rig.text("TranscribingHeading"), heading);
        // The label exists in all these states and is only hidden, so its visibility is compared,
        // not its presence.
        QCOMPARE(rig.page->findChild<QLabel*>("TranscribingPercent")->isVisibleTo(rig.page.get()), !percent.isEmpty());
        if (!percent.isEmpty())
            QCOMPARE(rig.text("TranscribingPercent"), percent);
        QCOMPARE(rig.page->currentStep(), step);
        // Goes through all five names, so a button that should be absent fails the test just like
        // one that is missing.
        for (const char* name : {"TranscribingBack", "TranscribingCancel", "TranscribingDismiss", "TranscribingResume",
                                 "TranscribingDiscard"})
            QCOMPARE(rig.shows(name), buttons.contains(QLatin1String(name)));
        if (state.kind == Kind::Failed)
            QCOMPARE(rig.text("TranscribingEstimate"), state.message);
    }

    // The percent and the estimate count from when this page first saw the transcribing state, on its own tick.
    void transcribingCountsOnTheTick()
    {
        PageRig rig(named(NativeTranscriptionState::uploading(0.5), {}));
        // Without file names the page falls back to a general title.
        QCOMPARE(rig.text("TranscribingTitle"), QStringLiteral("Your recording"));
        QVERIFY(rig.text("TranscribingEstimate").startsWith(QStringLiteral("About 2 minutes left.")));
        rig.state(NativeTranscriptionState::of(Kind::Transcribing));
        QCOMPARE(rig.text("TranscribingPercent"), QStringLiteral("1%"));
        // The fake clock moves by 45 seconds, half of the 90 expected, but the page notices only
        // when it next ticks. QTRY_COMPARE keeps the event loop running until then.
        rig.clock.advance(45'000);
        QTRY_COMPARE(rig.text("TranscribingPercent"), QStringLiteral("50%"));
        QVERIFY(rig.text("TranscribingEstimate").startsWith(QStringLiteral("Less than a minute left.")));
        // 645 seconds in all, far past the expected time: the percent stays at its cap and the
        // estimate stops naming minutes.
        rig.clock.advance(600'000);
        QTRY_COMPARE(rig.text("TranscribingPercent"), QStringLiteral("95%"));
        QCOMPARE(rig.text("TranscribingEstimate"),
                 QStringLiteral("Almost done. You can leave this page; we\u2019ll let you know when it\u2019s ready."));
        // A page opened anew starts counting again.
        rig.open();
        // The session is still transcribing and the clock was not turned back, so the starting
        // moment belongs to the page and not to the session.
        QCOMPARE(rig.text("TranscribingPercent"), QStringLiteral("1%"));
    }

    void buttonsActOnTheSession()
    {
        PageRig rig(named(NativeTranscriptionState::of(Kind::Transcribing), {QStringLiteral("a.m4a")}));
        rig.button("TranscribingBack")->click();
        QCOMPARE(rig.closed, 1);
        QVERIFY(rig.session.calls.isEmpty()); // leaving never stops the work
        rig.button("TranscribingCrumb")->click();
        QCOMPARE(rig.closed, 2);
        rig.button("TranscribingCancel")->click();
        // The list holds this one call, so neither the back button nor the crumb reached the
        // session; cancelling also closes the page.
        QCOMPARE(rig.session.calls, QStringList{"cancel"});
        QCOMPARE(rig.closed, 3);

        // A failed cancellation: retry it, or drop it here.
        TranscriptionSnapshot refused = named(NativeTranscriptionState::failed(QStringLiteral("No")), {"a.m4a"});
        refused.canResume = true;
        refused.canDiscard = true;
        refused.resumeTitle = QStringLiteral("Retry Cancellation");
        rig.session.setSnapshot(refused);
        QVERIFY(rig.shows("TranscribingResume"));
        QVERIFY(!rig.shows("TranscribingDismiss")); // the retry is what dismissing would do
        QCOMPARE(rig.button("TranscribingResume")->accessibleName(), QStringLiteral("Retry Cancellation"));
        rig.button("TranscribingResume")->click();
        QCOMPARE(rig.session.calls.last(), QStringLiteral("restore"));
        // Retrying leaves the page open, so the count stays at 3, whereas discarding closes it.
        QCOMPARE(rig.closed, 3);
        rig.button("TranscribingDiscard")->click();
        QCOMPARE(rig.session.calls.last(), QStringLiteral("discard"));
        QCOMPARE(rig.closed, 4);
        // A fresh snapshot has no resume or discard, so the same page swaps those buttons for
        // dismiss.
        rig.session.setSnapshot(named(NativeTranscriptionState::failed(QStringLiteral("Gone")), {"a.m4a"}));
        QVERIFY(rig.shows("TranscribingDismiss"));
        QVERIFY(!rig.shows("TranscribingResume"));
        rig.button("TranscribingDismiss")->click();
        // Dismissing reaches the session as a cancel. The call before it was discard, so this
        // cannot be the earlier cancel seen again.
        QCOMPARE(rig.session.calls.last(), QStringLiteral("cancel"));
        QCOMPARE(rig.closed, 5);
    }
};

BOARDLYN_TEST(ProgressPageTest)
#include "ProgressPageTest.moc"
