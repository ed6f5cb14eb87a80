// The get-minutes dialog (with the firm's layout card, with combined meetings), the saved-meeting picker and the
// minutes being written with their process log, for scripts/screens.
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "library/NativeHistoryService.h"
#include "minutes/generation/AddTranscriptPicker.h"
#include "minutes/generation/MeetingMinutes.h"
#include "minutes/generation/views/AddTranscriptView.h"
#include "minutes/generation/views/GetMinutesDialog.h"
#include "minutes/generation/views/MinutesProgressView.h"
#include "minutes/layout/LayoutImages.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "net/TokenStorage.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Palette.h"

#include <QDir>
#include <QVBoxLayout>

namespace {

// Shows the get-minutes dialog, its transcript picker and minutes partway through writing, all on
// one shared demo world. Each helper takes a new MeetingMinutes from that world, builds a widget
// on it and makes the widget its parent. It then waits for what loads in the background, such as
// the layout card, the transcript rows or the first text, before handing the widget over.
struct MinutesWorld : Screens::PanelledDemo {
    DeskDialogs dialogs;
    FakeClock clock;

    MinutesWorld() { start(QStringLiteral("minutes")); }

    // Returned without a parent, so the caller must give it one.
    MeetingMinutes* meeting()
    {
        auto* minutes = new MeetingMinutes(services->minutesStreams(), [this] { return services->tokens().token(); },
                                           services->minutesLayout());
        NativeTranscriptionResult result;
        const char* speakers[] = {"Ama Mensah", "Daniel Okafor", "Priya Naidoo"};
        for (int i = 0; i < 42; ++i) {
            NativeTranscriptSegment line;
            line.speaker = QString::fromLatin1(speakers[i % 3]);
            line.timestamp = QStringLiteral("00:%1:00").arg(i + 10);
            line.text = QStringLiteral("Line %1 of the meeting.").arg(i);
            result.segments.append(line);
        }
        minutes->setMeeting({QStringLiteral("Board meeting \u2014 November"), QStringLiteral("2026-11-18T10:00:00Z"),
                             result, std::nullopt});
        return minutes;
    }

    GetMinutesContext context(MeetingMinutes& minutes)
    {
        return {minutes,
                {services->minutesLayout(), services->ownPractice(), &services->layoutImages(), *panels, dialogs},
                services->history(),
                clock};
    }
};

MinutesWorld& minutesWorld()
{
    static MinutesWorld* made = new MinutesWorld; // lives as long as the screen tool
    return *made;
}

QWidget* getMinutes(bool combined)
{
    MinutesWorld& w = minutesWorld();
    MeetingMinutes* minutes = w.meeting();
    if (combined) {
        QList<NativeTranscriptHistoryItem> saved;
        AddTranscriptPicker picker(w.services->history(), *minutes, w.clock);
        bool loaded = false;
        // Connected before load() starts, so a change signalled early isn't missed by the wait.
        QObject::connect(&picker, &AddTranscriptPicker::changed, [&] { loaded = true; });
        QCoro::Task<void> loading = picker.load();
        Screens::settle([&] { return loaded; }, "the saved transcripts");
        // The list may be absent or too short. Then nothing is added, and the dialog shows this
        // meeting alone.
        if (picker.items() && picker.items()->size() >= 2)
            saved = picker.items()->mid(0, 2);
        minutes->addSources(saved);
        // Done after adding, so the sources don't simply stand in the order they were added.
        minutes->moveUp(2);
    }
    auto* dialog = new GetMinutesDialog(w.context(*minutes));
    // The dialog was built on these minutes, so they must last as long as it does. Qt deletes
    // children after the dialog's own destructor has run.
    minutes->setParent(dialog);
    if (combined) {
        dialog->form().addInstruction(QStringLiteral("Spell it Okafor, not Okafur"));
        dialog->form().addInstruction(GetMinutesForm::suggestedInstructions().first());
        dialog->form().setFormat(QStringLiteral("Board Meeting Template"));
    }
    // The card is null until the layout has loaded; without the wait the dialog would be shown
    // lacking it.
    Screens::settle([&] { return dialog->layoutCard() != nullptr; }, "the layout card");
    return Screens::onBackdrop(dialog, Palette::fill, 24);
}

QWidget* addTranscript()
{
    // As the app does it: the dialog goes to the picker, which shows while the saved meetings are still on their way.
    MinutesWorld& w = minutesWorld();
    MeetingMinutes* minutes = w.meeting();
    auto* dialog = new GetMinutesDialog(w.context(*minutes));
    minutes->setParent(dialog);
    dialog->form().setAdding(true);
    AddTranscriptView* view = dialog->addView();
    Screens::settle([&] { return view->rows().size() > 0; }, "the transcript rows");
    // Guards at(2). Picking the first and third rows leaves the second unpicked, so both looks
    // appear together.
    if (view->rows().size() > 2) {
        view->rows().at(0)->click();
        view->rows().at(2)->click();
    }
    return Screens::onBackdrop(dialog, Palette::fill, 24);
}

QWidget* writing()
{
    MinutesWorld& w = minutesWorld();
    MeetingMinutes* minutes = w.meeting();
    auto* view = new MinutesProgressView(minutes->session());
    minutes->setParent(view);
    // This view is returned without a backdrop, so it has to paint its own background.
    view->setAutoFillBackground(true);
    GetMinutesChoice choice;
    choice.format = QStringLiteral("Board Meeting Template");
    // Started once the view is in place, so the view can follow the run from its beginning. The
    // wait ends at more than 300 characters, or when the session stops loading, so a short or
    // failed run doesn't hold it up.
    minutes->writeMinutes(choice);
    // Part of the way through the demo stream: some text, the stage and the log.
    Screens::settle([&] { return minutes->session().text().size() > 300 || !minutes->session().isLoading(); },
                    "the first minutes text");
    return view;
}

} // namespace

BOARDLYN_SHEET_SCREEN(
    "minutes-get-minutes", [] { return getMinutes(false); }, QSize(720, 860))
BOARDLYN_SHEET_SCREEN(
    "minutes-get-minutes-combined", [] { return getMinutes(true); }, QSize(720, 1010))
BOARDLYN_SHEET_SCREEN(
    "minutes-add-transcript", [] { return addTranscript(); }, QSize(680, 760))
BOARDLYN_SCREEN("minutes-writing", [] { return writing(); }, QSize(820, 760))
