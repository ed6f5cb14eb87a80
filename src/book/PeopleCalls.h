#pragma once
#include "book/records/PeopleRecords.h"
#include "net/PelmarAPI.h"

// The typed calls of a company's registers: its people (officers, members, shareholders) and its charges.
namespace pelmar {

struct CertificateOut { QString certificate; BOARDLYN_JSON_FIELDS(CertificateOut, certificate) };

struct PersonBody {
    QString name;
    QString role;
    std::optional<QString> appointedOn;
    std::optional<QString> ceasedOn;
    QMap<QString, PelmarJSON> meta;
    BOARDLYN_JSON_FIELDS(PersonBody, name, role, appointedOn, ceasedOn, meta)
};
struct CeaseBody { QString ceasedOn; BOARDLYN_JSON_FIELDS(CeaseBody, ceasedOn) };
struct TransferBody { QString toName; double shares = 0; QString on; BOARDLYN_JSON_FIELDS(TransferBody, toName, shares, on) };
struct ChargeBody {
    QString description;
    std::optional<QString> chargee;
    std::optional<QString> amount;
    std::optional<QString> createdOn;
    BOARDLYN_JSON_FIELDS(ChargeBody, description, chargee, amount, createdOn)
};
struct OnBody { QString on; BOARDLYN_JSON_FIELDS(OnBody, on) };

enum class ChargeDate { Registered, Satisfied };

// Writes whose reply is not read: any 2xx is success, a 204 or an empty 201 included.

// ---- People ----
QCoro::Task<CertificateOut> personCertificate(PelmarAPI& api, const QString& personId);
QCoro::Task<> addPerson(PelmarAPI& api, const QString& companyId, PelmarPersonIn person);
QCoro::Task<> updatePerson(PelmarAPI& api, const QString& personId, PersonBody body);
QCoro::Task<> ceasePerson(PelmarAPI& api, const QString& personId, CeaseBody body);
QCoro::Task<> transferShares(PelmarAPI& api, const QString& personId, TransferBody body);
QCoro::Task<> deletePerson(PelmarAPI& api, const QString& personId);

// ---- Charges ----
QCoro::Task<> addCharge(PelmarAPI& api, const QString& companyId, ChargeBody body);
QCoro::Task<> setChargeDate(PelmarAPI& api, const QString& chargeId, ChargeDate which, OnBody body);
QCoro::Task<> deleteCharge(PelmarAPI& api, const QString& chargeId);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::CertificateOut)
BOARDLYN_JSON_EXTERN(pelmar::PersonBody)
BOARDLYN_JSON_EXTERN(pelmar::CeaseBody)
BOARDLYN_JSON_EXTERN(pelmar::TransferBody)
BOARDLYN_JSON_EXTERN(pelmar::ChargeBody)
BOARDLYN_JSON_EXTERN(pelmar::OnBody)
