/*
 * Keeps the book's company and attention lists, refreshes them from the service and clears them
 * when a different user signs in. A load fetches one list after the other, decodes each on a
 * worker and hands it to a setter, which signals only a real change. The active company is not
 * stored: active() derives it from the chosen id and the list, so the setters of both compare it
 * before and after. A suspended load holds a ticket and writes nothing once that is out of date.
 */
#include "book/DeskCompanies.h"

#include "book/OpenBook.h"
#include "net/PelmarAPI.h"
#include "platform/AppEvents.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"
#include "platform/Preferences.h"
#include "platform/SetIfChanged.h"

#include <QPointer>

const QString DeskCompanies::activeCompanyKey = QStringLiteral("bl_active_company");
const QString DeskCompanies::bookUserKey = QStringLiteral("bl_book_user");

namespace {

template<class R>
struct Decoded {
    std::optional<R> value; // none: a JSON null reply
    std::optional<QString> error;
};

// An exception from the decoder is turned into text here, so the worker hands back a value in
// either case and fetchList can log the error.
template<class R>
Decoded<R> decodeJob(const QByteArray& bytes)
{
    try {
        return {PelmarAPI::decodeReply<std::optional<R>>(bytes), std::nullopt};
    } catch (const std::exception& e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}

// A book's lists can hold thousands of companies: read them on a worker, off the main thread.
template<class R>
QCoro::Task<Decoded<R>> decodeOffThread(QByteArray bytes)
{
    return onWorker([bytes = std::move(bytes)] { return decodeJob<R>(bytes); });
}

// One list of the book, fetched then decoded; none when the request fails, the reply does not read or is a JSON
// null. Writes nothing: the caller checks that its load is still current.
template<class R>
QCoro::Task<std::optional<R>> fetchList(PelmarAPI& api, QString path, const char* what)
{
    try {
        auto request = api.getData(std::move(path));
        QByteArray bytes = co_await std::move(request);
        auto decoding = decodeOffThread<R>(std::move(bytes));
        Decoded<R> reply = co_await std::move(decoding);
        if (reply.error)
            qCWarning(lcBook).nospace() << what << " reply unreadable: " << *reply.error;
        co_return std::move(reply.value);
    } catch (const std::exception& e) {
        qCInfo(lcBook).nospace() << what << " not loaded: " << e.what();
    }
    co_return std::nullopt;
}

} // namespace

DeskCompanies::DeskCompanies(PelmarAPI& api, Preferences& preferences, AppEvents& events, QObject* parent)
    : QObject(parent), m_api(api), m_preferences(preferences), m_events(events)
{
    // A restored id may name a company that is not in the book; active() then falls back to the
    // first one.
    if (m_preferences.contains(activeCompanyKey))
        m_activeId = m_preferences.string(activeCompanyKey);
}

std::optional<PelmarCompany> DeskCompanies::active() const
{
    if (m_activeId) {
        for (const PelmarCompany& company : m_companies) {
            if (company.id == *m_activeId)
                return company;
        }
    }
    if (m_companies.isEmpty())
        return std::nullopt;
    return m_companies.first();
}

void DeskCompanies::select(const QString& companyId)
{
    // Stored before the signals go out, so a directly connected slot already finds the new id in
    // the preferences.
    m_preferences.setValue(activeCompanyKey, companyId);
    setActiveId(companyId);
}

QCoro::Task<> DeskCompanies::load()
{
    const Generation::Ticket generation = m_generation.next();
    // The object may be destroyed while a request is awaited, so after each co_await members are
    // reached only through self, once current() has confirmed it.
    QPointer<DeskCompanies> self(this);
    PelmarAPI& api = m_api;
    const auto current = [&self, generation] { return self && self->m_generation.isCurrent(generation); };

    auto companiesTask = fetchList<PelmarCompaniesResponse>(api, QStringLiteral("/pelmar/companies"), "companies");
    std::optional<PelmarCompaniesResponse> companies = co_await std::move(companiesTask);
    if (!current())
        co_return;
    if (companies)
        self->setCompanies(std::move(companies->companies));

    auto attentionTask = fetchList<PelmarAttentionResponse>(api, QStringLiteral("/pelmar/attention"), "attention");
    std::optional<PelmarAttentionResponse> attention = co_await std::move(attentionTask);
    if (!current())
        co_return;
    if (attention)
        self->setAttention(std::move(attention->items));

    // Reached also when both requests failed: loaded means that a load ran to its end, not that
    // the lists are fresh.
    self->setLoaded(true);
}

void DeskCompanies::userSignedIn(const QString& uid)
{
    const QString keptFor = m_preferences.string(bookUserKey);
    if (keptFor == uid)
        return;
    m_preferences.setValue(bookUserKey, uid);
    if (keptFor.isEmpty())
        return; // nothing was kept for anybody else
    qCInfo(lcBook) << "another user signed in: clearing the kept book state";
    // Done before the clearing, so that a load resuming later finds its ticket stale and cannot
    // refill the lists emptied below.
    m_generation.invalidate();
    m_preferences.remove(activeCompanyKey);
    setActiveId(std::nullopt);
    setCompanies({});
    setAttention({});
    setLoaded(false);
    if (m_preferences.contains(OpenBook::preferenceKey)) {
        // Removed before the event is posted, so that whoever handles it no longer finds the old
        // book.
        m_preferences.remove(OpenBook::preferenceKey);
        m_events.post(AppEventName::pelmarChanged);
    }
}

void DeskCompanies::setCompanies(QList<PelmarCompany> companies)
{
    // Must be taken before the list is replaced: if the chosen "b" is missing from the new list,
    // the active company changes although activeId does not.
    const auto before = active();
    if (!setIfChanged(m_companies, std::move(companies)))
        return;
    Q_EMIT companiesChanged();
    if (active() != before)
        Q_EMIT activeChanged();
}

void DeskCompanies::setAttention(QList<PelmarAttentionItem> items)
{
    if (!setIfChanged(m_attention, std::move(items)))
        return;
    Q_EMIT attentionChanged();
}

void DeskCompanies::setActiveId(const std::optional<QString>& id)
{
    // Choosing the company that was already the fallback changes the id but not the active
    // company, so only activeIdChanged is sent.
    const auto before = active();
    if (!setIfChanged(m_activeId, id))
        return;
    Q_EMIT activeIdChanged();
    if (active() != before)
        Q_EMIT activeChanged();
}

void DeskCompanies::setLoaded(bool loaded)
{
    if (!setIfChanged(m_loaded, loaded))
        return;
    Q_EMIT loadedChanged();
}
