/*
 * Chooses the title and suggested questions for where the user is: an open meeting wins, otherwise
 * the section decides. Each call builds a fresh value and keeps no state.
 */
#include "assistant/AskScope.h"

AskScope sectionScope(AskSection section)
{
    switch (section) {
    case AskSection::companies:
        return {QStringLiteral("Your companies"),
                {QStringLiteral("What is overdue across my companies?"),
                 QStringLiteral("Which annual returns are due this quarter?")}};
    case AskSection::history:
        return {QStringLiteral("All meetings"),
                {QStringLiteral("List my open action items"), QStringLiteral("Summarise my latest meeting"),
                 QStringLiteral("How many board meetings this year?")}};
    case AskSection::profile:
        return {QStringLiteral("Your account"),
                {QStringLiteral("What can you do?"), QStringLiteral("Summarise my latest meeting")}};
    // These two share the general scope returned after the switch. With no default label, a
    // compiler can warn about a section added later and not handled.
    case AskSection::home:
    case AskSection::meetings:
        break;
    }
    return {QStringLiteral("Your meetings"),
            {QStringLiteral("Summarise my latest meeting"), QStringLiteral("List my open action items"),
             QStringLiteral("What is due in the next 30 days?")}};
}

AskScope askScope(const std::optional<DeskAskContext::Meeting>& meeting, AskSection section)
{
    if (!meeting)
        return sectionScope(section);
    QString title = QStringLiteral("About this meeting \u00b7 ") + meeting->title;
    // An empty day adds no comma either: "Budget" with day "Monday" ends in "Budget, Monday",
    // without a day in "Budget".
    if (!meeting->day.isEmpty())
        title += QStringLiteral(", ") + meeting->day;
    return {title,
            {QStringLiteral("Summarise this meeting"), QStringLiteral("List the action items"),
             QStringLiteral("Who spoke the most?")}};
}
