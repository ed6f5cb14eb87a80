#pragma once
#include "book/records/MeetingRecords.h"
#include "book/records/PeopleRecords.h"
#include "platform/Generation.h"
#include "ui/RoundedBlock.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class Clock;
class DeskDialogs;
template<class Row> class KeyedRows;
class PmButton;
class PelmarAPI;
class PelmarJurisdictions;
class QVBoxLayout;

// The board tab's card of governance policies: drafts and adopted ones, each opening its sheet, and a way to draft
// another from the jurisdiction's catalogue. Its list starts from the company's record and follows what its sheets
// report; every change also awaits `onChanged` (the page reloads the record), so a later tab starts current.
class PoliciesCard : public RoundedBlock {
    Q_OBJECT
public:
    struct Services {
        PelmarAPI& api;
        Clipboard& clipboard;
        DeskDialogs& dialogs;
        const Clock& clock;
        PelmarJurisdictions& jurisdictions;
    };

    PoliciesCard(Services services, const PelmarCompanyDetail& detail, QString companyId,
                 std::function<void()> onLibrary, std::function<QCoro::Task<>()> onChanged,
                 QWidget* parent = nullptr);
    ~PoliciesCard() override;

    const QList<PelmarPolicy>& policies() const { return m_policies; }
    const std::optional<PelmarPolicyCatalog>& catalog() const { return m_catalog; }
    QCoro::Task<> loadCatalog();
    void openDraft();
    void openPolicy(const PelmarPolicy& policy);
    // The row of a listed policy, else null.
    QWidget* row(const QString& policyId) const;

private:
    void showPolicies();
    void showEmpty(bool empty);
    void putFirst(const PelmarPolicy& policy);
    void remove(const QString& id);

    Services m_services;
    PelmarCompanyDetail m_detail;
    QString m_companyId;
    std::function<void()> m_onLibrary;
    std::function<QCoro::Task<>()> m_onChanged;
    QList<PelmarPolicy> m_policies;
    std::optional<PelmarPolicyCatalog> m_catalog;
    QString m_catalogKey;
    Generation m_catalogLoads;
    QVBoxLayout* m_column = nullptr;
    PmButton* m_draft = nullptr;
    QWidget* m_emptyHolder = nullptr;
    QVBoxLayout* m_emptyInset = nullptr;
    QWidget* m_empty = nullptr;
    QString m_emptySentence;
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
};
