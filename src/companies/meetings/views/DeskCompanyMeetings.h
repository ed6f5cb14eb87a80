#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class KitText;
class MeetingCard;
class PmButton;
class PmEmpty;
class SectionHeadRow;
template<class Row> class KeyedRows;

// The meetings tab of a company: the meetings still to come by date, then the ones held in the record's order,
// each as a card, and the way to plan one. Drawn from the record it is given; a reloaded record is taken in place
// (setDetail): a meeting's card stays while the meeting stays in its section. With the intent "agm" the plan sheet
// opens for an AGM each time the tab comes on screen.
class DeskCompanyMeetings : public QWidget {
    Q_OBJECT
public:
    DeskCompanyMeetings(CompanyTabContext context, const PelmarCompanyDetail& detail,
                        std::optional<PelmarJurisdiction> rules, std::optional<QString> intent,
                        QWidget* parent = nullptr);
    ~DeskCompanyMeetings() override;

    void setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules);
    void setIntent(std::optional<QString> intent) { m_intent = std::move(intent); }
    void openPlanMeeting(const std::optional<QString>& kind = std::nullopt);

    // The cards as shown, top to bottom, and the section labels between them.
    QList<MeetingCard*> cards() const;
    MeetingCard* card(const QString& meetingId) const;
    QStringList sectionLabels() const;
    // "Plan a meeting" where it shows: on the empty state, else beside the line above the cards.
    PmButton* planButton() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The cards of "Upcoming" or "Held" under their label; hidden while it has none.
    struct Section {
        QWidget* box;
        KitText* label;
        std::unique_ptr<KeyedRows<MeetingCard>> cards;
    };
    void showMeetings();
    Section section(const QString& title, QWidget* parent);
    void showSection(Section& section, const QList<PelmarMeeting>& list);
    PmButton* planMeetingButton();

    CompanyTabContext m_context;
    QList<PelmarMeeting> m_meetings;
    std::optional<PelmarFacts> m_facts;
    std::optional<PelmarJurisdiction> m_rules;
    std::optional<QString> m_intent;
    QPointer<QWidget> m_agmSheet; // the plan sheet the AGM intent opened
    PmEmpty* m_empty;
    PmButton* m_emptyPlan;
    SectionHeadRow* m_head;
    PmButton* m_headPlan;
    Section m_upcoming;
    Section m_held;
};
