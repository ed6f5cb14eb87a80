/*
 * Runs the history and export services against a scripted server and checks what was sent, what
 * came back and which events were posted. Tests build a fresh Rig, so tokens, scripted replies and
 * the notification count do not carry over. The data-driven tests share the table from calls(): a
 * row stores a position, and the test looks the call up there and runs it on its Rig. Positions 0
 * to 7 are also written out in the tests to pick domains, methods, routes and texts, so reordering
 * the table means changing those conditions too.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "net/ApiPath.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <functional>

using standin::Reply;

namespace {
// The NetFixture base is constructed before these members and destroyed after them, so the
// network, server, tokens, refresher and events they refer to outlive them. Both services share
// one token store and one refresher, but the exporter is built without the events object.
struct Rig : NetFixture {
    NativeHistoryService history{network, server.baseUrl(), tokens, refresher, events};
    NativeExportService exporter{network, server.baseUrl(), tokens, refresher};
    QSignalSpy posted{&events, &AppEvents::posted};

    Rig()
    {
        standin::installLibraryRoutes(server);
        // The plain id serves the ordinary calls. The other one holds characters that would split
        // the path or start a query or fragment if they were sent unencoded.
        standin::setHistory(server, {meeting(QStringLiteral("h1")), meeting(QStringLiteral("a/b?c#d"))});
    }
    // The fileName has to stay: a meeting without one is refused on reading, as unreadableReplies
    // shows, and fetching the seeded ids would then fail.
    static QJsonObject meeting(const QString& id)
    {
        return QJsonObject{{"id", id}, {"title", "Board"}, {"fileName", "board.m4a"},
                           {"createdAt", "2026-01-15T09:30:00Z"},
                           {"segments", QJsonArray{QJsonObject{{"speaker", "Ann"}, {"text", "Hello"}}}}};
    }
    // Counts the posted events whose first argument is the history change name. The comparison
    // gives a bool that is added as 0 or 1, so other events on the same signal leave the count
    // alone.
    int changes() const
    {
        int n = 0;
        for (const QList<QVariant>& call : posted)
            n += call.at(0).toString() == AppEventName::transcriptHistoryDidChange;
        return n;
    }
};

// Carries the gaps that requestShapes checks: the segment has no part, the item has done set to
// false but no quote or timestamp, and there is no summary. Filling one of them in changes the
// expected bodies there.
NativeTranscriptionResult sampleResult()
{
    NativeTranscriptionResult result{QStringLiteral("job-1"), QStringLiteral("board.m4a")};
    NativeTranscriptSegment line;
    line.speaker = QStringLiteral("Ann");
    line.timestamp = QStringLiteral("0:01");
    line.text = QStringLiteral("Hi");
    result.segments = {line};
    NativeActionItem item{QStringLiteral("Send the pack")};
    item.done = false;
    result.actionItems = {item};
    return result;
}

using Call = std::function<QCoro::Task<void>(Rig&)>;
struct NamedCall {
    const char* name;
    Call call;
    bool saves; // a success posts the history notification
};

// The order is part of the contract: tests treat 0, 1 and 7 as reads and 7 as the export service.
// Calls that give back a value are wrapped in a coroutine that awaits and drops it, since Call
// must return Task<void>; the others hand on the service's own task. No lambda captures anything,
// so a running call needs the Rig but not this list.
QList<NamedCall> calls()
{
    return {
        {"list", [](Rig& r) -> QCoro::Task<void> { co_await r.history.list(100, 0); }, false},
        {"fetch",
         [](Rig& r) -> QCoro::Task<void> {
             // A local of the coroutine lives in its frame, so the id stays valid until the
             // awaited fetch has finished. The export entry keeps its arguments the same way.
             const QString id = QStringLiteral("h1");
             co_await r.history.fetch(id);
         },
         false},
        {"setAutoDelete", [](Rig& r) { return r.history.setAutoDelete(true); }, false},
        {"saveMinutes", [](Rig& r) { return r.history.saveMinutes(QStringLiteral("h1"), QStringLiteral("M")); }, true},
        {"saveActionItems",
         [](Rig& r) { return r.history.saveActionItems(QStringLiteral("h1"), std::nullopt, {}); }, true},
        {"updateDetails",
         [](Rig& r) { return r.history.updateDetails(QStringLiteral("h1"), QStringLiteral("T"), {}, {}); }, true},
        {"create",
         [](Rig& r) {
             return r.history.create(QStringLiteral("T"), QStringLiteral("f.m4a"), sampleResult(), {}, {}, {}, {});
         },
         true},
        {"export",
         [](Rig& r) -> QCoro::Task<void> {
             const NativeTranscriptionResult result = sampleResult();
             const QString title = QStringLiteral("T");
             const QString format = QStringLiteral("pdf");
             co_await r.exporter.exportDocument(result, title, format);
         },
         false},
    };
}
} // namespace

// The history and export services against the stand-in: request shapes, error texts and the change notification.
class NativeHistoryServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The test gets its call by building the list again and indexing it. Because
    // notifiesOncePerSave reuses these rows, a new entry in calls() is run by both tests without a
    // further row here.
    void signedOutSendsNothing_data()
    {
        QTest::addColumn<int>("index");
        const QList<NamedCall> all = calls();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void signedOutSendsNothing()
    {
        QFETCH(int, index);
        Rig rig;
        // With no token the 401 is made on the client side: the request count below is 0, so
        // neither the code nor the text can have come from the server.
        rig.tokens.removeTokens();
        const auto error = awaitError<NativeServiceError>(calls().at(index).call(rig));
        QCOMPARE(error.code(), 401);
        QCOMPARE(error.text(), QStringLiteral("Not authenticated"));
        QCOMPARE(error.domain(), QLatin1String(index == 7 ? "NativeExport" : "NativeHistory"));
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.requests().size(), 0);
        QCOMPARE(rig.changes(), 0);
    }

    // Exactly one notification per successful save, none for reads, the switch or a failure.
    void notifiesOncePerSave_data() { signedOutSendsNothing_data(); }
    void notifiesOncePerSave()
    {
        QFETCH(int, index);
        Rig rig;
        // Goes through up to three rounds on one Rig: the usual reply, an empty 204, then a 500.
        // For a save the count runs 1, 2, 2; for the auto-delete switch it stays 0 throughout.
        const NamedCall named = calls().at(index);
        await(named.call(rig));
        QCOMPARE(rig.changes(), named.saves ? 1 : 0);
        QCOMPARE(rig.server.last().header("Authorization"), QByteArray("Bearer tok-1"));
        const int after = rig.changes();
        // List, fetch and export give back data, so the empty 204 is not tried on them. The switch
        // at index 2 is not a read and does get it.
        const bool reads = index == 0 || index == 1 || index == 7;
        if (!reads) {
            // A 204 with no body is a success too.
            rig.server.script(rig.server.last().method, QString::fromUtf8(rig.server.last().path()),
                              Reply::empty(204));
            await(named.call(rig));
            QCOMPARE(rig.changes(), after + (named.saves ? 1 : 0));
        }
        const int before = rig.changes();
        // Method and path come from the request just recorded, so the failure lands on the route
        // this call uses without a second table of routes.
        rig.server.script(rig.server.last().method, QString::fromUtf8(rig.server.last().path()),
                          Reply::detail(500, QStringLiteral("down")));
        awaitError<NativeServiceError>(named.call(rig));
        // The earlier count was taken after the successful rounds, so a rise here could only come
        // from the failed call.
        QCOMPARE(rig.changes(), before);
    }

    void requestShapes()
    {
        Rig rig;
        await(rig.history.list(100, 0));
        QCOMPARE(rig.server.last().target, QByteArray("/history?limit=100&offset=0"));
        QVERIFY(rig.server.last().body.isEmpty());

        const NativeTranscriptHistoryItem item = await(rig.history.fetch(QStringLiteral("a/b?c#d")));
        // Slash, question mark and hash become %2F, %3F and %23. The returned item carries the
        // unencoded id, which shows that the encoded path led to the seeded meeting.
        QCOMPARE(rig.server.last().target, QByteArray("/history/a%2Fb%3Fc%23d"));
        QCOMPARE(item.id, QStringLiteral("a/b?c#d"));
        QCOMPARE(item.segments.value(0).speaker, QStringLiteral("Ann"));

        await(rig.history.saveMinutes(QStringLiteral("h1"), QStringLiteral("# Minutes")));
        QCOMPARE(rig.server.last().method, QByteArray("PATCH"));
        QCOMPARE(rig.server.last().header("Content-Type"), QByteArray("application/json"));
        // Whole bodies are compared, so an extra key fails the check just as a missing one does.
        QCOMPARE(rig.server.last().json(), QJsonValue(QJsonObject{{"minutes", "# Minutes"}}));

        // An absent summary is sent here as an empty string, while create below sends it as null.
        // The item's done is false and is left out, but its unset quote and timestamp are written
        // as empty strings.
        await(rig.history.saveActionItems(QStringLiteral("h1"), std::nullopt, sampleResult().actionItems));
        QCOMPARE(rig.server.last().json(),
                 QJsonValue(QJsonObject{{"summary", ""},
                                        {"actionItems", QJsonArray{QJsonObject{{"text", "Send the pack"},
                                                                               {"quote", ""},
                                                                               {"timestamp", ""}}}}}));

        // Notes that are not given go out as an explicit null rather than as a missing key.
        await(rig.history.updateDetails(QStringLiteral("h1"), QStringLiteral("T"), QStringLiteral("Acme"), {}));
        QCOMPARE(rig.server.last().json(),
                 QJsonValue(QJsonObject{{"title", "T"}, {"companyName", "Acme"}, {"notes", QJsonValue::Null}}));

        // The id comes from the result's job id, but the file name comes from the argument: f.m4a
        // is expected, not the board.m4a inside the result. Optional arguments left empty and the
        // result's absent summary are written as null.
        await(rig.history.create(QStringLiteral("T"), QStringLiteral("f.m4a"), sampleResult(), {},
                                 QStringLiteral("5 min"), {}, QStringLiteral("N")));
        QCOMPARE(rig.server.last().method, QByteArray("POST"));
        QCOMPARE(rig.server.last().target, QByteArray("/history"));
        QCOMPARE(rig.server.last().json(),
                 QJsonValue(QJsonObject{
                     {"id", "job-1"},
                     {"title", "T"},
                     {"fileName", "f.m4a"},
                     {"segments", QJsonArray{QJsonObject{{"speaker", "Ann"}, {"timestamp", "0:01"}, {"text", "Hi"},
                                                         {"part", ""}}}},
                     {"actionItems", QJsonArray{QJsonObject{{"text", "Send the pack"}, {"quote", ""},
                                                            {"timestamp", ""}}}},
                     {"summary", QJsonValue::Null},
                     {"minutes", QJsonValue::Null},
                     {"duration", "5 min"},
                     {"companyName", QJsonValue::Null},
                     {"notes", "N"}}));

        await(rig.history.setAutoDelete(false));
        QCOMPARE(rig.server.last().target, QByteArray("/me/auto-delete"));
        QCOMPARE(rig.server.last().json(), QJsonValue(QJsonObject{{"enabled", false}}));

        // An empty minutes string keeps the minutes key out of the body, and the result's action
        // items and file name are not sent either. The second export passes M and an empty result:
        // minutes then appears, and segments is still sent as an empty array.
        const QByteArray pdf =
            await(rig.exporter.exportDocument(sampleResult(), QStringLiteral("T"), QStringLiteral("pdf"), QString()));
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(rig.server.last().json(),
                 QJsonValue(QJsonObject{{"title", "T"}, {"format", "pdf"},
                                        {"segments", QJsonArray{QJsonObject{{"speaker", "Ann"}, {"timestamp", "0:01"},
                                                                            {"text", "Hi"}, {"part", ""}}}}}));
        await(rig.exporter.exportDocument({}, QStringLiteral("T"), QStringLiteral("docx"), QStringLiteral("M")));
        QCOMPARE(rig.server.last().json().toObject().value("minutes"), QJsonValue("M"));
        QCOMPARE(rig.server.last().json().toObject().value("segments"), QJsonValue(QJsonArray()));
    }

    // An id is one encoded path segment; "." and ".." are refused before anything is sent.
    void idsStayOneSegment()
    {
        Rig rig;
        // The empty id is refused as well, and both a write and a read are tried. The expected
        // type is BadPathSegment, not the NativeServiceError that failed requests give.
        for (const QString& id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
            awaitError<BadPathSegment>(rig.history.saveMinutes(id, QStringLiteral("M")));
            awaitError<BadPathSegment>(rig.history.fetch(id));
        }
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.requests().size(), 0);
        QCOMPARE(rig.changes(), 0);
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // A readable body becomes the error text unparsed, so a JSON detail is shown with its
        // braces. Bytes that are not valid UTF-8, such as a lone 0xff or the lead byte 0xc3
        // without its follower, give a sentence fixed for that call instead.
        const QByteArray detail = R"({"detail":"Not found"})";
        QTest::newRow("fetch 404 shows the whole body") << 1 << 404 << detail << QString::fromUtf8(detail);
        QTest::newRow("empty body, empty text") << 0 << 500 << QByteArray() << QString();
        QTest::newRow("not UTF-8: list") << 0 << 500 << QByteArray("\xff\xfe") << "Unable to load history";
        QTest::newRow("not UTF-8: fetch") << 1 << 500 << QByteArray("\xc3") << "Unable to load transcript";
        QTest::newRow("not UTF-8: switch") << 2 << 500 << QByteArray("\xff") << "Unable to update preference";
        QTest::newRow("not UTF-8: minutes") << 3 << 500 << QByteArray("\xff") << "Unable to save minutes";
        // Saving action items ignores the body even though it is readable here, unlike the fetch
        // row with the same bytes.
        QTest::newRow("action items: fixed") << 4 << 500 << detail << "Unable to save the action items";
        QTest::newRow("not UTF-8: details") << 5 << 500 << QByteArray("\xff") << "Unable to update transcript";
        QTest::newRow("not UTF-8: create") << 6 << 500 << QByteArray("\xff") << "Unable to save transcript";
        QTest::newRow("not UTF-8: export") << 7 << 502 << QByteArray("\xff") << "Export failed";
        // The page is 12 + 400 + 14 = 426 characters long. The text keeps the first 300, which are
        // the 12 of the opening tags and 288 times x, and then adds one ellipsis character.
        const QByteArray page = "<html><body>" + QByteArray(400, 'x') + "</body></html>";
        QTest::newRow("a gateway page is capped") << 7 << 502 << page
                                                  << QString::fromUtf8(page.left(300)) + QStringLiteral("\u2026");
        // When the renewal fails, the server's first answer stays the error and its body the text.
        // The request is not sent again, so the server still counts one.
        QTest::newRow("401 whose renewal fails") << 3 << 401 << QByteArray("expired") << "expired";
    }
    void errorTexts()
    {
        QFETCH(int, index);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        Rig rig;
        // Method and pattern must match the route of the indexed call, or the scripted failure
        // would not answer it. Indices 3, 4 and 5 fall through to PATCH on a single meeting, fetch
        // uses the same pattern with GET, and create shares /history with list but uses POST.
        const QByteArray method = index == 0 || index == 1 ? "GET" : index == 6 || index == 7 ? "POST" : "PATCH";
        const QString pattern = index == 7 ? "/export" : index == 2 ? "/me/auto-delete" : index == 0 || index == 6
                                                                                              ? "/history"
                                                                                              : "/history/*";
        rig.server.script(method, pattern, Reply::text(body, status));
        const auto error = awaitError<NativeServiceError>(calls().at(index).call(rig));
        QCOMPARE(error.code(), status);
        QCOMPARE(error.text(), text);
        QCOMPARE(rig.server.requests().size(), 1);
        QCOMPARE(rig.refresher.calls, status == 401 ? 1 : 0); // a 401 renews once; this renewal fails
    }

    void unreadableReplies_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("items an object") << 0 << QByteArray(R"({"items":{}})") << "Invalid history response";
        // One entry that is not an object spoils the whole list, whereas listReadsLeniently shows
        // an object without a file name being dropped on its own.
        QTest::newRow("an item a string") << 0 << QByteArray(R"({"items":[{},"x"]})") << "Invalid history response";
        QTest::newRow("a list at the top") << 0 << QByteArray("[]") << "Invalid history response";
        QTest::newRow("meeting without file name")
            << 1 << QByteArray(R"({"id":"h1","title":"T"})") << "Invalid transcript response";
        QTest::newRow("meeting as null") << 1 << QByteArray("null") << "Invalid transcript response";
    }
    void unreadableReplies()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        Rig rig;
        rig.server.script("GET", index == 0 ? "/history" : "/history/*", Reply::text(body, 200, "application/json"));
        const auto error = awaitError<NativeServiceError>(calls().at(index).call(rig));
        // The reply had status 200, so code 0 marks a body that could not be read rather than an
        // HTTP failure.
        QCOMPARE(error.code(), 0);
        QCOMPARE(error.text(), text);
    }

    void listReadsLeniently()
    {
        Rig rig;
        // The entry b has no file name, so two of the three remain and index 1 is c. The reply
        // holds nothing besides items, and hasMore then reads false.
        rig.server.script("GET", "/history", Reply::text(R"({"items":[{"id":"a","title":"A","fileName":"a"},
            {"id":"b","title":"B"},{"id":"c","title":"C","fileName":"c"}]})", 200, "application/json"));
        const NativeHistoryService::Page page = await(rig.history.list(100, 0));
        QCOMPARE(page.items.size(), 2);
        QVERIFY(!page.hasMore);
        QCOMPARE(page.items.at(1).id, QStringLiteral("c"));
    }

    void exportReturnsTheBytesAsTheyCame()
    {
        Rig rig;
        // The length is spelled out because the data contains a NUL: read as a C string it would
        // stop after 9 bytes. The 18 are 8 for the header, then the newline, the NUL, 0xff and 7
        // for the rest.
        const QByteArray bytes("%PDF-1.7\n\x00\xff binary", 18);
        rig.server.script("POST", "/export", Reply::text(bytes, 200, "application/pdf"));
        QCOMPARE(await(rig.exporter.exportDocument({}, QStringLiteral("T"), QStringLiteral("pdf"))), bytes);
        // An empty body with status 200 is a success that returns no bytes, so the service does
        // not insist on the PDF header.
        rig.server.script("POST", "/export", Reply::text(QByteArray(), 200, "application/pdf"));
        QVERIFY(await(rig.exporter.exportDocument({}, QStringLiteral("T"), QStringLiteral("pdf"))).isEmpty());
    }

    // The token is read from the token store only: a token in the preferences alone is no session.
    void tokenOnlyFromTheTokenStore()
    {
        Rig rig;
        rig.tokens.removeTokens();
        rig.prefs.setValue(QStringLiteral("jwt_token"), QStringLiteral("plain-token"));
        const auto error = awaitError<NativeServiceError>(rig.history.list(100, 0));
        QCOMPARE(error.code(), 401);
        // The history service was built before this token existed and still sends it, so the store
        // is consulted at call time and not just at construction.
        await(rig.tokens.setTokens(QStringLiteral("kept-token"), QStringLiteral("r")));
        await(rig.history.list(100, 0));
        QCOMPARE(rig.server.last().header("Authorization"), QByteArray("Bearer kept-token"));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// or the build fails at link time.
BOARDLYN_TEST(NativeHistoryServiceTest)
#include "NativeHistoryServiceTest.moc"
