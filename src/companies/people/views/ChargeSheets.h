/*
 * Declares two form sheets, one that creates a charge for a company and one that sets a date on an
 * existing charge. Both keep the API by reference, so it has to outlive them, and both override
 * ready() with the least they need before sending.
 */
#pragma once
#include "book/JurisdictionRecords.h"
#include "book/PeopleCalls.h"
#include "ui/FormSheet.h"

class Clock;
class DateBox;
class PelmarAPI;
class PmField;
class PmInput;

// Adds a charge to the register of charges.
class AddChargeSheet : public FormSheet {
    Q_OBJECT
public:
    AddChargeSheet(PelmarAPI& api, const Clock& clock, QString companyId, const std::optional<PelmarJurisdiction>& rules,
                   Done done, QWidget* parent = nullptr);
    PmInput* descriptionInput() const { return m_description; }
    PmInput* chargeeInput() const { return m_chargee; }
    PmInput* amountInput() const { return m_amount; }
    DateBox* dateBox() const { return m_date; }
    void add();

protected:
    bool ready() const override;

private:
    PelmarAPI& m_api;
    QString m_companyId;
    Done m_done;
    // Written only when a date is picked; empty means the charge goes out without a creation date.
    QString m_created;
    PmInput* m_description;
    PmInput* m_chargee;
    PmInput* m_amount;
    DateBox* m_date;
};

// Records the day a charge was registered with the registry, or satisfied.
class ChargeDateSheet : public FormSheet {
    Q_OBJECT
public:
    ChargeDateSheet(PelmarAPI& api, const Clock& clock, const QString& title, const std::optional<QString>& hint,
                    QString chargeId, pelmar::ChargeDate which, Done done, QWidget* parent = nullptr);
    DateBox* dateBox() const { return m_date; }
    PmField* dateField() const { return m_field; }
    void save();

protected:
    bool ready() const override { return !m_on.isEmpty(); }

private:
    PelmarAPI& m_api;
    QString m_chargeId;
    pelmar::ChargeDate m_which;
    Done m_done;
    // The date to send: today at first, then the latest pick. ready() refuses an empty one.
    QString m_on;
    PmField* m_field;
    DateBox* m_date;
};
