/*
 * Shows one company's record as a scrolled page: a back link, a top part (header, notice, error,
 * tab row) and below it the view of the chosen tab. The page model holds the state, and clicks go
 * to it; its signals come back and either refresh the widgets in place or swap the tab view. The
 * top part is built once and then updated by syncTop, while tab views are replaced when the tab
 * changes and otherwise handed each new record. Work that waits, such as reloads, confirmations
 * and the standing report, holds guarded pointers, because the page may be gone before it
 * finishes.
 */
#include "companies/company/views/DeskCompanyPage.h"

#include "board/views/CompanyBoard.h"

#include "book/BookServices.h"
#include "book/PelmarJurisdictions.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/CompanyPageParts.h"
#include "companies/company/CompanyOverviewModel.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/CompanyOverview.h"
#include "companies/meetings/views/DeskCompanyMeetings.h"
#include "companies/people/views/DeskCompanyPeople.h"
#include "companies/people/views/DeskCompanyRegisters.h"
#include "companies/views/StandingChip.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "ui/BackLink.h"
#include "ui/ColumnScroll.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"
#include "ui/PmSheet.h"
#include "ui/RoundedBlock.h"
#include "ui/RowMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr qreal kMaxWidth = 1100;
constexpr qreal kGap = 20;
constexpr qreal kTop = 28;
constexpr qreal kSide = 40;
constexpr qreal kBottom = 64;
constexpr qreal kNameSize = 28;
// Equal to 3% of kNameSize (28 × 0.03 = 0.84), negative so that the letters sit closer together.
constexpr qreal kNameTracking = -0.84;
constexpr qreal kLineSize = 13.5;
constexpr qreal kDeskCompanyPageTextSize = 13;
constexpr qreal kLoadingHeight = 80;
constexpr qreal kLeastLead = 300;   // the header's name column beside its buttons
constexpr qreal kLoadingRadius = 14;
constexpr qreal kInactiveSize = 11;

// The grey block that stands where the record will be while it loads.
RoundedBlock* loadingBlock(QWidget* parent)
{
    auto* block = new RoundedBlock(RoundedBlock::Look{Palette::fillSoft, std::nullopt, kLoadingRadius}, parent);
    block->setFixedHeight(int(pt(kLoadingHeight)));
    return block;
}

// The page's content column: as wide as the window up to its limit, kept to the leading side beyond it. It never
// asks for more width than the page has (the page does not scroll sideways): what it holds reflows to the room,
// beside the Ask dock too.
class Column : public QWidget {
public:
    using QWidget::QWidget;
    // Limits the preferred width only: QWIDGETSIZE_MAX leaves the height to the content.
    QSize sizeHint() const override { return QWidget::sizeHint().boundedTo(QSize(int(pt(kMaxWidth)), QWIDGETSIZE_MAX)); }
    // The zero width lets the row squeeze the column below what its content would ask for. It
    // works together with SetNoConstraint on the column's layout, set in the page's constructor.
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
};

// The pointers are taken by value, so the coroutine's frame keeps its own copies however long the
// reload takes. With the page's model gone there is nothing here to reload, so the change is
// announced as an app event for whoever else listens.
QCoro::Task<> reloadAfterTabChange(QPointer<CompanyPageModel> model, QPointer<AppEvents> events)
{
    if (model)
        co_await model->reloadAfterChange();
    else if (events)
        events->post(AppEventName::pelmarChanged);
}

QCoro::Task<bool> confirmOnPage(QPointer<DeskDialogs> dialogs, QString message, QString button)
{
    // Without a dialog host nobody can be asked, which counts as a refusal: the caller gets false,
    // as if the user had not confirmed.
    if (!dialogs)
        co_return false;
    co_return co_await confirmDialog(*dialogs, std::move(message), std::move(button));
}
} // namespace

// The order matters here: the column and the top part are built first, then the model's signals
// are connected, then syncTop sets the first visible state, and the model is started last.
DeskCompanyPage::DeskCompanyPage(BookServices& services, DeskDialogs& dialogs, QString companyId,
                                 std::optional<QString> startTab, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_dialogs(dialogs)
    , m_model(new CompanyPageModel(services.pelmar(), services.jurisdictions(), services.events(),
                                   std::move(companyId), std::move(startTab), this))
{
    setObjectName(QStringLiteral("deskCompanyPage"));
    fillBackground(this, Palette::paper);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    outer->addWidget(m_scroll);

    QWidget* holder = columnScrollBody(m_scroll, Palette::paper);
    // The bar keeps its room on every tab: coming and going with a tab's length, it moved the header's buttons.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(int(pt(kSide)), int(pt(kTop)), int(pt(kSide)), int(pt(kBottom)));
    auto* column = new Column(holder);
    column->setMaximumWidth(int(pt(kMaxWidth)));
    // The column has the stretch factor, so it takes the width up to its maximum; what is left
    // beyond that goes to the empty stretch after it.
    row->addWidget(column, 1, Qt::AlignTop);
    row->addStretch(0);
    m_column = new QVBoxLayout(column);
    // With the default constraint the layout would put its content's minimum size on the column as
    // an explicit minimum, which overrides minimumSizeHint and would bring back the width that
    // Column sets to zero.
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(int(pt(kGap)));
    auto* back = new BackLink(QStringLiteral("Companies"), BackLink::inPage(), column);
    connect(back, &PlainPress::clicked, this, &DeskCompanyPage::back);
    m_column->addWidget(back, 0, Qt::AlignLeft);
    // Takes up spare height at the bottom, so a short tab stays at the top. Whatever is inserted
    // later has to go before this item.
    m_column->addStretch(1);
    m_scroll->setWidget(holder);

    m_top = buildTop();
    // Index 1 lies between the back link at 0 and the stretch. A tab view then goes in at 2,
    // directly under the top part.
    m_column->insertWidget(1, m_top);
    // Handles changes of tab, outcome or rule books. The views listed in the second branch are
    // those whose setDetail also takes the jurisdiction; the overview and the board do not take
    // it, so they are left alone here and get their records through detailChanged.
    connect(m_model, &CompanyPageModel::changed, this, [this] {
        syncTop();
        if (m_shownTab != m_model->tab())
            rebuildTab();
        else if ((m_people || m_registers || m_meetings || m_filings) && m_model->detail())
            updateTabInPlace(); // the rule books may have changed
    });
    // This handler touches the tab view alone. The header, notice and counts are refreshed by
    // syncTop, which runs from the changed handler above and once at the end of the constructor.
    connect(m_model, &CompanyPageModel::detailChanged, this, [this] {
        // The tabs take a reloaded record in place, keeping what the user is part-way through.
        if (!updateTabInPlace())
            rebuildTab();
    });
    connect(m_model, &CompanyPageModel::deleted, this, &DeskCompanyPage::back);
    syncTop();
    // Started after the connections and the first syncTop, so a signal sent straight away finds
    // the widgets built and the handlers attached.
    detached(m_model, m_model->start(), "company page start");
}

DeskCompanyPage::~DeskCompanyPage() = default;

CompanyTabButton* DeskCompanyPage::tabButton(const QString& id) const
{
    // isVisibleTo(this) asks whether the row would show if the page did, so the answer does not
    // depend on the page itself being on screen. While no record is loaded the row is hidden and
    // the result is null.
    if (!m_tabRow->isVisibleTo(this))
        return nullptr;
    for (CompanyTabButton* tab : m_tabs) {
        if (tab->id() == id)
            return tab;
    }
    return nullptr;
}

PmButton* DeskCompanyPage::refreshButton() const
{
    // Null while no record is loaded, and also when syncHeader has hidden the button because the
    // company has no registry check to offer.
    return m_header->isVisibleTo(this) && m_refresh->isVisibleTo(this) ? m_refresh : nullptr;
}

RowMenu* DeskCompanyPage::menuButton() const
{
    return m_header->isVisibleTo(this) ? m_menu : nullptr;
}

QString DeskCompanyPage::errorText() const
{
    return m_model->error();
}

QString DeskCompanyPage::noticeText() const
{
    return m_model->notice();
}

// Stacks the widgets for all the states in one column: missing, loading and loaded. syncTop picks
// which of them show, and the layout gives hidden ones no room, so no gaps are left behind.
QWidget* DeskCompanyPage::buildTop()
{
    auto* top = new QWidget;
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pt(kGap)));
    m_missingLine = kitWrapped(QStringLiteral("This company could not be found."),
                               Fonts::figtree(kDeskCompanyPageTextSize), Palette::muted, 0, top);
    layout->addWidget(m_missingLine);
    m_loading = loadingBlock(top);
    layout->addWidget(m_loading);
    m_header = buildHeader();
    layout->addWidget(m_header);
    m_noticeText = kitWrapped(QString(), Fonts::figtree(kDeskCompanyPageTextSize), Palette::status::good, 0);
    m_noticeText->setObjectName(QStringLiteral("noticeLine"));
    m_notice = new TintedBox(m_noticeText, Palette::status::goodFill, 10, QMargins(12, 10, 12, 10), top);
    layout->addWidget(m_notice);
    m_errorLine = kitWrapped(QString(), Fonts::figtree(kDeskCompanyPageTextSize), Palette::danger, 0, top);
    m_errorLine->setObjectName(QStringLiteral("errorLine"));
    layout->addWidget(m_errorLine);
    m_tabRow = buildTabRow();
    layout->addWidget(m_tabRow);
    return top;
}

void DeskCompanyPage::syncTop()
{
    // A held record decides first: once there is one, neither the missing line nor the loading
    // block shows, whatever missing() says. Without one, exactly one of those two is visible.
    const bool loaded = m_model->detail().has_value();
    m_missingLine->setVisible(!loaded && m_model->missing());
    m_loading->setVisible(!loaded && !m_model->missing());
    m_header->setVisible(loaded);
    m_tabRow->setVisible(loaded);
    // The early return also protects syncHeader, which dereferences the record without checking.
    if (!loaded) {
        m_notice->hide();
        m_errorLine->hide();
        return;
    }
    syncHeader();
    m_noticeText->setText(m_model->notice());
    m_notice->setVisible(!m_model->notice().isEmpty());
    showMessageLine(m_errorLine, m_model->error());
    for (CompanyTabButton* tab : std::as_const(m_tabs)) {
        const QString& id = tab->id();
        // Two tabs carry a number: the people tab counts current people and the filings tab counts
        // drafts. The others are given 0.
        tab->setCount(id == QLatin1String("people")        ? m_model->currentPeople()
                          : id == QLatin1String("filings") ? m_model->draftFilings()
                                                           : 0);
        tab->setChosen(m_model->tab() == id);
    }
}

// Made once: each change of the record or of an outcome updates its words in place, so the control the user
// pressed keeps the focus.
QWidget* DeskCompanyPage::buildHeader()
{
    auto* header = new QWidget;
    auto* leadSide = new QWidget(header);
    auto* lead = new QVBoxLayout(leadSide);
    lead->setContentsMargins(0, 0, 0, 0);
    lead->setSpacing(int(pt(5)));
    QFont nameFont = Fonts::figtree(kNameSize, QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, kNameTracking);
    m_name = plainLabel(QString(), nameFont, Palette::ink, header);
    m_name->setWordWrap(true);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setObjectName(QStringLiteral("companyName"));
    lead->addWidget(m_name);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(int(pt(8)));
    m_registryLine = kitWrapped(QString(), Fonts::figtree(kLineSize), Palette::muted, 0, header);
    m_registryLine->setObjectName(QStringLiteral("registryLine"));
    facts->addWidget(m_registryLine, 1);
    m_inactiveText = kitLine(QString(), Fonts::figtree(kInactiveSize, QFont::DemiBold), Palette::status::due);
    m_inactive = new TintedBox(m_inactiveText, Palette::status::dueFill, 6, QMargins(7, 2, 7, 2), header);
    m_inactive->setFixedHeight(int(pt(20)));
    m_inactive->setObjectName(QStringLiteral("inactivePill"));
    facts->addWidget(m_inactive, 0, Qt::AlignTop);
    lead->addLayout(facts);

    auto* trailSide = new QWidget(header);
    auto* trailing = new QHBoxLayout(trailSide);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(int(pt(8)));
    m_standing = standingChip(QString(), true, header);
    trailing->addWidget(m_standing);
    m_refresh = registryRefreshButton(QString(), header);
    connect(m_refresh, &PlainPress::clicked, this, [this] {
        // The rules and showsRefresh are asked again at the click, since they may have changed
        // since the header was last synced, and the registry's name comes from the rules.
        if (const auto rules = m_model->jurisdiction(); rules && m_model->showsRefresh())
            detached(m_model, m_model->refreshRegistry(rules->registry), "registry refresh");
    });
    trailing->addWidget(m_refresh);
    // The menu's actions hold a guarded pointer instead of `this`, so an action that runs after
    // the page is gone does nothing.
    QPointer<DeskCompanyPage> self(this);
    m_menu = new RowMenu({{QStringLiteral("Client standing report"), false, [self] { if (self) self->showStandingReport(); },
                           DSIconName::file},
                          {QStringLiteral("Delete company"), true, [self] { if (self) self->askToDelete(); },
                           DSIconName::close}},
                         header);
    m_menu->setStyle(RowMenu::Style{36, 230, 38, 14, 16, 10});
    m_menu->setAccessibleName(QStringLiteral("More"));
    trailing->addWidget(m_menu);
    // When the column has too little room for both sides, the buttons go under the name.
    new LeadTrailLayout(leadSide, trailSide, pt(kLeastLead), pt(16), false, header);
    return header;
}

// Needs a loaded record; syncTop calls it after its check for one.
void DeskCompanyPage::syncHeader()
{
    const PelmarCompanyDetail& detail = *m_model->detail();
    // The name can be selected with the mouse. It is set again only if it differs, so a reload
    // that left it alone does not disturb the selection.
    if (m_name->text() != detail.company.name)
        m_name->setText(detail.company.name);
    m_registryLine->setText(m_model->registryLine());
    const auto inactive = m_model->inactiveText();
    m_inactiveText->setText(inactive.value_or(QString()));
    m_inactive->setVisible(inactive.has_value());
    showStanding(m_standing, detail.company.standing.status, true);
    const auto rules = m_model->jurisdiction();
    // Both are needed: the model must offer the check, and the rules must be there to name the
    // register in the title and tooltip. Otherwise the button is hidden and its old words stay
    // unseen.
    const bool refresh = m_model->showsRefresh() && rules;
    if (refresh) {
        m_refresh->setTitle(QStringLiteral("Check ") + rules->registry);
        m_refresh->setToolTip(plainToolTip(QStringLiteral("Re-read the %1 register").arg(rules->registry)));
        // Off while it runs, it keeps the keyboard's place: the focus waits on the header meanwhile.
        m_refreshFocus.setEnabled(m_refresh, m_header, !m_model->busy());
        m_refresh->setBusy(m_model->busy());
    }
    m_refresh->setVisible(refresh);
}

QWidget* DeskCompanyPage::buildTabRow()
{
    // The tabs go onto a second line when the column is narrower than all of them.
    auto* bar = new QWidget;
    auto* row = new FlowLayout(bar, pt(4));
    for (const auto& [id, label] : CompanyPageModel::tabs()) {
        auto* tab = new CompanyTabButton(id, label, 0, id == QLatin1String("filings"), false, bar);
        // The click handler outlives the loop, so it holds its own copy of the id. It just tells
        // the model; the view is swapped when the model signals back.
        const QString tabId = id;
        connect(tab, &PlainPress::clicked, this, [this, tabId] { m_model->chooseTab(tabId); });
        row->addWidget(tab);
        m_tabs.append(tab);
    }
    // The hairline under the tabs.
    auto* frame = new QWidget;
    auto* stack = new QVBoxLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(bar);
    stack->addWidget(kitRule(frame));
    return frame;
}

// Replaces the shown view, or leaves none while there is no record. The shown tab is noted even
// then, so when the first record arrives updateTabInPlace finds no view to fill, returns false,
// and the detailChanged handler comes back here to build one.
void DeskCompanyPage::rebuildTab()
{
    // The overview's busy flag and error belong to the shown tab: leaving it starts them afresh.
    if (m_model->tab() != QLatin1String("overview") && m_overviewModel) {
        m_overviewModel->deleteLater();
        m_overviewModel = nullptr;
    }
    m_shownTab = m_model->tab();
    QWidget* view = m_model->detail() ? buildTabView() : nullptr;
    // Deletion is left to the event loop because the rebuild may have been set off from inside the
    // old view, for example through the goTab callback given to the overview. Deleting it at once
    // would pull the widget from under its own running handler.
    if (m_tabView)
        m_tabView->deleteLater();
    m_tabView = view;
    // The top part sits at index 1, so the new view goes in at 2 and pushes an old one still
    // awaiting deletion down to 3.
    if (view)
        m_column->insertWidget(m_column->indexOf(m_top) + 1, view);
}

// Hands the current record to the view that is up and returns true, or returns false when the
// caller has to rebuild.
bool DeskCompanyPage::updateTabInPlace()
{
    // If the model has already moved to another tab, the view on screen belongs to the old one and
    // must not be taken for the new.
    if (m_shownTab != m_model->tab() || !m_model->detail())
        return false;
    if (m_overview) {
        m_overview->setDetail(*m_model->detail());
        return true;
    }
    if (m_people) {
        m_people->setDetail(*m_model->detail(), m_model->jurisdiction());
        return true;
    }
    if (m_registers) {
        m_registers->setDetail(*m_model->detail(), m_model->jurisdiction());
        return true;
    }
    if (m_filings) {
        m_filings->setDetail(*m_model->detail(), m_model->jurisdiction());
        return true;
    }
    if (m_meetings) {
        // The intent goes in before the record, so setDetail runs with the newest one already set.
        m_meetings->setIntent(m_model->intent());
        m_meetings->setDetail(*m_model->detail(), m_model->jurisdiction());
        return true;
    }
    if (m_board) {
        m_board->setDetail(*m_model->detail());
        return true;
    }
    return false;
}

// Gives a tab what it needs to work with the page without holding the page itself. A tab's own
// work may finish after the page has closed, so both callbacks hold guarded pointers and check
// them when they run.
CompanyTabContext DeskCompanyPage::tabContext()
{
    QPointer<CompanyPageModel> model(m_model);
    QPointer<AppEvents> events(&m_services.events());
    // Not a coroutine itself: the lambda may be gone while the reload runs.
    auto onChanged = [model, events] { return reloadAfterTabChange(model, events); };
    const QPointer<DeskDialogs> dialogs(&m_dialogs);
    // Built like onChanged: a plain lambda that passes its captures as arguments to a coroutine,
    // whose frame then owns them. A coroutine lambda would keep reading captures from the lambda
    // object, which may be gone by then.
    auto confirm = [dialogs](QString message, QString button) {
        return confirmOnPage(dialogs, std::move(message), std::move(button));
    };
    return CompanyTabContext{m_services, m_dialogs, m_model->companyId(), onChanged, confirm};
}

// Needs a loaded record, which rebuildTab checks. The view is returned without a parent and gets
// one when it is inserted into the column.
QWidget* DeskCompanyPage::buildTabView()
{
    const QString& tab = m_model->tab();
    // All are cleared first, so that just the view built below is set. updateTabInPlace uses the
    // first pointer it finds set, so one left over from an earlier tab would receive the record in
    // place of the visible view.
    m_overview = nullptr;
    m_people = nullptr;
    m_registers = nullptr;
    m_board = nullptr;
    m_meetings = nullptr;
    m_filings = nullptr;
    if (tab == QLatin1String("filings")) {
        m_filings = new DeskCompanyFilings(tabContext(), *m_model->detail(), m_model->jurisdiction());
        return m_filings;
    }
    if (tab == QLatin1String("meetings")) {
        m_meetings = new DeskCompanyMeetings(tabContext(), *m_model->detail(), m_model->jurisdiction(),
                                             m_model->intent());
        return m_meetings;
    }
    if (tab == QLatin1String("people")) {
        m_people = new DeskCompanyPeople(tabContext(), *m_model->detail(), m_model->jurisdiction());
        return m_people;
    }
    if (tab == QLatin1String("registers")) {
        m_registers = new DeskCompanyRegisters(tabContext(), *m_model->detail(), m_model->jurisdiction());
        return m_registers;
    }
    if (tab == QLatin1String("board")) {
        m_board = new CompanyBoard(m_services, m_dialogs, *m_model->detail(), m_model->companyId(), m_model->intent(),
                                   tabContext().onChanged);
        return m_board;
    }
    // The overview, also for a tab name the page does not know.
    if (!m_overviewModel) {
        QPointer<CompanyPageModel> model(m_model);
        // Owned by the page, not by the view, so a rebuild of the overview while its tab stays
        // chosen keeps the busy flag and error. The reload lambda is itself a coroutine, which
        // holds up because it does not touch its capture after the co_await.
        m_overviewModel = new CompanyOverviewModel(m_services.pelmar(), m_services.events(), m_model->companyId(),
                                                   [model]() -> QCoro::Task<> {
                                                       if (model)
                                                           co_await model->load();
                                                   },
                                                   this);
    }
    QPointer<CompanyPageModel> model(m_model);
    m_overview = new CompanyOverview(*m_model->detail(), *m_overviewModel, m_services, m_dialogs,
                                     [model](const QString& to) {
                                         if (model)
                                             model->goTab(to);
                                     });
    return m_overview;
}

void DeskCompanyPage::showStandingReport()
{
    if (!m_model->detail())
        return;
    const QString title = QStringLiteral("Standing report \u2014 ") + m_model->detail()->company.name;
    const QPointer<DeskCompanyPage> self(this);
    // The report opens once it comes and gives the keyboard back to the menu that asked for it.
    auto task = [](QPointer<DeskCompanyPage> self, QString title, DeskDialogs::Request asked) -> QCoro::Task<> {
        const std::optional<QString> report = co_await self->m_model->standingReport();
        // The page may have closed during the wait, so it is checked before any member is used.
        // Without a report no sheet opens.
        if (!self || !report)
            co_return;
        CompanyDocSheet::Document document{title, *report, self->m_model->companyId(), std::nullopt};
        self->m_dialogs.open(new CompanyDocSheet(std::move(document), self->m_services.pelmar(),
                                                 self->m_services.filePanels(), self->m_services.clipboard()),
                             asked);
    };
    // The request is made now, at the click, and not after the wait, when the focus may have moved
    // elsewhere.
    detached(this, task(self, title, m_dialogs.request()), "standing report");
}

void DeskCompanyPage::askToDelete()
{
    if (!m_model->detail())
        return;
    auto* sheet = new PmSheet(QStringLiteral("Delete %1 and its whole record?").arg(m_model->detail()->company.name));
    sheet->setObjectName(QStringLiteral("deleteCompanySheet"));
    sheet->addContent(kitWrapped(QStringLiteral("This cannot be undone."), Fonts::figtree(kDeskCompanyPageTextSize), Palette::muted, 0));
    QHBoxLayout* footer = sheet->footer();
    footer->addStretch(1);
    auto* cancel = new PmButton(QStringLiteral("Cancel"));
    auto* confirm = PmButton::destructive(QStringLiteral("Delete"));
    cancel->setObjectName(QStringLiteral("cancelDelete"));
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    footer->addWidget(cancel);
    footer->addWidget(confirm);
    // The sheet is opened before the buttons are connected because their handlers need the token
    // that open returns. The token ties each closeIf to this sheet rather than to whichever one is
    // open at the time.
    const DeskDialogs::Token token = m_dialogs.open(sheet);
    connect(cancel, &PlainPress::clicked, this, [this, token] { m_dialogs.closeIf(token); });
    connect(confirm, &PlainPress::clicked, this, [this, token] {
        // The sheet is closed before the deletion starts, because a finished deletion makes the
        // model emit deleted, which leaves the page through back.
        m_dialogs.closeIf(token);
        detached(m_model, m_model->deleteCompany(), "company delete");
    });
}
