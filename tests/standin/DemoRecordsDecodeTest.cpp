/*
 * Fetches the seeded demo through the client calls the program itself uses and checks the decoded
 * records by counts and by lists that must not be empty. One test function sets up a NetFixture,
 * installs the routes, seeds the server and then awaits one typed GET after another. Company and
 * board replies go through the fixture's pelmar client, team figures through its minutes client.
 */
#include "NetFixture.h"
#include "Seed.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "board/portal/DeskPortal.h"
#include "book/CompanyCalls.h"
#include "book/records/BoardPackRecords.h"
#include "book/records/CompanyRecords.h"
#include "book/records/MeetingRecords.h"
#include "team/TeamCalls.h"

#include <QTest>

// The demo's records are read by the program's own strict records: what the demo derives (standing, deadlines,
// registers, the board, the team's figures) decodes whole.
class DemoRecordsDecodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoRecordsDecode()
    {
        NetFixture f;
        standin::installServiceRoutes(f.server);
        standin::seedDemo(f.server);
        PelmarAPI& api = *f.pelmar;
        const PelmarCompaniesResponse listed = await(api.get<PelmarCompaniesResponse>(QStringLiteral("/pelmar/companies")));
        QCOMPARE(listed.companies.size(), 40);
        QVERIFY(!await(api.get<PelmarAttentionResponse>(QStringLiteral("/pelmar/attention"))).items.isEmpty());
        // Both companies are held to the same minimum: a deadline, a current member and three
        // information requests.
        for (const char* id : {"co-001", "co-006"}) {
            const PelmarCompanyDetail detail =
                await(api.get<PelmarCompanyDetail>(QStringLiteral("/pelmar/companies/") + QLatin1String(id)));
            QVERIFY(!detail.deadlines.isEmpty());
            QVERIFY(!detail.registers.members.current.isEmpty());
            const pelmar::InfoRequestsOut requests = await(api.get<pelmar::InfoRequestsOut>(
                QStringLiteral("/pelmar/companies/%1/info-requests").arg(QLatin1String(id))));
            QCOMPARE(requests.requests.size(), 3);
        }
        // The portal is read from co-006 because co-001 has none until one is made with a POST, as
        // boardFollowsTheRecord() shows.
        QCOMPARE(await(api.get<DeskPortalResponse>(QStringLiteral("/pelmar/companies/co-006/board-portal"))).portal->members->size(), 4);
        const BoardPacksResponse packs = await(api.get<BoardPacksResponse>(QStringLiteral("/pelmar/companies/co-006/board-packs")));
        QCOMPARE(packs.board->size(), 3);
        const BoardPackResponse next = await(api.get<BoardPackResponse>(QStringLiteral("/pelmar/board-packs/bp-3")));
        QCOMPARE(next.pack.comments.size(), 4);

        const std::optional<TeamPeople> people = await(team::teamPeople(*f.minutes));
        // The team calls answer with an optional, so it is tested first; && keeps an empty one
        // from being dereferenced.
        QVERIFY(people && people->members.size() == 4);
        const std::optional<TeamActivityData> year = await(team::teamActivity(*f.minutes, team::TeamPeriod::Year));
        QVERIFY(year && !year->events.isEmpty());
    }
};

BOARDLYN_TEST(DemoRecordsDecodeTest)

#include "DemoRecordsDecodeTest.moc"
