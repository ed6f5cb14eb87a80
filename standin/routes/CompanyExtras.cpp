#include "routes/CompanyExtras.h"

#include "StandIn.h"

#include <QUrl>

namespace standin {

QJsonObject companyExtras(StandIn& server)
{
    return server.data().value(kCompanyExtrasKey).toObject();
}

QString decodedSegment(const Request& request, int index)
{
    const QList<QByteArray> segments = request.pathSegments();
    return segments.size() > index ? QUrl::fromPercentEncoding(segments.at(index)) : QString();
}

std::optional<ExtraItemAt> findExtraItem(StandIn& server, const QString& part, const QString& id)
{
    const QJsonObject all = companyExtras(server);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonArray list = it.value().toObject().value(part).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(QStringLiteral("id")).toString() == id)
                return ExtraItemAt{it.key(), i, list.at(i).toObject()};
        }
    }
    return std::nullopt;
}

QJsonArray extraPart(StandIn& server, const QString& companyId, const QString& part)
{
    return companyExtras(server).value(companyId).toObject().value(part).toArray();
}

void setExtraPart(StandIn& server, const QString& companyId, const QString& part, const QJsonArray& list)
{
    QJsonObject all = companyExtras(server);
    QJsonObject extras = all.value(companyId).toObject();
    extras.insert(part, list);
    all.insert(companyId, extras);
    server.data().insert(kCompanyExtrasKey, all);
}

void storeExtraItem(StandIn& server, const QString& part, const ExtraItemAt& at)
{
    QJsonArray list = extraPart(server, at.companyId, part);
    if (at.index < 0)
        list.append(at.item);
    else
        list.replace(at.index, at.item);
    setExtraPart(server, at.companyId, part, list);
}

} // namespace standin
