/*
 * Splits a multipart/form-data body into its parts. formParts takes the boundary from the
 * Content-Type header, then steps from delimiter to delimiter, reading each part's header lines
 * with the help of quoted and copying its content unchanged. The result is null for another
 * content type or a part that is cut short, but an empty list when no delimiter occurs in the
 * body.
 */
#include "FormParts.h"

namespace standin {

namespace {
// The value of `key="…"` in a part's header line, if it carries one. The key must stand as a parameter of its own,
// so "name" is not read out of "filename", whichever comes first.
std::optional<QString> quoted(const QByteArray& line, const QByteArray& key)
{
    const QByteArray opening = key + "=\"";
    for (qsizetype at = line.indexOf(opening); at >= 0; at = line.indexOf(opening, at + 1)) {
        // A key at the very start of the line has nothing before it and is treated as if a
        // semicolon stood there.
        const char before = at > 0 ? line.at(at - 1) : ';';
        if (before != ';' && before != ' ' && before != '\t')
            continue;
        const qsizetype start = at + opening.size();
        return QString::fromUtf8(line.mid(start, line.indexOf('"', start) - start));
    }
    return std::nullopt;
}
} // namespace

std::optional<QList<FormPart>> formParts(const Request& request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return std::nullopt;
    // The boundary may be quoted, and other parameters may follow it.
    QByteArray boundary = type.mid(at + 9);
    if (const qsizetype end = boundary.indexOf(';'); end >= 0)
        boundary.truncate(end);
    boundary = boundary.trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (request.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF after the delimiter
        const qsizetype headEnd = request.body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return std::nullopt;
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, headEnd);
        if (next < 0)
            return std::nullopt;
        FormPart part;
        for (const QByteArray& line : request.body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-disposition:")) {
                part.name = quoted(trimmed, "name").value_or(QString());
                // Stays null for a plain field, while filename="" gives an empty name, so the two
                // can be told apart.
                part.fileName = quoted(trimmed, "filename");
            } else if (trimmed.toLower().startsWith("content-type:")) {
                part.type = trimmed.mid(13).trimmed();
            }
        }
        // The CRLF at next belongs to the delimiter, not to the content: with headEnd 50 and next
        // 60, the content is the six bytes from 54 to 59.
        part.bytes = request.body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(std::move(part));
        pos = next + 2;
    }
    return parts;
}

bool hasFileExtension(const FormPart& part, const QStringList& extensions)
{
    const QString name = part.fileName.value_or(QString());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Takes what follows the last dot, so report.tar.GZ is tested as gz; a name without a dot
    // never matches.
    return dot >= 0 && extensions.contains(name.mid(dot + 1).toLower());
}

} // namespace standin
