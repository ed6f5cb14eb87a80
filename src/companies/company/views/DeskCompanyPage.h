#pragma once
#include "board/views/CompanyBoard.h"
#include "book/views/CompanyPageParts.h"
#include "book/views/CompanyTabContext.h"
#include "companies/company/views/CompanyOverview.h"
#include "companies/filings/views/DeskCompanyFilings.h"
#include "companies/meetings/views/DeskCompanyMeetings.h"
#include "companies/people/views/DeskCompanyPeople.h"
#include "companies/people/views/DeskCompanyRegisters.h"
#include "ui/FocusParking.h"
#include "ui/RowMenu.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class BookServices;

class CompanyOverviewModel;
class CompanyPageModel;
class DeskDialogs;
class KitText;
class QLabel;
class QScrollArea;
class TextChip;
class TintedBox;
class QVBoxLayout;

// The page of one company: back control, header (name, registry line, standing, registry refresh, report and
// delete menu), the refresh outcome, an error line, six tabs with counts and the chosen tab's view. Built with the
// company id and the tab to start on ("meetings/agm": a tab and an intent); back() asks to return to the list,
// also after the company was deleted.
class DeskCompanyPage : public QWidget {
    Q_OBJECT
public:
    DeskCompanyPage(BookServices& services, DeskDialogs& dialogs, QString companyId,
                    std::optional<QString> startTab = std::nullopt, QWidget* parent = nullptr);
    ~DeskCompanyPage() override;

    CompanyPageModel& model() const { return *m_model; }
    CompanyTabButton* tabButton(const QString& id) const;
    // The header's registry refresh, while it shows; its menu once the record has come.
    PmButton* refreshButton() const;
    RowMenu* menuButton() const;
    CompanyOverview* overview() const { return m_overview; }
    DeskCompanyPeople* people() const { return m_people; }
    DeskCompanyRegisters* registers() const { return m_registers; }
    DeskCompanyMeetings* meetings() const { return m_meetings; }
    DeskCompanyFilings* filings() const { return m_filings; }
    CompanyBoard* board() const { return m_board; }
    QWidget* tabView() const { return m_tabView; }
    QString errorText() const;
    QString noticeText() const;

    // The header menu's two actions.
    void showStandingReport();
    void askToDelete();

Q_SIGNALS:
    void back();

private:
    // The back link's neighbours, made once and updated from the model: the loading block or the missing line, the
    // header, the outcome and error lines and the tab row.
    QWidget* buildTop();
    void syncTop();
    QWidget* buildHeader();
    void syncHeader();
    QWidget* buildTabRow();
    void rebuildTab();
    QWidget* buildTabView();
    // A tab of the record that takes a reloaded record in place; null for the others.
    bool updateTabInPlace();
    CompanyTabContext tabContext();

    BookServices& m_services;
    DeskDialogs& m_dialogs;
    CompanyPageModel* m_model;
    CompanyOverviewModel* m_overviewModel = nullptr; // lives while the overview tab is shown
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QWidget* m_top = nullptr;
    KitText* m_missingLine = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_name = nullptr;
    KitText* m_registryLine = nullptr;
    TintedBox* m_inactive = nullptr;
    KitText* m_inactiveText = nullptr;
    TextChip* m_standing = nullptr;
    PmButton* m_refresh = nullptr;
    FocusParking m_refreshFocus;
    RowMenu* m_menu = nullptr;
    TintedBox* m_notice = nullptr;
    KitText* m_noticeText = nullptr;
    KitText* m_errorLine = nullptr;
    QWidget* m_tabRow = nullptr;
    QList<CompanyTabButton*> m_tabs;
    QWidget* m_tabView = nullptr;
    QString m_shownTab;
    QPointer<CompanyOverview> m_overview;
    QPointer<DeskCompanyPeople> m_people;
    QPointer<DeskCompanyRegisters> m_registers;
    QPointer<DeskCompanyMeetings> m_meetings;
    QPointer<DeskCompanyFilings> m_filings;
    QPointer<CompanyBoard> m_board; // the board tab takes a reloaded record in place
};
