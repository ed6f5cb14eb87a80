/*
 * Prepares the server in two separate steps: installServiceRoutes passes it to the route installer
 * of each area, and seedDemo adds the demo account and the demo data. While seeding, the first
 * meeting of the demo history is turned into the full board meeting from DemoMeeting.
 */
#include "Seed.h"

#include "DemoMeeting.h"
#include "StandIn.h"
#include "routes/OneDriveRoutes.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace standin {

void installServiceRoutes(StandIn& server)
{
    // Each area's routes are installed here as its client lands.
    installBookRoutes(server);
    installCompanyPageRoutes(server);
    installCompanyPeopleRoutes(server);
    installCompanyMeetingsRoutes(server);
    installCompaniesRoutes(server);
    installAuthRoutes(server);
    installAppRoutes(server);
    installTemplatesRoutes(server);
    installLibraryRoutes(server);
    installTranscriptionRoutes(server);
    installCaptureRoutes(server);
    installMinutesRoutes(server);
    installSharingRoutes(server);
    installOneDriveRoutes(server);
    installEditorRoutes(server);
    installTeamRoutes(server);
    installProfileRoutes(server);
    installAssistantRoutes(server);
    installBoardPackRoutes(server);
    installBoardRoutes(server);
    installPolicyRoutes(server);
    installBoardSurveyRoutes(server);
}

namespace {
// The newest meeting of the demo history becomes the full board meeting, with its summary, actions and minutes.
QJsonArray withDemoMeeting(QJsonArray meetings)
{
    // An empty history has no first element to read, so it goes back unchanged.
    if (meetings.isEmpty())
        return meetings;
    // This is a copy, which is why replace() is needed below. Fields not named here, such as
    // createdAt, keep their values. Element 0 is taken as the newest, so the history has to arrive
    // newest first.
    QJsonObject newest = meetings.first().toObject();
    // The file name and the due dates follow from this one date: 2025-03-04 gives
    // board_20250304.m4a and a first action item due on 2025-03-05.
    const QDateTime created = QDateTime::fromString(newest.value(QStringLiteral("createdAt")).toString(), Qt::ISODate);
    newest.insert(QStringLiteral("title"), demoMeetingTitle());
    newest.insert(QStringLiteral("fileName"), QStringLiteral("board_%1.m4a").arg(created.toString(u"yyyyMMdd")));
    newest.insert(QStringLiteral("companyName"), demoMeetingCompany());
    newest.insert(QStringLiteral("meetingType"), QStringLiteral("board"));
    newest.insert(QStringLiteral("duration"), demoMeetingDuration());
    newest.insert(QStringLiteral("segments"), demoMeetingSegments(true));
    newest.insert(QStringLiteral("summary"), demoMeetingSummary());
    newest.insert(QStringLiteral("actionItems"), demoMeetingActions(created.date().toString(Qt::ISODate)));
    // Called without a brief, so all sections are kept and the resolutions are not numbered.
    newest.insert(QStringLiteral("minutes"), demoMeetingMinutes());
    meetings.replace(0, newest);
    return meetings;
}
} // namespace

void seedDemo(StandIn& server)
{
    // toArray() gives a copy, empty when there are no accounts yet, so the list has to be put back
    // with insert() below. Existing entries are kept and not searched, so a second run on the same
    // data would append the demo account again.
    QJsonArray accounts = server.data().value(QStringLiteral("accounts")).toArray();
    accounts.append(QJsonObject{
        {QStringLiteral("uid"), QStringLiteral("demo-user")},
        {QStringLiteral("email"), QString::fromLatin1(demoEmail)},
        {QStringLiteral("password"), QString::fromLatin1(demoPassword)},
        {QStringLiteral("display_name"), QStringLiteral("Dana Demo")},
        {QStringLiteral("email_verified"), true},
    });
    server.data().insert(QStringLiteral("accounts"), accounts);
    seedDemoBook(server);
    seedDemoCompanyPages(server);
    // A request made in the demo is answered a little later, so its answers can be accepted.
    setInfoRequestAnswerDelay(server, 20000);
    draftDemoNotices(server);
    seedDemoShared(server);
    seedDemoAuth(server);
    seedDemoTemplates(server);
    setDemoContent(server, true);
    setHistory(server, withDemoMeeting(demoHistory(QDateTime::currentDateTimeUtc())));
    seedDemoSharing(server);
    seedDemoCapture(server);
    seedDemoTeam(server);
    seedDemoProfile(server);
    seedDemoAssistant(server);
    setBoardPack(server, demoBoardPack());
    seedDemoBoard(server);
    seedDemoPolicies(server);
    seedDemoBoardSurveys(server);
}

} // namespace standin
