#include "LibraryRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "app/AppServices.h"
#include "app/views/JobIndicator.h"
#include "app/views/MainView.h"
#include "library/views/DeskHome.h"
#include "library/views/RecentRows.h"

#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace {
QWidget* keptPageDouble(const QString& name)
{
    auto* label = new QLabel(name);
    label->setObjectName(name);
    return label;
}

// The main window's content with the real home page and stand-ins for the meeting and progress pages.
struct KeptRig : LibraryRig {
    std::unique_ptr<MainView> view;

    explicit KeptRig(int meetings) : LibraryRig(meetings)
    {
        MainPages pages;
        AppServices* s = &services();
        pages.home = [s](std::function<void()> openImporter) { return new DeskHome(*s, std::move(openImporter)); };
        pages.meeting = [](const TranscriptRef& ref) {
            return keptPageDouble(QStringLiteral("meeting:") + ref.id.value_or(ref.result ? ref.result->jobID : QString()));
        };
        pages.transcribing = [] { return keptPageDouble(QStringLiteral("transcribing")); };
        view = std::make_unique<MainView>(*model, *history, s->capture(), s->askContext(), s->filePanels(), dialogs,
                                          std::move(pages));
        view->resize(1380, 860);
        view->show();
    }
    DeskHome* home() const { return qobject_cast<DeskHome*>(view->page()); }
    void finish(const QString& jobID, const QString& fileName)
    {
        TranscriptionSnapshot done;
        done.state = NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed);
        done.result = NativeTranscriptionResult{jobID, fileName};
        done.filenames = {fileName};
        job->setSnapshot(done);
    }
    void run(const QString& fileName)
    {
        TranscriptionSnapshot running;
        running.state = NativeTranscriptionState::uploading(0.42);
        running.filenames = {fileName};
        job->setSnapshot(running);
    }
};
} // namespace

// A finished file transcription the user has not saved, and a second one run from another page, as the user meets
// them: kept on Home, told about where the user is, opened on request.
class KeptTranscriptionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leftUnsavedStaysInRecentUntilSavedOrDismissed()
    {
        KeptRig rig(3);
        rig.model->setJobOpen(true);
        QCOMPARE(rig.view->pageKind(), QStringLiteral("transcribing"));
        rig.finish(QStringLiteral("job-9"), QStringLiteral("board_call.m4a"));
        QCOMPARE(rig.view->page()->objectName(), QStringLiteral("meeting:job-9"));

        // Left without saving: Home still lists it above the saved meetings, marked as not saved.
        rig.model->setMeeting(std::nullopt);
        QCOMPARE(rig.view->pageKind(), QStringLiteral("home"));
        QTRY_COMPARE(rig.home()->recentState(), DeskHome::RecentState::table);
        QTRY_COMPARE(rig.home()->recentRows().size(), 3);
        QCOMPARE(rig.home()->unsavedRows().size(), 1);
        DeskUnsavedRow* row = rig.home()->unsavedRows().first();
        QCOMPARE(row->cells().first(), QStringLiteral("Board call"));
        QVERIFY(row->dismissButton()->isVisible());

        // Pressing it opens the result again.
        QTest::mouseClick(row->openButton(), Qt::LeftButton, {}, QPoint(40, 10));
        QCOMPARE(rig.view->page()->objectName(), QStringLiteral("meeting:job-9"));
        QCOMPARE(rig.model->meeting()->result->jobID, QStringLiteral("job-9"));

        // Dismissed: gone from Home.
        rig.model->setMeeting(std::nullopt);
        QTRY_COMPARE(rig.home()->recentRows().size(), 3);
        QTRY_COMPARE(rig.home()->unsavedRows().size(), 1);
        QTest::mouseClick(rig.home()->unsavedRows().first()->dismissButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.history->unsaved().isEmpty());
        QTRY_COMPARE(rig.home()->unsavedRows().size(), 0);

        // Saved: once the history holds its job id, it is a saved meeting and no longer waits on Home.
        rig.model->setJobOpen(true);
        rig.run(QStringLiteral("agm.m4a"));
        rig.finish(QStringLiteral("job-10"), QStringLiteral("agm.m4a"));
        rig.model->setMeeting(std::nullopt);
        QTRY_COMPARE(rig.home()->unsavedRows().size(), 1);
        QJsonArray history = standin::demoHistory(rig.rig.clock->now(), 3);
        history.prepend(QJsonObject{{QStringLiteral("id"), QStringLiteral("job-10")},
                                    {QStringLiteral("title"), QStringLiteral("AGM")},
                                    {QStringLiteral("fileName"), QStringLiteral("agm.m4a")},
                                    {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T09:30:00Z")}});
        standin::setHistory(rig.rig.server, history);
        rig.history->refresh();
        QTRY_VERIFY(rig.history->unsaved().isEmpty());
        QTRY_COMPARE(rig.home()->unsavedRows().size(), 0);
        QCOMPARE(rig.home()->recentRows().first()->item().id, QStringLiteral("job-10"));
    }

    // A narrow window caps the capsule: a long file's title is cut in its middle with the whole text in the tooltip,
    // while a short one shows whole with none.
    void capsuleTextCutIsInTheTooltip_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("tipped");
        QTest::newRow("fits") << "q3_review.m4a" << false;
        QTest::newRow("too long")
            << "extraordinary_general_meeting_of_the_shareholders_directors_and_company_secretaries_of_the_group_2026.m4a"
            << true;
    }
    void capsuleTextCutIsInTheTooltip()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, tipped);
        KeptRig rig(3);
        rig.view->resize(980, 640);
        rig.model->setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}});
        rig.run(fileName);
        JobIndicator* indicator = rig.view->jobIndicator();
        QVERIFY(indicator->isVisible());
        QCOMPARE(paintedTextCut(indicator->openButton()), QString());
        QCOMPARE(indicator->openButton()->toolTip(), tipped ? indicator->text() : QString());
    }

    void secondUploadFromAMeetingPageIsShownAndOffered()
    {
        KeptRig rig(3);
        rig.model->setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}});
        JobIndicator* indicator = rig.view->jobIndicator();
        QVERIFY(!indicator->isVisible());

        // Running: its stage shows on the meeting page, and a press opens the progress page.
        TranscriptionSnapshot running;
        running.state = NativeTranscriptionState::uploading(0.42);
        running.filenames = {QStringLiteral("q3_review.m4a")};
        rig.job->setSnapshot(running);
        QVERIFY(indicator->isVisible());
        QCOMPARE(indicator->text(), QStringLiteral("\u201CQ3 review\u201D \u00B7 Uploading \u00B7 42%"));
        QVERIFY(rig.view->rect().contains(indicator->geometry().translated(indicator->parentWidget()->pos())));
        QTest::mouseClick(indicator->openButton(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(rig.view->pageKind(), QStringLiteral("transcribing"));
        QVERIFY(!indicator->isVisible());

        // Home has its own row for the job: no capsule there.
        rig.model->setJobOpen(false);
        rig.model->setSection(Section::home);
        QCOMPARE(rig.view->pageKind(), QStringLiteral("home"));
        QVERIFY(!indicator->isVisible());

        // It ends while the user reads another meeting: they stay, and are offered the result.
        rig.model->setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}});
        QVERIFY(indicator->isVisible());
        rig.finish(QStringLiteral("job-11"), QStringLiteral("q3_review.m4a"));
        QCOMPARE(rig.view->page()->objectName(), QStringLiteral("meeting:m1"));
        QVERIFY(indicator->isVisible());
        QCOMPARE(indicator->text(), QStringLiteral("\u201CQ3 review\u201D is ready \u00B7 Open"));
        QTest::mouseClick(indicator->openButton(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(rig.view->page()->objectName(), QStringLiteral("meeting:job-11"));
        QVERIFY(!indicator->isVisible());

        // Closing the offer keeps the transcript on Home.
        rig.model->setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}});
        rig.run(QStringLiteral("budget.m4a"));
        rig.finish(QStringLiteral("job-12"), QStringLiteral("budget.m4a"));
        QCOMPARE(rig.view->page()->objectName(), QStringLiteral("meeting:m1"));
        QVERIFY(indicator->closeButton()->isVisible());
        QTest::mouseClick(indicator->closeButton(), Qt::LeftButton);
        QVERIFY(!indicator->isVisible());
        QCOMPARE(rig.history->unsaved().size(), 2);
    }
};

BOARDLYN_TEST(KeptTranscriptionTest)
#include "KeptTranscriptionTest.moc"
