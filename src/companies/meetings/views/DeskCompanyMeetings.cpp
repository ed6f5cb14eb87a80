/*
 * Shows a company's meetings as cards in an upcoming and a held section, or an invitation to plan
 * the first one. The constructor builds the widgets once; after that setDetail brings in new
 * records and showMeetings decides what is visible and hands each section its list. Both plan
 * buttons and the AGM intent lead to openPlanMeeting, which opens the sheet in the shared dialogs
 * with the company type and rules held at that moment. The accessors at the end judge by the
 * hidden flags showMeetings and showSection set, so they agree with the last refresh.
 */
#include "companies/meetings/views/DeskCompanyMeetings.h"

#include "book/BookServices.h"
#include "book/views/RecordTabParts.h"
#include "companies/meetings/MeetingTexts.h"
#include "companies/meetings/views/MeetingCard.h"
#include "companies/meetings/views/PlanMeetingSheet.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// One gap for the tab's column, the sections and the cards inside them, so that the blocks sit
// evenly; the two label values below adjust it around a section heading.
constexpr qreal kDmSpacing = 14;
constexpr qreal kLabelSpaceAbove = 6;
constexpr qreal kLabelPullUp = 4;

// The capitals are put into the text itself, not made by the font, so "Held" is handed to the
// label as "HELD".
KitText* meetingsSectionLabel(const QString& title, QWidget* parent)
{
    QFont font = Fonts::figtree(12, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    KitText* label = kitLine(title.toUpper(), font, Palette::placeholder, parent);
    label->setObjectName(QStringLiteral("sectionLabel"));
    return label;
}
} // namespace

DeskCompanyMeetings::DeskCompanyMeetings(CompanyTabContext context, const PelmarCompanyDetail& detail,
                                         std::optional<PelmarJurisdiction> rules, std::optional<QString> intent,
                                         QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_meetings(detail.meetings)
    , m_facts(detail.company.facts)
    , m_rules(std::move(rules))
    , m_intent(std::move(intent))
{
    setObjectName(QStringLiteral("companyMeetings"));
    auto* tabColumn = new QVBoxLayout(this);
    tabColumn->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = newTabContent(this, kDmSpacing);
    QWidget* content = column->parentWidget();
    tabColumn->addWidget(content);
    m_emptyPlan = planMeetingButton();
    m_empty
        = new PmEmpty(QStringLiteral("calendar"), QStringLiteral("No meetings yet"), QString(), {m_emptyPlan}, content);
    m_empty->setObjectName(QStringLiteral("meetingsEmpty"));
    column->addWidget(m_empty);
    m_headPlan = planMeetingButton();
    m_head = new SectionHeadRow(
        QStringLiteral("Notices, minutes and resolutions \u2014 approved minutes update the record."), {m_headPlan},
        content);
    column->addWidget(m_head);
    m_upcoming = section(QStringLiteral("Upcoming"), content);
    column->addWidget(m_upcoming.box);
    m_held = section(QStringLiteral("Held"), content);
    column->addWidget(m_held.box);
    // Has to come last: it sets texts and visibility on the empty state, the head row and both
    // sections, which must all exist by then.
    showMeetings();
}

// Defined here, where KeyedRows and MeetingCard are complete types, because destroying the
// unique_ptr in each section needs them.
DeskCompanyMeetings::~DeskCompanyMeetings() = default;

void DeskCompanyMeetings::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    // Unchanged data leaves the cards alone. The facts are compared although no card is drawn from
    // them here: openPlanMeeting reads the company type from them, and a change to it must not be
    // dropped.
    if (detail.meetings == m_meetings && detail.company.facts == m_facts && rules == m_rules)
        return;
    m_meetings = detail.meetings;
    m_facts = detail.company.facts;
    m_rules = std::move(rules);
    showMeetings();
}

void DeskCompanyMeetings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the tab comes on screen for an AGM, as the deadline that sent the user here asks. A window restored
    // from the task bar shows it again too (a spontaneous show): that must not replace the sheet being filled in.
    if (m_intent != QLatin1String("agm") || event->spontaneous())
        return;
    // The intent is not cleared after use, so this check keeps a second show from replacing the
    // AGM sheet while it is still the dialogs' content. Once that sheet is gone, coming back to
    // the tab opens a new one.
    if (m_agmSheet && m_context.dialogs.content() == m_agmSheet)
        return;
    openPlanMeeting(QStringLiteral("agm"));
    // Read back from the dialogs, as openPlanMeeting returns nothing; the check above compares
    // against this pointer.
    m_agmSheet = m_context.dialogs.content();
}

// The type stays unset when the company has no facts or none under "company_type". The kind is
// unset when a plan button was pressed and "agm" when the tab was opened for one.
void DeskCompanyMeetings::openPlanMeeting(const std::optional<QString>& kind)
{
    std::optional<QString> companyType;
    if (m_facts) {
        const auto it = m_facts->constFind(QStringLiteral("company_type"));
        if (it != m_facts->cend())
            companyType = it->value.text();
    }
    m_context.dialogs.open(new PlanMeetingSheet(m_context.services.pelmar(), m_context.services.clock(),
                                                m_context.companyId, companyType, m_rules, m_context.onChanged,
                                                kind));
}

// Called twice, because the empty state and the head row each need a button of their own: a widget
// can sit in one place only. It is made without a parent, so the caller must place it.
PmButton* DeskCompanyMeetings::planMeetingButton()
{
    auto* button = new PmButton(QStringLiteral("Plan a meeting"), DSIconName::plus, true);
    button->setObjectName(QStringLiteral("planMeeting"));
    connect(button, &PlainPress::clicked, this, [this] { openPlanMeeting(); });
    return button;
}

// Heading and cards share one box, so hiding the box removes both. The cards get an inner layout
// of their own, which KeyedRows fills without touching the heading.
DeskCompanyMeetings::Section DeskCompanyMeetings::section(const QString& title, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    // More room above the label, and the cards it heads close under it.
    column->setContentsMargins(0, int(pt(kLabelSpaceAbove)), 0, 0);
    column->setSpacing(int(pt(kDmSpacing)));
    KitText* label = meetingsSectionLabel(title, box);
    column->addWidget(label);
    // A negative spacer takes back part of the column's spacing: 14 less 4 leaves 10 between label
    // and cards, before pt() is applied.
    column->addSpacing(-int(pt(kLabelPullUp)));
    auto* cards = new QVBoxLayout;
    cards->setSpacing(int(pt(kDmSpacing)));
    column->addLayout(cards);
    return Section{box, label, std::make_unique<KeyedRows<MeetingCard>>(cards)};
}

void DeskCompanyMeetings::showMeetings()
{
    const bool none = m_meetings.isEmpty();
    // Without a rule book the sentence still reads properly, ending in "registry filings."
    const QString registry = m_rules ? m_rules->registry : QStringLiteral("registry");
    m_empty->setText(QStringLiteral("Plan a board meeting or AGM. We draft the notice, track the notice period for "
                                    "general meetings, and turn approved minutes into register updates and ")
                     + registry + QStringLiteral(" filings."));
    // The empty state and the head row are always set to opposite visibility; planButton relies on
    // this to name the button in use.
    m_empty->setVisible(none);
    m_head->setVisible(!none);
    const Clock& clock = m_context.services.clock();
    showSection(m_upcoming, meetings::upcomingMeetings(m_meetings, clock));
    showSection(m_held, meetings::heldMeetings(m_meetings, clock));
}

// Rows are matched by meeting id: the second function builds a card, the third gives an existing
// one its new data. Ids must therefore be unique within a list. The two sections keep separate
// rows, so a card is not carried over when its meeting passes from upcoming to held.
void DeskCompanyMeetings::showSection(Section& section, const QList<PelmarMeeting>& list)
{
    section.box->setVisible(!list.isEmpty());
    QWidget* box = section.box;
    section.cards->show(
        list, [](const PelmarMeeting& meeting) { return meeting.id; },
        [this, box](const PelmarMeeting& meeting) { return new MeetingCard(m_context, meeting, box); },
        [](MeetingCard& card, const PelmarMeeting& meeting) { card.setMeeting(meeting); });
}

QList<MeetingCard*> DeskCompanyMeetings::cards() const
{
    QList<MeetingCard*> out;
    for (const Section* section : {&m_upcoming, &m_held}) {
        // isHidden asks whether the box itself was hidden, whereas isVisible would also be false
        // while the whole tab is off screen and would leave out sections that have cards.
        if (!section->box->isHidden())
            out.append(section->cards->rows());
    }
    return out;
}

MeetingCard* DeskCompanyMeetings::card(const QString& meetingId) const
{
    if (MeetingCard* card = m_upcoming.cards->row(meetingId))
        return card;
    return m_held.cards->row(meetingId);
}

QStringList DeskCompanyMeetings::sectionLabels() const
{
    QStringList out;
    for (const Section* section : {&m_upcoming, &m_held}) {
        if (!section->box->isHidden())
            out.append(section->label->text());
    }
    return out;
}

PmButton* DeskCompanyMeetings::planButton() const
{
    // Tests the hidden flag for the same reason as cards(), so the answer is right before the tab
    // is first shown.
    return m_empty->isHidden() ? m_headPlan : m_emptyPlan;
}
