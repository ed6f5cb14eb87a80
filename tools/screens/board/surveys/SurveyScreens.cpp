// The board surveys' screens for scripts/screens: the card on the Board tab, the editor and the results.
#include "FakeClock.h"
#include "app/AppServices.h"
#include "board/CompanyBoardModel.h"
#include "board/surveys/SurveysCardModel.h"
#include "board/surveys/views/SurveyEditorSheet.h"
#include "board/surveys/views/SurveyResultsSheet.h"
#include "board/surveys/views/SurveysCard.h"
#include "board/views/CompanyBoard.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"

#include <memory>

namespace {

struct SurveyScreenWorld {
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;

    SurveyScreenWorld()
    {
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("board-surveys"));
        options.clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        services = std::make_unique<AppServices>(std::move(options));
        Screens::signInDemo(*services);
    }
};

// The company page on its Board tab once the tab and its surveys card have loaded, with what `then` opened on it.
template<class Then>
QWidget* surveysPage(const QString& companyId, Then then)
{
    auto& world = *new SurveyScreenWorld; // lives as long as the screen tool
    auto* page = new DeskCompanyPage(*world.services, world.dialogs, companyId, QStringLiteral("board"));
    new DeskDialogLayer(page, world.dialogs);
    const bool loaded = Screens::settle(
        [page] {
            CompanyBoard* board = page->board();
            return board && board->model().packs() && !board->model().isLoading()
                   && board->surveysCard()->model().surveys() && !board->surveysCard()->model().templates().isEmpty();
        },
        "the board tab and its surveys");
    if (loaded) // else shown as it is, the screen failed by its wait
        then(page->board()->surveysCard(), world.dialogs);
    return page;
}

// Waits for the results sheet shown to have its survey.
void settleResults(DeskDialogs& dialogs)
{
    Screens::settle(
        [&dialogs] {
            auto* sheet = qobject_cast<SurveyResultsSheet*>(dialogs.content());
            return sheet && (sheet->survey() || !sheet->errorText().isEmpty());
        },
        "the survey's results");
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "board-surveys-card", [] { return surveysPage(QStringLiteral("co-006"), [](SurveysCard*, DeskDialogs&) {}); },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-surveys-empty", [] { return surveysPage(QStringLiteral("co-001"), [](SurveysCard*, DeskDialogs&) {}); },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-survey-editor",
    [] {
        return surveysPage(QStringLiteral("co-006"), [](SurveysCard* card, DeskDialogs& dialogs) {
            card->startSurvey(card->model().templates().first());
            if (auto* editor = qobject_cast<SurveyEditorSheet*>(dialogs.content())) {
                editor->setQuestionType(2, QStringLiteral("choice"));
            }
        });
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-survey-results",
    [] {
        return surveysPage(QStringLiteral("co-006"), [](SurveysCard* card, DeskDialogs& dialogs) {
            card->openResults(QStringLiteral("sv-1"));
            settleResults(dialogs);
        });
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-survey-results-draft",
    [] {
        return surveysPage(QStringLiteral("co-006"), [](SurveysCard* card, DeskDialogs& dialogs) {
            card->openResults(QStringLiteral("sv-2"));
            settleResults(dialogs);
        });
    },
    QSize(1380, 860))
