#include "MeetingRig.h"
#include "TestRegistry.h"

#include "meeting/MeetingText.h"
#include "minutes/layout/LayoutCalls.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using standin::Reply;

// Qt Test runs a slot once for every row of the slot with the same name and the ending _data.
// Nothing is shared between slots: those that need a model build a fresh rig.
class MeetingModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabFromReference_data()
    {
        // QFETCH looks a column up by name and exact type, so the rows below spell out
        // std::optional<QString> and do not pass a bare string.
        QTest::addColumn<std::optional<QString>>("word");
        QTest::addColumn<MeetingTab>("tab");
        QTest::newRow("none") << std::optional<QString>() << MeetingTab::summary;
        QTest::newRow("transcript") << std::optional<QString>("transcript") << MeetingTab::transcript;
        QTest::newRow("minutes") << std::optional<QString>("minutes") << MeetingTab::minutes;
        QTest::newRow("actions") << std::optional<QString>("actions") << MeetingTab::actions;
        QTest::newRow("actionItems") << std::optional<QString>("actionItems") << MeetingTab::actions;
        // Words are matched by case. "Minutes" is unknown and falls back to the summary, just as a
        // missing word does.
        QTest::newRow("capital Minutes") << std::optional<QString>("Minutes") << MeetingTab::summary;
        QTest::newRow("summary") << std::optional<QString>("summary") << MeetingTab::summary;
    }
    void tabFromReference()
    {
        QFETCH(std::optional<QString>, word);
        QFETCH(MeetingTab, tab);
        MeetingRig rig;
        QCOMPARE(rig.model({std::nullopt, std::nullopt, std::nullopt, word})->tab(), tab);
        // The round trip is checked from tab to text and back. The other direction would not hold,
        // because "actions" and "actionItems" both lead to the actions tab.
        QCOMPARE(meetingTabFromText(meetingTabText(tab)), tab);
    }

    void referenceResultIsUsedWithoutFetching_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("title given") << std::optional<QString>() << std::optional<QString>("Given") << "Given";
        // Without a title in the reference, the shown one comes from the result that was passed
        // in, here "Team sync".
        QTest::newRow("title from file") << std::optional<QString>() << std::optional<QString>() << "Team sync";
        // Having an id as well makes no difference: a result at hand is enough to skip the fetch.
        QTest::newRow("id and result") << std::optional<QString>("m1") << std::optional<QString>("Given") << "Given";
    }
    void referenceResultIsUsedWithoutFetching()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, shown);
        MeetingRig rig;
        auto model = rig.model({id, MeetingRig::result(), title, std::nullopt});
        await(model->load());
        QVERIFY(model->result());
        QCOMPARE(model->title(), shown);
        // The zero counts are read after this check. Read straight away, they would also pass with
        // a request still on its way.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.count("GET", "/history/*"), 0);
        QCOMPARE(rig.server.count("GET", "/minutes/layout/resolve"), 0);
    }

    void neitherIdNorResultLeavesTheModelEmpty()
    {
        MeetingRig rig;
        auto model = rig.model({});
        await(model->load());
        QVERIFY(!model->result());
        // An empty reference is not a failure: load finishes with neither a result nor an error.
        QVERIFY(!model->loadError());
        QCOMPARE(model->title(), QString());
    }

    void fetchedRecordFillsTheModelOnce()
    {
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt});
        await(model->load());
        QVERIFY(model->result());
        QCOMPARE(model->result()->jobID, QStringLiteral("m1"));
        QCOMPARE(model->result()->durationText, std::optional<QString>("65 min"));
        // The record gives no status here, and load must leave both optionals empty instead of
        // filling in a default.
        QVERIFY(!model->result()->actionNotesStatus);
        QVERIFY(!model->result()->reviewStatus);
        QCOMPARE(model->title(), QStringLiteral("Board meeting"));
        QCOMPARE(model->company(), std::optional<QString>("Acme"));
        QCOMPARE(model->notes(), std::optional<QString>("Quarterly"));
        // The fetched minutes go into the session, whose text was empty until now. The next slot
        // shows what happens when it was not.
        QCOMPARE(rig.session->text(), QStringLiteral("# Minutes"));
        QCOMPARE(rig.server.count("GET", "/minutes/layout/resolve"), 1);
        // With a result in place a second load returns without a request, so the count of history
        // reads stays at 1.
        await(model->load());
        QCOMPARE(rig.server.count("GET", "/history/*"), 1);
    }

    void minutesInTheSessionAreKept()
    {
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt});
        // Text is put in the session before load, so the record's "# Minutes" arrives second and
        // must not overwrite it.
        rig.session->setText(QStringLiteral("streamed"));
        await(model->load());
        QCOMPARE(rig.session->text(), QStringLiteral("streamed"));
    }

    void failedFetchKeepsNoResult()
    {
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("missing"), std::nullopt, std::nullopt, std::nullopt});
        await(model->load());
        QVERIFY(!model->result());
        // Both the optional and its text are checked, as an optional holding an empty string would
        // pass the first check and show the reader nothing.
        QVERIFY(model->loadError());
        QVERIFY(!model->loadError()->isEmpty());
    }

    // A load asked while an earlier fetch is out fetches again: the slow earlier reply, whatever it says, is dropped.
    void laterLoadOvertakesASlowOne_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::newRow("a stale record") << false;
        QTest::newRow("a failure") << true;
    }
    void laterLoadOvertakesASlowOne()
    {
        QFETCH(bool, firstFails);
        MeetingRig rig;
        QJsonObject stale = MeetingRig::record(QStringLiteral("m1"));
        stale.insert("title", "Stale title");
        rig.server.script(
            "GET", "/history/m1",
            (firstFails ? Reply::detail(500, QStringLiteral("Old failure")) : Reply::json(stale)).after(200));
        auto model = rig.model({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt});
        // A QCoro task starts running when it is called, so the first request goes out without an
        // await. The task is kept so that its end can be awaited further down.
        QCoro::Task<void> first = model->load();
        // The first request has to reach the server before the second load is made, or the second
        // might take the slow scripted reply.
        QTRY_COMPARE(rig.server.count("GET", "/history/*"), 1);
        QVERIFY(model->loading());
        await(model->load());
        QCOMPARE(model->title(), QStringLiteral("Board meeting"));
        // The loading flag goes with the latest load. It is down here although the earlier reply
        // is still out.
        QVERIFY(!model->loading());
        // Awaiting the first task lets its late reply in, and the checks are then repeated. A
        // stale title, an old error or a flag raised again would show up now. The task can only be
        // moved, hence std::move.
        await(std::move(first));
        QCOMPARE(rig.server.count("GET", "/history/*"), 2);
        QCOMPARE(model->title(), QStringLiteral("Board meeting"));
        QVERIFY(!model->loadError());
        QVERIFY(!model->loading());
    }

    void speakersAndDetailLine()
    {
        MeetingRig rig;
        NativeTranscriptionResult result = MeetingRig::result();
        // Four lines give two speakers. An empty name counts as "Speaker", so the first, third and
        // fourth lines are one person, and the order is that of first appearance.
        QStringList speakers{"", "Alice", "", "Speaker"};
        result.segments.clear();
        for (const QString& speaker : speakers) {
            NativeTranscriptSegment segment;
            segment.speaker = speaker;
            result.segments.append(segment);
        }
        result.durationText = QStringLiteral("65 min");
        // This date reads as "Today", so it has to fall on the day the rig's clock stands at. The
        // 65 minutes become 1 h 05 min, with the minutes padded to two digits.
        result.recordedAt = QStringLiteral("2026-01-15T08:00:00Z");
        auto model = rig.model({std::nullopt, result, QStringLiteral("T"), std::nullopt});
        await(model->load());
        QCOMPARE(model->speakers(), (QStringList{"Speaker", "Alice"}));
        QCOMPARE(model->detailLine(), QStringLiteral("Today \u00B7 1 h 05 min \u00B7 2 speakers"));

        // With date, duration and the line's time removed, the speaker count stands alone: the
        // separators go with the missing parts, and one speaker is written in the singular.
        result.recordedAt.reset();
        result.durationText.reset();
        result.segments = result.segments.mid(0, 1);
        result.segments[0].timestamp.clear();
        auto plain = rig.model({std::nullopt, result, QStringLiteral("T"), std::nullopt});
        await(plain->load());
        QCOMPARE(plain->detailLine(), QStringLiteral("1 speaker"));
        // With no lines at all the detail line is empty, not a count of zero speakers.
        result.segments.clear();
        auto empty = rig.model({std::nullopt, result, QStringLiteral("T"), std::nullopt});
        await(empty->load());
        QCOMPARE(empty->detailLine(), QString());
    }

    // Speaking time: each line lasts until the next one (the last 30 s), backwards or repeated times add nothing, a
    // time that is not a clock counts as 0, and the minutes round half away from zero, at least 1.
    void speakingMinutesRounding_data()
    {
        QTest::addColumn<QStringList>("lines"); // "speaker@time"
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<int>("minutes");
        // 20 s is a third of a minute and would round to 0, so the lower limit of 1 decides the
        // answer.
        QTest::newRow("20 s shows 1 min") << QStringList{"Ann@0:00:00", "Bo@0:00:20"} << "Ann" << 1;
        // 150 s is exactly 2.5 minutes and goes up to 3. The next row is one second shorter, about
        // 2.48, and goes down to 2.
        QTest::newRow("150 s rounds up") << QStringList{"Ann@0:00:00", "Bo@0:02:30"} << "Ann" << 3;
        QTest::newRow("149 s rounds down") << QStringList{"Ann@0:00:00", "Bo@0:02:29"} << "Ann" << 2;
        // Ann's first line lasts 60 s and her last one the fixed 30 s. Together that is 90 s, or
        // 1.5 minutes, which rounds to 2.
        QTest::newRow("the last line lasts 30 s") << QStringList{"Ann@0:00:00", "Ann@0:01:00"} << "Ann" << 2;
        QTest::newRow("an empty speaker is Speaker") << QStringList{"@0:00:00", "Bo@0:03:00"} << "Speaker" << 3;
        // Ann's first line ends at an earlier time and adds 0. Her last line adds 30 s, half a
        // minute, which rounds up to 1.
        QTest::newRow("backwards adds nothing") << QStringList{"Ann@0:05:00", "Bo@0:01:00", "Ann@0:01:30"} << "Ann" << 1;
        // "soon" is taken as second 0, so Bo's line runs from 0 to 4:00, which makes 240 s or 4
        // minutes.
        QTest::newRow("not a clock counts 0") << QStringList{"Ann@0:01:00", "Bo@soon", "Ann@0:04:00"} << "Bo" << 4;
        QTest::newRow("an hour and a half") << QStringList{"Ann@0:00:00", "Bo@1:30:00"} << "Ann" << 90;
    }
    void speakingMinutesRounding()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, speaker);
        QFETCH(int, minutes);
        QList<NativeTranscriptSegment> segments;
        for (const QString& line : lines) {
            NativeTranscriptSegment segment;
            // Everything before the first @ is the speaker and the rest is the time, so "@0:00:00"
            // yields a line with an empty speaker.
            segment.speaker = line.section(u'@', 0, 0);
            segment.timestamp = line.section(u'@', 1);
            segments.append(segment);
        }
        QCOMPARE(meeting::speakingMinutes(segments, speaker), minutes);
    }

    void speakerIndexes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<int>>("index");
        // The expected numbers are remainders after division by 5, because that is what the slot
        // compares. "Speaker 1" has index 0 and "Speaker 3" index 2.
        QTest::newRow("Speaker 1") << "Speaker 1" << std::optional<int>(0);
        QTest::newRow("Speaker 3") << "Speaker 3" << std::optional<int>(2);
        QTest::newRow("Speaker 0") << "Speaker 0" << std::optional<int>(0);
        QTest::newRow("speaker a") << "speaker a" << std::optional<int>(0);
        // Letters count from a, so c is 2. Capitals and the white space around the label make no
        // difference.
        QTest::newRow("SPEAKER c") << "  SPEAKER c\t" << std::optional<int>(2);
        // The space before the number may be missing. 12 gives index 11, and 11 % 5 is 1.
        QTest::newRow("Speaker12") << "Speaker12" << std::optional<int>(1);
        // A number too large for an integer still has to give an index. Without one the label
        // would be treated like a plain name, as in the next row.
        QTest::newRow("huge") << "Speaker 99999999999999999999999" << std::optional<int>(0);
        QTest::newRow("name") << "Alice" << std::optional<int>();
        QTest::newRow("two letters") << "Speaker ab" << std::optional<int>();
    }
    void speakerIndexes()
    {
        QFETCH(QString, label);
        QFETCH(std::optional<int>, index);
        const auto got = speakerIndex(label);
        // Presence is compared first. QCOMPARE leaves the slot on a mismatch, so got holds a value
        // by the time it is read below.
        QCOMPARE(got.has_value(), index.has_value());
        if (index)
            QCOMPARE(*got % 5, *index);
    }

    void speakerTones_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("tones");
        // Numbered labels take their own tone first: "Speaker 2" gets 1 and "Speaker 1" gets 0.
        // Alice, though listed between them, receives the first tone left over, 2.
        QTest::newRow("labelled first") << QStringList{"Speaker 2", "Alice", "Speaker 1"} << QList<int>{1, 2, 0};
        // There are five tones, so "Speaker 6" has index 5 and comes round to 0, the tone of
        // "Speaker 1". Labelled speakers may share a tone.
        QTest::newRow("shared") << QStringList{"Speaker 6", "Speaker 1"} << QList<int>{0, 0};
        // Plain names take the tones in order and start again after five, so f and g get 0 and 1.
        QTest::newRow("seven unlabelled")
            << QStringList{"a", "b", "c", "d", "e", "f", "g"} << QList<int>{0, 1, 2, 3, 4, 0, 1};
    }
    void speakerTones()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, tones);
        // The leading :: is needed: inside this class the bare name means the slot, which hides
        // the free function. The -1 below makes a name without a tone fail the comparison, since 0
        // is a valid tone.
        const QHash<QString, int> map = ::speakerTones(names);
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(map.value(names.at(i), -1), tones.at(i));
    }

    void instructionLines()
    {
        // The choice's own instructions come first, in their order, followed by one sentence on
        // attendance and one on action items. Both sentences are written whether the option is on
        // or off, so the request states the wish either way.
        GetMinutesChoice choice;
        choice.instructions = {"A", "B"};
        choice.attendance = true;
        choice.actions = false;
        QCOMPARE(MeetingModel::instructionLines(choice),
                 (QStringList{"A", "B", "Include the attendance and apologies.", "Do not list action items."}));
        choice.attendance = false;
        choice.actions = true;
        // mid(2) steps over the unchanged "A" and "B" to compare the two sentences that depend on
        // the options.
        QCOMPARE(MeetingModel::instructionLines(choice).mid(2),
                 (QStringList{"Leave out the attendance and apologies.",
                              "End with the action items, each with its owner and due date where stated."}));
    }

    void writeMinutesCombinesTheSources()
    {
        MeetingRig rig;
        rig.layouts.setLayout(MeetingRig::layoutData());
        auto model = rig.model({std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        GetMinutesChoice choice;
        choice.format = QStringLiteral("Board Meeting Template");
        choice.pick.templateRef = QStringLiteral("own:T42");
        model->writeMinutes(choice);
        // Before load the model has no result to write from, so the call must neither start a
        // stream nor remember the format.
        QCOMPARE(rig.session->requests.size(), 0); // no result yet: nothing at all
        QVERIFY(!model->format());

        await(model->load());
        // Editing is switched on so that the check further down can show that writing minutes ends
        // it.
        model->setEditing(true);
        model->writeMinutes(choice);
        QCOMPARE(rig.session->requests.size(), 1);
        const auto first = rig.session->requests.at(0);
        // With the meeting as the single source there is nothing to tell apart, so the request
        // carries no source numbers.
        QVERIFY(!first.sourceNumbers);
        // The pick names the template as "own:T42", and the request takes the id without the
        // prefix.
        QCOMPARE(first.ownTemplateId, std::optional<QString>("T42"));
        QCOMPARE(first.title, QStringLiteral("Board"));
        QCOMPARE(model->tab(), MeetingTab::minutes);
        QVERIFY(!model->editing());

        NativeTranscriptHistoryItem other{QStringLiteral("h2"), QStringLiteral("Other"), QStringLiteral("o.m4a")};
        other.segments = MeetingRig::result().segments.mid(0, 1);
        // The same meeting is offered twice in one call and once more in the next. It is added
        // once, which with the model's own meeting makes two sources.
        model->addSources({other, other});
        model->addSources({other});
        QCOMPARE(model->sources().size(), 2);
        // The first stream has to end here. While one is running, a further writeMinutes does not
        // start a request.
        rig.session->finish(true);
        choice.pick = {};
        choice.format = QStringLiteral("Custom"); // no firm template goes with it
        model->writeMinutes(choice);
        const auto second = rig.session->requests.at(1);
        QCOMPARE(second.segments.size(), 3);
        // There is one number per segment, naming its source: two lines from this meeting as 0,
        // and the added meeting's line as 1. The list must stay as long as the segments list for
        // the two to match up.
        QCOMPARE(second.sourceNumbers, std::optional<QStringList>({"0", "0", "1"}));
        QVERIFY(!second.ownTemplateId);

        // Removing an id that is not among the sources changes nothing. Taking out h2 then leaves
        // the model's own meeting, the one for which isThis holds.
        model->removeSource(QStringLiteral("nope"));
        QCOMPARE(model->sources().size(), 2);
        model->removeSource(QStringLiteral("h2"));
        QCOMPARE(model->sources().size(), 1);
        QVERIFY(model->sources().at(0).isThis());
    }

    // A running stream goes on; the new choice is still taken.
    void writeMinutesWhileStreamingKeepsTheStream()
    {
        MeetingRig rig;
        auto model = rig.model({std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        GetMinutesChoice choice;
        choice.format = QStringLiteral("First");
        model->writeMinutes(choice);
        choice.format = QStringLiteral("Second");
        // The tab is moved away first. Otherwise the last check would pass on what the first
        // writeMinutes did.
        model->setTab(MeetingTab::summary);
        model->writeMinutes(choice);
        QCOMPARE(rig.session->requests.size(), 1);
        QCOMPARE(model->format(), std::optional<QString>("Second"));
        QCOMPARE(model->tab(), MeetingTab::minutes);
    }

    void layoutChoiceIsSavedOnlyWithAStoredId()
    {
        MeetingRig rig;
        // Without a history id there is no record to attach a choice to, so the pick must not
        // cause a PUT.
        auto fresh = rig.model({std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        fresh->setLayoutPick({QStringLiteral("own:T42"), QStringLiteral("own")});
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.count("PUT", "/minutes/choice/*"), 0);
        // The same result with an id saves the same pick. The save runs in the background, hence
        // the wait on the count.
        auto saved = rig.model({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        saved->setLayoutPick({QStringLiteral("own:T42"), QStringLiteral("own")});
        QTRY_COMPARE(rig.server.count("PUT", "/minutes/choice/*"), 1);
        QCOMPARE(saved->layoutPick().letterhead, std::optional<QString>("own"));
    }

    // Quick picks: a save waits for the one on its way, and only the latest pick is sent after it, so the service
    // ends with the last pick even when the first answer is slow.
    void quickLayoutPicksSaveInOrderLatestLast()
    {
        MeetingRig rig;
        QStringList log;
        // Arrivals and answers are written to one log in the order they happen, so a PUT that
        // leaves before the earlier one is answered shows up as a wrong sequence.
        connect(&rig.server, &standin::StandIn::requestReceived, &rig.server, [&log](const standin::Request& request) {
            if (request.method == "PUT")
                log.append(QStringLiteral("sent ") + request.json().toObject().value("templateRef").toString());
        });
        connect(&rig.server, &standin::StandIn::replySent, &rig.server,
                [&log](const standin::Request& request, int) {
                    if (request.method == "PUT")
                        log.append(QStringLiteral("answered ") + request.json().toObject().value("templateRef").toString());
                });
        // The 300 ms delay keeps the first save open while the next picks are made. The request
        // names the template templateRef, while the answer uses template_ref.
        rig.server.script("PUT", "/minutes/choice/*", [](const standin::Request& request) {
            const QJsonObject body = request.json().toObject();
            return Reply::json(QJsonObject{{"choice", QJsonObject{{"template_ref", body.value("templateRef")}}}}).after(300);
        });
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        model->setLayoutPick({QStringLiteral("own:A"), std::nullopt});
        QTRY_COMPARE(log, QStringList{"sent own:A"});
        // B is replaced by C before it can be sent. The model shows C at once, but the service
        // hears of it only after the answer to A.
        model->setLayoutPick({QStringLiteral("own:B"), std::nullopt});
        model->setLayoutPick({QStringLiteral("own:C"), std::nullopt});
        QCOMPARE(model->layoutPick().templateRef, std::optional<QString>("own:C"));
        QTRY_COMPARE(log, (QStringList{"sent own:A", "answered own:A", "sent own:C", "answered own:C"}));
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.count("PUT", "/minutes/choice/*"), 2);
        // The pick is read back from the service too, since the model's own value would say C even
        // if the save had been lost.
        const std::optional<LayoutPick> stored = await(minutes::resolvePick(rig.layouts.api(), QStringLiteral("m1")));
        QVERIFY(stored);
        QCOMPARE(stored->templateRef, std::optional<QString>("own:C"));
    }

    void finishedMinutesAreSavedAndTheResultShown_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("failStatus");
        QTest::addColumn<int>("saves");
        QTest::addColumn<MinutesSaveState>("state");
        // Each row gives the id, whether the stream completed, a status to fail the save with (0
        // for none), the number of saves and the state at the end. A stopped stream is not saved,
        // and a meeting without an id has nowhere to be saved to.
        QTest::newRow("completed") << std::optional<QString>("m1") << true << 0 << 1 << MinutesSaveState::saved;
        QTest::newRow("save fails") << std::optional<QString>("m1") << true << 500 << 1 << MinutesSaveState::failed;
        QTest::newRow("stopped") << std::optional<QString>("m1") << false << 0 << 0 << MinutesSaveState::unsaved;
        QTest::newRow("never saved") << std::optional<QString>() << true << 0 << 0 << MinutesSaveState::notInHistory;
    }
    void finishedMinutesAreSavedAndTheResultShown()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(bool, completed);
        QFETCH(int, failStatus);
        QFETCH(int, saves);
        QFETCH(MinutesSaveState, state);
        MeetingRig rig;
        if (failStatus)
            rig.server.script("PATCH", "/history/m1", Reply::text("down", failStatus));
        auto model = rig.model({id, MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        // The text reaches the model through the session: writeMinutes opens the request, append
        // delivers the text, and finish says whether it was completed. Only a completed one leads
        // to a save.
        model->writeMinutes({});
        rig.session->append(QStringLiteral("# Minutes\n\nText"));
        rig.session->finish(completed);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QTRY_COMPARE(model->minutesSave(), state);
        QCOMPARE(rig.server.count("PATCH", "/history/*"), saves);
        // The stored minutes are compared just for the row where a save succeeds. The others leave
        // the service's record without the new text.
        if (saves && !failStatus)
            QCOMPARE(standin::history(rig.server).at(0).toObject().value("minutes").toString(),
                     QStringLiteral("# Minutes\n\nText"));
    }

    // The editor's save lands while a read of the meeting is out, one the service served before the save: its older
    // minutes, come last, do not replace the saved ones, which the service keeps.
    void aReadOlderThanTheLastSaveIsDropped()
    {
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt});
        await(model->load());
        QCOMPARE(model->minutes().text(), QStringLiteral("# Minutes"));
        // The 400 ms delay leaves room to save the newer minutes before the answer to this read
        // comes in.
        rig.server.answerLate("GET", "/history/m1", 400);
        QCoro::Task<QString> reading = model->readMinutesAgain();
        // The read counts as the second one, after the load. Waiting for its arrival makes sure
        // that the service took it in before the save.
        QTRY_COMPARE(rig.server.count("GET", "/history/m1"), 2);
        const QString newer = QStringLiteral("# Minutes\n\nAmended.");
        await(rig.history.saveMinutes(QStringLiteral("m1"), newer));
        // The save above went to the service directly, so the model learns of it from this signal
        // alone. Without it the late read would look like the newest text.
        Q_EMIT rig.editor->minutesSaved(newer);
        // An empty string is the result without an error message. Dropping an outdated answer is
        // not reported to the reader as a failure.
        QCOMPARE(await(std::move(reading)), QString());
        QCOMPARE(model->minutes().text(), newer);
        QCOMPARE(model->minutesSave(), MinutesSaveState::saved);
        QCOMPARE(standin::history(rig.server).first().toObject().value("minutes").toString(), newer);
    }

    // The page's save of the minutes just written reaches the service slowly, as over a slow upload, while Edit reads
    // the meeting again and finds someone else's minutes saved meanwhile: the save lands after theirs, and the page
    // shows the minutes the service ends with, not theirs as if they were still there.
    void aReadOfTheMinutesWaitsForTheirSaveOnItsWay()
    {
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt});
        await(model->load());
        model->writeMinutes({});
        // The sentence has 28 characters, and 800 of them make 22,400. At the 12,288 bytes per
        // second set below, the body takes about 1.8 s to arrive, which leaves time for the steps
        // in between.
        rig.session->append(QStringLiteral("# Minutes\n\n")
                            + QStringLiteral("The board met and resolved. ").repeated(800));
        // About two seconds to read the save's body.
        rig.server.setReadRate(12 * 1024);
        rig.session->finish(true);
        // The save starts as soon as the stream ends. The state is checked here because the rest
        // of the slot relies on a save that is under way.
        QCOMPARE(model->minutesSave(), MinutesSaveState::saving);
        QJsonObject theirs = MeetingRig::record(QStringLiteral("m1"));
        theirs.insert("minutes", "# Minutes\n\nAmended by Amara.");
        // The stored record is replaced while the page's save is still being received, so a read
        // answered at this point would return the other person's text.
        standin::setHistory(rig.server, {theirs});
        QCOMPARE(await(model->readMinutesAgain()), QString());
        // The slow upload uses up much of the usual waiting time of QTRY_COMPARE, so a limit of 10
        // s is given.
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.count("PATCH", "/history/m1"), 1, 10000);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        // The page is compared with what the service holds and not with a fixed text, because
        // agreement between the two is the rule being kept.
        QCOMPARE(model->minutes().text(), standin::history(rig.server).first().toObject().value("minutes").toString());
        QCOMPARE(model->minutesSave(), MinutesSaveState::saved);
    }

    void minutesWithTheAppendix()
    {
        MeetingRig rig;
        auto model = rig.model({std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        // This text did not come from a choice that asks for an appendix, so minutesWithAppendix
        // returns it as it is.
        rig.session->setText(QStringLiteral("Body"));
        QCOMPARE(model->minutesWithAppendix(), QStringLiteral("Body"));
        GetMinutesChoice choice;
        choice.appendix = true;
        model->writeMinutes(choice);
        rig.session->append(QStringLiteral("Body"));
        rig.session->finish(true);
        // The appendix is a heading after the minutes and then one paragraph per line of
        // transcript, with speaker and time. A line with an empty speaker appears under "Speaker",
        // as in the speaker list.
        QCOMPARE(model->minutesWithAppendix(),
                 QStringLiteral("Body\n\n## Appendix: transcript\n\n**Ann** (00:00:05): Hello\n\n"
                                "**Speaker** (00:01:00): Thanks"));
    }

    void analysisRules_data()
    {
        // The rows vary two things: whether the meeting had action items before, and what the
        // analyzer answers. The remaining columns are the summary, items and notice that should
        // come out.
        QTest::addColumn<int>("itemsBefore");
        QTest::addColumn<std::optional<QString>>("answerSummary");
        QTest::addColumn<int>("answerItems");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<std::optional<QString>>("notice");
        QTest::newRow("new summary, no items before")
            << 0 << std::optional<QString>("New") << 2 << "New" << QStringList{"Found 0", "Found 1"}
            << std::optional<QString>();
        // An empty summary in the answer counts as no summary, so the old text stays. The items
        // found are still taken.
        QTest::newRow("empty summary keeps the old")
            << 0 << std::optional<QString>("") << 1 << "Old summary" << QStringList{"Found 0"}
            << std::optional<QString>();
        // A good answer without items puts a notice where errors are shown. The new summary is
        // kept and the save still goes out.
        QTest::newRow("nothing found")
            << 0 << std::optional<QString>("New") << 0 << "New" << QStringList{}
            << std::optional<QString>(MeetingModel::kNoActionsNotice);
        // Items already there keep their assignees and done flags: only the summary is taken.
        QTest::newRow("items kept") << 2 << std::optional<QString>("New") << 1 << "New"
                                    << QStringList{"Item 0", "Item 1"} << std::optional<QString>();
    }
    void analysisRules()
    {
        QFETCH(int, itemsBefore);
        QFETCH(std::optional<QString>, answerSummary);
        QFETCH(int, answerItems);
        QFETCH(QString, summary);
        QFETCH(QStringList, items);
        QFETCH(std::optional<QString>, notice);
        MeetingRig rig;
        rig.analyzer.answer.summary = answerSummary;
        for (int i = 0; i < answerItems; ++i)
            rig.analyzer.answer.actionItems.append(NativeActionItem{QStringLiteral("Found %1").arg(i)});
        // The result is passed in together with an id: load has nothing to fetch, yet the analysis
        // has a record to save to.
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(itemsBefore), QStringLiteral("Board"),
                                std::nullopt});
        await(model->load());
        model->analyze();
        QTRY_VERIFY(!model->analyzing());
        QCOMPARE(model->result()->summary, std::optional<QString>(summary));
        QStringList texts;
        for (const NativeActionItem& item : model->result()->actionItems)
            texts.append(item.text);
        QCOMPARE(texts, items);
        QVERIFY(!model->result()->reviewStatus);
        QCOMPARE(model->analysisError(), notice);
        // One PATCH carries both the summary and the items, so the service cannot end up with half
        // of an analysis. Its contents must match what the page shows, kept values included.
        const auto saved = rig.server.requests("PATCH", "/history/m1");
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).json().toObject().value("summary").toString(), summary);
        QCOMPARE(saved.at(0).json().toObject().value("actionItems").toArray().size(), items.size());
    }

    // A tick and then an owner on one item, each saved in turn, the last save refused: what no save confirmed goes
    // back, the tick too, while a tick the first save confirmed stays.
    void aRefusedSaveGivesTheTickBack_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::newRow("both refused") << 500;
        QTest::newRow("the tick is saved") << 200;
    }
    void aRefusedSaveGivesTheTickBack()
    {
        QFETCH(int, firstStatus);
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        // A copy of the list as the service knows it. Below it is changed just by what a
        // successful save confirmed, so it serves as the expected state for both rows.
        QList<NativeActionItem> expected = model->result()->actionItems;
        // Replies scripted for one route are used in order: the first save gets the status of the
        // row after 50 ms, and the second is refused.
        rig.server.script("PATCH", "/history/m1", Reply::json(QJsonObject{}, firstStatus).after(50));
        rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
        // The tick shows at once, before an answer. The owner set next is made while the tick's
        // save is out, so it has to travel in a second save.
        model->toggleDone(1);
        QCOMPARE(model->result()->actionItems.at(1).done, std::optional<bool>(true));
        model->assignActionItem(1, QStringLiteral("u7"), QStringLiteral("Kemi"));
        QTRY_COMPARE(model->analysisError(), std::optional<QString>("Unable to save the action items"));
        const auto saved = rig.server.requests("PATCH", "/history/m1");
        QCOMPARE(saved.size(), 2);
        // The first save must already carry the tick, or its success in the second row would
        // confirm nothing.
        QVERIFY(saved.at(0).json().toObject().value("actionItems").toArray().at(1).toObject().value("done").toBool());
        // With the first save accepted the tick is the confirmed state and survives. The owner was
        // in the refused save alone and goes back in both rows.
        if (firstStatus == 200)
            expected[1].done = true;
        QCOMPARE(model->result()->actionItems, expected);
        // Out of the list's range, a tick changes nothing and sends nothing.
        model->toggleDone(2);
        // The list has two items, so 2 is the first position past its end and -1 lies before it.
        // The count of two PATCH requests must not grow.
        model->toggleDone(-1);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.count("PATCH", "/history/m1"), 2);
    }

    void analysisWithoutConsentOrResult()
    {
        MeetingRig rig;
        rig.consent = false;
        auto model = rig.model({std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        model->analyze();
        // The question is put once, and a refusal ends the analysis before it starts.
        QCOMPARE(rig.consentAsked, 1);
        QVERIFY(!model->analyzing());
        // Consent is given now, so the missing result is the one thing left to stop the second
        // model. The analyzer's count covers both models and stays at 0.
        rig.consent = true;
        auto empty = rig.model({});
        empty->analyze();
        QCOMPARE(rig.analyzer.calls, 0);
    }

    void analysisFailuresAreShown()
    {
        MeetingRig rig;
        rig.analyzer.failure = QStringLiteral("Sign in again.");
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(0), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        model->analyze();
        QTRY_VERIFY(!model->analyzing());
        // The analyzer's own message is shown word for word, and the item list is left as it was.
        QCOMPARE(model->analysisError(), std::optional<QString>("Sign in again."));
        QCOMPARE(model->result()->actionItems.size(), 0);

        // The save after a successful analysis fails: that is shown too.
        rig.analyzer.failure.reset();
        rig.analyzer.answer.actionItems = {NativeActionItem{QStringLiteral("Fresh")}};
        // The analysis itself now succeeds and the refusal hits the save that follows it, so the
        // message is about saving and not about analyzing.
        rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
        model->analyze();
        QTRY_VERIFY(!model->analyzing());
        QCOMPARE(model->analysisError(), std::optional<QString>("Unable to save the action items"));
        // The item found stays in the page although its save failed. This differs from an
        // assignment, which is taken back when its save is refused.
        QCOMPARE(model->result()->actionItems.size(), 1);
    }

    // An assignment made while the summary is being written stays, in the page and on the service: the analysis
    // only adds its summary to the meeting as it is when the answer comes.
    void summaryKeepsAnAssignmentMadeMeanwhile()
    {
        MeetingRig rig;
        // The analyzer keeps its answer back until release is called, which makes the overlap with
        // the assignment certain instead of a matter of timing.
        rig.analyzer.hold = true;
        rig.analyzer.answer.summary = QStringLiteral("New summary");
        rig.analyzer.answer.actionItems = {NativeActionItem{QStringLiteral("Found")}};
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        model->analyze(MeetingTab::summary);
        QVERIFY(model->analyzing());
        model->assignActionItem(1, QStringLiteral("u9"), QStringLiteral("Zed"));
        // The assignment is saved on its own while the analysis is still out, so this first PATCH
        // cannot hold the new summary.
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 1);
        rig.analyzer.release();
        QTRY_VERIFY(!model->analyzing());
        QVERIFY(!model->analysisError());
        QCOMPARE(model->result()->summary, std::optional<QString>("New summary"));
        // The meeting already had two items, so "Found" from the answer is not added.
        QCOMPARE(model->result()->actionItems.size(), 2);
        QCOMPARE(model->result()->actionItems.at(1).owner, std::optional<QString>("Zed"));
        QCOMPARE(model->result()->actionItems.at(1).assigneeId, std::optional<QString>("u9"));
        const auto saved = rig.server.requests("PATCH", "/history/m1");
        QCOMPARE(saved.size(), 2);
        // The second save carries the whole list with the new assignee. A list remembered from the
        // start of the analysis would wipe out the assignment on the service.
        const QJsonObject body = saved.at(1).json().toObject();
        QCOMPARE(body.value("summary").toString(), QStringLiteral("New summary"));
        const QJsonArray items = body.value("actionItems").toArray();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).toObject().value("assigneeId").toString(), QStringLiteral("u9"));
        // What the service keeps after both saves.
        const NativeTranscriptHistoryItem stored = await(rig.history.fetch(QStringLiteral("m1")));
        QCOMPARE(stored.summary, std::optional<QString>("New summary"));
        QCOMPARE(stored.actionItems.size(), 2);
        QCOMPARE(stored.actionItems.at(1).assigneeId, std::optional<QString>("u9"));
    }

    // The analysis's save and an assignment's save of the list go on one line: the second leaves only once the
    // first is answered, so a service that commits the first late still ends with the chip and the new summary.
    void analysisAndAssignmentSavesKeepBoth_data()
    {
        QTest::addColumn<bool>("chipFirst");
        QTest::newRow("a chip while the analysis saves") << false;
        QTest::newRow("the summary while a chip saves") << true;
    }
    void analysisAndAssignmentSavesKeepBoth()
    {
        QFETCH(bool, chipFirst);
        MeetingRig rig;
        // For the row where the chip goes first, the analyzer is held so that the assignment's
        // save is on its way before the summary exists. In the other row the analysis runs
        // straight through to its save.
        rig.analyzer.hold = chipFirst;
        rig.analyzer.answer.summary = QStringLiteral("New summary");
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        // The service takes the first save in, and commits it only as it answers.
        QByteArray lateBody;
        int answered = 0;
        rig.server.script("PATCH", "/history/m1", [&lateBody](const standin::Request& request) {
            lateBody = request.body;
            return Reply::empty(204).after(200);
        });
        // This stores the first save at the moment it is answered. If the second save had left
        // before then, it would be stored first and the older body would overwrite it, which the
        // checks on the stored record would reveal.
        connect(&rig.server, &standin::StandIn::replySent, model.get(), [&](const standin::Request& request, int) {
            if (request.method == "PATCH")
                ++answered;
            if (request.method != "PATCH" || request.body != lateBody)
                return;
            // history hands over a copy as JSON values, so the changed meeting has to be put back
            // in the array and the array given to the server again.
            QJsonArray all = standin::history(rig.server);
            QJsonObject meeting = all.at(0).toObject();
            const QJsonObject changes = request.json().toObject();
            for (auto it = changes.begin(); it != changes.end(); ++it)
                meeting.insert(it.key(), it.value());
            all[0] = meeting;
            standin::setHistory(rig.server, all);
        });
        model->analyze(MeetingTab::summary);
        if (chipFirst) {
            model->assignActionItem(1, QStringLiteral("u9"), QStringLiteral("Zed"));
            QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 1);
            rig.analyzer.release();
        } else {
            QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 1);
            model->assignActionItem(1, QStringLiteral("u9"), QStringLiteral("Zed"));
        }
        QTRY_VERIFY(!model->analyzing());
        // The analysis can be over while the assignment's save is still waiting its turn, so both
        // answers are awaited before the record is read.
        QTRY_COMPARE(answered, 2);
        QCOMPARE(rig.server.count("PATCH", "/history/m1"), 2);
        QVERIFY(!model->analysisError());
        const NativeTranscriptHistoryItem stored = await(rig.history.fetch(QStringLiteral("m1")));
        QCOMPARE(stored.summary, std::optional<QString>("New summary"));
        QCOMPARE(stored.actionItems.size(), 2);
        QCOMPARE(stored.actionItems.at(1).assigneeId, std::optional<QString>("u9"));
        QCOMPARE(model->result()->summary, std::optional<QString>("New summary"));
        QCOMPARE(model->result()->actionItems.at(1).owner, std::optional<QString>("Zed"));
    }

    // The analysis's save fails after it took an assignment's place on the line: the chip it carried goes back.
    void failedAnalysisSaveGivesItsChipBack()
    {
        MeetingRig rig;
        rig.analyzer.answer.summary = QStringLiteral("New summary");
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        const QList<NativeActionItem> confirmed = model->result()->actionItems;
        // The first save is accepted after 150 ms, which leaves time to queue the second
        // assignment and start the analysis. The next request is refused.
        rig.server.script("PATCH", "/history/m1", Reply::empty(204).after(150));
        rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
        model->assignActionItem(0, QStringLiteral("u1"), QStringLiteral("Ann"));
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 1);
        model->assignActionItem(1, QStringLiteral("u9"), QStringLiteral("Zed")); // waits, then gives way
        // The analysis saves the list as it stands, Zed included, so the assignment waiting behind
        // Ann's is no longer sent by itself. That is why three changes end in two requests.
        model->analyze(MeetingTab::summary);
        QTRY_VERIFY(!model->analyzing());
        QCOMPARE(model->analysisError(), std::optional<QString>("Unable to save the action items"));
        QCOMPARE(rig.server.count("PATCH", "/history/m1"), 2);
        QList<NativeActionItem> expected = confirmed;
        expected[0].owner = QStringLiteral("Ann"); // the first save confirmed it
        expected[0].assigneeId = QStringLiteral("u1");
        // Item 1 is back without Zed, because the refused save was the only one that carried him.
        // Ann on item 0 was confirmed by the first save and stays.
        QCOMPARE(model->result()->actionItems, expected);
    }

    void assignmentBounds_data()
    {
        // The meeting has three items, so 0 to 2 are valid and 3 is the first position past the
        // end.
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("applies");
        QTest::newRow("first") << 0 << true;
        QTest::newRow("last") << 2 << true;
        QTest::newRow("past the end") << 3 << false;
        QTest::newRow("far past the end") << 5 << false;
        QTest::newRow("negative") << -1 << false;
    }
    void assignmentBounds()
    {
        QFETCH(int, position);
        QFETCH(bool, applies);
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(3), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        // The spy is attached after load, so the count covers the assignment alone: one signal
        // when it applies, and none when the position is out of range.
        QSignalSpy changed(model.get(), &MeetingModel::resultChanged);
        model->assignActionItem(position, QStringLiteral("u9"), QStringLiteral("Zed"));
        QCOMPARE(changed.size(), applies ? 1 : 0);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), applies ? 1 : 0);
        // The positions in the remaining rows do not exist in the list, and reading them with at
        // would be out of bounds.
        if (!applies)
            return;
        QCOMPARE(model->result()->actionItems.at(position).owner, std::optional<QString>("Zed"));
        // Passing no id and no name takes the owner off the item. It is a change like the others
        // and causes a second save.
        model->assignActionItem(position, std::nullopt, std::nullopt);
        QVERIFY(!model->result()->actionItems.at(position).owner);
        QVERIFY(!model->result()->actionItems.at(position).assigneeId);
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 2);
    }

    void failedAssignmentSaveIsShown()
    {
        MeetingRig rig;
        // Only PATCH is scripted to fail, and the result is passed in with the reference, so load
        // is not affected.
        rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(1), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        const NativeActionItem confirmed = model->result()->actionItems.at(0);
        model->assignActionItem(0, QStringLiteral("u1"), QStringLiteral("Ann"));
        // The new owner is visible before the service has answered. The wait after it then covers
        // the refusal.
        QCOMPARE(model->result()->actionItems.at(0).owner, std::optional<QString>("Ann"));
        QTRY_COMPARE(model->analysisError(), std::optional<QString>("Unable to save the action items"));
        // The item goes back to the owner the service still has.
        QCOMPARE(model->result()->actionItems.at(0), confirmed);
    }

    // Quick assignments go one save at a time, each carrying the list as it then stood; the last list is the one
    // sent last. A failure followed by a save that carries the same change takes no chip back.
    void assignmentSavesGoInOrderAndTheLatestListWins_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::newRow("both saved") << 200;
        QTest::newRow("the first fails") << 500;
    }
    void assignmentSavesGoInOrderAndTheLatestListWins()
    {
        QFETCH(int, firstStatus);
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        // The 150 ms delay holds the first save open while the other two assignments are made.
        rig.server.script("PATCH", "/history/m1", Reply::json(QJsonObject{}, firstStatus).after(150));
        int answered = 0;
        QList<int> answeredAtArrival;
        connect(&rig.server, &standin::StandIn::replySent, model.get(), [&](const standin::Request& request, int) {
            if (request.method == "PATCH")
                ++answered;
        });
        // Notes, for each PATCH that arrives, how many had been answered by then. The values 0 and
        // 1 mean that the second came after the first was answered; 0 and 0 would mean that they
        // overlapped.
        connect(&rig.server, &standin::StandIn::requestReceived, model.get(), [&](const standin::Request& request) {
            if (request.method == "PATCH")
                answeredAtArrival.append(answered);
        });
        // Three assignments lead to two saves. Ann's leaves at once, while Zed's and Kemi's wait
        // and merge into one that carries the list with Kemi, so Zed is not sent.
        model->assignActionItem(0, QStringLiteral("u1"), QStringLiteral("Ann"));
        model->assignActionItem(1, QStringLiteral("u9"), QStringLiteral("Zed"));
        model->assignActionItem(1, QStringLiteral("u7"), QStringLiteral("Kemi"));
        QTRY_COMPARE(answered, 2);
        QCOMPARE(answeredAtArrival, (QList<int>{0, 1})); // the second left once the first was answered
        const auto saved = rig.server.requests("PATCH", "/history/m1");
        QCOMPARE(saved.size(), 2);
        // The second list holds Ann as well as Kemi. This is why the row with a failed first save
        // still ends with both owners stored.
        const QJsonArray last = saved.at(1).json().toObject().value("actionItems").toArray();
        QCOMPARE(last.at(0).toObject().value("assigneeId").toString(), QStringLiteral("u1"));
        QCOMPARE(last.at(1).toObject().value("assigneeId").toString(), QStringLiteral("u7"));
        const NativeTranscriptHistoryItem stored = await(rig.history.fetch(QStringLiteral("m1")));
        QCOMPARE(stored.actionItems.at(0).assigneeId, std::optional<QString>("u1"));
        QCOMPARE(stored.actionItems.at(1).assigneeId, std::optional<QString>("u7"));
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(model->result()->actionItems.at(0).owner, std::optional<QString>("Ann"));
        QCOMPARE(model->result()->actionItems.at(1).owner, std::optional<QString>("Kemi"));
        // In the failing row the later save made up for the first, so no error may remain on the
        // page.
        QVERIFY(!model->analysisError());
    }

    // The last save fails: the chips it carried that no save confirmed go back to the owner the service still has;
    // a chip an earlier save confirmed keeps its new owner.
    void failedLastAssignmentSaveGivesUnconfirmedChipsBack_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::newRow("both fail") << 500;
        QTest::newRow("the first is saved") << 200;
    }
    void failedLastAssignmentSaveGivesUnconfirmedChipsBack()
    {
        QFETCH(int, firstStatus);
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        QList<NativeActionItem> expected = model->result()->actionItems;
        rig.server.script("PATCH", "/history/m1", Reply::json(QJsonObject{}, firstStatus).after(50));
        rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
        // Ann is sent alone in the first save. Zed, who replaces her, and Kemi on the other item
        // go together in the second, which is refused.
        model->assignActionItem(0, QStringLiteral("u1"), QStringLiteral("Ann"));
        model->assignActionItem(0, QStringLiteral("u9"), QStringLiteral("Zed"));
        model->assignActionItem(1, QStringLiteral("u7"), QStringLiteral("Kemi"));
        QTRY_COMPARE(model->analysisError(), std::optional<QString>("Unable to save the action items"));
        QCOMPARE(rig.server.count("PATCH", "/history/m1"), 2);
        if (firstStatus == 200) { // the first save confirmed its list: chip 0 with Ann
            expected[0].owner = QStringLiteral("Ann");
            expected[0].assigneeId = QStringLiteral("u1");
        }
        // Going back means going to the last confirmed list and not to the one before the latest
        // click: Ann in one row, the original owner in the other.
        QCOMPARE(model->result()->actionItems, expected);
        // The error belongs to the actions tab, since it was raised by a change to the action
        // items.
        QCOMPARE(model->analysisTab(), MeetingTab::actions);
    }

    void exportChoosesWhatToRender_data()
    {
        // Whether there are minutes decides the route: without them the transcript is rendered by
        // the export service, and with them the downloader gets the minutes. The appendix matters
        // for the second route alone.
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<bool>("appendix");
        QTest::addColumn<QString>("format");
        QTest::newRow("transcript as pdf") << "" << false << "pdf";
        QTest::newRow("transcript as docx") << "" << false << "docx";
        QTest::newRow("minutes as docx") << "# Minutes" << false << "docx";
        QTest::newRow("minutes with appendix as pdf") << "# Minutes" << true << "pdf";
    }
    void exportChoosesWhatToRender()
    {
        QFETCH(QString, minutes);
        QFETCH(bool, appendix);
        QFETCH(QString, format);
        MeetingRig rig;
        // The folder and the exported file in it are deleted when this object goes out of scope,
        // so the file is read back within the slot.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.") + format);
        rig.panels.savePath = path;
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board 3/4/5"),
                                std::nullopt});
        await(model->load());
        if (appendix) {
            GetMinutesChoice choice;
            choice.appendix = true;
            model->writeMinutes(choice);
            // The choice with the appendix is kept even though the stream is ended as not
            // completed, and ending it that way causes no save of the minutes.
            rig.session->finish(false);
        }
        // Set last, so that the text of the row decides what is exported, whatever the steps above
        // left in the session.
        rig.session->setText(minutes);
        model->exportDocument(format);
        // The flag must be up as soon as the call returns. The wait for it to drop would otherwise
        // pass before the export had begun.
        QVERIFY(model->exporting());
        QTRY_VERIFY(!model->exporting());
        QVERIFY(!model->exportError());
        // Slashes cannot be part of a file name and become dashes. This is just the name offered
        // to the save panel; the file goes to the path the panel returns.
        QCOMPARE(rig.panels.lastSuggestedName, QStringLiteral("Board 3-4-5.") + format);
        QCOMPARE(rig.revealed, QStringList{path});
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        if (minutes.isEmpty()) {
            QCOMPARE(rig.downloader.calls.size(), 0);
            QCOMPARE(rig.server.count("POST", "/export"), 1);
            QCOMPARE(rig.server.last().json().toObject().value("format").toString(), format);
        } else {
            QCOMPARE(rig.server.count("POST", "/export"), 0);
            QCOMPARE(rig.downloader.calls.size(), 1);
            const auto call = rig.downloader.calls.at(0);
            QCOMPARE(call.format, format);
            QCOMPARE(call.transcriptId, std::optional<QString>("m1"));
            // The downloader gets the same text that minutesWithAppendix gives, so the file and
            // the page agree on whether the transcript is attached.
            QCOMPARE(call.minutes, model->minutesWithAppendix());
            QCOMPARE(call.minutes.contains(QStringLiteral("## Appendix: transcript")), appendix);
            QCOMPARE(written.readAll(), rig.downloader.bytes);
        }
    }

    void exportNameForABlankTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("empty pdf") << "" << "pdf" << "transcript.pdf";
        QTest::newRow("empty docx") << "" << "docx" << "transcript.docx";
        QTest::newRow("spaces") << "   " << "pdf" << "transcript.pdf";
        // The slash becomes a dash, which is not blank, so the name "transcript" is not used.
        QTest::newRow("slash") << "/" << "pdf" << "-.pdf";
    }
    void exportNameForABlankTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, format);
        QFETCH(QString, suggested);
        MeetingRig rig;
        // Without a path the panel acts as if it was cancelled. The suggested name has been
        // recorded by then, so no file is needed to check it.
        rig.panels.savePath.reset();
        auto model = rig.model({std::nullopt, MeetingRig::result(), title, std::nullopt});
        await(model->load());
        // The blank title stays as it is in the model. The replacement is made for the file name
        // alone.
        QCOMPARE(model->title(), title);
        model->exportDocument(format);
        QTRY_VERIFY(!model->exporting());
        QCOMPARE(rig.panels.lastSuggestedName, suggested);
    }

    void exportFailuresAndCancel()
    {
        MeetingRig rig;
        auto model = rig.model({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        await(model->load());
        // Cancelling the panel is the reader's decision: it ends the export with no error and no
        // file to reveal.
        rig.panels.savePath.reset();
        model->exportDocument(QStringLiteral("pdf"));
        QTRY_VERIFY(!model->exporting());
        QVERIFY(!model->exportError());
        QVERIFY(rig.revealed.isEmpty());

        // There are no minutes here, so the export goes to the service. The panel still has no
        // path, yet the error must show: a failed rendering is not passed over as a cancelled
        // save.
        rig.server.script("POST", "/export", Reply::text("Couldn\u2019t make the PDF.", 502));
        model->exportDocument(QStringLiteral("pdf"));
        QTRY_VERIFY(!model->exporting());
        QVERIFY(model->exportError());
        model->clearExportError();
        QVERIFY(!model->exportError());

        // The document is rendered this time, but its folder does not exist, so the failure comes
        // from writing the file. It is shown as an error too, and nothing is revealed.
        rig.panels.savePath = QStringLiteral("/nonexistent-folder/x/out.pdf");
        model->exportDocument(QStringLiteral("pdf"));
        QTRY_VERIFY(!model->exporting());
        QVERIFY(model->exportError());
        QVERIFY(rig.revealed.isEmpty());
    }

    void documentKeyAndLayoutHash()
    {
        // Pins the hash for a known text. A change in how it is computed would change the document
        // keys built from it.
        QCOMPARE(meeting::layoutHash(QStringLiteral("abc")), QStringLiteral("3fefj93c8lq0t"));
        // The key joins three parts with bars and writes a dash for a part that is not set, so a
        // missing part keeps its place and cannot be mistaken for its neighbour.
        QCOMPARE(DownloadLayout{}.key(), QStringLiteral("-|-|-"));
        QCOMPARE((DownloadLayout{QStringLiteral("R"), std::nullopt, std::nullopt}.key()), QStringLiteral("R|-|-"));
        MeetingRig rig;
        auto fresh = rig.model({std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt});
        await(fresh->load());
        // Without a history id the document key begins with the job's id, followed by the hash of
        // the layout key, here the one with nothing set.
        QCOMPARE(fresh->documentKey(), QStringLiteral("job-7-") + meeting::layoutHash(QStringLiteral("-|-|-")));
        // Once the meeting has been saved, the history id takes the place of the job's id at the
        // front of the key.
        fresh->setSavedId(QStringLiteral("saved-1"));
        QVERIFY(fresh->documentKey().startsWith(QStringLiteral("saved-1-")));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the file that moc generates for it has to be
// included after the class, as the next line does.
BOARDLYN_TEST(MeetingModelTest)
#include "MeetingModelTest.moc"
