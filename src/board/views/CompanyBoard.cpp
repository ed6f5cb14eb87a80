/*
 * Puts together a company's board tab and switches it between the main page and the pack editor.
 * The model holds the state: buttons, rows and card callbacks tell it what to open, and its
 * changed signal leads back to showBoard, which picks the page. The main page and its three side
 * cards are made once and then hidden or refreshed, while an editor is built for the pack or
 * library being opened and dropped when another page takes over. The list rows are matched to
 * packs by id and brought up to date on each showing of the main page.
 */
#include "board/views/CompanyBoard.h"

#include "board/BoardListTexts.h"
#include "board/CompanyBoardModel.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "board/views/BoardPackListRow.h"
#include "board/views/NewPackSheet.h"
#include "board/views/PoliciesCard.h"
#include "board/views/PortalCard.h"
#include "book/BookServices.h"
#include "book/PelmarJurisdictions.h"
#include "book/views/BoardCardParts.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"
#include "ui/RoundedBlock.h"
#include "ui/SideColumns.h"
#include "ui/TabOrder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kBoardSide = 360;      // side column
constexpr qreal kBoardGap = 16;        // between the columns and between the parts of each
constexpr qreal kBoardMinMain = 240;   // least width of the pack list beside the side column
// Height of the block that holds the list's place until the packs are loaded.
constexpr qreal kListPlaceholder = 80;

} // namespace

// The order of the body matters. The side cards have to exist before buildMain puts them in their
// column, and buildMain has to run before showBoard, which sets the widgets it makes. companyId is
// moved into the model here, so the rest of the class reads it back from m_model.
CompanyBoard::CompanyBoard(BookServices& services, DeskDialogs& dialogs, PelmarCompanyDetail detail, QString companyId,
                           std::optional<QString> startPack, std::function<QCoro::Task<>()> onChanged,
                           QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_dialogs(dialogs)
    , m_detail(std::move(detail))
    , m_onChanged(std::move(onChanged))
    , m_model(new CompanyBoardModel(services.pelmar(), std::move(companyId), std::move(startPack), this))
    , m_confirmer(std::make_unique<DialogConfirmer>(dialogs))
{
    setObjectName(QStringLiteral("CompanyBoard"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    // The cards' callbacks hold the model weakly, since a request of theirs can finish after the
    // tab and its model are gone.
    QPointer<CompanyBoardModel> model(m_model);
    // One card for the tab's life: a rebuild of the columns moves it, so a request it runs keeps its card.
    m_portalCard = new PortalCard({m_services.pelmar(), m_services.clipboard(), m_services.urlOpener(), m_dialogs},
                                  m_model->companyId(), m_model->portalState(), m_model->portal(),
                                  [model](const DeskPortal& portal) {
                                      if (model)
                                          model->portalChanged(portal);
                                  },
                                  this);
    // The card has no place in a layout yet; buildMain puts it in the side column and shows it.
    // The same goes for the other two cards.
    m_portalCard->hide();
    m_policiesCard = new PoliciesCard({m_services.pelmar(), m_services.clipboard(), m_dialogs, m_services.clock(),
                                       m_services.jurisdictions()},
                                      m_detail, m_model->companyId(),
                                      [model] {
                                          if (model)
                                              model->openLibrary();
                                      },
                                      m_onChanged, this);
    m_policiesCard->hide();
    m_surveysCard = new SurveysCard(m_services.pelmar(), m_dialogs, m_model->companyId(), m_services.clock(), this);
    m_surveysCard->hide();
    buildMain();
    // A portal from a sheet the card opened (the guest code) reaches the card through the model.
    connect(m_model, &CompanyBoardModel::portalUpdated, this,
            [this] { m_portalCard->setPortal(m_model->portalState(), m_model->portal()); });
    // Connected before the load below is started, so a change it reports is not missed.
    connect(m_model, &CompanyBoardModel::changed, this, &CompanyBoard::showBoard);
    // Draws the model's state as it is before the load: without packs that is the placeholder,
    // with a start pack open it is the editor.
    showBoard();
    detached(this, m_model->appear(), "load the board tab");
}

// Defined here because the header only forward-declares Confirmer and KeyedRows, and unique_ptr
// needs the complete types to delete them.
CompanyBoard::~CompanyBoard() = default;

// Only the stored copy is replaced and nothing is redrawn. The next new-pack sheet or editor takes
// its meetings from it, and the next editor its company facts too.
void CompanyBoard::setDetail(const PelmarCompanyDetail& detail) { m_detail = detail; }

BoardPackEditorView* CompanyBoard::editorView() const { return m_editor; }

void CompanyBoard::openPack(const QString& packId)
{
    // The model is told first, so whoever handles packOpened finds it already asked for this pack.
    m_model->openPackId(packId);
    emit packOpened(m_model->companyId(), packId);
}

void CompanyBoard::startNewPack()
{
    const QPointer<CompanyBoard> self(this);
    m_dialogs.open(new NewPackSheet(m_services.pelmar(), m_services.clock(), m_detail, m_model->companyId(),
                                    [self](const QString& packId) {
                                        if (self) // the tab may have gone while the pack was made
                                            self->openPack(packId);
                                    }));
}

PoliciesCard* CompanyBoard::policiesCard() const { return m_policiesCard; }

// Runs on each change of the model, so it must stand being called again with nothing new to show.
// The page comes from the model alone: an open pack first, then the library, else the main page.
void CompanyBoard::showBoard()
{
    // Done even when the editor is about to show, so the hidden card is current when the main page
    // returns.
    m_portalCard->setPortal(m_model->portalState(), m_model->portal());
    const std::optional<QString> editorId = m_model->openPack() ? m_model->openPack() : m_model->openLibraryId();
    if (editorId) {
        // A load of the tab while the same pack is open leaves the editor as it is, with what is typed in it.
        if (m_editor && m_editorId == *editorId) {
            // The portal is the one thing passed on to an editor that stays.
            m_editor->editor().setPortal(m_model->portal());
            return;
        }
        // Reached when no editor is up or when a different id was asked for, such as going from
        // one pack straight to another. The old view goes before buildEditor overwrites m_editor.
        dropLater(m_editor);
        QWidget* editor = buildEditor(*editorId, !m_model->openPack());
        // A hidden widget takes no room in the layout, so the editor gets the whole tab while the
        // main page keeps its widgets.
        m_main->hide();
        m_outer->addWidget(editor);
        editor->show(); // at once: the next frame shows what was just loaded
        return;
    }
    // Forgetting the view and its id together means that opening the same pack later builds a new
    // editor rather than matching the dropped one.
    dropLater(m_editor);
    m_editor = nullptr;
    m_editorId.clear();
    showMain();
    m_main->show();
}

// Makes the view and records it with its id, the pair showBoard compares. Adding it to the layout
// and showing it is left to the caller.
QWidget* CompanyBoard::buildEditor(const QString& packId, bool library)
{
    const PackTools tools{m_dialogs,           *m_confirmer,          m_services.filePanels(),
                          m_services.clipboard(), m_services.urlOpener(), m_services.clock()};
    // The rules are looked up when the editor calls for them, so the jurisdictions are held weakly
    // and give no rules once gone. The facts are a copy taken now; a later setDetail does not
    // alter them for this editor.
    const QPointer<PelmarJurisdictions> books(&m_services.jurisdictions());
    const std::optional<PelmarFacts> facts = m_detail.company.facts;
    auto rules = [books, facts]() -> std::optional<PelmarJurisdiction> {
        return books ? books->jurisdiction(books->countryCode(facts)) : std::nullopt;
    };
    auto* view = new BoardPackEditorView(
        m_services.pelmar(), tools,
        BoardPackEditor::Opened{packId, m_detail.meetings, m_model->portal(), library, std::move(rules)}, this);
    view->setObjectName(QStringLiteral("BoardPackEditor"));
    connect(view, &BoardPackEditorView::back, this, [this] {
        // With the id cleared, a showBoard that still finds this pack open builds a fresh editor
        // instead of keeping the one being left.
        m_editorId.clear();
        detached(this, m_model->closeEditor(), "reload the board tab");
    });
    m_editor = view;
    m_editorId = packId;
    return view;
}

// Builds the widgets of the main page once, without any data. Showing, hiding and filling them is
// showMain's work, so a part added here that depends on the model needs its line there too.
void CompanyBoard::buildMain()
{
    m_main = new QWidget(this);
    auto* columns = new SideColumns(kBoardSide, kBoardGap, kBoardMinMain, m_main);

    auto* main = new QWidget(m_main);
    main->setObjectName(QStringLiteral("BoardMain"));
    auto* list = new QVBoxLayout(main);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(int(pt(kBoardGap)));
    // The button beside the heading while the column holds both, else under it.
    auto* head = new QWidget(main);
    KitText* title
        = kitLine(QStringLiteral("Board meetings"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, head);
    auto* newPack = new PmButton(QStringLiteral("New board pack"), DSIconName::plus, true, false, false, head);
    newPack->setObjectName(QStringLiteral("BoardNewPack"));
    connect(newPack, &PlainPress::clicked, this, &CompanyBoard::startNewPack);
    new LeadTrailLayout(title, newPack, title->sizeHint().width(), pt(12), true, head);
    list->addWidget(head);

    m_placeholder = new RoundedBlock(Palette::fillSoft, std::nullopt, BoardLook::kCardRadius, main);
    m_placeholder->setObjectName(QStringLiteral("BoardListPlaceholder"));
    m_placeholder->setFixedHeight(int(pt(kListPlaceholder)));
    list->addWidget(m_placeholder);
    auto* start = new PmSmallButton(QStringLiteral("Start a board pack"), true);
    start->setObjectName(QStringLiteral("BoardStartPack"));
    connect(start, &PlainPress::clicked, this, &CompanyBoard::startNewPack);
    m_empty = new PmEmpty(QStringLiteral("doc.text"), QStringLiteral("No board packs yet"),
                          QStringLiteral("Put a meeting's agenda and papers in one place and publish it. "
                                         "Directors read, comment, say if they'll attend and vote through "
                                         "the portal \u2014 no sign-up."),
                          {start}, main);
    m_empty->setObjectName(QStringLiteral("BoardEmpty"));
    list->addWidget(m_empty);
    m_upcoming = new BoardListCard(QStringLiteral("Upcoming"), main);
    m_upcoming->setObjectName(QStringLiteral("BoardUpcoming"));
    // The rows go straight into the card's own layout, so the card has to be made first.
    m_upcomingRows = std::make_unique<KeyedRows<QWidget>>(m_upcoming->rows());
    list->addWidget(m_upcoming);
    m_past = new BoardListCard(QStringLiteral("Past"), main);
    m_past->setObjectName(QStringLiteral("BoardPast"));
    m_pastRows = std::make_unique<KeyedRows<QWidget>>(m_past->rows());
    list->addWidget(m_past);
    // The count of 0 is not seen: showMain keeps the row hidden until the model has a library, and
    // sets the real number before showing it.
    m_library = new BoardLibraryRow(0, main);
    connect(m_library, &PlainPress::clicked, this, [this] { m_model->openLibrary(); });
    list->addWidget(m_library);
    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, main);
    m_error->setObjectName(QStringLiteral("BoardError"));
    list->addWidget(m_error);
    // Takes up the spare height, so the parts stay at the top of the column.
    list->addStretch(1);

    auto* side = new QWidget(m_main);
    side->setObjectName(QStringLiteral("BoardSide"));
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(int(pt(kBoardGap)));
    // Adding the card to this layout moves it from the tab into the side column. It was hidden
    // explicitly, so it needs its own show() to appear with the column.
    sideColumn->addWidget(m_portalCard);
    m_portalCard->show();
    sideColumn->addWidget(m_surveysCard);
    m_surveysCard->show();
    sideColumn->addWidget(m_policiesCard);
    m_policiesCard->show();
    sideColumn->addStretch(1);

    columns->addWidget(main);
    columns->addWidget(side);
    m_outer->addWidget(m_main);
    m_mainColumn = main;
    // Last, when the controls of both columns are in place to be ordered.
    orderSide();
}

void CompanyBoard::orderSide()
{
    // The side column after the main one, its cards as they stand: they were made first, to last the tab's life.
    const QList<QWidget*> mainStops = m_mainColumn ? tabStops(m_mainColumn) : QList<QWidget*>();
    // The side cards are chained behind the last stop of the main column; with no stop there, the
    // order is left alone.
    if (!mainStops.isEmpty())
        placeTabStops(mainStops.constLast(),
                      tabStops(m_portalCard) + tabStops(m_surveysCard) + tabStops(m_policiesCard));
}

// Refreshes the main page from the model. Packs not loaded show the placeholder, an empty list
// shows the empty card, and otherwise the packs are split into upcoming and past by the clock's
// present time and zone.
void CompanyBoard::showMain()
{
    const std::optional<QList<BoardPackRow>>& packs = m_model->packs();
    m_placeholder->setVisible(!packs);
    m_empty->setVisible(packs && packs->isEmpty());
    const QTimeZone zone = m_services.clock().timeZone();
    // While the packs are not loaded both halves are empty, which hides both cards below.
    const BoardPackSplit split = packs ? splitBoardPacks(*packs, m_services.clock().now(), zone) : BoardPackSplit{};
    const qsizetype boardSize = m_model->board().size();
    const auto section
        = [&](BoardListCard* card, KeyedRows<QWidget>& rows, const QList<BoardPackRow>& packRows, bool upcoming) {
              // Rows are keyed by pack id, so a pack that stays listed can keep its widget and the
              // focus on it. The update callback is empty on purpose: what a row shows depends on
              // its position too, which the callback is not given, so the loop below does the
              // updating.
              rows.show(
                  packRows, [](const BoardPackRow& pack) { return pack.id; },
                  [&](const BoardPackRow& pack) -> QWidget* {
                      auto* row = new BoardPackListRow(pack, boardSize, false, zone);
                      // The id is read from the row at the click, not captured when the row was
                      // made.
                      connect(row, &PlainPress::clicked, this, [this, row] { openPack(row->packId()); });
                      return new RuledRow(row, card);
                  },
                  [](QWidget&, const BoardPackRow&) {});
              // Relies on the widgets standing in the order of packRows. With three upcoming
              // packs, row 0 has no hairline and may be the next meeting, while rows 1 and 2 get a
              // hairline and are not marked. Past rows are never marked, as upcoming is false for
              // them.
              for (qsizetype i = 0; i < packRows.size(); ++i) {
                  // The casts hold because the maker above puts nothing but a BoardPackListRow
                  // inside a RuledRow into these lists. Another kind of row would need a check
                  // here.
                  auto* ruled = static_cast<RuledRow*>(rows.rows().at(i));
                  ruled->setRuled(i > 0);
                  const bool next = upcoming && i == 0 && isMarkedNext(packRows.at(i));
                  static_cast<BoardPackListRow*>(ruled->row())->setPack(packRows.at(i), boardSize, next, zone);
              }
              card->setVisible(!packRows.isEmpty());
          };
    section(m_upcoming, *m_upcomingRows, split.upcoming, true);
    section(m_past, *m_pastRows, split.past, false);
    const auto& library = m_model->library();
    if (library)
        m_library->setDocuments(library->documents);
    m_library->setVisible(library.has_value());
    m_error->setText(m_model->error());
    m_error->setVisible(!m_model->error().isEmpty());
}
