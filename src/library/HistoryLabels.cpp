#include "library/HistoryLabels.h"

#include "platform/Clock.h"
#include "platform/DisplayDates.h"

#include <QLocale>

namespace history {

QString formatServerDay(const std::optional<QString>& text, const Clock& clock)
{
    const QTimeZone zone = clock.timeZone();
    QDateTime instant = clock.now();
    if (text) {
        if (const std::optional<QDateTime> read = parseISODateTime(*text))
            instant = *read;
    }
    return instant.toTimeZone(zone).date().toString(Qt::ISODate);
}

QString monthLabel(const QString& day)
{
    const QDate date = parseISODay(day.left(10));
    if (!date.isValid())
        return {};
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
    const QString file = row.fileName.toLower();
    if (file.startsWith(QLatin1String("in_person")))
        return QStringLiteral("In person");
    for (const char* call : {"teams", "zoom", "meet"}) {
        if (file.startsWith(QLatin1String(call)))
            return QStringLiteral("Call");
    }
    if (file.startsWith(QLatin1String("notes")))
        return QStringLiteral("Notes");
    return QStringLiteral("Upload");
}

QString rowDay(const HistoryRow& row, const Clock& clock)
{
    return row.meetingDate ? *row.meetingDate : formatServerDay(row.createdAt, clock);
}

const QList<KindFilter>& kindFilters()
{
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
    return active && query.isEmpty() && (!kind || *kind == QLatin1String("needs_minutes"));
}

QList<HistorySection> sections(const QList<HistoryRow>& rows, bool withJob, const Clock& clock)
{
    QList<HistorySection> out;
    const auto place = [&out](const QString& heading, HistoryEntry entry) {
        if (out.isEmpty() || out.constLast().heading != heading)
            out.append({heading, {}});
        out.last().entries.append(entry);
    };
    if (withJob)
        place(monthLabel(formatServerDay(std::nullopt, clock)), {HistoryEntry::Type::job, -1});
    // Rows of one day share a heading: remember the last day's so a long list reads each month name once.
    QString lastDay;
    QString lastHeading;
    for (int i = 0; i < rows.size(); ++i) {
        const QString day = rowDay(rows.at(i), clock);
        if (day != lastDay || (i == 0)) {
            lastDay = day;
            lastHeading = monthLabel(day);
        }
        place(lastHeading, {HistoryEntry::Type::row, i});
    }
    return out;
}

} // namespace history
