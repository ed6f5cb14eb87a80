// The Ask assistant: POST /assistant/chat (a multipart form: a "payload" part with the conversation, optionally a
// "file" part), GET and POST /chat-sessions. Answers are scripted by the question's words, with steps, cards and
// links; saved conversations are kept in memory, newest first.
#include "FormParts.h"
#include "Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace standin {
namespace {
const QString kSessionsKey = QStringLiteral("assistant.sessions");
const QString kAnswerKey = QStringLiteral("assistant.answer");
const QString kDelayKey = QStringLiteral("assistant.delay");
const QString kFileKey = QStringLiteral("assistant.file");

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
        if (status == QLatin1String("due"))
            ++dueSoon;
        if (status != QLatin1String("exposed"))
            continue;
        QString why;
        for (const QJsonValue& reason : standing.value(QStringLiteral("reasons")).toArray()) {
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
    QString reply = lines.isEmpty() ? QStringLiteral("Nothing is overdue across your companies.")
                                    : QStringLiteral("%1 overdue across your companies:\n")
                                          .arg(lines.size() == 1 ? QStringLiteral("One company is")
                                                                 : QStringLiteral("%1 companies are").arg(lines.size()))
            + lines.join(u'\n');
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

// The canned answers: what the question is about picks one; one about the companies reads the caller's book.
QJsonObject scriptedAnswer(const QString& question, const QJsonValue& transcriptId, const QString& fileName,
                           const QJsonArray& companies)
{
    const QString q = question.toLower();
    const QString meeting = transcriptId.isString() ? transcriptId.toString() : QStringLiteral("demo-001");
    if (!fileName.isEmpty()) {
        return QJsonObject{
            {QStringLiteral("reply"),
             QStringLiteral("I read **%1**. It sets out the agenda for the next board meeting:\n"
                            "- Approval of the minutes of the last meeting\n- The quarter's accounts\n"
                            "- Any other business")
                 .arg(fileName)},
            {QStringLiteral("steps"), QJsonArray{QStringLiteral("Read the file"), QStringLiteral("Summarise")}},
            {QStringLiteral("cards"), QJsonArray{}}};
    }
    if (q.contains(QLatin1String("action"))) {
        return QJsonObject{
            {QStringLiteral("reply"),
             QStringLiteral("## Open action items\nThree items are still open from **Board meeting — Acacia "
                            "Holdings Plc**:\n- Circulate the revised budget *(Ann Patel)*\n- Book the auditors "
                            "for the year-end review\n- Send the signed minutes to the registry")},
            {QStringLiteral("steps"), QJsonArray{QStringLiteral("Search meetings"), QStringLiteral("Read action items")}},
            {QStringLiteral("cards"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("type"), QStringLiteral("meetings")},
                 {QStringLiteral("title"), QStringLiteral("From your meetings")},
                 {QStringLiteral("items"),
                  QJsonArray{row(QStringLiteral("Board meeting — Acacia Holdings Plc"), QStringLiteral("Actions"),
                                 QStringLiteral("/transcript?id=%1&tab=actions").arg(meeting)),
                             row(QStringLiteral("Open in the web app"), QStringLiteral("All action items"),
                                 QStringLiteral("/actions"))}}}}}};
    }
    if (q.contains(QLatin1String("overdue")) || q.contains(QLatin1String("due")) || q.contains(QLatin1String("compan")))
        return overdueAnswer(companies);
    return QJsonObject{
        {QStringLiteral("reply"),
         QStringLiteral("# Board meeting — Acacia Holdings Plc\nThe board **approved** the minutes of the last "
                        "meeting and reviewed the quarter's accounts.\n- Revenue was up 8% on the quarter\n"
                        "- The audit committee asks for a new risk register\n\nThe next meeting is in March.")},
        {QStringLiteral("steps"), QJsonArray{QStringLiteral("Search meetings"), QStringLiteral("Summarise")}},
        {QStringLiteral("cards"),
         QJsonArray{QJsonObject{
             {QStringLiteral("type"), QStringLiteral("meeting")},
             {QStringLiteral("title"), QStringLiteral("Sources")},
             {QStringLiteral("label"), QStringLiteral("Board meeting — Acacia Holdings Plc")},
             {QStringLiteral("sub"), QStringLiteral("Summary")},
             {QStringLiteral("href"), QStringLiteral("/transcript?id=%1").arg(meeting)},
             {QStringLiteral("items"),
              QJsonArray{row(QStringLiteral("Transcript"), QStringLiteral("41 min · five speakers"),
                             QStringLiteral("/transcript?id=%1&tab=transcript").arg(meeting))}}}}}};
}

Reply chat(StandIn& server, const Request& request)
{
    if (!signedIn(request))
        return Reply::detail(401, QStringLiteral("Not authenticated"));
    const std::optional<QList<FormPart>> parts = formParts(request);
    if (!parts)
        return Reply::detail(400, QStringLiteral("Expected a multipart form"));
    QJsonObject payload;
    QString fileName;
    qint64 fileSize = -1;
    for (const FormPart& part : *parts) {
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
    server.data().insert(kFileKey, fileSize < 0 ? QJsonValue() : QJsonValue(QJsonObject{
        {QStringLiteral("name"), fileName}, {QStringLiteral("size"), fileSize}}));
    QString question = messages.last().toObject().value(QStringLiteral("content")).toString();
    const QJsonValue scripted = server.data().value(kAnswerKey);
    Reply reply
        = Reply::json(scripted.isObject() ? scripted
                                          : scriptedAnswer(question, payload.value(QStringLiteral("transcript_id")),
                                                           fileName, bookCompanies(server, request)));
    return reply.after(server.data().value(kDelayKey).toInt(0));
}
} // namespace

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

QJsonArray assistantSessions(StandIn& server)
{
    return server.data().value(kSessionsKey).toArray();
}

void setAssistantSessions(StandIn& server, const QJsonArray& sessions)
{
    server.data().insert(kSessionsKey, sessions);
}

void installAssistantRoutes(StandIn& server)
{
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
        QJsonObject session = request.json().toObject();
        const QString id = session.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            return Reply::detail(422, QStringLiteral("A conversation needs its id"));
        QJsonArray sessions = assistantSessions(*s);
        QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (qsizetype i = 0; i < sessions.size(); ++i) {
            if (sessions.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
                created = sessions.at(i).toObject().value(QStringLiteral("createdAt")).toString(created);
                sessions.removeAt(i);
                break;
            }
        }
        session.insert(QStringLiteral("createdAt"), created);
        sessions.prepend(session);
        setAssistantSessions(*s, sessions);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
}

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
