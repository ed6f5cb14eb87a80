/*
 * Checks what the meetings pages show and send: the warning for too short notice, the split into
 * upcoming and held meetings, the notice and minutes steps, labels, and the bodies for planning a
 * meeting and approving its minutes. One fixed clock supplies "today", and dayFromToday makes
 * dates relative to that same day. Meetings, rules and previews are decoded from JSON, while
 * request bodies are encoded and compared as JSON.
 */
#include "FakeClock.h"
#include "TestRegistry.h"
#include "companies/meetings/MeetingTexts.h"
#include "json/Json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace meetings;

namespace {

// Thursday 15 January 2026.
const FakeClock meetingsToday;

// The date written here has to stay the day that meetingsToday stands for. If one changes without
// the other, every row given as a number of days shifts.
QString dayFromToday(int days)
{
    return QDate(2026, 1, 15).addDays(days).toString(Qt::ISODate);
}

// Rows give only the notice members they are about; an empty days_by_type is added so that the
// general number of days applies.
PelmarJurisdiction rulesWith(const QJsonObject& notice)
{
    PelmarJurisdiction rules;
    rules.code = QStringLiteral("NG");
    rules.registry = QStringLiteral("CAC");
    QJsonObject full = notice;
    if (!full.contains("days_by_type"))
        full.insert("days_by_type", QJsonObject());
    rules.notice = json::decode<PelmarJurisdiction::Notice>(full, json::snakeCaseReplies);
    return rules;
}

// The id is always set to "m", even over one given by the caller, so tests tell meetings apart by
// date. Kind and resolutions are filled in only when missing.
PelmarMeeting meetingFrom(QJsonObject json)
{
    json.insert("id", "m");
    if (!json.contains("kind"))
        json.insert("kind", "agm");
    if (!json.contains("resolutions"))
        json.insert("resolutions", QJsonArray());
    return json::decode<PelmarMeeting>(json, json::snakeCaseReplies);
}

// Optional members without a value vanish from the result, which lets the tests tell "not sent"
// from "sent empty".
template<class T>
QJsonObject wire(const T& body)
{
    return json::encode(body, json::snakeCaseOmitAbsent).toObject();
}

QJsonObject jsonOf(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class MeetingTextsTest : public QObject {
    Q_OBJECT
private slots:
    void noticeWarning_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("companyType");
        QTest::addColumn<QJsonObject>("notice"); // empty: no rule book
        QTest::addColumn<QString>("expected");   // empty: no warning

        const QJsonObject calendar{{"days", 21}, {"business", false}, {"cite", "CAMA s.243"}};
        const QJsonObject business{{"days", 10}, {"business", true}, {"cite", "Companies Act s.62"}};
        // The entry under the empty key is for a company whose type is not known. A type that is
        // given but not listed does not use it and falls back to the 21 days.
        const QJsonObject byType{{"days", 21}, {"business", false}, {"cite", "s.1"},
                                 {"days_by_type", QJsonObject{{"public", 28}, {"", 14}}}};
        // The expected texts put the number in front of this tail, and a business-day rule adds
        // the word "business" between them.
        const QString tail = QString::fromUtf8(" days away \u2014 unless members agree to short notice, pick a later date.");
        QTest::newRow("agm 10 days, 21 needed") << "agm" << 10 << "" << calendar
            << "General meetings need 21 days' notice (CAMA s.243). This date is 10" + tail;
        QTest::newRow("egm 10 days") << "egm" << 10 << "" << calendar
            << "General meetings need 21 days' notice (CAMA s.243). This date is 10" + tail;
        // Board meetings and written resolutions get no warning, even with far fewer days than the
        // rule asks for.
        QTest::newRow("board never") << "board" << 10 << "" << calendar << "";
        QTest::newRow("written never") << "written" << 10 << "" << calendar << "";
        // Exactly the required number is enough; the warning starts one day below it, as in the
        // next row.
        QTest::newRow("exactly 21") << "agm" << 21 << "" << calendar << "";
        QTest::newRow("20 of 21") << "agm" << 20 << "" << calendar
            << "General meetings need 21 days' notice (CAMA s.243). This date is 20" + tail;
        // From Thursday 15 January, 14 days lead to Thursday the 29th. The weekdays after today
        // are the 16th, the 19th to 23rd and the 26th to 29th: 1 + 5 + 4 = 10, just enough. One
        // day less gives 9.
        QTest::newRow("14 days is 10 weekdays") << "agm" << 14 << "" << business << "";
        QTest::newRow("13 days is 9 weekdays") << "agm" << 13 << "" << business
            << "General meetings need 10 business days' notice (Companies Act s.62). This date is 9 business" + tail;
        // The entry for the type replaces the general number: 25 days would satisfy 21 but not 28.
        QTest::newRow("type entry") << "agm" << 25 << "public" << byType
            << "General meetings need 28 days' notice (s.1). This date is 25" + tail;
        QTest::newRow("no type uses the empty entry") << "agm" << 15 << "" << byType << "";
        QTest::newRow("unknown type uses days") << "agm" << 15 << "private" << byType
            << "General meetings need 21 days' notice (s.1). This date is 15" + tail;
        // Without a rule book the rule is 21 calendar days, and the brackets for the citation stay
        // empty.
        QTest::newRow("no rule book") << "agm" << 5 << "" << QJsonObject()
            << "General meetings need 21 days' notice (). This date is 5" + tail;
        QTest::newRow("past, calendar") << "agm" << -3 << "" << calendar
            << "General meetings need 21 days' notice (CAMA s.243). This date is -3" + tail;
        // A past date counts as 0 business days, whereas the calendar rule in the row above shows
        // the negative number.
        QTest::newRow("past, business") << "egm" << -3 << "" << business
            << "General meetings need 10 business days' notice (Companies Act s.62). This date is 0 business" + tail;
    }
    void noticeWarning()
    {
        QFETCH(QString, kind);
        QFETCH(int, days);
        QFETCH(QString, companyType);
        QFETCH(QJsonObject, notice);
        QFETCH(QString, expected);
        const std::optional<PelmarJurisdiction> rules =
            notice.isEmpty() ? std::nullopt : std::optional(rulesWith(notice));
        // The namespace has to be written out: inside the class, the test slot of the same name
        // hides the function.
        const auto warning = meetings::noticeWarning(kind, dayFromToday(days),
                                                     companyType.isEmpty() ? std::nullopt : std::optional(companyType),
                                                     rules, meetingsToday);
        // No warning is compared as empty text, which is how the table writes it.
        QCOMPARE(warning.value_or(QString()), expected);
        // No date, no warning.
        QVERIFY(!meetings::noticeWarning(kind, QString(), std::nullopt, rules, meetingsToday));
    }

    void upcomingByDateHeldInRecordOrder()
    {
        // The dates are mixed on purpose of the check: upcoming meetings must come out sorted, and
        // held ones must keep this order.
        const QList<PelmarMeeting> all{
            meetingFrom({{"id", "a"}, {"meeting_date", "2026-02-20"}}),
            meetingFrom({{"meeting_date", "2025-03-01"}}),
            meetingFrom({{"meeting_date", "2026-02-05"}}),
            meetingFrom({{"meeting_date", "2026-01-14"}}), // yesterday
            meetingFrom({{"meeting_date", "2026-02-12"}}),
            meetingFrom({{"meeting_date", "2026-01-15"}}), // today
            meetingFrom({{"meeting_date", "2024-12-01"}}),
            meetingFrom({{"meeting_date", "soon"}}), // unreadable: counts as today
        };
        QStringList upcoming;
        for (const PelmarMeeting& m : upcomingMeetings(all, meetingsToday))
            upcoming << m.meetingDate;
        // Today still counts as upcoming. "soon" passes as today when the list is split, yet
        // stands last, which fits sorting by the date text, where letters follow digits.
        QCOMPARE(upcoming, (QStringList{"2026-01-15", "2026-02-05", "2026-02-12", "2026-02-20", "soon"}));
        QStringList held;
        for (const PelmarMeeting& m : heldMeetings(all, meetingsToday))
            held << m.meetingDate;
        // Yesterday's meeting is already held. 2024-12-01 stays at the end because this list is
        // not sorted.
        QCOMPARE(held, (QStringList{"2025-03-01", "2026-01-14", "2024-12-01"}));
    }

    // The looks are stored as int so that the enum need not be registered as a meta type for the
    // table.
    void steps_data()
    {
        QTest::addColumn<QJsonObject>("meeting");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("noticeLook");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("minutesLook");
        using L = Step::Look;
        const QString dot = QString::fromUtf8(" \u00B7 ");
        QTest::newRow("agm, send-by passed") << QJsonObject{{"meeting_date", dayFromToday(10)}, {"notice_send_by", dayFromToday(-1)}}
            << "Send by 14 Jan 2026" + dot + "1 day overdue" << int(L::Overdue) << "After the meeting" << int(L::Plain);
        // Same dates and same text as the row above, but a board meeting is not marked as overdue.
        QTest::newRow("board, send-by passed") << QJsonObject{{"kind", "board"}, {"meeting_date", dayFromToday(10)}, {"notice_send_by", dayFromToday(-1)}}
            << "Send by 14 Jan 2026" + dot + "1 day overdue" << int(L::Plain) << "After the meeting" << int(L::Plain);
        // Once the meeting is over, a notice that was never sent loses its overdue look, although
        // the text still counts the days: 16 December to 15 January is 30.
        QTest::newRow("agm held, never sent") << QJsonObject{{"meeting_date", dayFromToday(-2)}, {"notice_send_by", dayFromToday(-30)}}
            << "Send by 16 Dec 2025" + dot + "30 days overdue" << int(L::Plain) << "Not added yet" << int(L::Plain);
        QTest::newRow("no notice facts") << QJsonObject{{"meeting_date", dayFromToday(3)}}
            << "Notice period set by the articles" << int(L::Plain) << "After the meeting" << int(L::Plain);
        // Minutes that are present but empty already count as drafted; "Not added yet" is for a
        // meeting whose minutes are absent.
        QTest::newRow("sent by hand, drafted") << QJsonObject{{"meeting_date", dayFromToday(-3)}, {"notice_sent_at", "2025-12-20"}, {"notice_channel", "hand"}, {"minutes", ""}}
            << "Sent 20 Dec 2025 by hand" << int(L::Done) << QString::fromUtf8("Drafted \u2014 awaiting approval") << int(L::Plain);
        // Without a channel the text ends after the date. An approval without a name keeps its "by
        // " and is still done.
        QTest::newRow("sent without channel, approved without name") << QJsonObject{{"meeting_date", dayFromToday(-3)}, {"notice_sent_at", "2025-12-20"}, {"minutes", "x"}, {"minutes_approved_at", "2026-01-13"}}
            << "Sent 20 Dec 2025" << int(L::Done) << "Approved 13 Jan 2026 by " << int(L::Done);
    }
    void steps()
    {
        QFETCH(QJsonObject, meeting);
        const PelmarMeeting m = meetingFrom(meeting);
        const Step notice = noticeStep(m, meetingsToday);
        const Step minutes = minutesStep(m, meetingsToday);
        QTEST(notice.text, "notice");
        QTEST(int(notice.look), "noticeLook");
        QTEST(minutes.text, "minutes");
        QTEST(int(minutes.look), "minutesLook");
    }

    void labelsAndLines()
    {
        QCOMPARE(kindLabel("board"), QStringLiteral("Board meeting"));
        QCOMPARE(kindLabel("egm"), QStringLiteral("Extraordinary general meeting"));
        // An unknown kind is shown exactly as it came.
        QCOMPARE(kindLabel("committee"), QStringLiteral("committee"));
        QCOMPARE(meetingLine(meetingFrom({{"meeting_date", "2025-03-05"}, {"meeting_time", "10:00"}, {"venue", "Boardroom"}})),
                 QString::fromUtf8("5 Mar 2025 \u00B7 10:00 \u00B7 Boardroom"));
        // A missing time drops out together with its separator.
        QCOMPARE(meetingLine(meetingFrom({{"meeting_date", "2025-03-05"}, {"venue", "Zoom"}})),
                 QString::fromUtf8("5 Mar 2025 \u00B7 Zoom"));
        QCOMPARE(resolutionsHeading(0), QStringLiteral("No resolutions found"));
        QCOMPARE(resolutionsHeading(1), QStringLiteral("1 resolution found"));
        QCOMPARE(resolutionsHeading(2), QStringLiteral("2 resolutions found"));
    }

    void planBodies_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QJsonObject>("expected");
        // Spaces, tabs and line breaks count as not set, so the optional members are missing from
        // the body; kind and date remain.
        QTest::newRow("only what is set") << "" << " \t " << "\n\n  \n" << jsonOf(R"({"kind":"agm","meeting_date":"2026-02-01"})");
        QTest::newRow("trimmed") << "14:30" << "  Boardroom\t" << "\n\nTo approve the accounts.\n\n"
            << jsonOf(R"({"kind":"agm","meeting_date":"2026-02-01","meeting_time":"14:30","venue":"Boardroom","business":"To approve the accounts."})");
    }
    void planBodies()
    {
        QFETCH(QString, time);
        QFETCH(QString, venue);
        QFETCH(QString, business);
        QTEST(wire(planBody("agm", "2026-02-01", time, venue, business)), "expected");
    }

    void approvalBodies()
    {
        // The three effects carry different optional members, so the bodies below also show that
        // each is sent back with just the members it had.
        const PelmarApprovalPreview preview = json::decode<PelmarApprovalPreview>(
            QJsonObject{{"resolutions", QJsonArray{"RESOLVED one", "RESOLVED two"}},
                        {"effects", QJsonArray{QJsonObject{{"effect", "appoint"}, {"name", "Ada"}, {"resolution", 0}, {"label", "Appoint Ada"}},
                                               QJsonObject{{"effect", "remove"}, {"label", "Remove Bo"}},
                                               QJsonObject{{"effect", "shares"}, {"detail", "100"}, {"effective", "2026-01-01"}, {"label", "Allot"}}}}},
            json::snakeCaseReplies);
        // The numbers are positions in the preview's effects: 0 and 2 keep "Appoint Ada" and
        // "Allot" and leave out "Remove Bo". The resolutions go along in full whatever is picked,
        // and the resolution index 0 is sent as a real value, not treated as absent.
        QCOMPARE(wire(approveBody("  Chair \t", preview, {0, 2})),
                 jsonOf(R"({"approved_by":"Chair","resolutions":["RESOLVED one","RESOLVED two"],"effects":[)"
                            R"({"effect":"appoint","name":"Ada","resolution":0,"label":"Appoint Ada"},)"
                            R"({"effect":"shares","detail":"100","effective":"2026-01-01","label":"Allot"}]})"));
        // Picking no effect sends an empty list, which is not the same as leaving the member out.
        QCOMPARE(wire(approveBody("Chair", preview, {})),
                 jsonOf(R"({"approved_by":"Chair","resolutions":["RESOLVED one","RESOLVED two"],"effects":[]})"));
        // With no preview there is nothing to pick from: position 0 is ignored, and both lists are
        // absent from the body.
        QCOMPARE(wire(approveBody("Chair", std::nullopt, {0})), jsonOf(R"({"approved_by":"Chair"})"));
    }
};

BOARDLYN_TEST(MeetingTextsTest)
#include "MeetingTextsTest.moc"
