#pragma once
// The parts of a company's record the stand-in keeps beside the company (people, charges, meetings, filings...),
// each a list of objects with an "id", under kCompanyExtrasKey.
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace standin {

QJsonObject companyExtras(StandIn& server);

// Path segment `index` of the request, decoded; empty when the path is shorter.
QString decodedSegment(const Request& request, int index);

// An item of `part` and where it stands: a negative index is one not stored yet.
struct ExtraItemAt {
    QString companyId;
    qsizetype index = -1;
    QJsonObject item;
};

// The item of `part` with `id`, in whichever company holds it.
std::optional<ExtraItemAt> findExtraItem(StandIn& server, const QString& part, const QString& id);
// Writes the item back in its place, or appends it when it is new.
void storeExtraItem(StandIn& server, const QString& part, const ExtraItemAt& at);
QJsonArray extraPart(StandIn& server, const QString& companyId, const QString& part);
void setExtraPart(StandIn& server, const QString& companyId, const QString& part, const QJsonArray& list);
// A new id for a record part: `prefix` and the next number.
QString newExtraId(StandIn& server, const char* prefix);
// Merges `facts` into the facts of company `companyId` wherever a book holds it; false when none does.
bool mergeCompanyFacts(StandIn& server, const QString& companyId, const QJsonObject& facts);

} // namespace standin
