#pragma once
#include "book/records/PelmarJSON.h"
#include "book/records/RegistryRecords.h"
#include "net/PelmarAPI.h"

// The typed calls of the company book itself: the books the user can open, the book's team and who works on which
// company, and the owner's alert settings.
namespace pelmar {

struct TeamMember {
    QString id;
    QString email;
    QString role;
    QString status;
    std::optional<QString> name;
    BOARDLYN_JSON_FIELDS(TeamMember, id, email, role, status, name)
};
struct TeamOut { QList<TeamMember> members; BOARDLYN_JSON_FIELDS(TeamOut, members) };
struct InviteOut { QString link; BOARDLYN_JSON_FIELDS(InviteOut, link) };
struct RemovedOut { std::optional<bool> removed; BOARDLYN_JSON_FIELDS(RemovedOut, removed) };
struct AlertsOut { PelmarAlertSettings settings; BOARDLYN_JSON_FIELDS(AlertsOut, settings) };
struct AlertTestOut { QList<QString> channels; qint64 items = 0; BOARDLYN_JSON_FIELDS(AlertTestOut, channels, items) };

struct InviteBody { QString email; QString role; BOARDLYN_JSON_FIELDS(InviteBody, email, role) };
struct AssignBody { QString companyId; std::optional<QString> userId; BOARDLYN_JSON_FIELDS(AssignBody, companyId, userId) };

// ---- Books and their team ----
QCoro::Task<PelmarBooksResponse> books(PelmarAPI& api);
QCoro::Task<TeamOut> team(PelmarAPI& api);
QCoro::Task<InviteOut> inviteToBook(PelmarAPI& api, InviteBody body);
QCoro::Task<RemovedOut> removeBookMember(PelmarAPI& api, const QString& memberId);
// Any 2xx is success: the reply is not read.
QCoro::Task<> assignCompany(PelmarAPI& api, AssignBody body);

// ---- Alerts ----
QCoro::Task<std::optional<AlertsOut>> alertSettings(PelmarAPI& api);
// One switched setting ("email", "push" or "weekly") per request, sent as a flat object.
QCoro::Task<AlertsOut> setAlert(PelmarAPI& api, const QString& setting, bool value);
QCoro::Task<AlertTestOut> testAlert(PelmarAPI& api);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::TeamMember)
BOARDLYN_JSON_EXTERN(pelmar::TeamOut)
BOARDLYN_JSON_EXTERN(pelmar::InviteOut)
BOARDLYN_JSON_EXTERN(pelmar::RemovedOut)
BOARDLYN_JSON_EXTERN(pelmar::AlertsOut)
BOARDLYN_JSON_EXTERN(pelmar::AlertTestOut)
BOARDLYN_JSON_EXTERN(pelmar::InviteBody)
BOARDLYN_JSON_EXTERN(pelmar::AssignBody)
