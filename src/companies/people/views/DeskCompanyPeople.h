#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/views/CompanyTabContext.h"
#include "book/views/RecordTabParts.h"
#include "platform/LatestAction.h"
#include "ui/RowMenu.h"

#include <QPointer>
#include <QHash>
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
// focus, as they are.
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
    QWidget* makePart(const QString& key);
    void showRole(PeopleRoleCard& card, const QString& key, const QList<PelmarPerson>& current);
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
};
