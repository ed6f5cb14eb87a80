/*
 * Unpacks a Word package and reads what its XML parts say. wordPackageParts() turns the zip into a
 * hash of part names and bytes; a part taken from it can then go to wordText() or
 * wordDefaultFont(), which each scan the XML once from front to back. The functions share no
 * state. Only the unpacking reports failure: the XML readers stop at malformed XML and return what
 * they had found.
 */
#include "WordPackage.h"

#include <QXmlStreamReader>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace standin {

std::optional<QHash<QString, QByteArray>> wordPackageParts(const QByteArray& bytes)
{
    // archive_read_free() is the deleter, so every return below releases the reader. The entry
    // filled in later belongs to the reader and is not freed here.
    const std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), &archive_read_free);
    if (!reader || archive_read_support_format_zip(reader.get()) != ARCHIVE_OK ||
        archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        return std::nullopt;
    QHash<QString, QByteArray> parts;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        QByteArray data;
        char buffer[16384];
        la_ssize_t read = 0;
        // A positive count is data, 0 the end of the entry and a negative one an error, so a part
        // of 40000 bytes takes at least three rounds.
        while ((read = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0)
            data.append(buffer, qsizetype(read));
        if (read < 0)
            return std::nullopt;
        parts.insert(name, data);
    }
    // The loop ends on any status but ARCHIVE_OK. Only ARCHIVE_EOF means the whole zip was read,
    // so a damaged one gives none rather than half its parts.
    if (status != ARCHIVE_EOF || !parts.contains(QStringLiteral("word/document.xml")))
        return std::nullopt;
    return parts;
}

WordText wordText(const QByteArray& xml)
{
    WordText out;
    QXmlStreamReader reader(xml);
    QString paragraph;
    QString align;
    bool inParagraph = false;
    bool inText = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The local name, without its prefix: "w:p" arrives as "p". The attributes below are
        // looked up by their full name, "w:val".
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == u"p") {
                inParagraph = true;
                paragraph.clear();
                align.clear();
            } else if (name == u"t") {
                inText = true;
            } else if (name == u"tab" && inParagraph) {
                paragraph += u'\t';
            } else if (name == u"jc" && inParagraph) {
                align = reader.attributes().value(QStringLiteral("w:val")).toString();
            } else if (name == u"numPr") {
                out.numbered = true;
            } else if (name == u"drawing" || name == u"pict") {
                out.drawing = true;
            }
        } else if (token == QXmlStreamReader::Characters && inText) {
            paragraph += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == u"t") {
                inText = false;
            } else if (name == u"p" && inParagraph) {
                inParagraph = false;
                out.paragraphs.append(paragraph.trimmed());
                if (out.firstAlign.isEmpty() && !paragraph.trimmed().isEmpty())
                    out.firstAlign = align;
            }
        }
    }
    return out;
}

QString wordDefaultFont(const QByteArray& stylesXml)
{
    QXmlStreamReader reader(stylesXml);
    bool inDefaults = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Fonts count only between the start and end of docDefaults, so those of the named styles
        // are not taken for the default.
        if (token == QXmlStreamReader::StartElement && reader.name() == u"docDefaults")
            inDefaults = true;
        else if (token == QXmlStreamReader::EndElement && reader.name() == u"docDefaults")
            return {};
        else if (token == QXmlStreamReader::StartElement && inDefaults && reader.name() == u"rFonts")
            return reader.attributes().value(QStringLiteral("w:ascii")).toString();
    }
    return {};
}

} // namespace standin
