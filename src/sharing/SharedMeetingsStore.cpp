/*
 * Keeps the list of meetings shared with the user: load() and followUser() both end in assign(),
 * the one place that writes the rows and the loaded flag and signals a change.
 */
#include "sharing/SharedMeetingsStore.h"

#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "sharing/SharingCalls.h"
#include "team/DeskTeam.h"


SharedMeetingsStore::SharedMeetingsStore(MinutesAPI& api, DeskTeam& team, QObject* parent)
    : QObject(parent), m_api(api), m_team(team)
    , m_load({{}, QString(),
              [this](const QString&) {
                  // Passing the current rows back leaves them equal, so only a first finished load
                  // signals.
                  qCInfo(lcNet) << "shared meetings load failed; the list stays";
                  assign(m_rows, true);
              },
              LatestAction::Start::silent})
{
}

QCoro::Task<void> SharedMeetingsStore::load()
{
    if (!m_team.hasTeam()) {
        m_load.supersede();
        assign({}, true);
        co_return;
    }
    QCoro::Task<std::optional<SharedMeetingsOut>> reading = sharing::sharedMeetings(m_api);
    QCoro::Task<bool> running = m_load.run(this, std::move(reading), [this](std::optional<SharedMeetingsOut> reply) {
        assign(reply ? std::move(reply->items) : m_rows, true);
    });
    co_await running;
}

void SharedMeetingsStore::followUser(const std::optional<QString>& uid)
{
    // A repeated empty user still goes on, dropping a load begun while nobody was signed in.
    if (uid == m_user && uid)
        return;
    m_user = uid;
    m_load.supersede();
    assign({}, false);
}

void SharedMeetingsStore::assign(QList<SharedMeeting> rows, bool loaded)
{
    // Both values are stored before the signal, so listeners never see new rows with an old flag.
    const bool rowsChanged = setIfChanged(m_rows, std::move(rows));
    const bool loadedChanged = setIfChanged(m_loaded, loaded);
    if (rowsChanged || loadedChanged)
        Q_EMIT changed();
}
