#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/PelmarJSON.h"
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class PelmarAPI;
class Preferences;

// The per-country rule books, fetched once per run and cached between runs so that they are at hand before the
// service answers. Answers which book applies to a country, which country a company is in, and which country to
// preselect for a new company. Main thread only.
class PelmarJurisdictions : public QObject {
    Q_OBJECT
public:
    static const QString cacheKey; // "bl_jurisdictions_v1": the last good reply, JSON with snake_case keys
    static const QString lastKey;  // "bl_last_country": the country last chosen for a new company

    // Starts from the cached reply, when one is stored and reads.
    PelmarJurisdictions(PelmarAPI& api, Preferences& preferences, QObject* parent = nullptr);

    // Sorted by name (Unicode scalar values after canonical composition; equal names keep the service's order).
    const QList<PelmarJurisdiction>& list() const { return m_list; }
    const std::optional<QString>& suggested() const { return m_suggested; }
    const QString& fallback() const { return m_fallback; }
    // A load from the service has succeeded during this run.
    bool refreshed() const { return m_refreshed; }

    // Fetches the books unless this run already has them; a failure changes nothing and is not reported.
    QCoro::Task<> load();
    void apply(const PelmarJurisdictionsResponse& reply);

    // The book of a code (absent or empty: the fallback's), else the fallback's, else the first; none while empty.
    std::optional<PelmarJurisdiction> jurisdiction(const std::optional<QString>& code) const;
    // The company's "country" fact as text, else the fallback.
    QString countryCode(const std::optional<PelmarFacts>& facts) const;
    // The last chosen country while it is listed, else the suggested one while listed, else the fallback.
    QString initialCountry() const;
    bool isListed(const std::optional<QString>& code) const;

Q_SIGNALS:
    void listChanged();
    void suggestedChanged();
    void fallbackChanged();

private:
    PelmarAPI& m_api;
    Preferences& m_preferences;
    QList<PelmarJurisdiction> m_list;
    std::optional<QString> m_suggested;
    QString m_fallback = QStringLiteral("NG");
    bool m_refreshed = false;
    Generation m_loads;
};
