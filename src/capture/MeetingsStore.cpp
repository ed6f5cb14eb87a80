/*
 * Holds the state behind the meetings screen (calendar status, upcoming meetings, scheduled and
 * running notetakers, one error line) and makes the calls that change it. load() reads everything
 * in turn; the actions post their change and then read back what it affected, rather than editing
 * the state themselves. Listeners learn of changes through changed(). Since the store can be
 * cleared or deleted while a call is under way, the coroutines check a QPointer after waiting, and
 * the reads also check a ticket, before they touch members.
 */
#include "capture/MeetingsStore.h"

#include "net/APIClient.h"
#include "net/ApiPath.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {
struct ScheduledReply {
    QList<ScheduledNotetaker> meetings;
    BOARDLYN_JSON_FIELDS(ScheduledReply, meetings)
};
struct ActiveReply {
    std::optional<ActiveNotetaker> session;
    BOARDLYN_JSON_FIELDS(ActiveReply, session)
};
struct OutlookReply {
    QString authorizationUrl;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("authorization_url", &OutlookReply::authorizationUrl)};
    }
};

// The notetaker asked for: sent at once as it is, or scheduled in a list of one with its start time.
struct NotetakerAsked {
    QString meetingUrl;
    QString title;
    bool emailSummary = false;
    std::optional<QString> startTime;
    BOARDLYN_JSON_FIELDS(NotetakerAsked, meetingUrl, title, emailSummary, startTime)
};
struct NotetakersScheduled {
    QList<NotetakerAsked> meetings;
    BOARDLYN_JSON_FIELDS(NotetakersScheduled, meetings)
};

// Callers do not meet json::Error: the path and message go to the log, and a DataFormatError goes
// on in its place.
template<class T>
T decodeStore(const QByteArray& body)
{
    try {
        return json::decodeBytes<T>(body);
    } catch (const json::Error& error) {
        qCWarning(lcCapture) << "notetaker reply not readable:" << error.path() << error.message();
        throw DataFormatError(DataFormatError::Direction::Reading);
    }
}

// A page the browser may open: https, or http only on this machine.
bool isSafeLink(const QUrl& url)
{
    // Refuses a link with a user name or password in it, whatever its scheme.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // QUrl::host() gives an IPv6 address without its brackets, hence the bare "::1".
    const QString host = url.host().toLower();
    return scheme == QLatin1String("http") &&
           (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1"));
}
} // namespace

// Shared by the three calendar actions, so a failure of any of them lands on the same error line.
// The lambdas hold `this`, which works because the options go to members of this very store.
LatestAction::Options MeetingsStore::calendarAction()
{
    return {[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
            [this](const QString& text) { setError(text); }};
}

MeetingsStore::MeetingsStore(APIClient& api, CalendarConnectService& calendar, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_calendar(calendar)
    , m_switch(calendarAction())
    , m_disconnect(calendarAction())
    , m_outlook(calendarAction())
{
}

void MeetingsStore::setError(std::optional<QString> error)
{
    if (!setIfChanged(m_error, std::move(error)))
        return;
    Q_EMIT changed();
}

void MeetingsStore::showUpcoming(QList<CalendarMeeting> meetings)
{
    // A good read of the calendar also takes the last failure off the error line.
    const bool listed = setIfChanged(m_upcoming, std::move(meetings));
    // The reset must stand to the left of ||: with `listed` first, a changed list would skip it
    // and leave the old failure showing. One signal covers both changes.
    if (setIfChanged(m_error, std::nullopt) || listed)
        Q_EMIT changed();
}

void MeetingsStore::clear()
{
    // Makes the session tickets of running reads stale, so an answer that arrives later cannot
    // fill the cleared store again.
    m_session.invalidate();
    m_switch.supersede();
    m_disconnect.supersede();
    m_outlook.supersede();
    m_status.reset();
    m_upcoming.clear();
    m_scheduled.clear();
    m_active.reset();
    m_loaded = false;
    m_error.reset();
    Q_EMIT changed();
}

// Reads the calendar, then the scheduled sessions, then the running notetaker. A failed step does
// not stop the next ones: calendar failures go to the error line, the other two keep their last
// known values.
QCoro::Task<void> MeetingsStore::load()
{
    QPointer<MeetingsStore> self(this);
    const Generation::Ticket session = m_session.current();
    // Taking a new ticket makes any earlier load stale, so of two overlapping loads only the later
    // one goes on writing. The session ticket changes only through clear().
    const Generation::Ticket latest = m_loads.next();
    // `self` is tested first because both generations are members of the store and may be gone
    // with it.
    const auto current = [&] { return self && m_session.isCurrent(session) && m_loads.isCurrent(latest); };
    try {
        QCoro::Task<CalendarStatus> reading = m_calendar.status();
        const CalendarStatus status = co_await std::move(reading);
        if (!current())
            co_return;
        // Announced before the listing is requested, so the connection state does not wait for the
        // meetings.
        if (setIfChanged(m_status, status))
            Q_EMIT changed();
        if (status.connected) {
            // Has its own handler so that a failed listing still leaves the fresh status in place;
            // the meetings listed before stay as well.
            try {
                QCoro::Task<CalendarUpcoming> listing = m_calendar.upcoming();
                const CalendarUpcoming upcoming = co_await std::move(listing);
                if (!current())
                    co_return;
                showUpcoming(upcoming.meetings);
            } catch (const UserError& error) {
                if (!current())
                    co_return;
                setError(error.text());
            }
        } else {
            // With no calendar connected, the meetings of an earlier connection are removed, and
            // so is an old error.
            showUpcoming({});
        }
    } catch (const UserError& error) {
        if (!current())
            co_return;
        setError(error.text());
    }
    try {
        const APIClient::Request request = m_api.request(QStringLiteral("/meetings/scheduled"), "GET");
        const QByteArray body = co_await m_api.send(request);
        if (!current())
            co_return;
        if (setIfChanged(m_scheduled, decodeStore<ScheduledReply>(body).meetings))
            Q_EMIT changed();
    } catch (const UserError&) {
    }
    // Needed after the silent catch too: the request may have failed after the store was deleted
    // or a newer load began.
    if (!current())
        co_return;
    co_await refreshActive();
    if (!current())
        co_return;
    // Set once a load has run to its end, even if some of its reads failed, and kept until
    // clear().
    if (!m_loaded) {
        m_loaded = true;
        Q_EMIT changed();
    }
}

// Checks the session but not m_loads, so a refresh asked for by stopCapture() is not thrown away
// because a load starts meanwhile. A failed read keeps the notetaker shown before.
QCoro::Task<void> MeetingsStore::refreshActive()
{
    QPointer<MeetingsStore> self(this);
    const Generation::Ticket session = m_session.current();
    try {
        const APIClient::Request request = m_api.request(QStringLiteral("/meetings/capture/active"), "GET");
        const QByteArray body = co_await m_api.send(request);
        if (!self || !m_session.isCurrent(session))
            co_return;
        std::optional<ActiveNotetaker> active = decodeStore<ActiveReply>(body).session;
        // The in-room capture is shown by the live panel, never as the notetaker.
        if (active && active->source == QStringLiteral("live_mic"))
            active.reset();
        if (setIfChanged(m_active, std::move(active)))
            Q_EMIT changed();
    } catch (const UserError&) {
    }
}

// Without a time the notetaker is sent at once as a bare object; with one, it goes to the
// scheduling call in a list of one. Errors are not caught here: a refused request reaches the
// caller, and no reload follows it.
QCoro::Task<void> MeetingsStore::submit(QString meetingUrl, QString title, std::optional<QDateTime> at,
                                        bool emailSummary)
{
    QPointer<MeetingsStore> self(this);
    // The start time stays absent for an immediate start, and the encoding then leaves its key out
    // of the body.
    NotetakerAsked meeting{meetingUrl, title, emailSummary, std::nullopt};
    APIClient::Request request;
    if (at) {
        meeting.startTime = startTimeText(*at);
        request = m_api.request(QStringLiteral("/meetings/schedule"), "POST");
        request.setBody(json::encodeBytes(NotetakersScheduled{{meeting}}, json::snakeCaseOmitAbsent), "application/json");
    } else {
        request = m_api.request(QStringLiteral("/meetings/capture"), "POST");
        request.setBody(json::encodeBytes(meeting, json::snakeCaseOmitAbsent), "application/json");
    }
    co_await m_api.send(std::move(request));
    if (!self)
        co_return;
    co_await load();
}

QCoro::Task<void> MeetingsStore::postToSession(QString sessionId, QString action)
{
    // A refused stop or cancel is not reported: the reload that follows shows where the session stands.
    try {
        const APIClient::Request request =
            m_api.request(QStringLiteral("/meetings/capture/") + ApiPath::segment(sessionId) + QLatin1Char('/') + action, "POST");
        co_await m_api.send(request);
    } catch (const UserError&) {
    }
}

QCoro::Task<void> MeetingsStore::stopCapture(QString sessionId)
{
    QPointer<MeetingsStore> self(this);
    QCoro::Task<void> posting = postToSession(std::move(sessionId), QStringLiteral("stop"));
    co_await posting;
    // Only the running notetaker is read again here; cancelScheduled() needs the full load, which
    // is what reads the scheduled list.
    if (self)
        co_await refreshActive();
}

QCoro::Task<void> MeetingsStore::cancelScheduled(QString sessionId)
{
    QPointer<MeetingsStore> self(this);
    QCoro::Task<void> posting = postToSession(std::move(sessionId), QStringLiteral("cancel"));
    co_await posting;
    if (self)
        co_await load();
}

QCoro::Task<void> MeetingsStore::setCapture(QString eventId, bool on)
{
    // A new try: the failure on the error line is no longer the latest word.
    setError(std::nullopt);
    // switchCapture() only returns the fresh list; storing it is left to the callback handed to
    // m_switch. The id and the flag are copied into the lambda.
    QCoro::Task<bool> running = m_switch.runSteps(
        this, QString(), [this, eventId, on](const LatestAction::Still&) { return switchCapture(eventId, on); },
        [this](const CalendarUpcoming& upcoming) {
            if (setIfChanged(m_upcoming, upcoming.meetings))
                Q_EMIT changed();
        });
    co_await running;
}

QCoro::Task<CalendarUpcoming> MeetingsStore::switchCapture(QString eventId, bool on)
{
    // Taken as a local reference so that the step after the wait does not go through `this`, which
    // may be gone by then. The calendar service itself must outlive the call.
    CalendarConnectService& calendar = m_calendar;
    QCoro::Task<void> switching = calendar.setCapture(eventId, on);
    co_await std::move(switching);
    // Asked for only after the switch has been answered, so that the `capturing` flags are the
    // service's own and not the state before it.
    QCoro::Task<CalendarUpcoming> listing = calendar.upcoming();
    co_return co_await std::move(listing);
}

QCoro::Task<void> MeetingsStore::disconnect(QString provider)
{
    QPointer<MeetingsStore> self(this);
    setError(std::nullopt);
    QCoro::Task<void> disconnecting = m_calendar.disconnect(provider);
    // The callback is empty because the reload below brings in the new state.
    QCoro::Task<bool> running = m_disconnect.run(this, std::move(disconnecting), [] {});
    const bool done = co_await running;
    // A refused disconnect leaves the calendars as they were: a reload would only take its failure off the page.
    if (self && done)
        co_await load();
}

// Gives the address to open, or nothing when the action delivers none; a failure shows on the
// error line instead of being thrown from here.
QCoro::Task<std::optional<QUrl>> MeetingsStore::connectOutlook()
{
    setError(std::nullopt);
    std::optional<QUrl> link;
    QCoro::Task<bool> running = m_outlook.runSteps(
        this, QString(), [this](const LatestAction::Still&) { return outlookLink(); },
        [&link](std::optional<QUrl> url) { link = std::move(url); });
    co_await running;
    co_return link;
}

QCoro::Task<std::optional<QUrl>> MeetingsStore::outlookLink()
{
    APIClient& api = m_api;
    const APIClient::Request request = api.request(QStringLiteral("/meetings/calendar/outlook/connect"), "GET");
    const QByteArray body = co_await api.send(request);
    // Strict parsing leaves malformed text invalid instead of repairing it.
    const QUrl url(decodeStore<OutlookReply>(body).authorizationUrl, QUrl::StrictMode);
    // Empty, malformed or relative text such as "/login" counts as no link. An absolute address
    // that isSafeLink() refuses, such as plain http to another machine, is an error the user gets
    // to read.
    if (!url.isValid() || url.scheme().isEmpty())
        co_return std::nullopt;
    if (!isSafeLink(url)) {
        qCWarning(lcCapture) << "outlook link refused: scheme" << url.scheme();
        throw UserError(QStringLiteral("The Outlook sign-in link isn't a secure address, so it wasn't opened."));
    }
    co_return url;
}

// A plain substring search on the lower-cased text, so a link pasted without its scheme is
// recognised too. The first match wins: Zoom, then Teams, then Meet.
std::optional<QString> MeetingsStore::platformForLink(const QString& link)
{
    const QString lower = link.toLower();
    if (lower.contains(QLatin1String("zoom.us")))
        return QStringLiteral("zoom");
    if (lower.contains(QLatin1String("teams.microsoft")) || lower.contains(QLatin1String("teams.live")))
        return QStringLiteral("teams");
    if (lower.contains(QLatin1String("meet.google")))
        return QStringLiteral("meet");
    return std::nullopt;
}

// Keys are matched exactly and in lower case: "zoom" has a badge, "Zoom" has none. Without a
// badge, CaptureText::detailLine() leaves the platform out.
std::optional<PlatformBadge> MeetingsStore::platformName(const std::optional<QString>& key)
{
    if (!key)
        return std::nullopt;
    if (*key == QLatin1String("zoom"))
        return PlatformBadge{QStringLiteral("Z"), QStringLiteral("Zoom"), QColor(0x0B5CFF)};
    if (*key == QLatin1String("teams"))
        return PlatformBadge{QStringLiteral("T"), QStringLiteral("Microsoft Teams"), QColor(0x5059C9)};
    if (*key == QLatin1String("meet"))
        return PlatformBadge{QStringLiteral("M"), QStringLiteral("Google Meet"), QColor(0x008952)};
    if (*key == QLatin1String("webex"))
        return PlatformBadge{QStringLiteral("W"), QStringLiteral("Webex"), QColor(0x0E9F7E)};
    return std::nullopt;
}

QString MeetingsStore::startTimeText(const QDateTime& at)
{
    // The conversion has to come first, because the "Z" below is literal text: 14:30 at UTC+2 is
    // written as 12:30:00Z. Milliseconds are dropped.
    const QDateTime utc = at.toUTC();
    return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}
