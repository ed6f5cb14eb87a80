// The company page's routes: one company's record, registry refresh, fact updates, standing report, filings,
// deletion, assignment and document rendering, over the books that BookRoutes keeps.
#include "routes/CompanyExtras.h"
#include "routes/CompanyRecord.h"

#include "StandIn.h"
#include "StandinDocuments.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace standin {

namespace {

// The same key the functions of CompanyExtras.h use, so parts written through either are seen by
// both.
const QString& extrasKey = kCompanyExtrasKey;

// The company id: the path's third segment, decoded.
QString idOf(const Request& request)
{
    const QList<QByteArray> segments = request.pathSegments();
    // "pelmar", "companies", id, ...
    return segments.size() > 2 ? QUrl::fromPercentEncoding(segments.at(2)) : QString();
}

// Runs `edit` on the company of the request's book; false when the book has no such company.
template<class Edit>
bool editCompany(StandIn& server, const Request& request, Edit edit)
{
    // `edit` gets a copy of the company, the list it came from and its index. Only the list is
    // stored, so an edit that changes the copy has to put it back with list.replace(i, company),
    // or the change is lost.
    QJsonObject books = server.data().value(kBooksKey).toObject();
    QJsonObject book = books.value(bookOwner(request)).toObject();
    QJsonArray companies = book.value(QStringLiteral("companies")).toArray();
    const QString id = idOf(request);
    for (qsizetype i = 0; i < companies.size(); ++i) {
        QJsonObject company = companies.at(i).toObject();
        if (company.value(QStringLiteral("id")).toString() != id)
            continue;
        // False from `edit` means there is nothing to store, not that the company is missing, so
        // the answer is still true.
        if (!edit(company, companies, i))
            return true;
        // The changed copies go back from the inside out: list into book, book into books, books
        // into the server's data. Leaving out a step would drop the change.
        book.insert(QStringLiteral("companies"), companies);
        books.insert(bookOwner(request), book);
        server.data().insert(kBooksKey, books);
        // Leaves at once because `edit` may have removed the entry, which would shift the indexes
        // the loop counts on. It also means that only the first company with the id is edited.
        return true;
    }
    return false;
}

std::optional<QJsonObject> companyOf(StandIn& server, const Request& request)
{
    // Reads through editCompany, so that looking a company up and changing it pick the same book
    // and entry. The edit returns false, which keeps the read from writing anything; the value
    // stays empty when the book has no such company.
    std::optional<QJsonObject> found;
    editCompany(server, request, [&](QJsonObject& company, QJsonArray&, qsizetype) {
        found = company;
        return false;
    });
    return found;
}

// A company with no stored parts gives an empty object, which the readers below take as a record
// whose parts are all empty.
QJsonObject extrasOf(StandIn& server, const QString& id)
{
    return server.data().value(extrasKey).toObject().value(id).toObject();
}

// Replaces the company's whole entry: a part absent from `extras` is gone afterwards. To change
// one part, start from extrasOf, as appendExtra does, or use setExtraPart.
void setExtras(StandIn& server, const QString& id, const QJsonObject& extras)
{
    QJsonObject all = server.data().value(extrasKey).toObject();
    all.insert(id, extras);
    server.data().insert(extrasKey, all);
}

// The whole record of one company: the book's company with the facts it keeps, then the page's parts (people,
// filings, deadlines, events, obligations) stored beside it; missing parts are empty.
QJsonObject detailOf(StandIn& server, const QJsonObject& company)
{
    const QJsonObject extras = extrasOf(server, company.value(QStringLiteral("id")).toString());
    QJsonArray deadlines = recordDeadlines(extras, recordsToday(server));
    // The book's next_deadline fills in only where the record has no "deadlines" key. A list that
    // is there but empty counts as an answer, so a company with its deadlines settled does not get
    // the book's old one back.
    if (deadlines.isEmpty() && !extras.contains(QStringLiteral("deadlines"))
        && company.value(QStringLiteral("next_deadline")).isObject())
        deadlines.append(company.value(QStringLiteral("next_deadline")));
    // A list part that is missing or not an array comes out as an empty array, so the page can
    // count on the keys. Obligations fall back to two empty lists, and registers to those
    // derivedRegisters works out from the other parts, unless an object is stored for them.
    QJsonObject detail{
        {QStringLiteral("company"), companyFromRecord(company, extras, recordsToday(server))},
        {QStringLiteral("meetings"), extras.value(QStringLiteral("meetings")).toArray()},
        {QStringLiteral("filings"), extras.value(QStringLiteral("filings")).toArray()},
        {QStringLiteral("events"), extras.value(QStringLiteral("events")).toArray()},
        {QStringLiteral("people"), extras.value(QStringLiteral("people")).toArray()},
        {QStringLiteral("policies"), extras.value(QStringLiteral("policies")).toArray()},
        {QStringLiteral("charges"), QJsonArray()},
        {QStringLiteral("obligations"),
         extras.value(QStringLiteral("obligations")).isObject()
             ? extras.value(QStringLiteral("obligations"))
             : QJsonObject{{QStringLiteral("applicable"), QJsonArray()}, {QStringLiteral("missing"), QJsonArray()}}},
        {QStringLiteral("registers"), extras.value(QStringLiteral("registers")).isObject()
                                          ? extras.value(QStringLiteral("registers")).toObject()
                                          : derivedRegisters(extras)},
        {QStringLiteral("deadlines"), deadlines},
    };
    // Unlike the parts above, this key is left out when there is nothing to send.
    if (extras.value(QStringLiteral("za")).isObject())
        detail.insert(QStringLiteral("za"), extras.value(QStringLiteral("za")));
    return detail;
}

// Puts the item in front, not at the end, so the newest comes first. The other parts go back
// unchanged, because the whole record is read before it is written.
void appendExtra(StandIn& server, const QString& id, const QString& part, const QJsonObject& item)
{
    QJsonObject extras = extrasOf(server, id);
    QJsonArray list = extras.value(part).toArray();
    list.prepend(item);
    extras.insert(part, list);
    setExtras(server, id, extras);
}

Reply companyNotFound()
{
    return Reply::detail(404, QStringLiteral("Company not found"));
}

// A company files one return a year: preparing it again refreshes the one still to file. A new one takes over the
// kept deadline row of the next return, with its due day.
Reply prepareAnnualReturn(StandIn& server, const QString& companyId, const QJsonObject& company)
{
    QJsonArray filings = extraPart(server, companyId, QStringLiteral("filings"));
    qsizetype at = -1;
    // The loop stops at the first annual return not yet filed. New filings go in at the front, so
    // this is the latest one.
    for (qsizetype i = 0; i < filings.size() && at < 0; ++i) {
        const QJsonObject filing = filings.at(i).toObject();
        if (filing.value(QStringLiteral("kind")).toString() == QLatin1String("annual_return")
            && filing.value(QStringLiteral("status")).toString() != QLatin1String("filed"))
            at = i;
    }
    // A draft found keeps its id, status and creation day. newExtraId is called only on the other
    // branch, so preparing the same return again uses up no number.
    QJsonObject filing = at >= 0 ? filings.at(at).toObject()
                                 : QJsonObject{{QStringLiteral("id"), newExtraId(server, "fl-")},
                                               {QStringLiteral("kind"), QStringLiteral("annual_return")},
                                               {QStringLiteral("status"), QStringLiteral("draft")},
                                               {QStringLiteral("created_at"), recordsToday(server).toString(Qt::ISODate)}};
    // Only a new filing takes over a row; a draft being refreshed keeps the due day it has.
    if (at < 0) {
        QJsonArray kept = extraPart(server, companyId, QStringLiteral("deadlines"));
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const QJsonObject row = kept.at(i).toObject();
            // A row that names a filing_id is passed over; only one without it, such as
            // recordFiled leaves, can be taken.
            if (row.value(QStringLiteral("kind")).toString() != QLatin1String("annual_return") || row.contains(QStringLiteral("filing_id")))
                continue;
            // Copies just the keys the row has, so a row without a source does not put a null on
            // the filing.
            for (const char* key : {"due_date", "title", "source"}) {
                if (row.contains(QLatin1String(key)))
                    filing.insert(QLatin1String(key), row.value(QLatin1String(key)));
            }
            // The filing now carries the due day, so the row goes. Removing inside the loop is
            // fine only because the break below ends it; one row is taken at most.
            kept.removeAt(i);
            setExtraPart(server, companyId, QStringLiteral("deadlines"), kept);
            break;
        }
    }
    // Comes after the row is taken over, so that returnYear is given the filing with its due day
    // and title.
    const int year = returnYear(filing);
    filing.insert(QStringLiteral("year"), year);
    // The first arg fills both places of %1 and the second fills %2. For 2026 the text opens
    // "ANNUAL RETURN 2026" and ends "31 December 2026.". The name goes in last, so a "%1" inside
    // it is left as it is.
    filing.insert(QStringLiteral("pack"), QStringLiteral("ANNUAL RETURN %1\n\n%2\nMade up to 31 December %1.")
                                              .arg(year)
                                              .arg(company.value(QStringLiteral("name")).toString()));
    // A refreshed draft keeps its place in the list, a new one goes to the front.
    if (at >= 0)
        filings.replace(at, filing);
    else
        filings.prepend(filing);
    setExtraPart(server, companyId, QStringLiteral("filings"), filings);
    // The status tells the caller which it was: 200 for a draft refreshed, 201 for a filing
    // created.
    return Reply::json(QJsonObject{{QStringLiteral("filing"), filing}}, at >= 0 ? 200 : 201);
}

} // namespace

// Gives code outside this file the use of setExtras, with the same rule: the record passed in
// replaces all that was kept for the company.
void setCompanyExtras(StandIn& server, const QString& companyId, const QJsonObject& extras)
{
    setExtras(server, companyId, extras);
}

// The handlers keep `server` by reference, so it has to outlive them. Routes on a company's path
// use the book that bookOwner picks for the request, while the assignment route goes to the book
// under the empty key.
void installCompanyPageRoutes(StandIn& server)
{
    server.route("GET", QStringLiteral("/pelmar/companies/*"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const auto company = companyOf(server, request);
        // The record is put together anew for each request, so it shows changes made through the
        // other routes without any cache to clear.
        return company ? Reply::json(detailOf(server, *company)) : companyNotFound();
    });
    server.route("PATCH", QStringLiteral("/pelmar/companies/*"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // Only the "facts" object of the body is read; other keys have no effect.
        const QJsonObject patch = request.json().toObject().value(QStringLiteral("facts")).toObject();
        QJsonObject saved;
        const bool found = editCompany(server, request, [&](QJsonObject& company, QJsonArray& list, qsizetype i) {
            QJsonObject facts = company.value(QStringLiteral("facts")).toObject();
            QJsonObject standing = company.value(QStringLiteral("standing")).toObject();
            QJsonArray missing;
            for (const QJsonValue& item : standing.value(QStringLiteral("missing_facts")).toArray()) {
                // A question is dropped once the patch names its field. With last_agm_date and
                // employees missing, a patch of last_agm_date leaves just employees.
                if (!patch.contains(item.toObject().value(QStringLiteral("field")).toString()))
                    missing.append(item);
            }
            // Merged key by key: a fact under the same key is replaced whole and the rest stay.
            for (auto it = patch.constBegin(); it != patch.constEnd(); ++it)
                facts.insert(it.key(), it.value());
            // Details the user saved are details checked: what asked for that review is answered.
            QJsonArray reasons;
            for (const QJsonValue& reason : standing.value(QStringLiteral("reasons")).toArray()) {
                if (reason.toObject().value(QStringLiteral("level")).toString() != QLatin1String("review"))
                    reasons.append(reason);
            }
            standing.insert(QStringLiteral("reasons"), reasons);
            // The status moves only from "review" to "clear", and only when neither a reason nor a
            // question is left. Any other status stays, even with no reasons, and one open
            // question is enough to keep "review".
            if (standing.value(QStringLiteral("status")).toString() == QLatin1String("review") && reasons.isEmpty()
                && missing.isEmpty())
                standing.insert(QStringLiteral("status"), QStringLiteral("clear"));
            standing.insert(QStringLiteral("missing_facts"), missing);
            company.insert(QStringLiteral("facts"), facts);
            company.insert(QStringLiteral("standing"), standing);
            // editCompany stores the list, so the changed copy has to go back into it before the
            // true below.
            list.replace(i, company);
            // Carries the company out of the edit, because the reply is built after editCompany
            // has returned.
            saved = company;
            return true;
        });
        // Goes through companyFromRecord with the extras, as detailOf does, so the page gets the
        // company in the form it first loaded.
        return found ? Reply::json(QJsonObject{{QStringLiteral("company"),
                                                companyFromRecord(saved, extrasOf(server, idOf(request)), recordsToday(server))}})
                     : companyNotFound();
    });
    server.route("DELETE", QStringLiteral("/pelmar/companies/*"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // Returning true has editCompany store the shortened list. Only the request's book is
        // rewritten; another book that holds the company keeps it.
        const bool found = editCompany(server, request, [](QJsonObject&, QJsonArray& list, qsizetype i) {
            list.removeAt(i);
            return true;
        });
        return found ? Reply::empty(204) : companyNotFound();
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/refresh"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // Checked before the event is written, so that an unknown id does not open a record of its
        // own among the extras.
        if (!companyOf(server, request))
            return companyNotFound();
        appendExtra(server, idOf(request), QStringLiteral("events"),
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("ev-refresh-%1").arg(server.requests().size())},
                                {QStringLiteral("kind"), QStringLiteral("registry_refreshed")},
                                {QStringLiteral("detail"), QStringLiteral("Checked the registry")}});
        // The list of changes is empty on every refresh: the event above is the only thing a
        // refresh alters.
        return Reply::json(QJsonObject{{QStringLiteral("changed"), QJsonArray()}});
    });
    server.route("GET", QStringLiteral("/pelmar/companies/*/report"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const auto company = companyOf(server, request);
        if (!company)
            return companyNotFound();
        // Written from the same detail the page is sent, so report and page draw on the same
        // deadlines, people and filings.
        return Reply::json(QJsonObject{
            {QStringLiteral("report"), standingReportText(detailOf(server, *company), recordsToday(server))}});
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/filings"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const auto company = companyOf(server, request);
        if (!company)
            return companyNotFound();
        const QJsonObject body = request.json().toObject();
        const QString kind = body.value(QStringLiteral("kind")).toString();
        // Annual returns part ways here because a draft may already be open and must be reused.
        // Any other kind starts a new draft on every request.
        if (kind == QLatin1String("annual_return"))
            return prepareAnnualReturn(server, idOf(request), *company);
        // The whole body is handed on, so the pack can draw on more of it than the kind.
        const QString pack =
            filingPackText(company->value(QStringLiteral("name")).toString(), body, recordsToday(server));
        const QJsonObject filing{{QStringLiteral("id"), QStringLiteral("fl-%1").arg(server.requests().size())},
                                 {QStringLiteral("kind"), kind},
                                 {QStringLiteral("status"), QStringLiteral("draft")},
                                 {QStringLiteral("pack"), pack},
                                 {QStringLiteral("created_at"), recordsToday(server).toString(Qt::ISODate)}};
        // appendExtra puts the draft in front, where prepareAnnualReturn puts new returns too.
        appendExtra(server, idOf(request), QStringLiteral("filings"), filing);
        return Reply::json(QJsonObject{{QStringLiteral("filing"), filing}}, 201);
    });
    server.route("POST", QStringLiteral("/books/assign"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject body = request.json().toObject();
        const QString id = body.value(QStringLiteral("company_id")).toString();
        // Assignment is within the caller's own book: "X-Book" never comes with it.
        QJsonObject books = server.data().value(kBooksKey).toObject();
        // The caller's own book is kept under the empty key, the one seedDemoCompanyPages fills.
        QJsonObject book = books.value(QString()).toObject();
        QJsonArray companies = book.value(QStringLiteral("companies")).toArray();
        for (qsizetype i = 0; i < companies.size(); ++i) {
            QJsonObject company = companies.at(i).toObject();
            if (company.value(QStringLiteral("id")).toString() != id)
                continue;
            // Leaving user_id out takes the assignment away: the key is removed, so an unassigned
            // company looks like one never assigned.
            if (body.contains(QStringLiteral("user_id")))
                company.insert(QStringLiteral("assignee_user_id"), body.value(QStringLiteral("user_id")));
            else
                company.remove(QStringLiteral("assignee_user_id"));
            // Company, list, book and books are copies, so each is put back into the next before
            // the last insert makes the change real.
            companies.replace(i, company);
            book.insert(QStringLiteral("companies"), companies);
            books.insert(QString(), book);
            server.data().insert(kBooksKey, books);
            return Reply::json(QJsonObject{});
        }
        // Reached only when no entry matched, and nothing has been written by then.
        return companyNotFound();
    });
    server.route("POST", QStringLiteral("/pelmar/documents/render"),
                 [&server](const Request& request) { return companyDocumentReply(server, request); });
}

// Fills in two demo companies, co-001 and co-006, in two places: facts and standing in the own
// book, and the parts of the record among the extras. The book has to hold the companies before
// this runs, because the loop over it changes entries that are there and adds none; the extras are
// written either way.
void seedDemoCompanyPages(StandIn& server)
{
    const auto person = [](const char* id, const char* name, const char* role, const char* appointed,
                           const char* ceased = nullptr) {
        QJsonObject p{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("name"), QString::fromUtf8(name)},
                      {QStringLiteral("role"), QString::fromUtf8(role)},
                      {QStringLiteral("appointed_on"), QString::fromUtf8(appointed)}};
        // Someone still in office has no ceased_on key at all, rather than an empty one.
        if (ceased)
            p.insert(QStringLiteral("ceased_on"), QString::fromUtf8(ceased));
        return p;
    };
    const auto event = [](const char* id, const char* kind, const char* on, const char* detail) {
        return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("kind"), QString::fromUtf8(kind)},
                           {QStringLiteral("occurred_on"), QString::fromUtf8(on)},
                           {QStringLiteral("detail"), QString::fromUtf8(detail)}};
    };
    const auto deadline = [](const char* kind, const char* title, const char* due, const char* level,
                             const char* source) {
        return QJsonObject{{QStringLiteral("kind"), QString::fromUtf8(kind)}, {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("due_date"), QString::fromUtf8(due)}, {QStringLiteral("level"), QString::fromUtf8(level)},
                           {QStringLiteral("source"), QString::fromUtf8(source)}};
    };
    const auto obligation = [](const char* id, const char* title, const char* regulator, const char* cycle) {
        return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("regulator"), QString::fromUtf8(regulator)},
                           {QStringLiteral("cycle"), QString::fromUtf8(cycle)}};
    };
    // A shareholder is a person with the role "member" and the holding under "meta". Somebody who
    // is director, member and person with control therefore appears three times, under three ids:
    // p-1, p-5 and p-7 in the first list below.
    const auto holder = [&](const char* id, const char* name, double shares, const char* shareClass,
                            const char* since = "2019-03-01") {
        QJsonObject p = person(id, name, "member", since);
        p.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("shares"), shares},
                                                     {QStringLiteral("share_class"), QString::fromUtf8(shareClass)}});
        return p;
    };
    // The "meta" has to be added before the list is built, because the array takes a copy.
    QJsonObject amaka = person("p-1", "Amaka Eze", "director", "2019-03-01");
    amaka.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("email"), QStringLiteral("amaka@northwind.test")}});
    QJsonObject psc = person("p-7", "Amaka Eze", "psc", "2019-03-01");
    psc.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("interest"), QStringLiteral("Holds more than 25% of shares")}});
    // The first secretary leaves on 31 January and the next starts on 1 February, so there is a
    // past holder of the office to show and just one in place. The two holdings, 600000 and
    // 400000, make up 1000000 shares.
    const QJsonArray people{amaka,
                            person("p-2", "Tunde Bello", "director", "2019-03-01"),
                            person("p-3", "Kemi Ade", "secretary", "2019-03-01", "2023-01-31"),
                            person("p-4", "Ngozi Okafor", "secretary", "2023-02-01"),
                            holder("p-5", "Amaka Eze", 600000, "ordinary"),
                            holder("p-6", "Tunde Bello", 400000, "ordinary"),
                            psc};
    // Listed newest first, the order that appendExtra and recordFiled keep by adding in front.
    const QJsonArray events{event("ev-1", "registry_refreshed", "2025-11-03", "Checked the CAC register"),
                            event("ev-2", "filing_filed", "2025-07-14", "2024 annual return filed"),
                            event("ev-3", "minutes_approved", "2025-06-20", "Minutes of the 2025 AGM approved"),
                            event("ev-4", "company_created", "2025-01-10", "Added from the registry")};
    // Stored as an object with both lists, so detailOf passes it on as it is instead of using its
    // empty one.
    const QJsonObject obligations{
        {QStringLiteral("applicable"),
         QJsonArray{obligation("vat", "VAT returns", "FIRS", "Monthly, by the 21st"),
                    obligation("paye", "PAYE remittance", "State IRS", "Monthly, by the 10th")}},
        {QStringLiteral("missing"), QJsonArray{QStringLiteral("employees"), QStringLiteral("annual turnover")}}};
    // The registry's facts of the two companies, as a lookup would have left them.
    const auto fact = [](const QJsonValue& value, const char* source = "cac") {
        // Wraps a value with where it came from and the day it was read. That day is the one of
        // the registry check in ev-1, so facts and history tell the same story.
        return QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("source"), QString::fromUtf8(source)},
                           {QStringLiteral("as_of"), QStringLiteral("2025-11-03")}};
    };
    const QString northwindOffice = QStringLiteral("12 Marina Road, Lagos");
    const QString ebonyOffice = QStringLiteral("14 Bishop Aboyade Cole Street, Victoria Island, Lagos");
    QJsonObject books = server.data().value(kBooksKey).toObject();
    QJsonObject own = books.value(QString()).toObject();
    QJsonArray companies = own.value(QStringLiteral("companies")).toArray();
    for (qsizetype i = 0; i < companies.size(); ++i) {
        QJsonObject company = companies.at(i).toObject();
        const QString id = company.value(QStringLiteral("id")).toString();
        // Other companies in the book are left as they were.
        if (id != QLatin1String("co-001") && id != QLatin1String("co-006"))
            continue;
        // Each company was registered the day its first directors were appointed, at an office of its own.
        const bool ebony = id == QLatin1String("co-006");
        // Starts from the facts already held, so those not named below survive.
        QJsonObject facts = company.value(QStringLiteral("facts")).toObject();
        // Taken from the company's own field, so the number in the facts cannot differ from the
        // one in the book.
        facts.insert(QStringLiteral("rc_number"), fact(company.value(QStringLiteral("rc_number")).toString()));
        facts.insert(QStringLiteral("incorporation_date"), fact(ebony ? QStringLiteral("2016-04-01") : QStringLiteral("2019-03-01")));
        facts.insert(QStringLiteral("registry_status"), fact(QStringLiteral("active")));
        facts.insert(QStringLiteral("nature_of_business"), fact(ebony ? QStringLiteral("investment management and advisory")
                                                                      : QStringLiteral("general trading and logistics")));
        // A bare value, with no source and no day, unlike the facts that go through `fact`.
        facts.insert(QStringLiteral("registered_office"), QJsonObject{{QStringLiteral("value"), ebony ? ebonyOffice : northwindOffice}});
        // Agrees with the filings below, where the 2024 return is filed and the 2025 one is still
        // a draft.
        facts.insert(QStringLiteral("last_return_year"), QJsonObject{{QStringLiteral("value"), 2024}});
        // The 2025 AGM whose minutes the record's events approve: the page has nothing to ask about it.
        facts.insert(QStringLiteral("last_agm_date"), QJsonObject{{QStringLiteral("value"), QStringLiteral("2025-06-12")}});
        company.insert(QStringLiteral("facts"), facts);
        QJsonObject standing = company.value(QStringLiteral("standing")).toObject();
        QJsonArray missing;
        // Follows the rule the PATCH route keeps: a fact that has been set is no longer listed as
        // missing. The rest of the standing, its status included, is not touched here.
        for (const QJsonValue& item : standing.value(QStringLiteral("missing_facts")).toArray()) {
            if (item.toObject().value(QStringLiteral("field")).toString() != QLatin1String("last_agm_date"))
                missing.append(item);
        }
        standing.insert(QStringLiteral("missing_facts"), missing);
        company.insert(QStringLiteral("standing"), standing);
        companies.replace(i, company);
    }
    // Once the loop is done, a single write stores both companies.
    own.insert(QStringLiteral("companies"), companies);
    books.insert(QString(), own);
    server.data().insert(kBooksKey, books);

    // `more` comes by value and is completed here; the id, kind and date given as arguments win
    // over any it holds. The empty "resolutions" matches what the planning route writes, so
    // readers find a list on every seeded meeting.
    const auto meeting = [](const char* id, const char* kind, const char* date, QJsonObject more) {
        more.insert(QStringLiteral("id"), QString::fromUtf8(id));
        more.insert(QStringLiteral("kind"), QString::fromUtf8(kind));
        more.insert(QStringLiteral("meeting_date"), QString::fromUtf8(date));
        if (!more.contains(QStringLiteral("resolutions")))
            more.insert(QStringLiteral("resolutions"), QJsonArray());
        return more;
    };
    // Three stages of a meeting. mt-1 is finished, its minutes approved and its resolutions
    // recorded. mt-2 has minutes but no approval, so its preview finds the one line that begins
    // "RESOLVED". mt-3 has a notice that is not marked sent and no minutes.
    const QJsonArray meetings{
        meeting("mt-1", "board", "2025-11-20",
                {{QStringLiteral("meeting_time"), QStringLiteral("10:00")},
                 {QStringLiteral("venue"), QStringLiteral("12 Marina Road, Lagos")},
                 {QStringLiteral("business"), QStringLiteral("Bank mandate; appointment of a second signatory.")},
                 {QStringLiteral("notice"), QStringLiteral("NOTICE OF BOARD MEETING\n\nA meeting of the directors will be held on 20 November 2025 at 10:00.")},
                 {QStringLiteral("notice_sent_at"), QStringLiteral("2025-11-10")},
                 {QStringLiteral("notice_channel"), QStringLiteral("email")},
                 {QStringLiteral("minutes"), QStringLiteral("MINUTES\n\nRESOLVED that the bank mandate be amended.\nRESOLVED that Tunde Bello be a second signatory.")},
                 {QStringLiteral("minutes_approved_at"), QStringLiteral("2025-12-01")},
                 {QStringLiteral("approved_by"), QStringLiteral("Amaka Eze")},
                 {QStringLiteral("resolutions"), QJsonArray{QStringLiteral("That the bank mandate be amended."),
                                                            QStringLiteral("That Tunde Bello be a second signatory.")}}}),
        meeting("mt-2", "board", "2026-01-08",
                {{QStringLiteral("meeting_time"), QStringLiteral("14:00")},
                 {QStringLiteral("notice"), QStringLiteral("NOTICE OF BOARD MEETING")},
                 {QStringLiteral("minutes"), QStringLiteral("MINUTES\n\nRESOLVED that the 2025 accounts be approved.")}}),
        meeting("mt-3", "agm", "2026-02-12",
                {{QStringLiteral("venue"), QStringLiteral("Eko Hotel, Lagos")},
                 {QStringLiteral("business"), QStringLiteral("To receive the financial statements; to re-elect directors; to appoint auditors and fix their remuneration.")},
                 {QStringLiteral("notice"), QStringLiteral("NOTICE OF ANNUAL GENERAL MEETING")},
                 {QStringLiteral("notice_send_by"), QStringLiteral("2026-01-18")}}),
    };
    // Amounts are text for display, with U+20A6 as the naira sign, not numbers to add up. The
    // second charge leaves out its amount and its day of registration, so neither key can be taken
    // for granted.
    const QJsonArray charges{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("ch-1")},
                    {QStringLiteral("description"), QStringLiteral("Fixed and floating charge over all assets")},
                    {QStringLiteral("chargee"), QStringLiteral("Zenith Bank Plc")},
                    {QStringLiteral("amount"), QStringLiteral("\u20A6250,000,000")},
                    {QStringLiteral("created_on"), QStringLiteral("2022-03-14")},
                    {QStringLiteral("registered_on"), QStringLiteral("2022-04-02")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("ch-2")},
                    {QStringLiteral("description"), QStringLiteral("Debenture over stock")},
                    {QStringLiteral("chargee"), QStringLiteral("Access Bank Plc")},
                    {QStringLiteral("created_on"), QStringLiteral("2025-11-20")}}};
    // The annual return still to file carries its own deadline; the next AGM is a row kept beside the filings.
    const auto filings = [](const QString& name, const QString& secretary) {
        // The draft comes first and has its own due_date, so preparing an annual return refreshes
        // fl-1 rather than adding a filing. Once fl-1 is filed, recordFiled adds the row for the
        // following year. The name and secretary are passed in because the two companies differ in
        // them.
        return QJsonArray{
            QJsonObject{{QStringLiteral("id"), QStringLiteral("fl-1")},
                        {QStringLiteral("kind"), QStringLiteral("annual_return")},
                        {QStringLiteral("status"), QStringLiteral("draft")},
                        {QStringLiteral("year"), 2025},
                        {QStringLiteral("title"), QStringLiteral("2025 annual return")},
                        {QStringLiteral("source"), QStringLiteral("CAMA 2020 s.417")},
                        {QStringLiteral("due_date"), QStringLiteral("2026-02-08")},
                        {QStringLiteral("pack"), QStringLiteral("ANNUAL RETURN 2025\n\n%1\nMade up to 31 December 2025.").arg(name)}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("fl-0")},
                        {QStringLiteral("kind"), QStringLiteral("annual_return")},
                        {QStringLiteral("status"), QStringLiteral("filed")},
                        {QStringLiteral("year"), 2024},
                        {QStringLiteral("filed_on"), QStringLiteral("2025-07-14")},
                        {QStringLiteral("filed_by"), secretary},
                        {QStringLiteral("cac_reference"), QStringLiteral("AR-2024-88312")},
                        {QStringLiteral("pack"), QStringLiteral("ANNUAL RETURN 2024\n\n%1").arg(name)}}};
    };
    // Just the general meeting is listed. A row for the annual return would repeat the due day
    // that the draft fl-1 already has.
    const QJsonArray deadlines{deadline("agm", "Annual general meeting", "2026-06-30", "review", "CAMA 2020 s.237")};
    const auto record = [&](const QJsonArray& who, const QJsonArray& held, const QString& id, const QString& name,
                            const QString& secretary) {
        // Events, charges, obligations and deadlines are shared by both companies; people,
        // meetings, names and the id given to demoInfoRequests differ. No policies or registers
        // are set, so detailOf answers an empty list for the first and derives the second.
        return QJsonObject{{QStringLiteral("people"), who},           {QStringLiteral("meetings"), held},
                           {QStringLiteral("events"), events},        {QStringLiteral("charges"), charges},
                           {QStringLiteral("obligations"), obligations}, {QStringLiteral("info_requests"), demoInfoRequests(id)},
                           {QStringLiteral("filings"), filings(name, secretary)},  {QStringLiteral("deadlines"), deadlines}};
    };
    // Ebony Capital's board is the one the demo's portal, packs and surveys tell of: its own directors.
    QJsonObject adaeze = person("p-1", "Adaeze Okafor", "director", "2016-04-01");
    adaeze.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("email"), QStringLiteral("adaeze@ebonycapital.test")},
                                                      {QStringLiteral("board_role"), QStringLiteral("Chair")},
                                                      {QStringLiteral("address"), QStringLiteral("3 Glover Road, Ikoyi, Lagos")}});
    QJsonObject bakare = person("p-2", "Tunde Bakare", "director", "2018-09-10");
    bakare.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("address"), QStringLiteral("21 Adeola Odeku Street, Lagos")}});
    // The secretary in place, and so the name passed below as the one who filed the 2024 return.
    QJsonObject eze = person("p-4", "Ngozi Eze", "secretary", "2023-02-01");
    eze.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("email"), QStringLiteral("ngozi@ebonycapital.test")}});
    // The control is borne out by the holdings below: 1200000 of 2000000 shares is 60%, above the
    // 50% stated.
    QJsonObject owner = person("p-7", "Ebony Holdings Ltd", "psc", "2016-04-01");
    owner.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("interest"), QStringLiteral("Holds more than 50% of shares")}});
    // The same shape as the first list, but with three directors, the third having no "meta", and
    // a company among the members. Each holding dates from the day given for that holder, not from
    // the default in `holder`, which suits co-001.
    const QJsonArray ebony{adaeze,
                           bakare,
                           person("p-8", "Chinedu Obi", "director", "2021-02-01"),
                           person("p-3", "Kemi Ade", "secretary", "2016-04-01", "2023-01-31"),
                           eze,
                           holder("p-5", "Adaeze Okafor", 500000, "ordinary", "2016-04-01"),
                           holder("p-6", "Tunde Bakare", 300000, "ordinary", "2018-09-10"),
                           holder("p-9", "Ebony Holdings Ltd", 1200000, "ordinary", "2016-04-01"),
                           owner};
    // Ebony's meetings name its own directors.
    QByteArray told = QJsonDocument(meetings).toJson(QJsonDocument::Compact);
    // Matches exact spelling, so a name changed in `meetings` has to be changed here too. The new
    // texts must hold no quote or backslash: they would break the JSON, and the parse below would
    // then give an empty list of meetings. Offices are turned to UTF-8 because that is what toJson
    // writes.
    told.replace("Amaka Eze", "Adaeze Okafor").replace("Tunde Bello", "Tunde Bakare").replace(northwindOffice.toUtf8(), ebonyOffice.toUtf8());
    // This company keeps the ids as they were built, such as "mt-1" and "fl-1"; the other one's
    // are changed below.
    setExtras(server, QStringLiteral("co-006"),
              record(ebony, QJsonDocument::fromJson(told).array(), QStringLiteral("co-006"), QStringLiteral("Ebony Capital Limited"),
                     QStringLiteral("Ngozi Eze")));
    // Every record holds ids of its own: Northwind's parts carry an "n" of theirs.
    QJsonObject northwind = record(people, meetings, QStringLiteral("co-001"), QStringLiteral("Northwind Trading Ltd"),
                                   QStringLiteral("Ngozi Okafor"));
    // findExtraItem looks through all companies and stops at the first match, and co-001 sorts
    // before co-006. With the same ids in both, a request for "mt-1" would always reach co-001 and
    // the other meeting could not be edited. Deadlines are not in the list, as their rows have no
    // id.
    for (const char* part : {"people", "meetings", "events", "charges", "filings"}) {
        QJsonArray list = northwind.value(QLatin1String(part)).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject item = list.at(i).toObject();
            // "mt-1" becomes "mt-1n", while co-006 keeps "mt-1". Running this twice on one record
            // would add a second "n", so it belongs on the freshly built record only.
            item.insert(QStringLiteral("id"), item.value(QStringLiteral("id")).toString() + QStringLiteral("n"));
            list.replace(i, item);
        }
        // `list` is a copy, so without this insert the new ids would be lost.
        northwind.insert(QLatin1String(part), list);
    }
    // Stored only now, with the ids already changed, so the two records never share them in the
    // server's data.
    setExtras(server, QStringLiteral("co-001"), northwind);
}

} // namespace standin
