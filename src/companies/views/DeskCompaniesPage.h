#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppServices;
class CompaniesRoute;
class DeskCompaniesList;
class DeskDialogs;

// Builds a company's page: the company id, the tab to start on (optionally followed by "/" and an intent) and the
// action that returns to the list.
using CompanyPageFactory =
    std::function<QWidget*(const QString& companyId, const std::optional<QString>& startTab, std::function<void()> back)>;

// The companies section: the companies list until a company is opened, then that company's page. Takes the shell's
// request to open a company and its request to start adding one, and reloads the companies whenever the book changes.
class DeskCompaniesPage : public QWidget {
    Q_OBJECT
public:
    DeskCompaniesPage(AppServices& services, DeskDialogs& dialogs, CompanyPageFactory companyPage = {},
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

private:
    void takePendingCompany();
    void updateChild();

    AppServices& m_services;
    DeskDialogs& m_dialogs;
    CompanyPageFactory m_companyPage;
    std::unique_ptr<CompaniesRoute> m_route;
    QPointer<QWidget> m_child;
    QString m_childIdentity;
    bool m_childIsList = false;
};
