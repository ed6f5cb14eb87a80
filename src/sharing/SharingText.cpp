#include "sharing/SharingText.h"

#include "book/DisplayHelpers.h"
#include "platform/Clock.h"

namespace sharing {

QString firstWord(const QString& name)
{
    // Only the plain space separates: a name joined by a tab stays whole, and a name of spaces only is kept as it is.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? name : words.first();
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
