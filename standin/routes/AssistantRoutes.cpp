// The Ask assistant: POST /assistant/chat (a multipart form: a "payload" part with the conversation, optionally a
// "file" part), GET and POST /chat-sessions. Answers are scripted by the question's words, with steps, cards and
// links, read from the meeting the question is about, the saved meetings or the book; saved conversations are kept in
// memory, newest first.
#include "FormParts.h"
#include "Routes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace standin {
namespace {
// The assistant's whole state lives in the server's data under these keys: the saved
// conversations, an answer set to replace the script, the delay of the replies, and the file of
// the last question.
const QString kSessionsKey = QStringLiteral("assistant.sessions");
const QString kAnswerKey = QStringLiteral("assistant.answer");
const QString kDelayKey = QStringLiteral("assistant.delay");
const QString kFileKey = QStringLiteral("assistant.file");

// One entry of a card's "items", the shape that the cards of companies and of meetings share.
QJsonObject row(const QString& label, const QString& sub, const QString& href)
{
    return QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("sub"), sub}, {QStringLiteral("href"), href}};
}

// What is overdue across the book: its companies whose standing is overdue, each with why, as the book lists them.
QJsonObject overdueAnswer(const QJsonArray& companies)
{
    QStringList lines;
    QJsonArray rows;
    int dueSoon = 0;
    for (const QJsonValue& value : companies) {
        const QJsonObject company = value.toObject();
        const QJsonObject standing = company.value(QStringLiteral("standing")).toObject();
        const QString status = standing.value(QStringLiteral("status")).toString();
        // Companies that are only due are counted for the closing sentence and get no line of
        // their own; "exposed" is the status that counts as overdue.
        if (status == QLatin1String("due"))
            ++dueSoon;
        if (status != QLatin1String("exposed"))
            continue;
        QString why;
        for (const QJsonValue& reason : standing.value(QStringLiteral("reasons")).toArray()) {
            // The first reason at the "exposed" level explains the standing; reasons of other
            // levels are passed over. When none matches, the company is still listed, without a
            // colon and reason.
            if (reason.toObject().value(QStringLiteral("level")).toString() == QLatin1String("exposed")) {
                why = reason.toObject().value(QStringLiteral("text")).toString();
                break;
            }
        }
        const QString name = company.value(QStringLiteral("name")).toString();
        lines.append(QStringLiteral("- **%1**").arg(name) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        rows.append(
            row(name, why, QStringLiteral("/companies/%1").arg(company.value(QStringLiteral("id")).toString())));
    }
    // The joined lines belong to the second branch only. Two companies give "2 companies are
    // overdue across your companies:" and their bullets, one gives "One company is overdue".
    QString reply = lines.isEmpty() ? QStringLiteral("Nothing is overdue across your companies.")
                                    : QStringLiteral("%1 overdue across your companies:\n")
                                          .arg(lines.size() == 1 ? QStringLiteral("One company is")
                                                                 : QStringLiteral("%1 companies are").arg(lines.size()))
            + lines.join(u'\n');
    // Added to either reply, so the answer can say that nothing is overdue and still go on with "1
    // more has a filing due soon."
    if (dueSoon > 0)
        reply += QStringLiteral("\n\n%1 more %2 due soon.")
                     .arg(dueSoon)
                     .arg(dueSoon == 1 ? QStringLiteral("has a filing") : QStringLiteral("have filings"));
    QJsonArray cards;
    if (!rows.isEmpty())
        cards.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("companies")},
                                 {QStringLiteral("title"), QStringLiteral("Overdue")},
                                 {QStringLiteral("items"), rows}});
    return QJsonObject{{QStringLiteral("reply"), reply},
                       {QStringLiteral("steps"), QJsonArray{QStringLiteral("Read the company book")}},
                       {QStringLiteral("cards"), cards}};
}

// Builds the object that every chat answer has: the reply's text, the steps shown for it and its
// cards, which are an empty array when none are given.
QJsonObject askAnswer(const QString& reply, const QStringList& steps, const QJsonArray& cards = {})
{
    return QJsonObject{{QStringLiteral("reply"), reply},
                       {QStringLiteral("steps"), QJsonArray::fromStringList(steps)},
                       {QStringLiteral("cards"), cards}};
}

// A key that is missing or holds no string gives "", so callers test for empty instead of checking
// types.
QString askField(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// "8 February 2026", never broken across lines.
QString longDay(const QDate& day)
{
    return day.toString(u"d MMMM yyyy").replace(u' ', QChar::Nbsp);
}

// The card that links an answer to its meeting. An empty `tab` leaves the parameter out of the
// link, which then names the meeting alone.
QJsonObject meetingCard(const QJsonObject& meeting, const QString& sub, const QString& tab)
{
    const QString id = askField(meeting, "id");
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("meeting")},
                       {QStringLiteral("title"), QStringLiteral("Sources")},
                       {QStringLiteral("label"), askField(meeting, "title")},
                       {QStringLiteral("sub"), sub},
                       {QStringLiteral("href"),
                        tab.isEmpty() ? QStringLiteral("/transcript?id=%1").arg(id)
                                      : QStringLiteral("/transcript?id=%1&tab=%2").arg(id, tab)}};
}

// Who spoke the most, by the words of the meeting's own lines.
QJsonObject whoSpokeAnswer(const QJsonObject& meeting)
{
    const QString title = askField(meeting, "title");
    // Speakers in the order they first spoke. The hash has no order of its own, so this list is
    // what gets sorted and written out.
    QStringList speakers;
    QHash<QString, qsizetype> words;
    qsizetype total = 0;
    for (const QJsonValue& value : meeting.value(QStringLiteral("segments")).toArray()) {
        const QString speaker = askField(value.toObject(), "speaker");
        const qsizetype said = askField(value.toObject(), "text").split(u' ', Qt::SkipEmptyParts).size();
        // Lines without a speaker or without words count nowhere, not even in the total, so the
        // shares are parts of the words that have a speaker.
        if (speaker.isEmpty() || said == 0)
            continue;
        // Has to come before the addition below, which creates the speaker's entry and would make
        // the test fail for everyone.
        if (!words.contains(speaker))
            speakers.append(speaker);
        words[speaker] += said;
        total += said;
    }
    // Past this point there is at least one speaker and one word, which first() and the division
    // by the total rely on.
    if (total == 0)
        return askAnswer(QStringLiteral("**%1** has no transcript lines, so I cannot tell who spoke.").arg(title),
                         {QStringLiteral("Read the transcript")});
    // Most words first. The sort is stable, so speakers with equal counts stay in the order they
    // first spoke.
    std::stable_sort(speakers.begin(), speakers.end(),
                     [&](const QString& a, const QString& b) { return words.value(a) > words.value(b); });
    // Rounded to whole percents, each on its own: 120 of 200 words give 60, while three equal
    // speakers get 33 each and add up to 99.
    const auto share
        = [&](const QString& speaker) { return qRound(100.0 * double(words.value(speaker)) / double(total)); };
    QString reply = QStringLiteral("**%1** spoke the most in %2: %3 of its %4 words (%5%).")
                        .arg(speakers.first(), title)
                        .arg(words.value(speakers.first()))
                        .arg(total)
                        .arg(share(speakers.first()));
    // The leading speaker is already in the first sentence, so the list starts at the second and
    // is left out when only one person spoke.
    if (speakers.size() > 1) {
        reply += QStringLiteral("\n");
        for (qsizetype i = 1; i < speakers.size(); ++i)
            reply += QStringLiteral("\n- %1: %2 words (%3%)")
                         .arg(speakers.at(i))
                         .arg(words.value(speakers.at(i)))
                         .arg(share(speakers.at(i)));
    }
    return askAnswer(reply, {QStringLiteral("Read the transcript"), QStringLiteral("Count each speaker's words")},
                     QJsonArray{meetingCard(meeting, QStringLiteral("Transcript"), QStringLiteral("transcript"))});
}

// `found` is the first step shown and says how the meeting was reached: "Read the meeting" when
// the question came with it, "Search meetings" when it was picked from the saved ones. A meeting
// without a summary still gets its card, so the user can open it.
QJsonObject summaryAnswer(const QJsonObject& meeting, const QString& found)
{
    const QString title = askField(meeting, "title");
    const QString summary = askField(meeting, "summary");
    const QString reply = summary.isEmpty()
        ? QStringLiteral("**%1** has no summary yet: open the meeting to write one from its transcript.").arg(title)
        : QStringLiteral("# %1\n%2").arg(title, summary);
    return askAnswer(reply, {found, QStringLiteral("Summarise")},
                     QJsonArray{meetingCard(meeting, QStringLiteral("Summary"), QString())});
}

// One item as a bullet, with owner and due day in brackets when known: "- File the return
// *(Secretary, due 8 February 2026)*". A due text that is no ISO date is left out, and without
// owner or date there are no brackets.
QString actionLine(const QJsonObject& item)
{
    QString line = QStringLiteral("- ") + askField(item, "text");
    QStringList about;
    if (!askField(item, "owner").isEmpty())
        about.append(askField(item, "owner"));
    const QDate due = QDate::fromString(askField(item, "due"), Qt::ISODate);
    if (due.isValid())
        about.append(QStringLiteral("due ") + longDay(due));
    if (!about.isEmpty())
        line += QStringLiteral(" *(%1)*").arg(about.join(QStringLiteral(", ")));
    return line;
}

// Lists all the items of one meeting, finished ones included and marked as done, whereas
// openActionsAnswer() leaves those out.
QJsonObject meetingActionsAnswer(const QJsonObject& meeting)
{
    const QString title = askField(meeting, "title");
    QStringList lines;
    for (const QJsonValue& value : meeting.value(QStringLiteral("actionItems")).toArray())
        lines.append(
            actionLine(value.toObject())
            + (value.toObject().value(QStringLiteral("done")).toBool() ? QStringLiteral(" — done") : QString()));
    const QString reply = lines.isEmpty()
        ? QStringLiteral("No action items were recorded in **%1**.").arg(title)
        : QStringLiteral("## Action items\n%1 from **%2**:\n%3")
              .arg(lines.size() == 1 ? QStringLiteral("One item") : QStringLiteral("%1 items").arg(lines.size()), title,
                   lines.join(u'\n'));
    return askAnswer(reply, {QStringLiteral("Read the meeting"), QStringLiteral("Read action items")},
                     QJsonArray{meetingCard(meeting, QStringLiteral("Actions"), QStringLiteral("actions"))});
}

// The open items of the newest meetings that have any, at most five.
QJsonObject openActionsAnswer(const QJsonArray& meetings)
{
    // Under the meeting each comes from.
    QStringList lines;
    // One row per meeting, while `lines` holds a heading and then a line per item.
    QJsonArray rows;
    int listed = 0;
    for (const QJsonValue& value : meetings) {
        const QJsonObject meeting = value.toObject();
        QStringList items;
        for (const QJsonValue& item : meeting.value(QStringLiteral("actionItems")).toArray()) {
            // Counts the items of earlier meetings and those already taken from this one. With
            // three open items in the first meeting and four in the second, it takes three and
            // then two.
            if (!item.toObject().value(QStringLiteral("done")).toBool() && listed + items.size() < 5)
                items.append(actionLine(item.toObject()));
        }
        // A meeting with no open item gets neither heading nor row.
        if (!items.isEmpty()) {
            lines.append(QStringLiteral("**%1**").arg(askField(meeting, "title")));
            lines.append(items);
            listed += int(items.size());
            rows.append(row(askField(meeting, "title"), QStringLiteral("Actions"),
                            QStringLiteral("/transcript?id=%1&tab=actions").arg(askField(meeting, "id"))));
        }
        // The test above keeps the count from passing five, so comparing for equality is enough to
        // stop.
        if (listed == 5)
            break;
    }
    if (lines.isEmpty())
        return askAnswer(QStringLiteral("You have no open action items."), {QStringLiteral("Search meetings")});
    // Comes after the check for no items, so this link closes a list that has at least one meeting
    // in it.
    rows.append(
        row(QStringLiteral("Open in the web app"), QStringLiteral("All action items"), QStringLiteral("/actions")));
    return askAnswer(QStringLiteral("## Open action items\n") + lines.join(u'\n'),
                     {QStringLiteral("Search meetings"), QStringLiteral("Read action items")},
                     QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("meetings")},
                                            {QStringLiteral("title"), QStringLiteral("From your meetings")},
                                            {QStringLiteral("items"), rows}}});
}

// The day a meeting was held, or the day it was saved when it has no valid date of its own. With
// neither, the result is an invalid date, whose year is 0, so the count below passes over it.
QDate meetingDay(const QJsonObject& meeting)
{
    const QDate held = QDate::fromString(askField(meeting, "meetingDate"), Qt::ISODate);
    return held.isValid() ? held : QDateTime::fromString(askField(meeting, "createdAt"), Qt::ISODate).date();
}

// Counts the meetings of type "board" in the calendar year of `today`, the day records are read
// against, which need not be the real one. The answer is a bare number, so it has no card.
QJsonObject boardMeetingsAnswer(const QJsonArray& meetings, const QDate& today)
{
    int count = 0;
    for (const QJsonValue& value : meetings) {
        const QJsonObject meeting = value.toObject();
        if (askField(meeting, "meetingType") == QLatin1String("board") && meetingDay(meeting).year() == today.year())
            ++count;
    }
    const QString reply = count == 0 ? QStringLiteral("You have saved no board meetings in %1.").arg(today.year())
        : count == 1                 ? QStringLiteral("You have saved **one** board meeting in %1.").arg(today.year())
                     : QStringLiteral("You have saved **%1** board meetings in %2.").arg(count).arg(today.year());
    return askAnswer(reply, {QStringLiteral("Search meetings"), QStringLiteral("Count board meetings")});
}

// The book's next deadlines that fall between two days, soonest first.
QJsonObject deadlinesAnswer(const QJsonArray& companies, const QDate& from, const QDate& to, bool returnsOnly,
                            const QString& within)
{
    // What a line and a row need of one deadline, kept with its date so the list can be sorted
    // before any text is made.
    struct Due {
        QDate day;
        QString name;
        QString id;
        QString kind;
    };
    QList<Due> dues;
    for (const QJsonValue& value : companies) {
        const QJsonObject company = value.toObject();
        // Only the next deadline of each company is looked at, so a company appears at most once.
        const QJsonObject next = company.value(QStringLiteral("next_deadline")).toObject();
        const QDate day = QDate::fromString(askField(next, "due_date"), Qt::ISODate);
        const bool isReturn = askField(next, "kind") == QLatin1String("annual_return");
        // Both end days count as inside. A deadline before `from` is left out here, as is one
        // without a valid date; with `returnsOnly` so is anything but an annual return.
        if (!day.isValid() || day < from || day > to || (returnsOnly && !isReturn))
            continue;
        // The deadline's own title comes first. Without one, an annual return gets a fixed name
        // and other kinds are written with spaces: "change_of_address" becomes "change of
        // address".
        QString kind = askField(next, "title");
        if (kind.isEmpty())
            kind = isReturn ? QStringLiteral("Annual return") : askField(next, "kind").replace(u'_', u' ');
        dues.append({day, askField(company, "name"), askField(company, "id"), kind});
    }
    // Stable, so companies due on the same day stay in the order of the book.
    std::stable_sort(dues.begin(), dues.end(), [](const Due& a, const Due& b) { return a.day < b.day; });
    const QString what = returnsOnly ? QStringLiteral("annual returns") : QStringLiteral("filings");
    if (dues.isEmpty())
        return askAnswer(QStringLiteral("No %1 are due %2.").arg(what, within),
                         {QStringLiteral("Read the company book")});
    QStringList lines;
    QJsonArray rows;
    for (const Due& due : dues) {
        lines.append(QStringLiteral("- **%1**: %2, due %3").arg(due.name, due.kind, longDay(due.day)));
        rows.append(row(due.name, QStringLiteral("%1 · %2").arg(due.kind, longDay(due.day)),
                        QStringLiteral("/companies/%1").arg(due.id)));
    }
    // Together with the text below this reads "One of your companies has an annual return due this
    // quarter:" or "3 of your companies have a filing due in the next 30 days:". `within` has to
    // fit both this sentence and the one for an empty list.
    const QString count = dues.size() == 1 ? QStringLiteral("One of your companies has")
                                           : QStringLiteral("%1 of your companies have").arg(dues.size());
    return askAnswer(
        QStringLiteral("%1 %2 due %3:\n")
                .arg(count, returnsOnly ? QStringLiteral("an annual return") : QStringLiteral("a filing"), within)
            + lines.join(u'\n'),
        {QStringLiteral("Read the company book")},
        QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("companies")},
                               {QStringLiteral("title"), QStringLiteral("Due")},
                               {QStringLiteral("items"), rows}}});
}

// A fixed text that read nothing, hence no steps and no cards. Its offers mirror the branches of
// scriptedAnswer(), so a branch added or dropped there belongs here too.
QJsonObject whatICanDoAnswer()
{
    return askAnswer(QStringLiteral("I answer from your meetings and your company book. Ask me to:\n"
                                    "- summarise a meeting, or list its action items and who spoke\n"
                                    "- list your open action items\n"
                                    "- say what is overdue or due soon across your companies\n"
                                    "- read a file you attach"),
                     {});
}

// The canned answers: what the question is about picks one, read from the meeting it names, the caller's saved
// meetings or the caller's book, so the dock's own suggestions are answered from what the page beside it shows.
QJsonObject scriptedAnswer(StandIn& server, const Request& request, const QString& question,
                           const QJsonValue& transcriptId, const QString& fileName)
{
    // The question is lowered once, so the words tested below have to be in lower case. They match
    // anywhere in the text: "compan" finds both "company" and "companies", and "due" is also found
    // in "overdue".
    const QString q = question.toLower();
    const auto about = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char* word) { return q.contains(QLatin1String(word)); });
    };
    // An attached file decides the answer whatever the question says. Only its name goes into the
    // reply; the agenda is the same for each file.
    if (!fileName.isEmpty()) {
        return askAnswer(QStringLiteral("I read **%1**. It sets out the agenda for the next board meeting:\n"
                                        "- Approval of the minutes of the last meeting\n- The quarter's accounts\n"
                                        "- Any other business")
                             .arg(fileName),
                         {QStringLiteral("Read the file"), QStringLiteral("Summarise")});
    }
    // An id that is not a string, such as null, counts as no meeting, and an empty result goes on
    // to the general answers below.
    const QJsonObject meeting = transcriptId.isString() ? savedMeeting(server, transcriptId.toString()) : QJsonObject();
    if (!meeting.isEmpty()) {
        if (about({"spoke", "speak", "talk"}))
            return whoSpokeAnswer(meeting);
        if (about({"action"}))
            return meetingActionsAnswer(meeting);
        // Any other question about a meeting is answered with its summary, so once a meeting is
        // found the book and the other meetings are not consulted.
        return summaryAnswer(meeting, QStringLiteral("Read the meeting"));
    }
    const QJsonArray saved = history(server);
    const QDate today = recordsToday(server);
    // The first match wins from here on, so the order of the tests is part of the script: narrow
    // ones have to stay above the broad ones that would also match.
    if (about({"what can you do", "help"}))
        return whatICanDoAnswer();
    if (about({"action"}))
        return openActionsAnswer(saved);
    if (about({"how many"}) && about({"board"}))
        return boardMeetingsAnswer(saved, today);
    // Has to stay above the test for "due", which an "overdue" question would match as well.
    if (about({"overdue"}))
        return overdueAnswer(bookCompanies(server, request));
    // Also above the test for "due": "Which annual returns are due this quarter?" would otherwise
    // get every kind of filing for 30 days.
    if (about({"annual return"}) && about({"quarter"})) {
        // The month is taken back to the first of its quarter, then three months on and one day
        // back. In May, (5 - 1) / 3 * 3 + 1 is 4, so 1 April leads to 1 July and then 30 June; in
        // November it ends on 31 December. The list itself starts today, not at the quarter's
        // start.
        const QDate quarterEnd = QDate(today.year(), ((today.month() - 1) / 3) * 3 + 1, 1).addMonths(3).addDays(-1);
        return deadlinesAnswer(bookCompanies(server, request), today, quarterEnd, true, QStringLiteral("this quarter"));
    }
    if (about({"due", "deadline"}))
        return deadlinesAnswer(bookCompanies(server, request), today, today.addDays(30), false,
                               QStringLiteral("in the next 30 days"));
    // A question about companies that names no topic tested above gets the overdue answer, as the
    // general state of the book.
    if (about({"compan"}))
        return overdueAnswer(bookCompanies(server, request));
    // Nothing matched, so the first saved meeting is summarised; only an empty history reaches the
    // last reply.
    if (!saved.isEmpty())
        return summaryAnswer(saved.first().toObject(), QStringLiteral("Search meetings"));
    return askAnswer(QStringLiteral("You have no saved meetings yet: record or upload one and ask me about it."),
                     {QStringLiteral("Search meetings")});
}

// Answers one question. Sign-in is checked first (401), then the form (400), then that there is a
// message (422); only a request that passes all three changes the recorded file.
Reply chat(StandIn& server, const Request& request)
{
    if (!signedIn(request))
        return Reply::detail(401, QStringLiteral("Not authenticated"));
    const std::optional<QList<FormPart>> parts = formParts(request);
    if (!parts)
        return Reply::detail(400, QStringLiteral("Expected a multipart form"));
    QJsonObject payload;
    QString fileName;
    // -1 means that no file part came, which keeps an empty file, of size 0, apart from none at
    // all.
    qint64 fileSize = -1;
    for (const FormPart& part : *parts) {
        // Bytes that are not a JSON object give an empty payload, which then has no messages and
        // is refused with 422 below.
        if (part.name == QLatin1String("payload"))
            payload = QJsonDocument::fromJson(part.bytes).object();
        else if (part.name == QLatin1String("file")) {
            fileName = part.fileName.value_or(QString());
            fileSize = part.bytes.size();
        }
    }
    const QJsonArray messages = payload.value(QStringLiteral("messages")).toArray();
    if (messages.isEmpty())
        return Reply::detail(422, QStringLiteral("No question"));
    // Written for every accepted question, with null when it had no file, so assistantFile() tells
    // about the last question and not an earlier upload.
    server.data().insert(kFileKey, fileSize < 0 ? QJsonValue() : QJsonValue(QJsonObject{
        {QStringLiteral("name"), fileName}, {QStringLiteral("size"), fileSize}}));
    // The conversation comes whole, oldest message first; its last message is taken as the
    // question and the earlier ones do not affect the answer.
    QString question = messages.last().toObject().value(QStringLiteral("content")).toString();
    // An object set through setAssistantAnswer() replaces the script for every question. Anything
    // else, null included, leaves the script in charge.
    const QJsonValue scripted = server.data().value(kAnswerKey);
    Reply reply
        = Reply::json(scripted.isObject() ? scripted
                                          : scriptedAnswer(server, request, question,
                                                           payload.value(QStringLiteral("transcript_id")), fileName));
    // The delay applies to answers only: the refusals above return without it. Unset, it is 0.
    return reply.after(server.data().value(kDelayKey).toInt(0));
}
} // namespace

// Stays in force for all later questions until it is set again; a null value brings the scripted
// answers back.
void setAssistantAnswer(StandIn& server, const QJsonValue& answer)
{
    server.data().insert(kAnswerKey, answer);
}

void setAssistantDelay(StandIn& server, int ms)
{
    server.data().insert(kDelayKey, ms);
}

QJsonValue assistantFile(StandIn& server)
{
    return server.data().value(kFileKey);
}

// Gives an empty list when nothing has been saved yet. The result is a copy, so a change to it has
// to go back through setAssistantSessions().
QJsonArray assistantSessions(StandIn& server)
{
    return server.data().value(kSessionsKey).toArray();
}

// Replaces the whole list and keeps the order given, so the caller has to put the newest first.
void setAssistantSessions(StandIn& server, const QJsonArray& sessions)
{
    server.data().insert(kSessionsKey, sessions);
}

void installAssistantRoutes(StandIn& server)
{
    // The handlers copy this pointer, not the server, which therefore has to outlive them.
    StandIn* s = &server;
    server.route("POST", QStringLiteral("/assistant/chat"), [s](const Request& request) { return chat(*s, request); });
    server.route("GET", QStringLiteral("/chat-sessions"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        return Reply::json(assistantSessions(*s));
    });
    server.route("POST", QStringLiteral("/chat-sessions"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // A body that is no JSON object becomes an empty one and is refused below for want of an
        // id.
        QJsonObject session = request.json().toObject();
        const QString id = session.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            return Reply::detail(422, QStringLiteral("A conversation needs its id"));
        QJsonArray sessions = assistantSessions(*s);
        // The time for a new conversation; the loop below swaps it for the stored one when the id
        // is already known.
        QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (qsizetype i = 0; i < sessions.size(); ++i) {
            if (sessions.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
                // Saving again keeps the time of the first save. The argument is the fallback for
                // an entry that holds none.
                created = sessions.at(i).toObject().value(QStringLiteral("createdAt")).toString(created);
                sessions.removeAt(i);
                // Each save takes out the old entry before adding the new, so one match is enough,
                // and stopping here avoids going on with indexes that the removal has shifted.
                break;
            }
        }
        // Overwrites a "createdAt" sent by the client, so the time is the server's own.
        session.insert(QStringLiteral("createdAt"), created);
        // A conversation saved again moves to the front as well: the list is ordered by last save,
        // while "createdAt" keeps the first one.
        sessions.prepend(session);
        setAssistantSessions(*s, sessions);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
}

// Replaces any saved conversations with two. Their ages are counted back from the present, 3 and
// 40 days, so the list looks the same whenever it is seeded, and the younger stands first as the
// order requires. The messages' own timestamps are fixed.
void seedDemoAssistant(StandIn& server)
{
    const QString day = QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate);
    const auto message = [](const QString& role, const QString& content) {
        return QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), content},
                           {QStringLiteral("timestamp"), QStringLiteral("2026-01-05T09:00:00Z")}};
    };
    setAssistantSessions(server, QJsonArray{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("demo-chat-1")},
                    {QStringLiteral("title"), QStringLiteral("What is due in the next 30 days?")},
                    {QStringLiteral("createdAt"), day},
                    {QStringLiteral("messages"),
                     QJsonArray{message(QStringLiteral("user"), QStringLiteral("What is due in the next 30 days?")),
                                message(QStringLiteral("assistant"),
                                        QStringLiteral("Two filings are due: **Northwind Trading Ltd** and "
                                                       "**Ebony Capital Limited**."))}}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("demo-chat-2")},
                    {QStringLiteral("title"), QStringLiteral("Summarise my latest meeting")},
                    {QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().addDays(-40).toString(Qt::ISODate)},
                    {QStringLiteral("messages"),
                     QJsonArray{message(QStringLiteral("user"), QStringLiteral("Summarise my latest meeting")),
                                message(QStringLiteral("assistant"), QStringLiteral("The board approved the minutes."))}}}});
}

} // namespace standin
