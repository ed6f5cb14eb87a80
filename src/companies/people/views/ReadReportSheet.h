#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/RegistryRecords.h"
#include "ui/FormSheet.h"

#include <QSet>
#include <memory>

class FilePanels;
template<class Row> class KeyedRows;
class PelmarAPI;
class PelmarJurisdictions;
class PmButton;
class QVBoxLayout;
class ReportTile;
class ProposalRow;

// Fills a company's record from the registry's status report: the user picks the report, the service reads it
// (the file is streamed from disk into the upload and kept nowhere) and proposes people and facts, the user ticks
// what to keep and one request keeps it. People the service already has on record are shown, dimmed, and never sent.
class ReadReportSheet : public FormSheet {
    Q_OBJECT
public:
    ReadReportSheet(PelmarAPI& api, FilePanels& panels, const PelmarJurisdictions* store, QString companyId,
                    std::optional<PelmarJurisdiction> rules, Done done, QWidget* parent = nullptr);
    ~ReadReportSheet() override;

    // Opens the panel and reads the chosen file.
    void choose();
    // Reads the report at `path` (what choose() does once a file is picked).
    void read(const QString& path);
    void useAnotherFile();
    void keep();
    void togglePerson(int index);
    void toggleFact(const QString& key);

    const std::optional<PelmarStandingCheck>& proposal() const { return m_proposal; }
    int pickedCount() const { return int(m_picked.size() + m_pickedFacts.size()); }
    ReportTile* tile() const { return m_tile; }
    QList<ProposalRow*> proposalRows() const;
    PmButton* anotherFileButton() const { return m_another; }

protected:
    bool ready() const override { return m_proposal && pickedCount() > 0; }

private:
    void showProposal(PelmarStandingCheck proposal);
    // The tile while there is no proposal, else what was read, ticked as picked; rows are kept, so a toggle from the
    // keyboard leaves the focus on its row.
    void showReport();
    void showPeople();
    void showFacts();
    void syncFooter();

    PelmarAPI& m_api;
    FilePanels& m_panels;
    const PelmarJurisdictions* m_store;
    QString m_companyId;
    std::optional<PelmarJurisdiction> m_rules;
    Done m_done;
    QString m_fileName;
    LatestAction m_reading;
    std::optional<PelmarStandingCheck> m_proposal;
    QSet<int> m_picked;
    QSet<QString> m_pickedFacts;
    ReportTile* m_tile;
    QWidget* m_peopleHeading;
    std::unique_ptr<KeyedRows<ProposalRow>> m_people;
    QWidget* m_factsHeading;
    std::unique_ptr<KeyedRows<ProposalRow>> m_facts;
    PmButton* m_another;
};
