#include "Seed.h"
#include "StandIn.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace standin;

namespace {
struct RecordAnswer {
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString detail() const { return json().value(QStringLiteral("detail")).toString(); }
};

RecordAnswer finished(QNetworkReply* raw)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(10000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

QNetworkRequest recordRequest(const StandIn& server, const QString& path, const QByteArray& token)
{
    QNetworkRequest request(QUrl(server.baseUrl().toString() + path));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    return request;
}

QJsonObject personNamed(const QJsonArray& people, const QString& name)
{
    for (const QJsonValue& person : people) {
        if (person.toObject().value(QStringLiteral("name")).toString() == name)
            return person.toObject();
    }
    return {};
}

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
    std::unique_ptr<QNetworkAccessManager> nam;

    RecordAnswer call(const QByteArray& method, const QString& path, const QJsonValue& body = {},
                      const QByteArray& token = "demo-token")
    {
        QNetworkRequest request = recordRequest(*server, path, token);
        QByteArray bytes;
        if (body.isObject()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        }
        return finished(nam->sendCustomRequest(request, method, bytes));
    }

    RecordAnswer upload(const QString& path, const QString& fileName, const QByteArray& bytes)
    {
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        part.setBody(bytes);
        form->append(part);
        QNetworkReply* reply = nam->post(recordRequest(*server, path, "demo-token"), form);
        form->setParent(reply);
        return finished(reply);
    }

    QJsonObject company(const QString& id) { return call("GET", QStringLiteral("/pelmar/companies/") + id).json(); }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<StandIn>();
        installServiceRoutes(*server);
        QVERIFY(server->start());
        nam = std::make_unique<QNetworkAccessManager>();
        seedDemo(*server);
    }
    void cleanup()
    {
        nam.reset();
        server.reset();
    }

    // Every meeting of the shared list opens with its transcript, and its minutes where the row says it has some;
    // the Orchid minutes are being edited by Grace Mensah, so the demo user meets her lock. None joins the user's
    // own history.
    void sharedMeetingsOpen()
    {
        const QJsonArray rows = call("GET", QStringLiteral("/history/shared")).json().value(QStringLiteral("items")).toArray();
        QCOMPARE(rows.size(), 3);
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            const QString id = row.value(QStringLiteral("id")).toString();
            const RecordAnswer meeting = call("GET", QStringLiteral("/history/") + id);
            QCOMPARE(meeting.status, 200);
            QVERIFY2(meeting.json().value(QStringLiteral("segments")).toArray().size() >= 4, qPrintable(id));
            QCOMPARE(meeting.json().value(QStringLiteral("title")).toString(), row.value(QStringLiteral("title")).toString());
            QCOMPARE(!meeting.json().value(QStringLiteral("minutes")).toString().isEmpty(),
                     row.value(QStringLiteral("has_minutes")).toBool());
            const RecordAnswer people = call("GET", QStringLiteral("/history/%1/people").arg(id));
            QCOMPARE(people.status, 200);
            QCOMPARE(people.json().value(QStringLiteral("access")).toString(), row.value(QStringLiteral("access")).toString());
            QCOMPARE(people.json().value(QStringLiteral("owner")).toObject().value(QStringLiteral("name")).toString(),
                     row.value(QStringLiteral("shared_by")).toString());
        }
        const QJsonObject editor = call("GET", QStringLiteral("/history/sh-1/people")).json().value(QStringLiteral("editor")).toObject();
        QCOMPARE(editor.value(QStringLiteral("name")).toString(), QStringLiteral("Grace Mensah"));
        QCOMPARE(editor.value(QStringLiteral("you")).toBool(), false);
        const RecordAnswer lock = call("POST", QStringLiteral("/history/sh-1/lock"));
        QCOMPARE(lock.status, 409);
        QCOMPARE(lock.detail(), QStringLiteral("Grace Mensah is editing these minutes."));
        QCOMPARE(call("PATCH", QStringLiteral("/history/sh-3"), QJsonObject{{"minutes", "mine"}}).status, 403);
        const QJsonArray own = call("GET", QStringLiteral("/history?light=1&limit=500&offset=0")).json().value(QStringLiteral("items")).toArray();
        QCOMPARE(own.size(), 210);
    }

    // The people and facts kept from a status report join the record: the people tab, the registers and the facts.
    void keptReportJoinsTheRecord()
    {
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
        QVERIFY(!chidi.value(QStringLiteral("id")).toString().isEmpty());
        const QJsonObject registers = detail.value(QStringLiteral("registers")).toObject();
        QVERIFY(namesIn(registers.value(QStringLiteral("directors")).toObject().value(QStringLiteral("current")).toArray())
                    .contains(QStringLiteral("Chidi Okafor")));
        const QJsonObject lagoon = personNamed(
            registers.value(QStringLiteral("members")).toObject().value(QStringLiteral("current")).toArray(),
            QStringLiteral("Lagoon Holdings Ltd"));
        QCOMPARE(lagoon.value(QStringLiteral("meta")).toObject().value(QStringLiteral("shares")).toDouble(), 250000.0);
        QCOMPARE(detail.value(QStringLiteral("company")).toObject().value(QStringLiteral("facts")).toObject()
                     .value(QStringLiteral("nature_of_business")).toObject().value(QStringLiteral("value")).toString(),
                 QStringLiteral("Shipping"));
        QCOMPARE(call("POST", QStringLiteral("/pelmar/companies/co-none/keep-document"), body).status, 404);
    }

    // A deleted account is gone with its records: its sign-in and its renewal are refused as for an unknown
    // address, and what the stand-in kept for it is no longer listed.
    void deletedAccountIsGone()
    {
        const QJsonObject credentials{{"email", QString::fromLatin1(demoEmail)}, {"password", QString::fromLatin1(demoPassword)}};
        const RecordAnswer signedIn = call("POST", QStringLiteral("/login"), credentials, {});
        QCOMPARE(signedIn.status, 200);
        const QByteArray token = signedIn.json().value(QStringLiteral("token")).toString().toUtf8();
        const QString refresh = signedIn.json().value(QStringLiteral("refreshToken")).toString();
        QCOMPARE(call("DELETE", QStringLiteral("/me"), {}, token).status, 204);
        QVERIFY(accountDeleted(*server));

        const RecordAnswer again = call("POST", QStringLiteral("/login"), credentials, {});
        QCOMPARE(again.status, 401);
        QCOMPARE(again.detail(), QStringLiteral("Invalid email or password"));
        QCOMPARE(call("POST", QStringLiteral("/refresh"), QJsonObject{{"refreshToken", refresh}}, {}).status, 401);
        QCOMPARE(call("GET", QStringLiteral("/history?limit=20&offset=0"), {}, token).json().value(QStringLiteral("items")).toArray().size(), 0);
        QCOMPARE(call("GET", QStringLiteral("/pelmar/companies"), {}, token).json().value(QStringLiteral("companies")).toArray().size(), 0);
        QCOMPARE(call("GET", QStringLiteral("/history/shared"), {}, token).json().value(QStringLiteral("items")).toArray().size(), 0);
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
        QStringList statuses;
        for (const QJsonValue& request : seeded)
            statuses.append(request.toObject().value(QStringLiteral("status")).toString());
        QCOMPARE(statuses, (QStringList{"answered", "sent", "accepted"}));
        const QString answered = seeded.first().toObject().value(QStringLiteral("id")).toString();
        QCOMPARE(call("POST", QStringLiteral("/pelmar/info-requests/%1/accept").arg(answered)).status, 200);
        const QJsonObject chidi = personNamed(company(QStringLiteral("co-001")).value(QStringLiteral("people")).toArray(),
                                              QStringLiteral("Chidi Okafor"));
        QCOMPARE(chidi.value(QStringLiteral("role")).toString(), QStringLiteral("director"));
        QCOMPARE(chidi.value(QStringLiteral("meta")).toObject().value(QStringLiteral("address")).toString(),
                 QStringLiteral("4 Bourdillon Road, Ikoyi, Lagos"));
        QCOMPARE(call("POST", QStringLiteral("/pelmar/info-requests/%1/accept").arg(answered)).status, 409);

        setInfoRequestAnswerDelay(*server, 0);
        QCOMPARE(call("POST", QStringLiteral("/pelmar/companies/co-006/info-requests"),
                      QJsonObject{{"kind", "owner"}, {"person_name", "Ada Holdings Ltd"}})
                     .status,
                 201);
        const QJsonObject made = call("GET", QStringLiteral("/pelmar/companies/co-006/info-requests")).json()
                                     .value(QStringLiteral("requests")).toArray().last().toObject();
        QCOMPARE(made.value(QStringLiteral("status")).toString(), QStringLiteral("answered"));
        QCOMPARE(made.value(QStringLiteral("answers")).toObject().value(QStringLiteral("full_name")).toString(),
                 QStringLiteral("Ada Holdings Ltd"));
        QCOMPARE(call("POST", QStringLiteral("/pelmar/info-requests/%1/accept").arg(made.value("id").toString())).status, 200);
        const QJsonObject owner = personNamed(company(QStringLiteral("co-006")).value(QStringLiteral("people")).toArray(),
                                              QStringLiteral("Ada Holdings Ltd"));
        QCOMPARE(owner.value(QStringLiteral("role")).toString(), QStringLiteral("psc"));
    }

    // Files the service cannot take are refused with words the user can act on; the kinds it takes go through.
    void wrongFilesAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("status");
        const QString report = QStringLiteral("/pelmar/companies/co-001/read-document");
        const QString paper = QStringLiteral("/pelmar/board-packs/bp-demo/documents");
        QTest::newRow("status report as text") << report << QStringLiteral("status report.txt") << 422;
        QTest::newRow("status report as an image") << report << QStringLiteral("report.PNG") << 422;
        QTest::newRow("status report as PDF") << report << QStringLiteral("status report.PDF") << 200;
        QTest::newRow("status report as Word") << report << QStringLiteral("status report.docx") << 200;
        QTest::newRow("paper as a program") << paper << QStringLiteral("setup.exe") << 422;
        QTest::newRow("paper without a kind") << paper << QStringLiteral("notes") << 422;
        QTest::newRow("paper as a spreadsheet") << paper << QStringLiteral("budget.xlsx") << 200;
        QTest::newRow("paper as text") << paper << QStringLiteral("agenda.txt") << 200;
    }
    void wrongFilesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(int, status);
        const RecordAnswer answer = upload(path, fileName, "%PDF-1.4\nbytes");
        QCOMPARE(answer.status, status);
        if (status == 422)
            QVERIFY2(answer.detail().contains(QStringLiteral("PDF")), qPrintable(answer.detail()));
    }
};

BOARDLYN_TEST(DemoRecordsTest)

#include "DemoRecordsTest.moc"
