// The team page of a team of 500 members with a year of activity: once the replies are decoded, laying out and
// drawing the people tab and the activity tab at a new window width, timed against a 50 ms goal. Prints the decode
// times, the layout times and their ratio to the goal; exits 1 when a layout misses it.
//
//   bench_team [members=500] [events=2000] [rounds=15]

#include "BenchClient.h"
#include "BenchTiming.h"
#include "net/MinutesAPI.h"
#include "platform/Detached.h"
#include "routes/Routes.h"
#include "team/DeskTeam.h"
#include "team/TeamActivityModel.h"
#include "team/TeamPageModel.h"
#include "team/views/DeskTeamPage.h"
#include "team/views/TeamActivityTab.h"
#include "ui/DeskDialogs.h"
#include "json/Json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollArea>
#include <cstdio>

namespace {
constexpr double kGoalMs = 50;

// Derives each field from the index alone, so a given count gives the same list on every run.
// Member 13, for example, gets "edit" access (13 % 3 is 1), 13 meetings and the month 02 (1 + 13 %
// 12, padded to two digits). Member 0 is both the owner and "you".
QJsonArray makeMembers(int count)
{
    QJsonArray members;
    for (int i = 0; i < count; ++i)
        members.append(QJsonObject{{"id", QStringLiteral("m-%1").arg(i)},
                                   {"name", QStringLiteral("Member %1 Surname").arg(i)},
                                   {"email", QStringLiteral("member%1@firm.test").arg(i)},
                                   {"owner", i == 0},
                                   {"access", i % 3 ? "edit" : "view"},
                                   {"you", i == 0},
                                   {"meetings", i % 40},
                                   {"joined_at", QStringLiteral("2025-%1-12T09:00:00Z").arg(1 + i % 12, 2, 10, QLatin1Char('0'))}});
    return members;
}

// Builds one reply with two parts: the per-member rows under "stats" and the feed under "events".
// The values repeat in short cycles, so rows differ from their neighbours without any random
// input.
QJsonObject makeActivity(int members, int events)
{
    QJsonArray people;
    // The seconds follow from the meetings at 2400 a meeting: member 13 has 91 % 90 = 1 meeting
    // and so 2400 seconds.
    for (int i = 0; i < members; ++i)
        people.append(QJsonObject{{"id", QStringLiteral("m-%1").arg(i)}, {"name", QStringLiteral("Member %1").arg(i)},
                                  {"you", i == 0}, {"meetings", (i * 7) % 90}, {"minutes", (i * 5) % 80},
                                  {"seconds", (i * 7 % 90) * 2400.0}});
    const char* kinds[] = {"invite", "join", "leave", "access", "team"};
    QJsonArray feed;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Events run backwards from now, 15000 seconds apart, so 2000 of them reach back about 347
    // days. The index is widened to 64 bits before the multiplication, as a 32-bit product would
    // overflow past 143165 events. Every ninth text is long enough to wrap, which makes row
    // heights uneven.
    for (int i = 0; i < events; ++i) {
        QJsonObject event{{"kind", kinds[i % 5]},
                          {"text", i % 9 == 0 ? QStringLiteral("Member %1 changed the access of several people at once, "
                                                               "so this sentence runs over more than one line of the feed")
                                                    .arg(i)
                                              : QStringLiteral("Member %1 joined the team").arg(i)},
                          {"at", now.addSecs(-qint64(i) * 15000).toString(Qt::ISODate)}};
        if (i % 2)
            event.insert("sub", "Can edit");
        feed.append(event);
    }
    // Fixed totals, not sums of the rows above, so they stay the same for any member count.
    const QJsonObject counts{{"meetings", 4000}, {"minutes", 3100}, {"seconds", 9600000.0}};
    return QJsonObject{{"stats", QJsonObject{{"from", "2026-01-01T00:00:00Z"}, {"total", counts}, {"previous", counts},
                                             {"people", people}}},
                       {"events", feed}};
}

// Checks ready() before running any events, so a condition that already holds costs nothing. The
// 20-second limit keeps a reply that never comes from hanging the program.
template <class Ready>
void waitFor(Ready ready)
{
    QElapsedTimer limit;
    limit.start();
    while (!ready() && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Lays out the window at `width` and draws what it shows, as the first frame after a change does.
void layOutAndDraw(QWidget& window, int width, QImage& frame)
{
    window.resize(width, 860);
    // Delivers the layout requests the resize left posted, for all receivers, without a turn of
    // the event loop. Otherwise that work could fall outside the timed call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QPainter painter(&frame);
    // Draws at once into the image instead of waiting for a paint event.
    window.render(&painter);
}
} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = argc > 1 ? atoi(argv[1]) : 500;
    const int events = argc > 2 ? atoi(argv[2]) : 2000;
    const int rounds = argc > 3 ? atoi(argv[3]) : 15;

    BenchClient client;
    client.refresher.result = false;
    client.clock.set(QDateTime::currentDateTimeUtc());
    standin::installTeamRoutes(client.server);
    standin::setTeam(client.server,
                     QJsonObject{{"role", "owner"}, {"org_id", "o"}, {"name", "Bench Partners"}, {"active", true}});
    const QJsonArray memberList = makeMembers(members);
    standin::setTeamPeople(client.server, memberList, QJsonArray{});
    const QJsonObject activity = makeActivity(members, events);
    standin::setTeamActivity(client.server, "month", activity);

    // Serialized before the timing starts, so the decode figures cover reading the bytes and not
    // writing them.
    const QByteArray peopleBytes = QJsonDocument(QJsonObject{{"members", memberList}, {"invites", QJsonArray{}}}).toJson();
    const QByteArray activityBytes = QJsonDocument(activity).toJson();
    const double decodePeople = medianMicros(rounds, [&] { (void)MinutesAPI::decodeReply<TeamPeople>(peopleBytes); });
    const double decodeActivity
        = medianMicros(rounds, [&] { (void)MinutesAPI::decodeReply<TeamActivityData>(activityBytes); });

    MinutesAPI api(client.network, client.server.baseUrl(), client.tokens, client.refresher);
    DeskTeam team(api);
    DeskDialogs dialogs;
    detached(&team, team.refresh(), "bench team");
    // The page below dereferences team.status(), so the team has to be loaded before the page is
    // built.
    waitFor([&] { return team.loaded(); });

    QScrollArea window;
    // Makes the page follow the viewport's width; without it, resizing the window would not lay
    // the page out anew.
    window.setWidgetResizable(true);
    auto* page = new DeskTeamPage(api, team, client.clock, dialogs, *team.status(), [] {});
    // The scroll area takes ownership of the page. Being declared after the api, team and dialogs,
    // it is destroyed before them.
    window.setWidget(page);
    window.resize(1100, 860);
    window.show();
    waitFor([&] { return page->model().people().has_value(); });
    // Wider than both test widths, and allocated once outside the timed calls.
    QImage frame(1400, 860, QImage::Format_ARGB32_Premultiplied);
    // Must match the width the window has now. Each round then switches between 1100 and 1240,
    // because resizing to the current size would cause no layout. After 15 rounds it stands at
    // 1240, and the activity tab carries on from there with 1100.
    int width = 1100;
    const double peopleLayout = medianMicros(rounds, [&] { layOutAndDraw(window, width = width == 1100 ? 1240 : 1100, frame); });

    page->model().setTab(TeamPageModel::Tab::Activity);
    // The activity view is tested for null before it is asked whether it shows data.
    waitFor([&] { return page->activity() && page->activity()->showsData(); });
    const double activityLayout
        = medianMicros(rounds, [&] { layOutAndDraw(window, width = width == 1100 ? 1240 : 1100, frame); });

    // Medians are in microseconds, hence the division by 1000. The decode times get no verdict; a
    // layout median of 25000 would print as 25.0 ms with a ratio of 0.50.
    std::printf("team of %d, %d events: decode people %.1f ms, activity %.1f ms\n", members, events,
                decodePeople / 1000, decodeActivity / 1000);
    std::printf("people tab laid out and drawn: %.1f ms (goal %.0f ms, ratio %.2f, %s)\n", peopleLayout / 1000, kGoalMs,
                peopleLayout / 1000 / kGoalMs, bench::verdict(peopleLayout / 1000 <= kGoalMs));
    std::printf("activity tab laid out and drawn: %.1f ms (goal %.0f ms, ratio %.2f, %s)\n", activityLayout / 1000,
                kGoalMs, activityLayout / 1000 / kGoalMs, bench::verdict(activityLayout / 1000 <= kGoalMs));
    return bench::exitCode();
}
