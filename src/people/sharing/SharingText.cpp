/*
 * Stateless helpers that shorten a name or address to initials and map a number to a fixed colour
 * pair.
 */
#include "people/sharing/SharingText.h"

#include <QRegularExpression>
#include <array>

namespace sharing {

QString initials(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s@.]+"));
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    QString out;
    // A high surrogate takes its partner along, so a character is never cut in half.
    for (qsizetype i = 0; i < pieces.size() && i < 2; ++i)
        out += pieces.at(i).left(pieces.at(i).front().isHighSurrogate() ? 2 : 1).toUpper();
    return out;
}

FaceTone faceTone(int tone)
{
    static const std::array<FaceTone, 4> tones{{{QColor(0xE0, 0xF2, 0xEF), QColor(0x0F, 0x76, 0x6E)},
                                                {QColor(0xFF, 0xF1, 0xE6), QColor(0xC2, 0x41, 0x0C)},
                                                {QColor(0xF3, 0xE8, 0xFF), QColor(0x7C, 0x3A, 0xED)},
                                                {QColor(0xEA, 0xF1, 0xFE), QColor(0x25, 0x63, 0xEB)}}};
    // Adding 4 keeps negative tones in range: -1 % 4 is -1, which becomes index 3.
    return tones.at(std::size_t(((tone % 4) + 4) % 4));
}

} // namespace sharing
