/*
 * Turns each minutes-layout operation into one HTTP request through MinutesAPI and hands back its
 * typed reply. The plain calls build their path and body and return the API's task directly, so
 * errors reach whoever awaits it. Uploads go through sendFile, which first has readyFilePart check
 * the file on a worker and then streams it. resolvePick and saveChoice wrap two of the plain calls
 * and turn exceptions into a log line. The api reference has to outlive every task returned here.
 */
#include "minutes/layout/LayoutCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"

#include <QFileInfo>

namespace minutes {

namespace {
QJsonValue text(const QString& s)
{
    return QJsonValue(s);
}
} // namespace

// ---- Reads ----
QCoro::Task<std::optional<MinutesLayoutData>> minutesLayout(MinutesAPI& api)
{
    return api.get<std::optional<MinutesLayoutData>>(QStringLiteral("minutes/layout"));
}
// Not a coroutine: the path is complete before the call returns, so the reference to transcriptId
// is not needed afterwards. Ids pass through ApiPath before they join an address, queryValue in a
// query and segment inside a path.
QCoro::Task<std::optional<Resolved>> resolvedLayout(MinutesAPI& api, const QString& transcriptId)
{
    return api.get<std::optional<Resolved>>("minutes/layout/resolve?transcriptId=" + ApiPath::queryValue(transcriptId));
}

// ---- Writes with a reply ----
QCoro::Task<std::optional<Resolved>> saveLayoutChoice(MinutesAPI& api, const QString& transcriptId,
                                                      std::optional<QString> templateRef,
                                                      std::optional<QString> letterhead)
{
    MinutesAPI::JsonBody body;
    // The key is inserted whether or not there is a value, with std::nullopt standing for none. A
    // templateRef of "a" without a letterhead still makes a body of two entries.
    body.insert(QStringLiteral("templateRef"), templateRef ? std::optional<QJsonValue>(text(*templateRef)) : std::nullopt);
    body.insert(QStringLiteral("letterhead"), letterhead ? std::optional<QJsonValue>(text(*letterhead)) : std::nullopt);
    return api.send<std::optional<Resolved>>(HttpMethod::Put, "minutes/choice/" + ApiPath::segment(transcriptId),
                                             std::move(body));
}
// Shares its address with setLetterheadMode. Each sends just its own key, and the reply is the
// whole layout.
QCoro::Task<MinutesLayoutData> chooseBuiltinStyle(MinutesAPI& api, const QString& builtin)
{
    return api.send<MinutesLayoutData>(HttpMethod::Put, QStringLiteral("minutes/settings"),
                                       MinutesAPI::JsonBody{{QStringLiteral("builtin"), text(builtin)}});
}
QCoro::Task<MinutesLayoutData> setLetterheadMode(MinutesAPI& api, const QString& mode)
{
    return api.send<MinutesLayoutData>(HttpMethod::Put, QStringLiteral("minutes/settings"),
                                       MinutesAPI::JsonBody{{QStringLiteral("letterheadMode"), text(mode)}});
}
QCoro::Task<MinutesLayoutData> deleteLetterhead(MinutesAPI& api)
{
    return api.send<MinutesLayoutData>(HttpMethod::Delete, QStringLiteral("minutes/letterhead"));
}
// The same request as deleteLetterhead. Only the reply type differs, and the optional gives a JSON
// null somewhere to go.
QCoro::Task<std::optional<MinutesLayoutData>> deleteLetterheadIfAny(MinutesAPI& api)
{
    return api.send<std::optional<MinutesLayoutData>>(HttpMethod::Delete, QStringLiteral("minutes/letterhead"));
}

// ---- Uploads ----
QCoro::Task<MultipartFile> readyFilePart(QString filePath)
{
    // A stat on a slow or network folder, and the type lookup, stay off the GUI thread.
    QCoro::Task<std::optional<MultipartFile>> checking = onWorker([filePath]() -> std::optional<MultipartFile> {
        // The exception is caught on the worker and travels back as an empty optional; the
        // awaiting side throws it anew.
        try {
            return Multipart::filePartFromDisk(filePath);
        } catch (const FileReadError&) {
            return std::nullopt;
        }
    });
    std::optional<MultipartFile> file = co_await checking;
    // The new error carries the bare file name, "plan.docx" for a file picked as
    // "/home/docs/plan.docx".
    if (!file)
        throw FileReadError(QFileInfo(filePath).fileName());
    co_return std::move(*file);
}

namespace {
// The file is checked off the GUI thread before it is streamed up.
template<class Out>
QCoro::Task<Out> sendFile(MinutesAPI& api, QByteArray method, QString path, QString filePath,
                          MinutesAPI::Fields fields = {})
{
    // The strings are taken by value because this coroutine goes on after its caller's arguments
    // are gone. A file that can't be read throws FileReadError here, before a request is made.
    QCoro::Task<MultipartFile> checking = readyFilePart(std::move(filePath));
    MultipartFile file = co_await checking;
    QCoro::Task<Out> sending = api.uploadPart<Out>(std::move(method), std::move(path), std::move(file), std::move(fields));
    co_return co_await sending;
}
} // namespace

QCoro::Task<TemplateOut> uploadTemplate(MinutesAPI& api, QString filePath, QString name, QString meetingKind,
                                        bool isDefault)
{
    // Form fields carry the flag in the form ApiPath::flag gives it, whereas updateTemplate sends
    // a real JSON boolean.
    MinutesAPI::Fields fields{{QStringLiteral("name"), name},
                              {QStringLiteral("meetingKind"), meetingKind},
                              {QStringLiteral("isDefault"), ApiPath::flag(isDefault)}};
    return sendFile<TemplateOut>(api, HttpMethod::Post, QStringLiteral("minutes/templates"), std::move(filePath),
                                 std::move(fields));
}
QCoro::Task<TemplateLookOut> inspectTemplate(MinutesAPI& api, QString filePath)
{
    return sendFile<TemplateLookOut>(api, HttpMethod::Post, QStringLiteral("minutes/templates/inspect"),
                                     std::move(filePath));
}
QCoro::Task<MinutesLayoutData> uploadLetterhead(MinutesAPI& api, QString filePath, bool footer)
{
    MinutesAPI::Fields fields{{QStringLiteral("footer"), ApiPath::flag(footer)}};
    return sendFile<MinutesLayoutData>(api, HttpMethod::Put, QStringLiteral("minutes/letterhead"), std::move(filePath),
                                       std::move(fields));
}
QCoro::Task<LetterheadViewOut> inspectLetterhead(MinutesAPI& api, QString filePath)
{
    return sendFile<LetterheadViewOut>(api, HttpMethod::Post, QStringLiteral("minutes/letterhead/inspect"),
                                       std::move(filePath));
}

// ---- Quiet forms ----
QCoro::Task<std::optional<LayoutPick>> resolvePick(MinutesAPI& api, QString transcriptId)
{
    // Three outcomes have to stay apart: a null reply or a failure gives nullopt, a reply without
    // a choice gives an empty pick, and a saved choice gives its two fields, either of which may
    // itself be absent. A caller that treated nullopt as an empty pick would take a failed lookup
    // for "nothing saved".
    try {
        QCoro::Task<std::optional<Resolved>> reading = resolvedLayout(api, transcriptId);
        const std::optional<Resolved> reply = co_await reading;
        if (!reply)
            co_return std::nullopt;
        if (!reply->choice)
            co_return LayoutPick{};
        co_return LayoutPick{reply->choice->templateRef, reply->choice->letterhead};
    } catch (const std::exception&) {
        qCInfo(lcMinutes) << "layout choice lookup failed";
        co_return std::nullopt;
    }
}
QCoro::Task<void> saveChoice(MinutesAPI& api, QString transcriptId, LayoutPick pick)
{
    // The reply is awaited so that a failure is caught and logged here, but its content is
    // dropped. The caller can't tell a saved choice from a failed one.
    try {
        QCoro::Task<std::optional<Resolved>> saving = saveLayoutChoice(api, transcriptId, pick.templateRef, pick.letterhead);
        co_await saving;
    } catch (const std::exception&) {
        qCInfo(lcMinutes) << "layout choice save failed";
    }
}

// ---- Replies dropped ----
QCoro::Task<void> deleteTemplate(MinutesAPI& api, const QString& templateId)
{
    return api.sendWithoutReply(HttpMethod::Delete, "minutes/templates/" + ApiPath::segment(templateId));
}
// All three values are sent each time, so a caller changing one has to pass the current values of
// the others. The name is trimmed first: " Board " is sent as "Board".
QCoro::Task<void> updateTemplate(MinutesAPI& api, const QString& templateId, const QString& name,
                                 const QString& meetingKind, bool isDefault)
{
    return api.sendWithoutReply(HttpMethod::Patch, "minutes/templates/" + ApiPath::segment(templateId),
                                MinutesAPI::JsonBody{{QStringLiteral("name"), text(name.trimmed())},
                                                     {QStringLiteral("meetingKind"), text(meetingKind)},
                                                     {QStringLiteral("isDefault"), QJsonValue(isDefault)}});
}

} // namespace minutes
