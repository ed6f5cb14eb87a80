/*
 * Picks the verb, path and reply type for each account call and returns the client's task without
 * awaiting it, so the caller's await receives the result.
 */
#include "auth/AccountCalls.h"

#include "net/HttpMethod.h"

namespace account {
namespace {
struct DisplayNameBody {
    QString displayName;
    BOARDLYN_JSON_FIELDS(DisplayNameBody, displayName)
};
} // namespace

QCoro::Task<std::optional<ProfileMe>> profile(MinutesAPI& api)
{
    return api.get<std::optional<ProfileMe>>(QStringLiteral("me"));
}
QCoro::Task<DisplayNameOut> setDisplayName(MinutesAPI& api, const QString& name)
{
    // A name of blanks alone becomes empty and is still sent.
    return api.send<DisplayNameOut>(HttpMethod::Patch, QStringLiteral("me/name"), DisplayNameBody{name.trimmed()});
}
QCoro::Task<void> deleteAccount(MinutesAPI& api)
{
    return api.sendWithoutReply(HttpMethod::Delete, QStringLiteral("me"));
}

} // namespace account
