/*
 * Every move between the list and a company page goes through set(), so listeners hear of a
 * transition once at most, after both values are in place.
 */
#include "companies/CompaniesRoute.h"

#include "platform/SetIfChanged.h"

QString CompaniesRoute::identity() const
{
    if (!m_openId)
        return {};
    return *m_openId + QLatin1Char('/') + m_openTab.value_or(QString());
}

void CompaniesRoute::showCompany(const QString& id, const std::optional<QString>& tab)
{
    set(id, tab);
}

void CompaniesRoute::showList()
{
    set(std::nullopt, std::nullopt);
}

bool CompaniesRoute::takePending(const QString& value)
{
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    QStringList pieces;
    if (slash < 0) {
        pieces.append(value);
    } else {
        pieces.append(value.left(slash));
        pieces.append(value.mid(slash + 1));
    }
    // Dropping empty pieces makes "c1/" the same request as "c1", which keeps the start tab;
    // "c1/tax/new" is cut at its first slash only, into "c1" and "tax/new".
    pieces.removeAll(QString());
    if (pieces.isEmpty())
        return false;
    const std::optional<QString> tab = pieces.size() == 2 ? std::optional<QString>(pieces.at(1)) : m_openTab;
    set(pieces.first(), tab);
    return true;
}

void CompaniesRoute::closeForAdd()
{
    set(std::nullopt, m_openTab);
}

void CompaniesRoute::openAdded(const QString& id)
{
    set(id, m_openTab);
}

void CompaniesRoute::set(const std::optional<QString>& id, const std::optional<QString>& tab)
{
    // Both calls run before the test: inside the || a changed id would leave the tab unassigned.
    const bool idChanged = setIfChanged(m_openId, id);
    const bool tabChanged = setIfChanged(m_openTab, tab);
    if (idChanged || tabChanged)
        Q_EMIT changed();
}
