/*
 * Drives the editor bridge the way its page would: a JSON call is posted, and the script the
 * bridge wants run in the page is caught and read back as the reply. Most tests build a fresh rig,
 * with its own temporary folder, fake clock and fake file panels, so no chat, grant or pending
 * document carries over between them. Replies may come later than the call, so the rig spins the
 * event loop until a new script appears. Documents, chats and saves are then checked both in the
 * reply and in what is left on disk, in the panels or in the pending store.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "editor/DocsBridge.h"
#include "editor/MinutesWordError.h"
#include "editor/PendingDocuments.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {
// The bridge with fakes around it. Members are built in the order they are declared, so the bridge
// must stay below everything its context is made from. The Minutes folder is named here but not
// created: a test that puts a file there itself has to make the folder first.
struct BridgeRig {
    QTemporaryDir root;
    FakeFilePanels panels;
    PendingDocuments pending;
    FakeClock clock;
    FileWorkQueue fileWork;
    DocsBridge bridge{DocsBridge::Context{panels, pending, clock, root.filePath(QStringLiteral("Minutes")), fileWork}};
    QStringList scripts;

    BridgeRig()
    {
        // The stopped clock makes times exact: a chat line appended under this rig carries the ts
        // "2026-03-01T09:30:15Z".
        clock.set(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15), Qt::UTC));
        // Takes the place of the page: scripts are recorded in the order they were sent and
        // nothing runs them.
        bridge.runScript = [this](const QString& script) { scripts.append(script); };
    }

    // Posts a call and returns the reply script once it comes.
    QString call(const QString& name, const QJsonArray& args = {}, int id = 7)
    {
        // Counted before posting, so a reply sent from inside postMessage is noticed as well as
        // one that comes later.
        const int before = scripts.size();
        bridge.postMessage(QJsonObject{{"id", double(id)}, {"api", "desktop"}, {"name", name}, {"args", args}});
        if (!QTest::qWaitFor([&] { return scripts.size() > before; }, 5000))
            return QStringLiteral("<no reply>");
        // The newest script is taken to be the reply, which holds while no other call is still
        // waiting for its own.
        return scripts.last();
    }
    // The value of a reply with true; "<failed: text>" for one with false.
    QJsonValue value(const QString& name, const QJsonArray& args = {})
    {
        // The pattern accepts id 7 alone, the default id of call(), so a reply to any other id
        // reads as malformed. The dot matches line breaks too, in case the JSON spans lines.
        static const QRegularExpression shape(QStringLiteral("^window\\.__desktopReply\\(7, (true|false), (.*)\\)$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = shape.match(call(name, args));
        if (!match.hasMatch())
            return QStringLiteral("<malformed reply>");
        // The reply may be a bare text, number or null, while a JSON document is classically an
        // object or an array. In brackets any value parses: "light" becomes ["light"], and element
        // 0 is the value.
        const QJsonValue value = QJsonDocument::fromJson("[" + match.captured(2).toUtf8() + "]").array().at(0);
        if (match.captured(1) == QLatin1String("false"))
            return QStringLiteral("<failed: %1>").arg(value.toString());
        // A successful reply comes back with its JSON type kept, so a test can tell null, false
        // and an empty list apart.
        return value;
    }
    // Expects the name as it stands on disk, with the bridge's replacements already made:
    // "meeting_1_a", not "meeting 1/a".
    QString chatFile(const QString& name) const
    {
        return QDir(root.filePath(QStringLiteral("Minutes"))).filePath(name + QStringLiteral(".chat.json"));
    }
};

// The shape in which the page hands over bytes: base64 text under the key "__b64" of an object.
QJsonObject b64(const QByteArray& bytes)
{
    return QJsonObject{{"__b64", QString::fromLatin1(bytes.toBase64())}};
}
} // namespace

// Qt Test runs each slot here as a test, once for every row that the slot of the same name ending
// in _data adds.
class DocsBridgeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixedAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("reply");
        // The replies are wrapped in QJsonValue because a row's values must have exactly the
        // column's type; a bare "en" would be stored as a QString.
        QTest::newRow("language") << "getLanguage" << QJsonValue("en");
        QTest::newRow("theme") << "getTheme" << QJsonValue("light");
        QTest::newRow("document theme") << "getDocumentTheme" << QJsonValue("follow");
        QTest::newRow("autosave") << "getAutoSaveDefault" << QJsonValue(QJsonObject{{"on", true}, {"updatedAt", 0}});
        QTest::newRow("recent files") << "getRecentFiles" << QJsonValue(QJsonArray());
        QTest::newRow("printers") << "listPrinters" << QJsonValue(QJsonArray());
        QTest::newRow("font aliases") << "fontAliases" << QJsonValue(QJsonObject());
        QTest::newRow("blank doc") << "consumeNewBlankDoc" << QJsonValue(false);
        QTest::newRow("file info") << "fileInfo" << QJsonValue(QJsonValue::Null);
        // Nothing is written and nobody is asked: the answers say so.
        QTest::newRow("recovery copy") << "writeRecoveryCopy" << QJsonValue(QJsonObject{{"ok", false}});
        // False here is a successful answer, not a failure: value() would have turned a refused
        // call into a "<failed: ...>" text.
        QTest::newRow("replace") << "confirmDocumentReplace" << QJsonValue(false);
        QTest::newRow("unknown") << "printDocument" << QJsonValue("<failed: printDocument: not available in Boardlyn yet>");
        // Names match exactly. One capital letter makes a known call unknown, and the name is
        // quoted back as it was sent.
        QTest::newRow("case matters") << "GetLanguage" << QJsonValue("<failed: GetLanguage: not available in Boardlyn yet>");
        QTest::newRow("no chat yet") << "resolveChat"
                                     << QJsonValue(QJsonObject{{"projectId", "boardlyn"}, {"chatId", "unsaved"}});
    }
    void fixedAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QJsonValue, reply);
        BridgeRig rig;
        // A new rig has no chatId callback and no documents, which is why resolveChat answers
        // "unsaved" in its row.
        QCOMPARE(rig.value(name), reply);
    }

    void malformedMessagesGetNoReply_data()
    {
        // Each body breaks one rule: it must be an object, its id a whole number and its name
        // present. Without a usable id there would be nothing to address a reply to.
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("not an object") << QJsonValue("getTheme");
        QTest::newRow("no id") << QJsonValue(QJsonObject{{"name", "getTheme"}});
        QTest::newRow("fractional id") << QJsonValue(QJsonObject{{"id", 1.5}, {"name", "getTheme"}});
        QTest::newRow("text id") << QJsonValue(QJsonObject{{"id", "1"}, {"name", "getTheme"}});
        QTest::newRow("no name") << QJsonValue(QJsonObject{{"id", 1}});
    }
    void malformedMessagesGetNoReply()
    {
        QFETCH(QJsonValue, body);
        BridgeRig rig;
        // Posted directly, because call() would spend its whole five seconds waiting for a reply
        // that must not come.
        rig.bridge.postMessage(body);
        // A good call posted after it is answered; the malformed one never is.
        QCOMPARE(rig.call(QStringLiteral("getTheme"), {}, 9), QStringLiteral("window.__desktopReply(9, true, \"light\")"));
        // One script in all, the reply to id 9; a reply to the bad message would have made it two.
        QCOMPARE(rig.scripts.size(), 1);
    }

    void pendingDocumentOnce()
    {
        BridgeRig rig;
        const QJsonObject record = rig.bridge.openDocumentRecord("PKdoc", QStringLiteral("boardlyn://minutes/k/M.docx"),
                                                                 QStringLiteral("M.docx"));
        QCOMPARE(record.value("hash").toString().size(), 64);
        // The record waits in the bridge until the page asks for it. The first request takes it
        // out, so the second one gets null.
        rig.bridge.setPending(record);
        QCOMPARE(rig.value(QStringLiteral("consumePendingOpenDocx")), QJsonValue(record));
        QCOMPARE(rig.value(QStringLiteral("consumePendingOpenDocx")), QJsonValue(QJsonValue::Null));
        // This goes out at once because the page has already asked for its pending document above.
        // Without those requests the bridge would hold the record back.
        rig.bridge.emitOpenDocx(record);
        QVERIFY(rig.scripts.last().startsWith(QLatin1String("window.__desktopEmit('onOpenDocx', {")));
    }

    // The page listens for documents only once it has started, just before it asks for the pending one: a
    // document sent before that would be lost, so it waits as the pending one.
    void aDocumentSentBeforeThePageListensWaitsForIt()
    {
        BridgeRig rig;
        const QJsonObject record = rig.bridge.openDocumentRecord("PKdoc", QStringLiteral("boardlyn://minutes/k/M.docx"),
                                                                 QStringLiteral("M.docx"));
        const qsizetype before = rig.scripts.size();
        rig.bridge.emitOpenDocx(record);
        // No waiting here: sending nothing has to be visible as soon as emitOpenDocx returns.
        QCOMPARE(rig.scripts.size(), before);
        // The request does two things: it hands over the record that was held back, and it tells
        // the bridge that the page now listens.
        QCOMPARE(rig.value(QStringLiteral("consumePendingOpenDocx")), QJsonValue(record));
        // From now on the page listens: the next document goes as the event.
        rig.bridge.emitOpenDocx(record);
        QVERIFY(rig.scripts.last().startsWith(QLatin1String("window.__desktopEmit('onOpenDocx', {")));
        // A document sent as an event must not be kept as well, or the page would get it a second
        // time on its next request.
        QVERIFY(!rig.bridge.hasPending());
    }

    // A document the page never fetches (a later open replaced it, the page declined to open it, the page was gone)
    // does not stay in memory until the engine goes: the page is offered one at a time, and an open that gave up
    // takes its own back.
    void aDocumentThePageNeverFetchedGoesWhenReplaced()
    {
        // Built by hand instead of with the rig, so that the store can also hold a document that
        // did not come through this bridge.
        PendingDocuments pending;
        FakeFilePanels panels;
        FakeClock clock;
        FileWorkQueue fileWork;
        auto bridge = std::make_unique<DocsBridge>(DocsBridge::Context{panels, pending, clock, QString(), fileWork});
        // Offers the bytes to the page and returns the path part of the record's dataUrl, which is
        // the key the store gives the bytes out under.
        const auto offered = [&](const QByteArray& bytes) {
            const QJsonObject record = bridge->openDocumentRecord(bytes, QStringLiteral("boardlyn://minutes/k/M.docx"),
                                                                  QStringLiteral("M.docx"));
            return QUrl(record.value(QLatin1String("dataUrl")).toString()).path();
        };
        // Another page's document, waiting beside this bridge's.
        const QString other = QUrl(pending.add("PKother")).path();
        const QString declined = offered("PKdeclined");
        const QString served = offered("PKserved");
        // Offering the second document dropped the first, although nobody had fetched it.
        QCOMPARE(pending.take(declined), std::nullopt);
        QCOMPARE(pending.take(served), std::optional<QByteArray>("PKserved"));
        offered("PKgaveUp");
        // The two left are the other page's document and the one just offered.
        QCOMPARE(pending.size(), 2);
        // An open that gave up on the page.
        bridge->dropOffered();
        // Dropping is limited to what this bridge offered, so one document stays: the store is
        // shared and the other page's bytes must survive.
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.take(other), std::optional<QByteArray>("PKother"));
    }

    void chatIdentifiers()
    {
        BridgeRig rig;
        // The callback supplies the id of the current chat; the bridge passes it to the page
        // unchanged, with its space and slash.
        rig.bridge.chatId = [] { return std::optional<QString>(QStringLiteral("meeting 1/a")); };
        QCOMPARE(rig.value(QStringLiteral("rebindChat")),
                 QJsonValue(QJsonObject{{"projectId", "boardlyn"}, {"chatId", "meeting 1/a"}}));
        // The first line of a chat needs neither file nor folder beforehand; null is the answer to
        // a successful append.
        QCOMPARE(rig.value(QStringLiteral("appendChat"),
                           {QJsonObject{{"chatId", "meeting 1/a"}, {"role", "user"}, {"text", "Shorter please"},
                                        {"scope", QJsonObject{{"from", 1}}}}}),
                 QJsonValue(QJsonValue::Null));
        // Characters that do not suit a file name become underscores on disk, so "meeting 1/a"
        // cannot turn into a subfolder. The page goes on using the original id.
        QVERIFY(QFile::exists(rig.chatFile(QStringLiteral("meeting_1_a"))));
        const QJsonArray chat = rig.value(QStringLiteral("loadChat"), {QJsonObject{{"chatId", "meeting 1/a"}}}).toArray();
        QCOMPARE(chat.size(), 1);
        // The bridge adds seq and ts itself, the time from the clock, and leaves chatId out of the
        // stored line, as the file already stands for the chat.
        QCOMPARE(chat.at(0).toObject(),
                 (QJsonObject{{"seq", 1}, {"ts", "2026-03-01T09:30:15Z"}, {"role", "user"}, {"text", "Shorter please"},
                              {"scope", QJsonObject{{"from", 1}}}}));
        // "unsaved" and an empty text are never stored; nor is a name that would leave the folder.
        rig.value(QStringLiteral("appendChat"), {QJsonObject{{"chatId", "unsaved"}, {"role", "user"}, {"text", "x"}}});
        rig.value(QStringLiteral("appendChat"), {QJsonObject{{"chatId", "c2"}, {"role", "user"}, {"text", ""}}});
        rig.value(QStringLiteral("appendChat"), {QJsonObject{{"chatId", ".."}, {"role", "user"}, {"text", "x"}}});
        // Each append above was waited for through value(), so the listing is taken after the
        // bridge has dealt with them all.
        QCOMPARE(QDir(rig.root.filePath(QStringLiteral("Minutes"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("meeting_1_a.chat.json")});
        // An argument of the wrong type reads as an empty chat and not as a failed call.
        QCOMPARE(rig.value(QStringLiteral("loadChat"), {QJsonValue("not an object")}), QJsonValue(QJsonArray()));
    }

    // What the page sends is read leniently: a line without its texts is not kept, a scope that is not an object is
    // left out, and a chat file that is not a list of objects reads as no chat.
    void chatLinesReadLeniently_data()
    {
        QTest::addColumn<QJsonObject>("line");
        QTest::addColumn<QJsonValue>("kept"); // the stored line without its time and number; null when none
        const QJsonObject base{{"chatId", "c"}, {"role", "user"}, {"text", "Hi"}};
        // Makes a row's line from the good one by changing a single key. Undefined takes the key
        // away, while null stays in the line as a value.
        auto with = [&](const char* key, const QJsonValue& value) {
            QJsonObject line = base;
            if (value.isUndefined())
                line.remove(QLatin1String(key));
            else
                line.insert(QLatin1String(key), value);
            return line;
        };
        // Null plays two parts in the rows: as a field's value in the line sent, and as the mark
        // that no line is kept.
        const QJsonValue none(QJsonValue::Null);
        QTest::newRow("plain") << base << QJsonValue(QJsonObject{{"role", "user"}, {"text", "Hi"}});
        QTest::newRow("scope not an object") << with("scope", "all")
                                             << QJsonValue(QJsonObject{{"role", "user"}, {"text", "Hi"}});
        QTest::newRow("scope null") << with("scope", none) << QJsonValue(QJsonObject{{"role", "user"}, {"text", "Hi"}});
        QTest::newRow("role missing") << with("role", QJsonValue(QJsonValue::Undefined)) << none;
        QTest::newRow("role a number") << with("role", 1) << none;
        QTest::newRow("text null") << with("text", none) << none;
        QTest::newRow("chat id a number") << with("chatId", 3) << none;
    }
    void chatLinesReadLeniently()
    {
        QFETCH(QJsonObject, line);
        QFETCH(QJsonValue, kept);
        BridgeRig rig;
        rig.value(QStringLiteral("appendChat"), {line});
        const QJsonArray chat = rig.value(QStringLiteral("loadChat"), {QJsonObject{{"chatId", "c"}}}).toArray();
        // A refused line leaves no trace: loading the chat gives an empty list.
        if (kept.isNull()) {
            QVERIFY(chat.isEmpty());
            return;
        }
        QCOMPARE(chat.size(), 1);
        QJsonObject stored = chat.at(0).toObject();
        // The fields added by the bridge are checked and taken out, so that the rest can be
        // compared whole; a scope that should have been dropped would show up there.
        QCOMPARE(stored.take("seq"), QJsonValue(1));
        QCOMPARE(stored.take("ts"), QJsonValue("2026-03-01T09:30:15Z"));
        QCOMPARE(stored, kept.toObject());
    }

    void chatFileNotAListOfObjects_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("an object") << QByteArray(R"({"seq":1})");
        // One wrong element spoils the whole file: the good line before it is not returned either.
        QTest::newRow("a text among the lines") << QByteArray(R"([{"seq":1},"x"])");
        QTest::newRow("a null among the lines") << QByteArray(R"([{"seq":1},null])");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray(R"([{"seq":1})");
    }
    void chatFileNotAListOfObjects()
    {
        QFETCH(QByteArray, file);
        BridgeRig rig;
        // QFile creates a missing file but not a missing folder.
        QDir().mkpath(rig.root.filePath(QStringLiteral("Minutes")));
        QFile out(rig.chatFile(QStringLiteral("odd")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        QCOMPARE(rig.value(QStringLiteral("loadChat"), {QJsonObject{{"chatId", "odd"}}}), QJsonValue(QJsonArray()));
    }

    void chatKeepsTheNewest200()
    {
        BridgeRig rig;
        QJsonArray entries;
        // More lines than the bridge keeps, each with its number as its text, so that the text
        // tells which ones were left out.
        for (int i = 1; i <= 250; ++i)
            entries.append(QJsonObject{{"seq", i}, {"ts", "t"}, {"role", "user"}, {"text", QString::number(i)}});
        QDir().mkpath(rig.root.filePath(QStringLiteral("Minutes")));
        QFile file(rig.chatFile(QStringLiteral("big")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(entries).toJson());
        file.close();
        const QJsonArray loaded = rig.value(QStringLiteral("loadChat"), {QJsonObject{{"chatId", "big"}}}).toArray();
        QCOMPARE(loaded.size(), 200);
        QCOMPARE(loaded.first().toObject().value("text").toString(), QStringLiteral("51"));
        rig.value(QStringLiteral("appendChat"), {QJsonObject{{"chatId", "big"}, {"role", "assistant"}, {"text", "new"}}});
        // Read from disk and not through loadChat, which would cut the result to 200 lines and
        // hide the extra one.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray written = QJsonDocument::fromJson(file.readAll()).array();
        // The cut comes before the append: 200 lines kept and one added make 201.
        QCOMPARE(written.size(), 201);
        // The new seq follows from the number of lines kept, 200 + 1, and not from the last seq in
        // the file, which was 250.
        QCOMPARE(written.last().toObject().value("seq").toInt(), 201);
    }

    void chatAppendsKeepTheirOrder()
    {
        // The page does not wait for one append before sending the next: none may be lost or reordered.
        BridgeRig rig;
        for (int i = 1; i <= 6; ++i)
            rig.bridge.postMessage(QJsonObject{{"id", double(100 + i)},
                                               {"name", "appendChat"},
                                               {"args", QJsonArray{QJsonObject{{"chatId", "quick"},
                                                                               {"role", "user"},
                                                                               {"text", QString::number(i)}}}}});
        // All six replies must be in before the next call, which would otherwise take a late one
        // for its own.
        QTRY_COMPARE(rig.scripts.size(), 6);
        const QJsonArray chat = rig.value(QStringLiteral("loadChat"), {QJsonObject{{"chatId", "quick"}}}).toArray();
        QCOMPARE(chat.size(), 6);
        for (int i = 0; i < 6; ++i) {
            // A seq of 1 to 6 without gaps or repeats shows that each append saw the lines of the
            // one before it. Two appends reading the same file would have given the same number or
            // lost a line.
            QCOMPARE(chat.at(i).toObject().value("seq").toInt(), i + 1);
            QCOMPARE(chat.at(i).toObject().value("text").toString(), QString::number(i + 1));
        }
    }

    void savesGoThroughPanelsFirst()
    {
        BridgeRig rig;
        const QString chosen = rig.root.filePath(QStringLiteral("Chosen.docx"));
        // What the fake save panel will answer; with no path set it behaves as if the user had
        // cancelled.
        rig.panels.savePath = chosen;
        // A path the user never chose: the panel, suggesting its name.
        QCOMPARE(rig.value(QStringLiteral("saveDocx"), {"/etc/secret.docx", b64("PK1")}),
                 QJsonValue(QJsonObject{{"ok", true}, {"path", chosen}}));
        QCOMPARE(rig.panels.lastSuggestedName, QStringLiteral("secret.docx"));
        QVERIFY(!QFile::exists(QStringLiteral("/etc/secret.docx")));
        // Choosing a file in the panel is what grants it. The path the page named gives no right
        // to write there.
        QVERIFY(rig.bridge.isGranted(chosen));
        // The chosen file is written silently from now on.
        rig.panels.savePath.reset();
        // The panel would now cancel, so "ok" proves that it was not needed. The reply has no path
        // this time, since the file is the one the page named.
        QCOMPARE(rig.value(QStringLiteral("saveDocx"), {chosen, b64("PK2")}), QJsonValue(QJsonObject{{"ok", true}}));
        QCOMPARE(rig.panels.asked.size(), 1);
        QFile written(chosen);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("PK2"));
        // Cancelled panel; bad bytes show no panel.
        QCOMPARE(rig.value(QStringLiteral("saveDocxAs"), {QJsonValue(), b64("PK")}), QJsonValue(QJsonObject{{"ok", false}}));
        // Without a name from the page the panel gets a default one.
        QCOMPARE(rig.panels.lastSuggestedName, QStringLiteral("Document.docx"));
        QCOMPARE(rig.value(QStringLiteral("saveDocxNew"), {"Notes.DOCX", b64("PK")}), QJsonValue(QJsonObject{{"ok", false}}));
        // The suffix is added even though the title already ends in it in capitals.
        QCOMPARE(rig.panels.lastSuggestedName, QStringLiteral("Notes.DOCX.docx"));
        // The page's name is a title, never a path or a hidden file.
        QCOMPARE(rig.value(QStringLiteral("saveDocxNew"), {"../.profile", b64("PK")}), QJsonValue(QJsonObject{{"ok", false}}));
        QCOMPARE(rig.panels.lastSuggestedName, QStringLiteral("profile.docx"));
        // Taken here so that the calls with unreadable bytes below can be shown to open no further
        // panel.
        const int asked = rig.panels.asked.size();
        QCOMPARE(rig.value(QStringLiteral("saveDocx"), {chosen, QJsonObject{{"__b64", "not base64!"}}}),
                 QJsonValue(QJsonObject{{"ok", false}}));
        // Bytes in no other shape are read: not an object, the text of another type or under another key.
        for (const QJsonValue& shape :
             {QJsonValue(QString::fromLatin1(QByteArray("PK").toBase64())), QJsonValue(QJsonObject{{"__b64", 5}}),
              QJsonValue(QJsonObject{{"__b64", QJsonValue::Null}}),
              QJsonValue(QJsonObject{{"b64", QString::fromLatin1(QByteArray("PK").toBase64())}})})
            QCOMPARE(rig.value(QStringLiteral("saveDocx"), {chosen, shape}), QJsonValue(QJsonObject{{"ok", false}}));
        QCOMPARE(rig.panels.asked.size(), asked);
        // Keys beside the bytes are no matter.
        QJsonObject besides = b64("PK3");
        // An extra key must not make the object unreadable, since the bytes are looked up by their
        // own key.
        besides.insert("kind", "docx");
        QCOMPARE(rig.value(QStringLiteral("saveDocx"), {chosen, besides}), QJsonValue(QJsonObject{{"ok", true}}));
        // The file is still open from the first check, and QFile refuses to open twice. Reopening
        // also puts the reading position back at the start.
        written.close();
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("PK3"));
    }

    void minutesSavesGoToTheController()
    {
        BridgeRig rig;
        const QString link = QStringLiteral("boardlyn://minutes/k/M.docx");
        // Without a controller the minutes link falls through to the panel.
        QCOMPARE(rig.value(QStringLiteral("saveDocx"), {link, b64("PK")}), QJsonValue(QJsonObject{{"ok", false}}));
        // The last part of the link serves as the suggested name. The reply above is not "ok"
        // because the fake panel has no path and so cancels.
        QCOMPARE(rig.panels.lastSuggestedName, QStringLiteral("M.docx"));
        QByteArray saved;
        // The bytes come by value, so the coroutine owns them even if it is suspended; the capture
        // refers to a local that is set before the reply is sent.
        rig.bridge.onSave = [&saved](QByteArray bytes, QString) -> QCoro::Task<void> {
            saved = bytes;
            // An exception in a coroutine reaches whoever awaits the task, here the bridge, which
            // puts its text in the reply.
            if (bytes == "PKbad")
                throw MinutesWordError(QStringLiteral("Not saved here"));
            // Also what makes the lambda a coroutine: without a co_return or co_await it would
            // have to return a task itself.
            co_return;
        };
        QCOMPARE(rig.value(QStringLiteral("saveDocx"), {link, b64("PKgood")}),
                 QJsonValue(QJsonObject{{"ok", true}, {"path", link}}));
        QCOMPARE(saved, QByteArray("PKgood"));
        // A failed save is still an answered call: the error travels inside the object, not as a
        // reply with false. The other save call reaches the same controller.
        QCOMPARE(rig.value(QStringLiteral("saveDocxTo"), {link, b64("PKbad")}),
                 QJsonValue(QJsonObject{{"ok", false}, {"error", "Not saved here"}}));
    }

    void pathsOpenOnlyWhenGranted()
    {
        BridgeRig rig;
        // A real file, so the refusal below comes from the missing grant and not from a missing
        // file.
        const QString file = rig.root.filePath(QStringLiteral("Board.docx"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("PKfile");
        out.close();
        // A path the page names alone is refused, and stays refused for saving too.
        QCOMPARE(rig.value(QStringLiteral("openDocxPath"), {file}),
                 QJsonValue(QStringLiteral("<failed: openDocxPath: not available in Boardlyn yet>")));
        QVERIFY(!rig.bridge.isGranted(file));
        // A path that is not text gets null, unlike a text path without a grant, which fails the
        // call.
        QCOMPARE(rig.value(QStringLiteral("openDocxPath"), {3}), QJsonValue(QJsonValue::Null));
        // Chosen in the open panel: granted.
        rig.panels.openPaths = {file};
        // The picked record gives the page a name and a dataUrl but no path; the bridge records
        // the grant on its own side.
        const QJsonObject picked = rig.value(QStringLiteral("pickDocx")).toObject();
        QCOMPARE(picked.keys(), (QStringList{"dataUrl", "name"}));
        QCOMPARE(picked.value("name").toString(), QStringLiteral("Board.docx"));
        QVERIFY(rig.bridge.isGranted(file));
        // The same call that was refused above now succeeds, since the user has chosen the file in
        // between.
        const QJsonObject record = rig.value(QStringLiteral("openDocxPath"), {file}).toObject();
        QCOMPARE(record.value("path").toString(), file);
        // The picked file's record, which the page never fetched, went when the opened one replaced it.
        QCOMPARE(rig.pending.size(), 1);
        // Being chosen in the panel is not enough: a file that cannot be found fails the call with
        // a text for the user.
        rig.panels.openPaths = {rig.root.filePath(QStringLiteral("missing.docx"))};
        QVERIFY(rig.value(QStringLiteral("openDocx")).toString().startsWith(QLatin1String("<failed: openDocx: The file")));
        rig.panels.openPaths = {};
        // An empty choice means the panel was cancelled, which gives null and no error.
        QCOMPARE(rig.value(QStringLiteral("openDocx")), QJsonValue(QJsonValue::Null));
    }

    void jsonText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        // The value a"b gains outer quotes and a backslash before the inner one, so it can stand
        // as a literal inside a script.
        QTest::newRow("text") << QJsonValue("a\"b") << "\"a\\\"b\"";
        QTest::newRow("number") << QJsonValue(2) << "2";
        QTest::newRow("bool") << QJsonValue(true) << "true";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "null";
        // JSON has no undefined, so it is written as null and the script keeps an argument in that
        // place.
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "null";
        QTest::newRow("object") << QJsonValue(QJsonObject{{"ok", true}}) << "{\"ok\":true}";
    }
    void jsonText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        // A static function, so no rig is needed.
        QCOMPARE(DocsBridge::jsonText(value), text);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a source file has
// no header for moc to work from; without it the meta-object would be missing at link time.
BOARDLYN_TEST(DocsBridgeTest)
#include "DocsBridgeTest.moc"
