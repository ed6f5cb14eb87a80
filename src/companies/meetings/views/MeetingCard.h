#pragma once
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"
#include "ui/Card.h"

#include <memory>

class PmSmallButton;
class TextLink;

// One meeting of the meetings tab: its date, kind, time, venue and business, its notice and minutes steps with the
// actions that move them on, and its resolutions with their certified extracts once the minutes are approved. It
// holds no state: every action opens a sheet in the window's dialogs, and a change comes back as a new record, which
// setMeeting draws in the same card, in place: a button the record keeps stays the widget it is, the focus with it.
class MeetingCard : public Card {
    Q_OBJECT
public:
    MeetingCard(CompanyTabContext context, PelmarMeeting meeting, QWidget* parent = nullptr);
    ~MeetingCard() override;

    const PelmarMeeting& meeting() const { return m_meeting; }
    // Draws the card's parts again when the record differs from the one shown.
    void setMeeting(const PelmarMeeting& meeting);
    QString noticeText() const;
    QString minutesText() const;
    // The buttons of a step's row, by title, as shown.
    PmSmallButton* button(const QString& title) const;
    QList<TextLink*> extractLinks() const;

    void openNotice();
    void markNoticeSent();
    void readMinutes();
    void editMinutes();
    void approveMinutes();
    void showExtract(qsizetype n);

private:
    struct Parts;
    void showMeeting();
    QWidget* topRow();
    QWidget* stepsBox();
    QWidget* resolutionsBox();

    CompanyTabContext m_context;
    PelmarMeeting m_meeting;
    std::unique_ptr<Parts> m_parts;
};
