/*
 * Exercises the steps from a meeting to a minutes request: reading server dates, describing
 * sources, filling in the form, picking further transcripts and running a generation. Most of the
 * form and picker tests share a rig that joins a meeting to a scripted server and a fixed clock.
 * The meeting holds the sources and the last choice, and the form and the picker are built on top
 * of it and read from it. Because of that, tests that need a stored choice or added sources set
 * them on the meeting before they build the object under test. Data-driven tests pair a _data
 * method, which lists the cases, with a method of the same name that runs once for each row.
 */
#include "FakeClock.h"
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "library/HistoryLabels.h"
#include "library/NativeHistoryService.h"
#include "minutes/generation/AddTranscriptPicker.h"
#include "minutes/generation/GetMinutesForm.h"
#include "minutes/generation/SourceTexts.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/DisplayDates.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {

NativeTranscriptSegment segment(const QString& speaker, const QString& timestamp = QStringLiteral("00:00:05"))
{
    NativeTranscriptSegment s;
    s.speaker = speaker;
    s.timestamp = timestamp;
    s.text = QStringLiteral("Line of ") + speaker;
    return s;
}

// Speakers are named id plus index, so item "s1" with two segments has "s10" and "s11". A test can
// then tell from a speaker which item and position a line came from. Zero segments makes an empty
// meeting.
NativeTranscriptHistoryItem saved(const QString& id, const QString& title, const QString& createdAt,
                                  int segments = 1)
{
    NativeTranscriptHistoryItem item;
    item.id = id;
    item.title = title;
    item.createdAt = createdAt;
    for (int i = 0; i < segments; ++i)
        item.segments.append(segment(id + QString::number(i)));
    return item;
}

// Turns an item into the JSON the history route serves, so the picker gets its items through the
// real service and its parsing.
QJsonObject serviceItem(const NativeTranscriptHistoryItem& item)
{
    QJsonArray segments;
    for (const NativeTranscriptSegment& s : item.segments)
        segments.append(s.serviceObject());
    return QJsonObject{{"id", item.id}, {"title", item.title}, {"fileName", item.fileName},
                       {"createdAt", item.createdAt}, {"segments", segments}};
}

// A meeting's minutes side on a stand-in, with a saved result of two lines.
struct FormRig {
    // Members are built in this order and destroyed in reverse. The router and the store refer to
    // the fixture, and the meeting refers to both of them, so the fixture must stay first.
    NetFixture f;
    MinutesStreamRouter router{f.network, f.server.baseUrl(), f.tokens, f.refresher};
    MinutesLayoutStore store{*f.minutes};
    // The token is asked for when needed, not copied here. The lambda holds this rig's address, so
    // a rig must stay where it was built.
    MeetingMinutes minutes{router, [this] { return f.tokens.token(); }, store};
    // Time and zone are both fixed, so date labels do not depend on the machine or on the day of
    // the run.
    FakeClock clock{QDateTime(QDate(2026, 11, 20), QTime(9, 0), QTimeZone::utc()), QTimeZone::utc()};

    FormRig()
    {
        standin::installMinutesRoutes(f.server);
        standin::installTemplatesRoutes(f.server);
        standin::installLibraryRoutes(f.server);
        NativeTranscriptionResult result;
        // The second line's timestamp gives the meeting its length: 01:05:00 shows as "1 h 05 min"
        // in the source row.
        result.segments = {segment("Ama"), segment("Ben", "01:05:00")};
        // The id "m-open" is how later tests name the open meeting, when removing a source and
        // when filtering the history.
        minutes.setMeeting({QStringLiteral("Board, November"), QStringLiteral("2026-11-18T10:00:00Z"), result,
                            QStringLiteral("m-open")});
    }
};

} // namespace

class MinutesFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three zone-less forms are read: a day, a time in seconds, and a time with exactly six
    // fraction digits. Anything else must give no value, and an invalid expected date stands for
    // that.
    void serverDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        const QTimeZone paris("Europe/Paris");
        // QDateTime holds milliseconds, so of .123456 the 123 is kept.
        QTest::newRow("six fraction digits") << "2026-11-18T10:00:00.123456"
                                             << QDateTime(QDate(2026, 11, 18), QTime(10, 0, 0, 123), paris);
        QTest::newRow("seconds") << "2026-11-18T10:00:00" << QDateTime(QDate(2026, 11, 18), QTime(10, 0), paris);
        QTest::newRow("day") << "2026-11-18" << QDateTime(QDate(2026, 11, 18), QTime(0, 0), paris);
        // Text with a zone is refused by this parser, though the clock labels tested below do
        // accept it.
        QTest::newRow("with a zone") << "2026-11-18T10:00:00Z" << QDateTime();
        QTest::newRow("three fraction digits") << "2026-11-18T10:00:00.123" << QDateTime();
        QTest::newRow("other form") << "18/11/2026" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        // The form is right but February has no 30th, so matching the pattern is not enough.
        QTest::newRow("not a day") << "2026-02-30" << QDateTime();
    }
    void serverDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // Must be in place before the parse, which reads the text as local time. On a machine in
        // another zone the instants would otherwise differ from the rows.
        ZoneScope zone("Europe/Paris");
        const std::optional<QDateTime> read = parseServerDateTime(text);
        QCOMPARE(read.has_value(), expected.isValid());
        if (read)
            QCOMPARE(read->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    // Zoned text keeps its zone, zone-less text is local clock time; the history's days read them the same way.
    void clockTimesAndDays()
    {
        ZoneScope zone("Europe/Paris");
        // Paris is one hour ahead of UTC in November, so 09:05Z shows as 10:05, while the
        // zone-less 09:05 below stays 09:05.
        QCOMPARE(clockTimeLabel(QStringLiteral("2026-11-18T09:05:00Z")), QStringLiteral("10:05"));
        QCOMPARE(clockTimeLabel(QStringLiteral("2026-11-18T09:05:00.5Z")), QStringLiteral("10:05"));
        QCOMPARE(clockTimeLabel(QStringLiteral("2026-11-18T09:05:00")), QStringLiteral("09:05"));
        // A missing time and text that is no date both give an empty label, not an error.
        QCOMPARE(clockTimeLabel(std::nullopt), QString());
        QCOMPARE(clockTimeLabel(QStringLiteral("soon")), QString());
        QCOMPARE(readServerDateTime(QStringLiteral("2026-11-18T23:30:00"), QTimeZone("Europe/Paris"))->date(),
                 QDate(2026, 11, 18));
        // The history's day groups read a zone-less time as local clock time too, not as UTC.
        const FakeClock paris(QDateTime(QDate(2026, 11, 20), QTime(9, 0), QTimeZone::utc()), QTimeZone("Europe/Paris"));
        QCOMPARE(formatServerDay(QStringLiteral("2026-11-18T23:30:00"), paris), QStringLiteral("2026-11-18"));
        // The same clock time falls on another day once it has a zone: 23:30 UTC is 00:30 on the
        // 19th in Paris.
        QCOMPARE(formatServerDay(QStringLiteral("2026-11-18T23:30:00Z"), paris), QStringLiteral("2026-11-19"));
    }

    void sourceMetaLines()
    {
        FakeClock clock(QDateTime(QDate(2026, 11, 20), QTime(9, 0), QTimeZone::utc()), QTimeZone::utc());
        const QList<NativeTranscriptSegment> three{segment("A"), segment("B"), segment("A")};
        // A given duration wins over the segments, whose timestamps are just five seconds in.
        // Speakers are counted by name, so A, B, A makes two.
        QCOMPARE(sourceMetaLine(QStringLiteral("2026-11-18T10:00:00Z"), QStringLiteral("1:05:00"), three, clock),
                 QStringLiteral("18 Nov \u00B7 10:00 \u00B7 1 h 05 min \u00B7 2 speakers"));
        // Without a duration the segment's timestamp supplies the length, 00:03:00 giving "3 min".
        // Parts that are missing leave no separator behind, and with no parts at all the line is
        // empty.
        QCOMPARE(sourceMetaLine(std::nullopt, std::nullopt, {segment("A", "00:03:00")}, clock),
                 QStringLiteral("3 min \u00B7 1 speaker"));
        QCOMPARE(sourceMetaLine(std::nullopt, std::nullopt, {}, clock), QString());
    }

    void formatStartsFromTheMeeting_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("format");
        QTest::newRow("none") << std::optional<QString>() << "Summary Minutes Template";
        QTest::newRow("general") << std::optional<QString>("General Meeting Template") << "General Meeting Template";
        // An unknown format falls back to the summary, but the rest of that stored choice is still
        // taken over, as the brief and appendix checks show.
        QTest::newRow("unknown") << std::optional<QString>("Other") << "Summary Minutes Template";
    }
    void formatStartsFromTheMeeting()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, format);
        FormRig rig;
        if (stored) {
            GetMinutesChoice choice;
            choice.format = *stored;
            choice.instructions = {QStringLiteral("Kept line")};
            choice.appendix = true;
            // Writing is what stores a choice on the meeting. The generation itself is not wanted
            // here, so it is cancelled at once, and the choice has to outlive that.
            rig.minutes.writeMinutes(choice);
            rig.minutes.session().cancel(false);
        }
        // Built after the choice is stored, since the form takes its starting values from the
        // meeting.
        GetMinutesForm form(rig.minutes, rig.clock);
        QCOMPARE(form.format(), format);
        QCOMPARE(form.brief(), stored ? QStringList{"Kept line"} : QStringList{});
        QCOMPARE(form.appendix(), bool(stored));
        // Both are on in all three rows, as the stored choice does not touch them.
        QVERIFY(form.attendance() && form.actions());
    }

    // The form and the meeting redraw their views on changed(): the same value set again tells no one.
    void sameValueIsSilent()
    {
        FormRig rig;
        GetMinutesForm form(rig.minutes, rig.clock);
        QSignalSpy formChanged(&form, &GetMinutesForm::changed);
        const LayoutPick pick{QStringLiteral("builtin:classic"), QStringLiteral("none")};
        form.setPick(pick);
        QCOMPARE(form.pick(), pick);
        QCOMPARE(formChanged.count(), 1);
        // An equal pick must not signal: the count stays at 1 from the first call.
        form.setPick(pick);
        QCOMPARE(formChanged.count(), 1);

        QSignalSpy meetingChanged(&rig.minutes, &MeetingMinutes::changed);
        // A copy, so setting it back tests equality by value. Changing one field, the title, is
        // then enough for exactly one signal.
        const MeetingMinutes::Meeting same = rig.minutes.meeting();
        rig.minutes.setMeeting(same);
        QCOMPARE(meetingChanged.count(), 0);
        MeetingMinutes::Meeting renamed = same;
        renamed.title = QStringLiteral("Board, December");
        rig.minutes.setMeeting(renamed);
        QCOMPARE(rig.minutes.meeting().title, renamed.title);
        QCOMPARE(meetingChanged.count(), 1);
    }

    // The brief: trimmed, no repeats, the field always emptied; suggestions leave and come back.
    void brief()
    {
        FormRig rig;
        GetMinutesForm form(rig.minutes, rig.clock);
        // Taken from the system date and not from the rig's clock, so the expected suggestion
        // moves with the year of the run.
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(form.suggestions(), (QStringList{"Leave out the off-record discussion",
                                                  "Number resolutions " + year + "/01 onwards"}));
        // The text has a tab in front and a no-break space behind. Both count as white space and
        // are trimmed with the ordinary spaces.
        form.setDraft(QStringLiteral(" \t Spell it Okafor\u00A0 "));
        QVERIFY(form.canAddDraft());
        form.addDraft();
        QCOMPARE(form.brief(), QStringList{"Spell it Okafor"});
        QCOMPARE(form.draft(), QString());
        // Already in the brief, so it is not added a second time, but the draft is still cleared.
        form.setDraft(QStringLiteral("Spell it Okafor"));
        form.addDraft();
        form.setDraft(QStringLiteral("   "));
        QVERIFY(!form.canAddDraft());
        // Adding a blank draft is harmless: the brief stays as it was and the field is emptied,
        // even though canAddDraft was false.
        form.addDraft();
        QCOMPARE(form.brief(), QStringList{"Spell it Okafor"});
        QCOMPARE(form.draft(), QString());
        form.setDraft(QStringLiteral("typed"));
        // Taking a suggestion also clears whatever was typed. A suggestion is offered as long as
        // the brief does not hold its text, so the list goes from two to one and back to two on
        // removal.
        form.addInstruction(QStringLiteral("Leave out the off-record discussion"));
        QCOMPARE(form.draft(), QString());
        QCOMPARE(form.suggestions().size(), 1);
        form.removeInstruction(QStringLiteral("Leave out the off-record discussion"));
        QCOMPARE(form.suggestions().size(), 2);
    }

    // Sources: added once each, moved up, removed; the button counts them; the request follows their order.
    void sourcesAndRequest()
    {
        FormRig rig;
        GetMinutesForm form(rig.minutes, rig.clock);
        QCOMPARE(form.writeTitle(), QStringLiteral("Write minutes"));
        const NativeTranscriptHistoryItem one = saved("s1", "", "2026-11-17T09:00:00Z", 2);
        // Both items lack a title. This one gets a file name, which then serves as its name, while
        // the other ends up as "Untitled meeting".
        NativeTranscriptHistoryItem two = saved("s2", "", "2026-11-16T09:00:00Z");
        two.fileName = QStringLiteral("call.m4a");
        // The repeated item is dropped, so the open meeting plus two added ones makes three
        // sources.
        rig.minutes.addSources({one, two, one});
        QCOMPARE(rig.minutes.sources().size(), 3);
        QCOMPARE(form.writeTitle(), QStringLiteral("Write minutes from 3 transcripts"));
        const QList<GetMinutesForm::SourceRow> rows = form.sourceRows();
        QCOMPARE(rows.at(0).name, QStringLiteral("Board, November"));
        QVERIFY(rows.at(0).thisMeeting);
        // Built from the meeting's own data: its start, the 01:05:00 of its last line and its two
        // speakers.
        QCOMPARE(rows.at(0).detail, QStringLiteral("18 Nov \u00B7 10:00 \u00B7 1 h 05 min \u00B7 2 speakers"));
        QCOMPARE(rows.at(1).name, QStringLiteral("Untitled meeting"));
        QCOMPARE(rows.at(2).name, QStringLiteral("call.m4a"));

        // From [this, s1, s2] this gives [s1, this, s2]. The next two calls change nothing: index
        // 0 has nothing above it, and index 3 is past the last of the three sources.
        form.moveUp(1); // the first added meeting goes first, this meeting second
        form.moveUp(0);
        form.moveUp(3);
        QCOMPARE(rig.minutes.sources().at(0).item->id, QStringLiteral("s1"));
        QCOMPARE(rig.minutes.sources().at(1).kind, MinutesSource::Kind::thisMeeting);
        rig.minutes.removeSource(QStringLiteral("s2"));
        // The open meeting cannot be removed, so only s2 has gone and two sources remain.
        rig.minutes.removeSource(QStringLiteral("m-open"));
        QCOMPARE(rig.minutes.sources().size(), 2);

        // A copy of the form's choice, so the edits below reach the request but not the form.
        GetMinutesChoice choice = form.choice();
        choice.instructions = {QStringLiteral("Brief line")};
        choice.attendance = false;
        const MinutesRequest request =
            MeetingMinutes::buildRequest(rig.minutes.meeting(), rig.minutes.sources(), choice, std::nullopt);
        QCOMPARE(request.segments.size(), 4);
        QCOMPARE(request.segments.at(0).speaker, QStringLiteral("s10"));
        QCOMPARE(request.segments.at(2).speaker, QStringLiteral("Ama"));
        // One entry per segment, giving the position of its source in the list: s1 is "0" and the
        // open meeting "1".
        QCOMPARE(request.segmentSources, std::optional<QStringList>(QStringList{"0", "0", "1", "1"}));
        // The switches travel as instructions after the user's own lines. Attendance adds a line
        // here because it is off, and actions because it is on.
        QCOMPARE(request.instructions, (QStringList{"Brief line", "Leave out the attendance and apologies.",
                                                    "End with the action items, each with its owner and due date where stated."}));
        QCOMPARE(request.templateName, QStringLiteral("Summary Minutes Template"));
        // No layout result was passed in, so there is no template id to send.
        QCOMPARE(request.minutesTemplateId, std::nullopt);

        // One source: no source numbers; a firm template's id without its prefix.
        LayoutResult own;
        own.own = true;
        own.templateRef = QStringLiteral("own:tpl-9");
        choice.actions = false;
        const MinutesRequest single = MeetingMinutes::buildRequest(rig.minutes.meeting(),
                                                                   {MinutesSource::thisMeeting()}, choice, own);
        // Numbers would tell nothing apart with a single source, so the list is absent and not
        // merely empty.
        QCOMPARE(single.segmentSources, std::nullopt);
        QCOMPARE(single.minutesTemplateId, std::optional<QString>("tpl-9"));
        // With actions off the closing line is turned round, not left out, so the request always
        // says what to do about them.
        QCOMPARE(single.instructions.constLast(), QStringLiteral("Do not list action items."));
    }

    // The text comes in two parts, the value and a remark that follows it. The remark depends on
    // whether the template is the firm's own and whether it brings a letterhead.
    void letterheadTexts_data()
    {
        QTest::addColumn<QString>("letterhead");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("templateHead");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rest");
        QTest::newRow("own over the template's") << "own" << true << true << "yours" << ", in place of the template\u2019s";
        // The template's letterhead is mentioned only when the firm's own template is in use, so
        // this row has no remark although templateHead is set.
        QTest::newRow("own") << "own" << false << true << "yours" << "";
        QTest::newRow("template") << "template" << true << false << "from the template" << "";
        QTest::newRow("none, firm template") << "none" << true << false << "none" << "";
        // With a built-in template and no letterhead the remark names the template, here the
        // "Classic" set in the test body.
        QTest::newRow("none, built-in") << "none" << false << false << "none" << ", so Classic\u2019s own heading";
    }
    void letterheadTexts()
    {
        QFETCH(QString, letterhead);
        QFETCH(bool, own);
        QFETCH(bool, templateHead);
        QFETCH(QString, value);
        QFETCH(QString, rest);
        LayoutResult r;
        r.letterhead = letterhead;
        r.own = own;
        r.templateHead = templateHead;
        r.templateName = QStringLiteral("Classic");
        QCOMPARE(GetMinutesForm::letterheadText(r), (GetMinutesForm::LetterheadText{value, rest}));
    }

    // Which step shows, and where the back arrow leads.
    void steps()
    {
        FormRig rig;
        GetMinutesForm form(rig.minutes, rig.clock);
        // Adding and a layout step are both set, to see which wins. The layout step does, but not
        // before the store has a layout, so until the load the add step shows.
        form.setAdding(true);
        form.setStep(LayoutStep::Template);
        QCOMPARE(form.shown(), GetMinutesForm::Shown::add); // no layout yet
        await(rig.store.load());
        QCOMPARE(form.shown(), GetMinutesForm::Shown::layout);
        // The upload and letterhead entry steps lead back to the list they belong to. The two
        // lists have no earlier step and give nothing.
        QCOMPARE(GetMinutesForm::backStep(LayoutStep::TemplateUpload), std::optional(LayoutStep::Template));
        QCOMPARE(GetMinutesForm::backStep(LayoutStep::LetterheadAdd), std::optional(LayoutStep::Letterhead));
        QCOMPARE(GetMinutesForm::backStep(LayoutStep::LetterheadType), std::optional(LayoutStep::Letterhead));
        QCOMPARE(GetMinutesForm::backStep(LayoutStep::Template), std::nullopt);
        QCOMPARE(GetMinutesForm::backStep(LayoutStep::Letterhead), std::nullopt);
    }

    // Minutes are kept when a generation ends with text, once, and not when the next one starts.
    void finishedOnlyOnCompletion()
    {
        FormRig rig;
        standin::setMinutesStreamPacing(rig.f.server, 500, 0);
        QSignalSpy finished(&rig.minutes, &MeetingMinutes::finished);
        QSignalSpy started(&rig.minutes, &MeetingMinutes::writeStarted);
        GetMinutesChoice choice;
        choice.format = QStringLiteral("Board Meeting Template");
        // Returns true once a generation has started. The text arrives through the event loop, so
        // the result is waited for and not checked directly.
        QVERIFY(rig.minutes.writeMinutes(choice));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), standin::demoMinutesText());
        QCOMPARE(started.size(), 1);
        QCOMPARE(rig.minutes.format(), std::optional<QString>("Board Meeting Template"));

        // Makes the second generation start and then fail. The finished count must stay at 1,
        // since neither the start nor the failure brings new minutes.
        rig.f.server.script("POST", standin::kMinutesStreamPath, Reply::detail(500, "no"));
        QVERIFY(rig.minutes.writeMinutes(choice));
        // Waits for the failure to arrive; checked earlier, the count would be 1 just because the
        // run was still going.
        QTRY_VERIFY(!rig.minutes.session().isLoading());
        QCOMPARE(finished.size(), 1);

        // An empty meeting has nothing to write up, so writeMinutes refuses and returns false.
        rig.minutes.setMeeting({});
        QVERIFY(!rig.minutes.writeMinutes(choice)); // no transcription result
    }

    // The picker leaves out the open meeting, added ones and empty ones; searches titles; hands the ticked ones over
    // oldest first, hidden ones included.
    void picker()
    {
        FormRig rig;
        rig.minutes.addSources({saved("added", "Added", "2026-11-01T09:00:00Z")});
        QJsonArray history;
        // Six meetings are served and three must remain: the open one, the one already added and
        // the one without segments are left out. The dates are out of order, to test the sorting
        // of the picked ones.
        for (const NativeTranscriptHistoryItem& item :
             {saved("m-open", "Open", "2026-11-18T10:00:00Z"), saved("added", "Added", "2026-11-01T09:00:00Z"),
              saved("empty", "Empty", "2026-11-02T09:00:00Z", 0), saved("c", "Q3 review", "2026-03-03T09:00:00Z"),
              saved("a", "AGM part 1", "2026-03-01T09:00:00Z"), saved("b", "agm part 2", "2026-11-18T15:00:00Z")})
            history.append(serviceItem(item));
        standin::setHistory(rig.f.server, history);
        NativeHistoryService service(rig.f.network, rig.f.server.baseUrl(), rig.f.tokens, rig.f.refresher, rig.f.events);
        AddTranscriptPicker picker(service, rig.minutes, rig.clock);
        QCOMPARE(picker.state(), AddTranscriptPicker::State::loading);
        await(picker.load());
        QCOMPARE(picker.items()->size(), 3);
        QCOMPARE(picker.addTitle(), QStringLiteral("Add"));
        // Ticked before the search, which then hides it. It still counts towards "Add 3
        // transcripts".
        picker.toggle("c");
        // The query is trimmed and case is ignored, so "AGM part 1" and "agm part 2" both match.
        picker.setQuery(QStringLiteral("  AGM "));
        QCOMPARE(picker.shown().size(), 2);
        picker.toggle("b");
        picker.toggle("a");
        QCOMPARE(picker.addTitle(), QStringLiteral("Add 3 transcripts"));
        QStringList ids;
        for (const auto& item : picker.pickedItems())
            ids.append(item.id);
        // Ticked as c, b, a but handed over by creation time: 1 March, 3 March, 18 November.
        QCOMPARE(ids, (QStringList{"a", "c", "b"}));
        // Index 2 is b, held on 18 November like the open meeting. Index 0 is from March.
        QVERIFY(picker.sameDay(picker.items()->at(2)));
        QVERIFY(!picker.sameDay(picker.items()->at(0)));
        // The message quotes the trimmed query, not the text as typed.
        picker.setQuery(QStringLiteral("  Q4 "));
        QCOMPARE(picker.state(), AddTranscriptPicker::State::noMatch);
        QCOMPARE(picker.stateText(), QStringLiteral("No meetings match \u201cQ4\u201d."));
        QCOMPARE(picker.explanation(), QStringLiteral("Pick saved meetings to write up together with Board, November, "
                                                      "for example when one meeting was recorded in parts."));

        rig.f.server.script("GET", "/history", Reply::text("down", 500));
        // A fresh picker, as the first one already holds a loaded list. When the load fails, the
        // server's plain text becomes the message shown.
        AddTranscriptPicker failing(service, rig.minutes, rig.clock);
        await(failing.load());
        QCOMPARE(failing.state(), AddTranscriptPicker::State::failed);
        QCOMPARE(failing.stateText(), QStringLiteral("down"));
    }
};
BOARDLYN_TEST(MinutesFormTest)
#include "MinutesFormTest.moc"
