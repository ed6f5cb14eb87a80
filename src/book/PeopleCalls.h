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

// ---- People ----
QCoro::Task<CertificateOut> personCertificate(PelmarAPI& api, const QString& personId);
QCoro::Task<PelmarJSON> addPerson(PelmarAPI& api, const QString& companyId, PelmarPersonIn person);
QCoro::Task<PelmarJSON> updatePerson(PelmarAPI& api, const QString& personId, PersonBody body);
QCoro::Task<PelmarJSON> ceasePerson(PelmarAPI& api, const QString& personId, CeaseBody body);
QCoro::Task<PelmarJSON> transferShares(PelmarAPI& api, const QString& personId, TransferBody body);
QCoro::Task<PelmarJSON> deletePerson(PelmarAPI& api, const QString& personId);

// ---- Charges ----
QCoro::Task<PelmarJSON> addCharge(PelmarAPI& api, const QString& companyId, ChargeBody body);
QCoro::Task<PelmarJSON> setChargeDate(PelmarAPI& api, const QString& chargeId, ChargeDate which, OnBody body);
QCoro::Task<PelmarJSON> deleteCharge(PelmarAPI& api, const QString& chargeId);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::CertificateOut)
BOARDLYN_JSON_EXTERN(pelmar::PersonBody)
BOARDLYN_JSON_EXTERN(pelmar::CeaseBody)
BOARDLYN_JSON_EXTERN(pelmar::TransferBody)
BOARDLYN_JSON_EXTERN(pelmar::ChargeBody)
BOARDLYN_JSON_EXTERN(pelmar::OnBody)
