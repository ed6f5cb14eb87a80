#pragma once
#include "book/JurisdictionRecords.h"
#include "companies/company/CompanyDetailsForm.h"
#include "ui/FormSheet.h"

#include <QCoro/QCoroTask>
#include <functional>

class Clock;
class PelmarJurisdictions;

// "Edit company details": the facts a user may change by hand, as text. Save hands only the changed facts to
// `save`; the sheet closes when that succeeds and otherwise stays open, as typed, with the failure above its
// fields. A number that cannot be read is refused before anything is sent, with the words under its field.
class EditCompanyDetails : public FormSheet {
    Q_OBJECT
public:
    // Sends the facts; gives the failure's text, none on success.
    using Save = std::function<QCoro::Task<std::optional<QString>>(PelmarFacts)>;

    EditCompanyDetails(PelmarFacts facts, PelmarJurisdictions& jurisdictions, const Clock& clock, Save save,
                       QWidget* parent = nullptr);

    const company::DetailsForm& form() const { return m_form; }
    void setFormValue(const QString& key, const QString& value); // as an input would
    void pickCountry(const QString& code);
    QWidget* input(const QString& key) const { return m_inputs.value(key); }

    void save();

private:
    void build();
    std::optional<PelmarJurisdiction> rules() const;
    QWidget* textInput(const QString& key, const QString& placeholder = {});
    QWidget* yesNo(const QString& key);
    QWidget* menu(const QString& key, const QList<QPair<QString, QString>>& options);

    PelmarFacts m_facts;
    PelmarJurisdictions& m_jurisdictions;
    const Clock& m_clock;
    Save m_save;
    company::DetailsForm m_form;
    QWidget* m_fields = nullptr;
    QHash<QString, QWidget*> m_inputs;
};
