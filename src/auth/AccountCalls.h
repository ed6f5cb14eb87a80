#pragma once
#include "net/MinutesAPI.h"

// The typed calls of the signed-in account on the minutes client: its profile, display name and deletion.
namespace account {

struct ProfileMe {
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<bool> autoDeleteTranscripts;
    BOARDLYN_JSON_FIELDS(ProfileMe, email, displayName, autoDeleteTranscripts)
};
struct DisplayNameOut { QString displayName; BOARDLYN_JSON_FIELDS(DisplayNameOut, displayName) };

QCoro::Task<std::optional<ProfileMe>> profile(MinutesAPI& api);
// The name is trimmed of surrounding blanks before it is sent.
QCoro::Task<DisplayNameOut> setDisplayName(MinutesAPI& api, const QString& name);
// The reply is dropped (any 2xx, an empty 204 included).
QCoro::Task<void> deleteAccount(MinutesAPI& api);

} // namespace account
