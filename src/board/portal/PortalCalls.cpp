/*
 * Builds one HTTP request per operation on a company's director portal and returns its reply as a
 * task. The functions keep no state: the caller supplies the API object, and every path grows from
 * the same helper, so a company id is prepared for the URL in one place.
 */
#include "board/portal/PortalCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
QString portalPath(const QString& companyId)
{
    return "/pelmar/companies/" + ApiPath::segment(companyId) + "/board-portal";
}
} // namespace

QCoro::Task<DeskPortalResponse> boardPortal(PelmarAPI& api, const QString& companyId)
{
    return api.get<DeskPortalResponse>(portalPath(companyId));
}
QCoro::Task<DeskPortalResponse> createPortal(PelmarAPI& api, const QString& companyId)
{
    return api.send<DeskPortalResponse>(HttpMethod::Post, portalPath(companyId));
}
QCoro::Task<DeskPortalResponse> setPortalEnabled(PelmarAPI& api, const QString& companyId, bool enabled)
{
    return api.send<DeskPortalResponse>(HttpMethod::Patch, portalPath(companyId), PortalBody{enabled});
}
// The new code travels in the body under a sub-path of the portal, which keeps it apart from the
// bodiless POST that creates the portal.
QCoro::Task<DeskPortalResponse> changeGuestCode(PelmarAPI& api, const QString& companyId, ChangeCodeBody body)
{
    return api.send<DeskPortalResponse>(HttpMethod::Post, portalPath(companyId) + "/code", std::move(body));
}
QCoro::Task<DeskPortalResponse> newMemberCode(PelmarAPI& api, const QString& companyId, const QString& memberId)
{
    return api.send<DeskPortalResponse>(HttpMethod::Post,
                                        portalPath(companyId) + "/members/" + ApiPath::segment(memberId) + "/code");
}
// The reply lists sent and missing entries instead of a portal, so it cannot replace a held portal
// record.
QCoro::Task<EmailInvitesOut> emailPortalInvites(PelmarAPI& api, const QString& companyId)
{
    return api.send<EmailInvitesOut>(HttpMethod::Post, portalPath(companyId) + "/email-invites");
}

} // namespace pelmar
