/*
 * Converts raw integers to sections and sections to their English titles.
 */
#include "library/DeskNavigator.h"

std::optional<Section> sectionFromRaw(int raw)
{
    // The bounds repeat the enum's first and last values, so a further section needs the upper one
    // raised too.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<Section>(raw);
}

QString sectionTitle(Section section)
{
    switch (section) {
    case Section::home: return QStringLiteral("Home");
    case Section::meetings: return QStringLiteral("Meetings");
    case Section::companies: return QStringLiteral("Companies");
    case Section::history: return QStringLiteral("History");
    case Section::profile: return QStringLiteral("Profile");
    }
    return {};
}
