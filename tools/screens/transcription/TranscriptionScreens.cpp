// The progress page of a file transcription in each of its steps, driven by a hand-set session.
#include "FakeClock.h"
#include "FakeTranscriptionSession.h"
#include "library/TitleFromFileName.h"
#include "screens/ScreenRegistry.h"
#include "transcription/views/DeskTranscribing.h"

namespace {

using Kind = NativeTranscriptionState::Kind;

// Shows the progress page in one fixed state at a time. snapshot and failed describe the state,
// page gives it to a fake session and builds the view over that, and the registrations pick the
// states. The view takes the session and clock by reference, so both are made before it and tied
// to its lifetime.
QWidget* page(const TranscriptionSnapshot& snapshot)
{
    auto* session = new FakeTranscriptionSession;
    auto* clock = new FakeClock;
    session->setSnapshot(snapshot);
    auto* view = new DeskTranscribing(DeskTranscribing::Parts{*session, *clock, {}, titleFromFileName});
    session->setParent(view);
    // The clock is not given a parent, so it is deleted by hand. QObject emits destroyed from its
    // base destructor, after the view's own destructor has finished, so the view can use the clock
    // to its end.
    QObject::connect(view, &QObject::destroyed, [clock] { delete clock; });
    return view;
}

TranscriptionSnapshot snapshot(const NativeTranscriptionState& state)
{
    TranscriptionSnapshot shown;
    shown.state = state;
    shown.filenames = {QStringLiteral("board_meeting-march.m4a"), QStringLiteral("board_meeting-part2.m4a")};
    // A failed transcription still counts as pending; only Completed does not.
    shown.hasPendingWorkflow = state.kind != Kind::Completed;
    return shown;
}

// Both failures can be resumed. With cancelling set, the resume action gets its own title and
// discarding is offered too; otherwise those two fields keep their defaults.
TranscriptionSnapshot failed(const QString& message, bool cancelling)
{
    TranscriptionSnapshot shown = snapshot(NativeTranscriptionState::failed(message));
    shown.canResume = true;
    if (cancelling) {
        shown.resumeTitle = QStringLiteral("Retry Cancellation");
        shown.canDiscard = true;
    }
    return shown;
}

const QSize kTranscriptionScreensPage(1100, 720);

} // namespace

BOARDLYN_PAGE_SCREEN(
    "transcription-uploading", [] { return page(snapshot(NativeTranscriptionState::uploading(0.42))); },
    kTranscriptionScreensPage)
BOARDLYN_PAGE_SCREEN(
    "transcription-transcribing", [] { return page(snapshot(NativeTranscriptionState::of(Kind::Transcribing))); },
    kTranscriptionScreensPage)
BOARDLYN_PAGE_SCREEN(
    "transcription-speakers", [] { return page(snapshot(NativeTranscriptionState::of(Kind::IdentifyingSpeakers))); },
    kTranscriptionScreensPage)
BOARDLYN_PAGE_SCREEN(
    "transcription-cancelling", [] { return page(snapshot(NativeTranscriptionState::of(Kind::Cancelling))); },
    kTranscriptionScreensPage)
BOARDLYN_PAGE_SCREEN(
    "transcription-failed",
    [] { return page(failed(QStringLiteral("The audio upload failed (HTTP 403). Please try again."), false)); },
    kTranscriptionScreensPage)
BOARDLYN_PAGE_SCREEN(
    "transcription-cancel-refused", [] { return page(failed(QStringLiteral("Server error (500)."), true)); },
    kTranscriptionScreensPage)
