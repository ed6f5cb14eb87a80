// The people and registers tabs and their sheets for scripts/screens, against the stand-in's demo book.
#include "app/AppServices.h"
#include "book/PelmarJurisdictions.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/people/views/ChargeSheets.h"
#include "companies/people/views/DeskCompanyPeople.h"
#include "companies/people/views/DeskCompanyRegisters.h"
#include "companies/people/views/PersonSheets.h"
#include "companies/people/views/ReadReportSheet.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "screens/companies/CompanyScreenWorld.h"
#include "ui/DeskDialogs.h"

#include <memory>

namespace {

// A new world for each call, so a screen takes it once and builds everything it shows from that
// reference. The world is never freed, so the services a sheet refers to outlive the function that
// returns the sheet.
Screens::CompanyWorld& peopleScreenWorld()
{
    return Screens::companyWorld(QStringLiteral("company-people"));
}

// A company page on `tab`, once its record has arrived.
DeskCompanyPage* recordPage(Screens::CompanyWorld& w, const char* company, const char* tab)
{
    // One condition serves both tabs: `tab` decides which of the two widgets gets built, and
    // either one shows that the record is there. The page is also returned when the record is
    // missing, with both still null.
    return Screens::companyPage(w, QString::fromLatin1(company), QString::fromLatin1(tab),
                                [](DeskCompanyPage* page) { return page->people() || page->registers(); });
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "company-people", [] { return recordPage(peopleScreenWorld(), "co-006", "people"); }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "company-people-former-open",
    [] {
        DeskCompanyPage* page = recordPage(peopleScreenWorld(), "co-006", "people");
        // Null when the record turned out missing; the page is then returned as it is. Otherwise
        // the section of former people is opened after loading, once the widget exists.
        if (page->people())
            page->people()->setPastOpen(true);
        return page;
    },
    QSize(1380, 1200))
BOARDLYN_PAGE_SCREEN(
    "company-people-empty", [] { return recordPage(peopleScreenWorld(), "co-002", "people"); }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "company-registers", [] { return recordPage(peopleScreenWorld(), "co-006", "registers"); }, QSize(1380, 1500))
BOARDLYN_PAGE_SCREEN(
    "company-registers-empty", [] { return recordPage(peopleScreenWorld(), "co-002", "registers"); }, QSize(1380, 860))
// The sheets on their own, as the dialog layer shows them.
BOARDLYN_SHEET_SCREEN("company-people-add", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    // The role is preset to "member" here. The add-director screen below passes no role and so
    // shows what the sheet picks by itself; the two calls are otherwise the same.
    return new AddPersonSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("co-006"), std::nullopt, {},
                              QStringLiteral("member"), QStringLiteral("new"));
})
BOARDLYN_SHEET_SCREEN("company-people-add-director", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    return new AddPersonSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("co-006"), std::nullopt, {},
                              std::nullopt, QStringLiteral("new"));
})
BOARDLYN_SHEET_SCREEN("company-people-transfer", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    // The holding isn't a field of its own: it sits in the person's meta under "shares", here
    // 600000. The values are positional, so their order has to follow the struct's fields.
    PelmarPerson holder{QStringLiteral("p-5"), QStringLiteral("Amaka Eze"), QStringLiteral("member"),
                        QStringLiteral("2019-03-01"), std::nullopt, PelmarMeta{{QStringLiteral("shares"), PelmarJSON(600000)}}};
    // Has no meta at all, so this member comes without a recorded number of shares.
    PelmarPerson other{QStringLiteral("p-6"), QStringLiteral("Tunde Bello"), QStringLiteral("member"),
                       QStringLiteral("2019-03-01"), std::nullopt, std::nullopt};
    // The list holds the other members a transfer can go to. The holder is passed separately and
    // is not in it.
    return new TransferSharesSheet(w.services->pelmar(), w.services->clock(), holder, {other}, std::nullopt, {});
})
BOARDLYN_SHEET_SCREEN("company-people-cease", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    // Made by hand, so the sheet needs no company page and nothing has to load before it is
    // returned.
    PelmarPerson director{QStringLiteral("p-1"), QStringLiteral("Amaka Eze"), QStringLiteral("director"),
                          QStringLiteral("2019-03-01"), std::nullopt, std::nullopt};
    return new CeasePersonSheet(w.services->pelmar(), w.services->clock(), director, std::nullopt, {});
})
BOARDLYN_SHEET_SCREEN("company-people-email", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    // The address is kept in the meta under "email", so the sheet opens for a director who already
    // has one. The director in the cease screen has no meta.
    PelmarPerson director{QStringLiteral("p-1"), QStringLiteral("Amaka Eze"), QStringLiteral("director"),
                          QStringLiteral("2019-03-01"), std::nullopt,
                          PelmarMeta{{QStringLiteral("email"), PelmarJSON("amaka@northwind.test")}}};
    return new PersonEmailSheet(w.services->pelmar(), QStringLiteral("co-006"), director, {});
})
BOARDLYN_SHEET_SCREEN("company-people-read-report", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    // The jurisdictions go in as a pointer to the service itself, not as rules already looked up,
    // so this screen doesn't wait for them to load first.
    return new ReadReportSheet(w.services->pelmar(), w.services->filePanels(), &w.services->jurisdictions(),
                               QStringLiteral("co-006"), std::nullopt, {});
})
BOARDLYN_SHEET_SCREEN("company-registers-add-charge", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    return new AddChargeSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("co-006"), std::nullopt, {});
})
BOARDLYN_SHEET_SCREEN("company-registers-charge-date", [] {
    Screens::CompanyWorld& w = peopleScreenWorld();
    // The title and the `ChargeDate` value are separate arguments, and nothing ties them together
    // here: a screen for another kind of date has to change both. The charge is named only by its
    // id, "ch-1".
    return new ChargeDateSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("Charge satisfied"),
                               std::nullopt, QStringLiteral("ch-1"), pelmar::ChargeDate::Satisfied, {});
})
