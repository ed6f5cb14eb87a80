#include "book/BookCalls.h"

#include "book/AcknowledgedSend.h"
#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

// ---- Books and their team ----
QCoro::Task<PelmarBooksResponse> books(PelmarAPI& api)
{
    return api.get<PelmarBooksResponse>(QStringLiteral("/books"));
}
QCoro::Task<TeamOut> team(PelmarAPI& api)
{
    return api.get<TeamOut>(QStringLiteral("/books"));
}
QCoro::Task<InviteOut> inviteToBook(PelmarAPI& api, InviteBody body)
{
    return api.send<InviteOut>(HttpMethod::Post, QStringLiteral("/books/members"), std::move(body));
}
QCoro::Task<RemovedOut> removeBookMember(PelmarAPI& api, const QString& memberId)
{
    return api.send<RemovedOut>(HttpMethod::Delete, "/books/members/" + ApiPath::segment(memberId));
}
QCoro::Task<> assignCompany(PelmarAPI& api, AssignBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, QStringLiteral("/books/assign"), std::move(body));
}

// ---- Alerts ----
QCoro::Task<std::optional<AlertsOut>> alertSettings(PelmarAPI& api)
{
    return api.get<std::optional<AlertsOut>>(QStringLiteral("/pelmar/alerts/settings"));
}
QCoro::Task<AlertsOut> setAlert(PelmarAPI& api, const QString& setting, bool value)
{
    return api.send<AlertsOut>(HttpMethod::Patch, QStringLiteral("/pelmar/alerts/settings"),
                               QMap<QString, bool>{{setting, value}});
}
QCoro::Task<AlertTestOut> testAlert(PelmarAPI& api)
{
    return api.send<AlertTestOut>(HttpMethod::Post, QStringLiteral("/pelmar/alerts/test"));
}

} // namespace pelmar
