/*
 * Sends requests to a locally started server and checks the JSON, event streams and files it
 * answers with, from meeting capture and minutes to letterheads and seeded demo data. Where
 * needed, a test first shapes the server in process, through calls such as setCaptureScript or
 * seedDemo, then goes through call or uploadFile, which wait for the reply and flatten it into a
 * status and a body. Work that continues in the server after a reply is awaited by polling with
 * the QTRY macros. Server and client are rebuilt around each test and data row, so no test may
 * lean on another.
 */
#include "Seed.h"
#include "StandIn.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include <QHttpMultiPart>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace standin;

namespace {
// A call's outcome, copied out of its reply so that it outlives it. The status stays 0 when no
// HTTP status came back, and json() gives an empty object for a body that is not a JSON object, so
// lookups on such an answer yield empty values instead of failing on the spot.
struct Answer {
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// One signed-in call to the stand-in, waited for.
Answer callService(QNetworkAccessManager& nam, const StandIn& server, const QByteArray& method, const QString& path,
                   const QJsonValue& body = {})
{
    // The path is joined on as text, so it must start with a slash and already carry any
    // percent-encoding it needs.
    QNetworkRequest request(QUrl(server.baseUrl().toString() + path));
    request.setRawHeader("Authorization", "Bearer demo-token");
    QByteArray bytes;
    if (!body.isUndefined()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        bytes = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    }
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, bytes));
    // A reply that has already finished will not emit the signal again, so waiting on it would use
    // up the full ten seconds. A wait that times out is not reported here; it shows in the
    // caller's check of the status or the body.
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(10000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// A file sent as the app sends uploads: one multipart part named "file".
Answer uploadFile(QNetworkAccessManager& nam, const StandIn& server, const QByteArray& method, const QString& path,
                  const QString& fileName, const QByteArray& bytes)
{
    // The form has no parent yet, because the reply that will own it does not exist until the
    // request is sent. It must not live on the stack or be deleted earlier, as Qt reads from it
    // while the upload is running.
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // The file name is put between the quotes as it stands, so it must not contain a double quote
    // itself.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    part.setBody(bytes);
    form->append(part);
    // No content type is set on the request: Qt fills in multipart/form-data with the boundary it
    // generated for the form, and a hand-written header would have to repeat that boundary
    // exactly.
    QNetworkRequest request(QUrl(server.baseUrl().toString() + path));
    request.setRawHeader("Authorization", "Bearer demo-token");
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, form));
    // From here the form is deleted together with the reply, after the transfer that reads it.
    form->setParent(reply.get());
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(10000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// Builds one spoken line in the shape the capture script takes, an object with speaker and text.
// Both arguments are read as UTF-8.
QJsonObject line(const char* speaker, const char* text)
{
    return QJsonObject{{QStringLiteral("speaker"), QString::fromUtf8(speaker)}, {QStringLiteral("text"), QString::fromUtf8(text)}};
}

// Keeps one entry per segment, in order. A segment without a text gives an empty string rather
// than being skipped, so the list has the same length as the array and a missing text shows up in
// a comparison.
QStringList texts(const QJsonArray& segments)
{
    QStringList out;
    for (const QJsonValue& segment : segments)
        out.append(segment.toObject().value(QStringLiteral("text")).toString());
    return out;
}

// The text the "chunk" events of a minutes stream make.
QString streamedMinutes(const QByteArray& stream)
{
    // Works row by row and does not look at event names: a data row with a text field adds to the
    // result, and one without it adds nothing. For the row data: {"text":"Hi"} the first six
    // characters are cut off, the rest is parsed as JSON and Hi is appended.
    QString out;
    for (const QByteArray& row : stream.split('\n'))
        if (row.startsWith("data: "))
            out += QJsonDocument::fromJson(row.mid(6)).object().value(QStringLiteral("text")).toString();
    return out;
}

// The object at `offset` of a PDF, up to its "endobj".
QByteArray pdfObject(const QByteArray& pdf, qsizetype offset)
{
    // The length is the distance from the offset to the next endobj, so the result starts at the
    // object's own "n 0 obj" line and leaves the closing keyword out. The offset must be the start
    // of an object, as taken from the cross-reference table.
    return pdf.mid(offset, pdf.indexOf("endobj", offset) - offset);
}
} // namespace

// The stand-in's demo behaviour: what a newcomer meets in scripts/run, answered through the real HTTP stack.
class DemoServiceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StandIn> server;
    // Declared after the server so that it is also destroyed before it when the test object goes
    // away, the same order cleanup uses.
    std::unique_ptr<QNetworkAccessManager> nam;

    Answer call(const QByteArray& method, const QString& path, const QJsonValue& body = {})
    {
        return callService(*nam, *server, method, path, body);
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test runs init before each test function and each data row, so histories, schedules
        // and letterheads set by one case are gone in the next. Counts such as the single
        // scheduled meeting in platformByHost depend on this.
        server = std::make_unique<StandIn>();
        installServiceRoutes(*server);
        QVERIFY(server->start());
        nam = std::make_unique<QNetworkAccessManager>();
    }
    void cleanup()
    {
        // The client goes first, so its connections are closed while the server they lead to still
        // exists.
        nam.reset();
        server.reset();
    }

    // Lines arrive while the room is recorded; a stop keeps what was heard and finishes into a saved meeting.
    void liveCaptureHearsLinesThenFinishesIntoAMeeting()
    {
        setCaptureScript(*server, CaptureScript{QJsonArray{line("Ama", "Let us begin."), line("Kofi", "The accounts are in the pack."),
                                                           line("Ama", "Agreed."), line("Kofi", "Closing.")},
                                                30, 0, 0});
        // The session id is the handle for the later status and stop calls. If the call failed,
        // the JSON is empty and so is the id, which the next check catches before it is used in a
        // path.
        const QString id = call("POST", QStringLiteral("/meetings/capture/live"), QJsonObject{{"title", "Board"}})
                               .json().value(QStringLiteral("session_id")).toString();
        QVERIFY(!id.isEmpty());
        QJsonObject session;
        // The macro evaluates its expression again on each try, so each poll is a new GET and
        // session keeps the latest answer. The assignment inside the expression is what lets the
        // checks below look at the same snapshot that met the condition.
        QTRY_VERIFY((session = call("GET", QStringLiteral("/meetings/capture/") + id).json())
                        .value(QStringLiteral("segments")).toArray().size() >= 2);
        QCOMPARE(session.value(QStringLiteral("status")).toString(), QStringLiteral("recording"));
        // More than two lines may have arrived by the time the poll succeeds, so only the first
        // two are compared.
        QCOMPARE(texts(session.value(QStringLiteral("segments")).toArray()).mid(0, 2),
                 (QStringList{QStringLiteral("Let us begin."), QStringLiteral("The accounts are in the pack.")}));

        QCOMPARE(call("POST", QStringLiteral("/meetings/capture/%1/stop").arg(id)).status, 200);
        // The stop is answered before the meeting is necessarily saved, so the session is polled
        // until it reports completed. Only then is its transcript_id read, from the snapshot of
        // the last poll.
        QTRY_COMPARE((session = call("GET", QStringLiteral("/meetings/capture/") + id).json())
                         .value(QStringLiteral("status")).toString(),
                     QStringLiteral("completed"));
        const QString transcript = session.value(QStringLiteral("transcript_id")).toString();
        QVERIFY(!transcript.isEmpty());
        const QJsonObject meeting = call("GET", QStringLiteral("/history/") + transcript).json();
        QCOMPARE(meeting.value(QStringLiteral("title")).toString(), QStringLiteral("Board"));
        // The meeting holds the lines heard before the stop, no more.
        const QStringList heard = texts(session.value(QStringLiteral("segments")).toArray());
        // How many of the four scripted lines were heard depends on timing, so no exact number is
        // expected. What must hold is that the saved meeting and the finished session list the
        // same lines in the same order.
        QVERIFY(heard.size() >= 2);
        QCOMPARE(texts(meeting.value(QStringLiteral("segments")).toArray()), heard);
        // Reads the server's own list instead of a route: the meeting just saved must stand at the
        // front of the history.
        QCOMPARE(history(*server).first().toObject().value(QStringLiteral("id")).toString(), transcript);
    }

    // A stop before anything was said saves no empty meeting: the session fails with the reason.
    void silentCaptureSavesNoMeeting()
    {
        setCaptureScript(*server, CaptureScript{QJsonArray{line("Ama", "Hello.")}, 60'000, 0, 0});
        const QString id = call("POST", QStringLiteral("/meetings/capture/live"), QJsonObject{{"title", "Quiet"}})
                               .json().value(QStringLiteral("session_id")).toString();
        // Counted before the stop, since the stop is the step that could add a meeting. Taken
        // afterwards, the number might already include one and the comparison at the end would
        // prove nothing.
        const qsizetype before = history(*server).size();
        call("POST", QStringLiteral("/meetings/capture/%1/stop").arg(id));
        QTRY_COMPARE(call("GET", QStringLiteral("/meetings/capture/") + id).json().value(QStringLiteral("status")).toString(),
                     QStringLiteral("failed"));
        // Compared only once the session has reached its final status, so a meeting saved while it
        // was finishing would be counted.
        QCOMPARE(history(*server).size(), before);
    }

    // The notetaker is joining, then in the meeting with lines counted; its platform is its link's host.
    void notetakerJoinsAndHears()
    {
        setCaptureScript(*server, CaptureScript{QJsonArray{line("A", "one"), line("B", "two")}, 20, 1000, 0});
        call("POST", QStringLiteral("/meetings/capture"),
             QJsonObject{{"meeting_url", "https://us02web.zoom.us/j/812"}, {"title", "Audit committee"}});
        // Asked straight after the notetaker is sent, while it is expected still to be joining.
        // The session is found through the active route here, without its id.
        QJsonObject active = call("GET", QStringLiteral("/meetings/capture/active")).json().value(QStringLiteral("session")).toObject();
        QCOMPARE(active.value(QStringLiteral("status")).toString(), QStringLiteral("joining"));
        QCOMPARE(active.value(QStringLiteral("platform")).toString(), QStringLiteral("zoom"));
        // The script holds two lines, so the count comes to rest at 2 and an exact comparison
        // cannot be overtaken between two polls. The last poll's answer then also serves the
        // status check.
        QTRY_COMPARE((active = call("GET", QStringLiteral("/meetings/capture/active")).json().value(QStringLiteral("session")).toObject())
                         .value(QStringLiteral("segment_count")).toInt(),
                     2);
        QCOMPARE(active.value(QStringLiteral("status")).toString(), QStringLiteral("in_meeting"));
    }

    void platformByHost_data()
    {
        // A plain string literal streamed into a row becomes a QString, which is why the link
        // column has that type, while the platform cells are wrapped in QJsonValue to allow null.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QJsonValue>("platform");
        QTest::newRow("zoom") << "https://zoom.us/j/81234567890" << QJsonValue("zoom");
        QTest::newRow("zoom subdomain") << "https://us02web.zoom.us/j/8" << QJsonValue("zoom");
        QTest::newRow("teams") << "https://teams.microsoft.com/l/meetup-join/abc" << QJsonValue("teams");
        QTest::newRow("meet") << "https://meet.google.com/abc-defg-hij" << QJsonValue("meet");
        QTest::newRow("webex") << "https://acme.webex.com/meet/x" << QJsonValue("webex");
        // The host ends in the letters zoom.us but is neither that domain nor a subdomain of it. A
        // bare suffix test would call it zoom; the match has to respect the dot between labels.
        QTest::newRow("host that only ends alike") << "https://notzoom.us/j/1" << QJsonValue(QJsonValue::Null);
        // Here the host is example.com and the known name stands only in the path, so a search
        // through the whole link would give the wrong platform.
        QTest::newRow("name in the path") << "https://example.com/zoom.us/j/1" << QJsonValue(QJsonValue::Null);
    }
    // Both a notetaker sent now and one scheduled carry the platform of their link.
    void platformByHost()
    {
        QFETCH(QString, link);
        QFETCH(QJsonValue, platform);
        const QString id = call("POST", QStringLiteral("/meetings/capture"), QJsonObject{{"meeting_url", link}, {"title", "Now"}})
                               .json().value(QStringLiteral("session_id")).toString();
        // For an unknown host the platform must be present and null. A missing key reads as
        // Undefined, which does not compare equal to Null, so leaving the field out would fail the
        // row.
        QCOMPARE(captureSession(*server, id).value(QStringLiteral("platform")), platform);
        call("POST", QStringLiteral("/meetings/schedule"),
             QJsonObject{{"meetings", QJsonArray{QJsonObject{{"meeting_url", link}, {"title", "Later"},
                                                             {"start_time", "2026-06-01T09:00:00Z"}}}}});
        const QJsonArray scheduled = call("GET", QStringLiteral("/meetings/scheduled")).json().value(QStringLiteral("meetings")).toArray();
        // Guards the first() below and shows that one request with one entry schedules exactly one
        // meeting; the server is new for this row.
        QCOMPARE(scheduled.size(), 1);
        QCOMPARE(scheduled.first().toObject().value(QStringLiteral("platform")), platform);
    }

    void templateInspection_data()
    {
        // Columns are the uploaded bytes, the expected status and the expected look. The look is
        // compared as a whole object, so a row must name each key the service returns; refused
        // rows leave it empty because it is not consulted for them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("look");
        const auto lines = [](const QStringList& texts) { return QJsonObject{{"lines", QJsonArray::fromStringList(texts)}}; };
        // Made with the zip tool: deflated parts, as Word writes them.
        QTest::newRow("Word file") << fixture(QStringLiteral("board-template.docx")) << 200
                                   << QJsonObject{{"header", lines({"Marula Company Secretaries", "22 Adeola Odeku Street, Lagos"})},
                                                  {"footer", lines({"Registered in Nigeria, RC 1046423"})},
                                                  {"has_letterhead", true},
                                                  {"body_font", "Garamond"},
                                                  {"numbered", true},
                                                  {"title_align", "center"},
                                                  {"placeholder", true},
                                                  {"old_minutes", true}};
        // Without header and footer lines the expected look has no header or footer key at all,
        // and has_letterhead is false. Together with the row above, both deflated and uncompressed
        // zip parts are read.
        QTest::newRow("stored package without a header")
            << wordTemplateDocx({}, {}, {QStringLiteral("Minutes")}) << 200
            << QJsonObject{{"has_letterhead", false}, {"body_font", "Cambria"}, {"numbered", true},
                           {"title_align", "center"}, {"placeholder", false}, {"old_minutes", false}};
        QTest::newRow("text file") << QByteArray("Minutes template\n") << 422 << QJsonObject{};
        // These bytes open with the zip signature and even contain the name of the document part,
        // but there is no archive behind them. A check of the first bytes or a search for the name
        // would accept them; the package has to be opened.
        QTest::newRow("zip magic alone") << QByteArray("PK\x03\x04word/document.xml", 22) << 422 << QJsonObject{};
        QTest::newRow("zip without a document") << storedZip({{QStringLiteral("notes.txt"), "hello"}}) << 422 << QJsonObject{};
    }
    // The template is read as the service reads it; anything that is not a Word package is refused with its reason.
    void templateInspection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QJsonObject, look);
        // The upload is named board.docx in each row, the text file included, so a refusal must
        // come from the content and not from the file extension.
        const Answer answer = uploadFile(*nam, *server, "POST", QStringLiteral("/minutes/templates/inspect"),
                                         QStringLiteral("board.docx"), bytes);
        QCOMPARE(answer.status, status);
        if (status == 200)
            QCOMPARE(answer.json().value(QStringLiteral("look")).toObject(), look);
        else
            QVERIFY(answer.json().value(QStringLiteral("detail")).toString().contains(QStringLiteral("Word document")));
    }

    // A letterhead is read from a Word file's header and footer; a PDF or an image is taken; a text file is refused.
    void letterheadInspection()
    {
        // The same Word fixture as in the template test, sent to the letterhead route, which
        // returns its findings under view rather than look.
        const Answer word = uploadFile(*nam, *server, "POST", QStringLiteral("/minutes/letterhead/inspect"),
                                       QStringLiteral("paper.docx"), fixture(QStringLiteral("board-template.docx")));
        QCOMPARE(word.status, 200);
        const QJsonObject view = word.json().value(QStringLiteral("view")).toObject();
        QCOMPARE(view.value(QStringLiteral("header")).toObject().value(QStringLiteral("lines")).toArray().first().toString(),
                 QStringLiteral("Marula Company Secretaries"));
        QCOMPARE(view.value(QStringLiteral("footer")).toObject().value(QStringLiteral("lines")).toArray(),
                 QJsonArray{QStringLiteral("Registered in Nigeria, RC 1046423")});
        // Nine bytes holding just a PDF's opening line are enough for a 200, so the route must not
        // demand a complete, parseable document.
        QCOMPARE(uploadFile(*nam, *server, "POST", QStringLiteral("/minutes/letterhead/inspect"), QStringLiteral("head.pdf"),
                            "%PDF-1.4\n")
                     .status,
                 200);
        const Answer text = uploadFile(*nam, *server, "POST", QStringLiteral("/minutes/letterhead/inspect"),
                                       QStringLiteral("notes.txt"), "our letterhead\n");
        QCOMPARE(text.status, 422);
        QVERIFY(!text.json().value(QStringLiteral("detail")).toString().isEmpty());
    }

    // Saving typed details is followed by a DELETE of any uploaded file: the typed details stay the letterhead.
    void typedLetterheadSurvivesTheFollowingDelete()
    {
        // The typed details travel through the practice profile, not a letterhead route: firm_name
        // is what later appears as the letterhead's name.
        call("PUT", QStringLiteral("/practice/profile"), QJsonObject{{"firm_name", "Marula Secretaries"}, {"address", "Lagos"}});
        QCOMPARE(call("DELETE", QStringLiteral("/minutes/letterhead")).json().value(QStringLiteral("letterhead")).toObject()
                     .value(QStringLiteral("source")).toString(),
                 QStringLiteral("typed"));
        // Asked again through the layout route, to show that the details are still held by the
        // server and were not merely echoed in the DELETE's answer.
        const QJsonObject letterhead = call("GET", QStringLiteral("/minutes/layout")).json().value(QStringLiteral("letterhead")).toObject();
        QCOMPARE(letterhead.value(QStringLiteral("source")).toString(), QStringLiteral("typed"));
        QCOMPARE(letterhead.value(QStringLiteral("name")).toString(), QStringLiteral("Marula Secretaries"));

        // Removing an uploaded file leaves the typed details in its place.
        setUploadedLetterhead(*server, QJsonObject{{"source", "uploaded"}, {"name", "paper.pdf"}, {"footer", false}});
        // Depends on the PUT at the top of the test, whose details the same server still has to
        // hold once the uploaded entry is removed.
        QCOMPARE(call("DELETE", QStringLiteral("/minutes/letterhead")).json().value(QStringLiteral("letterhead")).toObject()
                     .value(QStringLiteral("source")).toString(),
                 QStringLiteral("typed"));
    }

    // The PDF download is a whole document: every cross-reference lands on its object, and the catalogue has pages.
    void minutesPdfIsAWholeDocument()
    {
        const Answer answer = call("POST", QStringLiteral("/minutes/download"), QJsonObject{{"format", "pdf"}, {"minutes", "# M"}});
        QCOMPARE(answer.status, 200);
        const QByteArray& pdf = answer.body;
        QVERIFY(pdf.startsWith("%PDF-1."));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        // Anchored at the end of the file, so the number taken is the one directly in front of the
        // final end marker. It is the byte offset of the cross-reference table.
        static const QRegularExpression startRe(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
        // Latin-1 turns each byte into one character, so binary data in the file cannot break the
        // conversion. The offsets themselves are applied to the bytes, not to this string.
        const QRegularExpressionMatch start = startRe.match(QString::fromLatin1(pdf));
        QVERIFY(start.hasMatch());
        const qsizetype xref = start.captured(1).toLongLong();
        QVERIFY(pdf.mid(xref).startsWith("xref"));
        // "xref\n0 <count>\n" then one 20-byte entry per object; each in-use entry points at "<n> 0 obj".
        const QList<QByteArray> head = pdf.mid(xref, 64).split('\n');
        // The second row reads "0 7" for a table of seven entries, and the part after the space is
        // the count. A malformed row gives 0, which the next check refuses. More than 3 means the
        // reserved entry 0 plus at least three objects.
        const int count = head.value(1).split(' ').value(1).trimmed().toInt();
        QVERIFY(count > 3);
        // Steps over the two heading rows and their line feeds. With "xref" and "0 7" that is 4 +
        // 1 + 3 + 1 = 9 bytes, so entry 0 starts 9 bytes after the table's offset and entry 1
        // starts 20 bytes later, at 29.
        const qsizetype entries = xref + head.value(0).size() + 1 + head.value(1).size() + 1;
        // Slot 0 stands for the table's reserved first entry, so that an object's number is also
        // its index in this list.
        QList<qsizetype> offsets{0};
        for (int n = 1; n < count; ++n) {
            // An entry is ten digits of offset, a space, five digits of generation, a space, the
            // letter n or f and a two-byte line ending: 10 + 1 + 5 + 1 + 1 + 2 = 20. Trimming
            // removes the ending, so the letter comes last.
            const QByteArray entry = pdf.mid(entries + qsizetype(n) * 20, 20);
            QVERIFY2(entry.trimmed().endsWith('n'), entry.constData());
            offsets.append(entry.left(10).toLongLong());
            QVERIFY2(pdf.mid(offsets.last()).startsWith(QByteArray::number(n) + " 0 obj"), entry.constData());
        }
        static const QRegularExpression rootRe(QStringLiteral("/Root (\\d+) 0 R"));
        // The search begins at the table, which keeps it to the trailer that follows and away from
        // similar text in page content.
        const QRegularExpressionMatch root = rootRe.match(QString::fromLatin1(pdf.mid(xref)));
        QVERIFY(root.hasMatch());
        const QByteArray catalog = pdfObject(pdf, offsets.value(root.captured(1).toInt()));
        QVERIFY(catalog.contains("/Type /Catalog"));
        static const QRegularExpression pagesRe(QStringLiteral("/Pages (\\d+) 0 R"));
        // Follows the references as a reader would: the trailer names the catalogue, the catalogue
        // names the page tree, and the offsets list turns each object number into a position.
        const QByteArray pages = pdfObject(pdf, offsets.value(pagesRe.match(QString::fromLatin1(catalog)).captured(1).toInt()));
        static const QRegularExpression countRe(QStringLiteral("/Count (\\d+)"));
        QVERIFY(countRe.match(QString::fromLatin1(pages)).captured(1).toInt() >= 1);
    }

    // The minutes follow the brief: attendance, action items and the off-record part left out, resolutions numbered.
    void minutesFollowTheBrief()
    {
        setMinutesStreamPacing(*server, 1 << 20, 0);
        const QString plain = streamedMinutes(call("POST", kMinutesStreamPath, QJsonObject{{"title", "Board"}}).body);
        // The minutes without a brief are the control. They must contain the very passages the
        // brief removes, otherwise the negative checks further down would pass on text that never
        // had them.
        QVERIFY(plain.contains(QStringLiteral("**Present:**")));
        QVERIFY(plain.contains(QStringLiteral("Action items")));
        QVERIFY(plain.contains(QStringLiteral("Port Harcourt")));
        QVERIFY(!plain.contains(QStringLiteral("Resolution 2026/")));

        // The instructions are free sentences, some with a full stop and some without, so they
        // have to be recognised by their wording.
        const QJsonArray brief{QStringLiteral("Leave out the attendance and apologies."), QStringLiteral("Do not list action items."),
                               QStringLiteral("Leave out the off-record discussion"),
                               QStringLiteral("Number resolutions 2026/01 onwards")};
        const QString briefed =
            streamedMinutes(call("POST", kMinutesStreamPath, QJsonObject{{"title", "Board"}, {"instructions", brief}}).body);
        // Searches without the bold marks used above, so the heading is caught in whatever
        // formatting it might remain.
        QVERIFY(!briefed.contains(QStringLiteral("Present:")));
        QVERIFY(!briefed.contains(QStringLiteral("Action items")));
        QVERIFY(!briefed.contains(QStringLiteral("Port Harcourt")));
        QVERIFY(briefed.contains(QStringLiteral("Resolution 2026/01: ")));
        // Seeing 05 as well as 01 shows that the number advances from one resolution to the next
        // and keeps its two digits.
        QVERIFY(briefed.contains(QStringLiteral("Resolution 2026/05: ")));
        // Ordinary content must survive, so that minutes emptied by the brief do not pass.
        QVERIFY(briefed.contains(QStringLiteral("First Harbour Bank")));
    }

    // The assistant proposes edits that change the document it was sent; with no document it only answers.
    void assistantProposesEdits()
    {
        // The text holds four wordy phrases: "a number of", "in order to" and "prior to" twice.
        // They are to become "several", "to" and "before", which gives the four changes the reply
        // has to mention.
        const QString document = QStringLiteral("# Minutes\n\nThen a number of steps were taken in order to cut costs prior "
                                                "to the audit, and prior to the next meeting.");
        for (const QString& path : {QStringLiteral("/ai/word-agent"), QStringLiteral("/ai/word-agent/stream")}) {
            const Answer answer = call("POST", path, QJsonObject{{"instruction", "Tighten it"}, {"document", document}});
            QCOMPARE(answer.status, 200);
            // For the streaming route the body is a series of event rows and not one JSON
            // document, so this is empty until the row carrying "done" supplies the real reply.
            QJsonObject reply = answer.json();
            if (path.endsWith(QLatin1String("stream")))
                for (const QByteArray& row : answer.body.split('\n'))
                    if (row.contains("\"done\""))
                        reply = QJsonDocument::fromJson(row.mid(6)).object().value(QStringLiteral("done")).toObject();
            QString edited = document;
            // Edits are applied in the order given, each to the first match in the text as already
            // changed. If two edits look for the same words, the second finds the next occurrence
            // because the first is gone.
            for (const QJsonValue& edit : reply.value(QStringLiteral("edits")).toArray()) {
                const QString find = edit.toObject().value(QStringLiteral("find")).toString();
                const qsizetype at = edited.indexOf(find);
                // Each find text must occur literally in the current document. Without this check
                // a miss would pass -1 on to replace.
                QVERIFY2(at >= 0, qPrintable(find));
                edited.replace(at, find.size(), edit.toObject().value(QStringLiteral("replace")).toString());
            }
            QCOMPARE(edited, QStringLiteral("# Minutes\n\nThen several steps were taken to cut costs before the audit, and "
                                            "before the next meeting."));
            QVERIFY(reply.value(QStringLiteral("reply")).toString().contains(QStringLiteral("4")));
        }
        // The edits key must be absent, not just an empty list, when no document was sent.
        QVERIFY(!call("POST", QStringLiteral("/ai/word-agent"), QJsonObject{{"instruction", "Hi"}}).json().contains(QStringLiteral("edits")));
    }

    // The demo's newest meeting is a whole board meeting: many lines, five speakers, forty minutes, its summary,
    // actions with owners and due dates, and minutes.
    void demoSeedHoldsAWholeBoardMeeting()
    {
        seedDemo(*server);
        const QJsonObject meeting = call("GET", QStringLiteral("/history/demo-001")).json();
        const QJsonArray segments = meeting.value(QStringLiteral("segments")).toArray();
        QVERIFY(segments.size() >= 50);
        QSet<QString> speakers;
        for (const QJsonValue& segment : segments)
            speakers.insert(segment.toObject().value(QStringLiteral("speaker")).toString());
        // The set drops repeats, so this counts distinct names. A segment without a speaker would
        // add an empty name and raise the count.
        QCOMPARE(speakers.size(), 5);
        // Comparing as strings is enough because hours, minutes and seconds are padded to two
        // digits: "00:41:05" sorts after "00:40:00" just as it does in time.
        QVERIFY(segments.last().toObject().value(QStringLiteral("timestamp")).toString() >= QStringLiteral("00:40:00"));
        QVERIFY(meeting.value(QStringLiteral("summary")).toString().size() > 400);
        const QJsonArray actions = meeting.value(QStringLiteral("actionItems")).toArray();
        QVERIFY(actions.size() >= 5);
        for (const QJsonValue& action : actions) {
            QVERIFY(!action.toObject().value(QStringLiteral("owner")).toString().isEmpty());
            // Parsing rejects both a missing date and an impossible one, where a check for
            // non-empty text would let either form of nonsense through.
            QVERIFY(QDate::fromString(action.toObject().value(QStringLiteral("due")).toString(), Qt::ISODate).isValid());
        }
        QVERIFY(meeting.value(QStringLiteral("minutes")).toString().contains(QStringLiteral("It was resolved")));
    }

    // The demo's assigned actions name their meetings as written, dashes and apostrophes included.
    void demoAssignedActionsNameTheirMeetings()
    {
        seedDemo(*server);
        const Answer answer = call("GET", QStringLiteral("/actions/assigned"));
        QCOMPARE(answer.status, 200);
        QStringList meetings;
        for (const QJsonValue& item : answer.json().value(QStringLiteral("items")).toArray())
            meetings.append(item.toObject().value(QStringLiteral("meeting")).toString());
        // contains looks for an entry equal to the whole name, so a dash or apostrophe damaged by
        // a wrong text conversion fails. The escapes stand for an en dash and, in the next check,
        // a typographic apostrophe, and the message lists the names that did arrive.
        QVERIFY2(meetings.contains(QStringLiteral("Orchid Logistics \u2013 Board meeting")), qPrintable(meetings.join(" | ")));
        QVERIFY(meetings.contains(QStringLiteral("Kestrel Holdings \u2013 Directors\u2019 meeting")));
    }
};

BOARDLYN_TEST(DemoServiceTest)

#include "DemoServiceTest.moc"
