// The company book's list routes: companies, attention items and jurisdiction rule books.
#include "routes/CompanyRecord.h"
#include "routes/Routes.h"

#include "StandIn.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace standin {

namespace {

const QString jurisdictionsKey = QStringLiteral("pelmar.jurisdictions");

// The book a request acts on: the one named by "X-Book", else the caller's own (stored under "").
QJsonObject bookOf(StandIn& server, const Request& request)
{
    const QString owner = QString::fromUtf8(request.header("X-Book"));
    return server.data().value(kBooksKey).toObject().value(owner).toObject();
}

} // namespace

QByteArray demoBookFile(const QString& name)
{
    QFile file(QStringLiteral(":/standin/demo-%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("stand-in: missing demo data %s", qPrintable(file.fileName()));
    return file.readAll();
}

void setBookCompanies(StandIn& server, const QString& owner, const QJsonArray& companies, const QJsonArray& attention)
{
    QJsonObject books = server.data().value(kBooksKey).toObject();
    books.insert(owner, QJsonObject{{QStringLiteral("companies"), companies}, {QStringLiteral("attention"), attention}});
    server.data().insert(kBooksKey, books);
}

void installBookRoutes(StandIn& server)
{
    server.route("GET", QStringLiteral("/pelmar/companies"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        QJsonArray companies = bookOf(server, request).value(QStringLiteral("companies")).toArray();
        const QJsonObject records = server.data().value(kCompanyExtrasKey).toObject();
        for (qsizetype i = 0; i < companies.size(); ++i) {
            const QJsonObject company = companies.at(i).toObject();
            const QJsonObject extras = records.value(company.value(QStringLiteral("id")).toString()).toObject();
            companies.replace(i, companyFromRecord(company, extras, QDate::currentDate()));
        }
        return Reply::json(QJsonObject{{QStringLiteral("companies"), companies}});
    });
    server.route("GET", QStringLiteral("/pelmar/attention"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject book = bookOf(server, request);
        QJsonArray items = book.value(QStringLiteral("attention")).toArray();
        const QJsonObject records = server.data().value(kCompanyExtrasKey).toObject();
        for (const QJsonValue& value : book.value(QStringLiteral("companies")).toArray()) {
            const QJsonObject company = value.toObject();
            const QJsonObject extras = records.value(company.value(QStringLiteral("id")).toString()).toObject();
            for (const QJsonValue& item : recordAttention(company, extras, QDate::currentDate()))
                items.append(item);
        }
        return Reply::json(QJsonObject{{QStringLiteral("items"), items}});
    });
    // The rule books are the service's own: the demo set unless a test stores others.
    server.route("GET", QStringLiteral("/pelmar/jurisdictions"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonValue stored = server.data().value(jurisdictionsKey);
        if (stored.isObject())
            return Reply::json(stored);
        return Reply::text(demoBookFile(QStringLiteral("jurisdictions")), 200, "application/json");
    });
}

void seedDemoBook(StandIn& server)
{
    const QJsonArray companies =
        QJsonDocument::fromJson(demoBookFile(QStringLiteral("companies"))).object().value(QStringLiteral("companies")).toArray();
    const QJsonArray attention =
        QJsonDocument::fromJson(demoBookFile(QStringLiteral("attention"))).object().value(QStringLiteral("items")).toArray();
    setBookCompanies(server, QString(), companies, attention);
}

} // namespace standin
