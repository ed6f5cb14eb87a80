/*
 * Turns a company's stored facts into editable text and turns the edited text back into typed
 * facts. The form from initialDetailsForm returns, after editing, to changedFacts, which compares
 * it with the facts and keeps the differences. Both directions use the same text helpers, so an
 * untouched field compares equal and is not sent.
 */
#include "companies/company/CompanyDetailsForm.h"

#include "companies/CompanyText.h"
#include "companies/company/CompanyFactKeys.h"

#include <QRegularExpression>
#include <cmath>

namespace company {

namespace {

// Empty when the key is absent or its value is not a flag, which keeps "not answered" apart from
// "no".
QString flagText(const PelmarFacts& facts, const QString& key)
{
    const auto found = facts.constFind(key);
    if (found == facts.constEnd() || !found->value.flag())
        return {};
    return *found->value.flag() ? QStringLiteral("yes") : QStringLiteral("no");
}

QString storedText(const PelmarFacts& facts, const QString& key)
{
    const auto found = facts.constFind(key);
    return found == facts.constEnd() ? QString() : found->value.text();
}

} // namespace

DetailsForm initialDetailsForm(const PelmarFacts& facts, const QString& countryCode)
{
    DetailsForm form;
    for (const QString& key : editorTextKeys()) {
        if (facts.contains(key))
            form.insert(key, storedText(facts, key));
    }
    for (const QString& key : flagKeys()) {
        const QString text = flagText(facts, key);
        if (!text.isEmpty())
            form.insert(key, text);
    }
    form.insert(QStringLiteral("country"), countryCode);
    return form;
}

ChangedFacts changedFacts(const DetailsForm& form, const PelmarFacts& facts, const QString& fallbackCountry)
{
    ChangedFacts out;
    for (auto it = form.cbegin(); it != form.cend(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        QString stored;
        if (flagKeys().contains(key)) {
            stored = flagText(facts, key);
        } else if (key == QLatin1String("country")) {
            stored = storedText(facts, key);
            // The form may have opened with the fallback. With no country fact and "NG" as the
            // fallback, an untouched "NG" equals this text and is skipped.
            if (stored.isEmpty())
                stored = fallbackCountry;
        } else {
            stored = storedText(facts, key);
        }
        // Emptying a field therefore leaves the stored fact as it is. Unchanged text is skipped
        // before it is parsed, so it never counts as unreadable.
        if (value.isEmpty() || value == stored)
            continue;
        PelmarFact fact;
        if (flagKeys().contains(key)) {
            fact.value = PelmarFactValue(value == QLatin1String("yes"));
        } else if (numberKeys().contains(key)) {
            // For employees stored as "12", a typed "15" is sent as the number 15, while "-5" puts
            // the key among the unreadable ones and sends nothing for it.
            const auto number = companies::readTypedNumber(value);
            // No count, year or amount of the book is below 0.
            if (!number || *number < 0) {
                out.unreadable.append(key);
                continue;
            }
            fact.value = PelmarFactValue(*number);
        } else {
            fact.value = PelmarFactValue(value);
        }
        out.facts.insert(key, fact);
    }
    return out;
}

} // namespace company
