#include "app/views/CompaniesPageFactory.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "companies/CompaniesRoute.h"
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
    CompaniesRoute* route = &page->route();
    // Connected with the page as context, so it never runs after the page is gone. The request is cleared before the
    // page opens it: it is taken once, whatever opening it sets off.
    auto takePending = [model, page] {
        const std::optional<QString> pending = model->pendingCompany();
        if (!pending)
            return;
        model->setPendingCompany(std::nullopt);
        page->openPending(*pending);
    };
    // A page built while the window's place is a company's page (the window opened again) shows that company; a
    // request made while another section showed is taken as the page comes on screen.
    if (model->company())
        page->showCompany(*model->company(), std::nullopt);
    takePending();
    // The company shown is a place of the window: Companies from its page shows the list, Back steps to the list.
    // Each side writes only what differs from what the other holds, so neither sets the other off again.
    const auto placeFromPage = [model, route] {
        if (model->company() != route->openId())
            model->setCompany(route->openId());
    };
    QObject::connect(route, &CompaniesRoute::changed, model, placeFromPage);
    QObject::connect(model, &AppModel::routeChanged, page, [model, page, route] {
        if (model->section() != Section::companies || model->company() == route->openId())
            return;
        if (model->company())
            page->showCompany(*model->company(), std::nullopt);
        else
            page->showList();
    });
    QObject::connect(model, &AppModel::pendingCompanyChanged, page, takePending);
    QObject::connect(model, &AppModel::addCompanyRequestChanged, page, &DeskCompaniesPage::startAddCompany);
    placeFromPage();
    return page;
}
