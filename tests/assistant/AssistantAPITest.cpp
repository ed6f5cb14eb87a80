#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "assistant/AskScope.h"
#include "assistant/AssistantAPI.h"
#include "book/CompanyCalls.h"
#include "routes/Routes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using standin::Reply;

namespace {
// A fixed boundary makes the whole body predictable, so it can be compared as bytes; it has the
// same length and prefix as a generated one.
const QByteArray kBoundary = "bl-0F8E7D6C-5B4A-3928-1706-F5E4D3C2B1A0";

// Fills in a time, an empty card list and one step besides the text. The chat body must leave
// these three out, while a saved session keeps the steps, so both kinds of test can use the same
// messages.
ChatMessage said(const QString& role, const QString& content, std::optional<QString> context = std::nullopt)
{
    return ChatMessage{role, content, QStringLiteral("2026-01-15T09:30:00Z"), QList<AssistantCard>{},
                       QStringList{QStringLiteral("step")}, std::move(context)};
}

// Returns the path of a file inside dir, so dir must live as long as the path is used. The file is
// closed when the function returns, which puts all its bytes on disk before a client opens it.
QString writeAskFixture(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("fixture file not written");
    return path;
}
} // namespace

class AssistantAPITest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row finishes the shared payload with its own transcript_id and then adds a file part or
    // not. Object keys are expected in alphabetical order, and a missing meeting is written as
    // null, not left out.
    void chatBodyIsByteExact_data()
    {
        QTest::addColumn<bool>("withTranscript");
        QTest::addColumn<QString>("fileName"); // empty: no file
        QTest::addColumn<QByteArray>("expected");
        const QByteArray payload = R"({"messages":[{"content":"Q1","role":"user"},)"
                                   R"({"content":"A1","context":"ctx","role":"assistant"},)"
                                   R"({"content":"Q2","role":"user"}],)";
        const QByteArray open = "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"payload\"\r\n\r\n";
        const QByteArray close = "--" + kBoundary + "--\r\n";
        // The content type is application/octet-stream whatever the file's extension, and the part
        // holds the same "file bytes" that the test writes to disk.
        const auto filePart = [](const QByteArray& name) {
            return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name
                + "\"\r\nContent-Type: application/octet-stream\r\n\r\nfile bytes\r\n";
        };
        QTest::newRow("no file, no meeting")
            << false << QString() << open + payload + R"("transcript_id":null,"tz":"Europe/London"})" "\r\n" + close;
        QTest::newRow("meeting") << true << QString()
                                 << open + payload + R"("transcript_id":"tr-1","tz":"Europe/London"})" "\r\n" + close;
        // The accented letter must appear in the header as its two raw UTF-8 bytes, C3 A9, with no
        // percent or backslash escape.
        QTest::newRow("file") << false << QStringLiteral("Board pack \u00e9.pdf")
                              << open + payload + R"("transcript_id":null,"tz":"Europe/London"})" "\r\n"
                                     + filePart("Board pack \xc3\xa9.pdf") + close;
        // A meeting wins over a file: with a transcript id set, the expected body has no file part
        // even though an attachment is passed in.
        QTest::newRow("file with a meeting") << true << QStringLiteral("Board pack.pdf")
                                             << open + payload + R"("transcript_id":"tr-1","tz":"Europe/London"})" "\r\n"
                                                    + close;
        // Quotes, a backslash and line breaks would end the quoted name and forge part headers.
        QTest::newRow("forging name") << false << QStringLiteral("a\"b\\c\r\nContent-Type: text/html.pdf")
                                      << open + payload + R"("transcript_id":null,"tz":"Europe/London"})" "\r\n"
                                             + filePart("abcContent-Type: text/html.pdf") + close;
    }
    void chatBodyIsByteExact()
    {
        QFETCH(bool, withTranscript);
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        std::optional<AssistantAPI::Attachment> attachment;
        // The file on disk is called f.bin while the attachment carries the row's name, so the
        // expected header shows that the name does not come from the path. The 10 is the length of
        // "file bytes".
        if (!fileName.isEmpty())
            attachment = AssistantAPI::Attachment{writeAskFixture(dir, QStringLiteral("f.bin"), "file bytes"), fileName, 10};
        const QList<ChatMessage> messages{said("user", "Q1"), said("assistant", "A1", QStringLiteral("ctx")),
                                          said("user", "Q2")};
        const MultipartBody body = AssistantAPI::chatBody(
            messages, QStringLiteral("Europe/London"),
            withTranscript ? std::optional<QString>(QStringLiteral("tr-1")) : std::nullopt, attachment, kBoundary);
        QTEST(body.bytes(), "expected");
        QCOMPARE(body.contentType(), "multipart/form-data; boundary=" + kBoundary);
    }

    void boundariesAreFresh()
    {
        const QByteArray a = AssistantAPI::newBoundary();
        // Three characters of prefix and 36 of hyphenated UUID text make 39.
        QCOMPARE(a.size(), 39);
        QVERIFY(a.startsWith("bl-"));
        QCOMPARE(a.mid(3), a.mid(3).toUpper());
        QVERIFY(a != AssistantAPI::newBoundary());
    }

    // "X-Book" goes on "/assistant/" paths while a book is open, never on "/chat-sessions".
    void bookHeaderFollowsThePath_data()
    {
        QTest::addColumn<bool>("bookOpen");
        QTest::newRow("book open") << true;
        QTest::newRow("own book") << false;
    }
    void bookHeaderFollowsThePath()
    {
        QFETCH(bool, bookOpen);
        NetFixture f;
        standin::installAssistantRoutes(f.server);
        if (bookOpen)
            f.openBook(QStringLiteral("owner-7"));
        await(AssistantAPI::chat(*f.general, f.book, {said("user", "Hello")}, std::nullopt, std::nullopt));
        await(AssistantAPI::saveSession(*f.general, "s1", "T", {said("user", "Hello")}));
        await(AssistantAPI::sessions(*f.general));
        const standin::Request chat = f.server.requests("POST", "/assistant/chat").constFirst();
        QCOMPARE(chat.header("X-Book"), bookOpen ? QByteArray("owner-7") : QByteArray());
        // An absent header and an empty one would both pass the comparison above, so presence is
        // checked on its own.
        QCOMPARE(chat.hasHeader("X-Book"), bookOpen);
        // Only the start can be compared, because the boundary differs from call to call.
        QVERIFY(chat.header("Content-Type").startsWith("multipart/form-data; boundary=bl-"));
        QCOMPARE(chat.header("X-Time-Zone"), QByteArray("Europe/London"));
        for (const standin::Request& r : f.server.requests("", "/chat-sessions"))
            QVERIFY(!r.hasHeader("X-Book"));
        // A loop over no requests would pass without testing anything, so these counts prove that
        // one load and one save did reach the path.
        QCOMPARE(f.server.count("GET", "/chat-sessions"), 1);
        QCOMPARE(f.server.count("POST", "/chat-sessions"), 1);
    }

    // The demo's first suggestion is answered from the company book beside it: the companies the answer calls
    // overdue are the ones the book lists as overdue, no more and no fewer.
    void whatIsOverdueIsReadFromTheBook()
    {
        NetFixture f;
        standin::installAssistantRoutes(f.server);
        standin::installBookRoutes(f.server);
        standin::seedDemoBook(f.server);
        const std::optional<PelmarCompaniesResponse> book = await(pelmar::companies(*f.pelmar));
        QVERIFY(book);
        QStringList overdue;
        for (const PelmarCompany& company : book->companies)
            if (company.standing.status == QLatin1String("exposed"))
                overdue.append(company.name);
        // With nothing overdue, an answer that names nobody would match an empty list and the test
        // would prove nothing.
        QVERIFY(!overdue.isEmpty());
        const AssistantAPI::Turn turn = await(AssistantAPI::chat(
            *f.general, f.book, {said("user", "What is overdue across my companies?")}, std::nullopt, std::nullopt));
        QStringList named;
        // The lazy group stops at the nearest closing stars: "**A** and **B**" gives A and B,
        // where a greedy one would give a single match running from A to B.
        static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
        for (const QRegularExpressionMatch& match : bold.globalMatch(turn.reply))
            named.append(match.captured(1));
        // Sorting makes the order of the answer irrelevant, but duplicates still count: a company
        // set in bold twice would fail the comparison.
        overdue.sort();
        named.sort();
        QCOMPARE(named, overdue);
    }

    // The dock's own suggestions on a meeting's page are answered from that meeting: who spoke the most by its own
    // lines, its own summary, its own action items; never another meeting's.
    void aMeetingsSuggestionsAreAnsweredFromIt()
    {
        NetFixture f;
        standin::installAssistantRoutes(f.server);
        standin::installLibraryRoutes(f.server);
        const auto line = [](const char* speaker, const char* text) {
            return QJsonObject{{"speaker", speaker}, {"timestamp", "00:01"}, {"text", text}, {"part", ""}};
        };
        // Tunde Bakare has two lines but only three words, while Adaeze Okafor has one line of
        // ten. Counting lines would therefore pick the wrong speaker.
        const QJsonObject board{
            {"id", "m-board"},
            {"title", "Board meeting — Ebony Capital Limited"},
            {"createdAt", "2026-03-02T10:00:00Z"},
            {"summary", "The board declared a dividend of 4 kobo a share."},
            {"segments",
             QJsonArray{line("Tunde Bakare", "Good morning."),
                        line("Adaeze Okafor", "I propose we declare the interim dividend as drafted today."),
                        line("Tunde Bakare", "Seconded."), line("Chinedu Obi", "Agreed by all.")}},
            {"actionItems",
             QJsonArray{QJsonObject{{"text", "Pay the dividend"}, {"owner", "Ngozi Eze"}},
                        QJsonObject{{"text", "File the resolution"}}}}};
        const QJsonObject other{{"id", "m-other"},
                                {"title", "Weekly call — Acme"},
                                {"createdAt", "2026-03-09T10:00:00Z"},
                                {"summary", "Revenue was up 8% on the quarter."},
                                {"segments", QJsonArray{line("Bo Lind", "A long line that Bo says at great length.")}},
                                {"actionItems", QJsonArray{QJsonObject{{"text", "Book the auditors"}}}}};
        // The other meeting is both first in the list and newer, so an answer drawn from the first
        // or the latest meeting instead of the one asked about would show up.
        standin::setHistory(f.server, QJsonArray{other, board});
        const AskScope scope
            = askScope(DeskAskContext::Meeting{QStringLiteral("m-board"), board["title"].toString(), QString()},
                       AskSection::meetings);
        QStringList replies;
        for (const QString& suggestion : scope.suggestions) {
            const AssistantAPI::Turn turn = await(AssistantAPI::chat(*f.general, f.book, {said("user", suggestion)},
                                                                     QStringLiteral("m-board"), std::nullopt));
            // Both fragments occur only in the other meeting, one in its summary and one in its
            // action item, so either of them in a reply means the meetings were mixed.
            QVERIFY2(!turn.reply.contains(QLatin1String("8%")) && !turn.reply.contains(QLatin1String("auditors")),
                     qPrintable(suggestion + QStringLiteral(": ") + turn.reply));
            replies.append(turn.reply);
        }
        // Replies are checked by position: summary, action items, then speaker. The count has to
        // hold before the third one is read.
        QCOMPARE(scope.suggestions.size(), 3);
        QVERIFY2(replies.at(0).contains(QLatin1String("declared a dividend of 4 kobo")), qPrintable(replies.at(0)));
        QVERIFY2(replies.at(1).contains(QLatin1String("Pay the dividend"))
                     && replies.at(1).contains(QLatin1String("File the resolution")),
                 qPrintable(replies.at(1)));
        QVERIFY2(replies.at(2).startsWith(QLatin1String("**Adaeze Okafor** spoke the most")),
                 qPrintable(replies.at(2)));
    }

    // The section's suggestions are answered from the saved meetings and the book: the latest meeting's own summary,
    // open items only, this year's board meetings counted, and the filings due in the next 30 days named as the
    // book dates them.
    void theSectionsSuggestionsAreAnsweredFromTheMeetingsAndTheBook()
    {
        NetFixture f;
        standin::installAssistantRoutes(f.server);
        standin::installLibraryRoutes(f.server);
        standin::installBookRoutes(f.server);
        standin::seedDemoBook(f.server);
        const QDate today(2026, 1, 20);
        // Pinning the server's date keeps the answers independent of the real clock. "This year"
        // becomes 2026, and the 30 days run up to 19 February.
        standin::setRecordsToday(f.server, today);
        const auto meeting
            = [](const char* id, const char* type, const char* created, const char* summary, QJsonArray actions) {
                  return QJsonObject{{"id", id},
                                     {"title", QStringLiteral("Meeting %1").arg(id)},
                                     {"meetingType", type},
                                     {"createdAt", created},
                                     {"summary", summary},
                                     {"actionItems", actions}};
              };
        // Of the four meetings, a and c are board meetings in 2026, b is a committee and d falls
        // in 2025, so the count must be 2. The first action item has no "done" key and counts as
        // open; the second is done and must stay out.
        standin::setHistory(
            f.server,
            QJsonArray{meeting("a", "board", "2026-01-18T10:00:00Z", "The latest board approved the budget.",
                               QJsonArray{QJsonObject{{"text", "Send the budget"}},
                                          QJsonObject{{"text", "Already sent"}, {"done", true}}}),
                       meeting("b", "committee", "2026-01-10T10:00:00Z", "The committee met.", {}),
                       meeting("c", "board", "2026-01-02T10:00:00Z", "An earlier board.", {}),
                       meeting("d", "board", "2025-12-01T10:00:00Z", "Last year's board.", {})});
        // Asks without a meeting id, so the answer has to come from all the saved meetings and the
        // book.
        const auto ask = [&](const QString& question) {
            return await(AssistantAPI::chat(*f.general, f.book, {said("user", question)}, std::nullopt, std::nullopt))
                .reply;
        };
        const AskScope home = sectionScope(AskSection::home);
        QCOMPARE(home.suggestions.size(), 3);
        const QString latest = ask(home.suggestions.at(0));
        QVERIFY2(latest.contains(QLatin1String("The latest board approved the budget.")), qPrintable(latest));
        const QString open = ask(home.suggestions.at(1));
        QVERIFY2(open.contains(QLatin1String("Send the budget")) && !open.contains(QLatin1String("Already sent")),
                 qPrintable(open));
        // Suggestions are picked by index, so reordering them in the app changes which question is
        // asked here.
        const QString boards = ask(sectionScope(AskSection::history).suggestions.at(2));
        QVERIFY2(boards.contains(QLatin1String("**2** board meetings in 2026")), qPrintable(boards));

        const std::optional<PelmarCompaniesResponse> book = await(pelmar::companies(*f.pelmar));
        QVERIFY(book);
        QStringList due;
        for (const PelmarCompany& company : book->companies) {
            // A company without a next deadline gets an invalid date, which the check below
            // filters out, as it does a date that cannot be parsed.
            const QDate day
                = company.nextDeadline ? QDate::fromString(company.nextDeadline->dueDate, Qt::ISODate) : QDate();
            // Both ends of the window count, today and the thirtieth day; a deadline already past
            // is left out.
            if (day.isValid() && day >= today && day <= today.addDays(30))
                due.append(company.name);
        }
        QVERIFY(!due.isEmpty());
        QStringList named;
        static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
        // The match iterator keeps its own copy of the subject string, so looping over matches in
        // a temporary reply is fine.
        for (const QRegularExpressionMatch& match : bold.globalMatch(ask(home.suggestions.at(2))))
            named.append(match.captured(1));
        due.sort();
        named.sort();
        QCOMPARE(named, due);
    }

    // An expired session is renewed once and the same question resent, file and all; a second 401 is final.
    void aRefusedQuestionRenewsOnce()
    {
        NetFixture f;
        standin::installAssistantRoutes(f.server);
        f.refresher.result = true;
        QTemporaryDir dir;
        const QByteArray bytes(300 * 1024, 'x');
        const AssistantAPI::Attachment file{writeAskFixture(dir, "big.txt", bytes), "big.txt", bytes.size()};
        // One scripted refusal is used up by the first attempt; the resent question then gets the
        // route's normal answer.
        f.server.script("POST", "/assistant/chat", Reply::detail(401, "expired"));
        const AssistantAPI::Turn turn =
            await(AssistantAPI::chat(*f.general, f.book, {said("user", "What is due?")}, std::nullopt, file));
        QVERIFY(turn.reply.contains("big.txt")); // the stand-in read the file sent the second time
        QCOMPARE(f.refresher.calls, 1);
        const QList<standin::Request> sent = f.server.requests("POST", "/assistant/chat");
        QCOMPARE(sent.size(), 2);
        // Only the sizes are compared. Boundaries have a fixed length, so the sizes agree even if
        // the resent body has a new one, and a file missing from either attempt would show as a
        // large difference.
        QCOMPARE(sent.at(0).body.size(), sent.at(1).body.size());
        QCOMPARE(standin::assistantFile(f.server).toObject().value("size").toInt(), bytes.size());

        // Two refusals cover both the first attempt and the resend. The refresher still reports
        // success, so SignedOut comes from the second 401 and not from a failed renewal.
        f.server.script("POST", "/assistant/chat", Reply::detail(401, "expired"), 2);
        const APIClientError error = awaitError<APIClientError>(
            AssistantAPI::chat(*f.general, f.book, {said("user", "Again")}, std::nullopt, std::nullopt));
        QCOMPARE(error.kind(), APIClientError::Kind::SignedOut);
        QCOMPARE(f.refresher.calls, 2);
        // The counts run over the whole test: two requests and one renewal for each question, four
        // and two in all.
        QCOMPARE(f.server.count("POST", "/assistant/chat"), 4);
    }

    void savedConversationsRoundTrip()
    {
        NetFixture f;
        standin::installAssistantRoutes(f.server);
        ChatMessage answer = said("assistant", "A", QStringLiteral("ctx"));
        answer.cards = QList<AssistantCard>{AssistantCard{.type = "meeting", .transcriptId = "t1"}};
        await(AssistantAPI::saveSession(*f.general, "s1", "Title", {said("user", "Q"), answer}));
        // last() is the most recent request, so the body must be read before another call is made.
        const QJsonObject saved = f.server.last().json().toObject();
        // QJsonObject returns its keys sorted, hence the alphabetical list.
        QCOMPARE(saved.keys(), (QStringList{"id", "messages", "title"}));
        const QJsonObject second = saved.value("messages").toArray().at(1).toObject();
        QCOMPARE(second.value("cards").toArray().at(0).toObject().value("transcript_id").toString(), "t1");
        // Unlike the chat body, a saved session keeps the steps of its messages.
        QVERIFY(!saved.value("messages").toArray().at(0).toObject().value("steps").isUndefined());
        QCOMPARE(f.server.last().header("Content-Type"), QByteArray("application/json"));

        // A stored element the client cannot read is skipped; the others keep their order.
        QJsonArray stored = standin::assistantSessions(f.server);
        stored.append(QJsonObject{{"title", "no id"}});
        // A title of the wrong type does not lose the session: it is kept and its title reads as
        // empty. Only the element without an id is dropped, so three stored elements give two
        // sessions.
        stored.append(QJsonObject{{"id", "s2"}, {"title", 5}});
        standin::setAssistantSessions(f.server, stored);
        const QList<ChatSession> sessions = await(AssistantAPI::sessions(*f.general));
        QCOMPARE(sessions.size(), 2);
        QCOMPARE(sessions.at(0).id, "s1");
        // Comparing the whole message covers its context, time, steps and card in one go.
        QCOMPARE(sessions.at(0).messages.at(1), answer);
        QCOMPARE(sessions.at(1).title, QString());

        // Skipping applies to single elements only. When the reply is an object wrapped around the
        // list, the whole load fails with a DecodeError and does not pass for an empty history.
        f.server.script("GET", "/chat-sessions", Reply::json(QJsonObject{{"sessions", QJsonArray{}}}));
        awaitError<json::DecodeError>(AssistantAPI::sessions(*f.general));
    }
};

BOARDLYN_TEST(AssistantAPITest)
#include "AssistantAPITest.moc"
