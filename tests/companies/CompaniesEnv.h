#pragma once
#include "NetFixture.h"
#include "TestSupport.h"
#include "book/DeskCompanies.h"
#include "book/PelmarJurisdictions.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace companiestest {

// The company-book client on a stand-in with the book and companies routes, the demo rule books loaded.
struct CompaniesEnv : NetFixture {
    DeskCompanies store{*pelmar, prefs, events};
    PelmarJurisdictions jurisdictions{*pelmar, prefs};
    QTemporaryDir folder;

    CompaniesEnv()
    {
        standin::installBookRoutes(server);
        standin::installCompaniesRoutes(server);
    }

    void loadJurisdictions() { await(jurisdictions.load()); }
    // Every reply the stand-in sent so far has been handled by the client.
    bool repliesHandledFor() { return repliesHandled(network, server.baseUrl()); }

    // A file of the test's own, for uploads.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }
};

inline QJsonObject company(const QString& id, const QString& name, const QString& status,
                           const std::optional<QString>& due = std::nullopt, const std::optional<QString>& rc = std::nullopt)
{
    QJsonObject c{{"id", id},
                  {"name", name},
                  {"standing", QJsonObject{{"status", status}, {"reasons", QJsonArray{}}, {"missing_facts", QJsonArray{}}}}};
    if (due)
        c.insert("next_deadline", QJsonObject{{"kind", "filing"}, {"title", "Annual return"}, {"due_date", *due}, {"level", "due"}});
    if (rc)
        c.insert("rc_number", *rc);
    return c;
}

inline QJsonObject item(const QString& companyId, const QString& level, const QJsonObject& extra = {})
{
    QJsonObject i{{"kind", "filing"}, {"level", level}, {"text", "Item"}, {"company_id", companyId}, {"company_name", companyId}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        i.insert(it.key(), it.value());
    return i;
}

} // namespace companiestest
