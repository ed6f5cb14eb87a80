/*
 * Puts a question next to one answer control, chosen in the constructor by the field's name, and
 * passes the answer to the caller's callback as a PelmarFactValue. A yes/no or year pick is sent
 * as soon as it is made, while a day is only kept by setDate and leaves when saveDate runs. The
 * pick handlers store the raw choice in m_value and write it back to their control, so calling
 * them from code has the same effect as a click. Controls of the other kinds stay null, hence the
 * null checks.
 */
#include "companies/company/views/StandingQuestion.h"

#include "book/views/CompanyPageParts.h"
#include "companies/company/CompanyOverviewModel.h"
#include "platform/Clock.h"
#include "ui/DateBox.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>

namespace {
constexpr qreal kLeastQuestion = 200; // the question beside its controls
constexpr qreal kQuestionSize = 13.5;
constexpr qreal kControlWidth = 170;
} // namespace

StandingQuestion::StandingQuestion(const QString& field, const QString& question, int minYear, Answer onAnswer,
                                   None onNone, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_field(field), m_minYear(minYear), m_onAnswer(std::move(onAnswer)), m_onNone(std::move(onNone))
{
    m_question = kitWrapped(question, Fonts::figtree(kQuestionSize, QFont::Medium), Palette::ink, 0, this);
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(12)));
    // The controls follow the question, or go under it when the card is narrow.
    new LeadTrailLayout(m_question, controls, pt(kLeastQuestion), pt(20), true, this);

    if (field == QLatin1String("is_small") || field == QLatin1String("single_member")) {
        m_choice = new Segmented({{QStringLiteral("yes"), QStringLiteral("Yes")}, {QStringLiteral("no"), QStringLiteral("No")}},
                                 {}, SegmentedLook::company(), controls);
        connect(m_choice, &Segmented::picked, this, [this](const QVariant& v) { answerChoice(v.toString()); });
        row->addWidget(m_choice);
    } else if (field == QLatin1String("last_return_year")) {
        // The year is read in the clock's own zone: at 23:30 UTC on 31 December, a zone one hour
        // ahead is already in the next year.
        const int year = clock.now().toTimeZone(clock.timeZone()).date().year();
        // The empty tag means no answer yet, and answerYear does not send it.
        QList<QPair<QString, QString>> options{{QString(), QStringLiteral("Choose\u2026")},
                                               {QStringLiteral("none"), QStringLiteral("None filed yet")}};
        for (int y : overview::returnYears(minYear, year))
            options.append({QString::number(y), QStringLiteral("The %1 return").arg(y)});
        m_years = new FormMenu(options, QString(), controls);
        m_years->setFixedWidth(int(pt(kControlWidth)));
        connect(m_years, &FormMenu::picked, this, &StandingQuestion::answerYear);
        row->addWidget(m_years);
    } else {
        m_date = new DateBox(QString(), &clock, controls);
        m_date->setFixedWidth(int(pt(kControlWidth)));
        connect(m_date, &DateBox::picked, this, &StandingQuestion::setDate);
        row->addWidget(m_date);
        m_save = new PmButton(QStringLiteral("Save"), std::nullopt, true, false, false, controls);
        // Nothing is picked yet; setDate enables Save once there is a day.
        m_save->setEnabled(false);
        connect(m_save, &PlainPress::clicked, this, &StandingQuestion::saveDate);
        row->addWidget(m_save);
        if (field == QLatin1String("last_agm_date")) {
            m_none = new PmButton(QStringLiteral("None held yet"), std::nullopt, false, true, false, controls);
            connect(m_none, &PlainPress::clicked, this, [this] {
                // The callback may be empty, and calling an empty std::function throws.
                if (m_onNone)
                    m_onNone();
            });
            row->addWidget(m_none);
        }
    }
}

void StandingQuestion::setQuestion(const QString& question)
{
    if (m_question->text() != question)
        m_question->setText(question);
}

void StandingQuestion::answerChoice(const QString& choice)
{
    m_value = choice;
    if (m_choice)
        m_choice->setSelection(choice);
    // Only "yes" is sent as true; any other tag goes out as false.
    if (m_onAnswer)
        m_onAnswer(PelmarFactValue(choice == QLatin1String("yes")));
}

void StandingQuestion::answerYear(const QString& tag)
{
    // With a minimum year of 2019, "none" sends 2019 and "2023" sends 2023; the empty tag is
    // stored but not sent.
    m_value = tag;
    if (m_years)
        m_years->setValue(tag);
    if (tag.isEmpty() || !m_onAnswer)
        return;
    // "None filed yet" travels as the earliest year, the same form as a chosen year.
    m_onAnswer(PelmarFactValue(double(tag == QLatin1String("none") ? m_minYear : tag.toInt())));
}

void StandingQuestion::setDate(const QString& day)
{
    m_value = day;
    if (m_date && m_date->value() != day)
        m_date->setValue(day);
    // Clearing the day disables Save again.
    if (m_save)
        m_save->setEnabled(!m_value.isEmpty());
}

void StandingQuestion::saveDate()
{
    // Checked here too, because saveDate can be called without the button.
    if (m_value.isEmpty() || !m_onAnswer)
        return;
    m_onAnswer(PelmarFactValue(m_value));
}
