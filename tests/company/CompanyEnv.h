#pragma once
#include "FakeClock.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "book/OpenBook.h"
#include "book/PelmarJurisdictions.h"
#include "net/PelmarAPI.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <memory>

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
struct CompanyEnv {
    standin::StandIn server;
    MemoryPreferences preferences;
    MemorySecretStore secrets;
    AppEvents events;
    FakeClock clock;
    FakeSessionRefresher refresher;
    QNetworkAccessManager network;
    TokenStorage tokens{secrets, preferences};
    OpenBook book{preferences, events};
    std::unique_ptr<PelmarAPI> api;
    std::unique_ptr<PelmarJurisdictions> jurisdictions;

    CompanyEnv()
    {
        standin::installBookRoutes(server);
        standin::installCompanyPageRoutes(server);
        if (!server.start())
            qFatal("stand-in did not start");
        refresher.result = false;
        tokens.setTokens(QStringLiteral("session-token"));
        api = std::make_unique<PelmarAPI>(network, server.baseUrl(), tokens, clock, book, refresher);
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
