/*
 * Builds path segments and query strings from outside text through one shared encoder, so a
 * delimiter inside an id or value is sent as data.
 */
#include "net/ApiPath.h"

#include <QUrl>

namespace ApiPath {

namespace {
QString percentEncoded(QStringView text)
{
    // Unreserved characters only (letters, digits, "-", ".", "_", "~"): the rest, "/" "+" "&" "%" included, encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(text.toString()));
}
} // namespace

QString segment(QStringView id)
{
    // Dots are unreserved, so encoding would leave these ids unchanged; they are refused first.
    if (id.isEmpty() || id == u"." || id == u"..")
        throw BadPathSegment();
    return percentEncoded(id);
}

QString queryValue(QStringView value)
{
    return percentEncoded(value);
}

QString query(const QList<QPair<QString, QString>>& items)
{
    QString out;
    for (const auto& [name, value] : items) {
        // The pairs (a, 1) and (b, x&y) give "?a=1&b=x%26y".
        out += out.isEmpty() ? QLatin1Char('?') : QLatin1Char('&');
        out += queryValue(name) + QLatin1Char('=') + queryValue(value);
    }
    return out;
}

} // namespace ApiPath
