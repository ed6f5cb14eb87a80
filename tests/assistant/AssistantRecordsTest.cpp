/*
 * Checks how the assistant's records are read from JSON and written back. Reading is lenient about
 * fields and strict about shape: a field of the wrong type falls back to a default or is absent,
 * while a record that is not an object, or a saved conversation without an id, fails to decode.
 * Lists differ in how they take a bad element: a message's cards are dropped as a whole, whereas
 * the list of saved conversations keeps an empty place for it. The last test covers the text shown
 * for a question sent with a file.
 */
#include "TestRegistry.h"

#include "assistant/AssistantRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class AssistantRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The optional fields are compared by presence, so that an absent list and an empty one stay
    // distinct.
    void messagesReadLeniently_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("cards"); // -1: absent
        QTest::addColumn<bool>("hasSteps");
        QTest::addColumn<bool>("hasContext");
        QTest::newRow("empty object") << QByteArray("{}") << "assistant" << "" << -1 << false << false;
        QTest::newRow("cards as text") << QByteArray(R"({"role":"user","content":"Hi","cards":"x"})") << "user"
                                       << "Hi" << -1 << false << false;
        // A role that is not text reads as "assistant", the same as a missing one, and null
        // content reads as empty text.
        QTest::newRow("wrong types") << QByteArray(R"({"role":3,"content":null,"steps":{},"context":[1]})")
                                     << "assistant" << "" << -1 << false << false;
        // The 5 spoils the whole card list, valid first card included, but not the fields beside
        // it: steps and context still read.
        QTest::newRow("one card not an object drops the list")
            << QByteArray(R"({"content":"A","cards":[{"type":"x"},5],"steps":["a"],"context":"c"})") << "assistant"
            << "A" << -1 << true << true;
        // An empty object is a valid card, so the count is 1, and an empty steps array counts as
        // present.
        QTest::newRow("whole") << QByteArray(R"({"role":"assistant","content":"A","cards":[{}],"steps":[]})")
                               << "assistant" << "A" << 1 << true << false;
    }
    void messagesReadLeniently()
    {
        QFETCH(QByteArray, json);
        const ChatMessage message = json::decodeBytes<ChatMessage>(json);
        QTEST(message.role, "role");
        QTEST(message.content, "content");
        QFETCH(int, cards);
        // Folds absence into the number -1, which no real list size can equal.
        QCOMPARE(message.cards ? int(message.cards->size()) : -1, cards);
        QTEST(message.steps.has_value(), "hasSteps");
        QTEST(message.context.has_value(), "hasContext");
    }

    // A card always reads when it is an object: a field of the wrong type is simply absent.
    void cardsAlwaysReadAndWriteTheirSnakeKeys()
    {
        // The number and the null do not make the read fail. The type becomes empty text because
        // it is a plain string, while the transcript id is optional and stays absent.
        const AssistantCard odd = json::decodeBytes<AssistantCard>(R"({"transcript_id":7,"title":"T","type":null})");
        QCOMPARE(odd.type, QString());
        QCOMPARE(odd.title, std::optional<QString>(QStringLiteral("T")));
        QVERIFY(!odd.transcriptId);

        const AssistantCard card = json::decodeBytes<AssistantCard>(
            R"({"type":"meeting","transcript_id":"t1","job_id":"j1","progress":0.5,"params":{"a":"b"},
                "items":[{"label":"L","badge":"new"},{"sub":3}],"cards":[{"label":"inner"}]})");
        QCOMPARE(card.transcriptId, std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(card.jobId, std::optional<QString>(QStringLiteral("j1")));
        QCOMPARE(card.items->size(), 2);
        // The second item has no label and a number for its sub: the label reads as empty text,
        // the sub as absent, and the item keeps its place in the list.
        QCOMPARE(card.items->at(1).label, QString());
        QVERIFY(!card.items->at(1).sub);
        QCOMPARE(card.cards->at(0).label, std::optional<QString>(QStringLiteral("inner")));

        const QJsonObject written = json::encode(card).toObject();
        QCOMPARE(written.value("transcript_id").toString(), QStringLiteral("t1"));
        QCOMPARE(written.value("job_id").toString(), QStringLiteral("j1"));
        QVERIFY(!written.contains("transcriptId"));
        QVERIFY(!written.contains("jobId"));
        QVERIFY(!written.contains("title")); // absent fields are left out
        // Reading the written form gives an equal card, so a field added to the reader but not to
        // the writer, or the reverse, would show here once the sample sets it.
        QCOMPARE(json::decode<AssistantCard>(written), card);
    }

    // The wrapper turns a failed read into an empty value, so one bad entry does not cost the user
    // the rest of the list.
    void sessionListsSkipWhatDoesNotRead()
    {
        const QList<AssistantAPI::Lossy> read = json::decodeBytes<QList<AssistantAPI::Lossy>>(
            R"([{"id":"a","title":"A","messages":"no","createdAt":1},{"title":"no id"},null,{"id":"c"}])");
        // Four entries in, four out: the one without an id and the null hold no value but keep
        // their positions, which is why "c" is found at index 3.
        QCOMPARE(read.size(), 4);
        QCOMPARE(read.at(0).value->id, QStringLiteral("a"));
        QVERIFY(read.at(0).value->messages.isEmpty());
        QCOMPARE(read.at(0).value->createdAt, QString());
        QVERIFY(!read.at(1).value);
        QVERIFY(!read.at(2).value);
        QCOMPARE(read.at(3).value->id, QStringLiteral("c"));
        // Read directly, without the wrapper, the same entry throws: the id is the field a
        // conversation cannot do without.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeBytes<ChatSession>(R"({"title":"no id"})"));
    }

    // An answer with missing or odd fields still reads, with empty text and no cards. A body that
    // is an array or not JSON at all throws instead.
    void turnsReadWhateverTheirFields()
    {
        const AssistantAPI::Turn empty = json::decodeBytes<AssistantAPI::Turn>("{}");
        QCOMPARE(empty.reply, QString());
        QVERIFY(empty.cards.isEmpty());
        const AssistantAPI::Turn odd = json::decodeBytes<AssistantAPI::Turn>(R"({"reply":"Yes","cards":{}})");
        QCOMPARE(odd.reply, QStringLiteral("Yes"));
        QVERIFY(odd.cards.isEmpty());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeBytes<AssistantAPI::Turn>("[]"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeBytes<AssistantAPI::Turn>("not json"));
    }

    // A first line that starts with the paper clip names the file and is cut off; what follows its
    // line break is shown unchanged, further line breaks included. With no line break there is no
    // question, so nothing is shown.
    void questionTextShowsTheQuestion_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        const QString clip = QStringLiteral("\U0001F4CE");
        QTest::newRow("file and question") << clip + "notes.pdf\nWhat is due?" << "What is due?";
        QTest::newRow("file only") << clip + "notes.pdf" << "";
        QTest::newRow("plain") << "What is due?" << "What is due?";
        QTest::newRow("two lines after") << clip + "a.txt\nOne\nTwo" << "One\nTwo";
    }
    void questionTextShowsTheQuestion()
    {
        QFETCH(QString, content);
        QTEST(questionText(content), "shown");
    }
};

BOARDLYN_TEST(AssistantRecordsTest)
#include "AssistantRecordsTest.moc"
