/*
 * Holds the fixed lists that decide how a company fact is labelled, edited and sent. The details
 * form reads editorTextKeys to fill itself, then flagKeys and numberKeys to choose the type of
 * each value it sends; a key in neither list goes out as text. The lists are built on first use
 * and handed out by reference for the rest of the run.
 */
#include "companies/company/CompanyFactKeys.h"

namespace company {

const QList<QPair<QString, QString>>& factLabels()
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("country"), QStringLiteral("Country")},
        {QStringLiteral("rc_number"), QStringLiteral("RC number")},
        {QStringLiteral("company_type"), QStringLiteral("Company type")},
        {QStringLiteral("incorporation_date"), QStringLiteral("Registered")},
        {QStringLiteral("registry_status"), QStringLiteral("Registry status")},
        {QStringLiteral("nature_of_business"), QStringLiteral("Nature of business")},
        {QStringLiteral("registered_office"), QStringLiteral("Registered office")},
        {QStringLiteral("financial_year_end"), QStringLiteral("Financial year end")},
        {QStringLiteral("is_small"), QStringLiteral("Small company")},
        {QStringLiteral("single_member"), QStringLiteral("Single member")},
        {QStringLiteral("last_agm_date"), QStringLiteral("Last AGM")},
        {QStringLiteral("last_return_year"), QStringLiteral("Last annual return")},
        {QStringLiteral("sector"), QStringLiteral("Sector")},
        {QStringLiteral("employees"), QStringLiteral("Employees")},
        {QStringLiteral("vat_registered"), QStringLiteral("VAT registered")},
        {QStringLiteral("dnfbp"), QStringLiteral("Designated non-financial business")},
        {QStringLiteral("e_meetings"), QStringLiteral("Electronic meetings allowed")},
        {QStringLiteral("moi_agm"), QStringLiteral("MOI requires an AGM")},
    };
    return labels;
}

// An exact, case-sensitive search. Keys that are edited but not listed above, such as
// "annual_turnover" or "owner_managed", give an empty label.
QString factLabel(const QString& key)
{
    for (const auto& [k, label] : factLabels()) {
        if (k == key)
            return label;
    }
    return {};
}

// The form shows these as "yes" or "no" and tests this list before the number list, so a key
// placed in both would be sent as a flag.
const QStringList& flagKeys()
{
    static const QStringList keys{QStringLiteral("is_small"),   QStringLiteral("single_member"),
                                  QStringLiteral("vat_registered"), QStringLiteral("dnfbp"),
                                  QStringLiteral("e_meetings"), QStringLiteral("moi_agm"),
                                  QStringLiteral("owner_managed")};
    return keys;
}

// Each of these is also in editorTextKeys: the form opens with the number as text, and the save
// parses it back. A number key added here alone would not be filled in when the editor opens.
const QStringList& numberKeys()
{
    static const QStringList keys{QStringLiteral("employees"), QStringLiteral("last_return_year"),
                                  QStringLiteral("annual_turnover"), QStringLiteral("third_party_liabilities"),
                                  QStringLiteral("beneficial_holders")};
    return keys;
}

// No flag belongs here, because the form adds flags in a pass of its own. The country is left out
// too: the form inserts it separately, with a fallback.
const QStringList& editorTextKeys()
{
    static const QStringList keys{
        QStringLiteral("company_type"),       QStringLiteral("registered_office"),
        QStringLiteral("financial_year_end"), QStringLiteral("last_agm_date"),
        QStringLiteral("last_return_year"),   QStringLiteral("employees"),
        QStringLiteral("sector"),             QStringLiteral("annual_turnover"),
        QStringLiteral("third_party_liabilities"), QStringLiteral("beneficial_holders"),
        QStringLiteral("afs_compiled"),       QStringLiteral("rc_number")};
    return keys;
}

} // namespace company
