/*
 * Turns each company-book operation into one HTTP request: a function builds the path, picks the
 * verb and the reply type, and hands everything to PelmarAPI's get, getData, send or upload. The
 * functions hold no state and contain no co_await, so they are plain functions that return the
 * task PelmarAPI gives them. Their reference parameters are therefore read while the path and body
 * are being put together, before the function returns. Turning one into a coroutine that reads a
 * reference parameter after suspending would require the caller to keep that string alive. Replies
 * and failures reach the caller through the returned task, as nothing is caught or inspected here.
 */
#include "net/PelmarCatalogue.h"

#include "net/ApiPath.h"

namespace pelmar {

namespace {
// Ids go into paths through this helper instead of being joined raw, so that an id containing a
// slash or a question mark cannot change which endpoint the path names. Values that follow a
// question mark go through ApiPath::queryValue instead.
QString seg(const QString& id)
{
    return ApiPath::segment(id);
}
// Spells a switch as the lower-case word used in query strings. Joining a bool to a QString
// directly would not produce these words, so the bodiless actions with an on/off choice call this.
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// The verbs are namespace-scope constants, so they outlive the tasks started with them during the
// normal run of the program. They are built at start-up, which means that no catalogue function
// may be called from the constructor of a global object in another source file: the verb could
// still be unconstructed at that point.
const QByteArray kPost("POST");
const QByteArray kPatch("PATCH");
const QByteArray kPut("PUT");
const QByteArray kDelete("DELETE");
// Base path for the portal calls. Reading, creating and switching the portal use it as it stands
// and differ by verb alone (GET, POST, PATCH), while the code and invitation calls append a
// suffix. A change here moves them all together. The result has no trailing slash, so suffixes
// must begin with one.
QString portalPath(const QString& companyId)
{
    return "/pelmar/companies/" + seg(companyId) + "/board-portal";
}
} // namespace

// ---- Reads ----
QCoro::Task<PelmarJurisdictionsResponse> jurisdictions(PelmarAPI& api)
{
    return api.get<PelmarJurisdictionsResponse>(QStringLiteral("/pelmar/jurisdictions"));
}
// The optional reply type lets the service answer with JSON null, which reaches the caller as an
// empty optional instead of a record. Callers must test it before reading fields. Calls whose type
// is a plain record, such as jurisdictions, offer no such empty result.
QCoro::Task<std::optional<PelmarCompaniesResponse>> companies(PelmarAPI& api)
{
    return api.get<std::optional<PelmarCompaniesResponse>>(QStringLiteral("/pelmar/companies"));
}
QCoro::Task<std::optional<PelmarAttentionResponse>> attention(PelmarAPI& api)
{
    return api.get<std::optional<PelmarAttentionResponse>>(QStringLiteral("/pelmar/attention"));
}
QCoro::Task<std::optional<PelmarCompanyDetail>> company(PelmarAPI& api, const QString& companyId)
{
    return api.get<std::optional<PelmarCompanyDetail>>("/pelmar/companies/" + seg(companyId));
}
QCoro::Task<ReportOut> companyReport(PelmarAPI& api, const QString& companyId)
{
    return api.get<ReportOut>("/pelmar/companies/" + seg(companyId) + "/report");
}
// Reads the same endpoint as team but decodes the reply as PelmarBooksResponse. A change to the
// path or to the reply's shape has to be checked against both functions.
QCoro::Task<PelmarBooksResponse> books(PelmarAPI& api)
{
    return api.get<PelmarBooksResponse>(QStringLiteral("/books"));
}
QCoro::Task<std::optional<InfoRequestsOut>> infoRequests(PelmarAPI& api, const QString& companyId)
{
    return api.get<std::optional<InfoRequestsOut>>("/pelmar/companies/" + seg(companyId) + "/info-requests");
}
QCoro::Task<CertificateOut> personCertificate(PelmarAPI& api, const QString& personId)
{
    return api.get<CertificateOut>("/pelmar/people/" + seg(personId) + "/certificate");
}
QCoro::Task<std::optional<ExtractOut>> meetingExtract(PelmarAPI& api, const QString& meetingId, qint64 n)
{
    // The number is written in plain decimal, so 3 gives "/extract?n=3". Digits and a minus sign
    // need no query encoding, which is why queryValue is not used. The range is not checked here,
    // and zero or a negative value is sent as given.
    return api.get<std::optional<ExtractOut>>("/pelmar/meetings/" + seg(meetingId) + "/extract?n=" + QString::number(n));
}
QCoro::Task<DeskPortalResponse> boardPortal(PelmarAPI& api, const QString& companyId)
{
    return api.get<DeskPortalResponse>(portalPath(companyId));
}
QCoro::Task<BoardPacksResponse> boardPacks(PelmarAPI& api, const QString& companyId)
{
    return api.get<BoardPacksResponse>("/pelmar/companies/" + seg(companyId) + "/board-packs");
}
// Although it is addressed by company and not by pack, the library arrives as a single
// BoardPackResponse, so code that handles a pack can handle this reply too. Compare boardPacks,
// which has a list type of its own.
Task boardLibrary(PelmarAPI& api, const QString& companyId)
{
    return api.get<BoardPackResponse>("/pelmar/companies/" + seg(companyId) + "/board-library");
}
Task boardPack(PelmarAPI& api, const QString& packId)
{
    return api.get<BoardPackResponse>("/pelmar/board-packs/" + seg(packId));
}
QCoro::Task<SurveysOut> boardSurveys(PelmarAPI& api, const QString& companyId)
{
    return api.get<SurveysOut>("/pelmar/companies/" + seg(companyId) + "/board-surveys");
}
QCoro::Task<std::optional<SurveyTemplatesOut>> surveyTemplates(PelmarAPI& api)
{
    return api.get<std::optional<SurveyTemplatesOut>>(QStringLiteral("/pelmar/board-survey-templates"));
}
QCoro::Task<SurveyOut> boardSurvey(PelmarAPI& api, const QString& surveyId)
{
    return api.get<SurveyOut>("/pelmar/board-surveys/" + seg(surveyId));
}
QCoro::Task<std::optional<PelmarPolicyCatalog>> policyCatalog(PelmarAPI& api, const QString& country)
{
    // The country follows the question mark, so it is encoded as a query value and not as a path
    // segment. An empty country still sends the parameter, with nothing after the equals sign.
    return api.get<std::optional<PelmarPolicyCatalog>>("/pelmar/policy-catalog?country=" + ApiPath::queryValue(country));
}
QCoro::Task<SignedRecordOut> signedRecord(PelmarAPI& api, const QString& resolutionId)
{
    return api.get<SignedRecordOut>("/pelmar/board-resolutions/" + seg(resolutionId) + "/signed-record");
}
QCoro::Task<std::optional<AlertsOut>> alertSettings(PelmarAPI& api)
{
    return api.get<std::optional<AlertsOut>>(QStringLiteral("/pelmar/alerts/settings"));
}
// Takes just the members out of the "/books" reply by decoding it as TeamOut. The call is a full
// GET of its own, so a screen that needs both books and team sends two requests.
QCoro::Task<TeamOut> team(PelmarAPI& api)
{
    return api.get<TeamOut>(QStringLiteral("/books"));
}
// Same request as practiceProfile, but a JSON null comes back as an empty optional here. It suits
// callers for whom having no profile is an ordinary case. Keep the two paths equal when editing
// either.
QCoro::Task<std::optional<PracticeOut>> letterheadPractice(PelmarAPI& api)
{
    return api.get<std::optional<PracticeOut>>(QStringLiteral("/practice/profile"));
}
QCoro::Task<PracticeOut> practiceProfile(PelmarAPI& api)
{
    return api.get<PracticeOut>(QStringLiteral("/practice/profile"));
}
// Uses getData because the reply is wanted as raw bytes, not as a decoded JSON record. The caller
// gets the content unparsed and has to know what to do with it.
QCoro::Task<QByteArray> boardBook(PelmarAPI& api, const QString& packId)
{
    return api.getData("/pelmar/board-packs/" + seg(packId) + "/book");
}

// ---- Writes with a fixed POST ----
Task orderItems(PelmarAPI& api, const QString& packId, OrderBody body)
{
    // The body is a by-value parameter that is moved on, so its list of ids is not copied again.
    // The same pattern is used by the other calls that take a body: do not read body after the
    // move.
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/order", std::move(body));
}
// Adds a paper from a meeting's own text, so it is an ordinary JSON send and not an upload. The
// body names the meeting and which of its texts to use, while the path names the pack that
// receives it.
Task addPaperFromMeeting(PelmarAPI& api, const QString& packId, FromMeetingBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/documents/from-meeting",
                                       std::move(body));
}
Task addItem(PelmarAPI& api, const QString& packId, ItemBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/items", std::move(body));
}
Task addComment(PelmarAPI& api, const QString& packId, CommentBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/comments", std::move(body));
}
// Addressed by resolution id alone, without the pack's id, yet the reply is a BoardPackResponse.
// Callers can refresh the pack they show from that reply without a second read.
Task setOutcome(PelmarAPI& api, const QString& resolutionId, OutcomeBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/outcome",
                                       std::move(body));
}
Task addResolution(PelmarAPI& api, const QString& packId, ResolutionBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/resolutions", std::move(body));
}
Task addAction(PelmarAPI& api, const QString& packId, ActionBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/actions", std::move(body));
}
QCoro::Task<PelmarCompanyResponse> addCompany(PelmarAPI& api, NewCompanyBody body)
{
    return api.send<PelmarCompanyResponse>(kPost, QStringLiteral("/pelmar/companies"), std::move(body));
}
QCoro::Task<PelmarCompanyResponse> addCompanyFromRegistry(PelmarAPI& api, FromRegistryBody body)
{
    return api.send<PelmarCompanyResponse>(kPost, QStringLiteral("/pelmar/companies/from-registry"), std::move(body));
}
// Posts to the path that boardPacks reads, so verb and reply type are what tell the two apart: GET
// yields the list, POST yields the single new pack.
Task newPack(PelmarAPI& api, const QString& companyId, NewPackBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/companies/" + seg(companyId) + "/board-packs", std::move(body));
}
QCoro::Task<SurveyOut> newSurvey(PelmarAPI& api, const QString& companyId, SurveyBody body)
{
    return api.send<SurveyOut>(kPost, "/pelmar/companies/" + seg(companyId) + "/board-surveys", std::move(body));
}
QCoro::Task<PolicyOut> draftPolicy(PelmarAPI& api, const QString& companyId, DraftPolicyBody body)
{
    return api.send<PolicyOut>(kPost, "/pelmar/companies/" + seg(companyId) + "/policies", std::move(body));
}
// Takes a bare string instead of a body struct and builds a one-entry map for it. The map key is
// written out in snake case by hand, since there is no member name to derive it from. The text of
// adoptedOn is passed on without a format check.
QCoro::Task<PolicyOut> adoptPolicy(PelmarAPI& api, const QString& policyId, const QString& adoptedOn)
{
    return api.send<PolicyOut>(kPost, "/pelmar/policies/" + seg(policyId) + "/adopt",
                               QMap<QString, QString>{{QStringLiteral("adopted_on"), adoptedOn}});
}

// Sends the code change for the portal as a whole. The variant for one member is newMemberCode,
// which has its own path and takes no body, so a caller cannot choose the code there.
QCoro::Task<DeskPortalResponse> changeGuestCode(PelmarAPI& api, const QString& companyId, ChangeCodeBody body)
{
    return api.send<DeskPortalResponse>(kPost, portalPath(companyId) + "/code", std::move(body));
}

// ---- Multipart uploads ----
Task addPaper(PelmarAPI& api, const QString& packId, MultipartFile file, std::optional<QString> itemId)
{
    // Starts empty and stays empty when no item is given, so the form then carries the file and no
    // item_id field at all. With itemId "a1" the list holds one pair, item_id and a1. An optional
    // that holds an empty string counts as given and is sent as an empty field.
    QList<QPair<QString, QString>> fields;
    if (itemId)
        fields.append({QStringLiteral("item_id"), *itemId});
    // Mind the argument order: upload takes the path first and the verb second, while send takes
    // the verb first and the path second.
    return api.upload<BoardPackResponse>("/pelmar/board-packs/" + seg(packId) + "/documents", kPost, std::move(file),
                                         fields);
}
// Uses PUT on the document's own file path, so the document keeps its id while its content is
// replaced. No form fields are passed, which leaves the paper's name and item to renamePaper and
// movePaper.
Task replacePaperFile(PelmarAPI& api, const QString& documentId, MultipartFile file)
{
    return api.upload<BoardPackResponse>("/pelmar/board-documents/" + seg(documentId) + "/file", kPut, std::move(file));
}
QCoro::Task<PelmarStandingCheck> standingCheck(PelmarAPI& api, MultipartFile file)
{
    return api.upload<PelmarStandingCheck>(QStringLiteral("/pelmar/standing-check"), kPost, std::move(file));
}
// Returns the same record type as standingCheck, but the path ties the reading to one company.
// What was read can then be stored with keepDocumentPeople or keepReadReport, which are separate
// calls.
QCoro::Task<PelmarStandingCheck> readDocument(PelmarAPI& api, const QString& companyId, MultipartFile file)
{
    return api.upload<PelmarStandingCheck>("/pelmar/companies/" + seg(companyId) + "/read-document", kPost,
                                           std::move(file));
}
// First half of a two-step import: the file goes up and rows come back. Those rows have the type
// that ImportBody carries, so the caller can pass the chosen ones to importCompanies. The country
// field is always part of the form, even when the string is empty, unlike the optional field in
// addPaper.
QCoro::Task<ImportPreviewOut> importPreview(PelmarAPI& api, MultipartFile file, const QString& country)
{
    return api.upload<ImportPreviewOut>(QStringLiteral("/pelmar/companies/import/preview"), kPost, std::move(file),
                                        {{QStringLiteral("country"), country}});
}
QCoro::Task<PracticeOut> uploadLogo(PelmarAPI& api, MultipartFile file)
{
    return api.upload<PracticeOut>(QStringLiteral("/practice/logo"), kPut, std::move(file));
}

// ---- Updates ----
Task updatePack(PelmarAPI& api, const QString& packId, PackBody body)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-packs/" + seg(packId), std::move(body));
}
// Shares its verb and path with renamePaper, and the single key in the map decides what changes.
// Sending one key keeps the name out of the request, so a move cannot overwrite a rename made
// elsewhere with an old value. The item id is a required string here, with no way to pass an
// absent one.
Task movePaper(PelmarAPI& api, const QString& documentId, const QString& itemId)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-documents/" + seg(documentId),
                                       QMap<QString, PelmarJSON>{{QStringLiteral("item_id"), PelmarJSON(itemId)}});
}
Task renamePaper(PelmarAPI& api, const QString& documentId, const QString& name)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-documents/" + seg(documentId),
                                       QMap<QString, PelmarJSON>{{QStringLiteral("name"), PelmarJSON(name)}});
}
Task updateItem(PelmarAPI& api, const QString& itemId, ItemBody body)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-items/" + seg(itemId), std::move(body));
}
Task updateResolution(PelmarAPI& api, const QString& resolutionId, ResolutionBody body)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-resolutions/" + seg(resolutionId), std::move(body));
}
QCoro::Task<SurveyOut> updateSurvey(PelmarAPI& api, const QString& surveyId, SurveyBody body)
{
    return api.send<SurveyOut>(kPatch, "/pelmar/board-surveys/" + seg(surveyId), std::move(body));
}
// Sends the text alone under the key content. Adoption has its own call, adoptPolicy, so the date
// is never part of this body.
QCoro::Task<PolicyOut> updatePolicyText(PelmarAPI& api, const QString& policyId, const QString& content)
{
    return api.send<PolicyOut>(kPatch, "/pelmar/policies/" + seg(policyId),
                               QMap<QString, QString>{{QStringLiteral("content"), content}});
}

// One call serves both directions, with the wanted state in the body: true gives {"enabled":true}.
// The brace initialisation needs PortalBody to stay an aggregate, so giving that struct a
// constructor or a second leading member would break or alter this line.
QCoro::Task<DeskPortalResponse> setPortalEnabled(PelmarAPI& api, const QString& companyId, bool enabled)
{
    return api.send<DeskPortalResponse>(kPatch, portalPath(companyId), PortalBody{enabled});
}

// ---- Bodiless actions ----
Task publishPack(PelmarAPI& api, const QString& packId, bool published)
{
    // The wanted state travels in the query and no body is sent. Passing false gives
    // "/publish?published=false", so withdrawing a pack uses the same POST and not a DELETE.
    // Because the state is named outright and not toggled, repeating the call asks for the same
    // result.
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/publish?published=" + flag(published));
}
Task deletePaper(PelmarAPI& api, const QString& documentId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-documents/" + seg(documentId));
}
Task deleteItem(PelmarAPI& api, const QString& itemId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-items/" + seg(itemId));
}
Task resolveComment(PelmarAPI& api, const QString& commentId, bool resolved)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-comments/" + seg(commentId) + "/resolve?resolved=" + flag(resolved));
}
// Opening and closing are two endpoints and not one endpoint with a flag, unlike publishPack.
// There is no check here that the resolution is in a fitting state; any refusal has to come from
// the service.
Task openResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/open");
}
Task closeResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/close");
}
Task deleteResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-resolutions/" + seg(resolutionId));
}
Task markActionDone(PelmarAPI& api, const QString& actionId, bool done)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-actions/" + seg(actionId) + "/done?done=" + flag(done));
}
Task deleteAction(PelmarAPI& api, const QString& actionId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-actions/" + seg(actionId));
}
// Deleting a whole pack leaves no pack to send back, hence the generic JSON reply. Deleting a part
// of one, as deletePaper or deleteItem does, answers with a BoardPackResponse instead.
QCoro::Task<PelmarJSON> deletePack(PelmarAPI& api, const QString& packId)
{
    return api.send<PelmarJSON>(kDelete, "/pelmar/board-packs/" + seg(packId));
}
// Although it acts on a resolution, the reply is generic JSON and not the pack, unlike
// openResolution and closeResolution. A caller that shows the reminder state has to update it by
// other means, such as reading the pack again.
QCoro::Task<PelmarJSON> setReminders(PelmarAPI& api, const QString& resolutionId, bool on)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/reminders?on=" + flag(on));
}
QCoro::Task<PelmarJSON> deleteSurvey(PelmarAPI& api, const QString& surveyId)
{
    return api.send<PelmarJSON>(kDelete, "/pelmar/board-surveys/" + seg(surveyId));
}
QCoro::Task<PelmarJSON> copyPolicyToLibrary(PelmarAPI& api, const QString& policyId)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/policies/" + seg(policyId) + "/to-library");
}
QCoro::Task<PelmarJSON> deletePolicy(PelmarAPI& api, const QString& policyId)
{
    return api.send<PelmarJSON>(kDelete, "/pelmar/policies/" + seg(policyId));
}
QCoro::Task<PelmarJSON> deletePerson(PelmarAPI& api, const QString& personId)
{
    return api.send<PelmarJSON>(kDelete, "/pelmar/people/" + seg(personId));
}
QCoro::Task<PelmarJSON> deleteCharge(PelmarAPI& api, const QString& chargeId)
{
    return api.send<PelmarJSON>(kDelete, "/pelmar/charges/" + seg(chargeId));
}
// A POST on the bare portal path with no body. The reply has the same type as boardPortal, so a
// caller can show the new portal straight from it.
QCoro::Task<DeskPortalResponse> createPortal(PelmarAPI& api, const QString& companyId)
{
    return api.send<DeskPortalResponse>(kPost, portalPath(companyId));
}
// The path holds two ids, and each is encoded separately. Encoding the joined text would also
// escape the slashes between the fixed parts and break the route.
QCoro::Task<DeskPortalResponse> newMemberCode(PelmarAPI& api, const QString& companyId, const QString& memberId)
{
    return api.send<DeskPortalResponse>(kPost, portalPath(companyId) + "/members/" + seg(memberId) + "/code");
}
QCoro::Task<EmailInvitesOut> emailPortalInvites(PelmarAPI& api, const QString& companyId)
{
    return api.send<EmailInvitesOut>(kPost, portalPath(companyId) + "/email-invites");
}
// The status is free text from the caller and is therefore encoded as a query value, where the
// flag-based calls need no encoding. It is not compared with a list of known states here.
QCoro::Task<SurveyOut> setSurveyStatus(PelmarAPI& api, const QString& surveyId, const QString& status)
{
    return api.send<SurveyOut>(kPost, "/pelmar/board-surveys/" + seg(surveyId) + "/status?status=" + ApiPath::queryValue(status));
}
// A POST without a body that asks for a preview of the approval. The approval proper is a separate
// request made by approveMinutes, and nothing here links the two or enforces their order.
QCoro::Task<PelmarApprovalPreview> approvalPreview(PelmarAPI& api, const QString& meetingId)
{
    return api.send<PelmarApprovalPreview>(kPost, "/pelmar/meetings/" + seg(meetingId) + "/approval-preview");
}
QCoro::Task<RefreshOut> refreshCompany(PelmarAPI& api, const QString& companyId)
{
    return api.send<RefreshOut>(kPost, "/pelmar/companies/" + seg(companyId) + "/refresh");
}
// The reply is an optional, unlike the other deletes with a generic JSON reply. A null answer thus
// arrives as an empty optional, so an empty result must not be taken for a failed request.
QCoro::Task<std::optional<PelmarJSON>> deleteCompany(PelmarAPI& api, const QString& companyId)
{
    return api.send<std::optional<PelmarJSON>>(kDelete, "/pelmar/companies/" + seg(companyId));
}
QCoro::Task<InfoRequestDone> acceptInfoRequest(PelmarAPI& api, const QString& requestId)
{
    return api.send<InfoRequestDone>(kPost, "/pelmar/info-requests/" + seg(requestId) + "/accept");
}
QCoro::Task<AlertTestOut> testAlert(PelmarAPI& api)
{
    return api.send<AlertTestOut>(kPost, QStringLiteral("/pelmar/alerts/test"));
}
// The path has no book id, only the member's. Adding a member is inviteToBook, a POST on the
// parent path "/books/members".
QCoro::Task<RemovedOut> removeBookMember(PelmarAPI& api, const QString& memberId)
{
    return api.send<RemovedOut>(kDelete, "/books/members/" + seg(memberId));
}
QCoro::Task<PracticeOut> deleteLogo(PelmarAPI& api)
{
    return api.send<PracticeOut>(kDelete, QStringLiteral("/practice/logo"));
}

// ---- Record writes ----
QCoro::Task<FindOut> searchRegistry(PelmarAPI& api, SearchBody body)
{
    return api.send<FindOut>(kPost, QStringLiteral("/pelmar/registry/search"), std::move(body));
}
QCoro::Task<PelmarRegistryRecord> lookupRegistry(PelmarAPI& api, LookupBody body)
{
    return api.send<PelmarRegistryRecord>(kPost, QStringLiteral("/pelmar/registry/lookup"), std::move(body));
}
QCoro::Task<std::optional<PelmarJSON>> keepDocumentPeople(PelmarAPI& api, const QString& companyId, KeepBody body)
{
    return api.send<std::optional<PelmarJSON>>(kPost, "/pelmar/companies/" + seg(companyId) + "/keep-document", std::move(body));
}
// Sends exactly the request that keepDocumentPeople sends; the reply type is the sole difference.
// A null reply is a PelmarJSON value here and an empty optional there. Merging the two would
// change what one group of callers sees.
QCoro::Task<PelmarJSON> keepReadReport(PelmarAPI& api, const QString& companyId, KeepBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/companies/" + seg(companyId) + "/keep-document", std::move(body));
}
QCoro::Task<ImportOut> importCompanies(PelmarAPI& api, ImportBody body)
{
    return api.send<ImportOut>(kPost, QStringLiteral("/pelmar/companies/import"), std::move(body));
}
QCoro::Task<ChecklistOut> incorporationChecklist(PelmarAPI& api, IncorporationBody body)
{
    return api.send<ChecklistOut>(kPost, QStringLiteral("/pelmar/incorporation-checklist"), std::move(body));
}
// PATCH on the company's own path, which company reads with GET and deleteCompany removes with
// DELETE. The facts go in the body as a map, so several can be changed in one request.
QCoro::Task<PelmarJSON> updateFacts(PelmarAPI& api, const QString& companyId, FactsBody body)
{
    return api.send<PelmarJSON>(kPatch, "/pelmar/companies/" + seg(companyId), std::move(body));
}
QCoro::Task<PelmarJSON> requestAnnualReturn(PelmarAPI& api, const QString& companyId)
{
    // A local struct, because this one-field body is used nowhere else. The field macro must
    // expand to code that is legal inside a function: C++ allows no member templates and no friend
    // functions defined in a local class, so changing the macro that way would break the build
    // here.
    struct KindBody {
        QString kind;
        BOARDLYN_JSON_FIELDS(KindBody, kind)
    };
    // Posts {"kind":"annual_return"} to the same path as prepareFiling. The caller gives nothing
    // but the company, and the kind is fixed here.
    return api.send<PelmarJSON>(kPost, "/pelmar/companies/" + seg(companyId) + "/filings",
                                KindBody{QStringLiteral("annual_return")});
}
QCoro::Task<PelmarJSON> assignCompany(PelmarAPI& api, AssignBody body)
{
    return api.send<PelmarJSON>(kPost, QStringLiteral("/books/assign"), std::move(body));
}
QCoro::Task<PelmarJSON> addPerson(PelmarAPI& api, const QString& companyId, PelmarPersonIn person)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/companies/" + seg(companyId) + "/people", std::move(person));
}
QCoro::Task<PelmarJSON> updatePerson(PelmarAPI& api, const QString& personId, PersonBody body)
{
    return api.send<PelmarJSON>(kPatch, "/pelmar/people/" + seg(personId), std::move(body));
}
// Records the end of a person's role while keeping the person, in contrast to deletePerson, which
// sends a DELETE for the same id. updatePerson can carry a ceasedOn value too, but has to send
// name and role with it.
QCoro::Task<PelmarJSON> ceasePerson(PelmarAPI& api, const QString& personId, CeaseBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/people/" + seg(personId) + "/cease", std::move(body));
}
QCoro::Task<PelmarJSON> transferShares(PelmarAPI& api, const QString& personId, TransferBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/people/" + seg(personId) + "/transfer", std::move(body));
}
QCoro::Task<EmailedOut> askForDetails(PelmarAPI& api, const QString& companyId, AskDetailsBody body)
{
    return api.send<EmailedOut>(kPost, "/pelmar/companies/" + seg(companyId) + "/info-requests", std::move(body));
}
QCoro::Task<PelmarJSON> addCharge(PelmarAPI& api, const QString& companyId, ChargeBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/companies/" + seg(companyId) + "/charges", std::move(body));
}
QCoro::Task<PelmarJSON> setChargeDate(PelmarAPI& api, const QString& chargeId, ChargeDate which, OnBody body)
{
    // Registered gives "/registered" and every other value falls through to "/satisfy", so charge
    // id c7 with Satisfied posts to "/pelmar/charges/c7/satisfy". A third ChargeDate value would
    // need its own branch, or it would be sent as a satisfaction. The suffix is fixed text and is
    // joined without encoding.
    const QString suffix = which == ChargeDate::Registered ? QStringLiteral("/registered") : QStringLiteral("/satisfy");
    return api.send<PelmarJSON>(kPost, "/pelmar/charges/" + seg(chargeId) + suffix, std::move(body));
}
QCoro::Task<PelmarJSON> planMeeting(PelmarAPI& api, const QString& companyId, MeetingBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/companies/" + seg(companyId) + "/meetings", std::move(body));
}
QCoro::Task<PelmarJSON> noticeSent(PelmarAPI& api, const QString& meetingId, NoticeSentBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/meetings/" + seg(meetingId) + "/notice-sent", std::move(body));
}
QCoro::Task<PelmarJSON> saveMinutes(PelmarAPI& api, const QString& meetingId, MinutesBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/meetings/" + seg(meetingId) + "/minutes", std::move(body));
}
QCoro::Task<PelmarJSON> approveMinutes(PelmarAPI& api, const QString& meetingId, ApproveBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/meetings/" + seg(meetingId) + "/approve", std::move(body));
}
// The general form of requestAnnualReturn: same path and verb, with the kind and the details
// chosen by the caller.
QCoro::Task<PelmarJSON> prepareFiling(PelmarAPI& api, const QString& companyId, FilingBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/companies/" + seg(companyId) + "/filings", std::move(body));
}
QCoro::Task<PelmarJSON> markFiled(PelmarAPI& api, const QString& filingId, MarkFiledBody body)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/filings/" + seg(filingId) + "/filed", std::move(body));
}
// The setting's name becomes the JSON key itself, so "email" with false sends {"email":false}. The
// name is not checked here, and a misspelt one goes out as an unknown key. The reply carries the
// settings record, so the caller need not call alertSettings afterwards.
QCoro::Task<AlertsOut> setAlert(PelmarAPI& api, const QString& setting, bool value)
{
    return api.send<AlertsOut>(kPatch, QStringLiteral("/pelmar/alerts/settings"), QMap<QString, bool>{{setting, value}});
}
QCoro::Task<InviteOut> inviteToBook(PelmarAPI& api, InviteBody body)
{
    return api.send<InviteOut>(kPost, QStringLiteral("/books/members"), std::move(body));
}
// PUT sends the whole practice record, where the update calls for packs and people use PATCH.
// Start from the record that practiceProfile returned, so that fields the user did not touch are
// sent with their current values. The logo has its own path.
QCoro::Task<PracticeOut> savePracticeProfile(PelmarAPI& api, PelmarPractice practice)
{
    return api.send<PracticeOut>(kPut, QStringLiteral("/practice/profile"), std::move(practice));
}

} // namespace pelmar
