// The companies section's screens, rendered against the stand-in with the demo book.
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "book/PelmarJurisdictions.h"
#include "companies/AddCompanyModels.h"
#include "companies/CompaniesListModel.h"
#include "companies/ImportModels.h"
#include "companies/views/AddCompanyFlow.h"
#include "companies/views/DeskCompaniesList.h"
#include "companies/views/DeskCompaniesPage.h"
#include "companies/views/ImportSheet.h"
#include "companies/views/IncorporationSheet.h"
#include "net/TokenStorage.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/DeskDialogs.h"
#include "ui/Palette.h"
#include "ui/PmField.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace {

// A dialog layer and signed-in demo services for one companies screen. `prefs` doesn't own
// anything: it points at the preferences object that was moved into `services`, so a screen can
// still set a preference after the services are built. It is valid only as long as `services` is.
struct CompaniesWorld {
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;
    MemoryPreferences* prefs = nullptr;

    CompaniesWorld()
    {
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("companies"));
        auto preferences = std::make_unique<MemoryPreferences>();
        // The raw pointer has to be taken before the move below, which leaves `preferences` empty.
        // Moving the unique_ptr doesn't move the object, so `prefs` stays good.
        prefs = preferences.get();
        // Set before the services exist, so whatever reads the flag while they are built or during
        // sign-in already finds it true. The key ends in the user it applies to.
        prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        options.preferences = std::move(preferences);
        services = std::make_unique<AppServices>(std::move(options));
        Screens::signInDemo(*services);
    }
};

// Each call builds a new world, so a filter, a saved open book or a last-used country set by one
// screen can't show up in another. Call it once per screen and keep the reference: a second call
// would give other services and other dialogs.
CompaniesWorld& companiesWorld()
{
    return *new CompaniesWorld; // lives as long as the screen tool
}

// Builds the page and waits until the companies have loaded and the list holds at least one shared
// company. The result of the wait is not looked at, so the page comes back in whatever state it
// reached. A book without shared companies can't meet the condition, so a screen of an empty book
// has to build its page itself.
DeskCompaniesPage* page(CompaniesWorld& w)
{
    auto* page = new DeskCompaniesPage(*w.services, w.dialogs);
    Screens::settle(
        [&w, page] {
            return w.services->companies().loaded() && page->list() && !page->list()->model().shared().isEmpty();
        },
        "the companies list");
    return page;
}

// Writes `bytes` under a fixed name in the temp directory and returns the path. WriteOnly
// truncates, so a file left by an earlier run is replaced and not added to. The QFile closes as
// the function returns, which flushes the bytes before the caller hands the path on.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir::tempPath() + QStringLiteral("/boardlyn-screens-") + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The flow started on `country`, and whether its country came; a screen whose wait gave up shows what it has.
std::pair<AddCompanyFlow*, bool> flow(CompaniesWorld& w, const QString& country)
{
    // Has to come before `start()`: the preferred country reaches the flow through this stored
    // preference, not through an argument.
    w.prefs->setValue(PelmarJurisdictions::lastKey, country);
    auto* flow = new AddCompanyFlow(*w.services, [](const QString&) {});
    flow->start();
    // `country()` stays empty until the flow has settled on one, so a non-empty value is the sign
    // that it started. The wait's own result becomes the second half of the pair, and callers test
    // it before they touch any step.
    return {flow, Screens::settle([flow] { return !flow->model().country().isEmpty(); }, "the add-company country")};
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "companies-list", [] { return page(companiesWorld()); }, QSize(1100, 900))
BOARDLYN_PAGE_SCREEN(
    "companies-list-filtered",
    [] {
        DeskCompaniesPage* p = page(companiesWorld());
        // Filter and search are set on the model after `page()` has waited for the load, so both
        // work on a filled list. The search term keeps its leading spaces and lower case on
        // purpose of the screen: the model receives it as it might be typed.
        p->list()->model().setFilter(QStringLiteral("clear"));
        p->list()->model().setSearch(QStringLiteral("  rc 100"));
        return p;
    },
    QSize(1100, 700))
BOARDLYN_PAGE_SCREEN(
    "companies-list-no-match",
    [] {
        DeskCompaniesPage* p = page(companiesWorld());
        // Both conditions apply to the same loaded list, so the screen shows what is left when a
        // filter and a search are combined.
        p->list()->model().setFilter(QStringLiteral("action"));
        p->list()->model().setSearch(QStringLiteral("northwind"));
        return p;
    },
    QSize(1100, 520))
BOARDLYN_PAGE_SCREEN(
    "companies-empty",
    [] {
        CompaniesWorld& w = companiesWorld();
        // A shared book that holds no company yet.
        w.services->openBook().save(PelmarOpenBook{QStringLiteral("owner-empty"), QStringLiteral("Ife Obi"),
                                                   std::nullopt, QStringLiteral("editor")});
        // Built by hand because `page()` waits for a shared company, which this book doesn't have.
        // The open book is saved first, so the page is created with the empty book already chosen.
        auto* p = new DeskCompaniesPage(*w.services, w.dialogs);
        // The books menu shows once the shared books have loaded, after the companies.
        Screens::settle(
            [&w, p] {
                const auto* books = p->findChild<QWidget*>(QStringLiteral("BooksMenu"));
                // The page hasn't been shown here, so `isVisible()` would be false for everything
                // in it. `isVisibleTo(p)` asks whether the widget would show if the page did. It
                // is asked of the menu's parent, and the null check covers the time before the
                // menu exists.
                return w.services->companies().loaded() && books && books->parentWidget()->isVisibleTo(p);
            },
            "the empty book and the books menu");
        return p;
    },
    QSize(1100, 640))
BOARDLYN_SHEET_SCREEN(
    "companies-add-find",
    [] {
        CompaniesWorld& w = companiesWorld();
        const auto [f, started] = flow(w, QStringLiteral("NG"));
        // The flow can have its country and still have no find step, so both are checked. Either
        // way the sheet is returned as it stands and the screen is still drawn.
        if (!started || !f->findStep())
            return Screens::onBackdrop(f);
        // Mode and term go in before `search()`, which takes no arguments and so works from what
        // the step already holds.
        f->findStep()->setMode(QStringLiteral("name"));
        f->findStep()->setTerm(QStringLiteral("Harbour"));
        f->findStep()->search();
        // The step is fetched again on each poll and not kept, since the flow may replace it while
        // the answer is on its way. `has_value()` tells an answer from no answer yet, so a search
        // that finds nothing also ends the wait.
        Screens::settle([f] { return f->findStep() && f->findStep()->hits().has_value(); }, "the registry hits");
        return Screens::onBackdrop(f);
    },
    QSize(660, 700))
BOARDLYN_SHEET_SCREEN(
    "companies-add-confirm",
    [] {
        CompaniesWorld& w = companiesWorld();
        const auto [f, started] = flow(w, QStringLiteral("NG"));
        if (!started || !f->findStep())
            return Screens::onBackdrop(f);
        f->findStep()->lookup(QStringLiteral("RC 345678"));
        // Two conditions: the model naming its step "confirm", and the details widget for that
        // step existing. The first alone could hold before there is anything to draw.
        Screens::settle([f] { return f->model().step() == QLatin1String("confirm") && f->detailsStep(); },
                        "the looked-up company");
        return Screens::onBackdrop(f);
    },
    QSize(660, 760))
BOARDLYN_SHEET_SCREEN(
    "companies-add-manual",
    [] {
        CompaniesWorld& w = companiesWorld();
        const auto [f, started] = flow(w, QStringLiteral("ZA"));
        // With ZA this screen waits straight for the details step and never asks for a find step.
        // The fields below can only be filled once that widget exists.
        if (!started || !Screens::settle([f] { return f->detailsStep() != nullptr; }, "the details step"))
            return Screens::onBackdrop(f);
        f->detailsStep()->setName(QStringLiteral("Protea Advisory"));
        f->detailsStep()->setRcManual(QStringLiteral("2019/12"));
        return Screens::onBackdrop(f);
    },
    QSize(660, 1000))
BOARDLYN_SHEET_SCREEN(
    "companies-add-document",
    [] {
        CompaniesWorld& w = companiesWorld();
        const auto [f, started] = flow(w, QStringLiteral("NG"));
        if (!started)
            return Screens::onBackdrop(f);
        // Moves an NG flow on to the details without a lookup. The details widget is then waited
        // for, because the document is read through it.
        f->model().enterManually();
        if (!Screens::settle([f] { return f->detailsStep() != nullptr; }, "the details step"))
            return Screens::onBackdrop(f);
        // The file holds a PDF signature and one word, not a whole document. The wait below needs
        // only the document's name to appear in the step.
        f->detailsStep()->readDocument(writeFile(QStringLiteral("status-report.pdf"), "%PDF-1.4 demo"));
        Screens::settle([f] { return !f->detailsStep()->docName().isEmpty(); }, "the read document");
        return Screens::onBackdrop(f);
    },
    QSize(660, 1100))
BOARDLYN_SHEET_SCREEN(
    "companies-import-preview",
    [] {
        CompaniesWorld& w = companiesWorld();
        auto* sheet = new ImportSheet(*w.services);
        // The rows differ in what they leave out. Kestrel has no country, Northwind only a name,
        // number and country, and the third row a number but no name. Umoja has neither number nor
        // country. Sable is complete, with a share capital of -1000 and a leap day, 29 February
        // 2020, which is a real date.
        sheet->model().choose(writeFile(QStringLiteral("clients.csv"),
                                        "name,number,country,type,incorporated,share capital\n"
                                        "Kestrel Foods Ltd,RC 440011,,private,2018-04-09,1000000\n"
                                        "Northwind Trading Ltd,RC 1000000,NG,,,\n"
                                        ",RC 55,,,,\n"
                                        "Umoja Logistics,,,public_company,2011-10-01,\n"
                                        "Sable Ventures Ltd,RC 882200,NG,private,2020-02-29,-1000\n"));
        // `rows()` is empty until the file has been read, so having a value is what marks the
        // preview as ready, however many rows it holds.
        Screens::settle([sheet] { return sheet->model().rows().has_value(); }, "the import preview");
        return Screens::onBackdrop(sheet);
    },
    QSize(820, 760))
BOARDLYN_SHEET_SCREEN(
    "companies-incorporation",
    [] {
        CompaniesWorld& w = companiesWorld();
        auto* sheet = new IncorporationSheet(*w.services);
        sheet->start();
        // The country is awaited before the name is typed in, so the name lands on a form that has
        // finished starting.
        Screens::settle([sheet] { return !sheet->model().country().isEmpty(); }, "the incorporation country");
        sheet->model().setName(QStringLiteral("Sunbird Media Ltd"));
        return Screens::onBackdrop(sheet);
    },
    QSize(660, 620))
