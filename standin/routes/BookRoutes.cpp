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

// Both keys index server.data(), which the handlers read at request time, so a value stored there
// takes effect on the next request without reinstalling the routes.
const QString jurisdictionsKey = QStringLiteral("pelmar.jurisdictions");
const QString todayKey = QStringLiteral("pelmar.today");

// The book a request acts on: the one named by "X-Book", else the caller's own (stored under "").
QJsonObject bookOf(StandIn& server, const Request& request)
{
    // The raw header bytes are the book's key, so an owner passed to setBookCompanies must match
    // them exactly, case included.
    const QString owner = QString::fromUtf8(request.header("X-Book"));
    // Each missing step reads as an empty object, so an owner with no book gets empty lists rather
    // than an error.
    return server.data().value(kBooksKey).toObject().value(owner).toObject();
}

// A demo company as the book stores it, and its record: the annual return its next deadline names becomes a filing
// of its record (with the late-filing penalty the registry would charge), so its standing, deadlines and attention
// are derived from that filing like every other company's. A company the data calls in good standing filed that
// return three weeks before its day, and the next year's is its deadline.
QJsonObject withFilingHistory(StandIn& server, QJsonObject company)
{
    // Works on a by-value copy of the company and writes its record to the server as a side
    // effect. The caller must store the returned company, because the record alone does not put it
    // in a book.
    const QJsonObject next = company.value(QStringLiteral("next_deadline")).toObject();
    const QDate due = QDate::fromString(next.value(QStringLiteral("due_date")).toString(), Qt::ISODate);
    // A company with another kind of deadline, or a date that does not parse, goes back untouched.
    // Nothing has been written to the server yet, so it gets no record here.
    if (next.value(QStringLiteral("kind")).toString() != QLatin1String("annual_return") || !due.isValid())
        return company;
    const QString id = company.value(QStringLiteral("id")).toString();
    QJsonObject standing = company.value(QStringLiteral("standing")).toObject();
    // Read before the standing is reset further down, since this is the one place the seeded
    // status decides between a filed return and a draft.
    const bool filed = standing.value(QStringLiteral("status")).toString() == QLatin1String("clear");
    // A return covers the year before it falls due: one due 2025-03-31 is the 2024 return.
    const int year = due.year() - 1;
    // The filing id reuses what follows the first hyphen of the company id, so "co-12" gives
    // "fl-12". Company ids need distinct text after that hyphen for the filing ids to stay
    // distinct.
    QJsonObject filing{{QStringLiteral("id"), QStringLiteral("fl-") + id.section(QLatin1Char('-'), 1)},
                       {QStringLiteral("kind"), QStringLiteral("annual_return")},
                       {QStringLiteral("year"), year},
                       {QStringLiteral("status"), filed ? QStringLiteral("filed") : QStringLiteral("draft")}};
    for (const char* key : {"due_date", "source", "detail"}) {
        if (next.contains(QLatin1String(key)))
            filing.insert(QLatin1String(key), next.value(QLatin1String(key)));
    }
    QJsonObject record;
    if (filed) {
        // With a due date of 2025-03-31 the return counts as filed on 2025-03-10. The same text
        // dates the filing, the event and the fact, so the three agree.
        const QString filedOn = due.addDays(-21).toString(Qt::ISODate);
        filing.insert(QStringLiteral("filed_on"), filedOn);
        filing.insert(QStringLiteral("filed_by"), QStringLiteral("Dana Demo"));
        // For a return due 2025-03-31 this is the "2025 annual return", due 2026-03-31. A due date
        // of 29 February moves to 28 February.
        QJsonObject following{{QStringLiteral("kind"), QStringLiteral("annual_return")},
                              {QStringLiteral("title"), QStringLiteral("%1 annual return").arg(year + 1)},
                              {QStringLiteral("due_date"), due.addYears(1).toString(Qt::ISODate)},
                              {QStringLiteral("level"), QStringLiteral("review")}};
        // The due date is left out of these keys, because copying it would overwrite the one set a
        // year later just above.
        for (const char* key : {"source", "detail"}) {
            if (next.contains(QLatin1String(key)))
                following.insert(QLatin1String(key), next.value(QLatin1String(key)));
        }
        record.insert(QStringLiteral("deadlines"), QJsonArray{following});
        record.insert(QStringLiteral("events"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("ev-") + id.section(QLatin1Char('-'), 1)},
                                             {QStringLiteral("kind"), QStringLiteral("filing_filed")},
                                             {QStringLiteral("occurred_on"), filedOn},
                                             {QStringLiteral("detail"), QStringLiteral("%1 annual return filed").arg(year)}}});
        // The object read here is a copy, so it has to be inserted back into the company for the
        // new fact to stay.
        QJsonObject facts = company.value(QStringLiteral("facts")).toObject();
        facts.insert(QStringLiteral("last_return_year"), QJsonObject{{QStringLiteral("value"), year},
                                                                    {QStringLiteral("source"), QStringLiteral("filing")},
                                                                    {QStringLiteral("as_of"), filedOn}});
        company.insert(QStringLiteral("facts"), facts);
    }
    // The penalty is taken before the exposure is removed below; in the other order the amount
    // would be lost. It is kept for a filed return and a draft alike.
    const QJsonObject exposure = standing.value(QStringLiteral("exposure")).toObject();
    if (exposure.contains(QStringLiteral("amount")))
        filing.insert(QStringLiteral("penalty"), QJsonObject{{QStringLiteral("currency"), exposure.value(QStringLiteral("currency"))},
                                                             {QStringLiteral("amount"), exposure.value(QStringLiteral("amount"))}});
    // What the seed said of that return is the filing's to say now.
    for (const char* key : {"exposure", "next_actions"})
        standing.remove(QLatin1String(key));
    standing.insert(QStringLiteral("reasons"), QJsonArray());
    standing.insert(QStringLiteral("status"), QStringLiteral("clear"));
    // The standing was edited as a copy, and this puts it back in the company.
    company.insert(QStringLiteral("standing"), standing);
    company.remove(QStringLiteral("next_deadline"));
    record.insert(QStringLiteral("filings"), QJsonArray{filing});
    // Stored under the company's id, the key by which bookCompanies and the attention route join a
    // company to its record.
    setCompanyExtras(server, id, record);
    return company;
}

} // namespace

QDate recordsToday(StandIn& server)
{
    // Text that is missing or is no ISO date gives an invalid date, and the system's local date is
    // used instead.
    const QDate fixed = QDate::fromString(server.data().value(todayKey).toString(), Qt::ISODate);
    return fixed.isValid() ? fixed : QDate::currentDate();
}

void setRecordsToday(StandIn& server, const QDate& day)
{
    // An invalid day is stored as text that does not parse, which puts recordsToday back on the
    // system date.
    server.data().insert(todayKey, day.toString(Qt::ISODate));
}

QByteArray demoBookFile(const QString& name)
{
    // The name is just the middle of the resource path: "companies" opens demo-companies.json.
    QFile file(QStringLiteral(":/standin/demo-%1.json").arg(name));
    // qFatal ends the process, so callers need no path for absent data.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("stand-in: missing demo data %s", qPrintable(file.fileName()));
    return file.readAll();
}

void setBookCompanies(StandIn& server, const QString& owner, const QJsonArray& companies, const QJsonArray& attention)
{
    // The books are copied, changed and written back whole. The owner's previous companies and
    // attention items are both replaced, while other owners' books stay.
    QJsonObject books = server.data().value(kBooksKey).toObject();
    books.insert(owner, QJsonObject{{QStringLiteral("companies"), companies}, {QStringLiteral("attention"), attention}});
    server.data().insert(kBooksKey, books);
}

QJsonArray bookCompanies(StandIn& server, const Request& request)
{
    // This list is a copy: records are laid over it on each read and the stored companies keep
    // their seeded form. Records are found by company id alone, so two books holding the same id
    // share one record.
    QJsonArray companies = bookOf(server, request).value(QStringLiteral("companies")).toArray();
    const QJsonObject records = server.data().value(kCompanyExtrasKey).toObject();
    for (qsizetype i = 0; i < companies.size(); ++i) {
        const QJsonObject company = companies.at(i).toObject();
        const QJsonObject extras = records.value(company.value(QStringLiteral("id")).toString()).toObject();
        companies.replace(i, companyFromRecord(company, extras, recordsToday(server)));
    }
    return companies;
}

void installBookRoutes(StandIn& server)
{
    server.route("GET", QStringLiteral("/pelmar/companies"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        return Reply::json(QJsonObject{{QStringLiteral("companies"), bookCompanies(server, request)}});
    });
    server.route("GET", QStringLiteral("/pelmar/attention"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject book = bookOf(server, request);
        // Stored items come first, then those derived from each company in book order. The
        // derivation starts from the stored company, not from the result of bookCompanies.
        QJsonArray items = book.value(QStringLiteral("attention")).toArray();
        const QJsonObject records = server.data().value(kCompanyExtrasKey).toObject();
        for (const QJsonValue& value : book.value(QStringLiteral("companies")).toArray()) {
            const QJsonObject company = value.toObject();
            const QJsonObject extras = records.value(company.value(QStringLiteral("id")).toString()).toObject();
            for (const QJsonValue& item : recordAttention(company, extras, recordsToday(server)))
                items.append(item);
        }
        return Reply::json(QJsonObject{{QStringLiteral("items"), items}});
    });
    // The rule books are the service's own: the demo set unless a test stores others.
    server.route("GET", QStringLiteral("/pelmar/jurisdictions"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // A stored value that is not an object, such as an array, counts as none and the demo set
        // is sent.
        const QJsonValue stored = server.data().value(jurisdictionsKey);
        if (stored.isObject())
            return Reply::json(stored);
        return Reply::text(demoBookFile(QStringLiteral("jurisdictions")), 200, "application/json");
    });
}

void seedDemoBook(StandIn& server)
{
    QJsonArray companies =
        QJsonDocument::fromJson(demoBookFile(QStringLiteral("companies"))).object().value(QStringLiteral("companies")).toArray();
    // Each pass also stores a record for the company, so the records are in place before the book
    // that refers to them.
    for (qsizetype i = 0; i < companies.size(); ++i)
        companies.replace(i, withFilingHistory(server, companies.at(i).toObject()));
    const QJsonArray attention =
        QJsonDocument::fromJson(demoBookFile(QStringLiteral("attention"))).object().value(QStringLiteral("items")).toArray();
    // The empty owner is the book that bookOf finds for a request without the "X-Book" header.
    setBookCompanies(server, QString(), companies, attention);
}

} // namespace standin
