#include "BookRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "book/CompanyCalls.h"
#include "book/PeopleCalls.h"
#include "companies/people/PeopleActions.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// The company book's client against the stand-in's people routes, over one company with a director and two
// shareholders.
struct PeopleRig : BookRig {
    PeopleRig()
    {
        standin::installCompanyPageRoutes(server);
        standin::installCompanyPeopleRoutes(server);
        standin::setBookCompanies(server, QString(),
                                  QJsonArray{QJsonObject{{"id", "co-1"},
                                                         {"name", "Northwind Trading Ltd"},
                                                         {"standing", QJsonObject{{"status", "good"},
                                                                                  {"reasons", QJsonArray()},
                                                                                  {"missing_facts", QJsonArray()}}},
                                                         {"facts", QJsonObject()}}});
        // The odd values matter: the slash in "p/1" must be escaped in a URL path, and shares are
        // stored once as the number 100 and once as the string "50", so both forms have to be
        // readable as a number.
        standin::setCompanyExtras(
            server, "co-1",
            QJsonObject{{"people",
                         QJsonArray{QJsonObject{{"id", "p/1"}, {"name", "Ada Obi"}, {"role", "director"},
                                                {"appointed_on", "2020-01-02"},
                                                {"meta", QJsonObject{{"email", "old@x.test"}, {"address", "1 Road"}}}},
                                    QJsonObject{{"id", "p-2"}, {"name", "Bo Eze"}, {"role", "member"},
                                                {"meta", QJsonObject{{"shares", 100}}}},
                                    QJsonObject{{"id", "p-3"}, {"name", "Cy Ade"}, {"role", "member"},
                                                {"meta", QJsonObject{{"shares", "50"}}}}}}});
    }

    PelmarCompanyDetail detail()
    {
        const QString id = QStringLiteral("co-1");
        return *await(pelmar::company(*api, id));
    }

    // The result points into the detail passed in and lives no longer than it does. With a
    // temporary, as in *rig.person(rig.detail(), id), copy the person or use it within the same
    // full expression.
    const PelmarPerson* person(const PelmarCompanyDetail& detail, const QString& id)
    {
        for (const PelmarPerson& p : detail.people) {
            if (p.id == id)
                return &p;
        }
        // Callers dereference the result unchecked, so ask only for ids the record still holds.
        return nullptr;
    }
};

} // namespace

class PeopleServiceTest : public QObject {
    Q_OBJECT
private slots:
    void addCeaseAndTransferReachTheRecord()
    {
        PeopleRig rig;
        PelmarPersonIn added{"Di Uche", "director", QString("2025-01-02"), std::nullopt, PelmarMeta(), std::nullopt, true};
        await(pelmar::addPerson(*rig.api, "co-1", added));
        PelmarCompanyDetail detail = rig.detail();
        QCOMPARE(detail.people.size(), 4);
        // The seeded director plus the new one make two; the two members are not counted here.
        QCOMPARE(detail.registers.directors.current.size(), 2);

        await(pelmar::ceasePerson(*rig.api, "p/1", pelmar::CeaseBody{"2026-01-20"}));
        // The id travels as one segment.
        QCOMPARE(rig.server.requests("POST", "/pelmar/people/*/cease").last().path(), QByteArray("/pelmar/people/p%2F1/cease"));
        detail = rig.detail();
        QCOMPARE(rig.person(detail, "p/1")->ceasedOn, std::optional<QString>("2026-01-20"));
        QCOMPARE(detail.registers.directors.past.size(), 1);

        // A transfer within what is held moves the shares; beyond it the service refuses and nothing moves.
        await(pelmar::transferShares(*rig.api, "p-3", pelmar::TransferBody{"Bo Eze", 12.5, "2026-01-20"}));
        detail = rig.detail();
        // The recipient is given by name, and "Bo Eze" is p-2: 100 + 12.5 = 112.5, while p-3 drops
        // from 50 to 37.5.
        QCOMPARE(rig.person(detail, "p-2")->shares(), std::optional<double>(112.5));
        QCOMPARE(rig.person(detail, "p-3")->shares(), std::optional<double>(37.5));
        // Without this flag the test would also pass if nothing were thrown, since the check in
        // the catch block would simply not run.
        bool refused = false;
        try {
            // 40 is below the seeded 50 but above the 37.5 left after the first transfer, so the
            // refusal must rest on the current holding.
            await(pelmar::transferShares(*rig.api, "p-3", pelmar::TransferBody{"Bo Eze", 40, "2026-01-20"}));
        } catch (const PelmarAPIError& error) {
            refused = true;
            QCOMPARE(error.text(), QStringLiteral("Cannot transfer more shares than are held"));
        }
        QVERIFY(refused);
        QCOMPARE(rig.person(rig.detail(), "p-3")->shares(), std::optional<double>(37.5));
    }

    // The page loaded the director long ago; a colleague then changed the address. Saving the e-mail keeps it.
    void anEmailChangeKeepsAColleaguesChange()
    {
        PeopleRig rig;
        const PelmarPerson loaded = *rig.person(rig.detail(), "p/1");
        pelmar::PersonBody colleague{loaded.name, loaded.role, loaded.appointedOn, std::nullopt,
                                     PelmarMeta{{"email", PelmarJSON("old@x.test")}, {"address", PelmarJSON("9 New St")}}};
        // The colleague's own PATCH, made after this page loaded the person.
        await(pelmar::updatePerson(*rig.api, "p/1", colleague));

        // Only the id is handed over, not the loaded copy, which still says "1 Road". The spaces
        // around the address are trimmed before it is stored.
        await(people::saveEmail(*rig.api, "co-1", loaded.id, " new@x.test "));
        const PelmarPerson saved = *rig.person(rig.detail(), "p/1");
        QCOMPARE(saved.meta->value("address"), PelmarJSON("9 New St"));
        QCOMPARE(saved.meta->value("email"), PelmarJSON("new@x.test"));
        QCOMPARE(saved.appointedOn, std::optional<QString>("2020-01-02"));
        // last() picks the PATCH from saveEmail, as the colleague's came earlier. contains() would
        // be true for a null as well, so the key has to be absent altogether.
        const QJsonObject body = rig.server.requests("PATCH", "/pelmar/people/*").last().json().toObject();
        QVERIFY(!body.contains("ceased_on"));

        // Cleared: the entry goes, the rest stays.
        await(people::saveEmail(*rig.api, "co-1", loaded.id, "  "));
        const PelmarPerson cleared = *rig.person(rig.detail(), "p/1");
        QVERIFY(!cleared.meta->contains("email"));
        QCOMPARE(cleared.meta->value("address"), PelmarJSON("9 New St"));
    }

    void anEmailForSomeoneRemovedMeanwhileIsRefused()
    {
        PeopleRig rig;
        await(pelmar::deletePerson(*rig.api, "p-2"));
        bool refused = false;
        try {
            await(people::saveEmail(*rig.api, "co-1", "p-2", "a@b.test"));
        } catch (const UserError& error) {
            refused = true;
            QCOMPARE(error.text(), QStringLiteral("This person is no longer on the record."));
        }
        QVERIFY(refused);
        // The seeding and the delete send no PATCH, so zero shows that saveEmail stopped before
        // writing anything.
        QCOMPARE(rig.server.count("PATCH", "/pelmar/people/*"), 0);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
BOARDLYN_TEST(PeopleServiceTest)
#include "PeopleServiceTest.moc"
