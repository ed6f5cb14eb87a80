/*
 * Derives the overview's wording and counts from the company record, and runs its two actions,
 * saving facts and preparing an annual return. The functions in the overview namespace keep no
 * state and work without facts or rules where those are optional. Both actions send their request
 * first and then await the page's reload, so the page shows what the service now holds. They share
 * one error text, held by m_prepare, but only the preparation makes the model busy.
 */
#include "companies/company/CompanyOverviewModel.h"

#include "book/CompanyCalls.h"
#include "book/CompanyDayTexts.h"
#include "companies/company/CompanyFactKeys.h"
#include "net/PelmarAPI.h"
#include "platform/AppEvents.h"
#include "platform/Graphemes.h"
#include "platform/UserError.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

// Kinds compare exactly, so "AGM" in capitals gets the plain "Open" button. Only "annual_return"
// leads to a request to the service, and it carries no tab.
DeadlineAction deadlineAction(const QString& kind)
{
    if (kind == QLatin1String("agm"))
        return {DeadlineAction::Kind::GoTab, QStringLiteral("Plan the AGM"), QStringLiteral("meetings/agm")};
    if (kind == QLatin1String("notice"))
        return {DeadlineAction::Kind::GoTab, QStringLiteral("Open meeting"), QStringLiteral("meetings")};
    if (kind == QLatin1String("filing"))
        return {DeadlineAction::Kind::GoTab, QStringLiteral("Open pack"), QStringLiteral("filings")};
    if (kind == QLatin1String("annual_return"))
        return {DeadlineAction::Kind::PrepareAnnualReturn, QStringLiteral("Prepare the pack"), QString()};
    return {DeadlineAction::Kind::GoTab, QStringLiteral("Open"), QStringLiteral("filings")};
}

namespace overview {

// Reasons of level "info" are left out; the others keep the record's order.
QList<PelmarStandingReason> openReasons(const PelmarStanding& standing)
{
    QList<PelmarStandingReason> open;
    for (const auto& reason : standing.reasons) {
        if (reason.level != QLatin1String("info"))
            open.append(reason);
    }
    return open;
}

// Missing facts count only when no open reason is left. One open reason and three missing facts
// give 1; nothing but "info" reasons and three missing facts give 3.
int attentionCount(const PelmarStanding& standing)
{
    const auto open = openReasons(standing);
    return open.isEmpty() ? int(standing.missingFacts.size()) : int(open.size());
}

// An unknown or empty status gets the last, mildest wording.
QString headline(const QString& status)
{
    if (status == QLatin1String("clear"))
        return QStringLiteral("In good standing");
    if (status == QLatin1String("due"))
        return QStringLiteral("Something is due soon");
    if (status == QLatin1String("exposed"))
        return QStringLiteral("Action needed now");
    return QStringLiteral("A few details to confirm");
}

// The status decides first: a "clear" company gets the deadline sentence even when facts are
// missing. Without rules the registry is simply called "registry".
QString summary(const PelmarStanding& standing, const std::optional<PelmarJurisdiction>& rules)
{
    if (standing.status == QLatin1String("clear"))
        return QStringLiteral("No %1 deadline is overdue or due in the next 30 days.")
            .arg(rules ? rules->registry : QStringLiteral("registry"));
    const int count = attentionCount(standing);
    return QStringLiteral("%1 thing%2 to look at.").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

int minYear(const std::optional<PelmarFacts>& facts)
{
    if (facts) {
        const auto found = facts->constFind(QStringLiteral("incorporation_date"));
        if (found != facts->constEnd()) {
            bool ok = false;
            // "2014-03-07" gives 2014. Text that does not begin with a year, such as "7 March
            // 2014", gives "7 Ma", which does not convert, and the default below applies.
            const int year = found->value.text().left(4).toInt(&ok);
            if (ok)
                return year;
        }
    }
    return 1990;
}

namespace {
// Missing facts, a missing key, a value that is not a flag and a stored "no" all read as false.
bool flagSet(const std::optional<PelmarFacts>& facts, const QString& key)
{
    if (!facts)
        return false;
    const auto found = facts->constFind(key);
    return found != facts->constEnd() && found->value.flag() && *found->value.flag();
}
} // namespace

QString noDeadlinesText(const std::optional<PelmarFacts>& facts, const std::optional<PelmarJurisdiction>& rules)
{
    if (flagSet(facts, QStringLiteral("is_small")) || flagSet(facts, QStringLiteral("single_member"))) {
        // The country's own sentence wins; the general one serves when the rules are absent or
        // lack that text.
        if (rules) {
            const auto text = rules->texts.constFind(QStringLiteral("no_deadlines_small"));
            if (text != rules->texts.constEnd())
                return *text;
        }
        return QStringLiteral("No fixed AGM date for this company. File the annual return each year.");
    }
    return QStringLiteral("No dated deadlines yet \u2014 answer the questions above so we can work them out.");
}

QString wholeText(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("\u2014");
    // Truncation goes toward zero, so 27.8 gives 27. The finite check also keeps NaN and infinity
    // away from the cast, and 9.2e18 lies just under the 64-bit limit of about 9.22e18.
    const double whole = std::trunc(*value);
    // Beyond the 64-bit range a cast would be undefined: those are written out by the number text instead.
    if (std::isfinite(whole) && std::fabs(whole) < 9.2e18)
        return QString::number(qint64(whole));
    return pelmarNumberText(whole);
}

QString feeText(const PelmarZA::Fee& fee)
{
    return QStringLiteral("R%1 on time \u00B7 R%2 late").arg(wholeText(fee.onTime), wholeText(fee.late));
}

QString assuranceText(const std::optional<QString>& assurance)
{
    if (!assurance)
        return QStringLiteral("\u2014");
    // The rest is cut by the size of the original first character, not of its capital, because a
    // capital can be longer ("ß" becomes "SS") and a character can take several units.
    const QString first = Graphemes::left(*assurance, 1);
    return first.toUpper() + assurance->mid(first.size());
}

QString missingObligationsText(const QList<QString>& missing)
{
    // "the employees, turnover and assets": the last two joined by "and", as a sentence has it.
    QStringList items(missing);
    // With "employees", "turnover" and "assets", the last is taken off and the other two are
    // joined by a comma, giving "employees, turnover and assets". A single item stays alone,
    // without "and".
    QString listed = items.isEmpty() ? QString() : items.takeLast();
    if (!items.isEmpty())
        listed = items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + listed;
    return QStringLiteral("Tell us the ") + listed + QStringLiteral(" to see the rest");
}

std::optional<QString> registryLineText(const std::optional<PelmarFacts>& facts,
                                        const std::optional<PelmarJurisdiction>& rules)
{
    if (!facts)
        return std::nullopt;
    // One fact with the source "cac" is enough for the line. The date comes from the registration
    // number alone and is left out when that fact has none.
    const bool fromRegistry = std::any_of(facts->cbegin(), facts->cend(),
                                          [](const PelmarFact& f) { return f.source == QStringLiteral("cac"); });
    if (!fromRegistry)
        return std::nullopt;
    QString text = QStringLiteral("From the %1 register").arg(rules ? rules->registry : QStringLiteral("registry"));
    const auto number = facts->constFind(QStringLiteral("rc_number"));
    if (number != facts->constEnd() && number->asOf)
        text += QStringLiteral(", checked ") + company::dayMonthYearText(number->asOf);
    return text;
}

// Only the number and the status are worded by the country's rules; other keys use the fixed
// table, which gives an empty label for a key it lacks.
QString factRowLabel(const QString& key, const std::optional<PelmarJurisdiction>& rules)
{
    if (key == QLatin1String("rc_number"))
        return rules ? rules->number.label : company::factLabel(key);
    if (key == QLatin1String("registry_status"))
        return rules ? rules->registry + QStringLiteral(" status") : company::factLabel(key);
    return company::factLabel(key);
}

// Newest first and at most 25 years: for 2025 and a first year of 1990 the list runs from 2025 to
// 2001, for 2020 it stops at 2020. A first year after the current one gives an empty list.
QList<int> returnYears(int minYear, int currentYear)
{
    QList<int> years;
    for (int year = currentYear; year >= std::max(minYear, currentYear - 24); --year)
        years.append(year);
    return years;
}

} // namespace overview

CompanyOverviewModel::CompanyOverviewModel(PelmarAPI& api, AppEvents& events, QString companyId, Reload reload,
                                           QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_events(events)
    , m_id(std::move(companyId))
    , m_reload(std::move(reload))
    , m_prepare(LatestAction::Options{[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(), {}})
{
}

QCoro::Task<std::optional<QString>> CompanyOverviewModel::saveFacts(PelmarFacts facts)
{
    if (facts.isEmpty())
        co_return std::nullopt;
    // Taken before the request: the user may leave the overview while it runs, which ends this model, and the saved
    // facts must still reach the page and the other pages. Nobody hears of it once the services have gone too.
    const Reload reload = m_reload;
    const QPointer<AppEvents> events(&m_events);
    try {
        // Kept in the coroutine, so the request does not depend on a member of a model that may go
        // while it runs.
        const QString id = m_id;
        pelmar::FactsBody body{std::move(facts)};
        QCoro::Task<> saving = pelmar::updateFacts(m_api, id, std::move(body));
        co_await saving;
    } catch (const UserError& e) {
        // A failed save ends here: no reload, and no event to the other pages.
        co_return e.text();
    }
    if (reload) {
        QCoro::Task<> reloading = reload();
        co_await reloading;
    }
    // Posted after the reload has been awaited, so the company page is refreshed before others are
    // told.
    if (events)
        events->post(AppEventName::pelmarChanged);
    co_return std::nullopt;
}

QCoro::Task<> CompanyOverviewModel::answerFacts(PelmarFacts facts)
{
    const QPointer<CompanyOverviewModel> self(this);
    const std::optional<QString> failure = co_await saveFacts(std::move(facts));
    // Text already on show is not signalled again. A successful save leaves an earlier error
    // standing.
    if (self && failure && *failure != m_prepare.error()) {
        m_prepare.setError(*failure);
        Q_EMIT changed();
    }
}

QCoro::Task<> CompanyOverviewModel::prepareAnnualReturn(std::function<void(QString)> goTab)
{
    // A second press while a pack is being prepared does nothing, so it cannot request another
    // one.
    if (busy())
        co_return;
    QCoro::Task<> preparing = requestThenReload();
    // The tab change is handed to the action as its follow-up, and an empty goTab is allowed.
    QCoro::Task<bool> running = m_prepare.run(this, std::move(preparing), [goTab] {
        if (goTab)
            goTab(QStringLiteral("filings"));
    });
    co_await running;
}

// Busy until the page shows the record with the prepared pack.
QCoro::Task<> CompanyOverviewModel::requestThenReload()
{
    const QPointer<CompanyOverviewModel> self(this);
    const QString id = m_id;
    QCoro::Task<> requesting = pelmar::requestAnnualReturn(m_api, id);
    co_await requesting;
    // Unlike saveFacts, this skips the reload when the model has gone. A failed request is not
    // caught here and leaves the coroutine before the reload, for m_prepare to report.
    if (!self)
        co_return;
    const Reload reload = m_reload;
    if (!reload)
        co_return;
    QCoro::Task<> reloading = reload();
    co_await reloading;
}
