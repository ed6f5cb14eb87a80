// Routes of meeting capture: the in-room capture session and its audio socket, the notetaker (send now, schedule,
// stop, cancel, the running session) and the calendar connection. Sessions are kept in memory and move on only when
// the client or a test acts on them, or, with a capture script set (the demo), with time: a notetaker joins, lines
// arrive while a session records, and a stopped session finishes into a saved meeting. The stand-in does not
// transcribe: the lines are the script's.
#include "routes/Routes.h"

#include "DemoMeeting.h"
#include "StandIn.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QWebSocket>

namespace standin {

namespace {
// Session state lives in server.data() under these keys. Reads give copies, so a change takes the
// form of read, modify and insert back; editing a copy alone has no effect.
const QString sessionsKey = QStringLiteral("capture.sessions");   // id -> session object
// One counter serves the "cap", "bot" and "sched" ids alike, so numbers do not repeat across the
// kinds.
const QString kCaptureCounterKey = QStringLiteral("capture.counter");     // last id number handed out
const QString framesKey = QStringLiteral("capture.frames");       // session id -> received text frames
const QString protocolsKey = QStringLiteral("capture.protocols"); // session id -> offered subprotocols
const QString scheduledKey = QStringLiteral("capture.scheduled"); // the scheduled notetaker sessions
const QString calendarKey = QStringLiteral("calendar.status");    // the calendar status object
const QString upcomingKey = QStringLiteral("calendar.upcoming");  // the upcoming meetings
const QString scriptKey = QStringLiteral("capture.script");       // the capture script, or absent
// Kept apart from the session object because that object is sent to clients as it stands, and
// these times are for advance and saveAsMeeting.
const QString clockKey = QStringLiteral("capture.clock");         // session id -> {recording_from, stopped_at} (ms)

QJsonObject sessions(StandIn& server)
{
    return server.data().value(sessionsKey).toObject();
}

void putSession(StandIn& server, const QJsonObject& session)
{
    // The session is filed under its own "session_id", replacing what was there. A caller must
    // therefore pass the complete session, not just the changed fields.
    QJsonObject all = sessions(server);
    all.insert(session.value(QStringLiteral("session_id")).toString(), session);
    server.data().insert(sessionsKey, all);
}

QString nextId(StandIn& server, const QString& prefix)
{
    // A missing counter reads as 0, so the first id ends in 1: a room capture followed by a
    // notetaker gives "cap-1" and "bot-2".
    const int n = server.data().value(kCaptureCounterKey).toInt() + 1;
    server.data().insert(kCaptureCounterKey, n);
    return QStringLiteral("%1-%2").arg(prefix).arg(n);
}

bool isRunning(const QJsonObject& session)
{
    // A notetaker still joining counts as running, so the active route reports it before any line
    // is heard.
    const QString status = session.value(QStringLiteral("status")).toString();
    return status == QLatin1String("recording") || status == QLatin1String("joining") ||
           status == QLatin1String("in_meeting");
}

// The session id of "/meetings/capture/<id>/...", decoded.
QString sessionIdOf(const Request& request)
{
    // In "/meetings/capture/cap-1/stop" the segments are meetings, capture, cap-1 and stop, which
    // puts the id at index 2. A shorter path gives an empty id, not an out-of-range access.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(request.pathSegments().value(2)));
}

void setStatus(StandIn& server, const QString& id, const QString& status)
{
    QJsonObject session = sessions(server).value(id).toObject();
    // An unknown id is ignored. Without this check, cancelling a scheduled notetaker, which has no
    // session here, would create a session holding nothing but a status.
    if (session.isEmpty())
        return;
    session.insert(QStringLiteral("status"), status);
    putSession(server, session);
}

qint64 nowMs()
{
    // Milliseconds since the epoch do not depend on the time zone, so the stored times can be
    // compared and subtracted directly.
    return QDateTime::currentMSecsSinceEpoch();
}

QJsonObject clockOf(StandIn& server, const QString& id)
{
    return server.data().value(clockKey).toObject().value(id).toObject();
}

void setClock(StandIn& server, const QString& id, const QString& key, qint64 ms)
{
    // Only the named time changes. Setting "stopped_at" must keep "recording_from", since
    // saveAsMeeting needs both to work out the duration.
    QJsonObject all = server.data().value(clockKey).toObject();
    QJsonObject clock = all.value(id).toObject();
    // JSON numbers are doubles. Epoch milliseconds, around 1.7e12, are far below 2^53, so they
    // survive the round trip exactly.
    clock.insert(key, double(ms));
    all.insert(id, clock);
    server.data().insert(clockKey, all);
}

// "h:mm:ss" of a span in milliseconds, as the history keeps durations and line times.
QString spanText(qint64 ms)
{
    // A negative span counts as zero and part seconds are dropped: 3,725,900 ms is 3725 s, which
    // reads "1:02:05".
    const qint64 s = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A finished session becomes a saved meeting with the lines heard, newest first in the history.
QString saveAsMeeting(StandIn& server, const QJsonObject& session, const QJsonObject& clock, int lineEveryMs)
{
    // The meeting id follows from the session id, so "bot-2" is saved as "tr-bot-2". advance
    // stores this same id in the session as "transcript_id".
    const QString id = QStringLiteral("tr-") + session.value(QStringLiteral("session_id")).toString();
    const qint64 from = qint64(clock.value(QStringLiteral("recording_from")).toDouble());
    const qint64 stopped = qint64(clock.value(QStringLiteral("stopped_at")).toDouble());
    QJsonArray segments;
    const QJsonArray heard = session.value(QStringLiteral("segments")).toArray();
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const QJsonObject line = heard.at(i).toObject();
        // A line's time comes from its position, not from when it was polled. Line i falls due
        // after i + 1 intervals, as in advance: at 4000 ms the first is "0:00:04", padded to
        // "00:00:04".
        segments.append(QJsonObject{{QStringLiteral("speaker"), line.value(QStringLiteral("speaker"))},
                                    {QStringLiteral("timestamp"), spanText((i + 1) * qint64(lineEveryMs)).rightJustified(8, QLatin1Char('0'))},
                                    {QStringLiteral("text"), line.value(QStringLiteral("text"))},
                                    {QStringLiteral("part"), QString()}});
    }
    // Trimmed so that a title of blanks also falls back to the default name below.
    const QString title = session.value(QStringLiteral("title")).toString().trimmed();
    const bool notetaker = session.value(QStringLiteral("source")).toString() == QLatin1String("notetaker");
    // As the service names its recordings: a room's "in_person_…", a notetaker's by the call's platform.
    const QString platform = session.value(QStringLiteral("platform")).toString();
    // A notetaker on a host that platformOf does not know has a null platform, which reads as
    // empty text here and gives the prefix "call".
    const QString filePrefix = !notetaker ? QStringLiteral("in_person") : platform.isEmpty() ? QStringLiteral("call") : platform;
    // The meeting is dated by the start of recording, in UTC. A start of 1,700,000,000,000 ms is
    // 2023-11-14T22:13:20Z, so a Zoom call's file is "zoom_20231114_2213.m4a".
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(from, Qt::UTC);
    QJsonArray meetings = history(server);
    meetings.prepend(QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Meeting recording") : title},
        {QStringLiteral("fileName"), QStringLiteral("%1_%2.m4a").arg(filePrefix, created.toString(u"yyyyMMdd_HHmm"))},
        {QStringLiteral("createdAt"), created.toString(Qt::ISODate)},
        {QStringLiteral("segments"), segments},
        {QStringLiteral("actionItems"), QJsonArray()},
        {QStringLiteral("duration"), spanText(stopped - from)},
    });
    setHistory(server, meetings);
    return id;
}

// Moves a session on by the clock when a script is set: joining -> in_meeting, lines while running, and a stopped
// session's processing -> completed.
void advance(StandIn& server, const QString& id)
{
    // There is no timer: time takes effect when a route calls this. The new state is worked out
    // from the stored times, so the gap between polls does not change how many lines are due.
    const QJsonObject script = server.data().value(scriptKey).toObject();
    QJsonObject session = sessions(server).value(id).toObject();
    // With no script the session stays exactly as a client or test left it, and an unknown id
    // creates nothing.
    if (script.isEmpty() || session.isEmpty())
        return;
    const QJsonArray lines = script.value(QStringLiteral("lines")).toArray();
    // At least 1, because the elapsed time is divided by it below.
    const int lineEvery = qMax(1, script.value(QStringLiteral("line_every_ms")).toInt());
    const qint64 now = nowMs();
    QJsonObject clock = clockOf(server, id);
    // A session put in place by setCaptureSession may have no clock. Its start then reads as 0,
    // the epoch, so with a script set the whole script is due on the first call.
    const qint64 from = qint64(clock.value(QStringLiteral("recording_from")).toDouble());
    const QString status = session.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("joining")) {
        // For a notetaker the recording start lies in the future by the join delay, so until then
        // there is nothing to change.
        if (now < from)
            return;
        // This changes the session but not the local status. The check below looks at the session,
        // so a late poll can both join the call and add the lines already due.
        session.insert(QStringLiteral("status"), QStringLiteral("in_meeting"));
        session.insert(QStringLiteral("status_detail"), QStringLiteral("In the meeting"));
    }
    if (isRunning(session)) {
        // With a line each 4000 ms, 12,500 ms of recording makes 3 lines due. The count stops at
        // the length of the script, and a start in the future counts as no time at all.
        const qint64 due = qMin<qint64>(lines.size(), qMax<qint64>(0, now - from) / lineEvery);
        QJsonArray segments = session.value(QStringLiteral("segments")).toArray();
        // Lines are added from the current count onwards, so repeated calls never add the same
        // position twice, and lines already held are kept even if there are more than are due.
        while (segments.size() < due)
            segments.append(lines.at(segments.size()));
        session.insert(QStringLiteral("segments"), segments);
    } else if (status == QLatin1String("processing") && clock.contains(QStringLiteral("stopped_at"))) {
        // The branch asks for a stop time, so a session that a test sets to "processing" without
        // one stays there until the test moves it.
        const qint64 stopped = qint64(clock.value(QStringLiteral("stopped_at")).toDouble());
        if (now - stopped < script.value(QStringLiteral("finish_after_ms")).toInt())
            return;
        // Lines stop being added once the session is processing, so an empty list here means none
        // was due by the time of the stop.
        if (session.value(QStringLiteral("segments")).toArray().isEmpty()) {
            session.insert(QStringLiteral("status"), QStringLiteral("failed"));
            session.insert(QStringLiteral("error"), QStringLiteral("Nothing was said while recording, so no meeting was saved."));
        } else {
            session.insert(QStringLiteral("status"), QStringLiteral("completed"));
            // The meeting is saved once: the status is now "completed", which neither branch
            // matches on later calls. The id returned lets the client open the saved meeting.
            session.insert(QStringLiteral("transcript_id"), saveAsMeeting(server, session, clock, lineEvery));
        }
    }
    // The changes above were made to a copy, and this is where they reach the store. A session
    // that has ended passes both branches and is written back as it was.
    putSession(server, session);
}

// The platform of a meeting link, by its host; none for a host the service does not know.
QJsonValue platformOf(const QString& link)
{
    // Only the host is compared, so a known name in the path or query does not count. A link
    // without a scheme has no host and gets no platform.
    const QString host = QUrl(link.trimmed()).host().toLower();
    // The dot before the domain matters: "us02web.zoom.us" belongs to "zoom.us", while
    // "notzoom.us" does not.
    const auto under = [&host](const QString& domain) {
        return host == domain || host.endsWith(QLatin1Char('.') + domain);
    };
    if (under(QStringLiteral("zoom.us")))
        return QStringLiteral("zoom");
    if (under(QStringLiteral("teams.microsoft.com")) || under(QStringLiteral("teams.live.com")))
        return QStringLiteral("teams");
    // This host is matched whole, with no subdomains, unlike the others.
    if (host == QLatin1String("meet.google.com"))
        return QStringLiteral("meet");
    if (under(QStringLiteral("webex.com")))
        return QStringLiteral("webex");
    // An explicit null keeps the "platform" key in the session for clients to read.
    return QJsonValue::Null;
}

void recordSocket(StandIn& server, QWebSocket* socket, const Request& handshake)
{
    const QList<QByteArray> segments = handshake.pathSegments();
    // Sockets on other paths are left alone. The audio path has exactly four segments, with the
    // session id third.
    if (segments.size() != 4 || segments.value(0) != "meetings" || segments.value(3) != "audio")
        return;
    const QString id = QString::fromUtf8(QByteArray::fromPercentEncoding(segments.value(2)));
    QJsonObject protocols = server.data().value(protocolsKey).toObject();
    QJsonArray offered;
    // The header is one comma-separated list, so "bearer, abc" is kept as "bearer" and "abc" in
    // the order offered.
    for (const QByteArray& p : handshake.header("Sec-WebSocket-Protocol").split(','))
        offered.append(QString::fromUtf8(p.trimmed()));
    // A new connection for the same session replaces the subprotocols noted before, whereas the
    // frames below go on being added to the earlier ones.
    protocols.insert(id, offered);
    server.data().insert(protocolsKey, protocols);
    // The id is captured by value because the handshake reference does not outlive this call. The
    // server is the context object, so the connection ends with it. Binary messages are not
    // recorded, as only the text signal is connected.
    QObject::connect(socket, &QWebSocket::textMessageReceived, &server, [&server, id](const QString& text) {
        QJsonObject frames = server.data().value(framesKey).toObject();
        QJsonArray list = frames.value(id).toArray();
        list.append(text);
        frames.insert(id, list);
        server.data().insert(framesKey, frames);
    });
}
} // namespace

void installCaptureRoutes(StandIn& server)
{
    server.setWebSocketSubprotocols({QStringLiteral("bearer")});
    // Runs for each socket the server accepts; recordSocket itself picks out those that belong to
    // a capture.
    QObject::connect(&server, &StandIn::webSocketConnected, &server,
                     [&server](QWebSocket* socket, const Request& handshake) { recordSocket(server, socket, handshake); });

    server.route("POST", QStringLiteral("/meetings/capture/live"), [&server](const Request& request) {
        // One room capture may run at a time. Notetaker sessions do not count, so a notetaker can
        // be in a call while the room is recorded.
        for (const QJsonValue& v : sessions(server)) {
            const QJsonObject s = v.toObject();
            if (s.value(QStringLiteral("source")) == QLatin1String("live_mic") && isRunning(s))
                return Reply::detail(409, QStringLiteral("You already have a meeting capture in progress."));
        }
        // The id is taken after the check, so a refused request uses up no number.
        const QString id = nextId(server, QStringLiteral("cap"));
        const QString title = request.json().toObject().value(QStringLiteral("title")).toString();
        putSession(server, QJsonObject{{QStringLiteral("session_id"), id},
                                       {QStringLiteral("title"), title},
                                       {QStringLiteral("status"), QStringLiteral("recording")},
                                       {QStringLiteral("source"), QStringLiteral("live_mic")},
                                       {QStringLiteral("segments"), QJsonArray()}});
        // The recording starts at once, so with a script the first line is due one interval from
        // now.
        setClock(server, id, QStringLiteral("recording_from"), nowMs());
        return Reply::json(QJsonObject{{QStringLiteral("session_id"), id}, {QStringLiteral("title"), title}});
    });

    server.route("POST", QStringLiteral("/meetings/capture"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        const QString id = nextId(server, QStringLiteral("bot"));
        // The session is created at once in "joining", so a client can poll it with the id it gets
        // back before the notetaker is in the call.
        putSession(server, QJsonObject{{QStringLiteral("session_id"), id},
                                       {QStringLiteral("title"), body.value(QStringLiteral("title"))},
                                       {QStringLiteral("status"), QStringLiteral("joining")},
                                       {QStringLiteral("status_detail"), QStringLiteral("Joining the meeting")},
                                       {QStringLiteral("source"), QStringLiteral("notetaker")},
                                       {QStringLiteral("meeting_url"), body.value(QStringLiteral("meeting_url"))},
                                       {QStringLiteral("platform"), platformOf(body.value(QStringLiteral("meeting_url")).toString())},
                                       {QStringLiteral("segments"), QJsonArray()}});
        // Without a script this reads as 0. The session then stays "joining" regardless of the
        // clock, because advance does nothing.
        const int joinAfter = server.data().value(scriptKey).toObject().value(QStringLiteral("join_after_ms")).toInt();
        // The start is set ahead by the join delay, so lines are counted from joining the call
        // rather than from this request.
        setClock(server, id, QStringLiteral("recording_from"), nowMs() + joinAfter);
        return Reply::json(QJsonObject{{QStringLiteral("session_id"), id}});
    });

    server.route("GET", QStringLiteral("/meetings/capture/*"), [&server](const Request& request) {
        // Moved on before it is read, so the reply shows the state as of now. The session has to
        // be fetched afterwards, since advance changes the store and not a copy held here.
        advance(server, sessionIdOf(request));
        const QJsonObject session = sessions(server).value(sessionIdOf(request)).toObject();
        if (session.isEmpty())
            return Reply::detail(404, QStringLiteral("Capture session not found."));
        return Reply::json(session);
    });

    // After the wildcard above: newer routes win.
    server.route("GET", QStringLiteral("/meetings/capture/active"), [&server](const Request&) {
        // Sessions are brought up to date first, so one whose join delay has passed is not
        // reported as still joining. The keys are a separate list, so writing to the store during
        // the loop is harmless to it.
        for (const QString& id : sessions(server).keys())
            advance(server, id);
        // The first running session in key order is reported. Keys are sorted as text, so with
        // "bot-2" and "cap-1" both running the notetaker is the one returned.
        for (const QJsonValue& v : sessions(server)) {
            QJsonObject s = v.toObject();
            if (!isRunning(s))
                continue;
            // The count stands in for the lines and must be taken before they are removed. This is
            // a copy, so the stored session keeps its lines.
            s.insert(QStringLiteral("segment_count"), s.value(QStringLiteral("segments")).toArray().size());
            s.remove(QStringLiteral("segments"));
            return Reply::json(QJsonObject{{QStringLiteral("session"), s}});
        }
        // No running session is a normal answer with a null session, not a 404.
        return Reply::json(QJsonObject{{QStringLiteral("session"), QJsonValue::Null}});
    });

    server.route("POST", QStringLiteral("/meetings/capture/*/stop"), [&server](const Request& request) {
        const QString id = sessionIdOf(request);
        if (sessions(server).value(id).toObject().isEmpty())
            return Reply::detail(404, QStringLiteral("Capture session not found."));
        // The lines heard up to the stop are kept; a stop of a session that has ended changes nothing.
        advance(server, id);
        // Read again after advance, which may just have moved the status on.
        const QString status = sessions(server).value(id).toObject().value(QStringLiteral("status")).toString();
        // A second stop must not set a new stop time: that would start the finishing wait again
        // and lengthen the saved duration.
        for (const char* ended : {"processing", "completed", "failed", "cancelled"})
            if (status == QLatin1String(ended))
                return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
        // The stop time goes with the "processing" status: advance needs both before it can finish
        // the session.
        setClock(server, id, QStringLiteral("stopped_at"), nowMs());
        setStatus(server, id, QStringLiteral("processing"));
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    server.route("POST", QStringLiteral("/meetings/capture/*/cancel"), [&server](const Request& request) {
        const QString id = sessionIdOf(request);
        // "cancelled" matches neither branch of advance, so a cancelled session gains no more
        // lines and no meeting is saved from it.
        setStatus(server, id, QStringLiteral("cancelled"));
        // The same route serves running and scheduled notetakers. An id found in neither place
        // changes nothing and still gets an ok.
        QJsonArray kept;
        for (const QJsonValue& v : server.data().value(scheduledKey).toArray())
            if (v.toObject().value(QStringLiteral("session_id")).toString() != id)
                kept.append(v);
        server.data().insert(scheduledKey, kept);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    server.route("GET", QStringLiteral("/meetings/scheduled"), [&server](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("meetings"), server.data().value(scheduledKey).toArray()}});
    });

    server.route("POST", QStringLiteral("/meetings/schedule"), [&server](const Request& request) {
        // New entries are added after those already scheduled.
        QJsonArray scheduled = server.data().value(scheduledKey).toArray();
        for (const QJsonValue& v : request.json().toObject().value(QStringLiteral("meetings")).toArray()) {
            const QJsonObject m = v.toObject();
            // A scheduled notetaker lives in this list alone, with no session, so asking the
            // capture route for its id gives a 404. The meeting's "start_time" is kept as
            // "scheduled_for".
            scheduled.append(QJsonObject{{QStringLiteral("session_id"), nextId(server, QStringLiteral("sched"))},
                                         {QStringLiteral("title"), m.value(QStringLiteral("title"))},
                                         {QStringLiteral("platform"), platformOf(m.value(QStringLiteral("meeting_url")).toString())},
                                         {QStringLiteral("scheduled_for"), m.value(QStringLiteral("start_time"))}});
        }
        // Written once after the loop. nextId stores its counter under another key meanwhile, so
        // the two writes do not overwrite each other.
        server.data().insert(scheduledKey, scheduled);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    server.route("GET", QStringLiteral("/meetings/calendar/outlook/connect"), [&server](const Request&) {
        QUrl url = server.baseUrl();
        url.setPath(QStringLiteral("/_outlook/authorize"));
        return Reply::json(QJsonObject{{QStringLiteral("authorization_url"), url.toString()}});
    });

    server.route("GET", QStringLiteral("/meetings/calendar/status"), [&server](const Request&) {
        QJsonObject status = server.data().value(calendarKey).toObject();
        // Until a calendar is stored, both providers are offered as configured and neither is
        // connected.
        if (status.isEmpty())
            status = QJsonObject{{QStringLiteral("connected"), false},
                                 {QStringLiteral("google_configured"), true},
                                 {QStringLiteral("outlook_configured"), true},
                                 {QStringLiteral("connections"), QJsonArray()}};
        return Reply::json(status);
    });

    server.route("GET", QStringLiteral("/meetings/calendar/upcoming"), [&server](const Request&) {
        // A missing flag reads as false. The upcoming meetings stay in the store while
        // disconnected, and are merely left out of the reply.
        const bool connected = server.data().value(calendarKey).toObject().value(QStringLiteral("connected")).toBool();
        return Reply::json(QJsonObject{{QStringLiteral("connected"), connected},
                                       {QStringLiteral("meetings"),
                                        connected ? server.data().value(upcomingKey).toArray() : QJsonArray()}});
    });

    // Shared by the on and off routes below. The event id is at index 2 in both paths, and the
    // trailing "off" does not move it.
    const auto setCapturing = [&server](const Request& request, bool on) {
        const QString id = QString::fromUtf8(QByteArray::fromPercentEncoding(request.pathSegments().value(2)));
        QJsonArray meetings = server.data().value(upcomingKey).toArray();
        for (qsizetype i = 0; i < meetings.size(); ++i) {
            QJsonObject m = meetings.at(i).toObject();
            if (m.value(QStringLiteral("event_id")).toString() == id) {
                m.insert(QStringLiteral("capturing"), on);
                // The meeting was changed as a copy, so it goes back into the list and the list
                // back into the store. An unknown event leaves the store untouched.
                meetings.replace(i, m);
                server.data().insert(upcomingKey, meetings);
                return Reply::empty(204);
            }
        }
        return Reply::text("event not found", 404);
    };
    // The handlers hold their own copy of the lambda, since the local variable is gone once this
    // function returns while the routes live on.
    server.route("POST", QStringLiteral("/meetings/calendar/*/capture"),
                 [setCapturing](const Request& request) { return setCapturing(request, true); });
    server.route("POST", QStringLiteral("/meetings/calendar/*/capture/off"),
                 [setCapturing](const Request& request) { return setCapturing(request, false); });

    server.route("POST", QStringLiteral("/meetings/calendar/disconnect"), [&server](const Request& request) {
        // The provider comes from the query string, and all of its connections are dropped, not
        // just the first.
        const QString provider = request.query().queryItemValue(QStringLiteral("provider"));
        QJsonObject status = server.data().value(calendarKey).toObject();
        QJsonArray kept;
        for (const QJsonValue& v : status.value(QStringLiteral("connections")).toArray())
            if (v.toObject().value(QStringLiteral("provider")).toString() != provider)
                kept.append(v);
        status.insert(QStringLiteral("connections"), kept);
        // The flag follows from what is left: dropping "google" while an "outlook" connection
        // remains keeps it true, and dropping the last one makes it false.
        status.insert(QStringLiteral("connected"), !kept.isEmpty());
        server.data().insert(calendarKey, status);
        return Reply::empty(204);
    });
}

void setCaptureSession(StandIn& server, const QString& sessionId, const QJsonObject& fields)
{
    // The given fields are laid over the stored session and the rest is kept, so a test can change
    // one field at a time; an unknown id starts a new session. The clock is not set here.
    QJsonObject session = sessions(server).value(sessionId).toObject();
    session.insert(QStringLiteral("session_id"), sessionId);
    // The fields go in last and win, so they should leave "session_id" alone: putSession files the
    // session under whatever id it ends up with.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        session.insert(it.key(), it.value());
    putSession(server, session);
}

QJsonObject captureSession(StandIn& server, const QString& sessionId)
{
    // Reads the stored state without calling advance, so looking at a session from a test does not
    // move it on.
    return sessions(server).value(sessionId).toObject();
}

QStringList captureFrames(StandIn& server, const QString& sessionId)
{
    QStringList out;
    // Frames come back in the order received, over all connections of the session. An unknown id
    // gives an empty list.
    for (const QJsonValue& v : server.data().value(framesKey).toObject().value(sessionId).toArray())
        out.append(v.toString());
    return out;
}

QStringList captureSubprotocols(StandIn& server, const QString& sessionId)
{
    QStringList out;
    // These are the subprotocols of the latest connection, as the client offered them and not as
    // the server chose.
    for (const QJsonValue& v : server.data().value(protocolsKey).toObject().value(sessionId).toArray())
        out.append(v.toString());
    return out;
}

void setCaptureScript(StandIn& server, const CaptureScript& script)
{
    // A script with no lines still counts as set, because the stored object has its keys. Sessions
    // then move with time and, having no lines, a stopped one ends as "failed".
    server.data().insert(scriptKey, QJsonObject{{QStringLiteral("lines"), script.lines},
                                                {QStringLiteral("line_every_ms"), script.lineEveryMs},
                                                {QStringLiteral("join_after_ms"), script.joinAfterMs},
                                                {QStringLiteral("finish_after_ms"), script.finishAfterMs}});
}

void setCalendar(StandIn& server, const QJsonObject& status, const QJsonArray& upcoming)
{
    // Status and meetings are replaced together. The upcoming route shows the meetings only if
    // this status has "connected" set to true.
    server.data().insert(calendarKey, status);
    server.data().insert(upcomingKey, upcoming);
}

void setScheduledNotetakers(StandIn& server, const QJsonArray& scheduled)
{
    // Replaces the whole list, unlike the schedule route, which adds to it.
    server.data().insert(scheduledKey, scheduled);
}

void seedDemoCapture(StandIn& server)
{
    // Just the lines are given, so the timings are the defaults of CaptureScript. From here on,
    // sessions move with the clock.
    setCaptureScript(server, CaptureScript{demoMeetingLiveLines()});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Times are UTC and relative to the day of seeding, so the demo stays current: seeded on
    // 2025-03-10, at(1, 10, 30) gives "2025-03-11T10:30:00Z". They are fixed from then on and do
    // not follow a server left running overnight.
    const auto at = [&](int days, int hour, int minute) {
        QDateTime t(now.date().addDays(days), QTime(hour, minute), Qt::UTC);
        return t.toString(Qt::ISODate);
    };
    setCalendar(server,
                QJsonObject{{QStringLiteral("connected"), true},
                            {QStringLiteral("google_configured"), true},
                            {QStringLiteral("outlook_configured"), true},
                            {QStringLiteral("connections"),
                             QJsonArray{QJsonObject{{QStringLiteral("provider"), QStringLiteral("google")},
                                                    {QStringLiteral("email"), QStringLiteral("dana@boardlyn.test")},
                                                    {QStringLiteral("connected_at"), at(-20, 9, 0)}}}}},
                QJsonArray{
                    QJsonObject{{QStringLiteral("event_id"), QStringLiteral("evt-1")},
                                {QStringLiteral("title"), QStringLiteral("Audit committee")},
                                {QStringLiteral("start_time"), at(0, 15, 0)},
                                {QStringLiteral("end_time"), at(0, 16, 0)},
                                {QStringLiteral("meeting_url"), QStringLiteral("https://zoom.us/j/81234567890")},
                                {QStringLiteral("platform"), QStringLiteral("zoom")},
                                {QStringLiteral("provider"), QStringLiteral("google")},
                                {QStringLiteral("capturing"), true}},
                    QJsonObject{{QStringLiteral("event_id"), QStringLiteral("evt-2")},
                                {QStringLiteral("title"), QStringLiteral("Board strategy session")},
                                {QStringLiteral("start_time"), at(1, 10, 30)},
                                {QStringLiteral("end_time"), at(1, 12, 0)},
                                {QStringLiteral("meeting_url"), QStringLiteral("https://teams.microsoft.com/l/meetup-join/abc")},
                                {QStringLiteral("platform"), QStringLiteral("teams")},
                                {QStringLiteral("provider"), QStringLiteral("google")},
                                {QStringLiteral("capturing"), false}},
                    QJsonObject{{QStringLiteral("event_id"), QStringLiteral("evt-3")},
                                {QStringLiteral("title"), QStringLiteral("Remuneration committee")},
                                {QStringLiteral("start_time"), at(3, 14, 0)},
                                {QStringLiteral("meeting_url"), QStringLiteral("https://meet.google.com/abc-defg-hij")},
                                {QStringLiteral("platform"), QStringLiteral("meet")},
                                {QStringLiteral("provider"), QStringLiteral("google")},
                                {QStringLiteral("capturing"), false}},
                });
    // This id cannot clash with one from nextId, whose ids end in a number.
    setScheduledNotetakers(server, QJsonArray{QJsonObject{{QStringLiteral("session_id"), QStringLiteral("sched-demo")},
                                                          {QStringLiteral("title"), QStringLiteral("Investor update")},
                                                          {QStringLiteral("platform"), QStringLiteral("zoom")},
                                                          {QStringLiteral("scheduled_for"), at(2, 9, 0)}}});
}

} // namespace standin
