#include "platform/LatestAction.h"

#include "platform/UserError.h"

QString actionFailureText(const std::exception& error, const QString& fallback)
{
    const auto* user = dynamic_cast<const UserError*>(&error);
    return user && !user->text().isEmpty() ? user->text() : fallback;
}
