#include "sharing/SharingText.h"

#include "book/DisplayHelpers.h"
#include "platform/Clock.h"

#include <array>

namespace sharing {

QString firstWord(const QString& name)
{
    // Only the plain space separates: a name joined by a tab stays whole, and a name of spaces only is kept as it is.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? name : words.first();
}


FaceTone faceTone(int tone)
{
    static const std::array<FaceTone, 4> tones{{{QColor(0xE0, 0xF2, 0xEF), QColor(0x0F, 0x76, 0x6E)},
                                                {QColor(0xFF, 0xF1, 0xE6), QColor(0xC2, 0x41, 0x0C)},
                                                {QColor(0xF3, 0xE8, 0xFF), QColor(0x7C, 0x3A, 0xED)},
                                                {QColor(0xEA, 0xF1, 0xFE), QColor(0x25, 0x63, 0xEB)}}};
    return tones.at(std::size_t(((tone % 4) + 4) % 4));
}

std::optional<DueLabel> dueLabel(const AssignedAction& action, const Clock& clock)
{
    const QString due = action.due.value_or(QString());
    if (due.isEmpty())
        return std::nullopt;
    const QString label = book::shortDateLabel(due, clock);
    const QString today = clock.now().toTimeZone(clock.timeZone()).date().toString(Qt::ISODate);
    if (due < today)
        return DueLabel{QStringLiteral("Overdue \u00B7 ") + label, true};
    return DueLabel{QStringLiteral("Due ") + label, false};
}

} // namespace sharing
