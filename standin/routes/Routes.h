#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QString>

// The service's routes, one installer per area; Seed.cpp calls each from installServiceRoutes().
namespace standin {
class StandIn;

// Company book lists: GET /pelmar/companies, /pelmar/attention (per book, "X-Book" or the caller's own) and
// /pelmar/jurisdictions.
void installBookRoutes(StandIn& server);
// The demo book: ~40 companies in three jurisdictions, with their attention items.
void seedDemoBook(StandIn& server);
// The demo data files, "companies", "attention" or "jurisdictions", as the service would send them.
QByteArray demoBookFile(const QString& name);
// Stores the companies and attention items of one book ("" is the caller's own book).
void setBookCompanies(StandIn& server, const QString& owner, const QJsonArray& companies,
                      const QJsonArray& attention = {});
// Sign-in: /login, /register, /auth/firebase, /otp/request, /otp/verify, /password-reset, /refresh, and a fake of
// Google's authorization (/o/oauth2/v2/auth), token (/token) and identity-toolkit endpoints.
void installAuthRoutes(StandIn& server);
// The demo account still waiting for its e-mailed code (pending@boardlyn.test, code 123456).
void seedDemoAuth(StandIn& server);
// Application shell: POST /track, GET /me (with "sa_addendum"), POST /me/sa-addendum/accept, GET /history.
void installAppRoutes(StandIn& server);
// Makes GET /me report a required addendum of this version until it is accepted.
void setPendingAddendum(StandIn& server, const QString& version);
// The meetings GET /history pages through, as the service sends them.
void setHistory(StandIn& server, const QJsonArray& meetings);
// Meeting capture: the in-room session (/meetings/capture/live, /meetings/capture/<id>[/stop|/cancel], the audio socket
// /meetings/capture/<id>/audio, whose offered subprotocols and text frames are recorded), the notetaker
// (/meetings/capture, /meetings/capture/active, /meetings/scheduled, /meetings/schedule) and the calendar
// (/meetings/calendar/status, /upcoming, /<event>/capture[/off], /disconnect, /outlook/connect).
void installCaptureRoutes(StandIn& server);
// A connected calendar with three upcoming meetings and one scheduled notetaker.
void seedDemoCapture(StandIn& server);
// Sets members of a capture session (status, segments, transcript_id, error...), making it when it does not exist.
void setCaptureSession(StandIn& server, const QString& sessionId, const QJsonObject& fields);
QJsonObject captureSession(StandIn& server, const QString& sessionId);
// The text frames the audio socket of a session received, in order, and the subprotocols its handshake offered.
QStringList captureFrames(StandIn& server, const QString& sessionId);
QStringList captureSubprotocols(StandIn& server, const QString& sessionId);
void setCalendar(StandIn& server, const QJsonObject& status, const QJsonArray& upcoming);
void setScheduledNotetakers(StandIn& server, const QJsonArray& scheduled);
} // namespace standin
