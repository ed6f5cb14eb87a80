#include "Seed.h"
#include "StandIn.h"
#include "StandinDocuments.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordPackage.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

using namespace standin;

namespace {
struct Rendered {
    // Stays 0 when no HTTP status line was received, because an unset attribute converts to 0; a
    // comparison with 200 then fails.
    int status = 0;
    QByteArray type;
    QByteArray body;
};

// Sends one request and blocks until it finishes, spinning the event loop for at most ten seconds.
// An empty body object means no payload at all: neither "{}" nor a content type is sent, which is
// what the GET calls rely on.
Rendered callStandIn(QNetworkAccessManager& nam, const StandIn& server, const QByteArray& method, const QString& path,
                     const QJsonObject& body)
{
    // The path is joined to the base URL as text before parsing, so a query such as "?n=0" in the
    // path is understood as a query rather than escaped into the path.
    QNetworkRequest request(QUrl(server.baseUrl().toString() + path));
    request.setRawHeader("Authorization", "Bearer demo-token");
    const QByteArray bytes = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The caller owns the reply that the network manager returns. The unique_ptr frees it on
    // return, after the status, type and body have been copied out.
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, bytes));
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(10000);
    // Also reached when the wait timed out. Nothing is reported here, so callers learn of the
    // failure from the status or from an empty body.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
}

// The text of every page, as a PDF reader extracts it, and the number of pages; no pages when it does not open.
struct PdfText {
    int pages = 0;
    QString text;
};
// Returns zero pages on any failure, whether in writing the temporary file or in loading it, so a
// caller that requires at least one page covers both.
PdfText pdfText(const QByteArray& bytes)
{
    // The PDF is loaded by file name, so the bytes have to be flushed to disk first. The file is
    // declared before the document and therefore outlives it; it is removed when this function
    // returns.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return {};
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None)
        return {};
    PdfText out{document.pageCount(), QString()};
    // The newline after each page keeps the last word of one page from fusing with the first word
    // of the next; the collapse below turns it into a single space.
    for (int page = 0; page < out.pages; ++page)
        out.text += document.getAllText(page).text() + u'\n';
    // Readers may break a line anywhere a word wraps: compare words, not lines.
    out.text = out.text.simplified();
    return out;
}

// A Word part's text and whether it is well-formed XML.
struct WordPart {
    bool wellFormed = false;
    QString text;
};
// Collects the content of the "t" elements by local name, ignoring the namespace prefix. An empty
// array is reported as not well formed, since the input ends before any document was read.
WordPart wordPart(const QByteArray& xml)
{
    WordPart part;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // A space follows each text element, and collapsing then hides the doubled ones:
        // "Present:", " Ada Obi, " and "chair" become "Present: Ada Obi, chair". The cost is that
        // punctuation opening a new run gets a space before it, so expected words should not span
        // such a place.
        if (reader.isStartElement() && reader.name() == QLatin1String("t"))
            part.text += reader.readElementText() + u' ';
        else if (reader.isEndElement() && reader.name() == QLatin1String("p"))
            part.text += u' ';
    }
    // Parse errors end the loop early, so the text gathered up to that point is still returned
    // along with the false flag.
    part.wellFormed = !reader.hasError();
    part.text = part.text.simplified();
    return part;
}

// The runs of a document part: each run's text with whether it is bold or italic.
QList<DocumentRun> wordRuns(const QByteArray& xml)
{
    // The last entry is the run being read: an "r" element opens it, and the "b", "i" and "t"
    // elements that follow fill it in. The isEmpty checks skip such elements ahead of the first
    // run, where last() would have nothing to refer to.
    QList<DocumentRun> runs;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("r"))
            runs.append(DocumentRun{});
        else if (reader.name() == QLatin1String("b") && !runs.isEmpty())
            runs.last().bold = true;
        else if (reader.name() == QLatin1String("i") && !runs.isEmpty())
            runs.last().italic = true;
        else if (reader.name() == QLatin1String("t") && !runs.isEmpty())
            runs.last().text += reader.readElementText();
    }
    return runs;
}

// Writes runs as one comparable string: bold is "B:", italic is "I:", always in that order, and
// "|" separates runs. A bold "Present:" followed by a plain " Ada" gives "B:Present:| Ada". Spaces
// are kept, so the run that holds a space matters.
QString runsText(const QList<DocumentRun>& runs)
{
    QStringList out;
    for (const DocumentRun& run : runs)
        out.append((run.bold ? QStringLiteral("B:") : QString()) + (run.italic ? QStringLiteral("I:") : QString()) + run.text);
    return out.join(u'|');
}
} // namespace

// Documents come out as files a PDF reader and a Word reader open, holding the document's words on the letterhead.
class StandinDocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StandIn> server;
    // Sends the requests of the tests that go through the server; it is created only after the
    // server has started.
    std::unique_ptr<QNetworkAccessManager> nam;

private Q_SLOTS:
    // Routes and demo data are in place before the server starts, so the first request already
    // finds both. If the start fails, Qt Test runs none of the test functions, which is why they
    // use both pointers unchecked.
    void initTestCase()
    {
        server = std::make_unique<StandIn>();
        installServiceRoutes(*server);
        seedDemo(*server);
        QVERIFY(server->start());
        nam = std::make_unique<QNetworkAccessManager>();
    }
    // The client goes first, so its connections are closed while the server still exists.
    void cleanupTestCase()
    {
        nam.reset();
        server.reset();
    }

    // Builds nine rows: four kinds of document in each of two formats, plus a board book fetched
    // as a PDF. A row gives the request and the phrases its text must contain. Column names and
    // types must match the QFETCH calls in the test below.
    void documentsOpenInTheirReaders_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("words");
        // The business string holds two items separated by a semicolon. The expected "Bank
        // mandate." shows the first one turned into a sentence of its own.
        const QJsonObject meeting{{"kind", "board"}, {"meeting_date", "2025-11-20"}, {"meeting_time", "10:00"},
                                  {"venue", "12 Marina Road, Lagos"}, {"business", "Bank mandate; a second signatory"}};
        const QString notice = noticeText(QStringLiteral("Northwind Trading Ltd"), meeting, QStringLiteral("Ngozi Okafor"));
        // The date 2025-11-20 must read "Thursday, 20 November 2025" and 10:00 must read "10:00
        // am". "Demo Secretarial Ltd" is in none of the values written here, so it has to be
        // supplied by the code under test.
        const QStringList noticeWords{"Notice — Board meeting", "Northwind Trading Ltd", "Thursday, 20 November 2025",
                                      "10:00 am", "12 Marina Road, Lagos", "Bank mandate.", "Demo Secretarial Ltd"};
        // The share count is a bare number, to be printed as "600,000 ordinary". The charge has a
        // creation date but no registration date, which is the case that must read "Not yet
        // registered".
        const QJsonObject registers{
            {"members", QJsonObject{{"current", QJsonArray{QJsonObject{{"name", "Amaka Eze"}, {"appointed_on", "2019-03-01"},
                                                                       {"meta", QJsonObject{{"shares", 600000},
                                                                                            {"share_class", "ordinary"}}}}}}}},
            {"charges", QJsonObject{{"current", QJsonArray{QJsonObject{{"description", "Debenture over stock"},
                                                                       {"chargee", "Access Bank Plc"},
                                                                       {"amount", "\u20A6250,000,000"},
                                                                       {"created_on", "2025-11-20"}}}}}}};
        const QStringList registerWords{"REGISTER OF MEMBERS", "Amaka Eze", "600,000 ordinary", "1 March 2019",
                                        "Access Bank Plc", "\u20A6250,000,000", "Not yet registered"};
        // Spoken text has to come out literally even where it looks like Markdown: the stars
        // around "final" and the leading "1." are both expected in the result. The second segment
        // has no timestamp, so that case is covered too.
        const QJsonArray segments{QJsonObject{{"speaker", "Ada Obi"}, {"timestamp", "00:01"}, {"text", "The accounts are *final*."}},
                                  QJsonObject{{"speaker", "Tunde Bello"}, {"text", "1. Agreed."}}};
        for (const char* format : {"pdf", "docx"}) {
            const QString f = QString::fromLatin1(format);
            QTest::addRow("notice %s", format)
                << QByteArray("POST") << QStringLiteral("/pelmar/documents/render")
                << QJsonObject{{"title", "Notice — Board meeting"}, {"text", notice}, {"format", f}, {"company_id", "co-001"}}
                << noticeWords;
            // "Ebony Capital Limited" is not part of the registers text; it must be found from the
            // company_id.
            QTest::addRow("registers %s", format)
                << QByteArray("POST") << QStringLiteral("/pelmar/documents/render")
                << QJsonObject{{"title", "Statutory registers"}, {"text", registersText(registers)}, {"format", f},
                               {"company_id", "co-006"}}
                << (QStringList{"Statutory registers", "Ebony Capital Limited"} + registerWords);
            QTest::addRow("transcript %s", format)
                << QByteArray("POST") << QStringLiteral("/export")
                << QJsonObject{{"title", "Board — Acacia"}, {"format", f}, {"segments", segments},
                               {"minutes", "# Minutes\n**Present:** Ada Obi"}}
                << QStringList{"Board — Acacia", "Present: Ada Obi", "Ada Obi", "The accounts are *final*.",
                               "Tunde Bello", "1. Agreed."};
            // Unlike transcript segments, the minutes are treated as Markdown, so the marks around
            // "Present:" and "chair" must vanish from the text.
            QTest::addRow("minutes %s", format)
                << QByteArray("POST") << QStringLiteral("/minutes/download")
                << QJsonObject{{"title", "Minutes"}, {"format", f},
                               {"minutes", "# Minutes of the board\n**Present:** Ada Obi, *chair*\n- Accounts approved"}}
                << QStringList{"Minutes of the board", "Present: Ada Obi, chair", "Accounts approved"};
        }
        // The request has no body and so no format field; the test then takes its PDF branch.
        QTest::addRow("board book pdf")
            << QByteArray("GET") << QStringLiteral("/pelmar/board-packs/bp-3/book") << QJsonObject{}
            << QStringList{"Q1 board meeting", "Ebony Capital Limited", "9:30 am", "Venue: Head office, Lagos",
                           "Management accounts to 30 September", "Cash flow forecast.docx"};
    }
    // Runs once per row and brings both formats down to one text string, so the same phrases are
    // checked against PDF and Word output.
    void documentsOpenInTheirReaders()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, words);
        const Rendered answer = callStandIn(*nam, *server, method, path, body);
        QCOMPARE(answer.status, 200);
        QString text;
        if (body.value("format").toString() == QLatin1String("docx")) {
            QVERIFY(answer.type.startsWith("application/vnd.openxmlformats-officedocument.wordprocessingml"));
            // Yields no value when the bytes are not a readable Word package; this must be checked
            // before the parts are used.
            const auto parts = wordPackageParts(answer.body);
            QVERIFY2(parts.has_value(), "not a Word package");
            for (const QString& name : {QStringLiteral("[Content_Types].xml"), QStringLiteral("word/styles.xml"),
                                        QStringLiteral("word/numbering.xml"), QStringLiteral("word/_rels/document.xml.rels")})
                QVERIFY2(wordPart(parts->value(name)).wellFormed, qPrintable(name));
            const WordPart document = wordPart(parts->value(QStringLiteral("word/document.xml")));
            QVERIFY(document.wellFormed);
            text = document.text;
            // The letterhead is the header's, not the body's.
            if (path == QLatin1String("/pelmar/documents/render")) {
                QVERIFY(parts->contains(QStringLiteral("word/header1.xml")));
                text += u' ' + wordPart(parts->value(QStringLiteral("word/header1.xml"))).text;
            }
        } else {
            QCOMPARE(answer.type, QByteArray("application/pdf"));
            const PdfText pdf = pdfText(answer.body);
            QVERIFY2(pdf.pages >= 1, "the PDF does not open");
            text = pdf.text;
        }
        for (const QString& word : std::as_const(words))
            QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" not in: ") + text));
        // Only the double star is forbidden, because the transcript rows rightly keep the single
        // stars of "*final*".
        QVERIFY2(!text.contains(QStringLiteral("**")), qPrintable(text));
    }

    // The company documents' texts are written as documents: dates and times written out, the company, the venue and
    // the secretary in the notice, the registers as tables with their charges, the report's standing and filings.
    void companyTextsReadLikeDocuments()
    {
        // Does not look at the HTTP status. A failed call or a body that is not a JSON object
        // gives an empty object, the text taken from it is then empty, and the phrase checks below
        // fail.
        const auto json = [&](const QByteArray& method, const QString& path, const QJsonObject& body = {}) {
            return QJsonDocument::fromJson(callStandIn(*nam, *server, method, path, body).body).object();
        };
        const QString notice = json("POST", QStringLiteral("/pelmar/companies/co-001/meetings"),
                                    QJsonObject{{"kind", "board"}, {"meeting_date", "2026-03-05"}, {"meeting_time", "14:30"},
                                                {"venue", "12 Marina Road, Lagos"}, {"business", "Bank mandate"}})
                                   .value("meeting").toObject().value("notice").toString();
        const QJsonObject page = json("GET", QStringLiteral("/pelmar/companies/co-001"));
        // Picks the notice by kind, so the board meeting posted above is not mistaken for it. It
        // stays empty when the company has no "agm" meeting, which fails the checks below.
        QString seeded;
        for (const QJsonValue& meeting : page.value("meetings").toArray()) {
            if (meeting.toObject().value("kind").toString() == QLatin1String("agm"))
                seeded = meeting.toObject().value("notice").toString();
        }
        const QString registers = page.value("registers").toObject().value("text").toString();
        const QString report = json("GET", QStringLiteral("/pelmar/companies/co-001/report")).value("report").toString();
        const QString pack = json("POST", QStringLiteral("/pelmar/companies/co-001/filings"),
                                  QJsonObject{{"kind", "director_change"}, {"person", "Tunde Bello"}, {"effective", "2026-01-31"}})
                                 .value("filing").toObject().value("pack").toString();
        const QString extract = json("GET", QStringLiteral("/pelmar/meetings/mt-1/extract?n=0")).value("extract").toString();
        // Whitespace is not collapsed here, unlike in the rendered documents: tabs between table
        // cells and newlines between rows are part of what is compared.
        const QList<std::pair<QString, QStringList>> expected{
            {notice, {"NOTICE OF BOARD MEETING", "Northwind Trading Ltd", "held at 12 Marina Road, Lagos on Thursday, 5 March 2026 at 2:30 pm",
                      "1. Bank mandate.", "Ngozi Okafor\nCompany secretary"}},
            {seeded, {"NOTICE OF ANNUAL GENERAL MEETING", "Eko Hotel, Lagos on Thursday, 12 February 2026", "3. To appoint auditors"}},
            {registers, {"REGISTER OF MEMBERS\nName\tHolding\tAppointed\tCeased\nAmaka Eze\t600,000 ordinary\t1 March 2019\tCurrent",
                         "REGISTER OF CHARGES\nCharge\tChargee\tAmount secured\tCreated\tStatus",
                         "Zenith Bank Plc\t₦250,000,000\t14 March 2022\tRegistered 2 April 2022"}},
            {report, {"CLIENT STANDING REPORT", "Northwind Trading Ltd", "DEADLINES", "FILINGS",
                      "Annual return: filed 14 July 2025 (AR-2024-88312)"}},
            {pack, {"FILING PACK", "Director change", "Northwind Trading Ltd", "Person\tTunde Bello", "Effective\t31 January 2026"}},
            {extract, {"CERTIFIED EXTRACT OF RESOLUTION", "Extract from the minutes of the board meeting of ",
                       "held on Thursday, 20 November 2025 at 10:00 am",
                       "IT WAS RESOLVED that the bank mandate be amended."}},
        };
        for (const auto& [text, words] : expected) {
            for (const QString& word : words)
                QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" not in:\n") + text));
            // No date may be left in its raw year-month-day form. The reference "AR-2024-88312"
            // does not trip the pattern, because after "2024-88" a hyphen is required and a "3"
            // follows.
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"))), qPrintable(text));
        }
    }

    // Markdown's marks become Word's formatting: bold and italic runs, heading styles, bullets and numbering that
    // starts where the text's numbers do.
    void markdownBecomesWordFormatting()
    {
        // Calls the Word writer directly, without the server. The last line of the text is a trap:
        // its spaced star and the underscore inside a word must stay ordinary characters, and its
        // leading "2" has no dot, so it must not become a list item.
        const QByteArray docx = wordDocument(DocumentSource{QString(), QString(),
                                                            QStringLiteral("# Minutes\n**Present:** Ada, *Tunde*\n"
                                                                           "## Resolutions\n- first point\n5. That the "
                                                                           "accounts be approved.\n6. That *the* auditors "
                                                                           "be paid.\n2 * 3 is not_emphasis\n"),
                                                            Letterhead{}});
        const auto parts = wordPackageParts(docx);
        QVERIFY(parts.has_value());
        const QByteArray document = parts->value(QStringLiteral("word/document.xml"));
        // The "#", "- " and "5. " marks are absent from the expected runs, since they turn into
        // paragraph properties, which are checked separately below.
        const QString runs = runsText(wordRuns(document));
        QVERIFY2(runs.startsWith(QStringLiteral("Minutes|B:Present:| Ada, |I:Tunde|Resolutions|first point|That the accounts "
                                                "be approved.|That |I:the| auditors be paid.|2 * 3 is not_emphasis")),
                 qPrintable(runs));
        QVERIFY(document.contains("<w:pStyle w:val=\"Heading1\"/><"));
        QVERIFY(document.contains("<w:pStyle w:val=\"Heading2\"/>"));
        QVERIFY(document.contains("<w:numId w:val=\"1\"/>"));
        // Items 5 and 6 must share one numbering instance, hence exactly two references to it. The
        // instance starts at 5 through the override checked next, and Word counts on to 6 by
        // itself.
        QCOMPARE(document.count("<w:numId w:val=\"2\"/>"), 2);
        QVERIFY(parts->value(QStringLiteral("word/numbering.xml")).contains("<w:startOverride w:val=\"5\"/>"));
        QVERIFY(parts->value(QStringLiteral("word/styles.xml")).contains("w:styleId=\"Heading1\""));
    }

    // Each row pairs Markdown text with its expected runs in the notation of runsText.
    void inlineMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        QTest::newRow("bold") << "**Present:** Ada" << "B:Present:| Ada";
        QTest::newRow("underscores") << "__bold__ and _it_" << "B:bold| and |I:it";
        QTest::newRow("bold italic") << "***both***" << "B:I:both";
        // The outer italic continues through the bold part, so three runs result, and the spaces
        // stay with the outer runs.
        QTest::newRow("bold inside italic") << "*a **b** c*" << "I:a |B:I:b|I: c";
        // Marks without a partner are ordinary text and must not be swallowed.
        QTest::newRow("unclosed") << "**not closed" << "**not closed";
        QTest::newRow("spaced stars") << "2 * 3 * 4" << "2 * 3 * 4";
        QTest::newRow("inside words") << "snake_case_name" << "snake_case_name";
        // After C++ unescaping the input is \*kept\* \\, so a backslash protects a star and also
        // another backslash.
        QTest::newRow("escaped") << "\\*kept\\* \\\\" << "*kept* \\";
        // A round trip: literalText escapes a string so that inlineRuns gives it back unchanged as
        // one plain run.
        QTest::newRow("literal text") << literalText(QStringLiteral("**Ada** _x_ \\")) << "**Ada** _x_ \\";
    }
    void inlineMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        // Where the text is split counts as well: two neighbouring runs with equal formatting
        // would show an extra "|" and fail.
        QCOMPARE(runsText(inlineRuns(text)), runs);
    }

    // A long text runs onto more pages, each with the letterhead, and control characters never break the XML.
    void longAndOddTextsStayReadable()
    {
        QString text;
        for (int i = 1; i <= 120; ++i)
            text += QStringLiteral("Paragraph %1 of the long report.\n").arg(i);
        const Letterhead letterhead{{QStringLiteral("Marula Secretaries"), QStringLiteral("Lagos")}, {QStringLiteral("Registered in Nigeria")}};
        const PdfText pdf = pdfText(pdfDocument(DocumentSource{QStringLiteral("Report"), QString(), text, letterhead}));
        QVERIFY(pdf.pages >= 2);
        // Equality, not a minimum: the name must appear exactly once on each page.
        QCOMPARE(pdf.text.count(QStringLiteral("Marula Secretaries")), pdf.pages);
        QVERIFY(pdf.text.contains(QStringLiteral("Paragraph 120 of the long report.")));
        // Both placeholders take the same number, so a three-page file must contain "Page 3 of 3".
        // That is the last page's label, which shows that the total is known when pages are
        // numbered.
        QVERIFY(pdf.text.contains(QStringLiteral("Page %1 of %1").arg(pdf.pages)));

        // The title needs XML escaping for its angle brackets and ampersand. The body holds two
        // control characters that XML 1.0 does not allow even as character references, so escaping
        // alone would not be enough.
        const auto parts = wordPackageParts(
            wordDocument(DocumentSource{QStringLiteral("A <b> & \"c\""), QString(), QStringLiteral("bell\a here\x01"), letterhead}));
        QVERIFY(parts.has_value());
        const WordPart document = wordPart(parts->value(QStringLiteral("word/document.xml")));
        QVERIFY(document.wellFormed);
        // Whitespace is collapsed before this comparison, so it holds whether a control character
        // is dropped or replaced by a space.
        QCOMPARE(document.text, QStringLiteral("A <b> & \"c\" bell here"));
        // The second list of the letterhead is the footer's text, and it must be all that the
        // footer part contains.
        QCOMPARE(wordPart(parts->value(QStringLiteral("word/footer1.xml"))).text, QStringLiteral("Registered in Nigeria"));
    }
};

BOARDLYN_TEST(StandinDocumentsTest)

#include "StandinDocumentsTest.moc"
