/*
 * Answers two lookups on a country's rule book, the notice period and the display name of a
 * company type, each with a fallback for types it does not list.
 */
#include "book/JurisdictionRecords.h"

qint64 PelmarJurisdiction::noticeDays(const std::optional<QString>& companyType) const
{
    const auto it = notice.daysByType.constFind(companyType.value_or(QString()));
    return it != notice.daysByType.cend() ? *it : notice.days;
}

std::optional<QString> PelmarJurisdiction::companyTypeLabel(const std::optional<QString>& typeId) const
{
    if (!typeId || typeId->isEmpty())
        return std::nullopt;
    for (const CompanyType& type : companyTypes) {
        if (type.id == *typeId) {
            QString label = type.label;
            // The spaced dash goes first, or its own two spaces would stay beside the new one.
            label.replace(QStringLiteral(" \u2014 "), QStringLiteral(" "));
            label.replace(QChar(0x2014), QLatin1Char(' '));
            return label;
        }
    }
    // Joining and splitting again makes a space inside the id start a new word too.
    QStringList words = typeId->split(QLatin1Char('_')).join(QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}
