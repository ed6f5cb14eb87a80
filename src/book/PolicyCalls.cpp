/*
 * Sends the policy requests and decodes a reply for each of them. Drafting, editing and adopting
 * return the policy as the service now has it in PolicyOut, so the caller can update its view from
 * the reply. Copying to the library and deleting return plain JSON, leaving its reading to the
 * caller.
 */
#include "book/PolicyCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
QString policyPath(const QString& policyId)
{
    return "/pelmar/policies/" + ApiPath::segment(policyId);
}
} // namespace

QCoro::Task<std::optional<PelmarPolicyCatalog>> policyCatalog(PelmarAPI& api, const QString& country)
{
    // The country sits in the query string, hence queryValue() here and segment() for ids in
    // paths.
    return api.get<std::optional<PelmarPolicyCatalog>>("/pelmar/policy-catalog?country=" + ApiPath::queryValue(country));
}
QCoro::Task<PolicyOut> draftPolicy(PelmarAPI& api, const QString& companyId, DraftPolicyBody body)
{
    return api.send<PolicyOut>(HttpMethod::Post, "/pelmar/companies/" + ApiPath::segment(companyId) + "/policies",
                               std::move(body));
}
QCoro::Task<PolicyOut> updatePolicyText(PelmarAPI& api, const QString& policyId, const QString& content)
{
    return api.send<PolicyOut>(HttpMethod::Patch, policyPath(policyId),
                               QMap<QString, QString>{{QStringLiteral("content"), content}});
}
QCoro::Task<PolicyOut> adoptPolicy(PelmarAPI& api, const QString& policyId, const QString& adoptedOn)
{
    // A map brings its own keys, with no record whose field names could supply them, so the
    // snake_case spelling is written out here.
    return api.send<PolicyOut>(HttpMethod::Post, policyPath(policyId) + "/adopt",
                               QMap<QString, QString>{{QStringLiteral("adopted_on"), adoptedOn}});
}
QCoro::Task<PelmarJSON> copyPolicyToLibrary(PelmarAPI& api, const QString& policyId)
{
    return api.send<PelmarJSON>(HttpMethod::Post, policyPath(policyId) + "/to-library");
}
QCoro::Task<PelmarJSON> deletePolicy(PelmarAPI& api, const QString& policyId)
{
    return api.send<PelmarJSON>(HttpMethod::Delete, policyPath(policyId));
}

} // namespace pelmar
