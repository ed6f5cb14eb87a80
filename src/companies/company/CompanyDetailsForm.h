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

struct ChangedFacts {
    PelmarFacts facts;
    QStringList unreadable; // number keys whose text does not read as a number of 0 or more: nothing is saved while any
                            // remain
};
// The facts to send: every non-empty form value that differs from the stored text of its key. `fallbackCountry`
// stands in for a company without a country fact.
ChangedFacts changedFacts(const DetailsForm& form, const PelmarFacts& facts, const QString& fallbackCountry);

} // namespace company
