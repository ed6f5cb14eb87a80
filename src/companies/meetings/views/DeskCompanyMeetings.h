#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class MeetingCard;
class QVBoxLayout;

// The meetings tab of a company: the meetings still to come by date, then the ones held in the record's order,
// each as a card, and the way to plan one. Drawn from the record it is given; a reloaded record is taken in place
// (setDetail). With the intent "agm" the plan sheet opens for an AGM each time the tab comes on screen.
class DeskCompanyMeetings : public QWidget {
    Q_OBJECT
public:
    DeskCompanyMeetings(CompanyTabContext context, const PelmarCompanyDetail& detail,
                        std::optional<PelmarJurisdiction> rules, std::optional<QString> intent,
                        QWidget* parent = nullptr);

    void setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules);
    void setIntent(std::optional<QString> intent) { m_intent = std::move(intent); }
    void openPlanMeeting(const std::optional<QString>& kind = std::nullopt);

    // The cards as shown, top to bottom, and the section labels between them.
    QList<MeetingCard*> cards() const;
    MeetingCard* card(const QString& meetingId) const;
    QStringList sectionLabels() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    CompanyTabContext m_context;
    QList<PelmarMeeting> m_meetings;
    std::optional<PelmarFacts> m_facts;
    std::optional<PelmarJurisdiction> m_rules;
    std::optional<QString> m_intent;
    QPointer<QWidget> m_agmSheet; // the plan sheet the AGM intent opened
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
};
