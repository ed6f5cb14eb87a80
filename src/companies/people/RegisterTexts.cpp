/*
 * Turns people, charges and the optional jurisdiction rules into the strings and flags a register
 * view shows, and the add-charge inputs into a request body. The functions share no changing
 * state: each works from its arguments, and an absent value comes out as a dash, a fallback text
 * or nullopt instead of an error. The keys listed in registerKinds() are compared by spelling in
 * isHoldingRegister() and personCells(), so a key has to change in all three together.
 */
#include "companies/people/RegisterTexts.h"

#include "book/CompanyDayTexts.h"
#include "companies/people/PeopleTexts.h"
#include "platform/TextTrim.h"

namespace registers {

namespace {
const QString kDash = QStringLiteral("\u2014");

// Three kinds of absence give the same dash: no meta at all, no such key, or a value whose text()
// holds nothing. A text that is present but empty is returned empty.
QString metaText(const PelmarPerson& person, const QString& key)
{
    if (!person.meta)
        return kDash;
    const auto it = person.meta->constFind(key);
    if (it == person.meta->cend())
        return kDash;
    return it->text().value_or(kDash);
}

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

const QList<RegisterKind>& registerKinds()
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const QList<RegisterKind> kinds{
        {QStringLiteral("directors"), QStringLiteral("Register of directors"), QStringLiteral("Address")},
        {QStringLiteral("secretaries"), QStringLiteral("Register of secretaries"), QStringLiteral("Address")},
        {QStringLiteral("members"), QStringLiteral("Register of members"), QStringLiteral("Holding")},
        {QStringLiteral("directors_shareholdings"), QStringLiteral("Register of directors' shareholdings"),
         QStringLiteral("Holding")},
        {QStringLiteral("pscs"), QStringLiteral("Register of beneficial owners"), QStringLiteral("Nature of control")},
    };
    return kinds;
}

bool isHoldingRegister(const QString& key)
{
    return key == QLatin1String("members") || key == QLatin1String("directors_shareholdings");
}

QString registerTitle(const std::optional<PelmarJurisdiction>& rules, const QString& key, const QString& fallback)
{
    if (rules) {
        const auto it = rules->registers.constFind(key);
        if (it != rules->registers.cend())
            return it->title;
    }
    return fallback;
}

std::optional<QString> registerCite(const std::optional<PelmarJurisdiction>& rules, const QString& key)
{
    if (!rules)
        return std::nullopt;
    const auto it = rules->registers.constFind(key);
    // An empty citation counts as none, whereas registerTitle() returns a title it finds even if
    // that is empty.
    if (it == rules->registers.cend() || it->cite.isEmpty())
        return std::nullopt;
    return it->cite;
}

QStringList personCells(const PelmarPerson& person, const QString& key)
{
    QString second;
    if (isHoldingRegister(key)) {
        // Without a share count the whole cell is a dash, and the share class is left out too.
        const auto shares = person.shares();
        second = shares ? people::shareCountText(*shares) + QLatin1Char(' ') + person.shareClass() : kDash;
    } else {
        second = metaText(person, key == QLatin1String("pscs") ? QStringLiteral("interest") : QStringLiteral("address"));
    }
    return {person.name, second,
            person.appointedOn ? company::dayMonthYearText(person.appointedOn) : kDash,
            person.ceasedOn ? company::dayMonthYearText(person.ceasedOn) : QStringLiteral("Current")};
}

QString chargeParties(const PelmarCharge& charge)
{
    QStringList parts;
    if (charge.chargee && !charge.chargee->isEmpty())
        parts << *charge.chargee;
    if (charge.amount && !charge.amount->isEmpty())
        parts << *charge.amount;
    return parts.isEmpty() ? kDash : parts.join(QStringLiteral(" \u00B7 "));
}

ChargeState chargeState(const PelmarCharge& charge)
{
    ChargeState state;
    // Satisfaction is tested first, so it wins over registration. A charge with only satisfiedOn
    // reads "Satisfied …", is muted and still offers the registered date; one with both dates
    // offers neither.
    if (charge.satisfiedOn) {
        state.status = QStringLiteral("Satisfied ") + company::dayMonthYearText(charge.satisfiedOn);
        state.muted = true;
        state.offersRegistered = !charge.registeredOn;
    } else if (charge.registeredOn) {
        state.status = QStringLiteral("Registered ") + company::dayMonthYearText(charge.registeredOn);
        state.offersSatisfied = true;
    } else {
        state.status = QStringLiteral("Not yet registered");
        state.offersRegistered = true;
        state.offersSatisfied = true;
    }
    return state;
}

QString registryName(const std::optional<PelmarJurisdiction>& rules)
{
    return rules ? rules->registry : QStringLiteral("the registry");
}

QString currencySign(const std::optional<PelmarJurisdiction>& rules)
{
    // The condition groups as (rules && currency is ZAR), so missing rules lead to the naira sign.
    return rules && rules->currency == QLatin1String("ZAR") ? QStringLiteral("R") : QStringLiteral("\u20A6");
}

pelmar::ChargeBody chargeBody(const QString& description, const QString& chargee, const QString& amount,
                              const QString& created)
{
    // The description is passed on even when trimming leaves it empty, so the caller has to check
    // it first, as AddChargeSheet::ready() does.
    return pelmar::ChargeBody{trimSpacesAndTabs(description), nonEmpty(trimSpacesAndTabs(chargee)),
                              nonEmpty(trimSpacesAndTabs(amount)), nonEmpty(created)};
}

} // namespace registers
