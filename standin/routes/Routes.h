#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QString>
#include "StandIn.h"

#include <QUrl>

// The service's routes, one installer per area; Seed.cpp calls each from installServiceRoutes().
namespace standin {
class StandIn;

// Company book lists: GET /pelmar/companies, /pelmar/attention (per book, "X-Book" or the caller's own) and
// /pelmar/jurisdictions.
void installBookRoutes(StandIn& server);
// The companies of the caller's book (or of the one "X-Book" opens) with their standing as of the records' day, as
// GET /pelmar/companies gives them.
QJsonArray bookCompanies(StandIn& server, const Request& request);
// The demo book: ~40 companies in three jurisdictions, with their attention items.
void seedDemoBook(StandIn& server);
// The day the company records are read against (deadline levels, standing, the dates filings and people take):
// today unless a test fixes another.
QDate recordsToday(StandIn& server);
void setRecordsToday(StandIn& server, const QDate& day);
// The demo data files, "companies", "attention" or "jurisdictions", as the service would send them.
QByteArray demoBookFile(const QString& name);
// Stores the companies and attention items of one book ("" is the caller's own book).
void setBookCompanies(StandIn& server, const QString& owner, const QJsonArray& companies,
                      const QJsonArray& attention = {});
// The companies list: GET /books, registry search and lookup, both company creates, keep-document, the document
// reading, the client-list import (preview and import) and the incorporation checklist. Stateful over the books.
void installCompaniesRoutes(StandIn& server);
// The books shared with the demo user (a view-only book of a few companies).
void seedDemoShared(StandIn& server);
// What GET /books lists under "shared_with_me", as the service sends it.
void setSharedBooks(StandIn& server, const QJsonArray& books);
// The registry the search and lookup read: {name, rc_number, registration_date, status, company_type}.
void setRegistry(StandIn& server, const QJsonArray& entries);
// What reading a registry document answers: {facts, people}.
void setDocumentReading(StandIn& server, const QJsonObject& reading);
// Sign-in: /login, /register, /auth/firebase, /otp/request, /otp/verify, /password-reset, /refresh, and a fake of
// Google's authorization (/o/oauth2/v2/auth), token (/token) and identity-toolkit endpoints.
void installAuthRoutes(StandIn& server);
// The demo account still waiting for its e-mailed code (pending@boardlyn.test, code 123456).
void seedDemoAuth(StandIn& server);
// The uid of the account whose session token the request bears; a token the stand-in did not hand out is the demo
// user's ("demo-user").
QString accountOfToken(StandIn& server, const Request& request);
// Removes the account and its refresh tokens: signing in with it is refused from then on.
void removeAccount(StandIn& server, const QString& uid);
// File transcription: POST /transcribe/presign-multipart, PUT /_parts/<job>/<n> (the pre-signed part addresses,
// answering an MD5 ETag), POST /transcribe/complete-multipart/<job> (idempotent), start-s3, GET status (uploading
// until completed and started, then pending/processing, then completed), cancel, abort-multipart, merge (the first
// part's job then reports the merged lines), identify-speakers and POST /analyze.
void installTranscriptionRoutes(StandIn& server);
struct TranscriptionSettings {
    qint64 partSize = 5 * 1024 * 1024;
    int pollsToComplete = 2; // status answers until a started job completes
    bool keepBytes = true;   // false: parts are only counted and hashed (large benchmark uploads)
};
TranscriptionSettings& transcriptionSettings(StandIn& server);
// Faults a test switches on for a transcription route (pattern as installed, e.g. "/transcribe/start-s3/*").
struct TranscriptionFault {
    enum class Kind { LostAnswer, ServerError, Slow };
    Kind kind = Kind::LostAnswer;
    int status = 503;  // ServerError
    int delayMs = 0;   // Slow
};
void scriptTranscriptionFault(StandIn& server, const QByteArray& method, const QString& pattern,
                              TranscriptionFault fault, int times = 1);
// The route's own answer, with its body framed as `framing` (the effect still applies).
void scriptTranscriptionFraming(StandIn& server, const QByteArray& method, const QString& pattern,
                                Reply::Framing framing, int times = 1);
// The assembled bytes of a completed upload (empty unless keepBytes) and their size.
QByteArray transcriptionUpload(StandIn& server, const QString& jobID);
qint64 transcriptionUploadSize(StandIn& server, const QString& jobID);
QStringList transcriptionJobs(StandIn& server);
// The user's profile: PATCH /me/name (replies the stored name), DELETE /me (204: the account goes with everything the
// stand-in keeps for its user, and accountDeleted() turns true).
// GET /me reports the kept fields ("email", "display_name", "auto_delete_transcripts").
void installProfileRoutes(StandIn& server);
void seedDemoProfile(StandIn& server);
// The kept profile fields, and a merge of `fields` into them.
QJsonObject profile(StandIn& server);
void setProfile(StandIn& server, const QJsonObject& fields);
bool accountDeleted(StandIn& server);
// The colleagues on the caller's own book, as GET /books lists them under "members" (CompaniesRoutes.cpp); POST
// /books/members adds one as invited and answers its link, DELETE /books/members/<id> removes one (ProfileRoutes.cpp).
QJsonArray bookColleagues(StandIn& server);
void setBookColleagues(StandIn& server, const QJsonArray& members);
// The link the stand-in answers for the `n`th invitation (from 1).
QString bookInviteLink(StandIn& server, int n);
// The deadline alerts GET /pelmar/alerts/settings reports ({"email", "push", "weekly"}, or null) and PATCH changes;
// the number of deadlines POST /pelmar/alerts/test reports (3 unless set).
QJsonValue alertSettings(StandIn& server);
void setAlertSettings(StandIn& server, const QJsonValue& settings);
void setAlertSummaryItems(StandIn& server, int items);
// Application shell: POST /track, GET /me (with "sa_addendum"), POST /me/sa-addendum/accept.
void installAppRoutes(StandIn& server);
// Makes GET /me report a required addendum of this version until it is accepted.
void setPendingAddendum(StandIn& server, const QString& version);
// Meeting library: GET /history (whole meetings; light rows with paging, "company", "kind" and "q" when "light=1"),
// GET/PATCH/DELETE /history/<id>, POST /history, PATCH /me/auto-delete, POST /export (the transcript as a document).
void installLibraryRoutes(StandIn& server);
// The saved meetings, newest first, in the service form.
void setHistory(StandIn& server, const QJsonArray& meetings);
// Whole meetings that other people own and share with the caller, in the same form: GET /history/<id> opens them and
// PATCH saves them where the caller may edit (setMeetingSharing says who may); they are not in the caller's history.
void setOthersMeetings(StandIn& server, const QJsonArray& meetings);
// Minutes layout: GET /minutes/layout, /minutes/layout/resolve, PUT /minutes/choice/<id>, /minutes/settings,
// the template and letterhead uploads, edits, removals and inspections, and /practice/profile and /practice/logo.
void installTemplatesRoutes(StandIn& server);
// The practice profile of one book ("" is the caller's own), in the service's snake-case keys.
void setPractice(StandIn& server, const QString& owner, const QJsonObject& practice);
// The firm's uploaded Word templates (service rows) and its uploaded letterhead (a letterhead object).
void setMinutesTemplates(StandIn& server, const QJsonArray& templates);
void setUploadedLetterhead(StandIn& server, const QJsonObject& letterhead);
// The demo firm's practice details.
void seedDemoTemplates(StandIn& server);
// The company page: GET/PATCH/DELETE /pelmar/companies/<id>, its /refresh, /report and /filings, POST /books/assign
// and POST /pelmar/documents/render, over the books of installBookRoutes.
void installCompanyPageRoutes(StandIn& server);
// People, filings, deadlines, events and obligations of two demo companies' pages.
void seedDemoCompanyPages(StandIn& server);
// The people of a company's record: POST /pelmar/companies/<id>/people, POST /pelmar/people/<id>/cease and
// /transfer, PATCH and DELETE /pelmar/people/<id>, GET /pelmar/people/<id>/certificate, and the charges: POST
// /pelmar/companies/<id>/charges, POST /pelmar/charges/<id>/registered and /satisfy, DELETE /pelmar/charges/<id>.
// A transfer is kept on the record ("transfers") and in its history; a holder left with no shares ceases.
// Stateful over the extras. POST /pelmar/companies/<id>/read-document answers setDocumentReading's reading (or a
// status report of its own) and keeps what each upload carried.
void installCompanyPeopleRoutes(StandIn& server);
// A company's meetings and filings: POST /pelmar/companies/<id>/meetings, POST /pelmar/meetings/<id>/notice-sent,
// /minutes, /approval-preview (the minutes' lines that begin "RESOLVED", no effects) and /approve, GET
// /pelmar/meetings/<id>/extract?n=, POST /pelmar/filings/<id>/filed. Stateful over the extras.
void installCompanyMeetingsRoutes(StandIn& server);
// The files read so far, in order: {file_name, type, bytes (base64)}.
QJsonArray readDocumentUploads(StandIn& server);
// How long after an information request is made its person answers the form (never unless set; 0: at once).
// Accepting the answers puts them on the record: the person's entry gains them, or the person joins the people.
void setInfoRequestAnswerDelay(StandIn& server, int ms);
// A company's demo information requests: one answered and waiting to be accepted, one sent, one accepted.
QJsonArray demoInfoRequests(const QString& companyId);
// The registers the service derives from a company's people, transfers and charges, as the record carries them: a
// member's holding ends and the next begins at each transfer, and a director's shareholding is their holding.
QJsonObject derivedRegisters(const QJsonObject& extras);
// Stores the page parts of one company ("people", "filings", "deadlines", "events", "obligations", "za", "meetings",
// "charges", "policies", and "registers" to stand in for the ones derived from the people).
void setCompanyExtras(StandIn& server, const QString& companyId, const QJsonObject& extras);
QJsonArray history(StandIn& server);
// One whole meeting, the caller's or one shared with them, as GET /history/<id> gives it; empty when neither has it.
QJsonObject savedMeeting(StandIn& server, const QString& id);
// `count` demo meetings, newest first, about 1.8 days apart before `now`.
QJsonArray demoHistory(const QDateTime& now, int count = 210);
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
// What the capture sessions hear, once set (the demo sets it): a notetaker joins `joinAfterMs` after it is sent, a
// running session gains the next of `lines` ({speaker, text}) every `lineEveryMs`, and a stopped one finishes
// `finishAfterMs` later into a saved meeting ("tr-<session id>") holding the lines heard. Without one, sessions move
// only when the client or a test acts on them.
struct CaptureScript {
    QJsonArray lines;
    int lineEveryMs = 4000;
    int joinAfterMs = 8000;
    int finishAfterMs = 4000;
};
void setCaptureScript(StandIn& server, const CaptureScript& script);
void setCalendar(StandIn& server, const QJsonObject& status, const QJsonArray& upcoming);
void setScheduledNotetakers(StandIn& server, const QJsonArray& scheduled);
// The minutes stream's path, for tests that script or read its requests.
inline const QString kMinutesStreamPath = QStringLiteral("/generate-minutes/stream");
// The minutes stream: POST /generate-minutes/stream (401 without a bearer token) answers the demo minutes as
// server-sent events cut into small timed pieces; tests script other answers with minutesStreamReply().
void installMinutesRoutes(StandIn& server);
// One event block: "event: <name>", one "data:" line of compact JSON, a blank line.
QByteArray minutesEvent(const QByteArray& name, const QJsonObject& data);
// The demo stream (connected, progress, heartbeat, chunks, a checking stage, done) and the text its chunks make.
QByteArray demoMinutesStream();
QString demoMinutesText();
// `bytes` in pieces of `size` bytes, every piece after the first sent `pauseMs` later.
QList<Reply::Chunk> cutInto(const QByteArray& bytes, int size, int pauseMs);
// A streamed answer; close it mid-stream with closeMidStream.
Reply minutesStreamReply(QList<Reply::Chunk> chunks, const QByteArray& contentType = "text/event-stream",
                         int status = 200);
// The demo answer's piece size and pause.
void setMinutesStreamPacing(StandIn& server, int chunkSize, int pauseMs);
// Sharing: a meeting's people (GET, and the owner's POST invite and PATCH access change of one share), its editing lock
// (POST takes or renews it for a time to live, 409 with the holder's name while someone else holds it; DELETE gives
// it back), the actions assigned to the caller and the meetings shared with them. Callers are told apart by their
// bearer token (setSharingCaller); any other token is the demo user "u-you". A meeting never set is the demo user's
// own and unshared.
void installSharingRoutes(StandIn& server);
// The sharing of one meeting as its owner sees it, in the service's snake-case keys. An "editor" in it holds the lock
// until released (it does not run out).
void setMeetingSharing(StandIn& server, const QString& meetingId, const QJsonObject& sharing);
// The reply the demo user gets now (with the live lock as "editor").
QJsonObject meetingSharing(StandIn& server, const QString& meetingId);
// Requests bearing `token` come from this user.
void setSharingCaller(StandIn& server, const QByteArray& token, const QString& userId, const QString& name);
// How long a taken or renewed lock lives (120 s unless set).
void setLockTimeToLive(StandIn& server, int milliseconds);
// The caller's assigned actions and the meetings shared with them, in the service's snake-case keys.
void setAssignedActions(StandIn& server, const QJsonArray& items);
QJsonArray assignedActions(StandIn& server);
void setSharedMeetings(StandIn& server, const QJsonArray& items);
// The newest demo meeting shared with two people and four teammates to invite or assign; four assigned actions
// (one overdue, one with an update, one done) and three shared meetings.
void seedDemoSharing(StandIn& server);
// The caller's team: GET /billing/team, its members and invites with the owner's calls on them, leaving, and the
// activity of a period. Stateful; no team until one is set.
void installTeamRoutes(StandIn& server);
// The caller's team status in the service's snake-case keys, or null for none.
void setTeam(StandIn& server, const QJsonValue& status);
QJsonValue teamStatus(StandIn& server);
// The team's members and pending invites, and what GET /billing/team/members answers now.
void setTeamPeople(StandIn& server, const QJsonArray& members, const QJsonArray& invites);
QJsonObject teamPeople(StandIn& server);
// The activity reply of one period ("month", "last" or "year"); a period never set answers no activity, unless the
// team keeps its members' counts (the demo's): then the period's counts are made from them and the feed is the team's
// events, which invitations, access changes and removals add to.
void setTeamActivity(StandIn& server, const QString& period, const QJsonObject& activity);
// The demo user owns a team of four people with one pending invite made eight days ago; the user's counts are their
// saved meetings, the teammates' months of their own, so a member's meetings and every period's figures agree.
void seedDemoTeam(StandIn& server);
// The minutes editor: POST /minutes/download (the minutes rendered as a Word package or a PDF, with their headings,
// emphasis and lists, unless a test set the bytes), POST /ai/word-agent and /ai/word-agent/stream (a short streamed answer, with edits that
// tighten the wordy phrases of the document sent).
void installEditorRoutes(StandIn& server);
void setMinutesDocuments(StandIn& server, const QByteArray& docx, const QByteArray& pdf);
QByteArray storedZip(const QList<QPair<QString, QByteArray>>& files);
// A Word template as a package: `header` and `footer` lines in its header and footer, numbered headings, Cambria as
// the default font and `body` as its paragraphs (the first centred; a "{{MINUTES}}" paragraph is the marker).
QByteArray wordTemplateDocx(const QStringList& header, const QStringList& footer, const QStringList& body);
// One "data: {…}" line of the assistant's stream, with its blank line.
QByteArray wordAgentEvent(const QJsonObject& event);

// The Ask assistant: POST /assistant/chat (multipart: "payload" and an optional "file"), GET and POST /chat-sessions.
// Answers are scripted by the question's words (action items, deadlines, else a meeting summary), with steps, cards
// and links; a set answer or delay replaces them.
void installAssistantRoutes(StandIn& server);
void setAssistantAnswer(StandIn& server, const QJsonValue& answer); // an object; anything else: the scripted ones
void setAssistantDelay(StandIn& server, int ms);
// The file part of the last question ({name, size}), or null when it had none.
QJsonValue assistantFile(StandIn& server);
QJsonArray assistantSessions(StandIn& server);
void setAssistantSessions(StandIn& server, const QJsonArray& sessions);
// Two saved conversations of the demo user.
void seedDemoAssistant(StandIn& server);

// Board packs as the editor changes them (detail, publishing, details, the board book, items, order, papers,
// comments); every change answers the whole pack. Stateful over setBoardPack().
void installBoardPackRoutes(StandIn& server);
// Stores a pack in the service's snake-case keys, by its "id".
void setBoardPack(StandIn& server, const QJsonObject& pack);
QJsonObject boardPack(StandIn& server, const QString& packId);
// The files uploaded as new papers, in order: their names and bytes.
QList<QPair<QString, QByteArray>> boardPaperUploads(StandIn& server);
// A draft pack "bp-demo" of three items and four papers, linked to meeting "mt-1".
QJsonObject demoBoardPack();

// A company's Board tab: the director portal (read, create, turn on or off, new member and guest codes, e-mail
// invites), the board pack list and the reference library. Stateful per company.
void installBoardRoutes(StandIn& server);
// One company's board in the service's snake-case keys: "portal" (absent: none), "members" (the portal's members
// once it is made), "emails" (person id -> address, for the invites), "packs", "board" (names), "library" (a pack).
// Where the company's record holds people, the portal's members, the board's names and the invite addresses are its
// current directors and secretaries (their "email" meta), with codes kept per person.
void setBoard(StandIn& server, const QString& companyId, const QJsonObject& board);
QJsonObject board(StandIn& server, const QString& companyId);
// The demo's board for the demo company co-006: a portal with three directors, packs and a library.
void seedDemoBoard(StandIn& server);
// The names of the company's current directors on record (none when its record holds no people): the board of its
// portal, its packs' list and each of its packs.
QJsonArray boardNames(StandIn& server, const QString& companyId);
// The counts a pack's row in the list carries, made from the pack: papers, readers, attendance, open votes and
// directors' questions still open; none for a pack with nothing in it yet (its row's counts stand).
QJsonObject packCounts(const QJsonObject& pack);
// A company's reference library as the tab and the editor read it (made empty the first time).
QJsonObject boardLibrary(StandIn& server, const QString& companyId);
// Adds `document` to the company's library, in place of one with the same "id".
void addToBoardLibrary(StandIn& server, const QString& companyId, const QJsonObject& document);
// A company's governance policies (kept in its page parts as "policies"): the catalogue, drafting (slow: about 30 s,
// or the delay set), PATCH, adopt, to-library and DELETE.
void installPolicyRoutes(StandIn& server);
void setPolicyDraftDelay(StandIn& server, int ms);
// The ids of the policies shared with the board, one per sharing.
QJsonArray policiesInLibrary(StandIn& server);
// The demo company co-006's policies: a board charter adopted, a code of ethics in draft.
void seedDemoPolicies(StandIn& server);
// Board surveys: GET /pelmar/board-survey-templates, a company's list and create (/pelmar/companies/<id>/board-surveys),
// GET, PATCH and DELETE /pelmar/board-surveys/<id> (GET answers the results) and POST .../status?status=<status>.
// Stateful over setBoardSurveys(): a new survey is a draft whose results have no answers yet.
void installBoardSurveyRoutes(StandIn& server);
// Stores a company's surveys in the service's snake-case keys, in the order the list sends them; a survey's
// "results" are what GET answers (none yet when absent).
void setBoardSurveys(StandIn& server, const QString& companyId, const QJsonArray& surveys);
QJsonArray boardSurveys(StandIn& server, const QString& companyId);
// Two surveys for the demo company co-006: an open evaluation with answers and a draft of declarations.
void seedDemoBoardSurveys(StandIn& server);

// With the demo's content on (the demo seed), a finished transcription tells the demo board meeting and an analysis
// answers its summary and action items; off, both answer short canned texts made from the request.
void setDemoContent(StandIn& server, bool on);
bool demoContent(StandIn& server);

// The answers of POST /pelmar/documents/render (a company document: its title, the company's name, its text) and of
// POST /export (a meeting's transcript, with its minutes when sent): a PDF or a Word package on the letterhead.
Reply companyDocumentReply(StandIn& server, const Request& request);
Reply transcriptExportReply(StandIn& server, const Request& request);
struct Letterhead;
// The letterhead documents of the book `owner` are printed on: the minutes' letterhead when one is chosen (the
// caller's own book), else the practice's typed details; empty when neither is set.
Letterhead documentLetterhead(StandIn& server, const QString& owner);
// The minutes' letterhead as GET /minutes/layout reports it, and one book's practice profile.
QJsonObject minutesLetterhead(StandIn& server);
QJsonObject practiceProfile(StandIn& server, const QString& owner);
// The name of a company of the book `owner`, "" when it holds none of that id.
QString companyNameIn(StandIn& server, const QString& owner, const QString& companyId);
// `text` kept as it is written inside a document's text: no mark in it makes emphasis, a heading or a list.
QString literalText(const QString& text);
// The demo companies' meeting notices drafted from their meetings, as the service drafts them.
void draftDemoNotices(StandIn& server);
// A board pack's book: its meeting, board, agenda and papers, under its title and its company's name.
QString boardBookText(const QJsonObject& pack);
QByteArray boardBookPdf(StandIn& server, const QJsonObject& pack);

// Shared by the routes.
// Where the server's state keeps the books.
inline const QString kBooksKey = QStringLiteral("pelmar.books");
// Where the server's state keeps each company's page parts (people, filings, ...), by company id.
inline const QString kCompanyExtrasKey = QStringLiteral("pelmar.companyExtras");
// Any bearer token counts: the stand-in only tells signed-in callers from the others.
inline bool signedIn(const Request& request)
{
    return request.header("Authorization").startsWith("Bearer ");
}
// The book a request names in "X-Book" (empty: the caller's own).
inline QString bookOwner(const Request& request)
{
    return QString::fromUtf8(request.header("X-Book"));
}
// The path's second segment, percent-decoded: the id in "/transcripts/<id>/…".
inline QString secondSegment(const Request& request)
{
    const QList<QByteArray> segments = request.pathSegments();
    return segments.size() >= 2 ? QUrl::fromPercentEncoding(segments.at(1)) : QString();
}
} // namespace standin
