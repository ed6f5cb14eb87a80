/*
 * Builds the click-to-chat link by escaping the message one Unicode character at a time and
 * placing the result in the query.
 */
#include "book/WhatsAppLink.h"

#include <QStringView>

namespace book {

namespace {
bool keptAsIs(char32_t c)
{
    // Only decimal digits count as numbers here; signs such as "½" fall to the default and are
    // escaped.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}
} // namespace

QByteArray whatsAppText(const QString& message)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Going by code point keeps a surrogate pair together, so an emoji becomes its four UTF-8
    // bytes.
    for (const char32_t c : QStringView(message).toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        if (keptAsIs(c)) {
            out += bytes;
            continue;
        }
        for (const char b : bytes) {
            out += '%';
            // High half first: "&" is 0x26, which gives "%26".
            out += hex[(uchar(b) >> 4) & 0xF];
            out += hex[uchar(b) & 0xF];
        }
    }
    return out;
}

QUrl whatsAppLink(const QString& message)
{
    // StrictMode keeps the encoded bytes as they are; letters of other scripts travel as UTF-8.
    return QUrl::fromEncoded(QByteArray(kWhatsAppHost) + "/?text=" + whatsAppText(message), QUrl::StrictMode);
}

} // namespace book
