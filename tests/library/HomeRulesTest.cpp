/*
 * Exercises the rules behind the home page and the saving of a meeting. Most tests are
 * table-driven: a _data slot fills the columns, and the slot of the same name fetches them and
 * calls the rule, with no network involved. The last test instead runs saveMeeting through a
 * NativeHistoryService against the fixture's server and inspects the request that arrived. Job
 * states are built directly with the State factories, so no real transcription runs.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/HistoryLabels.h"
#include "library/HomeRules.h"
#include "library/NativeHistoryService.h"
#include "library/SaveMeeting.h"
#include "platform/UserError.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <limits>

using State = NativeTranscriptionState;
using Kind = NativeTranscriptionState::Kind;

// Lets the state travel through the test tables as a column value. The macro belongs at global
// scope, ahead of the first addColumn<State>.
Q_DECLARE_METATYPE(NativeTranscriptionState)

namespace {
// Puts the number into the id, so item(3) becomes "m3" and a test can tell from the ids which
// entries were kept and in what order.
NativeTranscriptHistoryItem item(int n)
{
    NativeTranscriptHistoryItem meeting;
    meeting.id = QStringLiteral("m%1").arg(n);
    meeting.title = meeting.id;
    meeting.fileName = QStringLiteral("x.m4a");
    return meeting;
}
} // namespace

// The home page's derived values, the job rows' texts, the drop filter and the save-meeting sheet's save.
class HomeRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected result follows the extension, compared without regard to case, and the kept
    // paths stay in the order they were dropped. A name without an extension is left out.
    void dropFilter_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("audio and a pdf") << QStringList{"/r/board.m4a", "/r/agenda.pdf"} << QStringList{"/r/board.m4a"};
        QTest::newRow("only pdfs") << QStringList{"/r/a.pdf", "/r/b.PDF"} << QStringList{};
        QTest::newRow("video") << QStringList{"/r/call.mp4"} << QStringList{"/r/call.mp4"};
        QTest::newRow("order kept") << QStringList{"/r/b.wav", "/r/notes.txt", "/r/a.mp3", "/r/c.mov"}
                                    << QStringList{"/r/b.wav", "/r/a.mp3", "/r/c.mov"};
        QTest::newRow("upper-case extension") << QStringList{"/r/LOUD.MP3"} << QStringList{"/r/LOUD.MP3"};
        QTest::newRow("no extension") << QStringList{"/r/recording"} << QStringList{};
        // The extension alone would pass here; the address is refused because it is not a local
        // file.
        QTest::newRow("remote address") << QStringList{"https://example.com/a.mp3"} << QStringList{};
    }
    void dropFilter()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, kept);
        QList<QUrl> urls;
        // A leading slash marks a local path. Passing it straight to QUrl would give a URL without
        // the file scheme, which does not count as a local file.
        for (const QString& text : dropped)
            urls.append(text.startsWith(u'/') ? QUrl::fromLocalFile(text) : QUrl(text));
        QCOMPARE(home::acceptedRecordings(urls), kept);
    }

    // The first-run view needs a history that has loaded, without failure, and is empty, plus a
    // job that is idle or failed. Job visibility depends on the state alone: idle and completed
    // hide the row, while failed, uploading and cancelling show it. A failed first job therefore
    // yields both at once.
    void firstRunAndJob_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<bool>("jobVisible");
        QTest::newRow("empty history, no job") << true << false << true << State::idle() << true << false;
        QTest::newRow("empty history, failed job") << true << false << true << State::failed("x") << true << true;
        QTest::newRow("empty history, uploading") << true << false << true << State::uploading(0.2) << false << true;
        QTest::newRow("empty history, cancelling") << true << false << true << State::of(Kind::Cancelling) << false
                                                   << true;
        // Before loading ends the list is empty merely because nothing has arrived, so emptiness
        // alone must not bring up the first-run view. The failed load below follows the same
        // reasoning.
        QTest::newRow("not loaded yet") << false << false << true << State::idle() << false << false;
        QTest::newRow("load failed") << true << true << true << State::idle() << false << false;
        QTest::newRow("meetings") << true << false << false << State::of(Kind::Completed) << false << false;
    }
    void firstRunAndJob()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, failed);
        QFETCH(bool, empty);
        QFETCH(State, state);
        QFETCH(bool, firstRun);
        QCOMPARE(home::isFirstRun(loaded, failed, empty, state), firstRun);
        QFETCH(bool, jobVisible);
        QCOMPARE(home::jobVisible(state), jobVisible);
    }

    // A visible job takes one of the five places, leaving four meetings. Entries are taken from
    // the front, so seven items with a job give m0 to m3, and a list shorter than the limit comes
    // back at its own length.
    void recentItems()
    {
        QList<NativeTranscriptHistoryItem> seven;
        for (int i = 0; i < 7; ++i)
            seven.append(item(i));
        const Clock& clock = Clock::system();
        QCOMPARE(home::recentItems(seven, false, clock).size(), 5);
        const QList<NativeTranscriptHistoryItem> withJob = home::recentItems(seven, true, clock);
        QCOMPARE(withJob.size(), 4);
        QCOMPARE(withJob.first().id, QStringLiteral("m0"));
        QCOMPARE(withJob.last().id, QStringLiteral("m3"));
        QCOMPARE(home::recentItems(seven.mid(0, 2), false, clock).size(), 2);
    }

    // Each state carries the expectations for two displays: stage and fraction belong to
    // home::jobStage, the other three columns to the history helpers. They are listed separately
    // because the two can differ for the same state.
    void jobTexts_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("historyLine");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("opens");
        // The percentage is cut off, not rounded: 0.427 gives 42, although 42.7 would round to 43.
        // The fraction itself keeps its full value.
        QTest::newRow("uploading 0.427") << State::uploading(0.427) << QString("Uploading \u00B7 42%") << 0.427
                                         << QString("Uploading") << 42 << false;
        QTest::newRow("uploading done") << State::uploading(1) << QString("Uploading \u00B7 100%") << 1.0
                                        << QString("Uploading") << 100 << false;
        QTest::newRow("progress out of range") << State::uploading(7.5) << QString("Uploading \u00B7 100%") << 1.0
                                               << QString("Uploading") << 100 << false;
        // NaN fails every ordered comparison, so a plain clamp to the range 0 to 1 would let it
        // through. It has to come out as 0, whereas 7.5 above comes out as 1.
        QTest::newRow("progress not a number")
            << State::uploading(std::numeric_limits<double>::quiet_NaN()) << QString("Uploading \u00B7 0%") << 0.0
            << QString("Uploading") << 0 << false;
        QTest::newRow("transcribing") << State::of(Kind::Transcribing) << QString("Transcribing") << 0.6
                                      << QString("Transcribing") << 60 << true;
        // Here the displays part ways: 0.9 with its own wording on one side, 95 percent under the
        // general "Transcribing" on the other. The percentage is thus not simply the fraction
        // times 100.
        QTest::newRow("speakers") << State::of(Kind::IdentifyingSpeakers) << QString("Telling speakers apart") << 0.9
                                  << QString("Transcribing") << 95 << true;
        // Cancelling looks just like transcribing in both displays; the difference is that the row
        // no longer opens the progress view.
        QTest::newRow("cancelling") << State::of(Kind::Cancelling) << QString("Transcribing") << 0.6
                                    << QString("Transcribing") << 60 << false;
        // Only the history line shows the failure message; the stage text and both progress values
        // stay at those of transcribing.
        QTest::newRow("failed") << State::failed("Upload failed") << QString("Transcribing") << 0.6
                                << QString("Upload failed") << 60 << false;
    }
    void jobTexts()
    {
        QFETCH(State, state);
        QFETCH(QString, stage);
        QFETCH(double, fraction);
        const home::JobStage shown = home::jobStage(state);
        QCOMPARE(shown.text, stage);
        // QCOMPARE allows doubles a small relative error, which shrinks to nothing at zero, so the
        // 0.0 row demands an exact zero.
        QCOMPARE(shown.fraction, fraction);
        QFETCH(QString, historyLine);
        QCOMPARE(history::jobStatusLine(state), historyLine);
        QFETCH(int, percent);
        QCOMPARE(history::jobPercent(state), percent);
        QFETCH(bool, opens);
        QCOMPARE(history::jobOpensProgress(state), opens);
    }

    // A blank company or blank notes must become an empty optional rather than an empty string,
    // because the update request turns that absence into JSON null.
    void saveValuesTrimmed_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("savedTitle");
        QTest::addColumn<std::optional<QString>>("savedCompany");
        QTest::addColumn<std::optional<QString>>("savedNotes");
        QTest::newRow("surrounding blanks") << "  Board \t" << "\tAcme " << " notes " << "Board"
                                            << std::optional<QString>("Acme") << std::optional<QString>("notes");
        QTest::newRow("blank company and notes") << "Board" << "   " << "\n\n  \n" << "Board"
                                                 << std::optional<QString>() << std::optional<QString>();
        // Trimming touches the ends only: "\nfirst\nsecond\n\n" becomes "first\nsecond".
        QTest::newRow("line break inside notes kept") << "Board" << "" << "\nfirst\nsecond\n\n" << "Board"
                                                      << std::optional<QString>()
                                                      << std::optional<QString>("first\nsecond");
    }
    void saveValuesTrimmed()
    {
        QFETCH(QString, title);
        QFETCH(QString, company);
        QFETCH(QString, notes);
        const SaveMeetingValues values = SaveMeetingValues::trimmed(title, company, notes);
        QFETCH(QString, savedTitle);
        QCOMPARE(values.title, savedTitle);
        QFETCH(std::optional<QString>, savedCompany);
        QFETCH(std::optional<QString>, savedNotes);
        QCOMPARE(values.company, savedCompany);
        QCOMPARE(values.notes, savedNotes);
        // canSave takes the raw title, before trimming, so it must see through blanks itself.
        // These two checks do not depend on the table row.
        QVERIFY(!SaveMeetingValues::canSave(QStringLiteral(" \t ")));
        QVERIFY(SaveMeetingValues::canSave(QStringLiteral(" x ")));
    }

    // An update sends the details with JSON null for an empty company; a create saves the result under its job id.
    void saveMeetingRequests()
    {
        // Declared before the history service, which is built from its members, so it is destroyed
        // after it.
        NetFixture net;
        standin::installLibraryRoutes(net.server);
        // Seeds the meeting whose id the update below names.
        standin::setHistory(net.server, QJsonArray{QJsonObject{{"id", "m-1"}, {"title", "Old"}, {"fileName", "a.m4a"}}});
        NativeHistoryService history(net.network, net.server.baseUrl(), net.tokens, net.refresher, net.events);
        const SaveMeetingValues update = SaveMeetingValues::trimmed(QStringLiteral(" New "), QStringLiteral("  "), {});
        // The last argument picks the request: an existing id leads to a PATCH on that meeting,
        // std::nullopt to a POST. The await has to finish before server.last() is read, or the
        // request may not have arrived.
        await(saveMeeting(history, update, {}, std::nullopt, QStringLiteral("m-1")));
        QCOMPARE(net.server.last().method, QByteArray("PATCH"));
        QCOMPARE(net.server.last().path(), QByteArray("/history/m-1"));
        const QJsonObject patch = net.server.last().json().toObject();
        QCOMPARE(patch.value("title").toString(), QStringLiteral("New"));
        // A missing key reads as undefined, for which isNull() is false, so these checks pass only
        // if the key was sent with an explicit null.
        QVERIFY(patch.value("companyName").isNull());
        QVERIFY(patch.value("notes").isNull());

        NativeTranscriptionResult result;
        result.jobID = QStringLiteral("job-9");
        result.filename = QStringLiteral("in_person_board.m4a");
        result.durationText = QStringLiteral("0:45:00");
        const SaveMeetingValues create = SaveMeetingValues::trimmed(QStringLiteral("Board"), QStringLiteral("Acme"),
                                                                    QStringLiteral("n"));
        // The job's result supplies the id, file name and duration, the edited values supply the
        // title and company, and the minutes travel as a separate argument.
        await(saveMeeting(history, create, result, QStringLiteral("# Minutes"), std::nullopt));
        const QJsonObject post = net.server.last().json().toObject();
        QCOMPARE(net.server.last().method, QByteArray("POST"));
        QCOMPARE(post.value("id").toString(), QStringLiteral("job-9"));
        QCOMPARE(post.value("fileName").toString(), QStringLiteral("in_person_board.m4a"));
        QCOMPARE(post.value("duration").toString(), QStringLiteral("0:45:00"));
        QCOMPARE(post.value("minutes").toString(), QStringLiteral("# Minutes"));
        QCOMPARE(post.value("companyName").toString(), QStringLiteral("Acme"));

        // A refused update throws the reply's words.
        net.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::text("Transcript is locked", 409));
        // The same update succeeded earlier, so the scripted 409 is what makes it fail. The
        // plain-text body has to reach the UserError unchanged.
        const UserError error = awaitError<UserError>(saveMeeting(history, update, {}, std::nullopt,
                                                                  QStringLiteral("m-1")));
        QCOMPARE(error.text(), QStringLiteral("Transcript is locked"));
    }
};

BOARDLYN_TEST(HomeRulesTest)
#include "HomeRulesTest.moc"
