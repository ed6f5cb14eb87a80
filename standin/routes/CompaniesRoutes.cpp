// The companies list's routes: the books shared with the user, the registry search and lookup, both company creates,
// keep-document, reading a registry document, the client-list import and the incorporation checklist. Stateful over
// the book data of BookRoutes.cpp ("pelmar.books"), so a company added here is listed by GET /pelmar/companies.
#include "routes/CompanyExtras.h"

#include "FormParts.h"
#include "StandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <optional>

namespace standin {

namespace {

// Keys into server.data(). Each slot stays absent until its setter below runs, and the readers
// treat an absent slot as "use the default" (an empty list, demoRegistry() or defaultDocument()).
const QString sharedKey = QStringLiteral("pelmar.shared");
const QString registryKey = QStringLiteral("pelmar.registry");
const QString documentKey = QStringLiteral("pelmar.document");

// Each toObject() or toArray() on a missing value gives an empty one, so an owner without a book
// reads as having no companies. The result is a copy: changes to it reach the book only through
// storeCompanies().
QJsonArray companiesOf(StandIn& server, const QString& owner)
{
    return server.data().value(kBooksKey).toObject().value(owner).toObject().value(QStringLiteral("companies")).toArray();
}

void storeCompanies(StandIn& server, const QString& owner, const QJsonArray& companies)
{
    // Qt's JSON containers are values, so each level is taken out, changed and put back; leaving
    // out either insert would drop the change. Starting from the stored book keeps its other keys,
    // such as "attention", and an owner not seen before gets a new book.
    QJsonObject books = server.data().value(kBooksKey).toObject();
    QJsonObject book = books.value(owner).toObject();
    book.insert(QStringLiteral("companies"), companies);
    books.insert(owner, book);
    server.data().insert(kBooksKey, books);
}

// Facts are stored wrapped, so "123456" from "document" becomes {"value": "123456", "source":
// "document"}. With no source the key is left out rather than stored empty.
QJsonObject fact(const QJsonValue& value, const QString& source = {})
{
    QJsonObject out{{QStringLiteral("value"), value}};
    if (!source.isEmpty())
        out.insert(QStringLiteral("source"), source);
    return out;
}

// A new company of the book as the list reads it; the service decides standing, so a new one starts "review".
QJsonObject newCompany(const QString& name, const QJsonObject& facts)
{
    // Without braces the first eight characters are the UUID's first hex group, so
    // 1b4e28ba-2fa1-... gives "co-1b4e28ba".
    const QString id = QStringLiteral("co-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QJsonObject company{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("standing"),
         QJsonObject{{QStringLiteral("status"), QStringLiteral("review")},
                     {QStringLiteral("reasons"),
                      QJsonArray{QJsonObject{{QStringLiteral("level"), QStringLiteral("review")},
                                             {QStringLiteral("text"), QStringLiteral("Check the details we read")}}}},
                     {QStringLiteral("missing_facts"), QJsonArray{}}}},
        {QStringLiteral("facts"), facts},
    };
    // Unwraps one fact to its bare value. A missing fact comes out as undefined, which fails
    // isString(), so the matching top-level key is left out instead of being written as null. The
    // wrapped facts stay complete under "facts" either way.
    const auto text = [&facts](const char* key) { return facts.value(QLatin1String(key)).toObject().value(QStringLiteral("value")); };
    if (text("country").isString())
        company.insert(QStringLiteral("country"), text("country"));
    // The top-level copy matters beyond the list: the registry lookup compares this rc_number, not
    // the one under "facts", to find a company already on the book.
    if (text("rc_number").isString())
        company.insert(QStringLiteral("rc_number"), text("rc_number"));
    if (text("company_type").isString())
        company.insert(QStringLiteral("company_type"), text("company_type"));
    return company;
}

// Reads, appends and stores the signed-in user's book, then hands the company back unchanged so a
// route can put it in its reply. It compares nothing with the companies already there; the import
// route does its own name check before calling.
QJsonObject addToBook(StandIn& server, const Request& request, const QJsonObject& company)
{
    QJsonArray companies = companiesOf(server, bookOwner(request));
    companies.append(company);
    storeCompanies(server, bookOwner(request), companies);
    return company;
}

// The register served until setRegistry() is called. The entries overlap on purpose-friendly
// words: searching "harbour" finds three of the four.
QJsonArray demoRegistry()
{
    const auto entry = [](const char* name, const char* rc, const char* date, const char* status, const char* type) {
        return QJsonObject{{QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("rc_number"), QString::fromUtf8(rc)},
                           {QStringLiteral("registration_date"), QString::fromUtf8(date)},
                           {QStringLiteral("status"), QString::fromUtf8(status)},
                           {QStringLiteral("company_type"), QString::fromUtf8(type)}};
    };
    return QJsonArray{
        entry("Harbour Energy Ltd", "123456", "2014-05-06", "active", "private"),
        entry("Harbour Logistics Plc", "234567", "2009-11-20", "active", "public"),
        entry("Harbour View Foundation", "345678", "2001-02-14", "inactive", "guarantee"),
        entry("Lagoon Fisheries Ltd", "456789", "2019-08-01", "active", "private"),
    };
}

// Registration numbers compare as the register files them: by their digits, whatever prefix or spacing was typed.
bool sameNumber(QString a, QString b)
{
    // The arguments are taken by value because remove() edits them in place. "RC 123-456" and
    // "123456" both reduce to "123456" and match, while "0123456" does not, since the digits are
    // compared as text and not as a number.
    static const QRegularExpression notDigit(QStringLiteral("[^0-9]"));
    return a.remove(notDigit) == b.remove(notDigit);
}

QJsonArray registryOf(StandIn& server)
{
    // Testing for an array, not for emptiness, keeps two cases apart: a register never set falls
    // back to the demo entries, while one set to an empty array stays empty and finds nothing.
    const QJsonValue stored = server.data().value(registryKey);
    return stored.isArray() ? stored.toArray() : demoRegistry();
}

// The register's entry for a typed number, if it has one.
std::optional<QJsonObject> registryEntry(StandIn& server, const QString& number)
{
    // The first match in register order wins, and the caller gets a copy of the entry.
    for (const QJsonValue& value : registryOf(server)) {
        const QJsonObject entry = value.toObject();
        if (sameNumber(entry.value(QStringLiteral("rc_number")).toString(), number))
            return entry;
    }
    return std::nullopt;
}

// The parts of a multipart/form-data body by name: text parts as their value, the file part as its bytes (and its
// file name under "filename").
QHash<QString, QByteArray> multipartParts(const Request& request)
{
    QHash<QString, QByteArray> parts;
    // value_or() returns the list by value, which keeps it alive for the whole loop; dereferencing
    // the temporary optional here instead could leave the loop reading a destroyed list. When
    // formParts() has no value the hash is empty, so callers see no "file" part and answer 422. A
    // repeated part name keeps the last value.
    for (const FormPart& part : formParts(request).value_or(QList<FormPart>())) {
        parts.insert(part.name, part.bytes);
        if (part.fileName)
            parts.insert(QStringLiteral("filename"), part.fileName->toUtf8());
    }
    return parts;
}

// What the document reading returns until setDocumentReading() is called. Name, number, date and
// type agree with the first demoRegistry() entry, so a lookup of the number read here succeeds on
// the demo register. It carries "facts" as an object and "people" as an array, the two shapes
// keep-document insists on.
QJsonObject defaultDocument()
{
    return QJsonObject{
        {QStringLiteral("facts"),
         QJsonObject{{QStringLiteral("company_name"), fact(QStringLiteral("Harbour Energy Ltd"), QStringLiteral("document"))},
                     {QStringLiteral("rc_number"), fact(QStringLiteral("123456"), QStringLiteral("document"))},
                     {QStringLiteral("incorporation_date"), fact(QStringLiteral("2014-05-06T00:00:00Z"), QStringLiteral("document"))},
                     {QStringLiteral("company_type"), fact(QStringLiteral("private"), QStringLiteral("document"))},
                     {QStringLiteral("registered_office"), fact(QStringLiteral("12 Marina Road, Lagos"), QStringLiteral("document"))},
                     {QStringLiteral("nature_of_business"), fact(QStringLiteral("Oil and gas services"), QStringLiteral("document"))}}},
        {QStringLiteral("people"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Adaeze Okafor")}, {QStringLiteral("role"), QStringLiteral("director")}},
                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Bola Adeyemi")}, {QStringLiteral("role"), QStringLiteral("secretary")}}}},
    };
}

// Rows of a client list: a CSV of name, number, country, type and date of incorporation after a header line.
QJsonArray previewRows(StandIn& server, const Request& request, const QByteArray& file, const QString& country)
{
    // Lower-cased names make the duplicate check ignore case. The set holds only what is on the
    // book and does not grow with the rows, so a name that appears twice in the file is not
    // flagged here; the import route is where the second one is skipped.
    QSet<QString> onBook;
    for (const QJsonValue& company : companiesOf(server, bookOwner(request)))
        onBook.insert(company.toObject().value(QStringLiteral("name")).toString().toLower());
    QJsonArray rows;
    QList<QByteArray> lines = file.split('\n');
    // The first line is dropped as the header whatever it holds, so a file with only one line
    // previews no rows. removeFirst() must not run on an empty list, hence the guard.
    if (!lines.isEmpty())
        lines.removeFirst();
    for (const QByteArray& line : std::as_const(lines)) {
        // Also drops the empty piece that split() leaves after a final newline.
        if (line.trimmed().isEmpty())
            continue;
        QByteArray text = line;
        // Files with CRLF line ends leave a carriage return on the last cell. The name cell is
        // passed on untrimmed, so without this a one-column file would give names ending in "\r".
        if (text.endsWith('\r'))
            text.chop(1);
        const QStringList cells = QString::fromUtf8(text).split(QLatin1Char(','));
        // Out-of-range columns read as empty, so short rows need no length checks below. For the
        // line "Alpha Ltd,77", cell(1) is "77" and cell(2) to cell(5) are empty.
        const auto cell = [&cells](int i) { return i < cells.size() ? cells.at(i).trimmed() : QString(); };
        // The name as written: a name of blanks is the client's to judge.
        QJsonObject row{{QStringLiteral("name"), cells.value(0)},
                        {QStringLiteral("country"), cell(2).isEmpty() ? country : cell(2)},
                        {QStringLiteral("issues"), QJsonArray{}}};
        QJsonArray issues;
        if (!cell(1).isEmpty())
            row.insert(QStringLiteral("number"), cell(1));
        else
            issues.append(QStringLiteral("No registration number"));
        if (!cell(3).isEmpty())
            row.insert(QStringLiteral("company_type"), cell(3));
        if (!cell(4).isEmpty())
            row.insert(QStringLiteral("incorporation_date"), cell(4));
        // A sixth column, share capital, is accepted as well and kept as text.
        if (!cell(5).isEmpty())
            row.insert(QStringLiteral("share_capital"), cell(5));
        // Uses the trimmed cell, so a name of blanks is sent as written and still carries this
        // issue.
        if (cell(0).isEmpty())
            issues.append(QStringLiteral("No company name"));
        // Replaces the empty array put in when the row was built, so "issues" is present even when
        // there are none.
        row.insert(QStringLiteral("issues"), issues);
        // The key is present only on duplicates; its absence means the name was not found on the
        // book.
        if (onBook.contains(cell(0).toLower()))
            row.insert(QStringLiteral("duplicate"), true);
        rows.append(row);
    }
    return rows;
}

} // namespace

// Replaces the whole list, which GET /books returns as given under "shared_with_me".
void setSharedBooks(StandIn& server, const QJsonArray& books)
{
    server.data().insert(sharedKey, books);
}

// Replaces the register for search, lookup and from-registry together. Those routes read the keys
// name, rc_number, registration_date, status and company_type, so entries should carry them. An
// empty array counts as a register with no companies.
void setRegistry(StandIn& server, const QJsonArray& entries)
{
    server.data().insert(registryKey, entries);
}

// The object is returned as given for whichever file is uploaded next and after, until it is
// replaced. An empty object also counts as set and suppresses the default reading.
void setDocumentReading(StandIn& server, const QJsonObject& reading)
{
    server.data().insert(documentKey, reading);
}

// Every handler checks signedIn() first and answers 401 before doing anything else, so a request
// without a user neither reads nor changes a book. The handlers that use stored data hold the
// server by reference, so it must outlive them.
void installCompaniesRoutes(StandIn& server)
{
    server.route("GET", QStringLiteral("/books"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        return Reply::json(QJsonObject{{QStringLiteral("members"), bookColleagues(server)},
                                       {QStringLiteral("shared_with_me"), server.data().value(sharedKey).toArray()},
                                       {QStringLiteral("me"), QStringLiteral("demo-user")}});
    });
    server.route("POST", QStringLiteral("/pelmar/registry/search"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // Both sides are lower-cased, so case does not matter. A missing or empty query is
        // contained in any name and therefore returns the whole register.
        const QString query = request.json().toObject().value(QStringLiteral("query")).toString().toLower();
        QJsonArray results;
        for (const QJsonValue& entry : registryOf(server)) {
            QJsonObject hit = entry.toObject();
            if (!hit.value(QStringLiteral("name")).toString().toLower().contains(query))
                continue;
            // Hits leave out the company type; a client gets it from the lookup route.
            hit.remove(QStringLiteral("company_type"));
            results.append(hit);
        }
        return Reply::json(QJsonObject{{QStringLiteral("results"), results}});
    });
    server.route("POST", QStringLiteral("/pelmar/registry/lookup"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QString number = request.json().toObject().value(QStringLiteral("rc_number")).toString();
        const std::optional<QJsonObject> entry = registryEntry(server, number);
        if (!entry)
            return Reply::detail(404, QStringLiteral("No company with that number on the register."));
        // The register's names for things are mapped to the names used for facts: name becomes
        // company_name, registration_date becomes incorporation_date and status becomes
        // registry_status.
        QJsonObject record{
            {QStringLiteral("facts"),
             QJsonObject{{QStringLiteral("company_name"), fact(entry->value(QStringLiteral("name")), QStringLiteral("cac"))},
                         {QStringLiteral("rc_number"), fact(entry->value(QStringLiteral("rc_number")), QStringLiteral("cac"))},
                         {QStringLiteral("incorporation_date"), fact(entry->value(QStringLiteral("registration_date")), QStringLiteral("cac"))},
                         {QStringLiteral("company_type"), fact(entry->value(QStringLiteral("company_type")), QStringLiteral("cac"))},
                         {QStringLiteral("registry_status"), fact(entry->value(QStringLiteral("status")), QStringLiteral("cac"))}}},
            {QStringLiteral("fetched_at"), QStringLiteral("2026-01-05T09:00:00Z")}};
        // Tells the client that the company is already on the user's own book. The number has
        // matched a register entry by this point, and it is compared by digits again here. If
        // several companies share the number, the last one's id is kept, since insert() replaces.
        for (const QJsonValue& company : companiesOf(server, bookOwner(request))) {
            const QJsonObject c = company.toObject();
            if (sameNumber(c.value(QStringLiteral("rc_number")).toString(), number))
                record.insert(QStringLiteral("existing_company_id"), c.value(QStringLiteral("id")));
        }
        return Reply::json(record);
    });
    server.route("POST", QStringLiteral("/pelmar/companies/from-registry"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject body = request.json().toObject();
        QString number = body.value(QStringLiteral("rc_number")).toString();
        // A number the register does not know still creates a company, named after the number as
        // typed. For a known one, "RC 123456" is replaced by the register's "123456" and the name
        // comes from the entry.
        QString name = number;
        QJsonObject facts = body.value(QStringLiteral("answers")).toObject();
        if (const std::optional<QJsonObject> entry = registryEntry(server, number)) {
            number = entry->value(QStringLiteral("rc_number")).toString();
            name = entry->value(QStringLiteral("name")).toString();
            facts.insert(QStringLiteral("company_type"), fact(entry->value(QStringLiteral("company_type")), QStringLiteral("cac")));
        }
        // Written after the answers are loaded, so the number settled above replaces any rc_number
        // the client sent among them; the same order lets the register's company_type win. The
        // answers need the wrapped {"value": ...} form, because newCompany() unwraps them.
        facts.insert(QStringLiteral("rc_number"), fact(number, QStringLiteral("cac")));
        const QJsonObject company = addToBook(server, request, newCompany(name, facts));
        return Reply::json(QJsonObject{{QStringLiteral("company"), company}}, 201);
    });
    server.route("POST", QStringLiteral("/pelmar/companies"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject body = request.json().toObject();
        const QString name = body.value(QStringLiteral("name")).toString();
        // Trimming is only for the test; the name is stored as it was sent. This runs before
        // addToBook(), so a refused request leaves the book as it was.
        if (name.trimmed().isEmpty())
            return Reply::detail(422, QStringLiteral("A company needs a name."));
        const QJsonObject company = addToBook(server, request, newCompany(name, body.value(QStringLiteral("facts")).toObject()));
        return Reply::json(QJsonObject{{QStringLiteral("company"), company}}, 201);
    });
    // What the user kept of a document joins the record: the people (and so the registers) and the facts.
    server.route("POST", QStringLiteral("/pelmar/companies/*/keep-document"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // Segments count from zero: pelmar is 0, companies is 1 and the id is 2.
        const QString companyId = decodedSegment(request, 2);
        const QJsonObject body = request.json().toObject();
        // Both parts are checked before anything is written, so a malformed body cannot leave
        // facts merged without their people. An empty array and an empty object pass.
        if (!body.value(QStringLiteral("people")).isArray() || !body.value(QStringLiteral("facts")).isObject())
            return Reply::detail(422, QStringLiteral("people and facts are required."));
        // The merge also serves as the check that the company exists, so it has to come before the
        // people are stored; on failure the 404 leaves the people list untouched.
        if (!mergeCompanyFacts(server, companyId, body.value(QStringLiteral("facts")).toObject()))
            return Reply::detail(404, QStringLiteral("Company not found"));
        QJsonArray people = extraPart(server, companyId, QStringLiteral("people"));
        // Two lists grow together: "people" is the full list to store, while "kept" holds just the
        // new entries for the reply.
        QJsonArray kept;
        for (const QJsonValue& value : body.value(QStringLiteral("people")).toArray()) {
            const QJsonObject in = value.toObject();
            // The id is made here. An id sent by the client is not among the copied keys, so it
            // cannot clash with a person already on record.
            QJsonObject person{{QStringLiteral("id"), newExtraId(server, "p-kept-")}};
            // Only these keys are carried over, and only when sent, so an absent date stays absent
            // rather than becoming null.
            for (const char* key : {"name", "role", "appointed_on", "ceased_on", "meta"}) {
                if (in.contains(QLatin1String(key)))
                    person.insert(QLatin1String(key), in.value(QLatin1String(key)));
            }
            people.append(person);
            kept.append(person);
        }
        setExtraPart(server, companyId, QStringLiteral("people"), people);
        return Reply::json(QJsonObject{{QStringLiteral("people"), kept}, {QStringLiteral("facts"), body.value(QStringLiteral("facts"))}},
                           201);
    });
    server.route("POST", QStringLiteral("/pelmar/standing-check"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // Only the presence of a "file" part is tested. Its bytes are not read, and the reply is
        // the same for any document.
        if (!multipartParts(request).contains(QStringLiteral("file")))
            return Reply::detail(422, QStringLiteral("Choose a document to read."));
        const QJsonValue stored = server.data().value(documentKey);
        return Reply::json(stored.isObject() ? stored.toObject() : defaultDocument());
    });
    server.route("POST", QStringLiteral("/pelmar/companies/import/preview"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QHash<QString, QByteArray> parts = multipartParts(request);
        if (!parts.contains(QStringLiteral("file")))
            return Reply::detail(422, QStringLiteral("Choose a CSV or Excel file."));
        // "NG" applies only when no country part was sent; a part sent empty stays empty.
        const QString country = QString::fromUtf8(parts.value(QStringLiteral("country"), "NG"));
        return Reply::json(QJsonObject{{QStringLiteral("rows"), previewRows(server, request, parts.value(QStringLiteral("file")), country)}});
    });
    server.route("POST", QStringLiteral("/pelmar/companies/import"), [&server](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        QJsonArray added;
        QJsonArray skipped;
        // Unlike the preview's set, this one grows as rows are added, so "Alpha Ltd" followed by
        // "ALPHA LTD" in one request adds the first and skips the second.
        QSet<QString> onBook;
        for (const QJsonValue& company : companiesOf(server, bookOwner(request)))
            onBook.insert(company.toObject().value(QStringLiteral("name")).toString().toLower());
        for (const QJsonValue& value : request.json().toObject().value(QStringLiteral("rows")).toArray()) {
            const QJsonObject row = value.toObject();
            const QString name = row.value(QStringLiteral("name")).toString();
            // Blank names are skipped as well. The skipped list reports the name as it was sent,
            // which for a blank row is just the blanks.
            if (name.trimmed().isEmpty() || onBook.contains(name.toLower())) {
                skipped.append(name);
                continue;
            }
            // The row's plain values are wrapped as facts without a source, and the row's "number"
            // becomes "rc_number", the key that newCompany() copies to the top level.
            QJsonObject facts{{QStringLiteral("country"), fact(row.value(QStringLiteral("country")))}};
            if (row.contains(QStringLiteral("number")))
                facts.insert(QStringLiteral("rc_number"), fact(row.value(QStringLiteral("number"))));
            if (row.contains(QStringLiteral("company_type")))
                facts.insert(QStringLiteral("company_type"), fact(row.value(QStringLiteral("company_type"))));
            if (row.contains(QStringLiteral("share_capital")))
                facts.insert(QStringLiteral("share_capital"), fact(row.value(QStringLiteral("share_capital"))));
            addToBook(server, request, newCompany(name, facts));
            // Must follow each addition, or a repeat later in the same request would be added
            // again.
            onBook.insert(name.toLower());
            added.append(name);
        }
        return Reply::json(QJsonObject{{QStringLiteral("added"), added}, {QStringLiteral("skipped"), skipped}});
    });
    server.route("POST", QStringLiteral("/pelmar/incorporation-checklist"), [](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject body = request.json().toObject();
        const QString name = body.value(QStringLiteral("proposed_name")).toString();
        // Both values go into one arg() call, which fills the places in a single pass. With
        // chained calls, a proposed name containing "%2" would have the company type written into
        // it.
        QString checklist = QStringLiteral("1. Reserve the name \"%1\" with the registry.\n"
                                           "2. Prepare the memorandum and articles for a %2 company.\n"
                                           "3. File the incorporation forms with the directors' details.\n")
                                .arg(name, body.value(QStringLiteral("company_type")).toString());
        // The fourth step appears only when a share capital was sent. The amount is read as a
        // string, so it is shown exactly as typed.
        if (body.contains(QStringLiteral("share_capital")))
            checklist += QStringLiteral("4. Pay the stamp duty on a share capital of %1.\n")
                             .arg(body.value(QStringLiteral("share_capital")).toString());
        return Reply::json(QJsonObject{{QStringLiteral("checklist"), checklist}});
    });
}

// Run this after the demo book is in place: the shared book is filled from the companies stored
// under the empty owner key, and without them it is created empty. The owner id must be the same
// in the shared list and in the books for the shared entry to lead to a book.
void seedDemoShared(StandIn& server)
{
    setSharedBooks(server, QJsonArray{QJsonObject{{QStringLiteral("owner_id"), QStringLiteral("owner-tb")},
                                                  {QStringLiteral("owner_name"), QStringLiteral("Tunde Bello")},
                                                  {QStringLiteral("firm_name"), QStringLiteral("Bello & Co Secretaries")},
                                                  {QStringLiteral("role"), QStringLiteral("viewer")}}});
    QJsonArray companies = companiesOf(server, QString());
    QJsonArray theirs;
    // Takes every ninth company, at most four. A book of 20 gives indexes 0, 9 and 18; one of 28
    // or more also gives 27. They are copies with the same ids as in the first book, and later
    // changes to one book's list do not show in the other.
    for (qsizetype i = 0; i < companies.size() && theirs.size() < 4; i += 9)
        theirs.append(companies.at(i));
    QJsonObject books = server.data().value(kBooksKey).toObject();
    // Replaces this owner's book whole, so seeding again does not pile up companies; the other
    // owners' books are kept.
    books.insert(QStringLiteral("owner-tb"), QJsonObject{{QStringLiteral("companies"), theirs}, {QStringLiteral("attention"), QJsonArray{}}});
    server.data().insert(kBooksKey, books);
}

} // namespace standin
