/*
 * Builds two charge forms and sends what they hold through the pelmar calls. Each constructor lays
 * out its fields, adds the error line, connects the signals and calls syncPrimary() last, when the
 * fields that ready() reads exist. A press of the primary button leads to add() or save(), which
 * give the call and m_done to FormSheet's run().
 */
#include "companies/people/views/ChargeSheets.h"

#include "companies/people/PeopleTexts.h"
#include "companies/people/RegisterTexts.h"
#include "platform/TextTrim.h"
#include "ui/DateBox.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"

#include <QHBoxLayout>

namespace {
// Missing rules and a missing key both give nullopt, so the caller needs no check of its own.
std::optional<QString> chargeText(const std::optional<PelmarJurisdiction>& rules, const char* key)
{
    if (!rules)
        return std::nullopt;
    const auto it = rules->texts.constFind(QString::fromLatin1(key));
    return it == rules->texts.cend() ? std::nullopt : std::optional<QString>(*it);
}
} // namespace

AddChargeSheet::AddChargeSheet(PelmarAPI& api, const Clock& clock, QString companyId,
                               const std::optional<PelmarJurisdiction>& rules, Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Add a charge"), chargeText(rules, "charge_add_sub"), false,
                QStringLiteral("Add charge"), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("addChargeSheet"));
    m_description = new PmInput();
    addContent(new PmField(QStringLiteral("Description"), m_description,
                           QStringLiteral("e.g. Fixed and floating charge over all assets")));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pt(12)));
    m_chargee = new PmInput();
    m_amount = new PmInput(registers::currencySign(rules));
    layout->addWidget(new PmField(QStringLiteral("Chargee"), m_chargee), 1, Qt::AlignTop);
    layout->addWidget(new PmField(QStringLiteral("Amount secured"), m_amount), 1, Qt::AlignTop);
    addContent(row);
    // The box starts without a date and m_created stays empty until one is picked; chargeBody()
    // then leaves the date out, so a charge can be added undated.
    m_date = new DateBox(QString(), &clock);
    addContent(new PmField(QStringLiteral("Date created"), m_date));
    addErrorLine();
    connect(m_description, &PmInput::textEdited, this, &AddChargeSheet::syncPrimary);
    // No syncPrimary() here, since ready() does not depend on the date.
    connect(m_date, &DateBox::picked, this, [this](const QString& value) { m_created = value; });
    connect(primaryButton(), &PlainPress::clicked, this, &AddChargeSheet::add);
    syncPrimary();
}

bool AddChargeSheet::ready() const
{
    // Trims the same way as chargeBody(), so a description of spaces and tabs alone is not ready
    // and an empty one is never sent.
    return !trimSpacesAndTabs(m_description->text()).isEmpty();
}

void AddChargeSheet::add()
{
    // add() is public and can be called without the button, so it checks for itself; a second call
    // while busy sends nothing.
    if (busy() || !ready())
        return;
    pelmar::ChargeBody body = registers::chargeBody(m_description->text(), m_chargee->text(), m_amount->text(), m_created);
    run(pelmar::addCharge(m_api, m_companyId, std::move(body)), m_done);
}

ChargeDateSheet::ChargeDateSheet(PelmarAPI& api, const Clock& clock, const QString& title,
                                 const std::optional<QString>& hint, QString chargeId, pelmar::ChargeDate which,
                                 Done done, QWidget* parent)
    : FormSheet(title, std::nullopt, false, QStringLiteral("Save"), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_chargeId(std::move(chargeId))
    , m_which(which)
    , m_done(std::move(done))
    , m_on(people::todayISO(clock))
{
    setObjectName(QStringLiteral("chargeDateSheet"));
    // Box and m_on start from the same value, so saving without a pick stores today, the date on
    // show.
    m_date = new DateBox(m_on, &clock);
    m_field = new PmField(QStringLiteral("Date"), m_date, hint);
    addContent(m_field);
    addErrorLine();
    connect(m_date, &DateBox::picked, this, [this](const QString& value) {
        m_on = value;
        syncPrimary();
    });
    connect(primaryButton(), &PlainPress::clicked, this, &ChargeDateSheet::save);
    syncPrimary();
}

void ChargeDateSheet::save()
{
    if (busy() || !ready())
        return;
    run(pelmar::setChargeDate(m_api, m_chargeId, m_which, pelmar::OnBody{m_on}), m_done);
}
