/*
 * Builds the Ask dock from the app's services and ties it to the app model both ways: a route
 * change sets the dock's section, and a meeting chosen in the dock becomes the model's meeting.
 */
#include "app/views/AskDockFactory.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "assistant/AssistantModel.h"
#include "assistant/views/AskDock.h"
#include "net/ServiceAddresses.h"

namespace {
AskSection askSection(Section section)
{
    switch (section) {
    case Section::home: return AskSection::home;
    case Section::meetings: return AskSection::meetings;
    case Section::companies: return AskSection::companies;
    case Section::history: return AskSection::history;
    case Section::profile: return AskSection::profile;
    }
    // A section with no case above is treated as home.
    return AskSection::home;
}
} // namespace

QWidget* makeAskDock(AppServices& services, DeskDialogs& dialogs, std::function<void()> onClose)
{
    AppModel* model = &services.model();
    auto* dock = new AskDock(AskDock::Deps{services.assistant(), services.askContext(), services.filePanels(),
                                           services.urlOpener(), dialogs, services.clock(), webAppURL(),
                                           [model](const QString& id, const std::optional<QString>& tab) {
                                               // The job is closed before the meeting is set, and a
                                               // missing tab is passed on as missing.
                                               model->setJobOpen(false);
                                               model->setMeeting(TranscriptRef{id, std::nullopt, std::nullopt, tab});
                                           }},
                             std::move(onClose));
    const auto follow = [dock, model] { dock->setSection(askSection(model->section())); };
    QObject::connect(model, &AppModel::routeChanged, dock, follow);
    // The signal reports later changes only, so the section the window already shows is applied
    // once by hand.
    follow();
    return dock;
}
