#pragma once
#include "assistant/DeskAskContext.h"

#include <QStringList>

// Where the user is, as the Ask dock words its scope: the main window's section while no meeting is open.
enum class AskSection { home, meetings, companies, history, profile };

struct AskScope {
    QString title;
    QStringList suggestions;
    bool operator==(const AskScope&) const = default;
};

AskScope sectionScope(AskSection section);
// The open meeting's scope when there is one, else the section's.
AskScope askScope(const std::optional<DeskAskContext::Meeting>& meeting, AskSection section);
