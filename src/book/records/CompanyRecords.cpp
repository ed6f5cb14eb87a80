/*
 * Joins a record's own fields into its row identity, so editing one of them changes the identity.
 */
#include "book/records/CompanyRecords.h"

QString PelmarDeadline::id() const
{
    return kind + QLatin1Char('-') + title + QLatin1Char('-') + dueDate;
}

QString PelmarAttentionItem::id() const
{
    return companyId + QLatin1Char('-') + kind + QLatin1Char('-') + text + QLatin1Char('-') + dueDate.value_or(QString());
}
