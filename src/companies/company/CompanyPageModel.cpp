/*
 * Holds the state behind one company's page and runs the calls that change it. start() applies the
 * start tab, waits for the jurisdictions and then runs load(), which stores the record that the
 * derived texts and counts read. A pelmarChanged post also starts a load(), except while
 * reloadAfterChange() is posting. Refresh, report and deletion each run through their own
 * LatestAction, yet all three put their failure in the shared m_error. The model can be destroyed
 * while a reply is pending, so load() and refreshThenReload() test a QPointer before they touch
 * members again.
 */
#include "companies/company/CompanyPageModel.h"

#include "book/CompanyCalls.h"
#include "book/PelmarJurisdictions.h"
#include "book/CompanyDayTexts.h"
#include "net/PelmarAPI.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "platform/UserError.h"

#include <QPointer>
#include <algorithm>

namespace {
// The call checks the id as it is made: made in here, a refused id fails this task like any other failure.
QCoro::Task<> companyPageDelete(PelmarAPI& api, QString id)
{
    QCoro::Task<> call = pelmar::deleteCompany(api, id);
    co_await call;
}

QCoro::Task<pelmar::ReportOut> companyPageReport(PelmarAPI& api, QString id)
{
    // As in the deletion above, a throw from the call itself becomes a failure of this task, so it
    // reaches m_report instead of the caller of standingReport().
    QCoro::Task<pelmar::ReportOut> call = pelmar::companyReport(api, id);
    co_return co_await call;
}
} // namespace

const QList<QPair<QString, QString>>& CompanyPageModel::tabs()
{
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("overview"), QStringLiteral("Overview")}, {QStringLiteral("people"), QStringLiteral("People")},
        {QStringLiteral("meetings"), QStringLiteral("Meetings")}, {QStringLiteral("filings"), QStringLiteral("Filings")},
        {QStringLiteral("board"), QStringLiteral("Board")},       {QStringLiteral("registers"), QStringLiteral("Registers")},
    };
    return list;
}

CompanyPageModel::CompanyPageModel(PelmarAPI& api, PelmarJurisdictions& jurisdictions, AppEvents& events,
                                   QString companyId, std::optional<QString> startTab, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_jurisdictions(jurisdictions)
    , m_events(events)
    , m_id(std::move(companyId))
    , m_startTab(std::move(startTab))
    , m_refresh(LatestAction::Options{[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
                                      [this](const QString& failure) { m_error = failure; }})
    , m_delete(LatestAction::Options{[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
                                     [this](const QString& failure) { m_error = failure; }})
    // Nothing shows the report's busy flag: the page is told only when its error line changes.
    , m_report(LatestAction::Options{{}, UserError::somethingWentWrong(),
                                     [this](const QString& failure) { setError(failure); }})
{
    connect(&m_events, &AppEvents::posted, this, [this](const QString& name) {
        if (name == AppEventName::pelmarChanged && !m_telling)
            detached(this, load(), "company page reload");
    });
    // jurisdiction() and the texts built on it read this list at the moment they are asked, so a
    // new list changes the page even when the record stays the same.
    connect(&m_jurisdictions, &PelmarJurisdictions::listChanged, this, &CompanyPageModel::changed);
}

void CompanyPageModel::goTab(const QString& text)
{
    // Just the first slash splits the text: "filings/a/b" gives the tab "filings" and the intent
    // "a/b".
    const int slash = text.indexOf(QLatin1Char('/'));
    const QString first = slash < 0 ? text : text.left(slash);
    const QString rest = slash < 0 ? QString() : text.mid(slash + 1);
    // An empty text or a lone "/" names no tab and changes nothing.
    const QString tabId = first.isEmpty() ? rest : first;
    if (tabId.isEmpty())
        return;
    // An intent needs text on both sides of the slash. "/people" has an empty first part, so it
    // opens "people" without an intent, and "filings/" opens "filings" without one. An intent left
    // from an earlier call is dropped here.
    m_intent = (!first.isEmpty() && !rest.isEmpty()) ? std::optional<QString>(rest) : std::nullopt;
    m_tab = tabId;
    // Emitted even when tab and intent are as before, unlike in chooseTab().
    Q_EMIT changed();
}

void CompanyPageModel::chooseTab(const QString& tabId)
{
    if (setIfChanged(m_tab, tabId))
        Q_EMIT changed();
}

QCoro::Task<> CompanyPageModel::start()
{
    if (m_startTab) {
        const QStringList pieces = m_startTab->split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // goTab() takes whatever name it is given, so the start tab is checked against tabs()
        // first; an unknown name leaves the default "overview" in place.
        for (const auto& [tabId, label] : tabs()) {
            if (!pieces.isEmpty() && pieces.first() == tabId) {
                goTab(*m_startTab);
                break;
            }
        }
    }
    const QPointer<CompanyPageModel> self(this);
    co_await m_jurisdictions.load();
    if (!self)
        co_return;
    co_await load();
}

QCoro::Task<> CompanyPageModel::load()
{
    const QPointer<CompanyPageModel> self(this);
    // Taken before the wait. A load() begun later takes a newer ticket, and this one then fails
    // the isCurrent() test below, whether its reply was good or not.
    const Generation::Ticket ticket = m_loads.next();
    std::optional<PelmarCompanyDetail> reply;
    bool failed = false;
    try {
        const QString id = m_id;
        reply = co_await pelmar::company(m_api, id);
    } catch (const UserError&) {
        // Only noted here and acted on after the ticket test, so the failure of a superseded load
        // cannot mark the company as missing.
        failed = true;
    }
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    if (failed) {
        // A failure keeps a record already shown; the reason is shown nowhere.
        if (!m_detail && !m_missing) {
            // Set once: a further failure finds the mark already there and emits nothing. The next
            // good reply clears it.
            m_missing = true;
            Q_EMIT changed();
        }
        co_return;
    }
    m_missing = false;
    if (reply)
        m_detail = std::move(reply);
    // Emitted here alone, when a reply has landed; changes of tab, notice or error emit just
    // changed().
    Q_EMIT detailChanged();
    Q_EMIT changed();
}

QCoro::Task<> CompanyPageModel::reloadAfterChange()
{
    // The post is delivered at once; this page reloads below, so it does not answer its own post.
    m_telling = true;
    m_events.post(AppEventName::pelmarChanged);
    m_telling = false;
    co_await load();
}

QCoro::Task<> CompanyPageModel::refreshRegistry(QString registry)
{
    // A second request during a running refresh is dropped, not queued.
    if (busy())
        co_return;
    m_error.clear(); // told with the busy flag
    QCoro::Task<> refreshing = refreshThenReload(std::move(registry));
    QCoro::Task<bool> running = m_refresh.run(this, std::move(refreshing), [] {});
    co_await running;
}

// The refresh stays busy until the record shown is the refreshed one and the other pages were told.
QCoro::Task<> CompanyPageModel::refreshThenReload(QString registry)
{
    const QPointer<CompanyPageModel> self(this);
    const QString id = m_id;
    QCoro::Task<pelmar::RefreshOut> refreshing = pelmar::refreshCompany(m_api, id);
    const pelmar::RefreshOut out = co_await refreshing;
    if (!self)
        co_return;
    // An absent list counts as no change. With the registry "CAC" and three entries the notice
    // reads "Updated from CAC: 3 detail(s) changed."
    const qsizetype n = out.changed ? out.changed->size() : 0;
    m_notice = n > 0 ? QStringLiteral("Updated from %1: %2 detail(s) changed.").arg(registry).arg(n)
                     : QStringLiteral("Checked %1 \u2014 nothing has changed.").arg(registry);
    // Told before the reload, so the outcome line can show while the record is still being
    // fetched.
    Q_EMIT changed();
    QCoro::Task<> loading = load();
    co_await loading;
    if (self)
        m_events.post(AppEventName::pelmarChanged);
}

QCoro::Task<std::optional<QString>> CompanyPageModel::standingReport()
{
    // Lives in the coroutine's frame across the wait, so the callback can fill it by reference. If
    // the callback is not called, it stays empty and so does the result.
    std::optional<QString> report;
    QCoro::Task<pelmar::ReportOut> call = companyPageReport(m_api, m_id);
    QCoro::Task<bool> running = m_report.run(this, std::move(call), [&report](pelmar::ReportOut out) { report = out.report; });
    co_await running;
    co_return report;
}

QCoro::Task<bool> CompanyPageModel::deleteCompany()
{
    if (deleting())
        co_return false;
    const QPointer<CompanyPageModel> self(this);
    QCoro::Task<> deleting = companyPageDelete(m_api, m_id);
    QCoro::Task<bool> running = m_delete.run(this, std::move(deleting), [] {});
    if (!co_await running)
        co_return false;
    // The list reloads on the notification; the page goes back only now that the company is gone.
    m_events.post(AppEventName::pelmarChanged);
    // The post runs its listeners at once; if one of them destroys this model, there is no object
    // left to emit from.
    if (self)
        Q_EMIT deleted();
    co_return true;
}

void CompanyPageModel::setError(const QString& error)
{
    // The report's failures come through here because its options carry no change callback;
    // refresh and deletion set m_error directly and have changed() in their options.
    if (setIfChanged(m_error, error))
        Q_EMIT changed();
}

std::optional<PelmarJurisdiction> CompanyPageModel::jurisdiction() const
{
    if (!m_detail)
        return std::nullopt;
    return m_jurisdictions.jurisdiction(m_jurisdictions.countryCode(m_detail->company.facts));
}

std::optional<QString> CompanyPageModel::factText(const QString& key) const
{
    // No record, no facts and no such key all give the same empty result.
    if (!m_detail || !m_detail->company.facts)
        return std::nullopt;
    const auto found = m_detail->company.facts->constFind(key);
    if (found == m_detail->company.facts->constEnd())
        return std::nullopt;
    return found->value.text();
}

QString CompanyPageModel::registryLine() const
{
    const auto rules = jurisdiction();
    QStringList items;
    // The jurisdiction's name is added only when the list offers at least two to tell apart.
    if (m_jurisdictions.list().size() >= 2 && rules)
        items << rules->name;
    // Until the rules are known the number is labelled "RC"; afterwards the jurisdiction's own
    // short name is used.
    if (const auto number = factText(QStringLiteral("rc_number")))
        items << (rules ? rules->number.shortName : QStringLiteral("RC")) + QLatin1Char(' ') + *number;
    if (const auto type = factText(QStringLiteral("company_type")); type && rules)
        items << rules->companyTypeLabel(*type).value_or(QString());
    if (const auto registered = factText(QStringLiteral("incorporation_date")))
        items << QStringLiteral("Registered ") + company::dayMonthYearText(*registered);
    // A company type without a label was added as an empty text; left in, it would put two
    // separators side by side.
    items.removeAll(QString());
    return items.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> CompanyPageModel::inactiveText() const
{
    const auto rules = jurisdiction();
    // A missing status is an empty optional, which never equals "inactive", so it gives no text.
    if (!rules || factText(QStringLiteral("registry_status")) != QStringLiteral("inactive"))
        return std::nullopt;
    return QStringLiteral("Inactive on ") + rules->registry;
}

bool CompanyPageModel::showsRefresh() const
{
    const auto rules = jurisdiction();
    return factText(QStringLiteral("rc_number")) && rules && rules->lookup;
}

int CompanyPageModel::currentPeople() const
{
    if (!m_detail)
        return 0;
    return int(std::count_if(m_detail->people.cbegin(), m_detail->people.cend(),
                             [](const PelmarPerson& p) { return !p.ceasedOn; }));
}

int CompanyPageModel::draftFilings() const
{
    if (!m_detail)
        return 0;
    return int(std::count_if(m_detail->filings.cbegin(), m_detail->filings.cend(),
                             [](const PelmarFiling& f) { return f.status == QLatin1String("draft"); }));
}
