/*
 * Derives what the history list shows: day keys, month headings, kind labels and the state of a
 * running job. The day key drives the order and the grouping: sortByDay and mergeByDay keep rows
 * newest first, and appendSections then opens a section whenever the month heading changes.
 * Grouping therefore relies on rows already being in day order. Days come from the meeting date or
 * else the creation time, read with the given clock.
 */
#include "library/HistoryLabels.h"

#include "platform/Clock.h"
#include "platform/DisplayDates.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace history {

QString monthLabel(const QString& day)
{
    // Only the first ten characters count, so "2025-03-14" and a timestamp starting with it both
    // give "March 2025". A day that cannot be read gives an empty heading.
    const QDate date = parseISODay(day.left(10));
    if (!date.isValid())
        return {};
    // A fixed locale keeps month names English whatever the system language.
    static const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    return british.toString(date, QStringLiteral("MMMM yyyy"));
}

QString meetingTypeLabel(const HistoryRow& row)
{
    if (row.meetingType == QLatin1String("board"))
        return QStringLiteral("Board");
    if (row.meetingType == QLatin1String("committee"))
        return QStringLiteral("Committee");
    if (row.meetingType == QLatin1String("agm"))
        return QStringLiteral("General meeting");
    // Reached when the meeting type is none of the three above. The prefixes are matched in lower
    // case, so "Zoom_1.mp3" gives "Call".
    const QString file = row.fileName.toLower();
    if (file.startsWith(QLatin1String("in_person")))
        return QStringLiteral("In person");
    // Webex too: the notetaker joins it like the other three.
    for (const char* call : {"teams", "zoom", "meet", "webex"}) {
        if (file.startsWith(QLatin1String(call)))
            return QStringLiteral("Call");
    }
    if (file.startsWith(QLatin1String("notes")))
        return QStringLiteral("Notes");
    return QStringLiteral("Upload");
}

QString meetingDay(const std::optional<QString>& meetingDate, const std::optional<QString>& createdAt,
                   const Clock& clock)
{
    // A meeting date is returned just as it is, even when empty; the creation time is used only
    // when there is none.
    return meetingDate ? *meetingDate : formatServerDay(createdAt, clock);
}

QString rowDay(const HistoryRow& row, const Clock& clock)
{
    return meetingDay(row.meetingDate, row.createdAt, clock);
}

QString meetingDay(const NativeTranscriptHistoryItem& item, const Clock& clock)
{
    return meetingDay(item.meetingDate, item.createdAt, clock);
}

namespace {
template<class T, class Day> void sortByDayOf(QList<T>& list, Day day)
{
    // Each day is worked out once per entry rather than at every comparison.
    QList<std::pair<QString, T>> keyed;
    keyed.reserve(list.size());
    for (T& entry : list)
        keyed.append({day(entry), std::move(entry)});
    // Days compare as text, which matches date order for "yyyy-MM-dd" keys. The stable sort keeps
    // entries of one day in the order they came.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    list.clear();
    for (auto& [key, entry] : keyed)
        list.append(std::move(entry));
}
} // namespace

void sortByDay(QList<HistoryRow>& rows, const Clock& clock)
{
    sortByDayOf(rows, [&clock](const HistoryRow& row) { return rowDay(row, clock); });
}

void sortByDay(QList<NativeTranscriptHistoryItem>& items, const Clock& clock)
{
    sortByDayOf(items, [&clock](const NativeTranscriptHistoryItem& item) { return meetingDay(item, clock); });
}

// Merges a page into rows already sorted newest first and returns the index of the first row that
// changed, or the old size when the page is empty. Held days 10, 8, 5 and a page of 7, 3 give 10,
// 8, 7, 5, 3 and the result 2.
qsizetype mergeByDay(QList<HistoryRow>& rows, QList<HistoryRow> page, const Clock& clock)
{
    const qsizetype held = rows.size();
    if (page.isEmpty())
        return held;
    const auto day = [&clock](const HistoryRow& row) { return rowDay(row, clock); };
    sortByDayOf(page, day);
    // The page is now newest first, so its first day bounds the rest. The binary search below only
    // works if the held rows are in day order too.
    const QString latest = day(page.constFirst());
    // Held rows of the page's latest day or later stay ahead of it: on a tie the held row comes first.
    const qsizetype from
        = std::partition_point(rows.cbegin(), rows.cend(), [&](const HistoryRow& row) { return day(row) >= latest; })
        - rows.cbegin();
    // Every held row is at least as new as the whole page, so it can simply go at the end.
    if (from == held) {
        rows.append(std::move(page));
        return held;
    }
    // The tail is taken out before rows is shortened, as its entries are put back one by one.
    QList<HistoryRow> tail = rows.mid(from);
    rows.resize(from);
    rows.reserve(held + page.size());
    qsizetype t = 0;
    qsizetype p = 0;
    QString tailDay = day(tail.at(t));
    QString pageDay = latest;
    while (t < tail.size() && p < page.size()) {
        if (tailDay >= pageDay) {
            rows.append(std::move(tail[t]));
            if (++t < tail.size())
                tailDay = day(tail.at(t));
        } else {
            rows.append(std::move(page[p]));
            if (++p < page.size())
                pageDay = day(page.at(p));
        }
    }
    // One side has run out by now, so only one of these two loops adds anything, and its entries
    // are already in order.
    for (; t < tail.size(); ++t)
        rows.append(std::move(tail[t]));
    for (; p < page.size(); ++p)
        rows.append(std::move(page[p]));
    return from;
}

const QList<KindFilter>& kindFilters()
{
    // The first entry has no kind, which leaves the list unfiltered. The list is built once, so
    // the returned reference stays valid.
    static const QList<KindFilter> filters{
        {QStringLiteral("All"), std::nullopt},
        {QStringLiteral("Needs minutes"), QStringLiteral("needs_minutes")},
        {QStringLiteral("Board"), QStringLiteral("board")},
        {QStringLiteral("Committee"), QStringLiteral("committee")},
        {QStringLiteral("General meeting"), QStringLiteral("agm")},
        {QStringLiteral("Calls"), QStringLiteral("calls")},
    };
    return filters;
}

bool jobEntryShown(const NativeTranscriptionState& state, const std::optional<QString>& kind, const QString& query)
{
    using Kind = NativeTranscriptionState::Kind;
    const bool active = state.kind == Kind::Uploading || state.kind == Kind::Failed
        || state.kind == Kind::Transcribing || state.kind == Kind::IdentifyingSpeakers;
    // A job is hidden during any search and under every kind filter except "needs_minutes". A
    // failed job still counts as active, so its message can be seen.
    return active && query.isEmpty() && (!kind || *kind == QLatin1String("needs_minutes"));
}

QString jobStatusLine(const NativeTranscriptionState& state)
{
    using Kind = NativeTranscriptionState::Kind;
    if (state.kind == Kind::Failed)
        return state.message;
    // Identifying speakers also reads "Transcribing"; only jobPercent tells the two apart.
    return state.kind == Kind::Uploading ? QStringLiteral("Uploading") : QStringLiteral("Transcribing");
}

int jobPercent(const NativeTranscriptionState& state)
{
    using Kind = NativeTranscriptionState::Kind;
    if (state.kind == Kind::Uploading) {
        // A progress outside 0…1 (or not a number) is held to the nearest end.
        const double progress = std::isfinite(state.progress) ? std::clamp(state.progress, 0.0, 1.0) : 0.0;
        // The fraction is cut off, not rounded: 0.999 gives 99, and 100 needs a full 1.0.
        return int(progress * 100);
    }
    // These stages use fixed figures and do not read state.progress.
    return state.kind == Kind::IdentifyingSpeakers ? 95 : 60;
}

bool jobOpensProgress(const NativeTranscriptionState& state)
{
    using Kind = NativeTranscriptionState::Kind;
    return state.kind == Kind::Transcribing || state.kind == Kind::IdentifyingSpeakers;
}

QList<HistorySection> sections(const QList<HistoryRow>& rows, bool withJob, const Clock& clock)
{
    QList<HistorySection> out;
    // The job's section goes in first, with -1 for its missing list row. Meeting rows with the
    // same month heading then join that section instead of opening another.
    if (withJob)
        out.append({monthLabel(formatServerDay(std::nullopt, clock)), {{HistoryEntry::Type::job, -1}}});
    appendSections(out, rows, 0, clock);
    return out;
}

void appendSections(QList<HistorySection>& out, const QList<HistoryRow>& rows, qsizetype from, const Clock& clock)
{
    // Rows of one day share a heading: remember the last day's so a long list reads each month name once.
    QString lastDay;
    QString lastHeading;
    for (qsizetype i = from; i < rows.size(); ++i) {
        const QString day = rowDay(rows.at(i), clock);
        // lastDay starts empty, so the second test makes the first row look up its heading even
        // when its own day is empty.
        if (day != lastDay || i == from) {
            lastDay = day;
            lastHeading = monthLabel(day);
        }
        // Only the last section is compared. Rows appended later continue it when the month
        // matches, while a month returning after another one would get a second heading.
        if (out.isEmpty() || out.constLast().heading != lastHeading)
            out.append({lastHeading, {}});
        out.last().entries.append({HistoryEntry::Type::row, int(i)});
    }
}

} // namespace history
