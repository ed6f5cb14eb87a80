#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class BookServices;
class CompaniesRoute;
class DeskCompaniesList;
class DeskDialogs;

// Builds a company's page: the company id, the tab to start on (optionally followed by "/" and an intent) and the
// action that returns to the list.
using CompanyPageFactory =
    std::function<QWidget*(const QString& companyId, const std::optional<QString>& startTab, std::function<void()> back)>;

// The companies section: the companies list until a company is opened, then that company's page. The shell hands it
// its requests to open a company and to start adding one; it reloads the companies whenever the book changes.
class DeskCompaniesPage : public QWidget {
    Q_OBJECT
public:
    DeskCompaniesPage(BookServices& services, DeskDialogs& dialogs, CompanyPageFactory companyPage = {},
                      QWidget* parent = nullptr);
    ~DeskCompaniesPage() override;

    CompaniesRoute& route() const { return *m_route; }
    // The child shown: the list or the company page.
    QWidget* child() const { return m_child; }
    DeskCompaniesList* list() const;

    void showCompany(const QString& id, const std::optional<QString>& tab);
    void showList();
    void reloadCompanies();
    void startAddCompany();
    void openAddCompany(bool fromList);
    void openImport();
    void openIncorporation();
    // A company asked for from elsewhere in the app: its id, optionally followed by "/" and the tab to start on.
    void openPending(const QString& id);

private:
    void updateChild();

    BookServices& m_services;
    DeskDialogs& m_dialogs;
    CompanyPageFactory m_companyPage;
    std::unique_ptr<CompaniesRoute> m_route;
    QPointer<QWidget> m_child;
    QString m_childIdentity;
    bool m_childIsList = false;
};
