/*
 * Collects the details of a new board pack and creates it. When the company has planned meetings,
 * the first is chosen at the start and chooseMeeting fills in title, date and venue from it; the
 * user can edit these or pick another. create reads the fields back into the request, leaving out
 * what is empty, and createPack passes the new pack's id to the callback.
 */
#include "board/views/NewPackSheet.h"

#include "board/BoardForms.h"
#include "book/BoardPackCalls.h"
#include "platform/Clock.h"
#include "platform/TextTrim.h"
#include "ui/DateTimeBox.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"

#include <QHBoxLayout>

namespace {

// Hands the new pack's id on; the sheet may be closed by then, so nothing of it is touched.
QCoro::Task<> createPack(PelmarAPI& api, QString companyId, pelmar::NewPackBody body,
                         std::function<void(const QString&)> onCreated)
{
    const BoardPackResponse reply = co_await pelmar::newPack(api, companyId, std::move(body));
    if (onCreated)
        onCreated(reply.pack.id);
}
} // namespace

NewPackSheet::NewPackSheet(PelmarAPI& api, const Clock& clock, const PelmarCompanyDetail& detail, QString companyId,
                           std::function<void(const QString&)> onCreated, QWidget* parent)
    : FormSheet(QStringLiteral("New board pack"), std::nullopt, false, QStringLiteral("Create pack"),
                QStringLiteral("Creating\u2026"), parent)
    , m_api(api)
    , m_clock(clock)
    , m_companyId(std::move(companyId))
    , m_onCreated(std::move(onCreated))
    , m_planned(board::plannedMeetings(detail.meetings))
{
    setObjectName(QStringLiteral("NewPackSheet"));
    // Without planned meetings there is no menu and m_meetingMenu is not set, which is why
    // chooseMeeting tests it.
    if (!m_planned.isEmpty()) {
        m_meetingMenu = new FormMenu;
        m_meetingMenu->setObjectName(QStringLiteral("NewPackMeeting"));
        QList<FormMenu::Entry> entries;
        for (const PelmarMeeting& meeting : m_planned)
            entries.append({board::meetingLabel(meeting), meeting.id});
        // The empty id stands for "no meeting" throughout this sheet: in the menu, in
        // chooseMeeting and in create.
        entries.append({QStringLiteral("Not linked to a planned meeting"), QString()});
        m_meetingMenu->setEntries(entries);
        addContent(new PmField(QStringLiteral("For which meeting?"), m_meetingMenu,
                               QStringLiteral("Its date, venue and agenda fill in; you can still change them.")));
        connect(m_meetingMenu, &FormMenu::picked, this, &NewPackSheet::chooseMeeting);
    }
    m_title = new PmInput(QStringLiteral("Board Meeting \u2014 20 Nov 2026"));
    m_title->setObjectName(QStringLiteral("NewPackTitle"));
    addContent(new PmField(QStringLiteral("Title"), m_title));

    auto* row = new QWidget;
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(int(pt(12)));
    // Empty until a linked meeting or the user gives the pack a date.
    m_when = new DateTimeBox(m_clock);
    m_when->dayBox()->setObjectName(QStringLiteral("NewPackDay"));
    m_when->timeBox()->setObjectName(QStringLiteral("NewPackTime"));
    columns->addWidget(new PmField(QStringLiteral("Date and time"), m_when), 1, Qt::AlignTop);
    m_venue = new PmInput();
    m_venue->setObjectName(QStringLiteral("NewPackVenue"));
    columns->addWidget(new PmField(QStringLiteral("Venue or link"), m_venue), 1, Qt::AlignTop);
    addContent(row);

    m_agenda = new PmTextArea(104);
    m_agenda->setObjectName(QStringLiteral("NewPackAgenda"));
    m_agendaField = new PmField(QStringLiteral("Agenda"), m_agenda,
                                QStringLiteral("One item per line \u2014 papers go under each item"));
    addContent(m_agendaField);
    m_note = new PmTextArea(56);
    m_note->setObjectName(QStringLiteral("NewPackNote"));
    addContent(new PmField(QStringLiteral("Note to the board"), m_note,
                           QStringLiteral("Optional \u2014 shown at the top of the pack")));
    addErrorLine();

    connect(m_title, &PmInput::textEdited, this, [this] { syncPrimary(); });
    connect(primaryButton(), &PlainPress::clicked, this, &NewPackSheet::create);
    // Called even with no planned meeting, to bring the agenda field into its unlinked state.
    chooseMeeting(m_planned.isEmpty() ? QString() : m_planned.first().id);
    // Needed as well: chooseMeeting returns before its own syncPrimary when no meeting is linked.
    syncPrimary();
}

void NewPackSheet::chooseMeeting(const QString& id)
{
    m_meetingId = id;
    if (m_meetingMenu)
        m_meetingMenu->setValue(id);
    // Points into m_planned, which this method leaves unchanged, so it stays valid to the end of
    // the call.
    const PelmarMeeting* meeting = nullptr;
    for (const PelmarMeeting& planned : m_planned) {
        // An empty id matches nothing, even a planned meeting whose own id is empty.
        if (planned.id == id && !id.isEmpty())
            meeting = &planned;
    }
    // The agenda comes from a meeting with business of its own; without one it is typed here.
    m_agendaField->setVisible(!meeting || meeting->business.value_or(QString()).isEmpty());
    // Going to "not linked" leaves title, date and venue as they stand.
    if (!meeting)
        return;
    // Choosing a meeting overwrites title, date and venue, including what was typed in them. A
    // meeting without a venue empties that field.
    m_title->setText(board::meetingLabel(*meeting));
    // The meeting's day and time are the company's, read in the clock's zone as every other date of the sheet.
    m_when->setValue(board::meetingDateTime(*meeting, m_clock.timeZone()));
    m_venue->setText(meeting->venue.value_or(QString()));
    // The title was just replaced, so the button is judged anew.
    syncPrimary();
}

bool NewPackSheet::ready() const
{
    // The title is the one thing required; one made only of spaces or tabs counts as empty.
    return !trimSpacesAndTabs(m_title->text()).isEmpty();
}

void NewPackSheet::create()
{
    // The same test as the button's, for a call that does not come from it, and a guard against
    // creating the pack twice.
    if (busy() || !ready())
        return;
    pelmar::NewPackBody body;
    body.title = trimSpacesAndTabs(m_title->text());
    // A pack may have no date yet; meetingAt then stays unset. A given date goes as a UTC stamp.
    if (m_when->value())
        body.meetingAt = board::utcStamp(*m_when->value());
    if (!m_venue->text().isEmpty())
        body.venue = m_venue->text();
    // trimmed() also removes line breaks, so a note of blank lines alone is left out.
    const QString note = m_note->text().trimmed();
    if (!note.isEmpty())
        body.note = note;
    // Set only for a linked meeting; edits to the filled-in fields do not undo the link.
    if (!m_meetingId.isEmpty())
        body.pelmarMeetingId = m_meetingId;
    body.agenda = board::agendaItems(m_agenda->text());
    // Id, body and callback go to the coroutine by value, so the request does not depend on the
    // sheet staying open.
    run(createPack(m_api, m_companyId, std::move(body), m_onCreated), {});
}
