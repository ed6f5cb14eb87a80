// A three-hour meeting's transcript (5,000 lines by default) loaded into the meeting page's transcript tab: the time
// from the result reaching the model to the tab's first paint, then the median time of one scroll step (a wheel
// notch) including its repaint. Goal: first paint <= 150 ms, a step well under 16.7 ms (>= 60 frames/s).
//
// Usage: bench_meeting_transcript [segments (default 5000)]
#include "BenchTiming.h"
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "FakeSessionRefresher.h"
#include "MemoryClipboard.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "meeting/MeetingModel.h"
#include "meeting/views/TranscriptTab.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "net/MinutesAPI.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QScrollBar>
#include <cstdio>

// Two tabs are built over the same services: an empty one shown before timing starts, and one
// holding the transcript, which is measured.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Fonts::registerFonts();
    // Text that is not a number becomes 0 and is raised to 10 lines.
    const int count = argc > 1 ? std::max(10, atoi(argv[1])) : 5000;

    NativeTranscriptionResult result{QStringLiteral("bench"), QStringLiteral("Three hours.m4a")};
    // The empty last name leaves every sixth line without a speaker.
    const QStringList speakers{"Speaker 1", "Speaker 2", "Amara Obi", "Tunde Bello", "Grace Lee", ""};
    for (int i = 0; i < count; ++i) {
        NativeTranscriptSegment segment;
        segment.speaker = speakers.at(i % speakers.size());
        // Lines are two seconds apart, so the last of 5,000 is at 9998 s, written 2:46:38.
        const int seconds = i * 2;
        segment.timestamp = QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        segment.text = QStringLiteral("Line %1 of the meeting, where the board discusses the accounts, the audit "
                                      "committee and what the dividend should be this year.").arg(i)
                           .repeated(1 + i % 3);
        result.segments.append(segment);
    }

    // Locals are destroyed in reverse order, so everything declared from here on outlives the
    // models and tabs built over it.
    QNetworkAccessManager network;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens(secrets, prefs);
    AppEvents events;
    FakeSessionRefresher refresher;
    FakeClock clock;
    const QUrl base(QStringLiteral("http://127.0.0.1:9"));
    NativeHistoryService history(network, base, tokens, refresher, events);
    NativeExportService exporter(network, base, tokens, refresher);
    MinutesAPI minutes(network, base, tokens, refresher);
    MinutesLayoutStore layouts(minutes);
    FakeFilePanels panels;
    MeetingModel model(MeetingRef{std::nullopt, std::nullopt, QStringLiteral("Bench"), QStringLiteral("transcript")},
                       MeetingModel::Services{history, exporter, layouts, panels, clock});
    MemoryClipboard clipboard;
    TranscriptTab tab(model, clipboard);
    tab.resize(1000, 700);
    tab.show();
    // Handles the first tab's show and paint events now; left queued, they would run inside the
    // timed section below.
    QApplication::processEvents();

    // The load: the result arrives, the tab rebuilds its list and paints once.
    MeetingModel loaded(MeetingRef{std::nullopt, result, QStringLiteral("Bench"), QStringLiteral("transcript")},
                        MeetingModel::Services{history, exporter, layouts, panels, clock});
    // Built and sized before the timer starts, so constructing the tab is not part of the
    // first-paint figure.
    TranscriptTab shown(loaded, clipboard);
    shown.resize(1000, 700);
    QElapsedTimer timer;
    timer.start();
    // Nothing waits on the returned object; it is kept in a local until main ends, and events
    // queued by the load get their turn in processEvents.
    auto loading = loaded.load();
    Q_UNUSED(loading)
    shown.show();
    // repaint() draws at once, where update() would only schedule a paint.
    shown.repaint();
    QApplication::processEvents();
    // Draws the list again after the queued events, so the time ends with its rows painted in
    // their settled state.
    shown.list()->viewport()->repaint();
    const double firstPaint = double(timer.nsecsElapsed()) / 1e6;

    QScrollBar* bar = shown.list()->verticalScrollBar();
    int position = 0;
    const double step = medianMicros(200, [&] {
        // With a single step of 20, the targets are 60, 120, 180 and so on; setValue clamps them
        // to the bar's range.
        position += bar->singleStep() * 3;
        bar->setValue(position);
        // Painting synchronously keeps the drawing cost inside the step being timed.
        shown.list()->viewport()->repaint();
    }) / 1000.0;

    // The step is in milliseconds, so 4 ms prints as 250 frames/s, and both verdicts must run
    // before the exit code is read.
    std::printf("transcript of %d lines: first paint %.1f ms (goal <= 150 ms, %s); scroll step %.2f ms = %.0f frames/s "
                "(goal >= 60, %s)\n",
                count, firstPaint, bench::verdict(firstPaint <= 150), step, 1000.0 / step,
                bench::verdict(1000.0 / step >= 60));
    return bench::exitCode();
}
