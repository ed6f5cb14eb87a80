// The team page as an owner and as a member, its activity tab and its dialogs, against an in-process stand-in
// holding the demo team.
#include "FakeClock.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "net/HttpExchange.h"
#include "net/MinutesAPI.h"
#include "net/TokenStorage.h"
#include "platform/Detached.h"
#include "routes/Routes.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "team/DeskTeam.h"
#include "team/TeamPageModel.h"
#include "team/views/DeskTeamPage.h"
#include "team/views/TeamActivityTab.h"
#include "team/views/TeamDialogs.h"
#include "team/views/TeamParts.h"
#include "team/views/TeamPeopleCard.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Palette.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds the team page and its dialogs over an in-process server. teamWindow makes a TeamWorld for
// one role, whose constructor seeds the server and loads the team through MinutesAPI and DeskTeam,
// and then puts the page and the dialog layer in a window. The registrations at the end hand that
// window on as it is, or first open a menu or dialog on it. Screens::settle stands between the
// steps because the next one reads what a request brings back. Members of TeamWorld are declared
// after those they refer to, so they are destroyed before them.
struct TeamWorld {
    standin::StandIn server;
    const std::unique_ptr<QNetworkAccessManager> networkAccess = makeNetworkAccess();
    QNetworkAccessManager& network = *networkAccess;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens{secrets, prefs};
    FakeSessionRefresher refresher;
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    // Built in the constructor body, because the base URL is read after the server has started.
    // DeskTeam holds on to the client, so it stays declared after it.
    std::unique_ptr<MinutesAPI> minutes;
    std::unique_ptr<DeskTeam> team;
    DeskDialogs dialogs;

    explicit TeamWorld(const QString& role)
    {
        server.start();
        standin::installTeamRoutes(server);
        standin::seedDemoTeam(server);
        // The seeded status is read back and only its role replaced, so the owner and member
        // screens show the same team.
        QJsonObject status = standin::teamStatus(server).toObject();
        status.insert(QStringLiteral("role"), role);
        standin::setTeam(server, status);
        refresher.result = false;
        tokens.setTokens(QStringLiteral("tok-screens"), QStringLiteral("refresh-screens"));
        minutes = std::make_unique<MinutesAPI>(network, server.baseUrl(), tokens, refresher);
        team = std::make_unique<DeskTeam>(*minutes);
        detached(team.get(), team->refresh(), "screens team");
        // Keeps the constructor from returning until the status is there; teamWindow dereferences
        // it straight away.
        Screens::settle([this] { return team->loaded(); }, "the team status");
    }
};

// Plain pointers that own nothing; the window owns the page through its layouts.
struct TeamShown {
    QWidget* window;
    DeskTeamPage* page;
    TeamWorld* world;
};

// The page in a white window with its padding, scrolling, and the dialog layer over it.
TeamShown teamWindow(const QString& role, bool activity = false)
{
    auto* world = new TeamWorld(role); // lives as long as the screen tool
    auto* window = new QWidget;
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Palette::white);
    window->setPalette(palette);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFocusPolicy(Qt::NoFocus); // as the profile page's own scroll area
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    // The padding belongs to the scrolled body, so it moves with the page instead of framing the
    // scroll area.
    bodyColumn->setContentsMargins(32, 28, 32, 28);
    auto* page = new DeskTeamPage(*world->minutes, *world->team, world->clock, world->dialogs, *world->team->status(),
                                  [] {});
    bodyColumn->addWidget(page);
    scroll->setWidget(body);
    column->addWidget(scroll);
    // A child of the window, not of the body, so it does not scroll. It is made after the scroll
    // area because Qt stacks later siblings on top.
    new DeskDialogLayer(window, world->dialogs);
    window->resize(1100, 860);
    window->show();
    Screens::settle([page] { return bool(page->model().people()); }, "the team's people");
    if (activity) {
        page->model().setTab(TeamPageModel::Tab::Activity);
        // The tab's widget may still be null just after the switch, so it is tested before it is
        // asked for data.
        Screens::settle([page] { return page->activity() && page->activity()->showsData(); }, "the team's activity");
    }
    return {window, page, world};
}

// The window has already settled when open runs, since teamWindow is evaluated as an argument.
QWidget* withDialog(TeamShown shown, const std::function<void(TeamShown)>& open)
{
    open(shown);
    Screens::idle();
    return shown.window;
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "team-page-owner", [] { return teamWindow(QStringLiteral("owner")).window; }, QSize(1100, 860))
BOARDLYN_PAGE_SCREEN(
    "team-page-member", [] { return teamWindow(QStringLiteral("member")).window; }, QSize(1100, 860))
BOARDLYN_PAGE_SCREEN(
    "team-page-activity", [] { return teamWindow(QStringLiteral("owner"), true).window; }, QSize(1100, 860))
BOARDLYN_PAGE_SCREEN(
    "team-page-member-menu",
    [] {
        TeamShown shown = teamWindow(QStringLiteral("owner"));
        shown.page->peopleCard()->openMenu(2);
        Screens::idle();
        return shown.window;
    },
    QSize(1100, 860))
BOARDLYN_PAGE_SCREEN(
    "team-dialog-remove",
    [] {
        return withDialog(teamWindow(QStringLiteral("owner")), [](TeamShown shown) {
            // Opened through the same DeskDialogs the layer was built with, which is what brings
            // it up over the page.
            shown.world->dialogs.open(
                new RemoveMemberDialog(QStringLiteral("Grace Mensah"), shown.world->dialogs, [] {}));
        });
    },
    QSize(1100, 860))
BOARDLYN_PAGE_SCREEN(
    "team-dialog-cancel-invite",
    [] {
        return withDialog(teamWindow(QStringLiteral("owner")), [](TeamShown shown) {
            shown.world->dialogs.open(
                new CancelInviteDialog(QStringLiteral("amara@boardlyn.test"), shown.world->dialogs, [] {}));
        });
    },
    QSize(1100, 860))
BOARDLYN_PAGE_SCREEN(
    "team-dialog-leave",
    [] {
        return withDialog(teamWindow(QStringLiteral("member")), [](TeamShown shown) { shown.page->openLeaveDialog(); });
    },
    QSize(1100, 860))
BOARDLYN_PAGE_SCREEN(
    "team-dialog-leave-failed",
    [] {
        return withDialog(teamWindow(QStringLiteral("member")), [](TeamShown shown) {
            shown.page->openLeaveDialog();
            // Scripted before the click, so that the refusal is waiting when the request arrives.
            shown.world->server.script(
                "POST", "/billing/team/leave",
                standin::Reply::detail(400, QStringLiteral("The team's owner must remove you.")));
            // Gives null for content of another type, so this relies on openLeaveDialog having put
            // its dialog up at once.
            auto* dialog = qobject_cast<LeaveTeamDialog*>(shown.world->dialogs.content());
            dialog->leaveButton()->click();
            Screens::settle([dialog] { return !dialog->errorText().isEmpty(); }, "the failed leave");
        });
    },
    QSize(1100, 860))
