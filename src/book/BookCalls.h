#pragma once
#include "book/records/PelmarJSON.h"
#include "book/records/RegistryRecords.h"
#include "net/PelmarAPI.h"

// The typed calls of the company book itself: the books the user can open, the book's team and who works on which
// company, and the owner's alert settings.
namespace pelmar {

struct BookColleague {
    QString id;
    QString email;
    QString role;
    QString status;
    std::optional<QString> name;
    BOARDLYN_JSON_FIELDS(BookColleague, id, email, role, status, name)
};
struct BookColleaguesOut { QList<BookColleague> members; BOARDLYN_JSON_FIELDS(BookColleaguesOut, members) };
struct BookInviteOut { QString link; BOARDLYN_JSON_FIELDS(BookInviteOut, link) };
struct BookRemovedOut { std::optional<bool> removed; BOARDLYN_JSON_FIELDS(BookRemovedOut, removed) };
struct AlertsOut { PelmarAlertSettings settings; BOARDLYN_JSON_FIELDS(AlertsOut, settings) };
struct AlertTestOut { QList<QString> channels; qint64 items = 0; BOARDLYN_JSON_FIELDS(AlertTestOut, channels, items) };

struct BookInviteBody { QString email; QString role; BOARDLYN_JSON_FIELDS(BookInviteBody, email, role) };
struct AssignBody { QString companyId; std::optional<QString> userId; BOARDLYN_JSON_FIELDS(AssignBody, companyId, userId) };

// ---- Books and the colleagues who work the user's own book ----
QCoro::Task<PelmarBooksResponse> books(PelmarAPI& api);
QCoro::Task<BookColleaguesOut> bookColleagues(PelmarAPI& api);
QCoro::Task<BookInviteOut> inviteToBook(PelmarAPI& api, BookInviteBody body);
QCoro::Task<BookRemovedOut> removeBookMember(PelmarAPI& api, QString memberId);
// Any 2xx is success: the reply is not read.
QCoro::Task<> assignCompany(PelmarAPI& api, AssignBody body);

// ---- Alerts ----
QCoro::Task<std::optional<AlertsOut>> alertSettings(PelmarAPI& api);
// One switched setting ("email", "push" or "weekly") per request, sent as a flat object.
QCoro::Task<AlertsOut> setAlert(PelmarAPI& api, const QString& setting, bool value);
QCoro::Task<AlertTestOut> testAlert(PelmarAPI& api);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::BookColleague)
BOARDLYN_JSON_EXTERN(pelmar::BookColleaguesOut)
BOARDLYN_JSON_EXTERN(pelmar::BookInviteOut)
BOARDLYN_JSON_EXTERN(pelmar::BookRemovedOut)
BOARDLYN_JSON_EXTERN(pelmar::AlertsOut)
BOARDLYN_JSON_EXTERN(pelmar::AlertTestOut)
BOARDLYN_JSON_EXTERN(pelmar::BookInviteBody)
BOARDLYN_JSON_EXTERN(pelmar::AssignBody)
