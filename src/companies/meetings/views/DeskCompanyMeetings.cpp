#include "companies/meetings/views/DeskCompanyMeetings.h"

#include "book/BookServices.h"
#include "book/views/RecordTabParts.h"
#include "companies/meetings/MeetingTexts.h"
#include "companies/meetings/views/MeetingCard.h"
#include "companies/meetings/views/PlanMeetingSheet.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr qreal kDmSpacing = 14;
constexpr qreal kLabelSpaceAbove = 6;
constexpr qreal kLabelPullUp = 4;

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
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void DeskCompanyMeetings::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    if (detail.meetings == m_meetings && detail.company.facts == m_facts && rules == m_rules)
        return;
    m_meetings = detail.meetings;
    m_facts = detail.company.facts;
    m_rules = std::move(rules);
    rebuild();
}

void DeskCompanyMeetings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the tab comes on screen for an AGM, as the deadline that sent the user here asks. A window restored
    // from the task bar shows it again too (a spontaneous show): that must not replace the sheet being filled in.
    if (m_intent != QLatin1String("agm") || event->spontaneous())
        return;
    if (m_agmSheet && m_context.dialogs.content() == m_agmSheet)
        return;
    openPlanMeeting(QStringLiteral("agm"));
    m_agmSheet = m_context.dialogs.content();
}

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

void DeskCompanyMeetings::rebuild()
{
    const Clock& clock = m_context.services.clock();
    QVBoxLayout* column = newTabContent(this, kDmSpacing);
    QWidget* content = column->parentWidget();
    auto* button = new PmButton(QStringLiteral("Plan a meeting"), DSIconName::plus, true);
    button->setObjectName(QStringLiteral("planMeeting"));
    connect(button, &PlainPress::clicked, this, [this] { openPlanMeeting(); });
    if (m_meetings.isEmpty()) {
        const QString registry = m_rules ? m_rules->registry : QStringLiteral("registry");
        auto* empty = new PmEmpty(QStringLiteral("calendar"), QStringLiteral("No meetings yet"),
                                  QStringLiteral("Plan a board meeting or AGM. We draft the notice, track the notice "
                                                 "period for general meetings, and turn approved minutes into register "
                                                 "updates and ")
                                      + registry + QStringLiteral(" filings."),
                                  {button}, content);
        empty->setObjectName(QStringLiteral("meetingsEmpty"));
        column->addWidget(empty);
    } else {
        column->addWidget(new SectionHeadRow(
            QStringLiteral("Notices, minutes and resolutions \u2014 approved minutes update the record."), {button},
            content));
        const QList<PelmarMeeting> upcoming = meetings::upcomingMeetings(m_meetings, clock);
        const QList<PelmarMeeting> held = meetings::heldMeetings(m_meetings, clock);
        for (const auto& [title, list] : {std::pair{QStringLiteral("Upcoming"), &upcoming},
                                          std::pair{QStringLiteral("Held"), &held}}) {
            if (list->isEmpty())
                continue;
            // More room above the label, and the cards it heads close under it.
            column->addSpacing(int(pt(kLabelSpaceAbove)));
            column->addWidget(meetingsSectionLabel(title, content));
            column->addSpacing(-int(pt(kLabelPullUp)));
            for (const PelmarMeeting& meeting : *list)
                column->addWidget(new MeetingCard(m_context, meeting, content));
        }
    }
    swapTabContent(m_column, m_content, content);
}

QList<MeetingCard*> DeskCompanyMeetings::cards() const
{
    QList<MeetingCard*> out;
    if (!m_content)
        return out;
    for (int i = 0; i < m_content->layout()->count(); ++i) {
        if (auto* card = qobject_cast<MeetingCard*>(m_content->layout()->itemAt(i)->widget()))
            out.append(card);
    }
    return out;
}

MeetingCard* DeskCompanyMeetings::card(const QString& meetingId) const
{
    for (MeetingCard* card : cards()) {
        if (card->meeting().id == meetingId)
            return card;
    }
    return nullptr;
}

QStringList DeskCompanyMeetings::sectionLabels() const
{
    QStringList out;
    if (!m_content)
        return out;
    for (int i = 0; i < m_content->layout()->count(); ++i) {
        if (auto* label = qobject_cast<KitText*>(m_content->layout()->itemAt(i)->widget()))
            out.append(label->text());
    }
    return out;
}
