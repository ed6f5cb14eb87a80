/*
 * Builds signed-in services whose clock stands at a chosen moment, then opens company pages on
 * them. A screen makes its world first and passes it to the page, which works on that world's
 * services and dialogs.
 */
#include "screens/companies/CompanyScreenWorld.h"

#include "FakeClock.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"

namespace Screens {

QDateTime demoBookDay()
{
    return QDateTime(QDate(2026, 1, 20), QTime(9, 0), QTimeZone::utc());
}

CompanyWorld::CompanyWorld(const QString& name, const QDateTime& now)
{
    AppServicesOptions options = demoOptions(name);
    options.clock = std::make_unique<FakeClock>(now);
    services = std::make_unique<AppServices>(std::move(options));
    signInDemo(*services);
}

CompanyWorld& companyWorld(const QString& name, const QDateTime& now)
{
    return *new CompanyWorld(name, now);
}

DeskCompanyPage* companyPage(CompanyWorld& world, const QString& company, const std::optional<QString>& tab,
                             const std::function<bool(DeskCompanyPage*)>& ready, const char* what)
{
    auto* page = new DeskCompanyPage(*world.services, world.dialogs, company, tab);
    // A missing record also ends the wait, so callers may get a page where `ready` never held and
    // must check for the tab they want.
    settle([page, &ready] { return ready(page) || page->model().missing(); }, what);
    return page;
}

} // namespace Screens
