/*
 * Turns one loaded page of saved meetings into rows, status words and a button title for picking.
 * load() fills m_items, shown() narrows it by the query, and state() is worked out from both on
 * each call, so no derived value can go stale. Ticks live in m_picked by id, apart from the query,
 * so a ticked meeting stays picked while a search hides it. Views listen to changed() and then ask
 * the getters again.
 */
#include "minutes/generation/AddTranscriptPicker.h"

#include "book/DisplayHelpers.h"
#include "library/NativeHistoryService.h"
#include "minutes/generation/MeetingMinutes.h"
#include "minutes/generation/SourceTexts.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

#include <QPointer>
#include <algorithm>

const QString AddTranscriptPicker::loadFailedText = QStringLiteral("Could not load your meetings.");
const QString AddTranscriptPicker::emptyText =
    QStringLiteral("No other saved meetings yet. Save another meeting to write them up together.");

AddTranscriptPicker::AddTranscriptPicker(NativeHistoryService& history, const MeetingMinutes& minutes,
                                         const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_history(history)
    , m_minutes(minutes)
    , m_clock(clock)
    , m_load({[this] { Q_EMIT changed(); }, loadFailedText,
              [this](const QString& failure) {
                  // An empty list, not a missing one: state() tests for a missing list first and
                  // would go on reporting loading after a failure.
                  m_items = QList<NativeTranscriptHistoryItem>();
                  m_load.setError(failure);
              },
              LatestAction::Start::silent})
{
}

QCoro::Task<void> AddTranscriptPicker::load()
{
    QCoro::Task<NativeHistoryService::Page> listing = m_history.list(100, 0);
    QCoro::Task<bool> running = m_load.run(this, std::move(listing), [this](const NativeHistoryService::Page& page) {
        // Gathered when the page arrives, so sources added while it was loading are left out too.
        QSet<QString> leaveOut;
        if (m_minutes.meeting().storedId)
            leaveOut.insert(*m_minutes.meeting().storedId);
        for (const MinutesSource& source : m_minutes.sources()) {
            if (source.item)
                leaveOut.insert(source.item->id);
        }
        // Meetings without segments are dropped as well, since they hold no text to write up. Of
        // five items, with one open, one already added and one without segments, two are kept.
        QList<NativeTranscriptHistoryItem> kept;
        for (const NativeTranscriptHistoryItem& item : page.items) {
            if (!leaveOut.contains(item.id) && !item.segments.isEmpty())
                kept.append(item);
        }
        // The query and the ticks survive a reload; a tick whose meeting is gone from the list is
        // simply not found by pickedItems().
        m_items = kept;
    });
    co_await running;
}

void AddTranscriptPicker::setQuery(const QString& query)
{
    if (!setIfChanged(m_query, query))
        return;
    Q_EMIT changed();
}

QString AddTranscriptPicker::displayTitle(const NativeTranscriptHistoryItem& item)
{
    if (!item.title.isEmpty())
        return item.title;
    if (!item.fileName.isEmpty())
        return item.fileName;
    return QStringLiteral("Untitled meeting");
}

QList<NativeTranscriptHistoryItem> AddTranscriptPicker::shown() const
{
    if (!m_items)
        return {};
    // The query is stored as typed and trimmed only here, so one made of spaces alone filters
    // nothing.
    const QString q = trimSpacesAndTabs(m_query).toLower();
    if (q.isEmpty())
        return *m_items;
    QList<NativeTranscriptHistoryItem> out;
    for (const NativeTranscriptHistoryItem& item : *m_items) {
        // The file name is searched only when there is no title, so a match is on the name
        // displayTitle() gives.
        const QString searched = (item.title.isEmpty() ? item.fileName : item.title).toLower();
        if (searched.contains(q))
            out.append(item);
    }
    return out;
}

AddTranscriptPicker::State AddTranscriptPicker::state() const
{
    // The order of the tests matters: a failed load also leaves an empty list, so the error must
    // be looked at before emptiness.
    if (!m_items)
        return State::loading;
    if (!error().isEmpty())
        return State::failed;
    if (m_items->isEmpty())
        return State::empty;
    return shown().isEmpty() ? State::noMatch : State::list;
}

QString AddTranscriptPicker::stateText() const
{
    switch (state()) {
    case State::loading: return QStringLiteral("Loading your meetings\u2026");
    case State::failed:
        return error();
    case State::empty: return emptyText;
    case State::noMatch:
        return QStringLiteral("No meetings match \u201c") + trimSpacesAndTabs(m_query) + QStringLiteral("\u201d.");
    case State::list: return {};
    }
    return {};
}

void AddTranscriptPicker::toggle(const QString& id)
{
    // remove() returns false when the id was not ticked, which is the case to tick it.
    if (!m_picked.remove(id))
        m_picked.insert(id);
    Q_EMIT changed();
}

QList<NativeTranscriptHistoryItem> AddTranscriptPicker::pickedItems() const
{
    QList<NativeTranscriptHistoryItem> out;
    if (!m_items)
        return out;
    // Walks the whole list rather than shown(), so a search never drops a tick from the result.
    for (const NativeTranscriptHistoryItem& item : *m_items) {
        if (m_picked.contains(item.id))
            out.append(item);
    }
    // Stable, so meetings with equal times keep the order of the page.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
    return out;
}

QString AddTranscriptPicker::addTitle() const
{
    // Counts the meetings that would really be added, not the ids in m_picked, which may include
    // some no longer listed.
    const qsizetype n = pickedItems().size();
    if (n == 0)
        return QStringLiteral("Add");
    if (n == 1)
        return QStringLiteral("Add 1 transcript");
    return QStringLiteral("Add %1 transcripts").arg(n);
}

QString AddTranscriptPicker::explanation() const
{
    const QString title = m_minutes.meeting().title;
    return QStringLiteral("Pick saved meetings to write up together with ")
        + (title.isEmpty() ? QStringLiteral("this meeting") : title)
        + QStringLiteral(", for example when one meeting was recorded in parts.");
}

QString AddTranscriptPicker::detailLine(const NativeTranscriptHistoryItem& item) const
{
    QStringList parts{book::shortDateLabel(item.createdAt, m_clock), clockTimeLabel(item.createdAt),
                      meetingDurationText(item.duration, item.segments)};
    // Empty parts go before joining, or a missing duration would leave a dangling dot.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u00B7 "));
}

bool AddTranscriptPicker::sameDay(const NativeTranscriptHistoryItem& item) const
{
    const QString mine = book::shortDateLabel(m_minutes.meeting().createdAt.value_or(QString()), m_clock);
    // Two empty labels would compare equal, so an open meeting without a date label matches
    // nothing.
    return !mine.isEmpty() && book::shortDateLabel(item.createdAt, m_clock) == mine;
}
