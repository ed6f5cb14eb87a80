/*
 * Keeps record parts in one JSON object under kCompanyExtrasKey, by company id, then part name,
 * then a list of items. Qt's JSON types are values, so a change is made on copies that go back
 * level by level, the outermost last. A route takes an item from findExtraItem, edits its copy and
 * passes it to storeExtraItem; the index holds only while that list keeps its order in between.
 * Facts live apart, in the books under kBooksKey.
 */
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

// Companies are tried in key order and the first match ends the search, so the ids of a part have
// to differ between companies as well as within one.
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

// One counter serves every prefix: after "ev-4" the next "fl-" id is "fl-5". A counter not stored
// yet reads as 0, so numbering starts at 1.
QString newExtraId(StandIn& server, const char* prefix)
{
    const int n = server.data().value(QStringLiteral("pelmar.nextId")).toInt() + 1;
    server.data().insert(QStringLiteral("pelmar.nextId"), n);
    return QString::fromLatin1(prefix) + QString::number(n);
}

bool mergeCompanyFacts(StandIn& server, const QString& companyId, const QJsonObject& facts)
{
    QJsonObject books = server.data().value(kBooksKey).toObject();
    bool found = false;
    // The loop has no early exit, so a company held in several books is updated in each.
    for (auto book = books.begin(); book != books.end(); ++book) {
        QJsonObject held = book.value().toObject();
        QJsonArray companies = held.value(QStringLiteral("companies")).toArray();
        for (qsizetype i = 0; i < companies.size(); ++i) {
            QJsonObject company = companies.at(i).toObject();
            if (company.value(QStringLiteral("id")).toString() != companyId)
                continue;
            QJsonObject kept = company.value(QStringLiteral("facts")).toObject();
            // Facts not named in `facts` stay; a fact under the same key is replaced whole.
            for (auto it = facts.begin(); it != facts.end(); ++it)
                kept.insert(it.key(), it.value());
            company.insert(QStringLiteral("facts"), kept);
            companies.replace(i, company);
            found = true;
        }
        held.insert(QStringLiteral("companies"), companies);
        *book = held;
    }
    server.data().insert(kBooksKey, books);
    return found;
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
