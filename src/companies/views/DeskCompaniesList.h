#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CompaniesListModel;
class FlowLayout;
class FormMenu;
class CompanyRowsModel;
class DeskCompanies;
class KitText;
class LineButton;
class OpenBook;
class PelmarAPI;
class PelmarJurisdictions;
class PmInput;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QListView;
class QScrollArea;

// The list of the open book's companies: header with counts, books menu, filter tabs and search, the "Needs action"
// and "Up to date" blocks in one painted list, the empty card and the incorporation banner. Its state (filter,
// search, books) lives as long as the widget; it loads when activated.
class DeskCompaniesList : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& id, const std::optional<QString>& tab)> open;
        std::function<void()> addCompany;
        std::function<void()> importList;
        std::function<void()> incorporation;
    };

    DeskCompaniesList(DeskCompanies& store, OpenBook& book, PelmarAPI& api, PelmarJurisdictions& jurisdictions,
                      Actions actions, QWidget* parent = nullptr);
    ~DeskCompaniesList() override;

    CompaniesListModel& model() const { return *m_model; }
    CompanyRowsModel& rows() const { return *m_rows; }
    QListView* listView() const { return m_list; }
    // The page's one scroll area; the list inside it never scrolls on its own.
    QScrollArea* scrollArea() const { return m_scroll; }
    PmInput* searchField() const { return m_search; }
    FormMenu* booksMenu() const { return m_books; }
    // The filter tab of a key ("all", "action", "clear"); null while it is not shown.
    QWidget* filterTab(const QString& key) const;
    QWidget* addButton() const;
    QWidget* importButton() const;
    // Presses the list's row as the user would.
    void pressRow(int row);
    // Loads the store and the shared books; run each time the list comes on screen.
    void activate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page's parts, top to bottom.
    QWidget* buildHeader(QWidget* content);
    QWidget* buildBooksMenu(QWidget* content);
    QWidget* buildEmptyPage(QWidget* body);
    QWidget* buildListPage(QWidget* body);
    QWidget* buildFilterRow(QWidget* listPage);
    void refresh();
    void rebuildTabs();
    // In a narrow page the header's buttons and the search go under the title and the tabs.
    void placeRows();

    std::unique_ptr<CompaniesListModel> m_model;
    std::unique_ptr<CompanyRowsModel> m_rows;
    PelmarJurisdictions& m_jurisdictions;
    Actions m_actions;
    KitText* m_subtitle = nullptr;
    QWidget* m_headerButtons = nullptr;
    FormMenu* m_books = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QList<QWidget*> m_pages; // loading, empty, list
    QWidget* m_filterRow = nullptr;
    QBoxLayout* m_titleRow = nullptr;
    QVBoxLayout* m_titles = nullptr;
    QBoxLayout* m_filterLine = nullptr;
    QWidget* m_tabsHolder = nullptr;
    FlowLayout* m_tabs = nullptr;
    QBoxLayout* m_emptyRow = nullptr;
    QWidget* m_searchBox = nullptr;
    PmInput* m_search = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_emptyButtons = nullptr;
    QList<QPointer<QWidget>> m_tabWidgets;
    QString m_tabsShape;
};
