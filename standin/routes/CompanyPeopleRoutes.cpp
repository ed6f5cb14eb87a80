// The people of a company's record and its registers: add, cease, transfer, change, remove, the share
// certificate, and the registers the service derives from the people. Stateful over the company extras.
#include "routes/CompanyExtras.h"

#include "FormParts.h"
#include "StandIn.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>

namespace standin {

namespace {

using PersonAt = ExtraItemAt;
using ChargeAt = ExtraItemAt;

// A person id arrives without its company, so the result carries three things the handlers rely
// on: the item, the id of the company that holds it, and its index in that company's people list.
// It is empty when no person matches, which the routes turn into a 404.
std::optional<PersonAt> findPerson(StandIn& server, const QString& personId)
{
    return findExtraItem(server, QStringLiteral("people"), personId);
}

std::optional<ChargeAt> findCharge(StandIn& server, const QString& chargeId)
{
    return findExtraItem(server, QStringLiteral("charges"), chargeId);
}

// Returns the list by value, so a change to it reaches the record only through setPeople. The
// handlers therefore read the list, edit their copy and write it back whole.
QJsonArray peopleOf(StandIn& server, const QString& companyId)
{
    return extraPart(server, companyId, QStringLiteral("people"));
}

void setPeople(StandIn& server, const QString& companyId, const QJsonArray& people)
{
    setExtraPart(server, companyId, QStringLiteral("people"), people);
}

// The prefix shows what kind of entry an id belongs to: p-new- for people, tr- for transfers, ev-
// for events, ch- for charges and ir- for information requests.
QString newId(StandIn& server, const char* prefix)
{
    return newExtraId(server, prefix);
}

// Shares sit under meta and may be a JSON number or a string, since meta is stored as the client
// sent it. Both 250 and "250" read as 250; a missing value or text that is not a number reads as
// 0.
double sharesOf(const QJsonObject& person)
{
    const QJsonValue shares = person.value(QStringLiteral("meta")).toObject().value(QStringLiteral("shares"));
    return shares.isString() ? shares.toString().toDouble() : shares.toDouble();
}

// Writes the count back as a number even if it was held as text. The meta object taken out is a
// copy, so it has to be inserted again for the change to stick; its other keys are kept.
void setShares(QJsonObject& person, double shares)
{
    QJsonObject meta = person.value(QStringLiteral("meta")).toObject();
    meta.insert(QStringLiteral("shares"), shares);
    person.insert(QStringLiteral("meta"), meta);
}

// Key in the server's data under which the read-document route collects uploads and
// readDocumentUploads finds them again.
const QString uploadsKey = QStringLiteral("pelmar.readDocuments");

// The report given when no document has been stored in the server's data. Its three people differ
// on purpose-relevant fields: one is marked as already on record, one carries an appointment date,
// and one is a member with a shareholding under meta.
QJsonObject defaultReport()
{
    // Wraps a plain value in the shape each fact has in the report, the value next to the source
    // it came from.
    const auto fact = [](const QJsonValue& value) {
        return QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("source"), QStringLiteral("document")}};
    };
    return QJsonObject{
        {QStringLiteral("facts"),
         QJsonObject{{QStringLiteral("registered_office"), fact(QStringLiteral("12 Marina Road, Lagos"))},
                     {QStringLiteral("nature_of_business"), fact(QStringLiteral("General trading and logistics"))},
                     {QStringLiteral("incorporation_date"), fact(QStringLiteral("2014-05-12"))}}},
        {QStringLiteral("people"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Amaka Eze")}, {QStringLiteral("role"), QStringLiteral("director")},
                                {QStringLiteral("on_record"), true}},
                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Chidi Okafor")}, {QStringLiteral("role"), QStringLiteral("director")},
                                {QStringLiteral("appointed_on"), QStringLiteral("2024-06-01")}},
                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Lagoon Holdings Ltd")}, {QStringLiteral("role"), QStringLiteral("member")},
                                {QStringLiteral("meta"), QJsonObject{{QStringLiteral("shares"), 250000}}}}}},
    };
}

// Holds the delay in milliseconds between creating a request and its answers being due. While the
// key is absent, new requests get no due time and stay at "sent".
const QString kAnswerDelayKey = QStringLiteral("pelmar.infoAnswerDelay");

// The answers a person gives on the form: their name as asked, and what the kind of request asks for.
QJsonObject formAnswers(const QJsonObject& request)
{
    // The name is echoed from the request, so withAnswers can later match it against the people on
    // the record.
    QJsonObject answers{{QStringLiteral("full_name"), request.value(QStringLiteral("person_name"))},
                        {QStringLiteral("address"), QStringLiteral("4 Bourdillon Road, Ikoyi, Lagos")}};
    // Only the kind "owner" gets an interest; every other kind, including a missing one, is
    // treated as an officer and gets a date of birth.
    if (request.value(QStringLiteral("kind")).toString() == QLatin1String("owner"))
        answers.insert(QStringLiteral("interest"), QStringLiteral("Holds more than 25% of the shares"));
    else
        answers.insert(QStringLiteral("date_of_birth"), QStringLiteral("1978-09-14"));
    answers.insert(QStringLiteral("nationality"), QStringLiteral("Nigerian"));
    return answers;
}

// A request whose person has filled in the form by now reads as answered.
QJsonObject answeredByNow(QJsonObject request)
{
    // No timer runs: a request is settled when it is next read or accepted. It comes back
    // unchanged if it has no numeric due time, if that time is still ahead, or if its status has
    // moved on from "sent". A due time of 5000 is met once the clock reads 5000 or later.
    const QJsonValue at = request.value(QStringLiteral("answer_at"));
    if (!at.isDouble() || qint64(at.toDouble()) > QDateTime::currentMSecsSinceEpoch()
        || request.value(QStringLiteral("status")).toString() != QLatin1String("sent"))
        return request;
    // Dropping the due time together with the status change keeps the two in step, so an answered
    // request no longer carries a moment to wait for.
    request.remove(QStringLiteral("answer_at"));
    request.insert(QStringLiteral("status"), QStringLiteral("answered"));
    request.insert(QStringLiteral("answers"), formAnswers(request));
    return request;
}

// Accepted answers go onto the record: the person's entry gains them, or the person joins as a director or owner.
QJsonArray withAnswers(StandIn& server, QJsonArray people, const QJsonObject& request)
{
    // Expects a request that already carries answers, which the accept route makes sure of by
    // checking the status first. The updated list is returned rather than stored, so the caller
    // has to pass it to setPeople.
    const QJsonObject answers = request.value(QStringLiteral("answers")).toObject();
    const QString name = answers.value(QStringLiteral("full_name")).toString(request.value(QStringLiteral("person_name")).toString());
    // The kind of request decides the role on the record: "owner" becomes "psc" and anything else
    // becomes "director". The role is also part of the match below, so a director who answers as
    // an owner gets a second entry.
    const QString role = request.value(QStringLiteral("kind")).toString() == QLatin1String("owner") ? QStringLiteral("psc")
                                                                                                  : QStringLiteral("director");
    // Merges the answers into a copy of the person's meta. Keys that were not asked for, such as
    // shares, survive, while an address already there is replaced by the new one.
    const auto withMeta = [&answers](QJsonObject person) {
        QJsonObject meta = person.value(QStringLiteral("meta")).toObject();
        for (auto it = answers.begin(); it != answers.end(); ++it) {
            // The full name is the entry's own name, so it is kept out of meta to avoid holding it
            // twice.
            if (it.key() != QLatin1String("full_name"))
                meta.insert(it.key(), it.value());
        }
        person.insert(QStringLiteral("meta"), meta);
        return person;
    };
    for (qsizetype i = 0; i < people.size(); ++i) {
        const QJsonObject person = people.at(i).toObject();
        // The match needs the same name, the same role and no ceased_on key. Somebody who has left
        // and now answers again gets a fresh entry, and the ceased one stays as it was.
        if (person.value(QStringLiteral("name")).toString() == name && person.value(QStringLiteral("role")).toString() == role
            && !person.contains(QStringLiteral("ceased_on"))) {
            people.replace(i, withMeta(person));
            return people;
        }
    }
    // Nobody current matched, so the person joins with today's local date as the appointment date
    // and the answers as the whole of meta.
    people.append(withMeta(QJsonObject{{QStringLiteral("id"), newId(server, "p-new-")},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("role"), role},
                                       {QStringLiteral("appointed_on"), QDate::currentDate().toString(Qt::ISODate)}}));
    return people;
}

Reply notSignedIn()
{
    return Reply::detail(401, QStringLiteral("Not authenticated"));
}

Reply personNotFound()
{
    return Reply::detail(404, QStringLiteral("Person not found"));
}

} // namespace

// Every handler keeps a reference to the server, so the server must outlive its routes. Each one
// checks the sign-in before it looks anything up, so a caller who is not signed in gets a 401
// whether or not the id exists. Segment 2 is the id in all these paths: in /pelmar/people/X/cease,
// segment 0 is pelmar, 1 is people and 2 is X.
void installCompanyPeopleRoutes(StandIn& server)
{
    server.route("POST", QStringLiteral("/pelmar/companies/*/people"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        const QString companyId = decodedSegment(request, 2);
        const QJsonObject body = request.json().toObject();
        // The meta must be an object because the share helpers and the certificate read their
        // values out of it.
        if (body.value(QStringLiteral("name")).toString().isEmpty() || !body.value(QStringLiteral("meta")).isObject())
            return Reply::detail(422, QStringLiteral("A name, a role and meta are required"));
        // The entry is built key by key, so the id comes from the server and extra keys in the
        // body are not stored.
        QJsonObject person{{QStringLiteral("id"), newId(server, "p-new-")},
                           {QStringLiteral("name"), body.value(QStringLiteral("name"))},
                           {QStringLiteral("role"), body.value(QStringLiteral("role"))},
                           {QStringLiteral("meta"), body.value(QStringLiteral("meta"))}};
        if (body.contains(QStringLiteral("appointed_on")))
            person.insert(QStringLiteral("appointed_on"), body.value(QStringLiteral("appointed_on")));
        QJsonArray people = peopleOf(server, companyId);
        people.append(person);
        setPeople(server, companyId, people);
        return Reply::json(QJsonObject{{QStringLiteral("person"), person}}, 201);
    });
    server.route("POST", QStringLiteral("/pelmar/people/*/cease"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        auto at = findPerson(server, decodedSegment(request, 2));
        if (!at)
            return personNotFound();
        // Ceasing keeps the person in the list and only dates the departure. From then on the
        // presence of this key stops transfers and accepted answers from being matched to the
        // entry.
        at->item.insert(QStringLiteral("ceased_on"), request.json().toObject().value(QStringLiteral("ceased_on")));
        QJsonArray people = peopleOf(server, at->companyId);
        people.replace(at->index, at->item);
        setPeople(server, at->companyId, people);
        return Reply::json(QJsonObject{{QStringLiteral("person"), at->item}});
    });
    server.route("POST", QStringLiteral("/pelmar/people/*/transfer"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        // A transfer touches three parts of the company's extras: the people, the transfers
        // register and the events. All checks come before the first write, so a refused transfer
        // leaves nothing behind.
        auto at = findPerson(server, decodedSegment(request, 2));
        if (!at)
            return personNotFound();
        const QJsonObject body = request.json().toObject();
        const double n = body.value(QStringLiteral("shares")).toDouble();
        const double held = sharesOf(at->item);
        // A missing or non-numeric count reads as 0 and is refused here along with negative ones.
        // With 100 held, 100 passes and 101 does not.
        if (!(n > 0) || n > held)
            return Reply::detail(422, QStringLiteral("Cannot transfer more shares than are held"));
        QJsonArray people = peopleOf(server, at->companyId);
        // With 100 held, moving 40 leaves 60 and the holder stays on; moving 100 leaves 0 and the
        // branch below dates the departure.
        setShares(at->item, held - n);
        // A holder who parts with every share leaves the register of members on the day.
        if (held - n <= 0)
            at->item.insert(QStringLiteral("ceased_on"), body.value(QStringLiteral("on")));
        // The giver goes back into the list before the receiver is looked for, because both edits
        // share this one array. If the giver is also the named receiver, 100 less 40 is stored as
        // 60, and the loop then finds that entry and makes it 100 again.
        people.replace(at->index, at->item);
        const QString to = body.value(QStringLiteral("to_name")).toString();
        QString toId;
        bool found = false;
        // The receiver is known by name alone, so only a current entry with the role "member"
        // counts. A director of the same name is passed over, and the first match takes the
        // shares.
        for (qsizetype i = 0; i < people.size(); ++i) {
            QJsonObject other = people.at(i).toObject();
            if (other.value(QStringLiteral("name")).toString() == to
                && other.value(QStringLiteral("role")).toString() == QLatin1String("member")
                && !other.contains(QStringLiteral("ceased_on"))) {
                // Adds to what the receiver already holds, so 1000 and a transfer of 250 give
                // 1250, even where the 1000 was stored as text.
                setShares(other, sharesOf(other) + n);
                people.replace(i, other);
                toId = other.value(QStringLiteral("id")).toString();
                found = true;
                break;
            }
        }
        // No current member has that name, so one is created, appointed on the day of the transfer
        // and holding exactly the shares moved.
        if (!found) {
            QJsonObject member{{QStringLiteral("id"), newId(server, "p-new-")},
                               {QStringLiteral("name"), to},
                               {QStringLiteral("role"), QStringLiteral("member")},
                               {QStringLiteral("appointed_on"), body.value(QStringLiteral("on"))}};
            setShares(member, n);
            // The new member's shares are of the giver's class. The key is copied only if the
            // giver has it, so that a class left unstated stays unstated on the record.
            if (at->item.value(QStringLiteral("meta")).toObject().contains(QStringLiteral("share_class"))) {
                QJsonObject meta = member.value(QStringLiteral("meta")).toObject();
                meta.insert(QStringLiteral("share_class"), at->item.value(QStringLiteral("meta")).toObject().value(QStringLiteral("share_class")));
                member.insert(QStringLiteral("meta"), meta);
            }
            toId = member.value(QStringLiteral("id")).toString();
            people.append(member);
        }
        // Both sides are stored in one write, so the stored list never shows the shares taken from
        // one holder and not yet given to the other.
        setPeople(server, at->companyId, people);
        // An unstated class is written out as "ordinary" in the register and the event, the same
        // default the certificate uses.
        const QString shareClass =
            at->item.value(QStringLiteral("meta")).toObject().value(QStringLiteral("share_class")).toString(QStringLiteral("ordinary"));
        QJsonArray transfers = extraPart(server, at->companyId, QStringLiteral("transfers"));
        // The entry copies both names beside the ids, so it still reads properly after a person is
        // renamed or removed. Transfers are appended, oldest first.
        transfers.append(QJsonObject{{QStringLiteral("id"), newId(server, "tr-")},
                                     {QStringLiteral("from_id"), at->item.value(QStringLiteral("id"))},
                                     {QStringLiteral("from_name"), at->item.value(QStringLiteral("name"))},
                                     {QStringLiteral("to_id"), toId},
                                     {QStringLiteral("to_name"), to},
                                     {QStringLiteral("shares"), n},
                                     {QStringLiteral("share_class"), shareClass},
                                     {QStringLiteral("on"), body.value(QStringLiteral("on"))}});
        setExtraPart(server, at->companyId, QStringLiteral("transfers"), transfers);
        QJsonArray events = extraPart(server, at->companyId, QStringLiteral("events"));
        // Events are put in front, newest first, unlike transfers. The count is printed with
        // English grouping and no decimals, so 250000 reads 250,000. Passing the four texts in a
        // single arg call fills the places together, so a percent sign and digit inside a name is
        // not taken for another place.
        events.prepend(QJsonObject{{QStringLiteral("id"), newId(server, "ev-")},
                                   {QStringLiteral("kind"), QStringLiteral("shares_transferred")},
                                   {QStringLiteral("occurred_on"), body.value(QStringLiteral("on"))},
                                   {QStringLiteral("detail"), QStringLiteral("%1 transferred %2 %3 shares to %4")
                                                                  .arg(at->item.value(QStringLiteral("name")).toString(),
                                                                       QLocale(QLocale::English).toString(n, 'f', 0), shareClass, to)}});
        setExtraPart(server, at->companyId, QStringLiteral("events"), events);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    server.route("PATCH", QStringLiteral("/pelmar/people/*"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        auto at = findPerson(server, decodedSegment(request, 2));
        if (!at)
            return personNotFound();
        const QJsonObject body = request.json().toObject();
        // The entry is built anew from its old id and the keys the client sent, not merged into
        // the old one. A body holding just a name leaves an entry with just an id and a name, so
        // callers send everything they want kept. An id in the body is ignored.
        QJsonObject person{{QStringLiteral("id"), at->item.value(QStringLiteral("id"))}};
        for (const char* key : {"name", "role", "appointed_on", "ceased_on", "meta"}) {
            if (body.contains(QString::fromLatin1(key)))
                person.insert(QString::fromLatin1(key), body.value(QString::fromLatin1(key)));
        }
        QJsonArray people = peopleOf(server, at->companyId);
        // The index found above still fits, as nothing has changed the list in between.
        people.replace(at->index, person);
        setPeople(server, at->companyId, people);
        return Reply::json(QJsonObject{{QStringLiteral("person"), person}});
    });
    server.route("DELETE", QStringLiteral("/pelmar/people/*"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        auto at = findPerson(server, decodedSegment(request, 2));
        if (!at)
            return personNotFound();
        QJsonArray people = peopleOf(server, at->companyId);
        // Takes the entry out altogether, unlike ceasing, which leaves it with a date. Transfers
        // and events already written are not touched.
        people.removeAt(at->index);
        setPeople(server, at->companyId, people);
        return Reply::empty(204);
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/charges"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        const QString companyId = decodedSegment(request, 2);
        const QJsonObject body = request.json().toObject();
        if (body.value(QStringLiteral("description")).toString().isEmpty())
            return Reply::detail(422, QStringLiteral("A description is required"));
        // The charge keeps the body as sent, including keys this route does not know. The id is
        // inserted afterwards so that the server's own replaces one the client may have supplied.
        QJsonObject charge = body;
        charge.insert(QStringLiteral("id"), newId(server, "ch-"));
        QJsonArray charges = companyExtras(server).value(companyId).toObject().value(QStringLiteral("charges")).toArray();
        charges.append(charge);
        setExtraPart(server, companyId, QStringLiteral("charges"), charges);
        return Reply::json(QJsonObject{{QStringLiteral("charge"), charge}}, 201);
    });
    // The two actions differ only in the date they set: "registered" fills registered_on and
    // "satisfy" fills satisfied_on, both from the body's "on".
    for (const char* action : {"registered", "satisfy"}) {
        const QString key = QLatin1String(action) == QLatin1String("satisfy") ? QStringLiteral("satisfied_on")
                                                                              : QStringLiteral("registered_on");
        // The key is captured by value because it is local to one pass of the loop, while the
        // handler runs long after that pass has ended.
        server.route("POST", QStringLiteral("/pelmar/charges/*/") + QString::fromLatin1(action),
                     [&server, key](const Request& request) {
                         if (!signedIn(request))
                             return notSignedIn();
                         auto at = findCharge(server, decodedSegment(request, 2));
                         if (!at)
                             return Reply::detail(404, QStringLiteral("Charge not found"));
                         at->item.insert(key, request.json().toObject().value(QStringLiteral("on")));
                         QJsonArray charges = companyExtras(server).value(at->companyId).toObject().value(QStringLiteral("charges")).toArray();
                         charges.replace(at->index, at->item);
                         setExtraPart(server, at->companyId, QStringLiteral("charges"), charges);
                         return Reply::json(QJsonObject{{QStringLiteral("charge"), at->item}});
                     });
    }
    server.route("DELETE", QStringLiteral("/pelmar/charges/*"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        auto at = findCharge(server, decodedSegment(request, 2));
        if (!at)
            return Reply::detail(404, QStringLiteral("Charge not found"));
        QJsonArray charges = companyExtras(server).value(at->companyId).toObject().value(QStringLiteral("charges")).toArray();
        charges.removeAt(at->index);
        setExtraPart(server, at->companyId, QStringLiteral("charges"), charges);
        return Reply::empty(204);
    });
    // Reads the part named "file" as the service would; what arrived is kept for tests to read back.
    server.route("POST", QStringLiteral("/pelmar/companies/*/read-document"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        // The result is empty when the body cannot be taken as a form. That case and a form with
        // no part named "file" both leave the pointer null and get the same 422.
        const std::optional<QList<FormPart>> parts = formParts(request);
        const FormPart* file = nullptr;
        if (parts) {
            // The pointer refers into the list of parts, which lives until the handler returns. If
            // several parts are named "file", the last one is used.
            for (const FormPart& part : *parts) {
                if (part.name == QLatin1String("file"))
                    file = &part;
            }
        }
        if (!file)
            return Reply::detail(422, QStringLiteral("Choose the status report to read."));
        if (!hasFileExtension(*file, {QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("doc")}))
            return Reply::detail(422, QStringLiteral("We can read a status report from a PDF or a Word document "
                                                     "(.pdf, .docx or .doc)."));
        // Uploads are recorded only after the checks have passed, so a refused file does not show
        // up when tests read them back.
        QJsonArray uploads = server.data().value(uploadsKey).toArray();
        // JSON has no type for raw bytes, so the content is kept as base64 text, and a test has to
        // decode it before comparing. A part without a file name is recorded with an empty one.
        uploads.append(QJsonObject{{QStringLiteral("file_name"), file->fileName.value_or(QString())},
                                   {QStringLiteral("type"), QString::fromUtf8(file->type)},
                                   {QStringLiteral("bytes"), QString::fromLatin1(file->bytes.toBase64())}});
        server.data().insert(uploadsKey, uploads);
        // The report does not depend on what was uploaded: an object stored under this key is
        // returned as it is, and otherwise the default report is.
        const QJsonValue stored = server.data().value(QStringLiteral("pelmar.document"));
        return Reply::json(stored.isObject() ? stored.toObject() : defaultReport());
    });
    // Information requests: the list, a new one (e-mailed when an address came), and an acceptance of the answers.
    server.route("GET", QStringLiteral("/pelmar/companies/*/info-requests"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        const QString companyId = decodedSegment(request, 2);
        // Reading the list also moves it on. Requests whose due time has passed turn into answered
        // ones, and the result is stored so that later calls see the same status.
        QJsonArray requests = extraPart(server, companyId, QStringLiteral("info_requests"));
        for (qsizetype i = 0; i < requests.size(); ++i)
            requests.replace(i, answeredByNow(requests.at(i).toObject()));
        setExtraPart(server, companyId, QStringLiteral("info_requests"), requests);
        return Reply::json(QJsonObject{{QStringLiteral("requests"), requests}});
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/info-requests"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        const QString companyId = decodedSegment(request, 2);
        const QJsonObject body = request.json().toObject();
        // A name made of spaces alone is refused, though an accepted name is stored as sent,
        // without trimming.
        if (body.value(QStringLiteral("person_name")).toString().trimmed().isEmpty())
            return Reply::detail(422, QStringLiteral("A name is required"));
        const QString id = newId(server, "ir-");
        const QJsonObject created{{QStringLiteral("id"), id},
                                  {QStringLiteral("kind"), body.value(QStringLiteral("kind"))},
                                  {QStringLiteral("person_name"), body.value(QStringLiteral("person_name"))},
                                  {QStringLiteral("status"), QStringLiteral("sent")},
                                  {QStringLiteral("link"), QStringLiteral("https://forms.boardlyn.test/d/") + id + QStringLiteral("?t=x1&v=2")},
                                  {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        // The stored copy may gain a due time, which is bookkeeping for answeredByNow.
        QJsonObject kept = created;
        // The fallback of -1 tells "no delay set" apart from a delay of 0, which makes the answers
        // due by the next read.
        const int delay = server.data().value(kAnswerDelayKey).toInt(-1);
        // The due time is stored as a double because JSON numbers are doubles; present-day
        // millisecond counts are far below the point where whole numbers lose precision.
        if (delay >= 0)
            kept.insert(QStringLiteral("answer_at"), double(QDateTime::currentMSecsSinceEpoch() + delay));
        QJsonArray list = companyExtras(server).value(companyId).toObject().value(QStringLiteral("info_requests")).toArray();
        list.append(kept);
        setExtraPart(server, companyId, QStringLiteral("info_requests"), list);
        // The reply says only whether an email key was in the body. The request itself, with its
        // id and link, is seen through the list.
        return Reply::json(QJsonObject{{QStringLiteral("emailed"), body.contains(QStringLiteral("email"))}}, 201);
    });
    server.route("POST", QStringLiteral("/pelmar/info-requests/*/accept"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        const QString requestId = decodedSegment(request, 2);
        // The path names no company, so each company's requests are searched for the id. The loop
        // walks its own copy of the extras, so storing changes inside it does not disturb the
        // iteration.
        QJsonObject all = companyExtras(server);
        for (auto it = all.begin(); it != all.end(); ++it) {
            QJsonArray list = it.value().toObject().value(QStringLiteral("info_requests")).toArray();
            for (qsizetype i = 0; i < list.size(); ++i) {
                QJsonObject item = list.at(i).toObject();
                if (item.value(QStringLiteral("id")).toString() != requestId)
                    continue;
                // Settles the request here too, so it can be accepted once due even if nobody has
                // fetched the list since.
                item = answeredByNow(item);
                // A request already accepted also fails this test, so a repeated call gets a 409
                // and does not add the person a second time.
                if (item.value(QStringLiteral("status")).toString() != QLatin1String("answered"))
                    return Reply::detail(409, QStringLiteral("There are no answers to accept yet"));
                item.insert(QStringLiteral("status"), QStringLiteral("accepted"));
                list.replace(i, item);
                setExtraPart(server, it.key(), QStringLiteral("info_requests"), list);
                // The people are read afresh under the company where the request was found, merged
                // with the answers and stored at once.
                setPeople(server, it.key(), withAnswers(server, peopleOf(server, it.key()), item));
                return Reply::json(QJsonObject{{QStringLiteral("done"), QStringLiteral("Added to the record.")}});
            }
        }
        return Reply::detail(404, QStringLiteral("Request not found"));
    });
    server.route("GET", QStringLiteral("/pelmar/people/*/certificate"), [&server](const Request& request) {
        if (!signedIn(request))
            return notSignedIn();
        // The certificate is composed from the current entry on each call and nothing is stored. A
        // person with no shares in meta is shown as holding 0, and a missing class reads as
        // "ordinary".
        const auto at = findPerson(server, decodedSegment(request, 2));
        if (!at)
            return personNotFound();
        const QString name = at->item.value(QStringLiteral("name")).toString();
        return Reply::json(QJsonObject{
            {QStringLiteral("certificate"),
             QStringLiteral("SHARE CERTIFICATE\n\nThis is to certify that %1 is the registered holder of %2 %3 shares.")
                 .arg(name)
                 .arg(sharesOf(at->item))
                 .arg(at->item.value(QStringLiteral("meta")).toObject().value(QStringLiteral("share_class")).toString(
                     QStringLiteral("ordinary")))}});
    });
}

// The delay is applied when a request is created, so set it first; requests that already exist
// keep the due time they have. Zero makes answers due at once, and a negative value leaves new
// requests unanswered.
void setInfoRequestAnswerDelay(StandIn& server, int ms)
{
    server.data().insert(kAnswerDelayKey, ms);
}

// Builds one request in each status: answered, sent and accepted. The one still "sent" has no due
// time, so answeredByNow leaves it as it is.
QJsonArray demoInfoRequests(const QString& companyId)
{
    const auto made = [&companyId](const char* id, const char* kind, const char* name, const char* status,
                                   const char* created) {
        // The company id is part of the request id, as accepting looks a request up by id across
        // companies. For a company c1 the first is c1-ir-1, which stays distinct from c2-ir-1.
        QJsonObject request{{QStringLiteral("id"), companyId + QLatin1Char('-') + QString::fromLatin1(id)},
                            {QStringLiteral("kind"), QString::fromLatin1(kind)},
                            {QStringLiteral("person_name"), QString::fromUtf8(name)},
                            {QStringLiteral("status"), QString::fromLatin1(status)},
                            {QStringLiteral("link"), QStringLiteral("https://forms.boardlyn.test/d/%1-%2?t=x1&v=2")
                                                         .arg(companyId, QString::fromLatin1(id))},
                            {QStringLiteral("created_at"), QString::fromLatin1(created)}};
        // Answers exist only once the form has been filled in, so the answered and accepted
        // requests carry them and the sent one does not.
        if (QLatin1String(status) != QLatin1String("sent"))
            request.insert(QStringLiteral("answers"), formAnswers(request));
        return request;
    };
    return QJsonArray{made("ir-1", "officer", "Chidi Okafor", "answered", "2026-11-30T10:00:00Z"),
                      made("ir-2", "owner", "Lagoon Holdings Ltd", "sent", "2026-12-08T09:30:00Z"),
                      made("ir-3", "officer", "Tunde Bello", "accepted", "2026-10-02T15:10:00Z")};
}

// Lists the accepted uploads in order of arrival, each with its file name, type and base64
// content; the array is empty if there were none.
QJsonArray readDocumentUploads(StandIn& server)
{
    return server.data().value(uploadsKey).toArray();
}

} // namespace standin
