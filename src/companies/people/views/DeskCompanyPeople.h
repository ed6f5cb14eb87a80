#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"
#include "book/views/RecordTabParts.h"
#include "platform/LatestAction.h"
#include "ui/RowMenu.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class FormerPeopleCard;
class InfoRequestsCard;
template<class Row> class KeyedRows;
class KitText;
class PeopleRoleCard;
class PersonRow;
class QVBoxLayout;
class SectionHeadRow;

// The people tab of a company: the people in office by role, the former ones in a list that opens, the ways to add
// people and, at its foot, the tab's error line. Drawn from the record it is given; a reloaded record is taken in
// place (setDetail), keeping the former list open or closed and the error line as they were. Its parts are kept by
// what they show and each person's row by id, so a reload leaves the rows it does not change, and their menus'
// focus, as they are. A record of thousands shows its first screen of rows at once and the rest a step at a time.
class DeskCompanyPeople : public QWidget {
    Q_OBJECT
public:
    DeskCompanyPeople(CompanyTabContext context, const PelmarCompanyDetail& detail,
                      std::optional<PelmarJurisdiction> rules, QWidget* parent = nullptr);
    ~DeskCompanyPeople() override;

    void setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules);

    void openAddPerson(const std::optional<QString>& role = std::nullopt);
    void openReadReport();
    void openTransfer(const PelmarPerson& person);
    void openEmail(const PelmarPerson& person);
    void openCease(const PelmarPerson& person);
    void showCertificate(const PelmarPerson& person);
    void removePerson(const PelmarPerson& person);

    bool pastOpen() const { return m_pastOpen; }
    void setPastOpen(bool open);
    QString errorText() const;
    QList<PersonRow*> rows() const;        // current people, in the tab's order
    QList<PersonRow*> formerRows() const;
    PersonRow* row(const QString& personId) const;
    // The menu of a current person's row, as it would open.
    QList<RowMenu::Item> menuItems(const PelmarPerson& person, const QString& key);
    DisclosureHeader* formerHeader() const;
    InfoRequestsCard* requestsCard() const { return m_requests; }

private:
    void showPeople();
    // Shows the rows of the record, making at most `newRows` new ones; those left are made in the next step. A step
    // leaves the rows it keeps as they are (`update` false).
    void showRows(int newRows, bool update);
    QWidget* makePart(const QString& key);
    // Shows the role's card, counting the rows it makes in `made`. False while some of its people have no row yet.
    bool showRole(PeopleRoleCard& card, const QString& key, const QList<PelmarPerson>& current, int& made, int newRows,
                  bool update);
    QString emptyText() const;
    QWidget* emptyState();
    void setError(const QString& text);

    CompanyTabContext m_context;
    QList<PelmarPerson> m_people;
    std::optional<PelmarJurisdiction> m_rules;
    bool m_pastOpen = false;
    QString m_error;
    QVBoxLayout* m_column;
    QWidget* m_body;
    std::unique_ptr<KeyedRows<QWidget>> m_parts;
    QPointer<SectionHeadRow> m_head;
    QPointer<FormerPeopleCard> m_former;
    KitText* m_errorLine;
    InfoRequestsCard* m_requests = nullptr;
    LatestAction m_certificate; // the latest request's document opens; each failure shows in the error line
    EntryRemovals m_removals; // each failure shows in the error line
    QTimer m_steps; // the next step of rows, while the record has people without one
};
