// A company's governance policies: GET /pelmar/policy-catalog, POST /pelmar/companies/<id>/policies (a draft, slow
// like the service's writer), PATCH and DELETE /pelmar/policies/<id>, its /adopt and /to-library. The policies live
// in the company's page parts, so the company's record carries them.
#include "Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace standin {
namespace {
const QString kPolicyDelayKey = QStringLiteral("pelmar.policyDraftDelay");
const QString kPolicyLibraryKey = QStringLiteral("pelmar.policyLibrary");
constexpr int kPolicyDraftMs = 30000; // the service's writer takes about half a minute

QJsonObject extrasFor(StandIn& server, const QString& companyId)
{
    return server.data().value(kCompanyExtrasKey).toObject().value(companyId).toObject();
}

QJsonArray catalogKinds()
{
    const auto kind = [](const char* id, const char* title, QStringList sections) {
        return QJsonObject{{"kind", id}, {"title", title}, {"sections", QJsonArray::fromStringList(sections)}};
    };
    return QJsonArray{
        kind("board_charter", "Board charter", {"Role of the board", "Composition", "Meetings", "Committees"}),
        kind("code_of_ethics", "Code of ethics", {"Integrity", "Gifts and hospitality", "Reporting concerns"}),
        kind("conflict_of_interest", "Conflict of interest", {"Declarations", "Register", "Recusal"}),
        kind("whistleblowing", "Whistleblowing", {"Channels", "Protection", "Investigation"})};
}

// The policy of `id` and the company holding it, found across every company's parts.
bool findPolicy(StandIn& server, const QString& id, QString* companyId, QJsonObject* policy, qsizetype* index)
{
    const QJsonObject all = server.data().value(kCompanyExtrasKey).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonArray policies = it.value().toObject().value(QStringLiteral("policies")).toArray();
        for (qsizetype i = 0; i < policies.size(); ++i) {
            if (policies.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
                *companyId = it.key();
                *policy = policies.at(i).toObject();
                *index = i;
                return true;
            }
        }
    }
    return false;
}

void storePolicies(StandIn& server, const QString& companyId, const QJsonArray& policies)
{
    QJsonObject extras = extrasFor(server, companyId);
    extras.insert(QStringLiteral("policies"), policies);
    setCompanyExtras(server, companyId, extras);
}

QString policyIdOf(const Request& request)
{
    return QUrl::fromPercentEncoding(request.pathSegments().value(2));
}

// Runs `edit` on the policy named by the path and answers {"policy": …}.
template<class Edit>
Reply editPolicy(StandIn& server, const Request& request, Edit edit)
{
    if (!signedIn(request))
        return Reply::detail(401, QStringLiteral("Not signed in"));
    QString companyId;
    QJsonObject policy;
    qsizetype index = 0;
    if (!findPolicy(server, policyIdOf(request), &companyId, &policy, &index))
        return Reply::detail(404, QStringLiteral("No such policy."));
    if (std::optional<Reply> refused = edit(policy))
        return *refused;
    QJsonArray policies = extrasFor(server, companyId).value(QStringLiteral("policies")).toArray();
    policies.replace(index, policy);
    storePolicies(server, companyId, policies);
    return Reply::json(QJsonObject{{"policy", policy}});
}
} // namespace

void setPolicyDraftDelay(StandIn& server, int ms) { server.data().insert(kPolicyDelayKey, ms); }

QJsonArray policiesInLibrary(StandIn& server) { return server.data().value(kPolicyLibraryKey).toArray(); }

void seedDemoPolicies(StandIn& server)
{
    const QJsonArray instruments{
        QJsonObject{{"id", "ncgc"}, {"name", "Corporate Governance Code 2018"}, {"focus", "Principles 1 to 6"}},
        QJsonObject{{"id", "cama"}, {"name", "Companies Act 2020"}}};
    const QJsonArray policies{
        QJsonObject{{"id", "pol-demo-1"}, {"kind", "code_of_ethics"}, {"title", "Code of ethics"}, {"status", "draft"},
                    {"content", "Code of ethics\n\n1. Purpose\nDirectors act with integrity and in good faith in the "
                                "interests of the company.\n\n2. Gifts and hospitality\nGifts above \u20A650,000 are "
                                "declared to the company secretary within seven days.\n"},
                    {"instruments", instruments}},
        QJsonObject{{"id", "pol-demo-2"}, {"kind", "board_charter"}, {"title", "Board charter"}, {"status", "adopted"},
                    {"adopted_on", "2026-10-09"},
                    {"content", "Board charter\n\n1. Role of the board\nThe board sets the company's strategy and "
                                "oversees its management.\n"},
                    {"instruments", instruments}}};
    storePolicies(server, QStringLiteral("co-006"), policies);
}

void installPolicyRoutes(StandIn& server)
{
    StandIn* s = &server;
    server.route("GET", QStringLiteral("/pelmar/policy-catalog"), [](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        const QJsonArray sectors{QJsonObject{{"id", "general"}, {"label", "General"}},
                                 QJsonObject{{"id", "banking"}, {"label", "Banking"}},
                                 QJsonObject{{"id", "insurance"}, {"label", "Insurance"}}};
        return Reply::json(QJsonObject{{"kinds", catalogKinds()}, {"sectors", sectors}});
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/policies"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        const QJsonObject body = request.json().toObject();
        const QString kind = body.value(QStringLiteral("kind")).toString();
        QString title;
        for (const QJsonValue& value : catalogKinds()) {
            if (value.toObject().value(QStringLiteral("kind")).toString() == kind)
                title = value.toObject().value(QStringLiteral("title")).toString();
        }
        if (title.isEmpty())
            return Reply::detail(422, QStringLiteral("Unknown policy kind."));
        const QString companyId = QUrl::fromPercentEncoding(request.pathSegments().value(2));
        const int next = s->data().value(QStringLiteral("pelmar.nextPolicy")).toInt(1);
        s->data().insert(QStringLiteral("pelmar.nextPolicy"), next + 1);
        QString content = title + QStringLiteral("\n\n1. Purpose\nThis policy sets out how the board works.\n");
        if (body.value(QStringLiteral("notes")).isString())
            content += QStringLiteral("\nSpecific: ") + body.value(QStringLiteral("notes")).toString() + u'\n';
        const QJsonObject policy{
            {"id", QStringLiteral("pol-%1").arg(next)}, {"kind", kind}, {"title", title}, {"status", "draft"},
            {"content", content},
            {"instruments", QJsonArray{QJsonObject{{"id", "ncgc"}, {"name", "Corporate Governance Code 2018"},
                                                   {"focus", "Principles 1 to 6"}},
                                       QJsonObject{{"id", "cama"}, {"name", "Companies Act 2020"}}}}};
        QJsonArray policies = extrasFor(*s, companyId).value(QStringLiteral("policies")).toArray();
        policies.prepend(policy);
        storePolicies(*s, companyId, policies);
        return Reply::json(QJsonObject{{"policy", policy}})
            .after(s->data().value(kPolicyDelayKey).toInt(kPolicyDraftMs));
    });
    server.route("PATCH", QStringLiteral("/pelmar/policies/*"), [s](const Request& request) {
        return editPolicy(*s, request, [&](QJsonObject& policy) -> std::optional<Reply> {
            const QJsonValue content = request.json().toObject().value(QStringLiteral("content"));
            if (!content.isString())
                return Reply::detail(422, QStringLiteral("content must be text"));
            policy.insert(QStringLiteral("content"), content);
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/policies/*/adopt"), [s](const Request& request) {
        return editPolicy(*s, request, [&](QJsonObject& policy) -> std::optional<Reply> {
            const QString day = request.json().toObject().value(QStringLiteral("adopted_on")).toString();
            if (!QDate::fromString(day, Qt::ISODate).isValid())
                return Reply::detail(422, QStringLiteral("adopted_on must be a day"));
            policy.insert(QStringLiteral("status"), QStringLiteral("adopted"));
            policy.insert(QStringLiteral("adopted_on"), day);
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/policies/*/to-library"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        QString companyId;
        QJsonObject policy;
        qsizetype index = 0;
        if (!findPolicy(*s, policyIdOf(request), &companyId, &policy, &index))
            return Reply::detail(404, QStringLiteral("No such policy."));
        QJsonArray library = policiesInLibrary(*s);
        library.append(policy.value(QStringLiteral("id")));
        s->data().insert(kPolicyLibraryKey, library);
        // The board reads it in the company's reference library, as the service's export.
        const QString text = policy.value(QStringLiteral("content")).toString();
        addToBoardLibrary(*s, companyId,
                          QJsonObject{{"id", QStringLiteral("policy-") + policy.value(QStringLiteral("id")).toString()},
                                      {"name", policy.value(QStringLiteral("title")).toString() + QStringLiteral(".pdf")},
                                      {"mime", "application/pdf"}, {"size", text.toUtf8().size()}});
        return Reply::json(QJsonObject{{"ok", true}});
    });
    server.route("DELETE", QStringLiteral("/pelmar/policies/*"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        QString companyId;
        QJsonObject policy;
        qsizetype index = 0;
        if (!findPolicy(*s, policyIdOf(request), &companyId, &policy, &index))
            return Reply::detail(404, QStringLiteral("No such policy."));
        QJsonArray policies = extrasFor(*s, companyId).value(QStringLiteral("policies")).toArray();
        policies.removeAt(index);
        storePolicies(*s, companyId, policies);
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

} // namespace standin
