#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"

#include <QWidget>
#include <memory>
#include <optional>

class BarCard;
class PmEmpty;
class SectionHeadRow;
template<class Row> class KeyedRows;

// The filings tab of a company: the packs still to file by due date, the filings made, and the way to prepare a
// new pack. Nothing is submitted to a registry: the user files on the registry's own portal and marks it filed here.
// Drawn from the record it is given; a reloaded record is taken in place (setDetail): a filing's row stays while the
// filing stays in its card, and only a changed filing's words are drawn again.
class DeskCompanyFilings : public QWidget {
    Q_OBJECT
public:
    DeskCompanyFilings(CompanyTabContext context, const PelmarCompanyDetail& detail,
                       std::optional<PelmarJurisdiction> rules, QWidget* parent = nullptr);
    ~DeskCompanyFilings() override;

    void setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules);

    void openPrepare();
    void openPack(const PelmarFiling& filing);
    void openMarkFiled(const PelmarFiling& filing);

    // The rows as shown, by filing id, in the card named "toFile" or "filed".
    QStringList rowIds(const QString& card) const;
    QWidget* row(const QString& filingId) const;

private:
    class Row;
    void showFilings();
    BarCard* listCard(const QString& key, const QString& title, QWidget* parent);
    void showCard(BarCard* card, KeyedRows<Row>& rows, const QList<PelmarFiling>& list, bool draft);

    CompanyTabContext m_context;
    QList<PelmarFiling> m_filings;
    QList<PelmarPerson> m_people;
    std::optional<PelmarJurisdiction> m_rules;
    QWidget* m_content;
    SectionHeadRow* m_head;
    PmEmpty* m_empty;
    BarCard* m_toFile;
    BarCard* m_filed;
    std::unique_ptr<KeyedRows<Row>> m_toFileRows;
    std::unique_ptr<KeyedRows<Row>> m_filedRows;
};
