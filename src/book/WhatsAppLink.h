#pragma once
#include <QString>
#include <QUrl>

// A WhatsApp click-to-chat address carrying a prepared message and no number.
namespace book {

inline constexpr const char* kWhatsAppHost = "https://wa.me";

// The message percent-encoded so that only letters, marks and digits (of any script) stay as they are: every other
// character ("&", "+", "=", "?", "#", spaces, line breaks) becomes its UTF-8 bytes in percent form, so the message
// arrives whole.
QByteArray whatsAppText(const QString& message);
// kWhatsAppHost + "/?text=" + the encoded message.
QUrl whatsAppLink(const QString& message);

} // namespace book
