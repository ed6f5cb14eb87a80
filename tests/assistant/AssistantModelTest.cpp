#include "NetFixture.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/AppModel.h"
#include "assistant/AssistantModel.h"
#include "platform/Graphemes.h"
#include "routes/Routes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

using standin::Reply;

namespace {
// The model over the stand-in's routes, with a consent switch.
struct AskRig : NetFixture {
    // Read through the lambda at the time of asking, so a test can flip it between two sends on
    // the same model.
    bool consent = true;
    int consentAsked = 0;
    // The lambdas capture this rig and use the two fields above, which are declared first so that
    // they exist before the model does.
    AssistantModel model{AssistantModel::Services{*general, book, clock, [this] { return consent; },
                                                  [this] { ++consentAsked; }}};

    // One saved meeting, which questions about the latest meeting are answered from.
    AskRig()
    {
        // The model is already constructed when this body runs; the routes have to be in place
        // before a test sends its first question.
        standin::installAssistantRoutes(server);
        standin::setHistory(server,
                            QJsonArray{QJsonObject{{"id", "m-1"},
                                                   {"title", "Board meeting — Acacia Holdings Plc"},
                                                   {"createdAt", "2026-01-14T10:00:00Z"},
                                                   {"summary", "The board approved the accounts."}}});
    }

    // Every reply the stand-in sent so far has been handled by the model.
    bool settled() { return repliesHandled(network, server.baseUrl()); }
};

// Role and text in one string, so role user with content Hello? gives "user:Hello?". Cards, steps
// and timestamps are left out and need their own checks.
QString userText(const ChatMessage& m)
{
    return m.role + u':' + m.content;
}

// The whole conversation in order, so that one comparison catches a missing, extra or misplaced
// message.
QStringList said(const AssistantModel& model)
{
    QStringList out;
    for (const ChatMessage& m : model.messages())
        out.append(userText(m));
    return out;
}
} // namespace

class AssistantModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The checks in their order: a question in flight, nothing to send, then consent (which keeps what was typed).
    void questionsAreCheckedInOrder()
    {
        AskRig r;
        // Whitespace alone counts as nothing to send, and the refused send leaves the composer
        // exactly as typed, spaces and line break included.
        r.model.setInput(QStringLiteral("  \n "));
        r.model.send();
        QVERIFY(r.model.messages().isEmpty());
        QCOMPARE(r.model.input(), QStringLiteral("  \n "));
        QCOMPARE(r.consentAsked, 0);

        r.consent = false;
        r.model.setInput(QStringLiteral("What is due?"));
        // An error planted beforehand shows that a send stopped for consent touches nothing: the
        // old error is still there below, and is cleared once a send goes through.
        r.model.setError(QStringLiteral("old"));
        r.model.send();
        QCOMPARE(r.consentAsked, 1);
        QVERIFY(r.model.messages().isEmpty());
        QCOMPARE(r.model.input(), QStringLiteral("What is due?"));
        QCOMPARE(r.model.error(), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(r.server.count("POST", "/assistant/chat"), 0);

        r.consent = true;
        // The delay keeps the first question in flight while a second one is tried.
        standin::setAssistantDelay(r.server, 50);
        r.model.send(QStringLiteral("  Summarise my latest meeting "));
        QVERIFY(r.model.sending());
        QVERIFY(!r.model.error());
        QCOMPARE(r.model.input(), QString()); // a suggested question empties the composer too
        QCOMPARE(said(r.model), QStringList{"user:Summarise my latest meeting"});
        // A send during another is refused, not queued: after the answer there are two messages
        // rather than four, and the server has seen one request.
        r.model.send(QStringLiteral("Another"));
        QCOMPARE(r.model.messages().size(), 1);
        QTRY_VERIFY(!r.model.sending());
        QCOMPARE(r.model.messages().size(), 2);
        QCOMPARE(r.server.count("POST", "/assistant/chat"), 1);
        const ChatMessage answer = r.model.messages().at(1);
        QCOMPARE(answer.role, QStringLiteral("assistant"));
        // Cards are optional, so their presence is tested before the list is looked into.
        QVERIFY(answer.cards && !answer.cards->isEmpty());
        QCOMPARE(answer.steps, std::optional<QStringList>(QStringList{"Search meetings", "Summarise"}));
        QCOMPARE(answer.timestamp, QStringLiteral("2026-01-15T09:30:00Z"));
    }

    // A late answer is dropped, and the conversation the user moved to takes questions at once.
    void aLateAnswerIsDroppedAndSendingReleased_data()
    {
        // The values are matched by name in the test's if chain, whose last branch takes whatever
        // is left as a change of user. A new row needs its own branch before that one.
        QTest::addColumn<QString>("change");
        QTest::newRow("new chat") << "new";
        QTest::newRow("saved chat opened") << "open";
        QTest::newRow("meeting changed") << "meeting";
        QTest::newRow("signed out") << "user";
    }
    void aLateAnswerIsDroppedAndSendingReleased()
    {
        QFETCH(QString, change);
        AskRig r;
        // The spy must be there before the first question, or the count of chat replies would
        // start too late.
        QSignalSpy sent(&r.server, &standin::StandIn::replySent);
        // Counts chat replies that have gone out, not requests that have come in. The two differ
        // here because the first request arrives well before its delayed reply leaves.
        const auto chatReplies = [&sent] {
            int n = 0;
            for (const QList<QVariant>& reply : sent)
                n += reply.at(0).value<standin::Request>().path() == "/assistant/chat";
            return n;
        };
        // Scripted for the first chat request; the second is answered by the ordinary route, which
        // is how the two answers can be told apart by their text.
        r.server.script("POST", "/assistant/chat",
                        Reply::json(QJsonObject{{"reply", "Late answer"}, {"cards", QJsonArray{}}}).after(300));
        r.model.send(QStringLiteral("First question"));
        // The first question must have reached the server before the user moves on, so that the
        // scripted reply is taken by it and not by the second question.
        QTRY_COMPARE(r.server.count("POST", "/assistant/chat"), 1);
        QVERIFY(r.model.sending());
        const QString firstId = r.model.sessionId();
        if (change == "new")
            r.model.newChat();
        else if (change == "open")
            r.model.openSession(ChatSession{"saved-1", "Saved", {ChatMessage{"user", "Old", "", {}, {}, {}}}, ""});
        else if (change == "meeting")
            r.model.setTranscript(QStringLiteral("tr-9"));
        else
            r.model.followUser(QStringLiteral("someone-else"));
        // Checked without waiting: leaving the conversation ends the sending state at once, long
        // before the delayed reply is due.
        QVERIFY(!r.model.sending());
        QVERIFY(r.model.sessionId() != firstId);
        // Taken after the change, so it holds what the new conversation starts with: "user:Old"
        // for the opened chat, for example.
        const QStringList before = said(r.model);

        r.model.send(QStringLiteral("Second question"));
        QVERIFY(r.model.sending());
        QTRY_VERIFY(!r.model.sending());
        const QString second = r.model.messages().constLast().content;
        QVERIFY(second != QLatin1String("Late answer"));
        // The late answer has gone out and been handled by now.
        QTRY_COMPARE(chatReplies(), 2);
        // A reply that has been sent may still be unread by the model, so this waits for the
        // handling too. Without it the comparison below could pass before the late answer had its
        // chance to do harm.
        QVERIFY(r.settled());
        QCOMPARE(said(r.model), (before + QStringList{"user:Second question", "assistant:" + second}));
        // The first conversation never got its answer, so nothing may be saved under its id,
        // neither by leaving it nor by the late reply.
        for (const standin::Request& save : r.server.requests("POST", "/chat-sessions"))
            QVERIFY(save.json().toObject().value("id").toString() != firstId);
    }

    // The limit counts characters as a reader sees them, not UTF-16 units, so a cut never splits
    // an emoji or parts an accent from its letter.
    void titlesAreCutAt40Characters_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("title");
        // One visible character made of three emoji and two joiners, 8 UTF-16 units in all; the
        // accented letter below is one character of 2 units.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString accented = QStringLiteral("e\u0301");
        QTest::newRow("short") << "What is due?" << "What is due?";
        QTest::newRow("forty") << QString(40, u'a') << QString(40, u'a');
        // 20 families and 30 accented letters are 50 characters, so the last 10 letters go. The
        // title is then 200 units long; a cut at 40 units would have kept just 5 families.
        QTest::newRow("emoji and accents count once") << family.repeated(20) + accented.repeated(30)
                                                      << family.repeated(20) + accented.repeated(20);
    }
    void titlesAreCutAt40Characters()
    {
        QFETCH(QString, question);
        AskRig r;
        r.model.send(question);
        // The list is read back after the save, so once this GET has arrived the POST examined
        // below is already recorded.
        QTRY_COMPARE(r.server.count("GET", "/chat-sessions"), 1);
        QTEST(r.model.sessionTitle(), "title");
        // The three rows give 12, 40 and 40: a short question is kept whole, and the 50 characters
        // of the last row are capped.
        QCOMPARE(Graphemes::count(r.model.sessionTitle()), std::min<qsizetype>(40, Graphemes::count(question)));
        const QJsonObject saved = r.server.requests("POST", "/chat-sessions").constFirst().json().toObject();
        QTEST(saved.value("title").toString(), "title");
        QCOMPARE(saved.value("id").toString(), r.model.sessionId());
        // The server counts the GET when it arrives, while the list fills when the model has read
        // the reply, hence a second wait.
        QTRY_COMPARE(r.model.sessions().size(), 1);

        // Titled once: a second answer keeps it.
        r.model.send(QStringLiteral("And the next one?"));
        QTRY_COMPARE(r.server.count("GET", "/chat-sessions"), 2);
        QTEST(r.server.requests("POST", "/chat-sessions").constLast().json().toObject().value("title").toString(),
              "title");
    }

    // A file alone is a question: the message names it and the conversation takes its name.
    void aFileAloneIsAQuestion()
    {
        AskRig r;
        QTemporaryDir dir;
        QFile file(dir.filePath("notes.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 notes");
        // Closing writes out the buffered bytes, so attach finds the full content on disk.
        file.close();
        QVERIFY(r.model.attach(file.fileName()));
        r.model.send();
        // The sign, the file's name and a line break come before the question's text, which is
        // empty here. The title further down takes the name without the sign.
        QCOMPARE(r.model.messages().at(0).content, QStringLiteral("\U0001F4CEnotes.pdf\n"));
        QVERIFY(!r.model.attachment());
        QTRY_COMPARE(r.server.count("POST", "/chat-sessions"), 1);
        QCOMPARE(r.model.sessionTitle(), QStringLiteral("notes.pdf"));
        QCOMPARE(standin::assistantFile(r.server).toObject().value("name").toString(), "notes.pdf");
        // The 14 bytes written above: 8 for "%PDF-1.4", one space and 5 for "notes".
        QCOMPARE(standin::assistantFile(r.server).toObject().value("size").toInt(), 14);
    }

    // A file that cannot be read or is too large is refused with words, keeping the earlier one; about a meeting
    // nothing is attached at all, so nothing is silently left out of the question.
    void attachmentsAreCheckedWhenPicked()
    {
        AskRig r;
        QTemporaryDir dir;
        QFile small(dir.filePath("a.txt"));
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write("a");
        small.close();
        QFile big(dir.filePath("big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused. Resizing sets the
        // length without writing the content.
        QVERIFY(big.resize(AssistantModel::kAttachmentLimit + 1));
        big.close();

        QVERIFY(r.model.attach(small.fileName()));
        QVERIFY(!r.model.attach(dir.filePath("missing.txt")));
        QCOMPARE(r.model.error(), std::optional<QString>(AssistantModel::kUnreadableFile));
        QVERIFY(!r.model.attach(big.fileName()));
        QCOMPARE(r.model.error(), std::optional<QString>(AssistantModel::kFileTooLarge));
        QCOMPARE(r.model.attachment()->fileName, QStringLiteral("a.txt"));

        // The same small file was accepted a moment ago, so its refusal now comes from the meeting
        // alone. Moving to the meeting also drops the file already attached.
        r.model.setTranscript(QStringLiteral("tr-1"));
        QVERIFY(!r.model.attachment());
        QVERIFY(!r.model.canAttach());
        QVERIFY(!r.model.attach(small.fileName()));
        QVERIFY(!r.model.attachment());
    }

    // The service's own words become the error, the question stays in the conversation without an
    // answer, and the next send clears the error at once.
    void failuresShowAndTheQuestionStays()
    {
        AskRig r;
        r.server.script("POST", "/assistant/chat", Reply::detail(500, "The assistant is resting."));
        r.model.send(QStringLiteral("Hello?"));
        QTRY_VERIFY(!r.model.sending());
        QCOMPARE(r.model.error(), std::optional<QString>(QStringLiteral("The assistant is resting.")));
        QCOMPARE(said(r.model), QStringList{"user:Hello?"});
        r.model.send(QStringLiteral("Again"));
        QVERIFY(!r.model.error());
        // The failed question, the new one and the new one's answer; the failed one is not asked
        // again.
        QTRY_COMPARE(r.model.messages().size(), 3);
    }

    // A failed save still reloads the list from the service.
    void aFailedSaveStillReloads()
    {
        AskRig r;
        // This entry has an id the test never saves, so finding it in the model proves that the
        // list came from the service.
        standin::setAssistantSessions(r.server, QJsonArray{QJsonObject{{"id", "kept"}, {"title", "Kept"}}});
        r.server.script("POST", "/chat-sessions", Reply::detail(500, "no"));
        r.model.send(QStringLiteral("Hi"));
        QTRY_COMPARE(r.model.sessions().size(), 1);
        QCOMPARE(r.model.sessions().at(0).id, QStringLiteral("kept"));
    }

    // Setting the meeting that is already set changes nothing; leaving it for none empties the
    // conversation and gives it a new id.
    void setTranscriptKeepsOrStartsAConversation()
    {
        AskRig r;
        r.model.setTranscript(QStringLiteral("tr-1"));
        r.model.send(QStringLiteral("Summarise this meeting"));
        QTRY_COMPARE(r.model.messages().size(), 2);
        const QString id = r.model.sessionId();
        r.model.setTranscript(QStringLiteral("tr-1"));
        QCOMPARE(r.model.messages().size(), 2);
        QCOMPARE(r.model.sessionId(), id);
        // Compared as raw text, which pins the snake case key as it goes over the wire.
        QCOMPARE(r.server.requests("POST", "/assistant/chat").constFirst().body.contains("\"transcript_id\":\"tr-1\""), true);
        r.model.setTranscript(std::nullopt);
        QVERIFY(r.model.messages().isEmpty());
        QVERIFY(r.model.sessionId() != id);
    }

    // Signing out leaves nothing of the conversation or the saved list for the next user.
    void signingOutClearsTheConversation()
    {
        // The full set of services is needed here, because the sign-out has to reach the assistant
        // through them and not by a direct call from the test.
        ServicesRig rig;
        standin::installAuthRoutes(rig.server);
        standin::installAssistantRoutes(rig.server);
        AppServices& s = rig.make();
        rig.signIn(QStringLiteral("ann"));
        // Without consent the question would be held back and there would be nothing to clear.
        s.model().consent().accept();
        s.assistant().send(QStringLiteral("What is due?"));
        QTRY_COMPARE(s.assistant().sessions().size(), 1);
        QCOMPARE(s.assistant().messages().size(), 2);
        // The checks that follow do not wait, so the clearing has to happen within this call.
        s.auth().setState(AuthState::unauthenticated());
        QVERIFY(s.assistant().messages().isEmpty());
        QVERIFY(s.assistant().sessions().isEmpty());
        QCOMPARE(s.assistant().sessionTitle(), QString());
    }
};

BOARDLYN_TEST(AssistantModelTest)
#include "AssistantModelTest.moc"
