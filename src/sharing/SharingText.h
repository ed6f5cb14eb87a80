#pragma once
#include "sharing/SharingRecords.h"

#include <QString>
#include <optional>

class Clock;

// Short forms of the sharing views: a name's first word and an assigned action's due label.
namespace sharing {

// The first piece of a name split at plain spaces; the name itself when it has none.
QString firstWord(const QString& name);

struct DueLabel {
    QString text;
    bool overdue = false;
    bool operator==(const DueLabel&) const = default;
};
// "Due 5 Mar", or "Overdue · 5 Mar" for a day before today; none without a due day. Days are compared as
// "yyyy-MM-dd" text, so a day with a time part sorts after today.
std::optional<DueLabel> dueLabel(const AssignedAction& action, const Clock& clock);

} // namespace sharing
