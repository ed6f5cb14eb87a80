// The company page's screens for scripts/screens, against the stand-in's demo book.
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "book/views/CompanyDocSheet.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/CompanyOverview.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "net/TokenStorage.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"

#include <QDir>
#include <memory>

namespace {

struct CompanyWorld {
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;

    CompanyWorld()
    {
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("company"));
        // The demo book's deadlines fall in early 2026.
        options.clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 1, 20), QTime(9, 0), QTimeZone::utc()));
        services = std::make_unique<AppServices>(std::move(options));
        Screens::signInDemo(*services);
    }
};

CompanyWorld& companyWorld()
{
    return *new CompanyWorld; // lives as long as the screen tool
}

// The page loads from the stand-in: wait (bounded) until its record has arrived.
void waitForRecord(DeskCompanyPage* page)
{
    Screens::settle([page] { return page->model().detail() || page->model().missing(); }, "the company record");
}

} // namespace

BOARDLYN_SCREEN("company-page-overview", [] {
    CompanyWorld& w = companyWorld();
    auto* page = new DeskCompanyPage(*w.services, w.dialogs, QStringLiteral("co-006"));
    waitForRecord(page);
    return page;
}, QSize(1280, 1180))
BOARDLYN_SCREEN("company-page-clear", [] {
    CompanyWorld& w = companyWorld();
    auto* page = new DeskCompanyPage(*w.services, w.dialogs, QStringLiteral("co-001"));
    waitForRecord(page);
    return page;
}, QSize(1280, 1000))
BOARDLYN_SCREEN("company-doc-sheet", [] {
    CompanyWorld& w = companyWorld();
    CompanyDocSheet::Document document{
        QStringLiteral("Standing report \u2014 Northwind Trading Ltd"),
        QStringLiteral("CLIENT STANDING REPORT\n\nNorthwind Trading Ltd (RC 1000000)\n\nStanding: in good standing. "
                       "No annual return is overdue and the last AGM was held on 20 June 2025.\n\nFilings\n- 2024 "
                       "annual return filed on 14 July 2025.\n\nNext steps\n- Prepare the 2025 annual return before "
                       "8 February 2026."),
        QStringLiteral("co-001"), std::nullopt};
    return new CompanyDocSheet(std::move(document), w.services->pelmar(), w.services->filePanels(),
                               w.services->clipboard());
})
// The details editor as the app shows it, over the page in a window of the usual size: taller than the window, its
// fields scroll between the title and the buttons.
BOARDLYN_SCREEN("company-edit-details", [] {
    CompanyWorld& w = companyWorld();
    auto* page = new DeskCompanyPage(*w.services, w.dialogs, QStringLiteral("co-006"));
    new DeskDialogLayer(page, w.dialogs);
    waitForRecord(page);
    if (page->overview())
        page->overview()->openDetailsEditor();
    return page;
}, QSize(1380, 860))
