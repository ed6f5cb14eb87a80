/*
 * Shows one child widget at a time, either the companies list or one company's page, as the route
 * dictates. Requests to open a company or go back to the list change the route, whose changed
 * signal leads to updateChild, the one place where the child is swapped. Dialogs for adding,
 * importing and incorporating are opened over the page and do not replace the child. Reloads run
 * detached, so no method here waits for the companies to arrive.
 */
#include "companies/views/DeskCompaniesPage.h"

#include "book/BookServices.h"
#include "book/DeskCompanies.h"
#include "companies/CompaniesRoute.h"
#include "companies/views/AddCompanyFlow.h"
#include "companies/views/DeskCompaniesList.h"
#include "companies/views/ImportSheet.h"
#include "companies/views/IncorporationSheet.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "ui/DeskDialogs.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QVBoxLayout>

DeskCompaniesPage::DeskCompaniesPage(BookServices& services, DeskDialogs& dialogs, CompanyPageFactory companyPage,
                                     QWidget* parent)
    : QWidget(parent), m_services(services), m_dialogs(dialogs), m_companyPage(std::move(companyPage)),
      m_route(std::make_unique<CompaniesRoute>())
{
    setObjectName(QStringLiteral("DeskCompaniesPage"));
    fillBackground(this, Palette::white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Connected before the direct updateChild call below, which builds the first child without
    // waiting for a route change.
    connect(m_route.get(), &CompaniesRoute::changed, this, &DeskCompaniesPage::updateChild);
    connect(&services.events(), &AppEvents::posted, this, [this](const QString& name) {
        if (name == AppEventName::pelmarChanged)
            reloadCompanies();
    });
    updateChild();
}

// Defaulted here because the unique_ptr needs the complete CompaniesRoute, which the header only
// forward-declares.
DeskCompaniesPage::~DeskCompaniesPage() = default;

DeskCompaniesList* DeskCompaniesPage::list() const
{
    // If the child was destroyed elsewhere the QPointer is null, and so is the result, even while
    // the flag still says list.
    return m_childIsList ? static_cast<DeskCompaniesList*>(m_child.data()) : nullptr;
}

void DeskCompaniesPage::showCompany(const QString& id, const std::optional<QString>& tab)
{
    m_route->showCompany(id, tab);
}

void DeskCompaniesPage::showList()
{
    m_route->showList();
    // Reloads even when the list was already showing and the route had nothing to change.
    reloadCompanies();
}

void DeskCompaniesPage::reloadCompanies()
{
    detached(this, m_services.companies().load(), "companies reload");
}

void DeskCompaniesPage::openPending(const QString& id)
{
    m_route->takePending(id);
}

void DeskCompaniesPage::startAddCompany()
{
    m_route->closeForAdd();
    openAddCompany(false);
}

void DeskCompaniesPage::openAddCompany(bool fromList)
{
    // The flow may finish after this page is gone, so its callback holds a guarded pointer, not a
    // bare this.
    QPointer<DeskCompaniesPage> self(this);
    auto* flow = new AddCompanyFlow(m_services, [self, fromList](const QString& id) {
        if (!self)
            return;
        // From the list, the new company opens with no particular tab. Otherwise the route was
        // closed by startAddCompany and openAdded decides what follows.
        if (fromList)
            self->m_route->showCompany(id, std::nullopt);
        else
            self->m_route->openAdded(id);
        self->reloadCompanies();
    });
    m_dialogs.open(flow);
    flow->start();
}

void DeskCompaniesPage::openImport()
{
    m_dialogs.open(new ImportSheet(m_services));
}

void DeskCompaniesPage::openIncorporation()
{
    auto* sheet = new IncorporationSheet(m_services);
    m_dialogs.open(sheet);
    sheet->start();
}

void DeskCompaniesPage::updateChild()
{
    const QString identity = m_route->identity();
    // An unchanged identity keeps the child and its state. A child that has been destroyed makes
    // m_child null, so it is rebuilt even for the same identity.
    if (m_child && identity == m_childIdentity)
        return;
    QWidget* next = nullptr;
    // A page built without company pages (the list alone) stays on its list.
    if (m_route->openId() && m_companyPage) {
        QPointer<DeskCompaniesPage> self(this);
        auto back = [self] {
            if (self)
                self->showList();
        };
        next = m_companyPage(*m_route->openId(), m_route->openTab(), back);
        m_childIsList = false;
    } else {
        DeskCompaniesList::Actions actions;
        actions.open = [this](const QString& id, const std::optional<QString>& tab) { showCompany(id, tab); };
        actions.addCompany = [this] { openAddCompany(true); };
        actions.importList = [this] { openImport(); };
        actions.incorporation = [this] { openIncorporation(); };
        auto* list = new DeskCompaniesList(m_services.companies(), m_services.openBook(), m_services.pelmar(),
                                           m_services.jurisdictions(), std::move(actions));
        next = list;
        m_childIsList = true;
    }
    // The switch can be started by the old child itself, through its back or open action.
    // deleteLater lets that call finish before the widget goes, and hiding it removes it from view
    // meanwhile.
    if (m_child) {
        layout()->removeWidget(m_child);
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = next;
    m_childIdentity = identity;
    next->setParent(this);
    layout()->addWidget(next);
    next->show();
    // Activated last, once the list is recorded, parented and shown.
    if (m_childIsList)
        static_cast<DeskCompaniesList*>(next)->activate();
}
