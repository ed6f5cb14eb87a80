#pragma once
// The stand-in's documents as the service renders them: a text of the shape the minutes and the company documents
// use, laid out as a PDF (Qt's PDF writer) or as a Word package (WordprocessingML in a zip), on a letterhead.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QDate;

namespace standin {

// The letterhead a document is printed on: the firm's lines at the top of every page, its footer lines at the
// bottom. Empty when the practice has set none.
struct Letterhead {
    QStringList header;
    QStringList footer;
    bool isEmpty() const { return header.isEmpty() && footer.isEmpty(); }
};

// One stretch of text with its emphasis.
struct DocumentRun {
    QString text;
    bool bold = false;
    bool italic = false;
};

// One block of a document. Rows that follow each other make one table, the first of them its header.
struct DocumentBlock {
    enum class Kind { Heading, Paragraph, Bullet, Numbered, Row };
    Kind kind = Kind::Paragraph;
    int level = 1;  // a heading's level (1 to 3)
    int number = 0; // a numbered item's number, as written
    QList<DocumentRun> runs;
    QStringList cells; // a row's cells
};

// The blocks a text makes: "#" to "###" and lines in capitals alone are headings, "- " and "* " bullets, "1. " and
// "1) " numbered items, lines holding tabs table rows, anything else a paragraph (a blank line ends one). Inside,
// **bold**, __bold__, *italic* and _italic_ (at word edges) set the emphasis; a backslash keeps the next mark as it is.
QList<DocumentBlock> documentBlocks(const QString& text);
QList<DocumentRun> inlineRuns(const QString& text);

// What a rendered document holds: its title (the first heading; none when empty, as for minutes that carry their
// own), an optional line under it (the company it is about), its text and the letterhead it is printed on.
struct DocumentSource {
    QString title;
    QString subtitle;
    QString text;
    Letterhead letterhead;
};
QByteArray pdfDocument(const DocumentSource& source);
QByteArray wordDocument(const DocumentSource& source);
// pdfDocument() for "pdf", wordDocument() for "docx".
QByteArray renderedDocument(const QString& format, const DocumentSource& source);
inline const QByteArray kPdfType = QByteArrayLiteral("application/pdf");
inline const QByteArray kWordType =
    QByteArrayLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");

// Dates and times as documents write them: "Thursday, 20 November 2025", "20 November 2025", "10:00 am". A text
// that is no ISO date (or time) comes back as it was.
QString writtenDay(const QString& isoDate);
QString writtenDate(const QString& isoDate);
QString writtenTime(const QString& hhmm);

// The company documents' texts, from the records they speak of.
// The notice of a meeting of the company `companyName` ({kind, meeting_date, meeting_time, venue, business}),
// signed for the board by `secretary` when one is known.
QString noticeText(const QString& companyName, const QJsonObject& meeting, const QString& secretary = {});
// The name of the company's secretary among its people: the first current one, "" when it has none.
QString currentSecretary(const QJsonArray& people);
// A certified extract of one resolution passed at `meeting`.
QString extractText(const QString& companyName, const QJsonObject& meeting, const QString& resolution);
// The statutory registers (as derivedRegisters() makes them) as tables: one heading and one table per register,
// current entries before past ones, the charges with their chargees, amounts and dates, and the transfers of shares
// ({on, shares, share_class, from_name, to_name}) when there were some.
QString registersText(const QJsonObject& registers, const QJsonArray& transfers = {});
// The standing report of a company's whole record (as GET /pelmar/companies/<id> answers it): its standing and why,
// its deadlines and its filings, prepared on `today`.
QString standingReportText(const QJsonObject& detail, const QDate& today);
// The pack of a filing ({kind, person, change, effective, detail}) for the company `companyName`.
QString filingPackText(const QString& companyName, const QJsonObject& filing, const QDate& today);

} // namespace standin
