#pragma once
#include "book/records/PelmarJSON.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The details editor's form: each editable fact as text ("yes"/"no" for flags), and the facts a save sends, which
// are only those the user changed. Fields left empty send nothing.
namespace company {

using DetailsForm = QMap<QString, QString>;

// The form as the editor opens: the text keys, the flags as "yes"/"no", and the country (`countryCode`: the
// company's, else the rule books' fallback).
DetailsForm initialDetailsForm(const PelmarFacts& facts, const QString& countryCode);

// A typed amount or count: blanks, a currency sign or code and thousands separators are dropped; a sign and one
// decimal point stay ("1,234.50" is 1234.5, "-3" is -3, "R 12 000" is 12000). None when it is not a number.
std::optional<double> readNumber(const QString& typed);

struct ChangedFacts {
    PelmarFacts facts;
    QStringList unreadable; // number keys whose text does not read as a number: nothing is saved while any remain
};
// The facts to send: every non-empty form value that differs from the stored text of its key. `fallbackCountry`
// stands in for a company without a country fact.
ChangedFacts changedFacts(const DetailsForm& form, const PelmarFacts& facts, const QString& fallbackCountry);

} // namespace company
