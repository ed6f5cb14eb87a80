#include "minutes/layout/LayoutCalls.h"

#include "net/ApiPath.h"

namespace minutes {

namespace {
QJsonValue text(const QString& s)
{
    return QJsonValue(s);
}
// Upload fields carry flags as text.
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

// ---- Reads ----
QCoro::Task<std::optional<MinutesLayoutData>> minutesLayout(MinutesAPI& api)
{
    return api.get<std::optional<MinutesLayoutData>>(QStringLiteral("minutes/layout"));
}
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
    body.insert(QStringLiteral("templateRef"), templateRef ? std::optional<QJsonValue>(text(*templateRef)) : std::nullopt);
    body.insert(QStringLiteral("letterhead"), letterhead ? std::optional<QJsonValue>(text(*letterhead)) : std::nullopt);
    return api.send<std::optional<Resolved>>("PUT", "minutes/choice/" + ApiPath::segment(transcriptId), std::move(body));
}
QCoro::Task<MinutesLayoutData> chooseBuiltinStyle(MinutesAPI& api, const QString& builtin)
{
    return api.send<MinutesLayoutData>("PUT", QStringLiteral("minutes/settings"),
                                       MinutesAPI::JsonBody{{QStringLiteral("builtin"), text(builtin)}});
}
QCoro::Task<MinutesLayoutData> setLetterheadMode(MinutesAPI& api, const QString& mode)
{
    return api.send<MinutesLayoutData>("PUT", QStringLiteral("minutes/settings"),
                                       MinutesAPI::JsonBody{{QStringLiteral("letterheadMode"), text(mode)}});
}
QCoro::Task<MinutesLayoutData> deleteLetterhead(MinutesAPI& api)
{
    return api.send<MinutesLayoutData>("DELETE", QStringLiteral("minutes/letterhead"));
}
QCoro::Task<std::optional<MinutesLayoutData>> deleteLetterheadIfAny(MinutesAPI& api)
{
    return api.send<std::optional<MinutesLayoutData>>("DELETE", QStringLiteral("minutes/letterhead"));
}

// ---- Uploads ----
QCoro::Task<TemplateOut> uploadTemplate(MinutesAPI& api, const QString& filePath, const QString& name,
                                        const QString& meetingKind, bool isDefault)
{
    return api.upload<TemplateOut>("POST", QStringLiteral("minutes/templates"), filePath,
                                   {{QStringLiteral("name"), name},
                                    {QStringLiteral("meetingKind"), meetingKind},
                                    {QStringLiteral("isDefault"), flag(isDefault)}});
}
QCoro::Task<TemplateLookOut> inspectTemplate(MinutesAPI& api, const QString& filePath)
{
    return api.upload<TemplateLookOut>("POST", QStringLiteral("minutes/templates/inspect"), filePath);
}
QCoro::Task<MinutesLayoutData> uploadLetterhead(MinutesAPI& api, const QString& filePath, bool footer)
{
    return api.upload<MinutesLayoutData>("PUT", QStringLiteral("minutes/letterhead"), filePath,
                                         {{QStringLiteral("footer"), flag(footer)}});
}
QCoro::Task<LetterheadViewOut> inspectLetterhead(MinutesAPI& api, const QString& filePath)
{
    return api.upload<LetterheadViewOut>("POST", QStringLiteral("minutes/letterhead/inspect"), filePath);
}

// ---- Replies dropped ----
QCoro::Task<void> deleteTemplate(MinutesAPI& api, const QString& templateId)
{
    return api.sendWithoutReply("DELETE", "minutes/templates/" + ApiPath::segment(templateId));
}
QCoro::Task<void> updateTemplate(MinutesAPI& api, const QString& templateId, const QString& name,
                                 const QString& meetingKind, bool isDefault)
{
    return api.sendWithoutReply("PATCH", "minutes/templates/" + ApiPath::segment(templateId),
                                MinutesAPI::JsonBody{{QStringLiteral("name"), text(name.trimmed())},
                                                     {QStringLiteral("meetingKind"), text(meetingKind)},
                                                     {QStringLiteral("isDefault"), QJsonValue(isDefault)}});
}

} // namespace minutes
