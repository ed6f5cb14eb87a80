/*
 * Holds the list of country rule books with a suggested and a fallback code, and resolves codes
 * against them. Both sources, the cached reply read at construction and the service reply fetched
 * by load(), pass through apply(), which sorts the list and signals what changed. A good service
 * reply is then written back to the cache for the next start. The lookups read only these three
 * members, so they also work before the first load, when the list may be empty.
 */
#include "book/PelmarJurisdictions.h"

#include "book/CompanyCalls.h"
#include "net/PelmarAPI.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"

#include <QPointer>
#include <algorithm>

const QString PelmarJurisdictions::cacheKey = QStringLiteral("bl_jurisdictions_v1");
const QString PelmarJurisdictions::lastKey = QStringLiteral("bl_last_country");

namespace {

// Code points after canonical composition: QString compares UTF-16 units, which puts characters beyond the
// Basic Multilingual Plane before U+E000..U+FFFF.
QList<uint> sortKey(const QString& name)
{
    // Composition makes equal-looking names compare equal: "e" followed by U+0301 and the single
    // character U+00E9 both give the key U+00E9.
    return name.normalized(QString::NormalizationForm_C).toUcs4();
}

} // namespace

PelmarJurisdictions::PelmarJurisdictions(PelmarAPI& api, Preferences& preferences, QObject* parent)
    : QObject(parent), m_api(api), m_preferences(preferences)
{
    // Taking the cached reply leaves m_refreshed false, so load() still asks the service even
    // though the list is already filled.
    const QVariant stored = m_preferences.value(cacheKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return;
    try {
        apply(json::decodeBytes<PelmarJurisdictionsResponse>(stored.toByteArray(), json::snakeCaseReplies));
    } catch (const json::Error& e) {
        // Left in place until the next good reply replaces it.
        qCWarning(lcBook) << "cached jurisdictions unreadable:" << e.what();
    }
}

void PelmarJurisdictions::apply(const PelmarJurisdictionsResponse& reply)
{
    // Each key is computed once and paired with its index in the reply, so the sort moves small
    // entries and the records are copied once, in final order.
    QList<std::pair<QList<uint>, qsizetype>> order;
    order.reserve(reply.jurisdictions.size());
    for (qsizetype i = 0; i < reply.jurisdictions.size(); ++i)
        order.append({sortKey(reply.jurisdictions.at(i).name), i});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<PelmarJurisdiction> sorted;
    sorted.reserve(order.size());
    for (const auto& entry : order)
        sorted.append(reply.jurisdictions.at(entry.second));

    // Each part is compared and signalled separately, so an identical reply emits nothing. A
    // listChanged handler runs before the suggestion and fallback below are updated.
    if (sorted != m_list) {
        m_list = std::move(sorted);
        Q_EMIT listChanged();
    }
    if (reply.suggested != m_suggested) {
        m_suggested = reply.suggested;
        Q_EMIT suggestedChanged();
    }
    if (reply.defaultCode != m_fallback) {
        m_fallback = reply.defaultCode;
        Q_EMIT fallbackChanged();
    }
}

QCoro::Task<> PelmarJurisdictions::load()
{
    // An empty list is fetched again even after a successful load.
    if (m_refreshed && !m_list.isEmpty())
        co_return;
    const Generation::Ticket load = m_loads.next();
    // The object may be destroyed while the request is pending, so after the wait its members are
    // reached only through this pointer, once it has been checked.
    QPointer<PelmarJurisdictions> self(this);
    PelmarJurisdictionsResponse reply;
    try {
        auto request = pelmar::jurisdictions(m_api);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        qCInfo(lcBook) << "jurisdictions not loaded:" << e.what();
        co_return;
    }
    // A reply that arrives after a newer load's reply is older news.
    if (!self || !self->m_loads.accept(load))
        co_return;
    self->apply(reply);
    self->m_refreshed = true;
    try {
        // The key style must match what the constructor decodes. A failure here costs only the
        // cache; the new list stays in use.
        self->m_preferences.setValue(cacheKey, json::encodeBytes(reply, json::snakeCaseOmitAbsent));
    } catch (const json::Error& e) {
        qCWarning(lcBook) << "jurisdictions not cached:" << e.what();
    }
}

std::optional<PelmarJurisdiction> PelmarJurisdictions::jurisdiction(const std::optional<QString>& code) const
{
    const QString wanted = code && !code->isEmpty() ? *code : m_fallback;
    // With "NG" as fallback and an unlisted "GH" wanted, the first pass finds nothing, the second
    // looks for "NG", and only then does the first book of the list serve.
    for (const QString& candidate : {wanted, m_fallback}) {
        for (const PelmarJurisdiction& book : m_list) {
            if (book.code == candidate)
                return book;
        }
    }
    if (m_list.isEmpty())
        return std::nullopt;
    return m_list.first();
}

QString PelmarJurisdictions::countryCode(const std::optional<PelmarFacts>& facts) const
{
    if (facts) {
        const auto it = facts->constFind(QStringLiteral("country"));
        if (it != facts->cend()) {
            const QString text = it->value.text();
            if (!text.isEmpty())
                return text;
        }
    }
    // Reached when the facts, the "country" entry or its text are missing; a text that is present
    // is returned without checking that it is listed.
    return m_fallback;
}

QString PelmarJurisdictions::initialCountry() const
{
    if (m_preferences.contains(lastKey)) {
        const QString last = m_preferences.string(lastKey);
        if (isListed(last))
            return last;
    }
    // An absent suggestion is not listed, so the dereference below has a value. The final fallback
    // is returned unchecked, also while the list is empty.
    if (isListed(m_suggested))
        return *m_suggested;
    return m_fallback;
}

bool PelmarJurisdictions::isListed(const std::optional<QString>& code) const
{
    if (!code)
        return false;
    return std::any_of(m_list.cbegin(), m_list.cend(), [&](const PelmarJurisdiction& book) { return book.code == *code; });
}
