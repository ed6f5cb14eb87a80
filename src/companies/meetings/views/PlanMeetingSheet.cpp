/*
 * Lays out the form for planning one meeting, keeps its parts in step and sends it as one request.
 * Picks of type, date and time are copied into members as they happen, while venue and business
 * are read from their inputs when plan() builds the body. sync() derives what depends on type and
 * date: the venue's label and hint, the notice warning, the date's problem and the primary button.
 * Code that changes the type or date has to call it afterwards, or the form keeps showing the
 * earlier state.
 */
#include "companies/meetings/views/PlanMeetingSheet.h"

#include "book/MeetingCalls.h"
#include "book/views/CompanyPageParts.h"
#include "companies/meetings/MeetingTexts.h"
#include "ui/DateBox.h"
#include "ui/FieldLeft.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/Segmented.h"
#include "ui/TimeBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
QList<Segmented::Option> kindOptions()
{
    QList<Segmented::Option> out;
    for (const auto& [id, label] : meetings::planKinds())
        out.append({id, label});
    return out;
}
} // namespace

// Without a `kind` the sheet starts on "board". The members are filled before the widgets are
// built, because the type choice reads m_kind and the closing sync() reads the rest.
PlanMeetingSheet::PlanMeetingSheet(PelmarAPI& api, const Clock& clock, QString companyId,
                                   std::optional<QString> companyType, std::optional<PelmarJurisdiction> rules,
                                   Done done, const std::optional<QString>& kind, QWidget* parent)
    : FormSheet(QStringLiteral("Plan a meeting"), std::nullopt, false, QStringLiteral("Plan meeting and draft notice"),
                QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_clock(clock)
    , m_companyId(std::move(companyId))
    , m_companyType(std::move(companyType))
    , m_rules(std::move(rules))
    , m_done(std::move(done))
    , m_kind(kind.value_or(QStringLiteral("board")))
{
    setObjectName(QStringLiteral("planMeetingSheet"));
    m_kindChoice = new Segmented(kindOptions(), m_kind, SegmentedLook::company());
    addContent(new PmField(QStringLiteral("Type"), m_kindChoice));

    m_date = new FutureDateBox(QString(), &clock);
    m_time = new TimeBox();
    auto* when = new QWidget;
    auto* whenRow = new QHBoxLayout(when);
    whenRow->setContentsMargins(0, 0, 0, 0);
    whenRow->setSpacing(int(pt(12)));
    m_dateField = new PmField(QStringLiteral("Date"), m_date);
    whenRow->addWidget(m_dateField, 1, Qt::AlignTop);
    whenRow->addWidget(new PmField(QStringLiteral("Time"), m_time), 1, Qt::AlignTop);
    addContent(when);

    // The warning is made afresh on each change; this slot keeps its place in the column.
    m_warningSlot = new QWidget;
    auto* slotLayout = new QVBoxLayout(m_warningSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    addContent(m_warningSlot);

    m_venue = new PmInput();
    m_venueField = new PmField(QStringLiteral("Venue"), m_venue);
    addContent(m_venueField);
    m_business = new PmTextArea(72, false);
    // Tests the kind the sheet was opened with, so switching the type to "agm" later leaves the
    // business text as the user has it.
    if (kind == QLatin1String("agm"))
        m_business->setText(meetings::agmBusiness());
    addContent(new PmField(QStringLiteral("Business"), m_business, QStringLiteral("The agenda \u2014 it goes into the notice")));
    addErrorLine();

    connect(m_kindChoice, &Segmented::picked, this, [this](const QVariant& value) {
        m_kind = value.toString();
        sync();
    });
    connect(m_date, &DateBox::picked, this, [this](const QString& value) {
        m_dateValue = value;
        sync();
    });
    // No sync() here: nothing it derives depends on the time.
    connect(m_time, &TimeBox::picked, this, [this](const QString& value) { m_timeValue = value; });
    connect(primaryButton(), &PlainPress::clicked, this, &PlanMeetingSheet::plan);
    // Once set, m_planTried stays set, so the date's problem returns if the date becomes empty
    // again.
    followGreyPress(primaryButton(), [this] {
        m_planTried = true;
        sync();
    });
    // The first run fills in the venue's hint and hides the empty warning slot; it needs every
    // widget above to exist.
    sync();
}

QString PlanMeetingSheet::warningText() const
{
    if (!m_warning)
        return {};
    auto* text = m_warning->findChild<KitText*>(QStringLiteral("warningText"));
    return text ? text->text() : QString();
}

bool PlanMeetingSheet::ready() const
{
    return !m_dateValue.isEmpty();
}

void PlanMeetingSheet::sync()
{
    const bool written = m_kind == QLatin1String("written");
    m_venueField->setLabel(written ? QStringLiteral("Circulated via") : QStringLiteral("Venue"));
    m_venueField->setHint(written ? std::nullopt
                                  : std::optional<QString>(QStringLiteral(
                                        "Or the video link, if the articles allow electronic meetings")));
    const auto warning = meetings::noticeWarning(m_kind, m_dateValue, m_companyType, m_rules, m_clock);
    // Compares with the text on screen, so a change that leaves the warning the same keeps its
    // widget. No warning and an empty one count as equal.
    if (warning.value_or(QString()) != warningText()) {
        // Deleting the old note also takes it out of the slot's layout, so two warnings never
        // stand there together.
        delete m_warning;
        m_warning = warning ? warningNote(*warning, m_warningSlot) : nullptr;
        if (m_warning)
            m_warningSlot->layout()->addWidget(m_warning);
    }
    m_warningSlot->setVisible(m_warning != nullptr);
    // The grey button, clicked, says at the date what it waits for.
    if (m_planTried && m_dateValue.isEmpty())
        m_dateField->showProblem(QStringLiteral("Choose the day of the meeting."));
    else
        m_dateField->clearProblem();
    syncPrimary();
}

void PlanMeetingSheet::plan()
{
    // plan() is public and can be called without the button, so it checks for itself that no
    // request is running and that a date is chosen.
    if (busy() || !ready())
        return;
    pelmar::MeetingBody body = meetings::planBody(m_kind, m_dateValue, m_timeValue, m_venue->text(), m_business->text());
    run(pelmar::planMeeting(m_api, m_companyId, std::move(body)), m_done);
}
