#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "companies/filings/FilingTexts.h"
#include "ui/FormSheet.h"

#include <QWidget>
#include <optional>

class Clock;
class DateBox;
class FormMenu;
class FutureDateBox;
class KitText;
class PelmarAPI;
class PmField;
class PmInput;
class PmTextArea;
class QMenu;
class QVBoxLayout;

// The second step of preparing a filing: the inputs the chosen kind needs, Back, and "Prepare pack".
class PrepareFilingForm : public FormSheet {
    Q_OBJECT
public:
    PrepareFilingForm(PelmarAPI& api, const Clock& clock, QString companyId,
                      const std::optional<PelmarJurisdiction>& rules, PelmarJurisdiction::FilingKind kind,
                      filings::PrepareForm& form, const QStringList& people, Done done, QWidget* parent = nullptr);

    PmButton* backButton() const { return m_back; }
    PmInput* personInput() const { return m_person; }
    QMenu* peopleMenu() const { return m_peopleMenu; }
    FormMenu* changeMenu() const { return m_change; }
    PmTextArea* detailArea() const { return m_detail; }
    FutureDateBox* effectiveBox() const { return m_effective; }
    void prepare();
    // Carries the failure line over from the form this one replaces.
    void keepError(const QString& text) { showError(text); }
    // Held back while the request of the form it replaced still runs: one pack at a time.
    void setWaiting(bool waiting);

signals:
    void back();

protected:
    bool ready() const override;

private:
    PelmarAPI& m_api;
    QString m_companyId;
    PelmarJurisdiction::FilingKind m_kind;
    filings::PrepareForm& m_form;
    Done m_done;
    PmButton* m_back;
    PmInput* m_person = nullptr;
    QMenu* m_peopleMenu = nullptr;
    FormMenu* m_change = nullptr;
    PmTextArea* m_detail = nullptr;
    FutureDateBox* m_effective = nullptr;
    bool m_waiting = false;
};

// Prepares the pack of one registry filing in two steps on one dialog: the kinds of the company's rule book by
// group, then the inputs the chosen kind needs. What was typed and the last failure survive going back.
class PrepareFilingSheet : public QWidget {
    Q_OBJECT
public:
    PrepareFilingSheet(PelmarAPI& api, const Clock& clock, QString companyId, std::optional<PelmarJurisdiction> rules,
                       QStringList people, FormSheet::Done done, QWidget* parent = nullptr);

    // The kind tiles of the first step, by kind id; empty while the form shows.
    QList<PlainPress*> kindTiles() const;
    PrepareFilingForm* form() const { return m_formSheet; }
    PmSheet* chooser() const { return m_chooser; }
    const filings::PrepareForm& values() const { return m_values; }
    void choose(const PelmarJurisdiction::FilingKind& kind);
    void showKinds();

private:
    PelmarAPI& m_api;
    const Clock& m_clock;
    QString m_companyId;
    std::optional<PelmarJurisdiction> m_rules;
    QStringList m_people;
    FormSheet::Done m_done;
    filings::PrepareForm m_values;
    QString m_lastError;
    QVBoxLayout* m_layout;
    PmSheet* m_chooser = nullptr;
    PrepareFilingForm* m_formSheet = nullptr;
    KitText* m_kindsError = nullptr;

    // A form whose request still runs after Back is kept out of sight until it answers, so its success still closes
    // the dialog and its failure reaches the step shown. Whether one runs is its request's own busy state.
    bool packRunning() const;
    void settle(PrepareFilingForm* form);
};

// Records that a filing was filed: by whom, when (today unless changed, never later) and the registry's reference.
class MarkFiledSheet : public FormSheet {
    Q_OBJECT
public:
    MarkFiledSheet(PelmarAPI& api, const Clock& clock, PelmarFiling filing, const QString& label,
                   const std::optional<PelmarJurisdiction>& rules, Done done, QWidget* parent = nullptr);
    PmField* byField() const { return m_byField; }
    PmInput* byInput() const { return m_by; }
    DateBox* dateBox() const { return m_date; }
    PmField* refField() const { return m_refField; }
    PmInput* refInput() const { return m_ref; }
    void mark();

protected:
    bool ready() const override;

private:
    PelmarAPI& m_api;
    PelmarFiling m_filing;
    Done m_done;
    QString m_on;
    PmField* m_byField;
    PmInput* m_by;
    DateBox* m_date;
    PmField* m_refField;
    PmInput* m_ref;
};
