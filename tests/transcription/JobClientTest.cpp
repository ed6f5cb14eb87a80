#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "routes/Routes.h"
#include "transcription/TranscriptionJobAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using standin::Reply;

namespace {
// Builds an upload plan whose job id is always j1, so a row varies just the part size or the
// parts. Both arguments are raw JSON, not values: passing "\"4\"" yields a text part size and
// "true" a boolean, which is how the wrong-type rows are made.
QByteArray ticketWith(const QString& partSize, const QString& parts = QStringLiteral("[{\"part_number\":1,\"url\":\"https://s3.example/p1?sig=1\"}]"))
{
    // Both placeholders are filled by one arg call, in a single pass. Chained calls would scan the
    // inserted text again, so a percent escape in a part URL could be taken for a placeholder.
    return QStringLiteral("{\"job_id\":\"j1\",\"upload_id\":\"u1\",\"part_size\":%1,\"parts\":%2}").arg(partSize, parts).toUtf8();
}

// The client works on the fixture's own token store and refresher rather than on a snapshot:
// signedOutAndRenewal changes the tokens after this call and the client sees it. Declare the
// fixture before the client, so that the client is destroyed first.
std::unique_ptr<TranscriptionJobClient> clientFor(NetFixture& f)
{
    return std::make_unique<TranscriptionJobClient>(f.network, f.server.baseUrl(), f.tokens, f.refresher);
}
} // namespace

// Qt Test runs the private slots in order and calls a table slot once per row of its _data
// partner. A row must stream its values in the order and types of the addColumn calls, and QFETCH
// must name the same type. A plain string literal streamed into a row is stored as a QString, so
// it fits a QString column.
class JobClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each upload plan either reads into a ticket or fails with the words the user sees.
    void ticketReader_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("whole part size") << ticketWith("4") << QString();
        // The part size must be a JSON number, whole and above zero. It is not cut or converted:
        // 4.5, "4" and true are all refused with the same message.
        QTest::newRow("part size 4.5") << ticketWith("4.5") << "The server returned an invalid part size.";
        QTest::newRow("part size as text") << ticketWith("\"4\"") << "The server returned an invalid part size.";
        QTest::newRow("part size 0") << ticketWith("0") << "The server returned an invalid part size.";
        QTest::newRow("negative part size") << ticketWith("-4") << "The server returned an invalid part size.";
        QTest::newRow("boolean part size") << ticketWith("true") << "The server returned an invalid part size.";
        QTest::newRow("no parts") << ticketWith("4", "[]") << "The server returned no upload parts.";
        // A list with an entry that is not an object gets the same message as an empty list.
        QTest::newRow("part not an object") << ticketWith("4", "[1]") << "The server returned no upload parts.";
        // The body holds a JSON escape, so the id is a space and a newline, and whitespace counts
        // as missing. The parts list is empty too, yet the message names job_id: the id is checked
        // before the parts.
        QTest::newRow("blank job id") << QByteArray("{\"job_id\":\" \\n\",\"upload_id\":\"u\",\"part_size\":4,\"parts\":[]}")
                                      << "The server response is missing job_id.";
        QTest::newRow("job id a number") << QByteArray("{\"job_id\":5,\"upload_id\":\"u\",\"part_size\":4,\"parts\":[]}")
                                         << "The server returned an invalid job_id field.";
        QTest::newRow("ftp part url") << ticketWith("4", "[{\"part_number\":1,\"url\":\"ftp://h/p\"}]")
                                      << "The server returned an invalid part upload URL.";
        QTest::newRow("user info in url") << ticketWith("4", "[{\"part_number\":1,\"url\":\"https://u:p@h/p\"}]")
                                          << "The server returned an invalid part upload URL.";
        QTest::newRow("no host") << ticketWith("4", "[{\"part_number\":1,\"url\":\"https:///p\"}]")
                                 << "The server returned an invalid part upload URL.";
        // The scheme is compared without regard to case, so HTTPS passes where ftp does not.
        QTest::newRow("capital scheme") << ticketWith("4", "[{\"part_number\":1,\"url\":\"HTTPS://h/p\"}]") << QString();
        QTest::newRow("part number text") << ticketWith("4", "[{\"part_number\":\"1\",\"url\":\"https://h/p\"}]")
                                          << "The server returned an invalid part number.";
        QTest::newRow("not JSON") << QByteArray("<html>") << "The server returned invalid JSON.";
        // Valid JSON whose top level is not an object gets the same message as text that does not
        // parse.
        QTest::newRow("array") << QByteArray("[]") << "The server returned invalid JSON.";
    }
    void ticketReader()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Both ways of going wrong are caught. A bad body that is accepted stops at QVERIFY2, and
        // a good body that is refused lands in the catch, where its message is compared with an
        // empty one and fails.
        try {
            const TranscriptionUploadTicket ticket = TranscriptionReplies::ticket(body);
            QVERIFY2(error.isEmpty(), "accepted a bad ticket");
            // These values hold for each accepted row, so a new good row must also use job id j1,
            // part size 4 and exactly one part.
            QCOMPARE(ticket.jobID, QStringLiteral("j1"));
            QCOMPARE(ticket.partSize, 4);
            QCOMPARE(ticket.parts.size(), 1);
        } catch (const TranscriptionAPIError& e) {
            QCOMPARE(e.text(), error);
            QCOMPARE(e.kind(), TranscriptionAPIError::Kind::InvalidResponse);
        }
    }

    // Part numbers are read more loosely than part sizes: a fraction loses its decimals, so 2.7
    // becomes 2, and true counts as 1. Text is still refused, as the "part number text" row shows.
    void partNumbersAreCutToWholeNumbers()
    {
        const auto ticket = TranscriptionReplies::ticket(
            ticketWith("4", "[{\"part_number\":2.7,\"url\":\"https://h/a\"},{\"part_number\":true,\"url\":\"https://h/b\"}]"));
        QCOMPARE(ticket.parts.at(0).partNumber, 2);
        QCOMPARE(ticket.parts.at(1).partNumber, 1);
        QCOMPARE(ticket.parts.at(0).url, QUrl("https://h/a"));
    }

    void jobReader_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // Null segments are fine while the job is still processing. Once the status is completed,
        // the rows below require a list with at least one line.
        QTest::newRow("processing, null segments")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"processing\",\"segments\":null}") << QString();
        QTest::newRow("completed needs segments")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"completed\",\"segments\":[]}")
            << "The server returned missing or invalid transcript segments.";
        QTest::newRow("completed without segments") << QByteArray("{\"job_id\":\"j\",\"status\":\"completed\"}")
                                                    << "The server returned missing or invalid transcript segments.";
        // Status words are matched by exact case.
        QTest::newRow("capital status") << QByteArray("{\"job_id\":\"j\",\"status\":\"Completed\"}")
                                        << "The server returned an unknown transcription status.";
        QTest::newRow("numeric duration") << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"duration\":3}")
                                          << "The server returned an invalid duration field.";
        // The id in the reply is compared with the one jobReader asks for, "j", so a well-formed
        // reply about job "k" is refused.
        QTest::newRow("another job") << QByteArray("{\"job_id\":\"k\",\"status\":\"pending\"}")
                                     << "The server returned a different transcription job.";
        QTest::newRow("blank segment text")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"completed\",\"segments\":[{\"text\":\"  \"}]}")
            << "The server response is missing text.";
        QTest::newRow("numeric segment timestamp")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"completed\",\"segments\":[{\"text\":\"a\",\"timestamp\":3}]}")
            << "The server returned an invalid timestamp field.";
        // Action timestamps follow their own rule: a number is accepted (see "action numeric
        // timestamp"), though the same number is refused in a segment. A boolean and a list are
        // both refused, but with different messages.
        QTest::newRow("boolean action timestamp")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"action_items\":[{\"text\":\"a\",\"timestamp\":true}]}")
            << "The server returned an invalid action timestamp.";
        QTest::newRow("action items not a list")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"action_items\":{}}")
            << "The server returned invalid action items.";
        QTest::newRow("completed with lines")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"completed\",\"segments\":[{\"text\":\"a\"}],\"summary\":null}")
            << QString();
        // Unknown keys are ignored whatever their type. The camel case jobId is one of them, so
        // its number does not clash with the text in job_id.
        QTest::newRow("extra keys") << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"eta\":{\"s\":3},\"jobId\":5}")
                                    << QString();
        // A required field set to null is reported as missing, while one of the wrong type is
        // reported as invalid, as with the numeric status below.
        QTest::newRow("null job id") << QByteArray("{\"job_id\":null,\"status\":\"pending\"}")
                                     << "The server response is missing job_id.";
        QTest::newRow("no status") << QByteArray("{\"job_id\":\"j\"}") << "The server response is missing status.";
        QTest::newRow("status a number") << QByteArray("{\"job_id\":\"j\",\"status\":1}")
                                         << "The server returned an invalid status field.";
        QTest::newRow("summary a list") << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"summary\":[]}")
                                        << "The server returned an invalid summary field.";
        QTest::newRow("filename a number") << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"filename\":2}")
                                           << "The server returned an invalid filename field.";
        // The shape of the entries is checked in any list that is sent, even for a job still
        // processing, where null would have passed.
        QTest::newRow("segment not an object")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"processing\",\"segments\":[\"a\"]}")
            << "The server returned missing or invalid transcript segments.";
        QTest::newRow("segment speaker a number")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"completed\",\"segments\":[{\"text\":\"a\",\"speaker\":1}]}")
            << "The server returned an invalid speaker field.";
        QTest::newRow("segment without text")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"completed\",\"segments\":[{\"speaker\":\"A\"}]}")
            << "The server response is missing text.";
        QTest::newRow("action quote an object")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"action_items\":[{\"text\":\"a\",\"quote\":{}}]}")
            << "The server returned an invalid quote field.";
        QTest::newRow("action timestamp a list")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"action_items\":[{\"text\":\"a\",\"timestamp\":[]}]}")
            << "The server returned an invalid timestamp field.";
        QTest::newRow("action numeric timestamp")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"action_items\":[{\"text\":\"a\",\"timestamp\":12}]}")
            << QString();
        QTest::newRow("action item a text")
            << QByteArray("{\"job_id\":\"j\",\"status\":\"pending\",\"action_items\":[\"a\"]}")
            << "The server returned invalid action items.";
    }
    void jobReader()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        try {
            const TranscriptionJob job = TranscriptionReplies::job(body, QStringLiteral("j"));
            QVERIFY2(error.isEmpty(), "accepted a bad job");
            QCOMPARE(job.id, QStringLiteral("j"));
            // The accepted rows either leave out the summary or set it to null, and both must read
            // as no value. A good row with a real summary would fail here.
            QVERIFY(!job.summary);
        } catch (const TranscriptionAPIError& e) {
            QCOMPARE(e.text(), error);
        }
    }

    // A merged job is taken whatever its id and status say; its lines are read as the service sent them.
    void mergedJobReadsItsLines()
    {
        // Passing no expected id selects the merged reading. The status is the number 7, a type
        // the "status a number" row refuses for an ordinary job, and it must come out as
        // completed.
        const TranscriptionJob job = TranscriptionReplies::job(
            R"({"job_id":"m","status":7,"filename":"a.m4a","segments":[{"speaker":"Ann","timestamp":"00:01","text":"Hi","part":"1"}],)"
            R"("action_items":[{"text":"Send","quote":"q","timestamp":5}],"duration":"1:00"})",
            QString());
        QCOMPARE(job.status, QStringLiteral("completed"));
        QCOMPARE(job.filename, QStringLiteral("a.m4a"));
        QCOMPARE(job.segments.size(), 1);
        QCOMPARE(job.segments.first().speaker, QStringLiteral("Ann"));
        QCOMPARE(job.segments.first().timestamp, QStringLiteral("00:01"));
        QCOMPARE(job.segments.first().text, QStringLiteral("Hi"));
        QCOMPARE(job.segments.first().part, QStringLiteral("1"));
        QCOMPARE(job.actionItems.size(), 1);
        QCOMPARE(job.actionItems.first().text, QStringLiteral("Send"));
        QCOMPARE(job.actionItems.first().quote, std::optional<QString>(QStringLiteral("q")));
        QCOMPARE(job.duration, std::optional<QString>(QStringLiteral("1:00")));
    }

    void speakerAndAnalysisReaders_data()
    {
        QTest::addColumn<bool>("analysis"); // else a speaker identification
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("speakers") << false << QByteArray(R"({"segments":[{"text":"a"}],"x":1})") << QString();
        QTest::newRow("speakers none") << false << QByteArray(R"({"segments":[]})")
                                       << "The server returned missing or invalid transcript segments.";
        QTest::newRow("speakers absent") << false << QByteArray("{}")
                                         << "The server returned missing or invalid transcript segments.";
        QTest::newRow("speakers a text") << false << QByteArray(R"({"segments":"a"})")
                                         << "The server returned missing or invalid transcript segments.";
        QTest::newRow("analysis") << true << QByteArray(R"({"summary":"s","actionItems":[{"text":"a"}],"x":1})")
                                  << QString();
        // Both keys must be present, but either may be null. Leaving summary out is refused in the
        // next row, so null and absent are not the same here.
        QTest::newRow("analysis nulls") << true << QByteArray(R"({"summary":null,"actionItems":null})") << QString();
        QTest::newRow("analysis without summary") << true << QByteArray(R"({"actionItems":[]})")
                                                  << "The server returned an invalid analysis.";
        // The analysis reply spells its list actionItems, while job replies use action_items. The
        // snake case key is ignored as unknown, which leaves the required one absent.
        QTest::newRow("analysis snake key") << true << QByteArray(R"({"summary":"s","action_items":[]})")
                                            << "The server returned an invalid analysis.";
        QTest::newRow("analysis summary a number") << true << QByteArray(R"({"summary":1,"actionItems":[]})")
                                                   << "The server returned an invalid summary field.";
        QTest::newRow("analysis items an object") << true << QByteArray(R"({"summary":"s","actionItems":{}})")
                                                  << "The server returned invalid action items.";
        QTest::newRow("analysis not JSON") << true << QByteArray("") << "The server returned invalid JSON.";
    }
    void speakerAndAnalysisReaders()
    {
        QFETCH(bool, analysis);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        try {
            if (analysis) {
                const TranscriptionAnalysis read = TranscriptionReplies::analysis(body);
                QVERIFY2(error.isEmpty(), "accepted a bad analysis");
                // Ties the two accepted rows to one check: the row with a summary carries one
                // action item, and the row of nulls must give no summary and an empty list.
                QCOMPARE(read.actionItems.size(), read.summary ? 1 : 0);
            } else {
                const QList<NativeTranscriptSegment> lines = TranscriptionReplies::speakerSegments(body);
                QVERIFY2(error.isEmpty(), "accepted bad speakers");
                QCOMPARE(lines.size(), 1);
            }
        } catch (const TranscriptionAPIError& e) {
            QCOMPARE(e.text(), error);
            QCOMPARE(e.kind(), TranscriptionAPIError::Kind::InvalidResponse);
        }
    }

    // The message comes from detail when that is non-empty text, or from detail.message when
    // detail is an object with a text message. Anything else falls back to the status code, so 422
    // with a list gives "Server error (422).".
    void errorMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << 500 << QByteArray("oops") << "Server error (500).";
        QTest::newRow("empty detail") << 500 << QByteArray("{\"detail\":\"\"}") << "Server error (500).";
        QTest::newRow("detail message") << 422 << QByteArray("{\"detail\":{\"message\":\"Too big\"}}") << "Too big";
        QTest::newRow("detail list") << 422 << QByteArray("{\"detail\":[{\"msg\":\"x\"}]}") << "Server error (422).";
        QTest::newRow("detail text") << 409 << QByteArray("{\"detail\":\"Busy\"}") << "Busy";
        // A message at the top level is not used as a substitute: "x" is ignored and the status
        // code is shown.
        QTest::newRow("detail a number") << 400 << QByteArray("{\"detail\":4,\"message\":\"x\"}") << "Server error (400).";
        QTest::newRow("message a number") << 400 << QByteArray("{\"detail\":{\"message\":4}}") << "Server error (400).";
        QTest::newRow("array") << 502 << QByteArray("[\"Busy\"]") << "Server error (502).";
    }
    void errorMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QCOMPARE(TranscriptionReplies::errorMessage(status, body), message);
    }

    // The upload plan request, byte for byte, with the boundary of its header.
    void presignSendsTheExactForm()
    {
        NetFixture f;
        standin::installTranscriptionRoutes(f.server);
        auto client = clientFor(f);
        const auto ticket = await(client->presignMultipart(QStringLiteral("Board \"Q1\".m4a"), 12));
        QCOMPARE(ticket.parts.size(), 1);
        const standin::Request sent = f.server.last();
        QCOMPARE(sent.target, QByteArray("/transcribe/presign-multipart"));
        const QByteArray type = sent.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary="));
        // The boundary is read from the header and used to rebuild the body below, so the test
        // fails if header and body disagree. The prefix check above guarantees that the first
        // equals sign is the one before the boundary.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        QCOMPARE(boundary.size(), 36);
        QCOMPARE(boundary, boundary.toUpper());
        QCOMPARE(sent.body, TranscriptionReplies::presignBody(QStringLiteral("Board \"Q1\".m4a"), 12, boundary));
        // The same bytes are spelled out by hand, because the comparison above uses the client's
        // own body builder and would not notice a mistake in it. The quotes in the file name are
        // sent unescaped: the name is the content of a form part, not a header parameter.
        QCOMPARE(sent.body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\n"
                                + QByteArray("Board \"Q1\".m4a") + "\r\n--" + boundary
                                + "\r\nContent-Disposition: form-data; name=\"file_size\"\r\n\r\n12\r\n--" + boundary
                                + "--\r\n");
        // The test sets no token itself, so tok-1 is the one the fixture starts with.
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
    }

    // Without a token nothing goes out; a 401 renews the session once and resends.
    void signedOutAndRenewal()
    {
        NetFixture f;
        standin::installTranscriptionRoutes(f.server);
        auto client = clientFor(f);
        f.tokens.removeTokens();
        const auto refused = awaitError<TranscriptionAPIError>(client->startS3(QStringLiteral("j1")));
        QCOMPARE(refused.kind(), TranscriptionAPIError::Kind::Unauthenticated);
        QVERIFY(refused.isRefusal());
        // The refusal must come before any traffic: an error returned after a request had gone out
        // would fail here.
        QCOMPARE(f.server.requests().size(), 0);

        f.tokens.setTokens(QStringLiteral("old"), QStringLiteral("refresh"));
        f.refresher.result = true;
        // The renewal swaps the stored token from inside the refresher, so the resent request must
        // read the store again. A client that reused the header of its first try would send
        // "Bearer old" and fail below.
        f.refresher.onRefresh = [&f] { f.tokens.setTokens(QStringLiteral("new"), QStringLiteral("refresh")); };
        // Scripted replies for one route are used in the order they are added: the first request
        // gets the 401 and the resend gets the pending job.
        f.server.script("GET", "/transcribe/status/*", Reply::detail(401, "expired"));
        f.server.script("GET", "/transcribe/status/*",
                        Reply::json(QJsonObject{{"job_id", "a/b"}, {"status", "pending"}}));
        const TranscriptionJob job = await(client->status(QStringLiteral("a/b")));
        QCOMPARE(job.status, QStringLiteral("pending"));
        const auto sent = f.server.requests("GET", "/transcribe/status/*");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer new"));
        // The slash in the id is percent-encoded, so "a/b" stays one path segment. Sent as it is,
        // it would add a level to the path and address something else.
        QCOMPARE(sent.at(0).target, QByteArray("/transcribe/status/a%2Fb"));
    }

    void statusErrorsKeepTheirCode()
    {
        // No standard routes are installed here; each call is answered by the reply scripted just
        // before it.
        NetFixture f;
        auto client = clientFor(f);
        f.server.script("POST", "/transcribe/cancel/*", Reply::detail(404, "gone"));
        const auto gone = awaitError<TranscriptionAPIError>(client->cancel(QStringLiteral("j")));
        QVERIFY(gone.isStatus(404));
        QCOMPARE(gone.text(), QStringLiteral("gone"));
        f.server.script("POST", "/transcribe/complete-multipart/*", Reply::text("", 200));
        await(client->completeMultipart(QStringLiteral("j"), QStringLiteral("u"), {{1, "\"e1\""}, {2, "\"e2\""}}));
        // Parsed objects are compared, so key order does not matter, but the order of the parts
        // does. The quotes are part of each etag and must reach the service unchanged.
        QCOMPARE(QJsonDocument::fromJson(f.server.last().body).object(),
                 QJsonObject({{"upload_id", "u"},
                              {"parts", QJsonArray{QJsonObject{{"part_number", 1}, {"etag", "\"e1\""}},
                                                   QJsonObject{{"part_number", 2}, {"etag", "\"e2\""}}}}}));
        QVERIFY(!f.server.last().hasHeader("X-Time-Zone"));

        f.server.script("POST", "/transcribe/abort-multipart/*", Reply::text("", 204));
        await(client->abortMultipart(QStringLiteral("j"), QStringLiteral("u \"2\"")));
        // Compared as bytes to show that the quotes inside the upload id are escaped: u "2" goes
        // out with a backslash before each quote.
        QCOMPARE(f.server.last().body, QByteArray("{\"upload_id\":\"u \\\"2\\\"\"}"));
    }
};
// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp. It
// has to come after the class, since the generated code uses the full definition.
BOARDLYN_TEST(JobClientTest)
#include "JobClientTest.moc"
