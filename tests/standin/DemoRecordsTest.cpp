#include "Seed.h"
#include "StandIn.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "book/records/CompanyRecords.h"
#include "book/records/MeetingRecords.h"
#include "routes/Routes.h"

#include <QDate>
#include <QDateTime>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace standin;

namespace {
// What is left of a reply once it has been deleted. The status stays 0 when no HTTP status
// arrived, for instance after a time-out, so it matches none of the codes the tests expect.
struct RecordAnswer {
    int status = 0;
    QByteArray body;
    // A body that is not JSON, or whose top level is not an object, reads as an empty object.
    // Lookups on it then give empty strings, zeros and empty arrays instead of failing here, and
    // the comparison in the test reports the difference.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // The service's words for a refusal. A reply with no such field gives an empty string.
    QString detail() const { return json().value(QStringLiteral("detail")).toString(); }
};

// Waits for a reply and turns it into a RecordAnswer. It takes ownership: the caller must not
// touch or delete the raw pointer afterwards, and anything parented to the reply goes with it.
RecordAnswer finished(QNetworkReply* raw)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    // The wait is skipped for a reply that has already finished, because its signal has been sent
    // and will not come again; waiting would then use up the full 10000 milliseconds. The result
    // of wait() is not looked at, so a time-out shows up as status 0.
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(10000);
    // Both values are copied out before the unique_ptr deletes the reply at the end of the
    // function.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// Builds the request both call() and upload() send. The path is joined to the base address as text
// and parsed as a whole, so it may carry a query such as "?limit=20&offset=0".
QNetworkRequest recordRequest(const StandIn& server, const QString& path, const QByteArray& token)
{
    QNetworkRequest request(QUrl(server.baseUrl().toString() + path));
    // An empty token sends no Authorization header at all, which is how the tests sign in and
    // renew as somebody not signed in yet.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    return request;
}

// Finds a person by exact name. The first match in list order wins when a name occurs more than
// once, so tests that care about the role first narrow the list to one register.
QJsonObject personNamed(const QJsonArray& people, const QString& name)
{
    for (const QJsonValue& person : people) {
        if (person.toObject().value(QStringLiteral("name")).toString() == name)
            return person.toObject();
    }
    // Nobody found gives an empty object, whose fields read as an empty string or 0; a comparison
    // with a real role or shareholding then fails without a separate check.
    return {};
}

// Keeps the order and any repeats of the list, so a comparison with a QStringList checks the
// seating order as well as the names.
QStringList namesIn(const QJsonArray& people)
{
    QStringList names;
    for (const QJsonValue& person : people)
        names.append(person.toObject().value(QStringLiteral("name")).toString());
    return names;
}
} // namespace

// The demo's records tell one story: what a newcomer opens exists, what they change is kept, and what the service
// would refuse is refused. Through the real HTTP stack.
class DemoRecordsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StandIn> server;
    // Declared after the server and reset before it in cleanup(), so the client side is gone
    // before the server it talks to.
    std::unique_ptr<QNetworkAccessManager> nam;

    // Sends one request and blocks until it is answered. Left alone, the token is the demo user's;
    // passing {} for it sends the request without one. The method is given as text, so GET, POST,
    // PATCH and DELETE all take this one path.
    RecordAnswer call(const QByteArray& method, const QString& path, const QJsonValue& body = {},
                      const QByteArray& token = "demo-token")
    {
        QNetworkRequest request = recordRequest(*server, path, token);
        QByteArray bytes;
        // Only a JSON object is sent as a body. The default {} is a null value, so the request
        // goes out with no bytes and no content type.
        if (body.isObject()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        }
        return finished(nam->sendCustomRequest(request, method, bytes));
    }

    // Posts one file as the form field "file". The content type is the same whatever the file is,
    // so between two uploads of the same bytes to one path the file name is the only difference
    // the service can see.
    RecordAnswer upload(const QString& path, const QString& fileName, const QByteArray& bytes)
    {
        // The form has to live until the request has been sent, and post() returns before that. It
        // is therefore made on the heap and handed to the reply below.
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        part.setBody(bytes);
        form->append(part);
        QNetworkReply* reply = nam->post(recordRequest(*server, path, "demo-token"), form);
        // The reply becomes the form's parent, so finished() deletes both together. Deleting the
        // form here instead would pull the data away from a request still being sent.
        form->setParent(reply);
        return finished(reply);
    }

    // Reads the company's whole record as the service tells it now. Tests call it again after a
    // change, since an object kept from before does not follow.
    QJsonObject company(const QString& id) { return call("GET", QStringLiteral("/pelmar/companies/") + id).json(); }
    // The same reply read through the records the program reads it with.
    PelmarCompanyDetail companyDetail(const QString& id)
    {
        return json::decode<PelmarCompanyDetail>(company(id), json::snakeCaseReplies);
    }

    // The book holds one company whose record has one annual return still to file, due `days` from today; the
    // service's stored standing is "clear" and its last return the 2024 one.
    void setAnnualReturnDue(int days)
    {
        // The stored standing gives no reasons and no missing facts, so a reply that says
        // "exposed" or "due" must have got it from the filing's due date and not from here.
        const QJsonObject clear{{"status", "clear"}, {"reasons", QJsonArray()}, {"missing_facts", QJsonArray()}};
        setBookCompanies(*server, QString(),
                         QJsonArray{QJsonObject{{"id", "co-t"}, {"name", "Test Trading Ltd"}, {"standing", clear},
                                                {"facts", QJsonObject{{"last_return_year", QJsonObject{{"value", 2024}}}}}}});
        // The filing is a draft for 2025, the year after the last return on record, so it counts
        // as still to file. A negative `days` puts the due date in the past: -300 is about ten
        // months overdue, 10 is ten days ahead.
        setCompanyExtras(*server, QStringLiteral("co-t"),
                         QJsonObject{{"filings", QJsonArray{QJsonObject{
                                                     {"id", "fl-t"}, {"kind", "annual_return"}, {"status", "draft"},
                                                     {"year", 2025}, {"title", "2025 annual return"},
                                                     {"due_date", QDate::currentDate().addDays(days).toString(Qt::ISODate)}}}}});
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each row of a data table, which is
    // why tests may change the records freely.
    void init()
    {
        server = std::make_unique<StandIn>();
        installServiceRoutes(*server);
        // If the server does not start, QVERIFY leaves init() here and Qt Test does not run the
        // test function, so no request is sent to a server that is not listening.
        QVERIFY(server->start());
        nam = std::make_unique<QNetworkAccessManager>();
        seedDemo(*server);
    }
    void cleanup()
    {
        // The access manager goes first, while the server it has connections to still exists.
        nam.reset();
        server.reset();
    }

    // Every meeting of the shared list opens with its transcript, and its minutes where the row says it has some;
    // the Orchid minutes are being edited by Grace Mensah, so the demo user meets her lock. None joins the user's
    // own history.
    void sharedMeetingsOpen()
    {
        const QJsonArray rows = call("GET", QStringLiteral("/history/shared")).json().value(QStringLiteral("items")).toArray();
        // The exact count matters as much as the rows: the loop below would pass without checking
        // anything if the list came back empty.
        QCOMPARE(rows.size(), 3);
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            const QString id = row.value(QStringLiteral("id")).toString();
            const RecordAnswer meeting = call("GET", QStringLiteral("/history/") + id);
            QCOMPARE(meeting.status, 200);
            // The id is given as the failure message, since the loop alone would not tell which
            // meeting has too short a transcript.
            QVERIFY2(meeting.json().value(QStringLiteral("segments")).toArray().size() >= 4, qPrintable(id));
            QCOMPARE(meeting.json().value(QStringLiteral("title")).toString(), row.value(QStringLiteral("title")).toString());
            // Compared in both directions: a row that promises minutes must have them, and a
            // meeting with minutes must not be listed as having none.
            QCOMPARE(!meeting.json().value(QStringLiteral("minutes")).toString().isEmpty(),
                     row.value(QStringLiteral("has_minutes")).toBool());
            const RecordAnswer people = call("GET", QStringLiteral("/history/%1/people").arg(id));
            QCOMPARE(people.status, 200);
            // Access and owner are told twice, in the shared list and on the meeting's own people
            // page, and the two must match.
            QCOMPARE(people.json().value(QStringLiteral("access")).toString(), row.value(QStringLiteral("access")).toString());
            QCOMPARE(people.json().value(QStringLiteral("owner")).toObject().value(QStringLiteral("name")).toString(),
                     row.value(QStringLiteral("shared_by")).toString());
        }
        const QJsonObject editor = call("GET", QStringLiteral("/history/sh-1/people")).json().value(QStringLiteral("editor")).toObject();
        QCOMPARE(editor.value(QStringLiteral("name")).toString(), QStringLiteral("Grace Mensah"));
        QCOMPARE(editor.value(QStringLiteral("you")).toBool(), false);
        // Taking the lock while somebody else holds it is a conflict, 409, and the words name the
        // holder so the user knows whom to wait for.
        const RecordAnswer lock = call("POST", QStringLiteral("/history/sh-1/lock"));
        QCOMPARE(lock.status, 409);
        QCOMPARE(lock.detail(), QStringLiteral("Grace Mensah is editing these minutes."));
        // Here the change itself is forbidden, 403, which differs from the 409 above: that one can
        // pass once the lock is free.
        QCOMPARE(call("PATCH", QStringLiteral("/history/sh-3"), QJsonObject{{"minutes", "mine"}}).status, 403);
        // The limit of 500 is above the 210 meetings expected, so a single page holds them all. If
        // the three shared meetings were mixed in, the count would be 213.
        const QJsonArray own = call("GET", QStringLiteral("/history?light=1&limit=500&offset=0")).json().value(QStringLiteral("items")).toArray();
        QCOMPARE(own.size(), 210);
    }

    // The people and facts kept from a status report join the record: the people tab, the registers and the facts.
    void keptReportJoinsTheRecord()
    {
        // One person of each kind the record treats differently: a director with a day of
        // appointment, and a company holding 250000 shares. Neither carries an id, and the fact
        // names its source as a document.
        const QJsonObject body{
            {"people", QJsonArray{QJsonObject{{"name", "Chidi Okafor"}, {"role", "director"}, {"appointed_on", "2024-06-01"}},
                                  QJsonObject{{"name", "Lagoon Holdings Ltd"}, {"role", "member"},
                                              {"meta", QJsonObject{{"shares", 250000}}}}}},
            {"facts", QJsonObject{{"nature_of_business", QJsonObject{{"value", "Shipping"}, {"source", "document"}}}}}};
        const RecordAnswer kept = call("POST", QStringLiteral("/pelmar/companies/co-001/keep-document"), body);
        QCOMPARE(kept.status, 201);
        const QJsonObject detail = company(QStringLiteral("co-001"));
        const QJsonObject chidi = personNamed(detail.value(QStringLiteral("people")).toArray(), QStringLiteral("Chidi Okafor"));
        QCOMPARE(chidi.value(QStringLiteral("role")).toString(), QStringLiteral("director"));
        QCOMPARE(chidi.value(QStringLiteral("appointed_on")).toString(), QStringLiteral("2024-06-01"));
        // The body gave no id, so the service has to supply one; later calls such as a transfer
        // address a person by it.
        QVERIFY(!chidi.value(QStringLiteral("id")).toString().isEmpty());
        const QJsonObject registers = detail.value(QStringLiteral("registers")).toObject();
        // Being in the people list is not enough: the registers are a separate part of the reply
        // and must show the new director among the current ones.
        QVERIFY(namesIn(registers.value(QStringLiteral("directors")).toObject().value(QStringLiteral("current")).toArray())
                    .contains(QStringLiteral("Chidi Okafor")));
        // Looked up in the register of members, so the shares are known to have arrived there and
        // not just in the people list.
        const QJsonObject lagoon = personNamed(
            registers.value(QStringLiteral("members")).toObject().value(QStringLiteral("current")).toArray(),
            QStringLiteral("Lagoon Holdings Ltd"));
        QCOMPARE(lagoon.value(QStringLiteral("meta")).toObject().value(QStringLiteral("shares")).toDouble(), 250000.0);
        QCOMPARE(detail.value(QStringLiteral("company")).toObject().value(QStringLiteral("facts")).toObject()
                     .value(QStringLiteral("nature_of_business")).toObject().value(QStringLiteral("value")).toString(),
                 QStringLiteral("Shipping"));
        // The same body that was just accepted is sent again, so only the unknown company can be
        // the reason for the 404.
        QCOMPARE(call("POST", QStringLiteral("/pelmar/companies/co-none/keep-document"), body).status, 404);
    }

    // A deleted account is gone with its records: its sign-in and its renewal are refused as for an unknown
    // address, and what the stand-in kept for it is no longer listed.
    void deletedAccountIsGone()
    {
        const QJsonObject credentials{{"email", QString::fromLatin1(demoEmail)}, {"password", QString::fromLatin1(demoPassword)}};
        // Signs in for real and without a token, because the test needs the access and refresh
        // tokens issued to this account to try them again after the deletion.
        const RecordAnswer signedIn = call("POST", QStringLiteral("/login"), credentials, {});
        QCOMPARE(signedIn.status, 200);
        const QByteArray token = signedIn.json().value(QStringLiteral("token")).toString().toUtf8();
        const QString refresh = signedIn.json().value(QStringLiteral("refreshToken")).toString();
        QCOMPARE(call("DELETE", QStringLiteral("/me"), {}, token).status, 204);
        QVERIFY(accountDeleted(*server));

        // The same credentials worked a moment ago. The refusal uses the general wording about
        // email or password and does not reveal that the account once existed.
        const RecordAnswer again = call("POST", QStringLiteral("/login"), credentials, {});
        QCOMPARE(again.status, 401);
        QCOMPARE(again.detail(), QStringLiteral("Invalid email or password"));
        // The refresh token was issued before the deletion; it must not bring the session back.
        QCOMPARE(call("POST", QStringLiteral("/refresh"), QJsonObject{{"refreshToken", refresh}}, {}).status, 401);
        // The old access token is still sent here and below, so these replies show what its holder
        // would see: no history, no companies, nothing shared and no team.
        QCOMPARE(call("GET", QStringLiteral("/history?limit=20&offset=0"), {}, token).json().value(QStringLiteral("items")).toArray().size(), 0);
        QCOMPARE(call("GET", QStringLiteral("/pelmar/companies"), {}, token).json().value(QStringLiteral("companies")).toArray().size(), 0);
        QCOMPARE(call("GET", QStringLiteral("/history/shared"), {}, token).json().value(QStringLiteral("items")).toArray().size(), 0);
        // isNull() is true only for a "team" that is present with the value null. A reply without
        // the field would give an undefined value, and the check would fail.
        QVERIFY(call("GET", QStringLiteral("/billing/team"), {}, token).json().value(QStringLiteral("team")).isNull());
        // Other accounts stay.
        QCOMPARE(call("POST", QStringLiteral("/login"),
                      QJsonObject{{"email", "pending@boardlyn.test"}, {"password", QString::fromLatin1(demoPassword)}}, {})
                     .status,
                 200);
    }

    // The demo's answered request can be accepted onto the record; a request made in the demo is answered once its
    // person has had the time, and its answers can be accepted too.
    void informationRequestsCanBeAccepted()
    {
        const QJsonArray seeded = call("GET", QStringLiteral("/pelmar/companies/co-001/info-requests")).json()
                                      .value(QStringLiteral("requests")).toArray();
        // The statuses are collected in list order, and the comparison below fixes that order. It
        // also guards the call to first(), which needs a list that is not empty and whose first
        // request is the answered one.
        QStringList statuses;
        for (const QJsonValue& request : seeded)
            statuses.append(request.toObject().value(QStringLiteral("status")).toString());
        QCOMPARE(statuses, (QStringList{"answered", "sent", "accepted"}));
        const QString answered = seeded.first().toObject().value(QStringLiteral("id")).toString();
        // Accepting writes the answers onto the record, which the two checks after it read back
        // from the company page: the role and the address in the person's meta.
        QCOMPARE(call("POST", QStringLiteral("/pelmar/info-requests/%1/accept").arg(answered)).status, 200);
        const QJsonObject chidi = personNamed(company(QStringLiteral("co-001")).value(QStringLiteral("people")).toArray(),
                                              QStringLiteral("Chidi Okafor"));
        QCOMPARE(chidi.value(QStringLiteral("role")).toString(), QStringLiteral("director"));
        QCOMPARE(chidi.value(QStringLiteral("meta")).toObject().value(QStringLiteral("address")).toString(),
                 QStringLiteral("4 Bourdillon Road, Ikoyi, Lagos"));
        // An accepted request cannot be accepted twice; the second attempt is a conflict and not a
        // silent repeat.
        QCOMPARE(call("POST", QStringLiteral("/pelmar/info-requests/%1/accept").arg(answered)).status, 409);

        // Takes the waiting time away before the request is made, so the very next read already
        // finds it answered and the test need not sleep.
        setInfoRequestAnswerDelay(*server, 0);
        QCOMPARE(call("POST", QStringLiteral("/pelmar/companies/co-006/info-requests"),
                      QJsonObject{{"kind", "owner"}, {"person_name", "Ada Holdings Ltd"}})
                     .status,
                 201);
        // The new request is read from the end of the list, which is where the service adds it.
        const QJsonObject made = call("GET", QStringLiteral("/pelmar/companies/co-006/info-requests")).json()
                                     .value(QStringLiteral("requests")).toArray().last().toObject();
        QCOMPARE(made.value(QStringLiteral("status")).toString(), QStringLiteral("answered"));
        // The person named in the request comes back as the full name in the answers, so accepting
        // it creates somebody the test can look up.
        QCOMPARE(made.value(QStringLiteral("answers")).toObject().value(QStringLiteral("full_name")).toString(),
                 QStringLiteral("Ada Holdings Ltd"));
        QCOMPARE(call("POST", QStringLiteral("/pelmar/info-requests/%1/accept").arg(made.value("id").toString())).status, 200);
        const QJsonObject owner = personNamed(company(QStringLiteral("co-006")).value(QStringLiteral("people")).toArray(),
                                              QStringLiteral("Ada Holdings Ltd"));
        // A request of kind "owner" is recorded under the role "psc", so the two words must not be
        // expected to match.
        QCOMPARE(owner.value(QStringLiteral("role")).toString(), QStringLiteral("psc"));
    }

    // Files the service cannot take are refused with words the user can act on; the kinds it takes go through.
    void wrongFilesAreRefused_data()
    {
        // The three columns are read back by name and type with QFETCH, so both must stay the same
        // in the two functions.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("status");
        // The two paths take different kinds of file: a .txt is refused as a status report but
        // goes through as a board paper.
        const QString report = QStringLiteral("/pelmar/companies/co-001/read-document");
        const QString paper = QStringLiteral("/pelmar/board-packs/bp-demo/documents");
        QTest::newRow("status report as text") << report << QStringLiteral("status report.txt") << 422;
        // The capitals are deliberate test input: .PNG is refused and .PDF is taken, so the ending
        // has to be compared without regard to case.
        QTest::newRow("status report as an image") << report << QStringLiteral("report.PNG") << 422;
        QTest::newRow("status report as PDF") << report << QStringLiteral("status report.PDF") << 200;
        QTest::newRow("status report as Word") << report << QStringLiteral("status report.docx") << 200;
        QTest::newRow("paper as a program") << paper << QStringLiteral("setup.exe") << 422;
        // A name with no ending at all is refused too, and not passed on as an unknown kind.
        QTest::newRow("paper without a kind") << paper << QStringLiteral("notes") << 422;
        QTest::newRow("paper as a spreadsheet") << paper << QStringLiteral("budget.xlsx") << 200;
        QTest::newRow("paper as text") << paper << QStringLiteral("agenda.txt") << 200;
    }
    void wrongFilesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(int, status);
        // The bytes are the same for all rows, so the outcome depends on the path and the file
        // name alone.
        const RecordAnswer answer = upload(path, fileName, "%PDF-1.4\nbytes");
        QCOMPARE(answer.status, status);
        // A refusal has to name PDF as something the user can send instead. The answer's own words
        // are printed when it does not.
        if (status == 422)
            QVERIFY2(answer.detail().contains(QStringLiteral("PDF")), qPrintable(answer.detail()));
    }

    // A transfer moves the register of members with it: the old holding ends on the day, the new ones start, the
    // transfer is written in the registers' text and the history, and the directors' shareholdings follow.
    void registersFollowATransfer()
    {
        // Fetches the record afresh whenever it is called. The results are copies, so `now` has to
        // be assigned again after a transfer to show it.
        const auto registers = [this] { return company(QStringLiteral("co-006")).value(QStringLiteral("registers")).toObject(); };
        // Picks one list out of one register, for example the "past" list of "members". A missing
        // key gives an empty array, so the name lookups on it find nobody.
        const auto part = [](const QJsonObject& all, const char* key, const char* list) {
            return all.value(QLatin1String(key)).toObject().value(QLatin1String(list)).toArray();
        };
        // A person without a shareholding reads as 0.
        const auto sharesOf = [](const QJsonObject& person) {
            return person.value(QStringLiteral("meta")).toObject().value(QStringLiteral("shares")).toDouble();
        };
        // Fixes the starting point of the sums that follow: 500,000 shares before anything is
        // transferred.
        QCOMPARE(sharesOf(personNamed(part(registers(), "directors_shareholdings", "current"), QStringLiteral("Adaeze Okafor"))),
                 500000.0);
        // Part of the holding is transferred: 500,000 less 100,000 leaves Adaeze Okafor 400,000,
        // and Lagoon Holdings Ltd starts with 100,000.
        QCOMPARE(call("POST", QStringLiteral("/pelmar/people/p-5/transfer"),
                      QJsonObject{{"to_name", "Lagoon Holdings Ltd"}, {"shares", 100000}, {"on", "2026-12-01"}})
                     .status,
                 200);
        QJsonObject now = registers();
        const QJsonObject adaeze = personNamed(part(now, "members", "current"), QStringLiteral("Adaeze Okafor"));
        QCOMPARE(sharesOf(adaeze), 400000.0);
        // What remains is a new entry that starts on the day of the transfer, not the old entry
        // with a smaller number.
        QCOMPARE(adaeze.value(QStringLiteral("appointed_on")).toString(), QStringLiteral("2026-12-01"));
        // The old entry moves to the past list with its full 500,000 and ends on the same day, so
        // the register can still tell what was held before.
        const QJsonObject before = personNamed(part(now, "members", "past"), QStringLiteral("Adaeze Okafor"));
        QCOMPARE(sharesOf(before), 500000.0);
        QCOMPARE(before.value(QStringLiteral("ceased_on")).toString(), QStringLiteral("2026-12-01"));
        // The two entries carry different ids. A later transfer by the old id would therefore name
        // the closed holding and not the current one.
        QVERIFY(before.value(QStringLiteral("id")) != adaeze.value(QStringLiteral("id")));
        const QJsonObject lagoon = personNamed(part(now, "members", "current"), QStringLiteral("Lagoon Holdings Ltd"));
        QCOMPARE(sharesOf(lagoon), 100000.0);
        QCOMPARE(lagoon.value(QStringLiteral("appointed_on")).toString(), QStringLiteral("2026-12-01"));
        // The directors' shareholdings are a second register about the same shares and have to
        // follow the first.
        QCOMPARE(sharesOf(personNamed(part(now, "directors_shareholdings", "current"), QStringLiteral("Adaeze Okafor"))),
                 400000.0);
        // The line is separated by tabs: day, number and class of shares, who gave them, who
        // received them. The whole text is printed on failure, since a difference in spacing would
        // otherwise be hard to see.
        QVERIFY2(now.value(QStringLiteral("text")).toString().contains(
                     QStringLiteral("1 December 2026\t100,000 ordinary\tAdaeze Okafor\tLagoon Holdings Ltd")),
                 qPrintable(now.value(QStringLiteral("text")).toString()));
        // Events are listed newest first, so the transfer just made is at the front.
        const QJsonObject event = company(QStringLiteral("co-006")).value(QStringLiteral("events")).toArray().first().toObject();
        QCOMPARE(event.value(QStringLiteral("kind")).toString(), QStringLiteral("shares_transferred"));

        // Parting with every share ends the holder's entry; Northwind's record is untouched throughout.
        QCOMPARE(call("POST", QStringLiteral("/pelmar/people/p-6/transfer"),
                      QJsonObject{{"to_name", "Adaeze Okafor"}, {"shares", 300000}, {"on", "2026-12-02"}})
                     .status,
                 200);
        // Tunde Bakare gave up all 300,000 and is now found only in the past list. Adaeze Okafor
        // goes from 400,000 to 700,000, which shows that shares received are added to an existing
        // holding.
        now = registers();
        QVERIFY(!namesIn(part(now, "members", "current")).contains(QStringLiteral("Tunde Bakare")));
        QVERIFY(namesIn(part(now, "members", "past")).contains(QStringLiteral("Tunde Bakare")));
        QCOMPARE(sharesOf(personNamed(part(now, "members", "current"), QStringLiteral("Adaeze Okafor"))), 700000.0);
        // Reads the other company after both transfers, so a change written to the wrong record
        // would show as a different holding or a past member.
        const QJsonObject northwind = company(QStringLiteral("co-001")).value(QStringLiteral("registers")).toObject();
        QCOMPARE(sharesOf(personNamed(part(northwind, "members", "current"), QStringLiteral("Amaka Eze"))), 600000.0);
        QCOMPARE(part(northwind, "members", "past").size(), 0);
    }

    // A company's standing, next deadline and attention follow the filings still to file: overdue is "exposed",
    // near is "due", and a stored "clear" holds only while nothing is.
    void standingFollowsTheDeadlines_data()
    {
        QTest::addColumn<int>("dueIn");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("level");
        // The columns are the days until the return is due, the company's standing and the level
        // of its next deadline. The last two can differ: at 100 days the company is "clear" while
        // the deadline itself is listed as "review".
        QTest::newRow("ten months overdue") << -300 << "exposed" << "exposed";
        QTest::newRow("due in ten days") << 10 << "due" << "due";
        QTest::newRow("months away") << 100 << "clear" << "review";
    }
    void standingFollowsTheDeadlines()
    {
        QFETCH(int, dueIn);
        QFETCH(QString, status);
        QFETCH(QString, level);
        // Must come before the first request, because it replaces the demo's book with the single
        // company co-t that first() then reads.
        setAnnualReturnDue(dueIn);
        const QJsonObject listed = call("GET", QStringLiteral("/pelmar/companies")).json()
                                       .value(QStringLiteral("companies")).toArray().first().toObject();
        QCOMPARE(listed.value(QStringLiteral("standing")).toObject().value(QStringLiteral("status")).toString(), status);
        QCOMPARE(listed.value(QStringLiteral("next_deadline")).toObject().value(QStringLiteral("level")).toString(), level);
        // The deadline names the filing it came from, so it is known to be derived from that draft
        // and not from the facts.
        QCOMPARE(listed.value(QStringLiteral("next_deadline")).toObject().value(QStringLiteral("filing_id")).toString(),
                 QStringLiteral("fl-t"));
        // The company page has its own copy of the standing and must agree with the list.
        const QJsonObject detail = company(QStringLiteral("co-t"));
        QCOMPARE(detail.value(QStringLiteral("company")).toObject().value(QStringLiteral("standing")).toObject()
                     .value(QStringLiteral("status")).toString(),
                 status);
        QCOMPARE(detail.value(QStringLiteral("deadlines")).toArray().first().toObject().value(QStringLiteral("title")).toString(),
                 QStringLiteral("2025 annual return"));
        const QJsonArray attention = call("GET", QStringLiteral("/pelmar/attention")).json().value(QStringLiteral("items")).toArray();
        // One return gives one attention item when it is overdue or near. The deadline 100 days
        // away gives none, even though it is listed.
        QCOMPARE(attention.size(), status == QLatin1String("clear") ? 0 : 1);
    }

    // A company's page asks nothing its own record already tells, and says nothing it contradicts: the minutes of its
    // 2025 AGM are approved in its activity, so the day of its last AGM is known and not a missing fact.
    void pagesAskNothingTheirRecordTells_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("Northwind") << "co-001";
        QTest::newRow("Ebony") << "co-006";
    }
    void pagesAskNothingTheirRecordTells()
    {
        QFETCH(QString, id);
        const PelmarCompanyDetail detail = companyDetail(id);
        // Holds the day of the last matching event in list order. It stays empty when no minutes
        // were approved, and the check after the loop then fails.
        QString approved;
        for (const PelmarEvent& event : detail.events) {
            if (event.detail.value_or(QString()).contains(QStringLiteral("AGM approved")))
                approved = event.occurredOn.value_or(QString());
        }
        QVERIFY(!approved.isEmpty());
        const PelmarFacts facts = detail.company.facts.value_or(PelmarFacts());
        // A fact that is not on record reads as empty text, which the next check turns into a
        // failure.
        const QString lastAgm = facts.value(QStringLiteral("last_agm_date")).value.text();
        // Dates in ISO form sort as text in the same order as in time, so "2025-06-10" comes
        // before "2025-07-02" with no parsing. The meeting cannot be later than the approval of
        // its minutes. An empty text would sort before any date, so it is ruled out first.
        QVERIFY2(!lastAgm.isEmpty() && lastAgm <= approved, qPrintable(lastAgm));
        // A fact that is on record must not be asked for at the same time.
        for (const PelmarMissingFact& missing : detail.company.standing.missingFacts)
            QVERIFY(missing.field != QLatin1String("last_agm_date"));
        // Its registers begin with it: nobody holds office before it was registered, and its first directors from then.
        const QString registered = facts.value(QStringLiteral("incorporation_date")).value.text();
        // Will hold the earliest appointment of a director; empty means none has been seen yet.
        QString first;
        for (const PelmarPerson& person : detail.people) {
            const QString appointed = person.appointedOn.value_or(QString());
            // Holds for everybody in the list, not just directors. A person without a day of
            // appointment reads as empty text, which sorts before the day of registration and so
            // fails here.
            QVERIFY2(appointed >= registered, qPrintable(person.name));
            if (person.role == QLatin1String("director") && (first.isEmpty() || appointed < first))
                first = appointed;
        }
        // Equality says more than the check in the loop: at least one director has to be there
        // from the very day of registration.
        QCOMPARE(first, registered);
        // None of its meetings is held at the other company's office.
        const PelmarCompanyDetail otherCompany
            = companyDetail(id == QLatin1String("co-001") ? QStringLiteral("co-006") : QStringLiteral("co-001"));
        const QString other = otherCompany.company.facts.value_or(PelmarFacts())
                                  .value(QStringLiteral("registered_office"))
                                  .value.text();
        // A meeting with no venue reads as empty text below. With an empty office to compare
        // against, it would look as if it were held there.
        QVERIFY(!other.isEmpty());
        for (const PelmarMeeting& meeting : detail.meetings)
            QVERIFY(meeting.venue.value_or(QString()) != other);
    }

    // The sharing tells one story: the teammates a meeting can be shared with are the team's members (not those only
    // invited), and every action assigned to the demo user comes from a meeting shared with them, among its actions.
    void sharingAgreesWithTheTeam()
    {
        // Members are compared by email address, taken from the team page; people who are only
        // invited are in a separate list of that reply.
        QStringList members;
        for (const QJsonValue& member : call("GET", QStringLiteral("/billing/team/members")).json().value(QStringLiteral("members")).toArray())
            members.append(member.toObject().value(QStringLiteral("email")).toString());
        const QJsonArray mates = call("GET", QStringLiteral("/history/demo-001/people")).json().value(QStringLiteral("teammates")).toArray();
        // An empty list would let the loop pass without comparing anybody.
        QVERIFY(!mates.isEmpty());
        for (const QJsonValue& mate : mates)
            QVERIFY2(members.contains(mate.toObject().value(QStringLiteral("email")).toString()),
                     qPrintable(mate.toObject().value(QStringLiteral("email")).toString()));
        // An assigned action names its meeting by title and not by id, so the shared rows are kept
        // by title. Two rows with the same title would leave only the later one.
        QHash<QString, QJsonObject> shared; // title -> row
        for (const QJsonValue& row : call("GET", QStringLiteral("/history/shared")).json().value(QStringLiteral("items")).toArray())
            shared.insert(row.toObject().value(QStringLiteral("title")).toString(), row.toObject());
        for (const QJsonValue& value : call("GET", QStringLiteral("/actions/assigned")).json().value(QStringLiteral("items")).toArray()) {
            const QJsonObject action = value.toObject();
            const QString text = action.value(QStringLiteral("text")).toString();
            // An unknown title gives an empty object, which the next line reports together with
            // the text of the action.
            const QJsonObject row = shared.value(action.value(QStringLiteral("meeting")).toString());
            QVERIFY2(!row.isEmpty(), qPrintable(text));
            QCOMPARE(action.value(QStringLiteral("meeting_date")).toString(), row.value(QStringLiteral("meeting_date")).toString());
            QCOMPARE(action.value(QStringLiteral("from")).toString(), row.value(QStringLiteral("shared_by")).toString());
            // The row supplies the id that the action lacks, and with it the meeting can be
            // opened. Its own action items must contain the same text, letter for letter.
            const QJsonObject meeting = call("GET", QStringLiteral("/history/") + row.value(QStringLiteral("id")).toString()).json();
            QStringList items;
            for (const QJsonValue& item : meeting.value(QStringLiteral("actionItems")).toArray())
                items.append(item.toObject().value(QStringLiteral("text")).toString());
            QVERIFY2(items.contains(text), qPrintable(text));
        }
    }

    // Every company of the demo book is read from its record the same way: none lists in good standing while a
    // filing of its record is past due, and the list, its page and the attention list say the same.
    void noCompanyListsClearWhileOverdue()
    {
        // The day is pinned, so which filings are overdue does not depend on when the test is run.
        // The same day is used in the comparison below and has to be the one the service works
        // with.
        const QDate today(2026, 10, 1);
        setRecordsToday(*server, today);
        const QJsonArray listed = call("GET", QStringLiteral("/pelmar/companies")).json().value(QStringLiteral("companies")).toArray();
        QCOMPARE(listed.size(), 40);
        const QJsonArray attention = call("GET", QStringLiteral("/pelmar/attention")).json().value(QStringLiteral("items")).toArray();
        int overdue = 0;
        for (const QJsonValue& value : listed) {
            const QJsonObject row = value.toObject();
            const QString id = row.value(QStringLiteral("id")).toString();
            const QString status = row.value(QStringLiteral("standing")).toObject().value(QStringLiteral("status")).toString();
            const QJsonObject detail = company(id);
            // Works out from the raw filings whether something is overdue, independently of the
            // standing the service derived.
            bool pastDue = false;
            for (const QJsonValue& filing : detail.value(QStringLiteral("filings")).toArray()) {
                const QDate due = QDate::fromString(filing.toObject().value(QStringLiteral("due_date")).toString(), Qt::ISODate);
                // A filing that has been filed, or whose date cannot be read, does not count. Due
                // on the day itself is not yet late: with today at 1 October 2026, 30 September
                // counts and 1 October does not.
                pastDue |= filing.toObject().value(QStringLiteral("status")).toString() != QLatin1String("filed") && due.isValid() && due < today;
            }
            overdue += pastDue ? 1 : 0;
            // Checked in one direction only: something past due means "exposed", but a company may
            // be "exposed" with no such filing in its record.
            QVERIFY2(!pastDue || status == QLatin1String("exposed"), qPrintable(id + QStringLiteral(" lists ") + status));
            QCOMPARE(detail.value(QStringLiteral("company")).toObject().value(QStringLiteral("standing")).toObject()
                         .value(QStringLiteral("status")).toString(),
                     status);
            const QString due = row.value(QStringLiteral("next_deadline")).toObject().value(QStringLiteral("due_date")).toString();
            // A next deadline in the past is allowed only for an "exposed" company. A company with
            // no deadline has empty text here and passes.
            QVERIFY2(due.isEmpty() || status == QLatin1String("exposed") || QDate::fromString(due, Qt::ISODate) >= today, qPrintable(id));
            // Only the levels "exposed" and "due" count as a flag; an item of another level for
            // the same company is ignored.
            const bool flagged = std::any_of(attention.begin(), attention.end(), [&id](const QJsonValue& item) {
                const QString level = item.toObject().value(QStringLiteral("level")).toString();
                return item.toObject().value(QStringLiteral("company_id")).toString() == id
                    && (level == QLatin1String("exposed") || level == QLatin1String("due"));
            });
            // Compared both ways: these two standings must be in the attention list, and a company
            // with any other standing must not be there at either level.
            QCOMPARE(flagged, status == QLatin1String("exposed") || status == QLatin1String("due"));
        }
        // Makes sure the demo still has an overdue company; without one, the central check of the
        // loop would prove nothing.
        QVERIFY(overdue > 0);
    }

    // Marking the overdue (or near) return filed clears the company in the list (but for a fact still missing),
    // takes its penalty and its attention item away, and puts the next year's return in its deadline.
    void filingTheOverdueReturnClearsTheListing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("penalty");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("nextDue");
        // An empty penalty means no exposure text is expected. After filing, co-012 goes to
        // "review" and not to "clear", because it still lacks a fact that the return does not
        // supply.
        QTest::newRow("months overdue, a fact missing") << "co-012" << "exposed" << "" << "review" << "2027-08-22";
        QTest::newRow("overdue with a penalty") << "co-005"
                                                << "exposed"
                                                << "Late filing penalty of about \u20A625,000"
                                                << "clear"
                                                << "2027-09-01";
        QTest::newRow("due within the month") << "co-010" << "due" << "" << "clear" << "2027-10-08";
    }
    void filingTheOverdueReturnClearsTheListing()
    {
        QFETCH(QString, id);
        QFETCH(QString, before);
        QFETCH(QString, penalty);
        QFETCH(QString, after);
        QFETCH(QString, nextDue);
        setRecordsToday(*server, QDate(2026, 10, 1));
        // Fetches the list on each call and picks the company's row, so the same helper serves
        // before and after the filing. A company that is not listed gives an empty object.
        const auto listing = [this, &id] {
            for (const QJsonValue& value : call("GET", QStringLiteral("/pelmar/companies")).json().value(QStringLiteral("companies")).toArray()) {
                if (value.toObject().value(QStringLiteral("id")).toString() == id)
                    return value.toObject();
            }
            return QJsonObject();
        };
        // Counts the company's attention items that belong to a filing. Items without a filing_id
        // are left out, so one about a missing fact does not disturb the count of 0 expected at
        // the end.
        const auto flagged = [this, &id] {
            const QJsonArray items = call("GET", QStringLiteral("/pelmar/attention")).json().value(QStringLiteral("items")).toArray();
            return std::count_if(items.begin(), items.end(), [&id](const QJsonValue& item) {
                return item.toObject().value(QStringLiteral("company_id")).toString() == id
                    && item.toObject().contains(QStringLiteral("filing_id"));
            });
        };
        QJsonObject standing = listing().value(QStringLiteral("standing")).toObject();
        QCOMPARE(standing.value(QStringLiteral("status")).toString(), before);
        // A standing without an exposure reads as empty text here, which is what the rows with an
        // empty penalty expect.
        QCOMPARE(standing.value(QStringLiteral("exposure")).toObject().value(QStringLiteral("text")).toString(), penalty);
        QCOMPARE(flagged(), 1);
        const QJsonArray filings = company(id).value(QStringLiteral("filings")).toArray();
        // There is exactly one filing, so first() is certain to be the return that the deadline
        // and the attention item are about.
        QCOMPARE(filings.size(), 1);
        const QString filing = filings.first().toObject().value(QStringLiteral("id")).toString();
        QCOMPARE(call("POST", QStringLiteral("/pelmar/filings/%1/filed").arg(filing),
                      QJsonObject{{"filed_by", "Dana Demo"}, {"filed_on", "2026-10-01"}})
                     .status,
                 200);
        const QJsonObject listed = listing();
        // The variable is assigned again from the new listing; the object from before the filing
        // would still show the old standing.
        standing = listed.value(QStringLiteral("standing")).toObject();
        QCOMPARE(standing.value(QStringLiteral("status")).toString(), after);
        // The field has to be gone altogether. Comparing its text, as above, could not tell an
        // absent exposure from an empty one.
        QVERIFY(!standing.contains(QStringLiteral("exposure")));
        // The row still has a next deadline, now in 2027 and so after the pinned day in October
        // 2026: the following return has taken the place of the one filed.
        QCOMPARE(listed.value(QStringLiteral("next_deadline")).toObject().value(QStringLiteral("due_date")).toString(), nextDue);
        QCOMPARE(flagged(), 0);
    }

    // An overdue return's penalty is written in its country's money, as the program writes it: in the attention
    // list's cost and in the standing's exposure.
    void penaltiesCarryTheirCountrysCurrency_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("amount");
        // Only the amount is given, because the two places wrap it in different words. For co-005
        // the cost reads as the amount followed by " penalty", and the exposure as "Late filing
        // penalty of about " followed by the amount.
        QTest::newRow("Nigeria") << "co-005"
                                 << "\u20A625,000";
        QTest::newRow("South Africa") << "co-029"
                                      << "R145,000";
        // The character between KSh and 175,000 is a no-break space, U+00A0. An ordinary space
        // looks the same on screen but would make the comparison fail.
        QTest::newRow("Kenya") << "co-035"
                               << "KSh\u00A0175,000";
    }
    void penaltiesCarryTheirCountrysCurrency()
    {
        QFETCH(QString, id);
        QFETCH(QString, amount);
        setRecordsToday(*server, QDate(2026, 10, 1));
        // Decoded into the program's own record, so the optional cost is tested in the form the
        // program gets it.
        const auto attention = json::decode<PelmarAttentionResponse>(
            call("GET", QStringLiteral("/pelmar/attention")).json(), json::snakeCaseReplies);
        QStringList costs;
        // All costs of the company are collected and compared as a list, so a second penalty item
        // would fail the test just as a missing one does.
        for (const PelmarAttentionItem& item : attention.items) {
            if (item.companyId == id && item.cost)
                costs.append(*item.cost);
        }
        QCOMPARE(costs, QStringList{amount + QStringLiteral(" penalty")});
        const auto listed = json::decode<PelmarCompaniesResponse>(
            call("GET", QStringLiteral("/pelmar/companies")).json(), json::snakeCaseReplies);
        // Stays empty when the company is not listed or has no exposure, and then differs from the
        // expected sentence.
        QString exposure;
        for (const PelmarCompany& company : listed.companies) {
            if (company.id == id && company.standing.exposure)
                exposure = company.standing.exposure->text;
        }
        QCOMPARE(exposure, QStringLiteral("Late filing penalty of about ") + amount);
    }

    // Preparing the annual return again works on the one still to file; filing it makes it the last return, takes
    // its deadline off and puts the next year's in its place, which the next preparation takes over.
    void filingsFollowChanges()
    {
        // Starts from a return 300 days overdue, counted from the real current day, so the dates
        // further down have to be worked out in the same way.
        setAnnualReturnDue(-300);
        const auto filings = [this] { return company(QStringLiteral("co-t")).value(QStringLiteral("filings")).toArray(); };
        // Any success code is accepted, since integer division turns both 200 and 201 into 2. What
        // counts is the next check: there is still one filing, and it is the old draft.
        QVERIFY(call("POST", QStringLiteral("/pelmar/companies/co-t/filings"), QJsonObject{{"kind", "annual_return"}}).status / 100 == 2);
        QCOMPARE(filings().size(), 1);
        QCOMPARE(filings().first().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("fl-t"));
        // The pack is made out for the draft's own year, 2025, and not for the year in which the
        // test happens to run.
        QVERIFY(filings().first().toObject().value(QStringLiteral("pack")).toString().contains(QStringLiteral("Made up to 31 December 2025")));

        QCOMPARE(call("POST", QStringLiteral("/pelmar/filings/fl-t/filed"),
                      QJsonObject{{"filed_by", "Dana Demo"}, {"filed_on", QDate::currentDate().toString(Qt::ISODate)}})
                     .status,
                 200);
        QJsonObject detail = company(QStringLiteral("co-t"));
        const QJsonObject held = detail.value(QStringLiteral("company")).toObject();
        // The last return on record moves from 2024 to 2025, the year of the filing and not of the
        // day it was filed.
        QCOMPARE(held.value(QStringLiteral("facts")).toObject().value(QStringLiteral("last_return_year")).toObject()
                     .value(QStringLiteral("value")).toInt(),
                 2025);
        // The 2025 return no longer counts, and the next one is due about 65 days from today, 365
        // less 300. That is far enough away for the stored "clear" to show.
        QCOMPARE(held.value(QStringLiteral("standing")).toObject().value(QStringLiteral("status")).toString(), QStringLiteral("clear"));
        QJsonArray deadlines = detail.value(QStringLiteral("deadlines")).toArray();
        // The filed return's deadline must be gone: one entry is left, and it is the 2026 return.
        QCOMPARE(deadlines.size(), 1);
        QCOMPARE(deadlines.first().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("2026 annual return"));
        // The next return is due one year after the old due date, whenever the old one was
        // actually filed. Filing late does not move it.
        const QString nextDue = QDate::currentDate().addDays(-300).addYears(1).toString(Qt::ISODate);
        QCOMPARE(deadlines.first().toObject().value(QStringLiteral("due_date")).toString(), nextDue);
        QCOMPARE(detail.value(QStringLiteral("events")).toArray().first().toObject().value(QStringLiteral("detail")).toString(),
                 QStringLiteral("2025 annual return filed"));

        // No draft is open now, so this time a filing is created and the status must be exactly
        // 201. The record then holds the filed 2025 return and the new one.
        QCOMPARE(call("POST", QStringLiteral("/pelmar/companies/co-t/filings"), QJsonObject{{"kind", "annual_return"}}).status, 201);
        QCOMPARE(filings().size(), 2);
        deadlines = company(QStringLiteral("co-t")).value(QStringLiteral("deadlines")).toArray();
        // Still one deadline on the same day: the new filing takes over the one already listed and
        // does not add a second.
        QCOMPARE(deadlines.size(), 1);
        QCOMPARE(deadlines.first().toObject().value(QStringLiteral("due_date")).toString(), nextDue);
        // The deadline can now be followed to the filing it stands for.
        QVERIFY(deadlines.first().toObject().contains(QStringLiteral("filing_id")));
    }

    // The board is the directors on record: the portal's members, the packs' board and the invite addresses.
    // Northwind's portal, once made, seats its own directors and secretary.
    void boardFollowsTheRecord()
    {
        const QJsonArray members = call("GET", QStringLiteral("/pelmar/companies/co-006/board-portal")).json()
                                       .value(QStringLiteral("portal")).toObject().value(QStringLiteral("members")).toArray();
        // Compared in order. Ngozi Eze has a seat in the portal but is not among the directors
        // listed below, so the portal's members and the packs' board are not the same list.
        QCOMPARE(namesIn(members), (QStringList{"Adaeze Okafor", "Tunde Bakare", "Chinedu Obi", "Ngozi Eze"}));
        QCOMPARE(members.first().toObject().value(QStringLiteral("role")).toString(), QStringLiteral("Chair"));
        QCOMPARE(members.first().toObject().value(QStringLiteral("code")).toString(), QStringLiteral("ADA-4821"));
        // The board expected in the list of packs and again in the pack itself.
        const QJsonArray directors{"Adaeze Okafor", "Tunde Bakare", "Chinedu Obi"};
        const QJsonObject packs = call("GET", QStringLiteral("/pelmar/companies/co-006/board-packs")).json();
        QCOMPARE(packs.value(QStringLiteral("board")).toArray(), directors);
        const QJsonObject next = packs.value(QStringLiteral("packs")).toArray().first().toObject();
        QCOMPARE(next.value(QStringLiteral("open_comments")).toInt(), 2);
        QCOMPARE(next.value(QStringLiteral("readers")).toInt(), 2);
        const QJsonObject pack = call("GET", QStringLiteral("/pelmar/board-packs/bp-3")).json().value(QStringLiteral("pack")).toObject();
        QCOMPARE(pack.value(QStringLiteral("board")).toArray(), directors);
        // The list gives a number and the pack gives the documents, and the two must agree.
        QCOMPARE(next.value(QStringLiteral("documents")).toInt(), pack.value(QStringLiteral("documents")).toArray().size());
        // Replies to the invitation may come only from directors; a name from outside the board
        // would have no seat to answer for.
        for (const QJsonValue& rsvp : pack.value(QStringLiteral("rsvps")).toArray())
            QVERIFY(directors.contains(rsvp.toObject().value(QStringLiteral("name"))));
        const QJsonObject invites = call("POST", QStringLiteral("/pelmar/companies/co-006/board-portal/email-invites")).json();
        // Four people have a seat, but only these two are reported as sent, so the invitation is
        // not simply mailed to the whole list.
        QCOMPARE(invites.value(QStringLiteral("sent")).toArray(), (QJsonArray{"Adaeze Okafor", "Ngozi Eze"}));

        // Before the portal is made, the reply lacks the field altogether. The POST that follows
        // creates it and returns the members in the same reply.
        QVERIFY(!call("GET", QStringLiteral("/pelmar/companies/co-001/board-portal")).json().contains(QStringLiteral("portal")));
        const QJsonArray seated = call("POST", QStringLiteral("/pelmar/companies/co-001/board-portal")).json()
                                      .value(QStringLiteral("portal")).toObject().value(QStringLiteral("members")).toArray();
        QCOMPARE(namesIn(seated), (QStringList{"Amaka Eze", "Tunde Bello", "Ngozi Okafor"}));
    }

    // The team's figures are one set: a member's meetings, each period's counts and the events agree, and an
    // invitation made now is in the events with its own time.
    void teamFiguresAgree()
    {
        const QJsonObject people = call("GET", QStringLiteral("/billing/team/members")).json();
        const QJsonObject dana = personNamed(people.value(QStringLiteral("members")).toArray(), QStringLiteral("Dana Demo"));
        const QDate today = QDate::currentDate();
        int thisMonth = 0;
        for (const QJsonValue& meeting : history(*server)) {
            const QDate day = QDateTime::fromString(meeting.toObject().value(QStringLiteral("createdAt")).toString(), Qt::ISODate).date();
            thisMonth += day.year() == today.year() && day.month() == today.month() ? 1 : 0;
        }
        // Reads the activity for one period afresh on each call, so an invitation made in between
        // shows in the next one.
        const auto counts = [this](const char* period) {
            return call("GET", QStringLiteral("/billing/team/activity?period=") + QLatin1String(period)).json();
        };
        const QJsonObject month = counts("month");
        const QJsonArray monthPeople = month.value(QStringLiteral("stats")).toObject().value(QStringLiteral("people")).toArray();
        // One number in three places: the meetings counted above, the activity for the month and
        // the member's row in the team list.
        QCOMPARE(personNamed(monthPeople, QStringLiteral("Dana Demo")).value(QStringLiteral("meetings")).toInt(), thisMonth);
        QCOMPARE(dana.value(QStringLiteral("meetings")).toInt(), thisMonth);
        // The people tab's column is this month's meetings: each member's the activity tab's month figure.
        const QJsonArray yearPeople = counts("year").value(QStringLiteral("stats")).toObject().value(QStringLiteral("people")).toArray();
        for (const QJsonValue& member : people.value(QStringLiteral("members")).toArray()) {
            const QString name = member.toObject().value(QStringLiteral("name")).toString();
            // Inside this loop `month` is a number and hides the reply of the same name, which is
            // used again after the loop.
            const int month = personNamed(monthPeople, name).value(QStringLiteral("meetings")).toInt();
            QCOMPARE(member.toObject().value(QStringLiteral("meetings")).toInt(), month);
            // The year contains the month, so its count can be equal or higher but not lower.
            QVERIFY2(month <= personNamed(yearPeople, name).value(QStringLiteral("meetings")).toInt(), qPrintable(name));
        }
        // The total is added up again from the people, so it must include exactly those who are
        // listed.
        int total = 0;
        for (const QJsonValue& person : monthPeople)
            total += person.toObject().value(QStringLiteral("meetings")).toInt();
        QCOMPARE(month.value(QStringLiteral("stats")).toObject().value(QStringLiteral("total")).toObject()
                     .value(QStringLiteral("meetings")).toInt(),
                 total);
        const QJsonObject seededInvite = people.value(QStringLiteral("invites")).toArray().first().toObject();
        const QJsonObject seededEvent = month.value(QStringLiteral("events")).toArray().first().toObject();
        // The first ten characters of an ISO time are its date, such as "2026-10-01". The
        // invitation and its event must share the day; their times of day are not compared.
        QCOMPARE(seededEvent.value(QStringLiteral("at")).toString().left(10),
                 seededInvite.value(QStringLiteral("created_at")).toString().left(10));

        QCOMPARE(call("POST", QStringLiteral("/billing/team/invite"), QJsonObject{{"email", "ife@boardlyn.test"}, {"access", "edit"}}).status, 200);
        // Fetched again after the invitation. Events come newest first, so it has pushed the
        // seeded one from the front.
        const QJsonObject invited = counts("month").value(QStringLiteral("events")).toArray().first().toObject();
        QCOMPARE(invited.value(QStringLiteral("kind")).toString(), QStringLiteral("invite"));
        QVERIFY(invited.value(QStringLiteral("text")).toString().contains(QStringLiteral("ife@boardlyn.test")));
        QCOMPARE(invited.value(QStringLiteral("at")).toString().left(10), today.toString(Qt::ISODate));
    }
};

// The include that follows brings in the generated Qt code for the class. It is needed at the end
// of this .cpp because a class with Q_OBJECT is declared here and not in a header.
BOARDLYN_TEST(DemoRecordsTest)

#include "DemoRecordsTest.moc"
