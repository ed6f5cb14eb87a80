/*
 * Translates role keys to display words by a linear search of one small fixed table, so "member"
 * gives "Shareholder" while "Member" comes back unchanged.
 */
#include "book/PersonRoleLabels.h"

const QList<QPair<QString, QString>>& personRoleLabels()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("director"), QStringLiteral("Director")},
        {QStringLiteral("secretary"), QStringLiteral("Secretary")},
        {QStringLiteral("member"), QStringLiteral("Shareholder")},
        {QStringLiteral("psc"), QStringLiteral("Person with significant control")},
        {QStringLiteral("debenture"), QStringLiteral("Debenture holder")},
    };
    return table;
}

QString personRoleLabel(const QString& role)
{
    for (const auto& [key, label] : personRoleLabels()) {
        if (key == role)
            return label;
    }
    return role;
}
