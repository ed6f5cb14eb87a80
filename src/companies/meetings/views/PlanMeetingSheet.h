#pragma once
#include "book/JurisdictionRecords.h"
#include "ui/FormSheet.h"

#include <optional>

class Clock;
class FutureDateBox;
class PelmarAPI;
class PmField;
class PmInput;
class PmTextArea;
class Segmented;
class TimeBox;
class TintedBox;

// Plans one meeting of a company and has the service draft its notice. A general meeting dated inside the notice
// period of the company's rule book gets an amber warning, which never blocks: members may agree to short notice.
// Inputs are public for tests and the screen tool.
class PlanMeetingSheet : public FormSheet {
    Q_OBJECT
public:
    PlanMeetingSheet(PelmarAPI& api, const Clock& clock, QString companyId, std::optional<QString> companyType,
                     std::optional<PelmarJurisdiction> rules, Done done, const std::optional<QString>& kind,
                     QWidget* parent = nullptr);

    QString kind() const { return m_kind; }
    Segmented* kindChoice() const { return m_kindChoice; }
    FutureDateBox* dateBox() const { return m_date; }
    TimeBox* timeBox() const { return m_time; }
    PmField* venueField() const { return m_venueField; }
    PmInput* venueInput() const { return m_venue; }
    PmTextArea* businessArea() const { return m_business; }
    // The notice warning as shown; empty while none shows.
    QString warningText() const;
    void plan();

protected:
    bool ready() const override;

private:
    void sync();

    PelmarAPI& m_api;
    const Clock& m_clock;
    QString m_companyId;
    std::optional<QString> m_companyType;
    std::optional<PelmarJurisdiction> m_rules;
    Done m_done;
    QString m_kind;
    QString m_dateValue;
    QString m_timeValue;
    Segmented* m_kindChoice;
    FutureDateBox* m_date;
    PmField* m_dateField;
    bool m_planTried = false; // the user clicked the grey button
    TimeBox* m_time;
    TintedBox* m_warning = nullptr;
    QWidget* m_warningSlot;
    PmField* m_venueField;
    PmInput* m_venue;
    PmTextArea* m_business;
};
