#include "TestRegistry.h"
#include "TestSupport.h"

#include "NetFixture.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWordError.h"
#include "editor/WordAgent.h"
#include "routes/Routes.h"

#include <QJsonDocument>
#include <QTest>

// QTest::addColumn refuses a type that Qt's meta-object system does not know. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(DownloadLayout)

namespace {
// Both callers share the fixture's tokens and refresher, so removing the tokens signs out the two
// of them. The fixture is a base class and therefore exists before the members that ask for
// server.baseUrl().
struct Calls : NetFixture {
    MinutesDownload download{network, server.baseUrl(), tokens, refresher};
    WordAgent agent{network, server.baseUrl(), tokens, refresher};
    // Each entry is "id:text" in order of arrival, so one comparison covers the stream id, the
    // text and the order.
    QStringList deltas;

    Calls() { standin::installEditorRoutes(server); }
    QJsonObject ask(const QJsonValue& body)
    {
        return await(agent.run(body, [this](const QString& id, const QString& text) { deltas.append(id + u':' + text); }));
    }
    // Passes an empty callback for deltas; none of the replies it is used with carries one.
    QString askError(const QJsonValue& body)
    {
        return awaitError<MinutesWordError>(agent.run(body, {})).text();
    }
};
} // namespace

class EditorCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The whole sent object is compared with "body", so an option that is not set must leave its
    // key out; a null in its place would fail the row.
    void downloadBody_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<DownloadLayout>("layout");
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject base{{"title", "Board"}, {"minutes", "# M"}, {"format", "docx"}};
        QTest::newRow("no layout") << "Board" << std::optional<QString>() << DownloadLayout{} << base;
        // Only an empty title is replaced by "Minutes". The next row sends two spaces and expects
        // them back untouched, so the check must not trim first.
        QJsonObject empty = base;
        empty["title"] = "Minutes";
        QTest::newRow("empty title") << "" << std::optional<QString>() << DownloadLayout{} << empty;
        QJsonObject spaces = base;
        spaces["title"] = "  ";
        QTest::newRow("spaces kept") << "  " << std::optional<QString>() << DownloadLayout{} << spaces;
        QJsonObject full = base;
        // Of the three layout fields only the letterhead is set, and only that key joins the body,
        // beside the transcript id.
        full["transcriptId"] = "t1";
        full["letterhead"] = "firm";
        QTest::newRow("id and letterhead") << "Board" << std::optional<QString>("t1")
                                           << DownloadLayout{std::nullopt, QStringLiteral("firm"), std::nullopt} << full;
    }
    void downloadBody()
    {
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, id);
        QFETCH(DownloadLayout, layout);
        QFETCH(QJsonObject, body);
        Calls calls;
        const QByteArray bytes = await(calls.download.download(QStringLiteral("# M"), title, id,
                                                               QStringLiteral("docx"), layout));
        QVERIFY(bytes.startsWith("PK"));
        const standin::Request sent = calls.server.last();
        QCOMPARE(sent.path(), QByteArray("/minutes/download"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(sent.json().toObject(), body);
    }

    // A reply is accepted when the status is a success and the first bytes fit the format asked
    // for: "PK" for docx, which is a zip archive, and "%PDF" for pdf. What the reply is refused
    // for does not show in the error text.
    void downloadAcceptsOnlyItsFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error"); // empty: accepted
        // The error text follows the format that was requested, not the one that arrived: a pdf
        // request answered with docx bytes gives the PDF text.
        const QString word = MinutesDownload::wordFailedText;
        const QString pdf = MinutesDownload::pdfFailedText;
        QTest::newRow("docx") << "docx" << 200 << QByteArray("PK\x03\x04rest") << QString();
        QTest::newRow("pdf") << "pdf" << 200 << QByteArray("%PDF-1.7") << QString();
        QTest::newRow("docx answered with pdf") << "docx" << 200 << QByteArray("%PDF-1.7") << word;
        QTest::newRow("pdf answered with docx") << "pdf" << 200 << QByteArray("PK\x03\x04") << pdf;
        QTest::newRow("html error page") << "docx" << 200 << QByteArray("<html>oops</html>") << word;
        // The right first bytes do not make up for a failing status.
        QTest::newRow("server error with PK") << "docx" << 500 << QByteArray("PK") << word;
        // The format is compared with its case: "PDF" is not "pdf", so it is handled as Word, and
        // the "%PDF" bytes then fail the "PK" check.
        QTest::newRow("capital PDF counts as Word") << "PDF" << 200 << QByteArray("%PDF-1.7") << word;
        // A refusal by the server reads as a failed PDF. The sign-in text is what
        // downloadNeedsASession expects when there are no tokens at all.
        QTest::newRow("unauthorised") << "pdf" << 401 << QByteArray("%PDF") << pdf;
    }
    void downloadAcceptsOnlyItsFormat()
    {
        QFETCH(QString, format);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        Calls calls;
        calls.server.script("POST", QStringLiteral("/minutes/download"), standin::Reply::text(reply, status));
        auto task = calls.download.download(QStringLiteral("m"), QStringLiteral("t"), std::nullopt, format, {});
        // The task is moved into whichever branch awaits it, as it can be awaited once only. An
        // accepted reply must come back byte for byte.
        if (error.isEmpty())
            QCOMPARE(await(std::move(task)), reply);
        else
            QCOMPARE(awaitError<MinutesWordError>(std::move(task)).text(), error);
    }

    void downloadNeedsASession()
    {
        Calls calls;
        calls.tokens.removeTokens();
        QCOMPARE(awaitError<MinutesWordError>(
                     calls.download.download(QStringLiteral("m"), {}, std::nullopt, QStringLiteral("docx"), {}))
                     .text(),
                 MinutesDownload::signInText);
        // The refusal has to come before the network: a request sent without a token would be
        // counted here.
        QCOMPARE(calls.server.count("POST", QStringLiteral("/minutes/download")), 0);
        QCOMPARE(awaitError<MinutesWordError>(calls.agent.run(QJsonObject{{"q", 1}}, {})).text(), WordAgent::signInText);
    }

    // A body without a text in "stream" goes to the plain path, and the reply object is returned
    // whole.
    void plainAgent()
    {
        Calls calls;
        QCOMPARE(calls.ask(QJsonObject{{"prompt", "Shorter"}}),
                 (QJsonObject{{"reply", "I tightened the wording of item 2."}}));
        QCOMPARE(calls.server.last().path(), QByteArray("/ai/word-agent"));
        // A stream id that is not text is dropped and the request is not streamed.
        calls.ask(QJsonObject{{"prompt", "x"}, {"stream", 4}});
        QCOMPARE(calls.server.last().path(), QByteArray("/ai/word-agent"));
        QCOMPARE(calls.server.last().json().toObject(), (QJsonObject{{"prompt", "x"}}));
        // A JSON value that is not an object ends as an ordinary MinutesWordError, so callers need
        // no check of their own.
        QCOMPARE(calls.askError(QJsonValue("not an object")), WordAgent::fallbackText);
    }

    // "detail" is shown only when the error body is a JSON object and holds it as text; everything
    // else gives the fallback. A 2xx status does not count as success by itself: the body must
    // also be a JSON object, so an empty body, a list, a bare null and an HTML page all fail.
    void plainAgentFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("detail") << 422 << QByteArray("{\"detail\":\"Too long\"}") << "Too long";
        QTest::newRow("no detail") << 500 << QByteArray("oops") << WordAgent::fallbackText;
        QTest::newRow("2xx not an object") << 200 << QByteArray("[1]") << WordAgent::fallbackText;
        QTest::newRow("2xx empty") << 200 << QByteArray() << WordAgent::fallbackText;
        QTest::newRow("2xx bare null") << 200 << QByteArray("null") << WordAgent::fallbackText;
        QTest::newRow("2xx html page") << 200 << QByteArray("<html>Sign in</html>") << WordAgent::fallbackText;
        QTest::newRow("html error page") << 502 << QByteArray("<html><body>Bad Gateway</body></html>")
                                         << WordAgent::fallbackText;
        // "message" is not used in place of a "detail" that is null.
        QTest::newRow("null detail") << 500 << QByteArray(R"({"detail":null,"message":"m"})")
                                     << WordAgent::fallbackText;
        QTest::newRow("number detail") << 422 << QByteArray(R"({"detail":5})") << WordAgent::fallbackText;
        QTest::newRow("detail with extra fields")
            << 429 << QByteArray(R"({"detail":"Slow down","retry":3})") << "Slow down";
        QTest::newRow("empty body") << 503 << QByteArray() << WordAgent::fallbackText;
    }
    void plainAgentFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Calls calls;
        calls.server.script("POST", QStringLiteral("/ai/word-agent"), standin::Reply::text(body, status));
        QCOMPARE(calls.askError(QJsonObject{{"prompt", "x"}}), error);
    }

    // Each row is a raw event stream with its end and the deltas that must be reported before it.
    // Deltas handed on before a failure stay reported, so failing rows can have some too.
    void streamedAgent_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("outcome"); // "reply:<json>" or "error:<text>"
        QTest::addColumn<QStringList>("deltas");
        const auto line = [](const QJsonObject& o) { return standin::wordAgentEvent(o); };
        QTest::newRow("deltas then done")
            << line({{"delta", "Hel"}}) + ": comment\n\n" + line({{"delta", "lo"}}) + line({{"done", QJsonObject{{"r", 1}}}})
            << "reply:{\"r\":1}" << QStringList{"s1:Hel", "s1:lo"};
        QTest::newRow("error event") << line({{"delta", "a"}}) + line({{"error", "Agent failed"}})
                                     << "error:Agent failed" << QStringList{"s1:a"};
        // A "done" that is not an object is passed over, so this stream ends without an answer and
        // gives the fallback.
        QTest::newRow("done must be an object") << line({{"done", true}}) << "error:" + WordAgent::fallbackText
                                                << QStringList{};
        // When one event has both, the text delta is taken and the "done" beside it is not read.
        // Nothing follows, so the run ends without an answer.
        QTest::newRow("delta wins over done") << line({{"delta", "x"}, {"done", QJsonObject{}}})
                                              << "error:" + WordAgent::fallbackText << QStringList{"s1:x"};
        // The prefix looked for is "data: " with its space. The first line does not match and its
        // delta "x" is lost without an error, while the next line still ends the run.
        QTest::newRow("no space after data") << QByteArray("data:{\"delta\":\"x\"}\n") + line({{"done", QJsonObject{}}})
                                             << "reply:{}" << QStringList{};
        QTest::newRow("bad json skipped") << QByteArray("data: {oops\n") + line({{"done", QJsonObject{}}})
                                          << "reply:{}" << QStringList{};
        // What is left in the buffer when the connection closes is read as a last line, though no
        // newline ended it.
        QTest::newRow("last line without newline") << QByteArray("data: {\"done\":{\"z\":2}}") << "reply:{\"z\":2}"
                                                   << QStringList{};
        // Lines of another shape are passed over; the stream goes on.
        QTest::newRow("delta of another type")
            << line({{"delta", 3}}) + line({{"delta", "ok"}}) + line({{"done", QJsonObject{}}}) << "reply:{}"
            << QStringList{"s1:ok"};
        // A null delta does not count as a delta, so the "done" beside it is read; compare "delta
        // wins over done", where the delta is text.
        QTest::newRow("null delta beside done")
            << line({{"delta", QJsonValue()}, {"done", QJsonObject{{"r", 2}}}}) << "reply:{\"r\":2}" << QStringList{};
        QTest::newRow("error of another type")
            << line({{"error", QJsonObject{{"code", 1}}}}) + line({{"done", QJsonObject{}}}) << "reply:{}"
            << QStringList{};
        QTest::newRow("unknown fields beside")
            << line({{"delta", "a"}, {"seq", 4}}) + line({{"done", QJsonObject{}}, {"usage", 9}}) << "reply:{}"
            << QStringList{"s1:a"};
        // The first three and the last payload are valid JSON but not objects, and the fourth is
        // empty. None of them may end the stream.
        QTest::newRow("scalars, lists and blanks")
            << QByteArray("data: 5\ndata: null\ndata: [1]\ndata: \ndata: \"done\"\n") + line({{"done", QJsonObject{}}})
            << "reply:{}" << QStringList{};
        QTest::newRow("html line, then error")
            << QByteArray("data: <html>oops</html>\n") + line({{"error", "Busy"}}) << "error:Busy" << QStringList{};
        // The connection closing is not an answer: without a "done" object the run fails, even
        // after deltas.
        QTest::newRow("ends without done")
            << line({{"delta", "a"}}) << "error:" + WordAgent::fallbackText << QStringList{"s1:a"};
    }
    void streamedAgent()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, outcome);
        QFETCH(QStringList, deltas);
        Calls calls;
        // Cut into small pieces so lines arrive split across reads.
        calls.server.script("POST", QStringLiteral("/ai/word-agent/stream"),
                            standin::minutesStreamReply(standin::cutInto(stream, 7, 1)));
        // The id "s1" chooses the streamed path and labels the deltas, but is taken out of the
        // body: the last check expects the prompt alone.
        const QJsonObject body{{"prompt", "x"}, {"stream", "s1"}};
        // Success and failure are folded into one string to match the "outcome" column. Compact
        // JSON keeps the form fixed: an answer with r = 1 becomes reply:{"r":1}.
        QString got;
        try {
            got = QStringLiteral("reply:") + QString::fromUtf8(QJsonDocument(calls.ask(body)).toJson(QJsonDocument::Compact));
        } catch (const MinutesWordError& error) {
            got = QStringLiteral("error:") + error.text();
        }
        QCOMPARE(got, outcome);
        QCOMPARE(calls.deltas, deltas);
        QCOMPARE(calls.server.last().path(), QByteArray("/ai/word-agent/stream"));
        QCOMPARE(calls.server.last().json().toObject(), (QJsonObject{{"prompt", "x"}}));
    }

    void streamedFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("detail") << QByteArray("{\"detail\":\"Quota reached\"}") << "Quota reached";
        // The text before the padding is 24 bytes and the end 2, so this body has 24 + 4100 + 2 =
        // 4126 bytes. Cut at the limit it loses its closing quote and brace, no longer parses, and
        // the "Long" at its front is lost. The "Fits" body has 4026 bytes and is read whole.
        const QByteArray padded = "{\"detail\":\"Long\",\"pad\":\"" + QByteArray(4100, 'x') + "\"}";
        QTest::newRow("long body cut to invalid json") << padded << WordAgent::fallbackText;
        // Guards the row above: with a limit of 4126 or more nothing would be cut and the row
        // would test something else.
        QVERIFY(padded.size() > WordAgent::errorBodyLimit);
        const QByteArray fits = "{\"detail\":\"Fits\",\"pad\":\"" + QByteArray(4000, 'x') + "\"}";
        QTest::newRow("body within the cap") << fits << "Fits";
    }
    void streamedFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Calls calls;
        calls.server.script("POST", QStringLiteral("/ai/word-agent/stream"), standin::Reply::text(body, 422));
        QCOMPARE(calls.askError(QJsonObject{{"stream", "s"}}), error);
    }

    // The stream is read only when it is one: a 2xx of another type, a redirect to another host, or a line that
    // never ends yields the fallback, and the assistant's answer is taken from none of them.
    void streamRefusals_data()
    {
        // Only a name is kept here, since the redirect reply needs the address of a server that
        // runs during the test itself.
        QTest::addColumn<QString>("shape");
        QTest::newRow("not an event stream") << "type";
        QTest::newRow("redirect to another host") << "redirect";
        QTest::newRow("a line past the cap") << "endless";
    }
    void streamRefusals()
    {
        QFETCH(QString, shape);
        Calls calls;
        // This second server can answer the agent call, so a redirect that was followed would both
        // succeed and be counted here.
        standin::StandIn elsewhere;
        QVERIFY(elsewhere.start());
        standin::installEditorRoutes(elsewhere);
        // The plain-text and the endless reply both carry this valid answer, so a fallback shows
        // that they were refused and not merely empty.
        const QByteArray done = standin::wordAgentEvent(QJsonObject{{"done", QJsonObject{{"r", 1}}}});
        standin::Reply reply;
        if (shape == QLatin1String("type")) {
            reply = standin::minutesStreamReply({{done, 0}}, "text/plain");
        } else if (shape == QLatin1String("redirect")) {
            // A 307 keeps the method and the body, so a client that followed it would arrive at
            // the other server as the POST counted at the end.
            reply = standin::Reply::text({}, 307).withHeader(
                "Location", elsewhere.baseUrl().resolved(QUrl(QStringLiteral("ai/word-agent/stream"))).toEncoded());
        } else {
            QList<standin::Reply::Chunk> chunks;
            // Nine chunks of 1 MiB make 9,437,184 bytes without a newline. Then comes a newline
            // and a valid "done": a reader that only skipped the long line would still accept the
            // answer, so passing the cap has to end the run.
            for (int i = 0; i < 9; ++i)
                chunks.append({QByteArray(1024 * 1024, 'x'), 0});
            chunks.append({"\n" + done, 0});
            reply = standin::minutesStreamReply(chunks);
        }
        calls.server.script("POST", QStringLiteral("/ai/word-agent/stream"), reply);
        QCOMPARE(calls.askError(QJsonObject{{"stream", "s"}}), WordAgent::fallbackText);
        QCOMPARE(elsewhere.count("POST", QStringLiteral("/ai/word-agent/stream")), 0);
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output must be included at the end of the
// same file.
BOARDLYN_TEST(EditorCallsTest)
#include "EditorCallsTest.moc"
