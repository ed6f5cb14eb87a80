// The meetings tab and its sheets for scripts/screens, against the stand-in's demo book.
#include "app/AppServices.h"
#include "book/PelmarJurisdictions.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/meetings/views/DeskCompanyMeetings.h"
#include "companies/meetings/views/MeetingSheets.h"
#include "companies/meetings/views/PlanMeetingSheet.h"
#include "platform/Detached.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "screens/companies/CompanyScreenWorld.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"

#include <QDateEdit>
#include <memory>

namespace {

// Every call makes a separate world, its clock at the demo book's day, 20 January 2026. The dates
// given to the sheets below are chosen against that day.
Screens::CompanyWorld& meetingsScreenWorld()
{
    return Screens::companyWorld(QStringLiteral("company-meetings"));
}

DeskCompanyPage* meetingsPage(Screens::CompanyWorld& w, const char* company)
{
    // The tab's widget is the sign that the record has arrived; a missing record ends the wait
    // too, with `meetings()` still null.
    return Screens::companyPage(w, QString::fromLatin1(company), QStringLiteral("meetings"),
                                [](DeskCompanyPage* page) { return page->meetings() != nullptr; });
}

// A meeting for the sheets that take one directly. Only the kind and date vary: the id and the
// minutes text are the same for each caller, so an "agm" carries the same text as a "board"
// meeting.
PelmarMeeting screenMeeting(const char* kind, const char* date)
{
    PelmarMeeting meeting;
    meeting.id = QStringLiteral("mt-2");
    meeting.kind = QString::fromLatin1(kind);
    meeting.meetingDate = QString::fromLatin1(date);
    meeting.minutes = QStringLiteral("MINUTES OF A MEETING OF THE BOARD\n\nPresent: Amaka Eze (chair), Tunde Bello.\n\n"
                                     "RESOLVED that the 2025 accounts be approved.\nRESOLVED that Kola Ade be appointed "
                                     "a director.");
    return meeting;
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "company-meetings", [] { return meetingsPage(meetingsScreenWorld(), "co-006"); }, QSize(1380, 1300))
// The AGM deadline's way in: the tab opens the plan sheet over the page, as the app shows it.
BOARDLYN_PAGE_SCREEN(
    "company-meetings-agm",
    [] {
        Screens::CompanyWorld& w = meetingsScreenWorld();
        auto* page
            = new DeskCompanyPage(*w.services, w.dialogs, QStringLiteral("co-006"), QStringLiteral("meetings/agm"));
        // The layer is attached before the wait, which is why the page is built here and not
        // through `meetingsPage()`. That helper returns only after loading, and this tab opens its
        // sheet as part of loading.
        new DeskDialogLayer(page, w.dialogs);
        Screens::settle([page] { return page->meetings() || page->model().missing(); }, "the company record");
        return page;
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "company-meetings-empty", [] { return meetingsPage(meetingsScreenWorld(), "co-002"); }, QSize(1380, 860))
BOARDLYN_SHEET_SCREEN("company-meetings-plan", [] {
    Screens::CompanyWorld& w = meetingsScreenWorld();
    detached(&w.services->jurisdictions(), w.services->jurisdictions().load(), "screen rule books");
    // The sheet takes the rules as a constructor argument, so they must be there before it is
    // created; rules that arrive later would not reach it this way.
    Screens::settle([&w] { return w.services->jurisdictions().jurisdiction(QStringLiteral("NG")).has_value(); },
                    "the rule books");
    auto* sheet = new PlanMeetingSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("co-006"), std::nullopt,
                                       w.services->jurisdictions().jurisdiction(QStringLiteral("NG")), {},
                                       QStringLiteral("agm"));
    // Inside the notice period: the warning shows.
    sheet->dateBox()->openCalendar();
    // Emitting the calendar's signal stands in for a click on a day. The clock is at 20 January
    // 2026, so 30 January leaves 10 days' notice.
    emit sheet->dateBox()->calendar()->chosen(QDate(2026, 1, 30));
    // A signal emitted from here isn't a real click, so the calendar is closed explicitly and
    // doesn't stay open over the sheet.
    sheet->dateBox()->calendar()->close();
    return sheet;
})
BOARDLYN_SHEET_SCREEN("company-meetings-plan-board", [] {
    Screens::CompanyWorld& w = meetingsScreenWorld();
    // No rules and no kind are passed, so this is the sheet without a preset kind, and there is no
    // rule load to wait for.
    return new PlanMeetingSheet(w.services->pelmar(), w.services->clock(), QStringLiteral("co-006"), std::nullopt,
                                std::nullopt, {}, std::nullopt);
})
BOARDLYN_SHEET_SCREEN("company-meetings-notice-sent", [] {
    Screens::CompanyWorld& w = meetingsScreenWorld();
    // 12 February is 23 days after the demo day, so the notice is for a meeting still to come.
    return new NoticeSentSheet(w.services->pelmar(), screenMeeting("agm", "2026-02-12"), {});
})
BOARDLYN_SHEET_SCREEN("company-meetings-minutes", [] {
    Screens::CompanyWorld& w = meetingsScreenWorld();
    // 8 January is 12 days before the demo day: the meeting has been held, and there are minutes
    // to show.
    return new MinutesTextSheet(w.services->pelmar(), screenMeeting("board", "2026-01-08"), {});
})
// Over the page, as the dialog layer shows it: at its own height, the preview read when it opens.
BOARDLYN_PAGE_SCREEN(
    "company-meetings-approve",
    [] {
        Screens::CompanyWorld& w = meetingsScreenWorld();
        DeskCompanyPage* page = meetingsPage(w, "co-006");
        // Must exist before `dialogs.open()` below, since it is what shows the sheet over this
        // page.
        new DeskDialogLayer(page, w.dialogs);
        // The sheet reads its preview once it shows: the page it opens over shows first.
        page->resize(1380, 860);
        page->show();
        auto* sheet = new ApproveMinutesSheet(w.services->pelmar(), screenMeeting("agm", "2026-01-08"), {});
        w.dialogs.open(sheet);
        // `reading()` turns false when the preview has been read, so the screen isn't taken while
        // the sheet is still loading.
        Screens::settle([sheet] { return !sheet->reading(); }, "the approval preview");
        return page;
    },
    QSize(1380, 860))
