#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "platform/Generation.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPair>
#include <optional>

class AppEvents;
class PelmarAPI;
class PelmarJurisdictions;

// The state of one company's page: the record as last loaded, the chosen tab and its intent, and the outcome of a
// registry refresh, a standing report or a deletion. Main thread only. Loads supersede one another: a reply of a
// load begun before a later one is dropped, so a slow earlier load never lands over a record saved since.
class CompanyPageModel : public QObject {
    Q_OBJECT
public:
    // The page's tabs in order: (id, label).
    static const QList<QPair<QString, QString>>& tabs();

    CompanyPageModel(PelmarAPI& api, PelmarJurisdictions& jurisdictions, AppEvents& events, QString companyId,
                     std::optional<QString> startTab = std::nullopt, QObject* parent = nullptr);

    const QString& companyId() const { return m_id; }
    const std::optional<PelmarCompanyDetail>& detail() const { return m_detail; }
    bool missing() const { return m_missing; }
    const QString& tab() const { return m_tab; }
    const std::optional<QString>& intent() const { return m_intent; }
    const QString& notice() const { return m_notice; }
    const QString& error() const { return m_error; }
    bool busy() const { return m_refresh.busy(); }
    bool deleting() const { return m_delete.busy(); }

    // "meetings/agm": the meetings tab with the intent "agm"; "filings": the filings tab with no intent. Text that
    // names no tab changes nothing.
    void goTab(const QString& text);
    // A click on the tab row: the tab changes, the intent stays.
    void chooseTab(const QString& tabId);

    // The start tab, then the rule books, then the record.
    QCoro::Task<> start();
    QCoro::Task<> load();
    // After a change made on one of the record's tabs: tells the other pages once ("pelmarChanged") and reloads.
    QCoro::Task<> reloadAfterChange();
    // Re-reads the registry's record of the company; `registry` names the register in the outcome line.
    QCoro::Task<> refreshRegistry(QString registry);
    // The report's text, or none after a failure (error() then says why) or when a newer request was made since.
    QCoro::Task<std::optional<QString>> standingReport();
    // Deletes the company. Only a deletion the service accepted posts "pelmarChanged" and emits deleted(); a refused
    // one keeps the page with the reason in error().
    QCoro::Task<bool> deleteCompany();

    // Derived from the record and the rule books.
    std::optional<PelmarJurisdiction> jurisdiction() const;
    std::optional<QString> factText(const QString& key) const;
    QString registryLine() const;
    // "Inactive on CAC" when the registry lists the company as inactive.
    std::optional<QString> inactiveText() const;
    bool showsRefresh() const;
    int currentPeople() const;
    int draftFilings() const;

Q_SIGNALS:
    void changed();
    void detailChanged();
    void deleted();

private:
    void setError(const QString& error);
    QCoro::Task<> refreshThenReload(QString registry);

    PelmarAPI& m_api;
    PelmarJurisdictions& m_jurisdictions;
    AppEvents& m_events;
    QString m_id;
    std::optional<QString> m_startTab;
    std::optional<PelmarCompanyDetail> m_detail;
    bool m_missing = false;
    QString m_tab = QStringLiteral("overview");
    std::optional<QString> m_intent;
    QString m_notice;
    QString m_error;
    Generation m_loads;
    LatestAction m_refresh;
    LatestAction m_delete;
    LatestAction m_report;
    bool m_telling = false; // while this page posts "pelmarChanged" itself
};
