#pragma once
#include "book/records/MeetingRecords.h"
#include "ui/FormSheet.h"

#include <QDateTime>
#include <functional>
#include <optional>

class Clock;
class FormMenu;
class PelmarAPI;
class PmField;
class PmInput;
class PmTextArea;
class DateTimeBox;

// Starts a board pack for one company, filled from one of its planned meetings when the user links it. The new
// pack's id goes to `onCreated`; the pack is filled in its editor.
class NewPackSheet : public FormSheet {
    Q_OBJECT
public:
    NewPackSheet(PelmarAPI& api, const Clock& clock, const PelmarCompanyDetail& detail, QString companyId,
                 std::function<void(const QString&)> onCreated, QWidget* parent = nullptr);

    FormMenu* meetingMenu() const { return m_meetingMenu; }
    PmInput* titleInput() const { return m_title; }
    PmInput* venueInput() const { return m_venue; }
    DateTimeBox* whenBox() const { return m_when; }
    PmField* agendaField() const { return m_agendaField; }
    PmTextArea* agendaInput() const { return m_agenda; }
    PmTextArea* noteInput() const { return m_note; }
    // Links the pack to a planned meeting (empty: none), filling title, date and venue from it.
    void chooseMeeting(const QString& id);
    void create();

protected:
    bool ready() const override;

private:
    PelmarAPI& m_api;
    const Clock& m_clock;
    QString m_companyId;
    std::function<void(const QString&)> m_onCreated;
    QList<PelmarMeeting> m_planned;
    QString m_meetingId;
    FormMenu* m_meetingMenu = nullptr;
    PmInput* m_title;
    PmInput* m_venue;
    DateTimeBox* m_when;
    PmField* m_agendaField;
    PmTextArea* m_agenda;
    PmTextArea* m_note;
};
