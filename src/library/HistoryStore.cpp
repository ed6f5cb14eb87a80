/*
 * Holds the session's meetings together with the finished transcriptions still waiting to be
 * saved. A session change and a history event both lead through refresh() to load(), whose reply
 * replaces the meetings. The two lists are tied by id: a loaded meeting whose id equals a kept job
 * id takes that result off the unsaved list.
 */
#include "library/HistoryStore.h"

#include "auth/AuthTypes.h"
#include "library/NativeHistoryService.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "platform/UserError.h"

#include <algorithm>

HistoryStore::HistoryStore(NativeHistoryService& service, AppEvents& events, QObject* parent)
    : QObject(parent), m_service(service)
    , m_load({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
              [this](const QString& text) {
                  m_load.setError(text);
                  // A failed load counts as finished too, so loaded() alone does not mean that the
                  // meetings arrived; error() tells the two apart.
                  m_loaded = true;
              },
              LatestAction::Start::silent})
{
    connect(&events, &AppEvents::posted, this, [this](const QString& name) {
        if (name == AppEventName::transcriptHistoryDidChange)
            refresh();
    });
}

void HistoryStore::applyAuthState(const AuthState& state)
{
    // Another session: replies of the earlier one are dropped, and its user's lists go.
    const Generation::Ticket before = m_session.current();
    // The ticket has to be taken before this call, which may move the session on; taken afterwards
    // it would always look current and the running load would not be superseded.
    const bool leaves = m_session.apply(state);
    if (!m_session.isCurrent(before))
        m_load.supersede();
    if (leaves)
        clear();
    // Set before refresh(), which returns without loading while this is false.
    m_authenticated = state.kind() == AuthState::Kind::Authenticated;
    refresh();
}

void HistoryStore::clear()
{
    // An empty list that had finished loading still counts, because loaded() turns false.
    const bool hadHistory = !m_items.isEmpty() || m_loaded;
    m_items.clear();
    m_loaded = false;
    if (hadHistory)
        Q_EMIT changed();
    if (!m_unsaved.isEmpty()) {
        m_unsaved.clear();
        Q_EMIT unsavedChanged();
    }
}

void HistoryStore::refresh()
{
    if (!m_authenticated)
        return;
    detached(this, load(), "history load");
}

QCoro::Task<void> HistoryStore::load()
{
    QCoro::Task<NativeHistoryService::Page> listing = m_service.list(kHistoryLimit, 0);
    QCoro::Task<bool> running = m_load.run(this, std::move(listing), [this](NativeHistoryService::Page page) {
        m_items = std::move(page.items);
        m_loaded = true;
        // Saved elsewhere (another window, another device): no longer waiting for a save here.
        for (const NativeTranscriptHistoryItem& item : std::as_const(m_items))
            forgetUnsaved(item.id);
    });
    co_await running;
}

void HistoryStore::keepUnsaved(const NativeTranscriptionResult& result)
{
    // A job is kept once: a second result with the same job id is ignored, and the first keeps its
    // content and place.
    const auto same = [&](const NativeTranscriptionResult& kept) { return kept.jobID == result.jobID; };
    if (std::any_of(m_unsaved.cbegin(), m_unsaved.cend(), same))
        return;
    m_unsaved.prepend(result);
    Q_EMIT unsavedChanged();
}

std::optional<NativeTranscriptionResult> HistoryStore::unsavedResult(const QString& jobID) const
{
    for (const NativeTranscriptionResult& kept : m_unsaved) {
        if (kept.jobID == jobID)
            return kept;
    }
    return std::nullopt;
}

void HistoryStore::forgetUnsaved(const QString& jobID)
{
    const auto same = [&](const NativeTranscriptionResult& kept) { return kept.jobID == jobID; };
    // load() calls this for each meeting it receives, so the signal is sent only when something
    // was really removed.
    if (m_unsaved.removeIf(same) > 0)
        Q_EMIT unsavedChanged();
}
