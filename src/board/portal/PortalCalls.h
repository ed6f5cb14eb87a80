#pragma once
#include "board/portal/DeskPortal.h"
#include "net/PelmarAPI.h"

// The typed calls of a company's director portal. Every one answers with the portal wrapper but the e-mail invites.
namespace pelmar {

struct EmailInvitesOut { QList<QString> sent; QList<QString> missing; BOARDLYN_JSON_FIELDS(EmailInvitesOut, sent, missing) };

struct PortalBody { bool enabled = false; BOARDLYN_JSON_FIELDS(PortalBody, enabled) };
// No code asks the service to make one up: the body is then {}.
struct ChangeCodeBody { std::optional<QString> code; BOARDLYN_JSON_FIELDS(ChangeCodeBody, code) };

QCoro::Task<DeskPortalResponse> boardPortal(PelmarAPI& api, const QString& companyId);
QCoro::Task<DeskPortalResponse> createPortal(PelmarAPI& api, const QString& companyId);
QCoro::Task<DeskPortalResponse> setPortalEnabled(PelmarAPI& api, const QString& companyId, bool enabled);
QCoro::Task<DeskPortalResponse> changeGuestCode(PelmarAPI& api, const QString& companyId, ChangeCodeBody body);
QCoro::Task<DeskPortalResponse> newMemberCode(PelmarAPI& api, const QString& companyId, const QString& memberId);
QCoro::Task<EmailInvitesOut> emailPortalInvites(PelmarAPI& api, const QString& companyId);

} // namespace pelmar
