#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"
#include "book/views/RecordTabParts.h"
#include "companies/people/views/RegisterTable.h"
#include "platform/LatestAction.h"
#include "ui/RowMenu.h"

#include <QPointer>
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

template<class Row> class KeyedRows;
class KitText;
class QVBoxLayout;
class RegisterCard;

// The registers tab: the statutory registers as the service derives them, read only, then the register of charges,
// which is kept here (add, registration and satisfaction dates, removal). A reloaded record is taken in place: the
// register cards and their tables stay, a charge keeps its menu, and the error line stays.
class DeskCompanyRegisters : public QWidget {
    Q_OBJECT
public:
    DeskCompanyRegisters(CompanyTabContext context, const PelmarCompanyDetail& detail,
                         std::optional<PelmarJurisdiction> rules, QWidget* parent = nullptr);
    ~DeskCompanyRegisters() override;

    void setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules);

    void openAllAsText();
    void openAddCharge();
    void openChargeDate(const PelmarCharge& charge, bool satisfied);
    void removeCharge(const PelmarCharge& charge);
    QList<RowMenu::Item> chargeMenu(const PelmarCharge& charge);

    QString errorText() const { return m_error; }
    // The table of a register ("directors", ..., "charges"); null when it shows none.
    RegisterTable* table(const QString& key) const;

private:
    void showRegisters();
    QWidget* makeCard(const QString& key);
    QList<RegisterTable::Row> registerRows(const QString& key) const;
    QList<RegisterTable::Row> chargeRows();
    void setError(const QString& text);

    CompanyTabContext m_context;
    PelmarRegisters m_registers;
    std::optional<PelmarJurisdiction> m_rules;
    QString m_error;
    QVBoxLayout* m_column;
    QWidget* m_body;
    std::unique_ptr<KeyedRows<QWidget>> m_cards;
    KitText* m_errorLine;
    EntryRemovals m_removals; // each failure shows in the error line
};
