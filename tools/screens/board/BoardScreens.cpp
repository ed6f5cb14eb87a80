// The Board tab's screens for scripts/screens, against the stand-in's demo book.
#include "StandIn.h"
#include "app/AppServices.h"
#include "board/CompanyBoardModel.h"
#include "board/views/CompanyBoard.h"
#include "board/views/GuestCodeSheet.h"
#include "board/views/PoliciesCard.h"
#include "board/views/PolicySheets.h"
#include "board/views/PortalCard.h"
#include "ui/Segmented.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/PmButton.h"

#include <QLineEdit>
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "routes/Routes.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "screens/companies/CompanyScreenWorld.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Palette.h"
#include "board/packs/views/BoardPackEditorView.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

namespace {

// The company page on its Board tab, once the tab's loads have ended.
QWidget* boardPage(const QString& companyId)
{
    // Uses the current time, so whatever the page shows relative to today moves with the day of
    // the run.
    Screens::CompanyWorld& w = Screens::companyWorld(QStringLiteral("board"), QDateTime::currentDateTimeUtc());
    auto* page = new DeskCompanyPage(*w.services, w.dialogs, companyId, QStringLiteral("board"));
    new DeskDialogLayer(page, w.dialogs);
    // The board is null until its tab is built, so it is tested first. Packs being there is not
    // enough: the tab's other loads must have ended too, or cards would be drawn half filled.
    Screens::settle([page] { return page->board() && page->board()->model().packs() && !page->board()->model().isLoading(); },
                    "the board tab");
    return page;
}

// The board tab with what `then` opened on it.
template<class Then>
QWidget* boardWith(Then then)
{
    // The cast relies on boardPage building a DeskCompanyPage, which it does on every path, even
    // when its wait gave up.
    auto* page = static_cast<DeskCompanyPage*>(boardPage(QStringLiteral("co-006")));
    if (page->board() && page->board()->model().packs()) // else the tab never loaded, and the screen fails by it
        then(page->board());
    return page;
}

// The company page on a pack of co-006's board, the editor in the page, once the pack is there.
QWidget* packInPage(int width, bool toTheFoot)
{
    Screens::CompanyWorld& w = Screens::companyWorld(QStringLiteral("board-pack"), QDateTime::currentDateTimeUtc());
    // The part after the slash names the pack, so the page opens straight in its editor and not on
    // the list.
    auto* page = new DeskCompanyPage(*w.services, w.dialogs, QStringLiteral("co-006"), QStringLiteral("board/bp-3"));
    new DeskDialogLayer(page, w.dialogs);
    // Sized and shown here, unlike boardPage, because the scroll step below needs a real layout at
    // this width.
    page->resize(width, 860);
    page->show();
    Screens::settle([page] {
        return page->board() && page->board()->editorView() && page->board()->editorView()->editor().pack()
               && !page->board()->model().isLoading();
    }, "the board pack");
    if (toTheFoot) {
        // The scroll ranges follow from the layout. Without this pass maximum could still be that
        // of a page not fully laid out, and the picture would stop short of the foot.
        Screens::idle();
        // Scrolls every area in the page, as the editor may sit inside more than one.
        for (auto* scroll : page->findChildren<QScrollArea*>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
    return page;
}

// The portal card alone at `width`, as the board tab of co-006 loaded it; `guest` opens its guest block.
QWidget* portalCardAt(int width, bool guest)
{
    // Loaded just for the portal data its model holds; the page itself is not drawn.
    auto* page = static_cast<DeskCompanyPage*>(boardPage(QStringLiteral("co-006")));
    Screens::CompanyWorld& w = Screens::companyWorld(QStringLiteral("board-portal"), QDateTime::currentDateTimeUtc());
    auto* stage = new QWidget;
    // A bare widget gets the paper colour as its background, so the card stands on a ground of its
    // own choosing and not the style's.
    stage->setAutoFillBackground(true);
    QPalette colours = stage->palette();
    colours.setColor(QPalette::Window, Palette::paper);
    stage->setPalette(colours);
    auto* column = new QVBoxLayout(stage);
    column->setContentsMargins(20, 20, 20, 20);
    auto* card = new PortalCard({w.services->pelmar(), w.services->clipboard(), w.services->urlOpener(), w.dialogs},
                                QStringLiteral("co-006"), CompanyBoardModel::PortalState::Loaded,
                                page->board()->model().portal(), {}, stage);
    // The registered widths follow from this one plus the margins of 20 on each side: 360 + 40 =
    // 400 and 560 + 40 = 600. Change one and the other has to follow.
    card->setFixedWidth(width);
    card->setGuestOpen(guest);
    // The alignment and the stretch below keep the card at its natural height, where a taller
    // stage would otherwise pull it out.
    column->addWidget(card, 0, Qt::AlignTop | Qt::AlignLeft);
    column->addStretch(1);
    // Deletion waits for the event loop, so the page and its model are still there while the card
    // is being built from them.
    page->deleteLater();
    return stage;
}

} // namespace

BOARDLYN_PAGE_SCREEN(
    "board-portal-guest",
    [] { return boardWith([](CompanyBoard* board) { board->portalCard()->setGuestOpen(true); }); }, QSize(1380, 1100))
BOARDLYN_PAGE_SCREEN(
    "board-guest-code", [] { return boardWith([](CompanyBoard* board) { board->portalCard()->changeGuestCode(); }); },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-guest-code-own",
    [] {
        return boardWith([](CompanyBoard* board) {
            board->portalCard()->changeGuestCode();
            // Searched from the window, since the sheet is opened through the dialogs and need not
            // be a child of the board.
            auto* sheet = board->window()->findChild<GuestCodeSheet*>();
            if (!sheet)
                return;
            // Switched to an own code first, so that the field is the one in use when the text
            // goes in.
            sheet->setCustom(true);
            // QLineEdit reports inserted text as an edit by the user, which setText does not do.
            sheet->codeInput()->lineEdit()->insert(QStringLiteral("BOARD 26")); // as typed: an edit
        });
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-draft-policy",
    [] {
        return boardWith([](CompanyBoard* board) {
            // The catalogue is not part of what boardPage waits for, so it has a wait of its own.
            // If it does not come, the draft sheet is not opened and the run fails by the wait.
            if (Screens::settle([board] { return board->policiesCard()->catalog().has_value(); },
                                "the policy catalogue"))
                board->policiesCard()->openDraft();
        });
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-policy",
    [] {
        return boardWith([](CompanyBoard* board) {
            // Written out here and not taken from the demo book, so the sheet shows a draft with
            // numbered sections and two instruments, the second without a reference.
            PelmarPolicy policy;
            policy.id = QStringLiteral("pol-demo");
            policy.kind = QStringLiteral("code_of_ethics");
            policy.title = QStringLiteral("Code of ethics");
            policy.status = QStringLiteral("draft");
            policy.content
                = QStringLiteral("Code of ethics\n\n1. Purpose\nDirectors act with integrity and in good faith "
                                 "in the interests of the company.\n\n2. Gifts and hospitality\nGifts above "
                                 "\u20A650,000 are declared to the company secretary within seven days.");
            policy.instruments
                = {PelmarInstrument{QStringLiteral("ncgc"), QStringLiteral("Corporate Governance Code 2018"),
                                    QStringLiteral("Principles 1 to 6")},
                   PelmarInstrument{QStringLiteral("cama"), QStringLiteral("Companies Act 2020"), std::nullopt}};
            board->policiesCard()->openPolicy(policy);
        });
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-policy-edited",
    [] {
        return boardWith([](CompanyBoard* board) {
            // value(0) gives a default policy when the list is empty, where indexing would fail.
            board->policiesCard()->openPolicy(board->policiesCard()->policies().value(0));
            auto* sheet = board->window()->findChild<PolicySheet*>();
            if (!sheet)
                return;
            // The cursor goes to the end so that the new section follows the policy's text.
            // Inserting at the cursor keeps that text and changes the document as typing would,
            // which leaves the sheet with an edit not yet saved.
            sheet->editor()->editor()->moveCursor(QTextCursor::End);
            sheet->editor()->editor()->insertPlainText(QStringLiteral("\n3. Declarations\nEach director declares "
                                                                      "gifts at every board meeting."));
        });
    },
    QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-new-pack", [] { return boardWith([](CompanyBoard* board) { board->startNewPack(); }); }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-tab", [] { return boardPage(QStringLiteral("co-006")); }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-tab-empty", [] { return boardPage(QStringLiteral("co-001")); }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-tab-narrow", [] { return boardPage(QStringLiteral("co-006")); }, QSize(820, 1100))
BOARDLYN_PAGE_SCREEN(
    "board-pack-in-page", [] { return packInPage(1380, false); }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-in-page-below", [] { return packInPage(1380, true); }, QSize(1380, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-in-page-narrow", [] { return packInPage(900, false); }, QSize(900, 860))
BOARDLYN_PAGE_SCREEN(
    "board-pack-in-page-narrow-below", [] { return packInPage(900, true); }, QSize(900, 860))
BOARDLYN_SCREEN("board-portal-card", [] { return portalCardAt(360, false); }, QSize(400, 900))
BOARDLYN_SCREEN("board-portal-card-guest", [] { return portalCardAt(360, true); }, QSize(400, 1000))
BOARDLYN_SCREEN("board-portal-card-wide", [] { return portalCardAt(560, true); }, QSize(600, 1000))
