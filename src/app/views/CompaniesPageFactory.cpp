#include "app/views/CompaniesPageFactory.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/views/DeskCompaniesPage.h"

QWidget* makeCompaniesPage(AppServices& services, DeskDialogs& dialogs)
{
    BookServices* book = &services;
    DeskDialogs* presenter = &dialogs;
    const CompanyPageFactory companyPage = [book, presenter](const QString& id, const std::optional<QString>& startTab,
                                                             std::function<void()> back) {
        auto* page = new DeskCompanyPage(*book, *presenter, id, startTab);
        QObject::connect(page, &DeskCompanyPage::back, page, std::move(back));
        return page;
    };
    auto* page = new DeskCompaniesPage(services, dialogs, companyPage);
    AppModel* model = &services.model();
    // Connected with the page as context, so it never runs after the page is gone.
    auto takePending = [model, page] {
        const std::optional<QString> pending = model->pendingCompany();
        if (!pending)
            return;
        page->openPending(*pending);
        model->setPendingCompany(std::nullopt);
    };
    QObject::connect(model, &AppModel::pendingCompanyChanged, page, takePending);
    QObject::connect(model, &AppModel::addCompanyRequestChanged, page, &DeskCompaniesPage::startAddCompany);
    // A request made while another section showed is taken as the page comes on screen.
    takePending();
    return page;
}
