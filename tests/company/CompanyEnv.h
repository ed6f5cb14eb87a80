#pragma once
#include "BookRig.h"
#include "book/PelmarJurisdictions.h"

#include <QJsonArray>
#include <QJsonObject>

namespace companytest {

// One company of the book, as the service lists it.
inline QJsonObject company(const QString& id, const QString& name, const QJsonObject& facts = {})
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"standing", QJsonObject{{"status", "due"}, {"reasons", QJsonArray()}, {"missing_facts", QJsonArray()}}},
                       {"facts", facts}};
}

// The company-book client, the rule books and the notifications, wired to an in-process stand-in that serves the
// company page's routes over a book of two companies.
struct CompanyEnv : BookRig {
    std::unique_ptr<PelmarJurisdictions> jurisdictions;

    CompanyEnv()
    {
        standin::installCompanyPageRoutes(server);
        jurisdictions = std::make_unique<PelmarJurisdictions>(*api, preferences);
        const QJsonObject ngFacts{{"country", QJsonObject{{"value", "NG"}}},
                                  {"rc_number", QJsonObject{{"value", "1234567"}, {"source", "cac"}}},
                                  {"company_type", QJsonObject{{"value", "private"}}},
                                  {"incorporation_date", QJsonObject{{"value", "2014-05-12"}}}};
        standin::setBookCompanies(server, QString(),
                                  QJsonArray{company("co-1", "Northwind Trading Ltd", ngFacts),
                                             company("a/b c", "Slash & Space Ltd")});
    }

    // The requests of one method and path pattern, in order.
    QList<standin::Request> sent(const QByteArray& method, const QString& pattern) const
    {
        return server.requests(method, pattern);
    }
};

} // namespace companytest
