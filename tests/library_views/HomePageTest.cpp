#include "LibraryRig.h"
#include "ShownToolTip.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "library/views/DeskHome.h"
#include "library/views/RecentRows.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"

#include <QJsonObject>
#include <QMimeData>
#include <QTest>

namespace {
struct HomeRig : LibraryRig {
    int importerOpened = 0;
    std::unique_ptr<DeskHome> page;

    explicit HomeRig(int meetings) : LibraryRig(meetings) {}
    DeskHome& open()
    {
        page = std::make_unique<DeskHome>(services(), [this] { ++importerOpened; });
        page->resize(1100, 900);
        page->show();
        return *page;
    }
};
} // namespace

// The home page driven as a user would: first run, Recent with and without a job, the capture cards and the drop.
class HomePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRun()
    {
        HomeRig rig(0);
        DeskHome& page = rig.open();
        QTRY_VERIFY(page.isFirstRun());
        QVERIFY(page.headingText().startsWith(QStringLiteral("Your first meeting")));
        QCOMPARE(page.recentState(), DeskHome::RecentState::none);
        QWidget* howItWorks = page.findChild<QWidget*>(QStringLiteral("HowItWorks"));
        QVERIFY(howItWorks);
        // Made once the empty history is known, in their places: the heading on top, the steps under the capture.
        QTRY_VERIFY(howItWorks->isVisible());
        QVERIFY(postedEventsHandled());
        QWidget* heading = nullptr;
        for (QWidget* found : page.findChildren<QWidget*>(QStringLiteral("HomeHeading")))
            if (found->isVisible())
                heading = found;
        QVERIFY(heading);
        QVERIFY(heading->mapTo(&page, QPoint()).y() < page.uploadCard()->mapTo(&page, QPoint()).y());
        QVERIFY(page.recordCard()->mapTo(&page, QPoint()).y() < howItWorks->mapTo(&page, QPoint()).y());
        // A failed job keeps the first run; an upload leaves it, with the job row alone in the table.
        rig.job->setState(NativeTranscriptionState::failed(QStringLiteral("Upload failed")));
        QVERIFY(page.isFirstRun());
        rig.job->setState(NativeTranscriptionState::uploading(0.5));
        QVERIFY(!page.isFirstRun());
        QCOMPARE(page.recentState(), DeskHome::RecentState::table);
        QVERIFY(page.jobRow());
        QCOMPARE(page.recentRows().size(), 0);
    }

    // Beside the dock in the smallest window the first run's heading wraps rather than running past the page.
    void firstRunHeadingWholeOnANarrowPage()
    {
        HomeRig rig(0);
        DeskHome& page = rig.open();
        page.resize(362, 640);
        QTRY_VERIFY(page.isFirstRun());
        auto* heading = page.findChild<QWidget*>(QStringLiteral("HomeHeading"));
        QVERIFY(heading && heading->isVisible());
        QTRY_COMPARE(wordsCutIn(heading), QString());
    }

    // A failed job's message comes from the service: its tooltip shows it as written, markup and all.
    void failedJobTooltipIsPlainText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "Upload failed";
        QTest::newRow("markup") << "Upload <b>failed</b> & <i>stopped</i>";
        QTest::newRow("escaped lt") << "Size &lt; 2 GB needed";
    }
    void failedJobTooltipIsPlainText()
    {
        QFETCH(QString, message);
        HomeRig rig(0);
        DeskHome& page = rig.open();
        rig.job->setState(NativeTranscriptionState::failed(message));
        QVERIFY(page.jobRow());
        QCOMPARE(shownToolTip(page.jobRow()->dismissButton()->toolTip()), message);
    }

    void recentWithAndWithoutJob()
    {
        HomeRig rig(7);
        DeskHome& page = rig.open();
        QTRY_COMPARE(page.recentState(), DeskHome::RecentState::table);
        QVERIFY(page.headingText().contains(QStringLiteral("U-me")));
        QCOMPARE(page.recentRows().size(), 5);
        QVERIFY(!page.jobRow());
        // The demo's first meeting has no minutes, its second has.
        QCOMPARE(page.recentRows().at(0)->status(), QStringLiteral("Get minutes"));
        QCOMPARE(page.recentRows().at(1)->status(), QStringLiteral("Minutes ready"));
        QCOMPARE(page.recentRows().at(0)->cells().at(1), QStringLiteral("Today"));

        TranscriptionSnapshot snapshot;
        snapshot.state = NativeTranscriptionState::uploading(0.427);
        snapshot.filenames = {QStringLiteral("agm_2026.mp3")};
        rig.job->setSnapshot(snapshot);
        QVERIFY(page.jobRow());
        QCOMPARE(page.recentRows().size(), 4);
        QCOMPARE(page.jobRow()->title(), QStringLiteral("Agm 2026"));
        QCOMPARE(page.jobRow()->stageText(), QStringLiteral("Uploading \u00B7 42%"));
        // A press on the job row opens the progress page; a failed one dismisses through its button.
        QTest::mouseClick(page.jobRow(), Qt::LeftButton, {}, QPoint(40, 10));
        QVERIFY(rig.model->jobOpen());
        rig.job->setState(NativeTranscriptionState::failed(QStringLiteral("Upload failed")));
        QVERIFY(page.jobRow()->dismissButton()->isVisible());
        QCOMPARE(page.jobRow()->dismissButton()->toolTip(), QStringLiteral("Upload failed"));
        QTest::mouseClick(page.jobRow()->dismissButton(), Qt::LeftButton);
        QCOMPARE(rig.job->calls.count(QStringLiteral("cancel")), 1);

        // A recent row opens its meeting with the job page closed.
        DeskRecentRow* second = page.recentRows().at(1);
        const QString id = second->item().id;
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(rig.model->meeting()->id, std::optional(id));
        QVERIFY(!rig.model->jobOpen());
    }

    // The Recent rows are kept by meeting: a job coming in pushes the last one out and keeps the others and the
    // keyboard where they were; its progress, a reload and a renamed meeting make no row again; the assigned block
    // is made once.
    void recentRowsKeptByMeeting()
    {
        HomeRig rig(7);
        int assignedMade = 0;
        rig.page = std::make_unique<DeskHome>(
            rig.services(), [] {}, DeskHome::Options{[&assignedMade] {
                ++assignedMade;
                return new QWidget;
            }});
        DeskHome& page = *rig.page;
        page.resize(1100, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(page.recentRows().size(), 5);
        const QList<DeskRecentRow*> before = page.recentRows();
        before.at(2)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before.at(2)->hasFocus());

        TranscriptionSnapshot snapshot;
        snapshot.state = NativeTranscriptionState::uploading(0.2);
        snapshot.filenames = {QStringLiteral("agm_2026.mp3")};
        rig.job->setSnapshot(snapshot);
        QVERIFY(page.recentRows() == before.first(4));
        QVERIFY(before.at(2)->hasFocus());
        snapshot.state = NativeTranscriptionState::uploading(0.6);
        rig.job->setSnapshot(snapshot);
        QVERIFY(page.recentRows() == before.first(4));

        QJsonArray meetings = standin::demoHistory(rig.rig.clock->now(), 7);
        QJsonObject first = meetings.at(0).toObject();
        first.insert(QStringLiteral("title"), QStringLiteral("Renamed board"));
        meetings.replace(0, first);
        standin::setHistory(rig.rig.server, meetings);
        rig.history->refresh();
        QTRY_COMPARE(page.recentRows().first()->cells().first(), QStringLiteral("Renamed board"));
        QVERIFY(page.recentRows() == before.first(4));
        QCOMPARE(page.recentRows().first()->accessibleName(), QStringLiteral("Renamed board"));
        QVERIFY(before.at(2)->hasFocus());
        QCOMPARE(assignedMade, 1);
    }

    // Beside the open Ask dock a 1100-wide window leaves the page about 490 wide: the capture cards stack rather than
    // cut their words, and the Recent table narrows the status, then drops the length, then the date, before the
    // meeting's name is squeezed.
    void narrowPageGivesWay_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("length");
        QTest::newRow("1100 with the dock") << 492 << true << false << false;
        QTest::newRow("1380 with the dock") << 772 << false << true << true;
        QTest::newRow("wide") << 1100 << false << true << true;
    }
    // A first run in a narrow page: its steps, made once the empty history is known, go one above the other.
    void firstRunStepsStackInANarrowPage()
    {
        HomeRig rig(0);
        DeskHome& page = rig.open();
        page.resize(492, 900);
        QTRY_VERIFY(page.isFirstRun());
        QVERIFY(postedEventsHandled());
        const QList<QWidget*> steps = page.findChildren<QWidget*>(QStringLiteral("StepCard"));
        QCOMPARE(steps.size(), 3);
        QVERIFY(steps.at(0)->y() < steps.at(1)->y());
        QCOMPARE(steps.at(0)->x(), steps.at(1)->x());
    }

    void narrowPageGivesWay()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        QFETCH(bool, date);
        QFETCH(bool, length);
        HomeRig rig(7);
        DeskHome& page = rig.open();
        page.resize(width, 900);
        QTRY_COMPARE(page.recentRows().size(), 5);
        QVERIFY(postedEventsHandled());
        QCOMPARE(page.cardsStacked(), stacked);
        QCOMPARE(page.recordCard()->y() != page.joinCard()->y(), stacked);
        DeskRecentRow* row = page.recentRows().first();
        QVERIFY(row->mapTo(&page, QPoint(row->width(), 0)).x() <= width);
        const DeskRecentGrid::Columns columns = DeskRecentGrid::columns(QRectF(row->rect()));
        QCOMPARE(columns.date.width() > 0, date);
        QCOMPARE(columns.length.width() > 0, length);
        QVERIFY(columns.meeting.width() >= pt(DeskRecentGrid::kMinMeeting) - 1);
        // The status gives up its spare room before the meeting's name is squeezed.
        QVERIFY2(columns.meeting.width() >= pt(DeskRecentGrid::kRoomyMeeting) - 1
                     || columns.status.width() <= pt(DeskRecentGrid::kMinStatus) + 1,
                 qPrintable(QStringLiteral("meeting %1, status %2").arg(columns.meeting.width()).arg(columns.status.width())));
        // The upload card's title shows all its words, over two lines if need be.
        auto* upload = page.uploadCard()->findChild<KitText*>(QStringLiteral("UploadTitle"));
        QVERIFY(upload);
        QCOMPARE(paintedWordsIn(upload), upload->text());
        QVERIFY2(paintedTextCut(upload).isEmpty(), qPrintable(paintedTextCut(upload)));
    }

    // A Recent row cuts a meeting name short only when it needs more than two lines, and then its tooltip holds the
    // whole name; where the name reads whole there is no tooltip.
    void cutRecentNameInItsTooltip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("longName");
        QTest::addColumn<bool>("cut");
        QTest::newRow("980 with the dock, a long name") << 362 << true << true;
        QTest::newRow("980 with the dock") << 362 << false << false;
        QTest::newRow("wide") << 1400 << false << false;
    }
    void cutRecentNameInItsTooltip()
    {
        QFETCH(int, width);
        QFETCH(bool, longName);
        QFETCH(bool, cut);
        HomeRig rig(7);
        if (longName) {
            QJsonArray meetings = standin::demoHistory(rig.rig.clock->now(), 7);
            QJsonObject first = meetings.at(0).toObject();
            first.insert(QStringLiteral("title"),
                         QStringLiteral("Extraordinary general meeting of the members and "
                                        "directors of Harbour Logistics Holdings Plc"));
            meetings.replace(0, first);
            standin::setHistory(rig.rig.server, meetings);
        }
        DeskHome& page = rig.open();
        page.resize(width, 900);
        QTRY_COMPARE(page.recentRows().size(), 5);
        QVERIFY(postedEventsHandled());
        int cuts = 0;
        for (DeskRecentRow* row : page.recentRows()) {
            const QString name = row->cells().value(0);
            // What the row paints of the name: cut when its lines do not hold it whole.
            const bool cutShort = !paintedWordsIn(row).contains(name);
            QVERIFY2(paintedTextCut(row).isEmpty(), qPrintable(paintedTextCut(row)));
            cuts += cutShort;
            QCOMPARE(shownToolTip(row->toolTip()).contains(name), cutShort);
        }
        QCOMPARE(cuts > 0, cut);
    }

    // Beside the open dock the Recent rows keep each meeting's name whole, on two lines where it needs them, with its
    // date and length: under it in the smallest windows rather than dropped, in their columns beside it in wider ones.
    void recentRowsKeepNameAndDate_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("wraps"); // the name needs its second line
        const QString board = QStringLiteral("Board meeting \u2014 Acacia Holdings Plc");
        QTest::newRow("980 with the dock") << 372 << board << true;
        QTest::newRow("1100 with the dock") << 492 << board << false;
        QTest::newRow("1380 with the dock")
            << 772 << QStringLiteral("Remuneration committee \u2014 Blue Fern Agricultural Holdings Ltd") << true;
        QTest::newRow("1920 with the dock")
            << 1320
            << QStringLiteral("Extraordinary general meeting of the members and directors of Harbour Logistics "
                              "Holdings Plc on the sale of the Lagos depot")
            << true;
    }
    void recentRowsKeepNameAndDate()
    {
        QFETCH(int, width);
        QFETCH(QString, title);
        QFETCH(bool, wraps);
        HomeRig rig(7);
        QJsonArray meetings = standin::demoHistory(rig.rig.clock->now(), 7);
        QJsonObject first = meetings.at(0).toObject();
        first.insert(QStringLiteral("title"), title);
        meetings.replace(0, first);
        standin::setHistory(rig.rig.server, meetings);
        DeskHome& page = rig.open();
        page.resize(width, 900);
        QTRY_COMPARE(page.recentRows().size(), 5);
        QVERIFY(postedEventsHandled());
        for (DeskRecentRow* row : page.recentRows()) {
            const QString name = row->cells().value(0);
            const QString date = row->cells().value(1);
            const QString painted = paintedWordsIn(row);
            QVERIFY2(paintedTextCut(row).isEmpty(), qPrintable(paintedTextCut(row)));
            QVERIFY2(painted.contains(name), qPrintable(name + QStringLiteral(": ") + painted));
            QVERIFY2(painted.contains(date), qPrintable(name + QStringLiteral(": ") + painted));
        }
        // The name is painted first: on one line, or broken over its two.
        const QList<Screens::DrawnText> longName = paintedTextsIn(page.recentRows().first());
        QVERIFY(!longName.isEmpty());
        QCOMPARE(longName.first().text.trimmed() != title, wraps);
    }

    // From the narrowest page (980 wide with the Ask dock) up, no word of the upload card is cut: its button goes
    // under the words where they would not fit beside it.
    void uploadCardKeepsItsWords_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("980 with the dock") << 372;
        QTest::newRow("1100 with the dock") << 492;
        QTest::newRow("wide") << 1100;
    }
    void uploadCardKeepsItsWords()
    {
        QFETCH(int, width);
        HomeRig rig(7);
        DeskHome& page = rig.open();
        page.resize(width, 900);
        QVERIFY(postedEventsHandled());
        QCOMPARE(page.width(), width);
        QWidget* card = page.uploadCard();
        for (auto* text : card->findChildren<KitText*>())
            QVERIFY2((!text->hasHeightForWidth() || text->width() >= 90) && paintedTextCut(text).isEmpty(),
                     qPrintable(QStringLiteral("%1: %2 px").arg(text->text()).arg(text->width())));
        QVERIFY(card->mapTo(&page, QPoint(card->width(), 0)).x() <= width);
    }

    void historyNotLoadedOrFailed()
    {
        {
            HomeRig rig(3);
            DeskHome& page = rig.open(); // the application's first load has not answered yet
            QCOMPARE(page.recentState(), DeskHome::RecentState::loading);
            QTRY_COMPARE(page.recentState(), DeskHome::RecentState::table);
        }
        HomeRig rig(0);
        rig.rig.server.script("GET", QStringLiteral("/history"), standin::Reply::detail(500, QStringLiteral("Down")), 5);
        rig.history->refresh();
        QTRY_VERIFY(rig.history->error().has_value());
        DeskHome& page = rig.open();
        QVERIFY(!page.isFirstRun());
        QCOMPARE(page.recentState(), DeskHome::RecentState::message);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("RecentEmpty")));
    }

    void captureCardsAndSeeAll()
    {
        HomeRig rig(3);
        DeskHome& page = rig.open();
        QTRY_COMPARE(page.recentState(), DeskHome::RecentState::table);
        const int before = rig.model->recordRequest();
        QTest::mouseClick(page.recordCard(), Qt::LeftButton);
        QCOMPARE(rig.model->section(), Section::meetings);
        QCOMPARE(rig.model->recordRequest(), before + 1);
        rig.model->setSection(Section::home);
        QTest::mouseClick(page.joinCard(), Qt::LeftButton);
        QCOMPARE(rig.model->section(), Section::meetings);
        QCOMPARE(rig.model->recordRequest(), before + 1);
        QTest::mouseClick(page.chooseButton(), Qt::LeftButton);
        QCOMPARE(rig.importerOpened, 1);
        QTest::mouseClick(page.seeAllButton(), Qt::LeftButton);
        QCOMPARE(rig.model->section(), Section::history);
    }

    void dropStartsTranscription()
    {
        HomeRig rig(3);
        QTemporaryDir folder;
        const QString audio = writeFile(folder, QStringLiteral("board.m4a"), QByteArray(64, 'a'));
        const QString pdf = writeFile(folder, QStringLiteral("agenda.pdf"), QByteArray("%PDF"));
        DeskHome& page = rig.open();
        QVERIFY(!page.acceptDrop({QUrl::fromLocalFile(pdf)}));
        QVERIFY(page.acceptDrop({QUrl::fromLocalFile(audio), QUrl::fromLocalFile(pdf)}));
        QTRY_COMPARE(rig.job->started.size(), 1);
        QCOMPARE(rig.job->started.first().size(), 1);
        QCOMPARE(rig.job->started.first().first().name, QStringLiteral("board.m4a"));
    }
};

BOARDLYN_TEST(HomePageTest)
#include "HomePageTest.moc"
