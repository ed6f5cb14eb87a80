// The company page's screens for scripts/screens, against the stand-in's demo book.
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
#include "screens/companies/CompanyScreenWorld.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"

#include <QDir>
#include <memory>

namespace {

Screens::CompanyWorld& companyWorld()
{
    return Screens::companyWorld(QStringLiteral("company"));
}

// The page loads from the stand-in: wait (bounded) until its record has arrived.
DeskCompanyPage* recordPage(Screens::CompanyWorld& w, const QString& company)
{
    return Screens::companyPage(w, company, std::nullopt,
                                [](DeskCompanyPage* page) { return bool(page->model().detail()); });
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "company-page-overview", [] { return recordPage(companyWorld(), QStringLiteral("co-006")); }, QSize(1280, 1180))
BOARDLYN_PAGE_SCREEN(
    "company-page-clear", [] { return recordPage(companyWorld(), QStringLiteral("co-001")); }, QSize(1280, 1000))
BOARDLYN_SHEET_SCREEN("company-doc-sheet", [] {
    Screens::CompanyWorld& w = companyWorld();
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
BOARDLYN_PAGE_SCREEN(
    "company-edit-details",
    [] {
        Screens::CompanyWorld& w = companyWorld();
        DeskCompanyPage* page = recordPage(w, QStringLiteral("co-006"));
        new DeskDialogLayer(page, w.dialogs);
        if (page->overview())
            page->overview()->openDetailsEditor();
        return page;
    },
    QSize(1380, 860))
// Each tab of co-006 in the room a 1100-wide window leaves beside the Ask dock.
namespace {
QWidget* besideTheDock(const std::optional<QString>& tab)
{
    Screens::CompanyWorld& w = companyWorld();
    auto* page = new DeskCompanyPage(*w.services, w.dialogs, QStringLiteral("co-006"), tab);
    page->resize(492, 760);
    page->show();
    Screens::settle([page] { return page->model().detail().has_value(); }, "the company record");
    Screens::idle();
    return page;
}
} // namespace
BOARDLYN_SCREEN("company-page-beside-dock", [] { return besideTheDock(std::nullopt); }, QSize(492, 760))
BOARDLYN_SCREEN("company-people-beside-dock", [] { return besideTheDock(QStringLiteral("people")); }, QSize(492, 760))
BOARDLYN_SCREEN("company-meetings-beside-dock", [] { return besideTheDock(QStringLiteral("meetings")); }, QSize(492, 760))
BOARDLYN_SCREEN("company-filings-beside-dock", [] { return besideTheDock(QStringLiteral("filings")); }, QSize(492, 760))
BOARDLYN_SCREEN("company-board-beside-dock", [] { return besideTheDock(QStringLiteral("board")); }, QSize(492, 760))
BOARDLYN_SCREEN("company-registers-beside-dock", [] { return besideTheDock(QStringLiteral("registers")); }, QSize(492, 760))
