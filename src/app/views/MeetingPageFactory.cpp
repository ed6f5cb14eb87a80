#include "app/views/MeetingPageFactory.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/DeskAskContext.h"
#include "app/TitleFromFileName.h"
#include "meeting/MeetingPageState.h"
#include "meeting/views/MeetingPage.h"
#include "minutes/layout/views/LayoutDialog.h"
#include "ui/DeskDialogs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
// Selects the written file in the desktop's file manager, else opens its folder. Never waits on D-Bus.
void revealFile(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDBusConnection::sessionBus().callWithCallback(call, nullptr, nullptr, nullptr))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
} // namespace

QWidget* makeMeetingPage(AppServices& services, DeskDialogs& dialogs, const TranscriptRef& ref)
{
    AppModel* app = &services.model();
    auto holder = std::make_shared<QPointer<MeetingModel>>();
    MeetingModel::Services wiring{services.history(), services.exporter(), services.minutesLayout(),
                                  services.filePanels(), services.clock()};
    wiring.hasConsent = [app] { return app->hasAcceptedAIDataSharing(); };
    wiring.askConsent = [app] { app->setShowConsent(true); };
    // This build has no minutes writer yet: the request tells the user so where they asked.
    wiring.showGetMinutes = [holder] {
        if (*holder)
            (*holder)->minutes().generate({});
    };
    wiring.reveal = revealFile;
    wiring.titleFromFileName = titleFromFileName;
    auto* model = new MeetingModel(MeetingRef{ref.id, ref.result, ref.title, ref.tab}, std::move(wiring));
    *holder = model;
    auto* state = new MeetingPageState(model, nullptr);

    DeskAskContext* ask = &services.askContext();
    MeetingPageDeps deps{services.urlOpener(), services.clipboard(), services.clock(), services.minutesLayout()};
    deps.close = [app] { app->setMeeting(std::nullopt); };
    deps.ask = [ask](const MeetingAskState& state) {
        ask->setEditing(state.editing);
        ask->setHidden(state.hidden);
    };
    DeskDialogs* presenter = &dialogs;
    AppServices* s = &services;
    deps.layoutDialog = [s, presenter](MeetingModel& meeting, bool templateStep) {
        QPointer<MeetingModel> target(&meeting);
        const LayoutViewContext context{s->minutesLayout(), s->ownPractice(), &s->layoutImages(), s->filePanels(),
                                        *presenter};
        presenter->open(new LayoutDialog(context, templateStep ? LayoutStep::Template : LayoutStep::Letterhead,
                                         meeting.layoutPick(), meeting.format(), [target](const LayoutPick& pick) {
                                             if (target)
                                                 target->setLayoutPick(pick);
                                         }));
    };
    return new MeetingPage(state, std::move(deps));
}
