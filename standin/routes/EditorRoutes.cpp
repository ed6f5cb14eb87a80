// The minutes editor's calls: POST /minutes/download (the minutes rendered as a Word package or a PDF on the
// letterhead, unless a test sets the bytes) and the editing assistant, POST /ai/word-agent (one JSON reply) and
// /ai/word-agent/stream ("data: {…}" lines in timed pieces), which propose {find, replace} edits that tighten wordy
// phrases of the document sent.
#include "routes/Routes.h"

#include "StandIn.h"
#include "StandinDocuments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace standin {

namespace {
// Both keys hold base64 text in server.data(): setMinutesDocuments writes them and bytesOf reads
// them. While a key is absent, the download route answers with a freshly rendered document.
const QString kDocxKey = QStringLiteral("editor.docx");
const QString kPdfKey = QStringLiteral("editor.pdf");

// Bitwise CRC-32 as zip uses it: the register starts with all bits set and is complemented at the
// end, so empty input gives 0.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast, a byte of 0x80 or above would be sign-extended where char is signed
        // and disturb the upper 24 bits.
        crc ^= quint8(c);
        // The negated low bit is a mask of all ones or all zeros, so the polynomial is applied
        // only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the low byte first whatever the host's byte order, as zip fields require: 0x0102 is
// written as 02 01.
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A stored string wins over the fallback. The fallback is an ordinary argument, so callers have
// already rendered it when this lookup takes place.
QByteArray bytesOf(StandIn& server, const QString& key, const QByteArray& fallback)
{
    const QJsonValue stored = server.data().value(key);
    return stored.isString() ? QByteArray::fromBase64(stored.toString().toLatin1()) : fallback;
}

// Wordy phrases and their plainer forms: what the assistant proposes when asked to tighten the minutes.
const std::pair<const char*, const char*> kTighter[] = {
    {"in order to ", "to "},
    {"prior to ", "before "},
    {"a number of ", "several "},
    {"with regard to ", "on "},
    {"At this point in time ", "As yet "},
    {"at this point in time", "now"},
};

// One {find, replace} edit per wordy phrase found in `document`, each occurrence its own edit.
QJsonArray tighteningEdits(const QString& document)
{
    // Edits come out grouped by phrase in table order, not by place in the document, and carry no
    // position: "prior to " found twice yields two equal entries.
    QJsonArray edits;
    for (const auto& [wordy, plain] : kTighter) {
        const QString find = QString::fromUtf8(wordy);
        // The search is case-sensitive and resumes after the whole match. A trailing blank in the
        // table is part of the phrase, so "prior to" at the end of a line is not found.
        for (qsizetype at = document.indexOf(find); at >= 0; at = document.indexOf(find, at + find.size()))
            edits.append(QJsonObject{{QStringLiteral("find"), find}, {QStringLiteral("replace"), QString::fromUtf8(plain)}});
    }
    return edits;
}

// The assistant's answer to an editing request: edits to tighten the document it was sent, or, with nothing to
// change (or no document), a short reply alone.
QJsonObject agentAnswer(const QJsonObject& body, const QString& plainReply)
{
    // A body without a "document" string reads as empty text, which matches no phrase and so leads
    // to the plain reply.
    const QJsonArray edits = tighteningEdits(body.value(QStringLiteral("document")).toString());
    if (edits.isEmpty())
        return QJsonObject{{QStringLiteral("reply"), plainReply}};
    return QJsonObject{{QStringLiteral("reply"), edits.size() == 1
                                                     ? QStringLiteral("I tightened one wordy phrase. Review the change below.")
                                                     : QStringLiteral("I tightened %1 wordy phrases. Review the changes below.")
                                                           .arg(edits.size())},
                       {QStringLiteral("edits"), edits}};
}
} // namespace

// Builds an uncompressed zip archive in memory. Each file goes to out as a local header plus data
// while its entry collects in directory; the directory and the end record follow the last file.
// The field widths limit this to 65,535 files and to sizes and offsets below 4 GiB. An empty list
// gives just the 22-byte end record.
QByteArray storedZip(const QList<QPair<QString, QByteArray>>& files)
{
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, data] : files) {
        const QByteArray fileName = name.toUtf8();
        // Taken before the local header is written, because the directory entry must point at that
        // header. The header has 30 fixed bytes, so a first file with an 11-byte name and 100
        // bytes of data puts the second at offset 141.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(data);
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0); // stored
        put16(out, 0);
        // A DOS date packs years since 1980, month and day, so 0x21 is 1 January 1980. With date
        // and time fixed, equal input gives equal bytes.
        put16(out, 0x21);
        put32(out, crc);
        put32(out, quint32(data.size()));
        put32(out, quint32(data.size()));
        put16(out, quint16(fileName.size()));
        put16(out, 0);
        out += fileName;
        out += data;

        // The version, method, date, checksum and sizes must agree with the local header above, so
        // change both together.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, quint32(data.size()));
        put32(directory, quint32(data.size()));
        put16(directory, quint16(fileName.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += fileName;
    }
    // Read before the directory is appended, since the end record names where the directory
    // starts.
    const quint32 start = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(files.size()));
    put16(out, quint16(files.size()));
    put32(out, quint32(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

// Makes a small Word package in which each string becomes one paragraph and the first body
// paragraph is centred. Parts find each other by relationship id and path, so the ids in the
// document, the relationship targets and the names passed to storedZip must change together.
QByteArray wordTemplateDocx(const QStringList& header, const QStringList& footer, const QStringList& body)
{
    const QString ns = QStringLiteral("http:") + QStringLiteral("//schemas.openxmlformats.org/");
    const QString xmlHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    const QString w = QStringLiteral("xmlns:w=\"%1wordprocessingml/2006/main\" xmlns:r=\"%1officeDocument/2006/relationships\"").arg(ns);
    const auto paragraphs = [](const QStringList& texts, bool centredFirst) {
        QString out;
        // One arg call with both values replaces them in a single pass, so a text containing "%1"
        // is kept as written; chained calls would substitute into it.
        for (qsizetype i = 0; i < texts.size(); ++i)
            out += QStringLiteral("<w:p>%1<w:r><w:t xml:space=\"preserve\">%2</w:t></w:r></w:p>")
                       .arg(centredFirst && i == 0 ? QStringLiteral("<w:pPr><w:jc w:val=\"center\"/></w:pPr>") : QString(),
                            escaped(texts.at(i)));
        return out;
    };
    const QByteArray document =
        (xmlHead + QStringLiteral("<w:document %1><w:body>%2<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/>"
                                  "<w:footerReference w:type=\"default\" r:id=\"rId3\"/></w:sectPr></w:body></w:document>")
                       .arg(w, paragraphs(body, true)))
            .toUtf8();
    const QByteArray headerPart = (xmlHead + QStringLiteral("<w:hdr %1>%2</w:hdr>").arg(w, paragraphs(header, false))).toUtf8();
    const QByteArray footerPart = (xmlHead + QStringLiteral("<w:ftr %1>%2</w:ftr>").arg(w, paragraphs(footer, false))).toUtf8();
    const QByteArray styles =
        (xmlHead + QStringLiteral("<w:styles %1><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Cambria\" "
                                  "w:hAnsi=\"Cambria\"/></w:rPr></w:rPrDefault></w:docDefaults><w:style w:type=\"paragraph\" "
                                  "w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:pPr><w:numPr><w:ilvl w:val=\"0\"/>"
                                  "<w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style></w:styles>")
                       .arg(w))
            .toUtf8();
    const QByteArray types =
        (xmlHead + QStringLiteral("<Types xmlns=\"%1package/2006/content-types\"><Default Extension=\"rels\" "
                                  "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
                                  "Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
                                  "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                                  "</Types>")
                       .arg(ns))
            .toUtf8();
    const QByteArray rels =
        (xmlHead + QStringLiteral("<Relationships xmlns=\"%1package/2006/relationships\"><Relationship Id=\"rId1\" "
                                  "Type=\"%1officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                                  "</Relationships>")
                       .arg(ns))
            .toUtf8();
    // Targets are relative to the folder of the document part, so styles.xml means
    // word/styles.xml. Ids count per relationships part, so rId1 does not clash with the one in
    // rels.
    const QByteArray documentRels =
        (xmlHead + QStringLiteral("<Relationships xmlns=\"%1package/2006/relationships\"><Relationship Id=\"rId1\" "
                                  "Type=\"%1officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/><Relationship "
                                  "Id=\"rId2\" Type=\"%1officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
                                  "<Relationship Id=\"rId3\" Type=\"%1officeDocument/2006/relationships/footer\" "
                                  "Target=\"footer1.xml\"/></Relationships>")
                       .arg(ns))
            .toUtf8();
    return storedZip({{QStringLiteral("[Content_Types].xml"), types},
                      {QStringLiteral("_rels/.rels"), rels},
                      {QStringLiteral("word/_rels/document.xml.rels"), documentRels},
                      {QStringLiteral("word/document.xml"), document},
                      {QStringLiteral("word/styles.xml"), styles},
                      {QStringLiteral("word/header1.xml"), headerPart},
                      {QStringLiteral("word/footer1.xml"), footerPart}});
}

// Base64 is needed because a JSON string cannot carry arbitrary bytes; it is plain ASCII, so the
// Latin-1 conversions lose nothing.
void setMinutesDocuments(StandIn& server, const QByteArray& docx, const QByteArray& pdf)
{
    server.data().insert(kDocxKey, QString::fromLatin1(docx.toBase64()));
    server.data().insert(kPdfKey, QString::fromLatin1(pdf.toBase64()));
}

// Compact JSON has no line breaks, so the event fits on one data line; the blank line ends it.
QByteArray wordAgentEvent(const QJsonObject& event)
{
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
}

void installEditorRoutes(StandIn& server)
{
    server.route("POST", QStringLiteral("/minutes/download"), [&server](const Request& request) {
        if (!request.header("Authorization").startsWith("Bearer "))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject body = request.json().toObject();
        const QString minutes = body.value(QLatin1String("minutes")).toString();
        // Minutes that open with their own heading need no title above it.
        const QList<DocumentBlock> blocks = documentBlocks(minutes);
        // The emptiness test must come first, as first() needs a non-empty list. The blocks only
        // settle the title; the minutes go on unchanged.
        const bool headed = !blocks.isEmpty() && blocks.first().kind == DocumentBlock::Kind::Heading;
        const DocumentSource source{headed ? QString() : body.value(QLatin1String("title")).toString(), QString(), minutes,
                                    body.value(QLatin1String("letterhead")).toString() == QLatin1String("none")
                                        ? Letterhead{}
                                        : documentLetterhead(server, QString())};
        // Only the exact value "pdf" selects the PDF; a missing or unknown format gets the Word
        // file.
        if (body.value(QLatin1String("format")).toString() == QLatin1String("pdf"))
            return Reply::text(bytesOf(server, kPdfKey, pdfDocument(source)), 200, kPdfType);
        return Reply::text(bytesOf(server, kDocxKey, wordDocument(source)), 200, kWordType);
    });
    server.route("POST", QStringLiteral("/ai/word-agent"), [](const Request& request) {
        if (!request.header("Authorization").startsWith("Bearer "))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        return Reply::json(agentAnswer(request.json().toObject(), QStringLiteral("I tightened the wording of item 2.")));
    });
    server.route("POST", QStringLiteral("/ai/word-agent/stream"), [](const Request& request) {
        if (!request.header("Authorization").startsWith("Bearer "))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject answer = agentAnswer(request.json().toObject(), QStringLiteral("I tightened the wording."));
        const QString reply = answer.value(QStringLiteral("reply")).toString();
        // The reply arrives in two deltas, cut after its second word.
        const qsizetype cut = reply.indexOf(u' ', reply.indexOf(u' ') + 1) + 1;
        // A line starting with a colon is a comment in an event stream, so clients skip it.
        QByteArray stream = ": connected\n\n";
        stream += wordAgentEvent(QJsonObject{{QStringLiteral("delta"), reply.left(cut)}});
        stream += wordAgentEvent(QJsonObject{{QStringLiteral("delta"), reply.mid(cut)}});
        // The edits travel only in this last event; the deltas carry reply text alone.
        stream += wordAgentEvent(QJsonObject{{QStringLiteral("done"), answer}});
        return minutesStreamReply(cutInto(stream, 48, 5));
    });
}

} // namespace standin
