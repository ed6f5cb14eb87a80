// Layout resolution runs on every redraw of the layout views (each step, row list and sample page resolves again),
// so it must stay far inside a frame even for a firm with many Word templates. Resolves a layout of `templates`
// templates with the chosen template last (the longest walk) and with no reference (kind, then default) and reports
// the median cost of one call against a budget of 1% of a 60 Hz frame (167 µs).
// Usage: bench_layout [templates=500] [rounds=15]. Exits 1 when a call costs more than the budget.
#include "BenchTiming.h"
#include "minutes/layout/LayoutResolution.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
constexpr double budgetMicros = 1000000.0 / 60.0 / 100.0;

MinutesLayoutData firm(int count)
{
    MinutesLayoutData layout;
    layout.builtin = QStringLiteral("classic");
    layout.builtins = {{QStringLiteral("classic"), QStringLiteral("Classic")},
                       {QStringLiteral("modern"), QStringLiteral("Modern")},
                       {QStringLiteral("formal"), QStringLiteral("Formal")},
                       {QStringLiteral("plain"), QStringLiteral("Plain")}};
    layout.letterheadMode = QStringLiteral("auto");
    for (int i = 0; i < count; ++i) {
        MinutesTemplateRow row;
        row.id = QStringLiteral("tpl-%1").arg(i);
        row.ref = QStringLiteral("own:%1").arg(i);
        row.name = QStringLiteral("Template %1").arg(i);
        row.meetingKind = i + 1 == count ? QStringLiteral("board") : QStringLiteral("committee");
        row.isDefault = i + 1 == count;
        row.look.header = LetterheadPart{std::nullopt, std::nullopt, QList<QString>{row.name, QStringLiteral("Address")}};
        row.look.bodyFont = QStringLiteral("Calibri");
        layout.templates.append(row);
    }
    return layout;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int templates = args.size() > 1 ? args[1].toInt() : 500;
    const int rounds = args.size() > 2 ? args[2].toInt() : 15;
    const MinutesLayoutData layout = firm(templates);
    const std::optional<QString> lastRef = QStringLiteral("own:%1").arg(templates - 1);
    const std::optional<QString> board = QStringLiteral("Board Meeting Template");
    constexpr int callsPerRound = 200;
    qsizetype sink = 0;
    const auto run = [&](const std::optional<QString>& ref, const std::optional<QString>& format) {
        return medianMicros(rounds, [&] {
                   for (int i = 0; i < callsPerRound; ++i)
                       sink += resolveLayout(layout, ref, std::nullopt, format).templateName.size();
               })
               / callsPerRound;
    };
    const double byRef = run(lastRef, std::nullopt);
    const double byKind = run(std::nullopt, board);
    const double worst = std::max(byRef, byKind);
    std::printf("resolveLayout over %d templates: %.2f us by reference, %.2f us by kind (goal <= %.0f us, %.1f%% used, "
                "%s)\n",
                templates, byRef, byKind, budgetMicros, 100.0 * worst / budgetMicros,
                bench::verdict(worst <= budgetMicros));
    if (sink < 0)
        std::printf("unreachable\n");
    return bench::exitCode();
}
