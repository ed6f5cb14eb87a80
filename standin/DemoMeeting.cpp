/*
 * Turns one scripted board meeting into the forms the demo shows: timed segments, live lines, a
 * summary, action items and Markdown minutes. Segments and live lines are built from the kLines
 * table, while the other texts are fixed wording kept in step with that table by hand, so a
 * changed figure, name or time has to be repeated there. Two outputs vary with their input: due
 * dates count from a given day, and a brief can drop sections of the minutes or number the
 * resolutions. A flag in the server's data records whether demo content is on.
 */
#include "DemoMeeting.h"

#include "StandIn.h"
#include "routes/Routes.h"

#include <QDate>
#include <QJsonObject>
#include <QRegularExpression>

namespace standin {

namespace {
// These constants are the speaker labels in kLines, and some are also owners in the action items.
// The minutes and some spoken lines spell the same names out as text, so a renamed person has to
// be changed there too.
const char* const kChair = "Ngozi Adeyemi";
const char* const kChief = "Emeka Obi";
const char* const kFinance = "Funmi Lawal";
const char* const kAudit = "Kwame Mensah";
// The same name as the display_name of the account that seedDemo adds, so the demo account's
// holder appears as a speaker and owns three of the six action items.
const char* const kSecretary = "Dana Demo";

// One spoken line. The pointers refer to string literals, which live as long as the program, so
// nothing here is owned or freed. No code sorts the table, so a new line has to go in at its place
// in time.
struct Line {
    int at; // seconds from the start
    const char* speaker;
    const char* text;
};

// Forty-one minutes of the board, the chair keeping to the agenda.
const Line kLines[] = {
    {0, kChair, "Good morning, everyone. It is ten o'clock, so let us begin. Dana, do we have a quorum?"},
    {9, kSecretary, "We do, Chair. All five directors are present, and Mr Okonkwo of the external auditors joins us for item five."},
    {21, kChair, "Thank you. Before we start, does anyone have an interest to declare on today's business?"},
    {30, kAudit, "Yes. My brother-in-law is a partner at Harbour Logistics, which tendered for the Kano depot fit-out. I will stay out of any decision on that contract."},
    {45, kChair, "Noted, Kwame. Dana, please record the declaration. Item two: the minutes of the meeting of the fourteenth. Any corrections?"},
    {58, kFinance, "One small one. On page three the facility figure should read two point five billion naira, not two point five million."},
    {70, kSecretary, "I have corrected that in the copy for signature."},
    {77, kChair, "With that correction, may I take the minutes as a true record? Thank you, that is agreed. Matters arising?"},
    {92, kSecretary, "Two. The annual return was filed on the second, and the register of directors now shows Kwame's appointment."},
    {106, kChair, "Good. Item three, the chief executive's report. Emeka."},
    {115, kChief, "Thank you, Chair. In short: revenue for the quarter was up twelve percent on last year, driven mostly by the Lagos and Abuja routes."},
    {131, kChief, "Fuel costs were higher than budget by about eight percent, which took some of that back, but the margin held at nineteen percent."},
    {148, kChief, "The weak point is Kano. The depot was due to open in September. It will now be January at the earliest, because the fit-out contractor is three months behind."},
    {166, kAudit, "Is that a contractor problem or a permits problem? The report is not clear."},
    {174, kChief, "Mostly the contractor. The permits came through in July. We are holding back the final payment until the work is signed off."},
    {188, kChair, "What does a January opening do to the year's numbers?"},
    {195, kChief, "We lose roughly one hundred and forty million naira of revenue this year. Funmi has it in the forecast."},
    {206, kFinance, "It is in the revised forecast on page eleven. We still finish the year ahead of budget, but only by about three percent."},
    {219, kChair, "I would like a firm timetable for Kano at the next meeting, with the penalty position under the contract."},
    {229, kChief, "You will have it."},
    {236, kChair, "Anything else on the report? No. Then item four, the half-year accounts. Funmi."},
    {246, kFinance, "The draft half-year accounts are in the pack. Revenue is six point two billion naira, profit before tax eight hundred and ten million."},
    {262, kFinance, "Cash is healthy at one point four billion. Receivables days went up from forty-one to forty-eight, which I want to bring back down before the year end."},
    {279, kAudit, "The audit committee reviewed the accounts last Tuesday. We are content to recommend them to the board, subject to the going-concern note being expanded, which Funmi has done."},
    {297, kChair, "Thank you. Are we ready to approve the half-year accounts? Any objection? Then they are approved, and two directors will sign."},
    {311, kFinance, "On the back of those results the executive proposes an interim dividend of forty-five kobo per share, payable on the thirtieth of November to holders on the register on the thirty-first of October."},
    {331, kAudit, "Is cover comfortable with Kano slipping?"},
    {338, kFinance, "Yes. Cover is a little over three times on the revised forecast, and the facility renewal on today's agenda gives us headroom."},
    {352, kChair, "Then I propose we declare the interim dividend as set out. Agreed? Thank you. Dana, please notify the registrar."},
    {365, kSecretary, "I will send the notice today, Chair."},
    {373, kChair, "Item five, the audit committee's report. Kwame."},
    {381, kAudit, "Two matters. First, the committee recommends that the external auditors be reappointed for another year, at a fee of forty-two million naira, unchanged."},
    {398, kAudit, "Second, internal audit found that eleven suppliers were added last quarter without the second approval the policy requires. None were paid wrongly, but the control failed."},
    {416, kChief, "We have already fixed the system so a supplier cannot be activated without the second sign-off. That went live on Monday."},
    {428, kAudit, "That is welcome. The committee would still like a report on the eleven, with the approvals now on file, before our next meeting."},
    {441, kChair, "Agreed. And on the reappointment of the auditors: we recommend it to the members at the annual general meeting. Any objection? Good."},
    {455, kChair, "Item six. The working-capital facility with First Harbour Bank expires at the end of the month. Funmi."},
    {465, kFinance, "The bank has offered to renew the facility at two point five billion naira for twelve months, at the same margin, with one change: a charge over the Ikeja warehouse in place of the guarantee."},
    {484, kAudit, "I am wary of the charge. Have we compared offers?"},
    {491, kFinance, "We asked two other banks. One declined; the other offered one and a half billion at a higher margin. First Harbour's offer is clearly the best."},
    {506, kChair, "And the charge would need registering within the statutory period."},
    {513, kSecretary, "Yes, Chair. I would file it with the registry within ninety days of the charge being created and update our register of charges."},
    {526, kChair, "Then I propose we accept First Harbour Bank's offer, grant the charge, and authorise any two directors to sign the facility documents. Agreed? Thank you."},
    {543, kChair, "Item seven. Before we go on, this next part is off the record, please. Emeka, the approach we discussed."},
    {555, kChief, "We have had an informal approach from the owners of a smaller haulier in Port Harcourt. It is very early. I only want the board to know it exists."},
    {571, kAudit, "Let us not spend money on advisers until we know they are serious."},
    {579, kChair, "Agreed. Emeka, come back to us if it becomes a real proposal. Back on the record now. Item eight: the board evaluation."},
    {594, kSecretary, "The questionnaire is ready. I suggest it goes out next week, with replies by the end of the month, so the results can come to the December meeting."},
    {609, kChair, "That suits me. Please send it out. Any other business?"},
    {616, kAudit, "Only to thank Funmi's team for a much clearer pack this time."},
    {624, kChair, "Seconded. Now, the longer discussion of the strategy for next year. Emeka, do you want to walk us through the paper?"},
    {636, kChief, "Yes. The paper proposes three priorities: finish Kano, grow the cold-chain fleet by twenty vehicles, and move the head office finance team onto the new system."},
    {855, kChief, "So for the fleet, the case rests on the cold-chain contracts we signed with the two food groups, which are already running at capacity."},
    {1204, kFinance, "The fleet would cost about one point nine billion naira. We could fund half from the facility and lease the rest."},
    {1480, kAudit, "I support the fleet, but I would phase it: ten vehicles now and ten when the Kano depot is open."},
    {1755, kChair, "That sounds prudent. Emeka, can the paper come back in December with the phasing and the funding split?"},
    {1770, kChief, "It can."},
    {2010, kFinance, "On the finance system: the first module goes live in February, and we run both systems in parallel until the March close."},
    {2230, kChair, "Good. Then we note the strategy paper, and ask for the revised fleet plan in December."},
    {2380, kSecretary, "For the record, the next meeting is on the eleventh of December at ten o'clock, here."},
    {2440, kChair, "Thank you all. There being no other business, I declare the meeting closed. It is ten forty-one."},
};

// Formats a start time as mm:ss, or hh:mm:ss when hours is set. Without hours the minutes simply
// run on past 59, so 3725 seconds gives 62:05; with hours it gives 01:02:05.
QString lineStamp(int seconds, bool hours)
{
    // With hours, whole hours are taken off before the minutes are worked out: 3725 % 3600 is 125,
    // and 125 / 60 gives 02. The seconds need no such step, because an hour is a whole number of
    // minutes.
    const QString minSec = QStringLiteral("%1:%2").arg((hours ? seconds % 3600 : seconds) / 60, 2, 10, QLatin1Char('0'))
                               .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QStringLiteral("%1:").arg(seconds / 3600, 2, 10, QLatin1Char('0')) + minSec : minSec;
}

// A resolution heading, numbered "<year>/<nn>" from the brief's first number when it asks for numbering.
struct Numbering {
    // While this is false label() returns an empty string, which lets the minutes put a label
    // before a resolution without testing for it.
    bool on = false;
    int year = 0;
    int next = 1;
    // Uses up a number as well as formatting it, so it must be called once per resolution and in
    // the order they appear. Starting from 2025/7, the five calls in demoMeetingMinutes give
    // 2025/07 to 2025/11. The padding never cuts, so 100 stays 100.
    QString label()
    {
        return on ? QStringLiteral("Resolution %1/%2: ").arg(year).arg(next++, 2, 10, QLatin1Char('0')) : QString();
    }
};
const QString kDemoContentKey = QStringLiteral("demo.content");
} // namespace

void setDemoContent(StandIn& server, bool on)
{
    server.data().insert(kDemoContentKey, on);
}

bool demoContent(StandIn& server)
{
    // A server on which the flag was never set has no such entry, and the missing value converts
    // to false, so demo content is off by default.
    return server.data().value(kDemoContentKey).toBool();
}

QString demoMeetingTitle()
{
    return QStringLiteral("Board meeting \u2014 Acacia Holdings Plc");
}

QString demoMeetingCompany()
{
    // The title, the summary and the minutes contain this name as plain text instead of calling
    // this function, so a new name has to be entered in all four places.
    return QStringLiteral("Acacia Holdings Plc");
}

QString demoMeetingDuration()
{
    // Written by hand, not worked out from kLines: 41:20 is 2480 seconds, 40 after the last line
    // starts at 2440. If lines are added at the end, this must stay later than the last start.
    return QStringLiteral("0:41:20");
}

// Builds the full transcript from kLines in table order, with the start of each line run through
// lineStamp. The hours argument changes the stamp and nothing else.
QJsonArray demoMeetingSegments(bool hours)
{
    QJsonArray out;
    for (const Line& line : kLines)
        out.append(QJsonObject{{QStringLiteral("speaker"), QString::fromUtf8(line.speaker)},
                               {QStringLiteral("timestamp"), lineStamp(line.at, hours)},
                               {QStringLiteral("text"), QString::fromUtf8(line.text)},
                               {QStringLiteral("part"), QString()}});
    return out;
}

// Gives the same lines in the same order as the segments but without their times, so a caller that
// wants to pace them needs its own timing. The off-record exchange is included in both.
QJsonArray demoMeetingLiveLines()
{
    QJsonArray out;
    for (const Line& line : kLines)
        out.append(QJsonObject{{QStringLiteral("speaker"), QString::fromUtf8(line.speaker)},
                               {QStringLiteral("text"), QString::fromUtf8(line.text)}});
    return out;
}

QString demoMeetingSummary()
{
    return QStringLiteral(
        "The board of Acacia Holdings Plc approved the half-year accounts (revenue \u20a66.2bn, profit before tax "
        "\u20a6810m) and declared an interim dividend of 45 kobo per share, payable on 30 November. Revenue for the "
        "quarter rose 12%, but the Kano depot will open in January at the earliest, costing about \u20a6140m of revenue "
        "this year; the chief executive will bring a firm timetable and the contract's penalty position to the next "
        "meeting. The board accepted First Harbour Bank's renewal of the \u20a62.5bn working-capital facility with a charge "
        "over the Ikeja warehouse, and will recommend the external auditors' reappointment to the AGM. Internal audit "
        "found eleven suppliers added without a second approval; the control has been fixed and a follow-up report is "
        "due. The board evaluation questionnaire goes out next week, and a phased fleet plan comes back in December.");
}

// Each item points back into the transcript: its quote is a fragment of a line in kLines and its
// timestamp is the start of that line, so 05:52 is the line at 352 seconds. Only the due dates are
// computed.
QJsonArray demoMeetingActions(const QString& from)
{
    // A text that is not a date, including an empty one, gives an invalid QDate, and adding days
    // to that would leave the due dates empty. Today's local date is used instead.
    const QDate start = QDate::fromString(from, Qt::ISODate).isValid() ? QDate::fromString(from, Qt::ISODate)
                                                                        : QDate::currentDate();
    // The days are calendar days, weekends included, and roll over month ends: from 2025-03-01, 30
    // days gives 2025-03-31 and 45 days gives 2025-04-15.
    const auto item = [&](const char* text, const char* owner, int days, const char* timestamp, const char* quote) {
        return QJsonObject{{QStringLiteral("text"), QString::fromUtf8(text)},
                           {QStringLiteral("owner"), QString::fromUtf8(owner)},
                           {QStringLiteral("due"), start.addDays(days).toString(Qt::ISODate)},
                           {QStringLiteral("timestamp"), QString::fromUtf8(timestamp)},
                           {QStringLiteral("quote"), QString::fromUtf8(quote)}};
    };
    // Stamps are typed in the mm:ss form that lineStamp gives without hours, whichever form the
    // segments were asked for. If a line in kLines moves or is reworded, its stamp and quote here
    // have to follow.
    return QJsonArray{
        item("Notify the registrar of the interim dividend", kSecretary, 1, "05:52",
             "Dana, please notify the registrar."),
        item("Register the charge over the Ikeja warehouse and update the register of charges", kSecretary, 30, "08:33",
             "I would file it with the registry within ninety days of the charge being created"),
        item("Bring a firm Kano depot timetable and the contract's penalty position to the next meeting", kChief, 45,
             "03:39", "I would like a firm timetable for Kano at the next meeting"),
        item("Report on the eleven suppliers added without a second approval", kAudit, 40, "07:08",
             "The committee would still like a report on the eleven"),
        item("Send out the board evaluation questionnaire", kSecretary, 7, "09:54",
             "I suggest it goes out next week"),
        item("Bring the phased fleet plan and its funding split to the December meeting", kChief, 45, "29:15",
             "can the paper come back in December with the phasing and the funding split?"),
    };
}

// Reads the whole brief first, then appends fixed paragraphs in order. The brief can remove the
// attendance list, the off-record section and the action items, or add resolution numbers. Lines
// it does not recognise change nothing, and an empty brief gives every section with unnumbered
// resolutions.
QString demoMeetingMinutes(const QStringList& brief)
{
    // True when some line of the brief contains the words, in any case and anywhere in the line.
    // It is a plain substring search, so the phrases below must match the wording of whatever
    // writes the brief.
    const auto asks = [&brief](const QString& words) {
        for (const QString& line : brief)
            if (line.contains(words, Qt::CaseInsensitive))
                return true;
        return false;
    };
    const bool attendance = !asks(QStringLiteral("Leave out the attendance"));
    const bool actions = !asks(QStringLiteral("Do not list action items"));
    // This looks for one word, not a sentence, so any line that mentions off-record drops the
    // section on the haulier.
    const bool offRecord = !asks(QStringLiteral("off-record"));
    Numbering numbering;
    // Captures four digits for the year and then the first number, so "Number resolutions 2025/7
    // onwards" gives 2025 and 7. It is static so that the pattern is set up once and reused by
    // later calls.
    static const QRegularExpression numberRe(QStringLiteral("Number resolutions (\\d{4})/(\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : brief) {
        const QRegularExpressionMatch match = numberRe.match(line);
        if (match.hasMatch()) {
            // A start of 0, or one too large for an int, for which toInt() gives 0, is raised to
            // 1. The first line that matches decides, and later numbering lines are ignored.
            numbering = Numbering{true, match.captured(1).toInt(), qMax(1, match.captured(2).toInt())};
            break;
        }
    }

    QString out = QStringLiteral("# Minutes of a Meeting of the Board of Directors of Acacia Holdings Plc\n\n"
                                 "Held at the registered office, 14 Marina Road, Lagos, at 10:00.\n\n");
    // The list names the five directors the quorum line speaks of, though only four of them have
    // lines in kLines. It has no section number, so leaving it out shifts none of the headings.
    if (attendance)
        out += QStringLiteral("**Present:** Ngozi Adeyemi (Chair), Emeka Obi (Chief Executive), Funmi Lawal (Finance "
                              "Director), Kwame Mensah (Independent Non-Executive Director), Tolu Bakare (Non-Executive "
                              "Director).\n\n"
                              "**In attendance:** Dana Demo (Company Secretary); Chidi Okonkwo, external auditors (item 5).\n\n"
                              "**Apologies:** None.\n\n");
    // Ends with the heading of section 2, so that the label of the first resolution lands directly
    // under it. The pieces that follow are cut the same way, where a label goes in and not at
    // section boundaries.
    out += QStringLiteral("## 1. Opening, quorum and declarations of interest\n\n"
                          "The Chair opened the meeting at 10:00. The Company Secretary confirmed that a quorum was "
                          "present. Kwame Mensah declared an interest in the tender of Harbour Logistics for the Kano "
                          "depot fit-out and took no part in any decision on that contract.\n\n"
                          "## 2. Minutes of the previous meeting and matters arising\n\n");
    // This approval takes the first number although its text has no "It was resolved". If the
    // brief starts at 2025/1, the accounts below are therefore 2025/02.
    out += numbering.label() +
           QStringLiteral("The minutes of the meeting of the 14th, with the facility figure on page three corrected to "
                          "\u20a62.5 billion, were approved as a true record and signed by the Chair. The Company Secretary "
                          "reported that the annual return had been filed and the register of directors updated.\n\n"
                          "## 3. Chief Executive's report\n\n"
                          "The Chief Executive reported that revenue for the quarter was 12% higher than a year earlier, "
                          "with the margin held at 19% despite fuel costs 8% over budget. The opening of the Kano depot "
                          "has been delayed to January at the earliest because the fit-out contractor is three months "
                          "behind; the final payment is being withheld until the work is signed off. The delay reduces "
                          "this year's revenue by about \u20a6140 million; the revised forecast still ends the year about 3% "
                          "ahead of budget. The board asked for a firm timetable, with the penalty position under the "
                          "contract, prior to the next meeting.\n\n"
                          "## 4. Half-year accounts and interim dividend\n\n"
                          "The Finance Director presented the draft half-year accounts: revenue of \u20a66.2 billion, profit "
                          "before tax of \u20a6810 million and cash of \u20a61.4 billion. Receivables days rose from 41 to 48, "
                          "and a number of steps are being taken in order to reduce them before the year end. The Audit "
                          "Committee recommended the accounts, the going-concern note having been expanded.\n\n");
    // Section 4 holds two resolutions, so it uses two consecutive numbers. Separate statements fix
    // their order; two label() calls within one + expression could be evaluated in either order.
    out += numbering.label() +
           QStringLiteral("**It was resolved** that the half-year accounts be approved and signed by two directors.\n\n");
    out += numbering.label() +
           QStringLiteral("**It was resolved** that an interim dividend of 45 kobo per share be declared, payable on 30 "
                          "November to members on the register on 31 October, dividend cover being a little over three "
                          "times on the revised forecast. The Company Secretary is to notify the registrar.\n\n"
                          "## 5. Report of the Audit Committee\n\n"
                          "Kwame Mensah reported with regard to two matters. Internal audit found that eleven suppliers "
                          "had been added in the quarter without the second approval the policy requires; no payment was "
                          "made wrongly. The Chief Executive reported that the system now prevents a supplier being "
                          "activated without the second sign-off. The Committee asked for a report on the eleven "
                          "suppliers prior to its next meeting.\n\n");
    out += numbering.label() +
           QStringLiteral("**It was resolved** that the reappointment of the external auditors for a further year, at an "
                          "unchanged fee of \u20a642 million, be recommended to the members at the annual general meeting.\n\n"
                          "## 6. Working-capital facility\n\n"
                          "The Finance Director reported that First Harbour Bank had offered to renew the facility at "
                          "\u20a62.5 billion for twelve months at the same margin, secured by a charge over the Ikeja "
                          "warehouse in place of the guarantee. Of two other banks approached, one declined and the other "
                          "offered \u20a61.5 billion at a higher margin.\n\n");
    // The last use of the numbering. A resolution added further up moves this one and the others
    // after it on by one.
    out += numbering.label() +
           QStringLiteral("**It was resolved** that the offer of First Harbour Bank be accepted, that the charge over the "
                          "Ikeja warehouse be granted, and that any two directors be authorised to sign the facility "
                          "documents. The Company Secretary is to register the charge within the statutory period and "
                          "update the register of charges.\n\n");
    // Sections 1 to 6 have their numbers typed into the text. From here on they are counted,
    // because some of the sections can be missing. With all kept, the evaluation is 8, the
    // strategy 9, the actions 10 and the close 11; with both optional ones left out, the close is
    // 9.
    int item = 7;
    if (offRecord) {
        out += QStringLiteral("## %1. Approach from a haulier\n\n"
                              "The Chief Executive informed the board of an informal approach from the owners of a "
                              "haulier in Port Harcourt. At this point in time no proposal has been made; no advisers "
                              "are to be engaged until one is.\n\n")
                   .arg(item++);
    }
    // Two sections in one piece, so both numbers are filled in together and item is moved on
    // afterwards. They are 8 and 9 after the haulier section, 7 and 8 without it.
    out += QStringLiteral("## %1. Board evaluation\n\n"
                          "The board agreed that the evaluation questionnaire be sent out next week, with replies by the "
                          "end of the month and the results brought to the December meeting.\n\n"
                          "## %2. Strategy for next year\n\n"
                          "The Chief Executive presented the strategy paper and its three priorities: completing the "
                          "Kano depot, adding twenty vehicles to the cold-chain fleet (about \u20a61.9 billion, half from "
                          "the facility and half leased), and moving the finance team onto the new system, whose first "
                          "module goes live in February. The board noted the paper and asked for a revised fleet plan, "
                          "phased in two steps of ten vehicles, with its funding split, in December.\n\n")
               .arg(item)
               .arg(item + 1);
    item += 2;
    // The list is separate text from demoMeetingActions: the same six tasks, here grouped by owner
    // and without due dates or quotes. A task changed in one has to be changed in the other.
    if (actions) {
        out += QStringLiteral("## %1. Action items\n\n").arg(item++);
        out += QStringLiteral("- Dana Demo to notify the registrar of the interim dividend.\n"
                              "- Dana Demo to register the charge over the Ikeja warehouse and update the register of charges.\n"
                              "- Dana Demo to send out the board evaluation questionnaire next week.\n"
                              "- Emeka Obi to bring a firm Kano timetable and the contract's penalty position to the next meeting.\n"
                              "- Emeka Obi to bring the phased fleet plan and its funding split to the December meeting.\n"
                              "- Kwame Mensah to report on the eleven suppliers added without a second approval.\n\n");
    }
    // Takes whatever number is left, and repeats the next meeting date and the closing time spoken
    // in the last two lines of kLines.
    out += QStringLiteral("## %1. Next meeting and close\n\n"
                          "The next meeting will be held on 11 December at 10:00 at the registered office. There being "
                          "no other business, the Chair declared the meeting closed at 10:41.\n")
               .arg(item);
    return out;
}

} // namespace standin
