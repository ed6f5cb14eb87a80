/*
 * Declares four forms on FormSheet: adding a person, ceasing one, transferring shares and changing
 * an email. Each keeps the API by reference, so the API must outlive the sheet, and holds its ids,
 * person and `Done` callback as members for the request it sends later. Three of them override
 * ready() to say when the form can be sent, while PersonEmailSheet leaves that to FormSheet. The
 * accessors hand out raw pointers to the sheet's widgets, to be used only while the sheet lives.
 */
#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/PeopleRecords.h"
#include "companies/people/PeopleTexts.h"
#include "ui/FormSheet.h"

class Clock;
class DateBox;
class FormMenu;
class PelmarAPI;
class PmField;
class PmInput;
class QMenu;
class Segmented;

// The sheets that add a person to a company's record or change one: each sends one request, then awaits the
// page's reload (`done`) and closes. Inputs are public for tests and the screen tool.

class AddPersonSheet : public FormSheet {
    Q_OBJECT
public:
    AddPersonSheet(PelmarAPI& api, const Clock& clock, QString companyId, std::optional<PelmarJurisdiction> rules,
                   Done done, const std::optional<QString>& role, const QString& isNew, QWidget* parent = nullptr);

    // The live form rather than a snapshot: the reference follows later edits and dangles once the
    // sheet is gone.
    const people::AddPersonForm& form() const { return m_form; }
    Segmented* roleChoice() const { return m_role; }
    Segmented* appointmentChoice() const { return m_isNew; }
    PmInput* nameInput() const { return m_name; }
    PmField* dateField() const { return m_dateField; }
    DateBox* dateBox() const { return m_date; }
    PmInput* emailInput() const { return m_email; }
    PmInput* sharesInput() const { return m_shares; }
    PmField* sharesField() const { return m_sharesField; }
    FormMenu* classMenu() const { return m_class; }
    PmInput* interestInput() const { return m_interest; }
    void add();

protected:
    bool ready() const override;

private:
    void sync();

    PelmarAPI& m_api;
    QString m_companyId;
    std::optional<PelmarJurisdiction> m_rules;
    Done m_done;
    people::AddPersonForm m_form;
    bool m_dateLeft = false; // the user has been to the date and gone on
    // These widget pointers have no initialiser, so the constructor must set each one before an
    // accessor or ready() can use it.
    Segmented* m_role;
    Segmented* m_isNew;
    PmField* m_isNewField;
    PmInput* m_name;
    PmField* m_dateField;
    DateBox* m_date;
    PmField* m_emailField;
    PmInput* m_email;
    QWidget* m_memberRow;
    PmField* m_sharesField;
    PmInput* m_shares;
    FormMenu* m_class;
    PmField* m_interestField;
    PmInput* m_interest;
};

class CeasePersonSheet : public FormSheet {
    Q_OBJECT
public:
    // `rules` has no member here, unlike in AddPersonSheet, so whatever depends on it has to be
    // settled during construction.
    CeasePersonSheet(PelmarAPI& api, const Clock& clock, PelmarPerson person, std::optional<PelmarJurisdiction> rules,
                     Done done, QWidget* parent = nullptr);
    PmField* dateField() const { return m_field; }
    DateBox* dateBox() const { return m_date; }
    QString on() const { return m_on; }
    void record();

protected:
    // An empty m_on stands for no date yet. It starts empty, so the sheet is not ready until
    // something fills it.
    bool ready() const override { return !m_on.isEmpty(); }

private:
    PelmarAPI& m_api;
    PelmarPerson m_person;
    Done m_done;
    QString m_on;
    PmField* m_field;
    DateBox* m_date;
};

class TransferSharesSheet : public FormSheet {
    Q_OBJECT
public:
    TransferSharesSheet(PelmarAPI& api, const Clock& clock, PelmarPerson person, QList<PelmarPerson> members,
                        std::optional<PelmarJurisdiction> rules, Done done, QWidget* parent = nullptr);
    PmInput* toInput() const { return m_to; }
    PmButton* membersButton() const { return m_members; }
    QMenu* membersMenu() const { return m_membersMenu; }
    PmInput* sharesInput() const { return m_shares; }
    PmField* sharesField() const { return m_sharesField; }
    DateBox* dateBox() const { return m_date; }
    double held() const { return m_held; }
    void transfer();

protected:
    bool ready() const override;

private:
    void sync();

    PelmarAPI& m_api;
    PelmarPerson m_person;
    Done m_done;
    // A plain double with no default: the constructor has to set it before held() is read.
    double m_held;
    QString m_on;
    PmInput* m_to;
    // These two start null, unlike the other widgets here, so callers of membersButton() and
    // membersMenu() should check before using them.
    PmButton* m_members = nullptr;
    QMenu* m_membersMenu = nullptr;
    PmField* m_sharesField;
    PmInput* m_shares;
    DateBox* m_date;
};

class PersonEmailSheet : public FormSheet {
    Q_OBJECT
public:
    PersonEmailSheet(PelmarAPI& api, QString companyId, PelmarPerson person, Done done, QWidget* parent = nullptr);
    PmInput* emailInput() const { return m_email; }
    void save();

private:
    PelmarAPI& m_api;
    QString m_companyId;
    PelmarPerson m_person;
    Done m_done;
    PmInput* m_email;
};
