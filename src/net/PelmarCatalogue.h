/*
 * Declares the vocabulary of the company-book service: plain reply and body structs, then the
 * functions that exchange them for HTTP calls through a PelmarAPI. A caller fills a body, passes
 * it by value along with the ids, and awaits the returned task for the reply struct. The macro in
 * each struct repeats its members by name, so a new member has to be added in both places. Task is
 * shorthand for a reply of BoardPackResponse, which most changes inside a board pack return, so
 * one handler can refresh the pack after any of them.
 */
#pragma once
#include "board/portal/DeskPortal.h"
#include "book/CompanyRecords.h"
#include "book/JurisdictionRecords.h"
#include "book/records/BoardPackRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/records/PelmarJSON.h"
#include "book/records/PeopleRecords.h"
#include "book/records/RegistryRecords.h"
#include "book/records/SurveyRecords.h"
#include "net/PelmarAPI.h"

// The typed company-book calls: one function per endpoint, with its verb, path (ids encoded as one segment each),
// body and reply record. Bodies travel in snake case with absent optionals left out.
namespace pelmar {

// ---- Reply records of single screens ----
struct ReportOut { QString report; BOARDLYN_JSON_FIELDS(ReportOut, report) };
// Many replies are an object with one named key around the real content. These small wrappers
// mirror that key, so the member name is part of the wire format: renaming requests would stop it
// matching the reply.
struct InfoRequestsOut { QList<PelmarInfoRequest> requests; BOARDLYN_JSON_FIELDS(InfoRequestsOut, requests) };
struct CertificateOut { QString certificate; BOARDLYN_JSON_FIELDS(CertificateOut, certificate) };
struct ExtractOut { QString extract; BOARDLYN_JSON_FIELDS(ExtractOut, extract) };
struct SurveysOut { QList<BoardSurvey> surveys; BOARDLYN_JSON_FIELDS(SurveysOut, surveys) };
struct SurveyTemplatesOut { QList<BoardSurveyTemplate> templates; BOARDLYN_JSON_FIELDS(SurveyTemplatesOut, templates) };
// Wraps one survey, while SurveysOut wraps a list. Reading, creating, updating and changing the
// status of a survey all answer with this type.
struct SurveyOut { BoardSurvey survey; BOARDLYN_JSON_FIELDS(SurveyOut, survey) };
struct SignedRecordOut { QString title; QString text; QString companyId; BOARDLYN_JSON_FIELDS(SignedRecordOut, title, text, companyId) };
struct AlertsOut { PelmarAlertSettings settings; BOARDLYN_JSON_FIELDS(AlertsOut, settings) };
// A member of the book as listed by team. The name is the one optional part, so a display has to
// fall back on something else, such as the email, when it is absent.
struct TeamMember {
    QString id;
    QString email;
    QString role;
    QString status;
    std::optional<QString> name;
    BOARDLYN_JSON_FIELDS(TeamMember, id, email, role, status, name)
};
// Picks out one key of the "/books" reply, which books decodes in full as another type.
struct TeamOut { QList<TeamMember> members; BOARDLYN_JSON_FIELDS(TeamOut, members) };
// Shared by the profile and logo calls, so saving a profile, uploading a logo and deleting it all
// hand back the complete practice record.
struct PracticeOut { PelmarPractice practice; BOARDLYN_JSON_FIELDS(PracticeOut, practice) };
struct PolicyOut { PelmarPolicy policy; BOARDLYN_JSON_FIELDS(PolicyOut, policy) };
// Splits the outcome into two lists, so a successful call can still leave entries in missing.
// Check that list before reporting that everybody was invited.
struct EmailInvitesOut { QList<QString> sent; QList<QString> missing; BOARDLYN_JSON_FIELDS(EmailInvitesOut, sent, missing) };
// An absent list and an empty one are different values here: the first means the reply gave no
// list, the second that it gave one with no entries. Test the optional before looping over it.
struct RefreshOut { std::optional<QList<QString>> changed; BOARDLYN_JSON_FIELDS(RefreshOut, changed) };
struct InfoRequestDone { QString done; BOARDLYN_JSON_FIELDS(InfoRequestDone, done) };
// The count starts at 0 so that a record built without a reply does not hold an indeterminate
// number. The same reason applies to the false defaults on the bool members below.
struct AlertTestOut { QList<QString> channels; qint64 items = 0; BOARDLYN_JSON_FIELDS(AlertTestOut, channels, items) };
// Has three states. Testing the optional itself only asks whether a value is present, so a reply
// of false still passes such a test; compare the contained value to learn whether the member was
// removed.
struct RemovedOut { std::optional<bool> removed; BOARDLYN_JSON_FIELDS(RemovedOut, removed) };
struct FindOut { QList<PelmarRegistryHit> results; BOARDLYN_JSON_FIELDS(FindOut, results) };
// Both lists can be filled by one call, so an import may succeed in part. A caller should show the
// skipped entries as well as the added ones.
struct ImportOut { QList<QString> added; QList<QString> skipped; BOARDLYN_JSON_FIELDS(ImportOut, added, skipped) };
// The rows have the same type as those in ImportBody, which lets a previewed row go back to the
// service unchanged.
struct ImportPreviewOut { QList<PelmarImportRow> rows; BOARDLYN_JSON_FIELDS(ImportPreviewOut, rows) };
struct ChecklistOut { QString checklist; BOARDLYN_JSON_FIELDS(ChecklistOut, checklist) };
struct EmailedOut { bool emailed = false; BOARDLYN_JSON_FIELDS(EmailedOut, emailed) };
struct InviteOut { QString link; BOARDLYN_JSON_FIELDS(InviteOut, link) };

// ---- Bodies ----
struct OrderBody { QList<QString> items; BOARDLYN_JSON_FIELDS(OrderBody, items) };
// Names the source meeting; the receiving pack is in the path. When itemId is absent the paper is
// sent without an agenda item, as with addPaper.
struct FromMeetingBody {
    QString pelmarMeetingId;
    QString what; // "notice" or "minutes"
    std::optional<QString> itemId;
    BOARDLYN_JSON_FIELDS(FromMeetingBody, pelmarMeetingId, what, itemId)
};
// Used for both adding and updating an item. The title is a plain string and is therefore part of
// every request, so an update that only changes the presenter must still fill in the current
// title, or an empty one is sent.
struct ItemBody {
    QString title;
    std::optional<QString> presenter;
    std::optional<QString> purpose;
    BOARDLYN_JSON_FIELDS(ItemBody, title, presenter, purpose)
};
// With both optionals absent the request holds just the text: {"body":"Agreed"}. A documentId ties
// the comment to a paper and a parentId to another comment; nothing in the struct stops both from
// being set.
struct CommentBody {
    QString body;
    std::optional<QString> documentId;
    std::optional<QString> parentId;
    BOARDLYN_JSON_FIELDS(CommentBody, body, documentId, parentId)
};
struct OutcomeBody { QString outcome; BOARDLYN_JSON_FIELDS(OutcomeBody, outcome) };
// Serves addResolution and updateResolution alike. Only the two optionals can be left out, so an
// update has to carry the title, text, kind and showResults that should hold afterwards. Leaving
// showResults at its default sends false and does not mean "unchanged".
struct ResolutionBody {
    QString title;
    QString text;
    QString kind;
    std::optional<QString> itemId;
    std::optional<QString> closesAt;
    bool showResults = false;
    BOARDLYN_JSON_FIELDS(ResolutionBody, title, text, kind, itemId, closesAt, showResults)
};
struct ActionBody {
    QString title;
    std::optional<QString> owner;
    std::optional<QString> dueOn;
    BOARDLYN_JSON_FIELDS(ActionBody, title, owner, dueOn)
};
// Facts are keyed by name, and a QMap keeps one entry per key, so inserting the same fact twice
// keeps the later value.
struct NewCompanyBody { QString name; QMap<QString, PelmarFact> facts; BOARDLYN_JSON_FIELDS(NewCompanyBody, name, facts) };
// Creates a company from its registry number instead of a typed name. The answers use the same
// value type as the facts in NewCompanyBody.
struct FromRegistryBody {
    QString rcNumber;
    QMap<QString, PelmarFact> answers;
    BOARDLYN_JSON_FIELDS(FromRegistryBody, rcNumber, answers)
};
// The agenda is a list of plain texts, since the items have no ids until the pack exists. An empty
// agenda is still sent as an empty list, because only absent optionals are dropped.
struct NewPackBody {
    QString title;
    std::optional<QString> meetingAt;
    std::optional<QString> venue;
    std::optional<QString> note;
    std::optional<QString> pelmarMeetingId;
    QList<QString> agenda;
    BOARDLYN_JSON_FIELDS(NewPackBody, title, meetingAt, venue, note, pelmarMeetingId, agenda)
};
// The subset of NewPackBody that can be changed later. It has no agenda and no meeting link, so
// items are edited through addItem, updateItem, deleteItem and orderItems. An optional left absent
// is missing from the request and cannot by itself ask for a value to be cleared.
struct PackBody {
    QString title;
    std::optional<QString> meetingAt;
    std::optional<QString> venue;
    std::optional<QString> note;
    BOARDLYN_JSON_FIELDS(PackBody, title, meetingAt, venue, note)
};
// Carries the full question list for both creating and updating a survey. An update built with an
// empty list sends that empty list, so copy the present questions in first.
struct SurveyBody {
    QString title;
    std::optional<QString> intro;
    bool anonymous = false;
    QList<BoardQuestion> questions;
    BOARDLYN_JSON_FIELDS(SurveyBody, title, intro, anonymous, questions)
};
struct DraftPolicyBody {
    QString kind;
    QString sector;
    std::optional<QString> notes;
    BOARDLYN_JSON_FIELDS(DraftPolicyBody, kind, sector, notes)
};
struct SearchBody { QString query; BOARDLYN_JSON_FIELDS(SearchBody, query) };
struct LookupBody { QString rcNumber; BOARDLYN_JSON_FIELDS(LookupBody, rcNumber) };
// Both parts are sent even when empty, so a document that yielded people but no facts gives a
// filled list and an empty object. Used by the two keep-document calls.
struct KeepBody {
    QList<PelmarPersonIn> people;
    QMap<QString, PelmarFact> facts;
    BOARDLYN_JSON_FIELDS(KeepBody, people, facts)
};
// The check is off unless the caller switches it on, and the choice applies to the whole batch and
// not to single rows.
struct ImportBody { QList<PelmarImportRow> rows; bool verifyCac = false; BOARDLYN_JSON_FIELDS(ImportBody, rows, verifyCac) };
struct IncorporationBody {
    QString proposedName;
    QString companyType;
    std::optional<QString> shareCapital;
    QString country;
    BOARDLYN_JSON_FIELDS(IncorporationBody, proposedName, companyType, shareCapital, country)
};
struct FactsBody { QMap<QString, PelmarFact> facts; BOARDLYN_JSON_FIELDS(FactsBody, facts) };
// When userId is absent the request names the company alone, which differs from sending an empty
// string as the user.
struct AssignBody { QString companyId; std::optional<QString> userId; BOARDLYN_JSON_FIELDS(AssignBody, companyId, userId) };
// Values in meta are free-form JSON, so they may differ in type from key to key. The map is not
// optional and is sent even when empty, so an update should begin from the person's present
// entries.
struct PersonBody {
    QString name;
    QString role;
    std::optional<QString> appointedOn;
    std::optional<QString> ceasedOn;
    QMap<QString, PelmarJSON> meta;
    BOARDLYN_JSON_FIELDS(PersonBody, name, role, appointedOn, ceasedOn, meta)
};
struct CeaseBody { QString ceasedOn; BOARDLYN_JSON_FIELDS(CeaseBody, ceasedOn) };
// The giver is the person in the path, so the body names just the receiver. The share count is a
// double: whole numbers stay exact up to 9007199254740992, and fractions are possible. The default
// of 0 is sent if the caller forgets to set it.
struct TransferBody { QString toName; double shares = 0; QString on; BOARDLYN_JSON_FIELDS(TransferBody, toName, shares, on) };
struct AskDetailsBody {
    QString kind;
    QString personName;
    std::optional<QString> email;
    BOARDLYN_JSON_FIELDS(AskDetailsBody, kind, personName, email)
};
struct ChargeBody {
    QString description;
    std::optional<QString> chargee;
    std::optional<QString> amount;
    std::optional<QString> createdOn;
    BOARDLYN_JSON_FIELDS(ChargeBody, description, chargee, amount, createdOn)
};
struct OnBody { QString on; BOARDLYN_JSON_FIELDS(OnBody, on) };
struct MeetingBody {
    QString kind;
    QString meetingDate;
    std::optional<QString> meetingTime;
    std::optional<QString> venue;
    std::optional<QString> business;
    BOARDLYN_JSON_FIELDS(MeetingBody, kind, meetingDate, meetingTime, venue, business)
};
struct NoticeSentBody { QString channel; BOARDLYN_JSON_FIELDS(NoticeSentBody, channel) };
struct MinutesBody { QString minutes; BOARDLYN_JSON_FIELDS(MinutesBody, minutes) };
// For both lists, absent and empty are different requests: an absent list is left out of the body,
// while an empty one is sent as []. Set the optional only when the caller has really made a
// choice.
struct ApproveBody {
    QString approvedBy;
    std::optional<QList<QString>> resolutions;
    std::optional<QList<PelmarEffect>> effects;
    BOARDLYN_JSON_FIELDS(ApproveBody, approvedBy, resolutions, effects)
};
// One shape for several kinds of filing, so only the kind is mandatory and which of the others
// matter depends on it. With the rest absent the body is the kind alone, as requestAnnualReturn
// sends it.
struct FilingBody {
    QString kind;
    std::optional<QString> meetingId;
    std::optional<QString> person;
    std::optional<QString> change;
    std::optional<QString> effective;
    std::optional<QString> detail;
    BOARDLYN_JSON_FIELDS(FilingBody, kind, meetingId, person, change, effective, detail)
};
struct MarkFiledBody {
    QString filedBy;
    QString filedOn;
    std::optional<QString> cacReference;
    BOARDLYN_JSON_FIELDS(MarkFiledBody, filedBy, filedOn, cacReference)
};
// Defaults to disabled, so a body that nobody filled in asks for the portal to be switched off and
// not on. setPortalEnabled sets the value by position.
struct PortalBody { bool enabled = false; BOARDLYN_JSON_FIELDS(PortalBody, enabled) };
// No code asks the service to make one up: the body is then {}.
struct ChangeCodeBody { std::optional<QString> code; BOARDLYN_JSON_FIELDS(ChangeCodeBody, code) };
struct InviteBody { QString email; QString role; BOARDLYN_JSON_FIELDS(InviteBody, email, role) };

// Chooses which date setChargeDate records. The value is never sent as a number or a word; it
// selects the last part of the path, so the enumerators can be reordered freely.
enum class ChargeDate { Registered, Satisfied };

using Task = QCoro::Task<BoardPackResponse>;

// ---- Reads ----
QCoro::Task<PelmarJurisdictionsResponse> jurisdictions(PelmarAPI& api);
// Replies wrapped in an optional may come back empty, and the caller must check before use. The
// type is part of the call's contract: dropping the optional changes how a null reply is treated.
QCoro::Task<std::optional<PelmarCompaniesResponse>> companies(PelmarAPI& api);
QCoro::Task<std::optional<PelmarAttentionResponse>> attention(PelmarAPI& api);
QCoro::Task<std::optional<PelmarCompanyDetail>> company(PelmarAPI& api, const QString& companyId);
QCoro::Task<ReportOut> companyReport(PelmarAPI& api, const QString& companyId);
QCoro::Task<PelmarBooksResponse> books(PelmarAPI& api);
QCoro::Task<std::optional<InfoRequestsOut>> infoRequests(PelmarAPI& api, const QString& companyId);
QCoro::Task<CertificateOut> personCertificate(PelmarAPI& api, const QString& personId);
QCoro::Task<std::optional<ExtractOut>> meetingExtract(PelmarAPI& api, const QString& meetingId, qint64 n);
QCoro::Task<DeskPortalResponse> boardPortal(PelmarAPI& api, const QString& companyId);
QCoro::Task<BoardPacksResponse> boardPacks(PelmarAPI& api, const QString& companyId);
// Board library and board pack both return a BoardPackResponse, the first looked up by company id
// and the second by pack id. The two ids are both plain strings, so the compiler will not notice
// if they are swapped.
Task boardLibrary(PelmarAPI& api, const QString& companyId);
Task boardPack(PelmarAPI& api, const QString& packId);
QCoro::Task<SurveysOut> boardSurveys(PelmarAPI& api, const QString& companyId);
QCoro::Task<std::optional<SurveyTemplatesOut>> surveyTemplates(PelmarAPI& api);
QCoro::Task<SurveyOut> boardSurvey(PelmarAPI& api, const QString& surveyId);
QCoro::Task<std::optional<PelmarPolicyCatalog>> policyCatalog(PelmarAPI& api, const QString& country);
QCoro::Task<SignedRecordOut> signedRecord(PelmarAPI& api, const QString& resolutionId);
QCoro::Task<std::optional<AlertsOut>> alertSettings(PelmarAPI& api);
QCoro::Task<TeamOut> team(PelmarAPI& api);
// Differs from practiceProfile only in accepting a null reply as no value.
QCoro::Task<std::optional<PracticeOut>> letterheadPractice(PelmarAPI& api);
QCoro::Task<PracticeOut> practiceProfile(PelmarAPI& api);
QCoro::Task<QByteArray> boardBook(PelmarAPI& api, const QString& packId);

// ---- Writes with a fixed POST ----
Task orderItems(PelmarAPI& api, const QString& packId, OrderBody body);
Task addPaperFromMeeting(PelmarAPI& api, const QString& packId, FromMeetingBody body);
Task addItem(PelmarAPI& api, const QString& packId, ItemBody body);
Task addComment(PelmarAPI& api, const QString& packId, CommentBody body);
Task setOutcome(PelmarAPI& api, const QString& resolutionId, OutcomeBody body);
Task addResolution(PelmarAPI& api, const QString& packId, ResolutionBody body);
Task addAction(PelmarAPI& api, const QString& packId, ActionBody body);
QCoro::Task<PelmarCompanyResponse> addCompany(PelmarAPI& api, NewCompanyBody body);
QCoro::Task<PelmarCompanyResponse> addCompanyFromRegistry(PelmarAPI& api, FromRegistryBody body);
Task newPack(PelmarAPI& api, const QString& companyId, NewPackBody body);
QCoro::Task<SurveyOut> newSurvey(PelmarAPI& api, const QString& companyId, SurveyBody body);
QCoro::Task<PolicyOut> draftPolicy(PelmarAPI& api, const QString& companyId, DraftPolicyBody body);
QCoro::Task<PolicyOut> adoptPolicy(PelmarAPI& api, const QString& policyId, const QString& adoptedOn);
QCoro::Task<DeskPortalResponse> changeGuestCode(PelmarAPI& api, const QString& companyId, ChangeCodeBody body);

// ---- Multipart uploads ----
Task addPaper(PelmarAPI& api, const QString& packId, MultipartFile file, std::optional<QString> itemId);
Task replacePaperFile(PelmarAPI& api, const QString& documentId, MultipartFile file);
QCoro::Task<PelmarStandingCheck> standingCheck(PelmarAPI& api, MultipartFile file);
QCoro::Task<PelmarStandingCheck> readDocument(PelmarAPI& api, const QString& companyId, MultipartFile file);
QCoro::Task<ImportPreviewOut> importPreview(PelmarAPI& api, MultipartFile file, const QString& country);
QCoro::Task<PracticeOut> uploadLogo(PelmarAPI& api, MultipartFile file);

// ---- Updates (PATCH) ----
Task updatePack(PelmarAPI& api, const QString& packId, PackBody body);
// Moves a paper to another agenda item and sends nothing else about it.
Task movePaper(PelmarAPI& api, const QString& documentId, const QString& itemId);
Task renamePaper(PelmarAPI& api, const QString& documentId, const QString& name);
Task updateItem(PelmarAPI& api, const QString& itemId, ItemBody body);
Task updateResolution(PelmarAPI& api, const QString& resolutionId, ResolutionBody body);
QCoro::Task<SurveyOut> updateSurvey(PelmarAPI& api, const QString& surveyId, SurveyBody body);
// The content replaces the policy's text, so pass the complete text and not just the changed part.
QCoro::Task<PolicyOut> updatePolicyText(PelmarAPI& api, const QString& policyId, const QString& content);
QCoro::Task<DeskPortalResponse> setPortalEnabled(PelmarAPI& api, const QString& companyId, bool enabled);

// ---- Bodiless actions ----
Task publishPack(PelmarAPI& api, const QString& packId, bool published);
Task deletePaper(PelmarAPI& api, const QString& documentId);
Task deleteItem(PelmarAPI& api, const QString& itemId);
// Passing false reopens a comment through the same call, so there is no separate function for it.
// publishPack, markActionDone and setReminders treat their bool in the same way.
Task resolveComment(PelmarAPI& api, const QString& commentId, bool resolved);
Task openResolution(PelmarAPI& api, const QString& resolutionId);
Task closeResolution(PelmarAPI& api, const QString& resolutionId);
Task deleteResolution(PelmarAPI& api, const QString& resolutionId);
Task markActionDone(PelmarAPI& api, const QString& actionId, bool done);
Task deleteAction(PelmarAPI& api, const QString& actionId);
QCoro::Task<PelmarJSON> deletePack(PelmarAPI& api, const QString& packId);
QCoro::Task<PelmarJSON> setReminders(PelmarAPI& api, const QString& resolutionId, bool on);
QCoro::Task<PelmarJSON> deleteSurvey(PelmarAPI& api, const QString& surveyId);
QCoro::Task<PelmarJSON> copyPolicyToLibrary(PelmarAPI& api, const QString& policyId);
QCoro::Task<PelmarJSON> deletePolicy(PelmarAPI& api, const QString& policyId);
QCoro::Task<PelmarJSON> deletePerson(PelmarAPI& api, const QString& personId);
QCoro::Task<PelmarJSON> deleteCharge(PelmarAPI& api, const QString& chargeId);
QCoro::Task<DeskPortalResponse> createPortal(PelmarAPI& api, const QString& companyId);
QCoro::Task<DeskPortalResponse> newMemberCode(PelmarAPI& api, const QString& companyId, const QString& memberId);
QCoro::Task<EmailInvitesOut> emailPortalInvites(PelmarAPI& api, const QString& companyId);
QCoro::Task<SurveyOut> setSurveyStatus(PelmarAPI& api, const QString& surveyId, const QString& status);
// Needs nothing but the meeting id, and the minutes are not passed in. Text still being edited has
// to be stored with saveMinutes first if the preview is to reflect it.
QCoro::Task<PelmarApprovalPreview> approvalPreview(PelmarAPI& api, const QString& meetingId);
QCoro::Task<RefreshOut> refreshCompany(PelmarAPI& api, const QString& companyId);
QCoro::Task<std::optional<PelmarJSON>> deleteCompany(PelmarAPI& api, const QString& companyId);
QCoro::Task<InfoRequestDone> acceptInfoRequest(PelmarAPI& api, const QString& requestId);
QCoro::Task<AlertTestOut> testAlert(PelmarAPI& api);
QCoro::Task<RemovedOut> removeBookMember(PelmarAPI& api, const QString& memberId);
QCoro::Task<PracticeOut> deleteLogo(PelmarAPI& api);

// ---- Record writes ----
QCoro::Task<FindOut> searchRegistry(PelmarAPI& api, SearchBody body);
QCoro::Task<PelmarRegistryRecord> lookupRegistry(PelmarAPI& api, LookupBody body);
// The add-company flow takes a JSON null as no value; the registers' report reader takes it as the null value.
QCoro::Task<std::optional<PelmarJSON>> keepDocumentPeople(PelmarAPI& api, const QString& companyId, KeepBody body);
QCoro::Task<PelmarJSON> keepReadReport(PelmarAPI& api, const QString& companyId, KeepBody body);
// Takes the rows directly and not the file, so a caller usually gets them from importPreview and
// may drop some before sending.
QCoro::Task<ImportOut> importCompanies(PelmarAPI& api, ImportBody body);
QCoro::Task<ChecklistOut> incorporationChecklist(PelmarAPI& api, IncorporationBody body);
QCoro::Task<PelmarJSON> updateFacts(PelmarAPI& api, const QString& companyId, FactsBody body);
QCoro::Task<PelmarJSON> requestAnnualReturn(PelmarAPI& api, const QString& companyId);
QCoro::Task<PelmarJSON> assignCompany(PelmarAPI& api, AssignBody body);
QCoro::Task<PelmarJSON> addPerson(PelmarAPI& api, const QString& companyId, PelmarPersonIn person);
QCoro::Task<PelmarJSON> updatePerson(PelmarAPI& api, const QString& personId, PersonBody body);
QCoro::Task<PelmarJSON> ceasePerson(PelmarAPI& api, const QString& personId, CeaseBody body);
QCoro::Task<PelmarJSON> transferShares(PelmarAPI& api, const QString& personId, TransferBody body);
QCoro::Task<EmailedOut> askForDetails(PelmarAPI& api, const QString& companyId, AskDetailsBody body);
QCoro::Task<PelmarJSON> addCharge(PelmarAPI& api, const QString& companyId, ChargeBody body);
// The date itself is in the body, while the enum says which of the charge's two dates it is meant
// for.
QCoro::Task<PelmarJSON> setChargeDate(PelmarAPI& api, const QString& chargeId, ChargeDate which, OnBody body);
QCoro::Task<PelmarJSON> planMeeting(PelmarAPI& api, const QString& companyId, MeetingBody body);
QCoro::Task<PelmarJSON> noticeSent(PelmarAPI& api, const QString& meetingId, NoticeSentBody body);
QCoro::Task<PelmarJSON> saveMinutes(PelmarAPI& api, const QString& meetingId, MinutesBody body);
QCoro::Task<PelmarJSON> approveMinutes(PelmarAPI& api, const QString& meetingId, ApproveBody body);
QCoro::Task<PelmarJSON> prepareFiling(PelmarAPI& api, const QString& companyId, FilingBody body);
QCoro::Task<PelmarJSON> markFiled(PelmarAPI& api, const QString& filingId, MarkFiledBody body);
// One switched setting ("email", "push" or "weekly") per request, sent as a flat object.
QCoro::Task<AlertsOut> setAlert(PelmarAPI& api, const QString& setting, bool value);
QCoro::Task<InviteOut> inviteToBook(PelmarAPI& api, InviteBody body);
// Sends the complete record, so passing a freshly built PelmarPractice with a few fields set also
// sends the others at their defaults.
QCoro::Task<PracticeOut> savePracticeProfile(PelmarAPI& api, PelmarPractice practice);

} // namespace pelmar
