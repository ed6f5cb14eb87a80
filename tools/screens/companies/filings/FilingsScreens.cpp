// The filings tab and its sheets for scripts/screens, against the stand-in's demo book.
#include "app/AppServices.h"
#include "book/PelmarJurisdictions.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/filings/views/DeskCompanyFilings.h"
#include "companies/filings/views/FilingSheets.h"
#include "platform/Detached.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "screens/companies/CompanyScreenWorld.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"

#include <memory>

namespace {

// Builds a new world on every call, with the clock at the demo book's day. A screen that needs the
// services as well as the page must keep this one reference and pass it on, or its sheet and page
// would run on different services.
Screens::CompanyWorld& filingsScreenWorld()
{
    return Screens::companyWorld(QStringLiteral("company-filings"));
}

DeskCompanyPage* filingsPage(Screens::CompanyWorld& w, const char* company)
{
    // Waits for the jurisdiction as well as the tab: the filings widget can exist before the rules
    // of the company's country have arrived, and the page would then be drawn without them.
    return Screens::companyPage(w, QString::fromLatin1(company), QStringLiteral("filings"), [](DeskCompanyPage* page) {
        return page->filings() && page->model().jurisdiction();
    });
}

// Fetches the NG rules for sheets that are shown without a company page, where no page loading
// brings them in. The load is started without being awaited and its result is polled for. If the
// wait gives up, the optional is empty, and callers pass it on or check it.
std::optional<PelmarJurisdiction> nigeria(Screens::CompanyWorld& w)
{
    detached(&w.services->jurisdictions(), w.services->jurisdictions().load(), "screen rule books");
    Screens::settle([&w] { return w.services->jurisdictions().jurisdiction(QStringLiteral("NG")).has_value(); },
                    "the rule books");
    return w.services->jurisdictions().jurisdiction(QStringLiteral("NG"));
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "company-filings", [] { return filingsPage(filingsScreenWorld(), "co-006"); }, QSize(1380, 860))
// A draft's pack over the page, with the registry's portal beside it.
BOARDLYN_PAGE_SCREEN(
    "company-filings-pack",
    [] {
        Screens::CompanyWorld& w = filingsScreenWorld();
        DeskCompanyPage* page = filingsPage(w, "co-006");
        // Set up over the page on the same `dialogs` the page was built with, and before
        // `openPack()`, so the pack has a layer to appear in.
        new DeskDialogLayer(page, w.dialogs);
        // The page also comes back when its record is missing, and then there may be no filings
        // tab to open the pack from.
        if (page->filings()) {
            // Made by hand and not looked up in the book, so the pack's text is the same on every
            // run. Fields not set here keep their defaults.
            PelmarFiling draft;
            draft.id = QStringLiteral("fl-1");
            draft.kind = QStringLiteral("annual_return");
            draft.status = QStringLiteral("draft");
            draft.pack = QStringLiteral("ANNUAL RETURN 2025\n\nNorthwind Trading Ltd\nMade up to 31 December 2025.");
            page->filings()->openPack(draft);
        }
        return page;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "company-filings-empty", [] { return filingsPage(filingsScreenWorld(), "co-002"); }, QSize(1380, 860))
BOARDLYN_SHEET_SCREEN("company-filings-prepare", [] {
    Screens::CompanyWorld& w = filingsScreenWorld();
    return new PrepareFilingSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("co-006"), nigeria(w),
                                  {QStringLiteral("Amaka Eze"), QStringLiteral("Tunde Bello")}, {});
})
BOARDLYN_SHEET_SCREEN("company-filings-prepare-form", [] {
    Screens::CompanyWorld& w = filingsScreenWorld();
    const auto rules = nigeria(w);
    auto* sheet = new PrepareFilingSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("co-006"), rules,
                                         {QStringLiteral("Amaka Eze"), QStringLiteral("Tunde Bello")}, {});
    // `at(1)` is the second filing kind, so at least two are needed: with one kind, or with no
    // rules at all, the sheet is left at its first view. `choose()` takes the sheet from the list
    // of kinds to the form for that kind.
    if (rules && rules->filingKinds.size() > 1)
        sheet->choose(rules->filingKinds.at(1));
    return sheet;
})
BOARDLYN_SHEET_SCREEN("company-filings-mark-filed", [] {
    Screens::CompanyWorld& w = filingsScreenWorld();
    // Only the id, kind and status are given; the label to show, "Annual return", is passed
    // separately and not derived from the kind.
    PelmarFiling filing;
    filing.id = QStringLiteral("fl-1");
    filing.kind = QStringLiteral("annual_return");
    filing.status = QStringLiteral("draft");
    return new MarkFiledSheet(w.services->pelmar(), w.services->clock(), filing, QStringLiteral("Annual return"),
                              nigeria(w), {});
})
