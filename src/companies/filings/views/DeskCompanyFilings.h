#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

// The filings tab of a company: the packs still to file by due date, the filings made, and the way to prepare a
// new pack. Nothing is submitted to a registry: the user files on the registry's own portal and marks it filed here.
// Drawn from the record it is given; a reloaded record is taken in place (setDetail).
class DeskCompanyFilings : public QWidget {
    Q_OBJECT
public:
    DeskCompanyFilings(CompanyTabContext context, const PelmarCompanyDetail& detail,
                       std::optional<PelmarJurisdiction> rules, QWidget* parent = nullptr);

    void setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules);

    void openPrepare();
    void openPack(const PelmarFiling& filing);
    void openMarkFiled(const PelmarFiling& filing);

    // The rows as shown, by filing id, in the card named "toFile" or "filed".
    QStringList rowIds(const QString& card) const;
    QWidget* row(const QString& filingId) const;

private:
    void rebuild();
    QWidget* card(const QString& key, const QString& title, const QList<PelmarFiling>& list);
    QWidget* filingRow(const PelmarFiling& filing, bool draft);

    CompanyTabContext m_context;
    QList<PelmarFiling> m_filings;
    QList<PelmarPerson> m_people;
    std::optional<PelmarJurisdiction> m_rules;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
};
