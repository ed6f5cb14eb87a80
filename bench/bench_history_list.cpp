// The history list over 10,000 meetings, paged from the stand-in through the real client: the time from a page's
// reply leaving the server to its rows decoded, sectioned by month and in the list model, for the first page and for
// each further page (a scroll step that reaches the end of what is loaded), the model reads of one screenful, and the
// painting of the page's list through its delegate: one screenful, and one scroll step (a wheel notch) at a time. The
// list's layout (every entry placed, the rows in view and near measured) is timed once over all the entries and at each
// step of a resize from the widest page to the narrowest, where names wrap.
//
// Usage: bench_history_list [meetings (default 10000)]
#include "BenchClient.h"
#include "BenchTiming.h"
#include "library/HistoryEntriesModel.h"
#include "library/HistoryLabels.h"
#include "library/HistoryList.h"
#include "library/views/HistoryListView.h"
#include "library/views/HistoryRowDelegate.h"
#include "net/MinutesAPI.h"
#include "routes/Routes.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QNetworkAccessManager>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int meetings = argc > 1 ? std::max(31, atoi(argv[1])) : 10000;

    BenchClient client(QStringLiteral("bench-token"));
    standin::installLibraryRoutes(client.server);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    standin::setHistory(client.server, standin::demoHistory(now, meetings));
    client.clock.set(now);
    MinutesAPI minutes(client.network, client.server.baseUrl(), client.tokens, client.refresher);

    HistoryList list(minutes, client.clock, {});
    HistoryEntriesModel model(list, client.clock);

    // The reply's last byte left the server: the clock starts; the model has taken the rows: it stops.
    QElapsedTimer sinceReply;
    QObject::connect(&client.server, &standin::StandIn::replySent, &app,
                     [&](const standin::Request&, int) { sinceReply.start(); });
    std::vector<double> pageMs;
    QObject::connect(&list, &HistoryList::rowsChanged, &app, [&](int) {
        if (sinceReply.isValid())
            pageMs.push_back(double(sinceReply.nsecsElapsed()) / 1e6);
    });

    QCoro::Task<void> first = list.load();
    QCoro::waitFor(first);
    if (pageMs.empty() || list.rows().size() != HistoryList::kPageSize) {
        std::fprintf(stderr, "first page did not load: %s\n", qPrintable(list.error()));
        return 1;
    }
    const double firstMs = pageMs.front();
    while (list.hasMore()) {
        QCoro::Task<void> more = list.loadMore();
        QCoro::waitFor(more);
        if (!list.error().isEmpty()) {
            std::fprintf(stderr, "a page failed: %s\n", qPrintable(list.error()));
            return 1;
        }
    }
    const std::vector<double> further(pageMs.begin() + 1, pageMs.end());
    const double worstStep = further.empty() ? 0 : *std::max_element(further.begin(), further.end());

    // What a painted delegate reads for one screenful (about 20 entries) at the end of the list.
    const int screenful = 20;
    const double readUs = medianMicros(200, [&] {
        for (int row = std::max(0, model.rowCount() - screenful); row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            for (int role = HistoryEntriesModel::KindRole; role <= HistoryEntriesModel::RowIndexRole; ++role)
                (void)model.data(index, role);
        }
    });
    // A full regrouping of every loaded row (a time zone change, say).
    const double sectionsMs
        = medianMicros(9, [&] { (void)history::sections(list.rows(), false, client.clock); }) / 1000;

    // The page's list as drawn: a 1132 by 860 window's list area, every row painted by the delegate.
    HistoryListView view;
    HistoryRowDelegate delegate(list, client.clock, [] { return TranscriptionSnapshot{}; });
    view.setItemDelegate(&delegate);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setModel(&model);
    view.resize(1132, 700);
    view.show();
    QApplication::processEvents();
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintOnce = [&] {
        QPainter painter(&target);
        view.viewport()->render(&painter);
    };
    QElapsedTimer layoutTimer;
    layoutTimer.start();
    view.doItemsLayout();
    (void)view.verticalScrollBar()->maximum();
    const double layoutMs = double(layoutTimer.nsecsElapsed()) / 1e6;
    const double screenMs = medianMicros(21, paintOnce) / 1000;
    // One wheel notch (three rows) at a time through the middle of the list: scroll, then paint what shows.
    QScrollBar* bar = view.verticalScrollBar();
    const int notch = 3 * int(HistoryRowDelegate::kRowHeight);
    bar->setValue(bar->maximum() / 2);
    std::vector<double> stepMs;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer step;
        step.start();
        bar->setValue(bar->value() + notch);
        paintOnce();
        stepMs.push_back(double(step.nsecsElapsed()) / 1e6);
    }
    // A resize in steps from the widest page down to the narrowest and back, the list laid out again at each width
    // as the page does (its names wrap onto more lines as it narrows).
    std::vector<double> resizeMs;
    const auto layoutAt = [&](int width) {
        // Timed from the resize: the view measures the rows near it at the new width as the resize arrives.
        QElapsedTimer timer;
        timer.start();
        view.resize(width, 700);
        view.doItemsLayout();
        (void)view.verticalScrollBar()->maximum();
        resizeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    for (int width = 1132; width >= 340; width -= 24)
        layoutAt(width);
    for (int width = 340; width <= 1132; width += 24)
        layoutAt(width);

    const double frameMs = 1000.0 / 60;
    std::printf("%d meetings in %zu pages; %d entries in the model (%lld sections)\n", int(list.rows().size()),
                pageMs.size(), model.rowCount(), static_cast<long long>(model.sections().size()));
    std::printf("first page, reply to model: %.2f ms (goal <= 50 ms, ratio %.3f, %s)\n", firstMs, firstMs / 50,
                bench::verdict(firstMs <= 50));
    std::printf("further page, reply to model: median %.2f ms, worst %.2f ms (goal: median within one 60 Hz frame, "
                "%.1f ms, ratio %.3f, %s)\n",
                median(further), worstStep, frameMs, median(further) / frameMs,
                bench::verdict(median(further) <= frameMs));
    std::printf("one screenful of model reads: %.1f us (ratio to a frame %.4f)\n", readUs, readUs / 1000 / frameMs);
    std::printf("regrouping all %d rows: %.2f ms\n", int(list.rows().size()), sectionsMs);
    // The layout of the whole list, at a new width as at the first, within a quarter of a frame.
    const double layoutGoal = 4.0; // a quarter of a 60 Hz frame
    const auto goal = [layoutGoal](double ms) { return bench::verdict(ms <= layoutGoal); };
    std::printf("list layout of all %d entries: %.2f ms (goal <= %.0f ms, a quarter of a frame: %s, ratio %.3f)\n",
                model.rowCount(), layoutMs, layoutGoal, goal(layoutMs), layoutMs / layoutGoal);
    const double worstResize = *std::max_element(resizeMs.begin(), resizeMs.end());
    std::printf("list layout at a new width (%zu resize steps, 1132 to 340 px and back): median %.2f ms, worst %.2f ms "
                "(goal <= %.0f ms: %s, ratio %.3f)\n",
                resizeMs.size(), median(resizeMs), worstResize, layoutGoal, goal(worstResize),
                worstResize / layoutGoal);
    std::printf("painting one screenful through the delegate: %.2f ms (ratio to a 16.7 ms frame %.3f)\n", screenMs,
                screenMs / frameMs);
    std::printf("scroll step (a wheel notch) and paint: median %.2f ms, worst %.2f ms (ratio to a frame %.3f)\n",
                median(stepMs), *std::max_element(stepMs.begin(), stepMs.end()), median(stepMs) / frameMs);
    return bench::exitCode();
}
