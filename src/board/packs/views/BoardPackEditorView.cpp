/*
 * Builds the page in two stages and then keeps it in step with the editor it owns. The constructor
 * makes only the back link and the placeholder; the first time showPack() finds a pack, it builds
 * the header, notices and columns, once, in the shape of a pack or of the library. Each later
 * changed() from the editor runs showPack() again, which refills the kept widgets and swaps the
 * strip and side cards. The header's buttons call the editor and leave the widgets alone, so what
 * is shown goes by the editor's state. In the library the header's members, the strip and the
 * attendance card stay null.
 */
#include "board/packs/views/BoardPackEditorView.h"

#include "board/packs/BoardPackTexts.h"
#include "board/packs/views/ActionsCard.h"
#include "board/packs/views/AgendaSection.h"
#include "board/packs/views/CommentsCard.h"
#include "board/packs/views/PackCards.h"
#include "board/packs/views/PackSheets.h"
#include "board/packs/views/ResolutionsCard.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/UrlOpener.h"
#include "ui/BackLink.h"
#include "ui/Card.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/RoundedBlock.h"
#include "ui/RowMenu.h"
#include "ui/SideColumns.h"
#include "ui/TextChip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kPackCardPadding = 18;
constexpr qreal kPackColumnsGap = 16;
constexpr qreal kPackPlaceholderHeight = 80;
constexpr qreal kPackLeastTitle = 240; // the title's least width beside the header's buttons
constexpr qreal kPackMinMainWide = 420; // main column beside the side one: below it, the side column goes under

QFont packTitleFont()
{
    // The letter spacing is absolute, so it doesn't follow the size: -0.42 is -2% of 21. Change
    // the two together.
    QFont font = Fonts::figtree(21, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.42);
    return font;
}

// A part of the header's flowing row in a holder as high as the row's buttons, centred on it; the holder shows and
// hides with its part, so a hidden button leaves no gap in the row.
class CentredPart : public QWidget {
public:
    // Takes the part over as its child. The part may be smaller than `height`: the holder keeps
    // the full height and centres it.
    CentredPart(int height, QWidget* part, QWidget* parent) : QWidget(parent)
    {
        setMinimumHeight(height);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        part->setParent(this);
        box->addWidget(part, 0, Qt::AlignVCenter);
        // Asks isHidden(), not isVisible(): while the header is being built nothing is on screen,
        // so isVisible() would be false for a part that is meant to show.
        setVisible(!part->isHidden());
        part->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ShowToParent also reaches a part whose holder is hidden, when the part itself is told to
        // show. A plain Show event would not come then, as the part can't appear inside a hidden
        // parent, and the holder would stay hidden for good.
        if (event->type() == QEvent::ShowToParent)
            show();
        else if (event->type() == QEvent::HideToParent)
            hide();
        return QWidget::eventFilter(watched, event);
    }
};

// Text on a rounded block of its own colour, as wide as the column.
RoundedBlock* packNoticeBlock(QColor fill, QWidget* parent, QVBoxLayout** inside)
{
    // Returns the block and hands its column back through `inside`, so the caller can add the
    // text; the block owns the column.
    auto* block = new RoundedBlock({fill, std::nullopt, 10, RoundedBlock::Corners::continuous}, parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(13, 11, 13, 11);
    column->setSpacing(2);
    *inside = column;
    return block;
}
} // namespace

BoardPackEditorView::BoardPackEditorView(PelmarAPI& api, PackTools tools, BoardPackEditor::Opened opened,
                                         QWidget* parent)
    : QWidget(parent), m_editor(std::make_unique<BoardPackEditor>(api, std::move(opened))), m_tools(tools)
{
    // No scroll area of its own: the page that hosts the editor scrolls it.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(int(BoardPackLook::kColumnGap));

    auto* back = new BackLink(QStringLiteral("Board"), BackLink::inPage(), this);
    back->setObjectName(QStringLiteral("backLink"));
    connect(back, &PlainPress::clicked, this, &BoardPackEditorView::back);
    m_column->addWidget(back, 0, Qt::AlignLeft);
    // The column's own gap also falls between the back link and what follows, so this takes it
    // back and leaves 4.
    m_column->addSpacing(-BoardPackLook::kColumnGap + 4);

    m_topHost = new QVBoxLayout;
    m_topHost->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_topHost);
    // The stretch must stay the last item: buildColumns() inserts the columns just before it, by
    // counting from the end.
    m_column->addStretch(1);

    m_top = new QWidget(this);
    m_topColumn = new QVBoxLayout(m_top);
    m_topColumn->setContentsMargins(0, 0, 0, 0);
    m_topColumn->setSpacing(int(BoardPackLook::kColumnGap));
    m_topHost->addWidget(m_top);
    // The placeholder is the first item of the top column and is never taken out, only hidden.
    m_placeholderBlock
        = new RoundedBlock({Palette::fillSoft, std::nullopt, 14, RoundedBlock::Corners::continuous}, m_top);
    m_placeholderBlock->setFixedHeight(int(kPackPlaceholderHeight));
    auto* inside = new QVBoxLayout(m_placeholderBlock);
    m_placeholder = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, m_placeholderBlock);
    m_placeholder->setAlignment(Qt::AlignHCenter);
    inside->addWidget(m_placeholder, 0, Qt::AlignVCenter);
    m_topColumn->addWidget(m_placeholderBlock);

    connect(m_editor.get(), &BoardPackEditor::changed, this, &BoardPackEditorView::showPack);
    // Draws the editor's present state at once, without waiting for a first change.
    showPack();
}

BoardPackEditorView::~BoardPackEditorView() = default;

void BoardPackEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is set before the load starts, so hiding the page and showing it again, even while
    // the load still runs, doesn't start a second one.
    if (std::exchange(m_loaded, true))
        return;
    detached(this, m_editor->load(), "board pack load");
}

// Runs once from the constructor and then on each change of the editor, so every step must bear
// being repeated.
void BoardPackEditorView::showPack()
{
    const std::optional<BoardPackDetail>& pack = m_editor->pack();
    m_placeholderBlock->setVisible(!pack);
    m_placeholder->setText(m_editor->error());
    // While there is neither a pack nor an error, the block stands empty; the text joins it only
    // once there is an error to tell.
    m_placeholder->setVisible(!pack && !m_editor->error().isEmpty());
    if (!pack)
        return;
    const bool library = m_editor->library();
    // m_header doubles as the mark that the parts are built. Both builders must run before
    // anything below, which uses the warning, the note and the hosts without a null check.
    if (!m_header) {
        buildTop(library);
        buildColumns();
    }
    const std::optional<DeskPortal>& portal = m_editor->portal();
    // libraryHeader() makes no title, chip or buttons, so showHeader() would follow null pointers
    // there.
    if (!library)
        showHeader(*pack);

    // A published pack needs a portal that exists and is on. With no portal the text says to
    // create it, with one that is off it says to turn it on; a draft gets no warning.
    const bool warn = !library && boardpack::isPublished(*pack) && (!portal || !portal->enabled);
    m_warning->setText(
        warn ? QStringLiteral("Directors can't see it yet \u2014 ")
                + (portal ? QStringLiteral("turn the board portal on") : QStringLiteral("create the board portal"))
                + QStringLiteral(" on the Board tab.")
             : QString());
    m_warningBlock->setVisible(warn);
    // The place is counted from the warning block, which stays in the column even when hidden:
    // placeholder 0, header 1, warning 2, so the strip goes in at 3, ahead of the note. The
    // optional bool keeps "no portal" apart from "portal off".
    if (!library)
        replaceIfChanged(
            m_strip, new PackStatusStrip(*pack, portal ? std::optional<bool>(portal->enabled) : std::nullopt, m_top),
            m_topColumn, m_topColumn->indexOf(m_warningBlock) + 1);
    // A missing note and an empty one are treated alike: the block is hidden.
    const bool note = pack->note && !pack->note->isEmpty();
    m_note->setText(note ? *pack->note : QString());
    m_noteBlock->setVisible(note);

    if (!library)
        showSideCard(m_attendanceHost, m_attendanceCard, m_attendance, new AttendanceCard(*pack));
    // Receipts belong to a published pack only. Once it is withdrawn the frame is dropped with the
    // receipts inside it, so both pointers are cleared; showSideCard() would otherwise compare
    // against a card that is gone, and readReceipts() would hand it out.
    if (boardpack::isPublished(*pack)) {
        showSideCard(m_receiptsHost, m_receiptsCard, m_receipts, new ReadReceiptsCard(*pack, m_tools.clock.timeZone()));
    } else if (m_receiptsCard) {
        dropLater(m_receiptsCard);
        m_receiptsCard = nullptr;
        m_receipts = nullptr;
    }
}

// Takes over `made`: it is either deleted here or put into `host` at `at`. `shown` is a reference
// to the view's member, so the member follows the swap. A Part needs a texts() that covers
// everything it displays, or a change would go unnoticed.
template<class Part> void BoardPackEditorView::replaceIfChanged(Part*& shown, Part* made, QVBoxLayout* host, int at)
{
    // Parts that hold no control are made from the pack and swapped in only when what they say changed.
    if (shown && shown->texts() == made->texts()) {
        delete made;
        return;
    }
    dropLater(shown);
    shown = made;
    host->insertWidget(at, made);
    // A child made under a parent that is already on screen starts hidden, so it is shown
    // explicitly.
    made->show();
}

// Works as replaceIfChanged() does, but compares lines() and wraps the part in a frame of its own.
// `made` comes without a parent, so until the frame takes it this method alone must free it.
template<class Part> void BoardPackEditorView::showSideCard(QVBoxLayout* host, QWidget*& card, Part*& shown, Part* made)
{
    if (shown && shown->lines() == made->lines()) {
        delete made;
        return;
    }
    // Dropping the frame takes the old part with it, as its child; that is why `card` and `shown`
    // are always changed together.
    dropLater(card);
    auto* frame = new Card(CardLook::company(), kPackCardPadding, this);
    made->setParent(frame);
    frame->addContent(made);
    host->addWidget(frame);
    frame->show();
    card = frame;
    shown = made;
}

// Makes the fixed parts in the order they stand: header, warning, note. The strip isn't made here;
// showPack() puts it between the last two.
void BoardPackEditorView::buildTop(bool library)
{
    m_header = library ? libraryHeader(m_top) : packHeader(m_top);
    m_topColumn->addWidget(m_header);
    QVBoxLayout* inside = nullptr;
    m_warningBlock = packNoticeBlock(Palette::status::dueWash, m_top, &inside);
    m_warning = kitWrapped(QString(), Fonts::figtree(13), Palette::status::dueDeep, 0, m_warningBlock);
    m_warning->setObjectName(QStringLiteral("portalWarning"));
    inside->addWidget(m_warning);
    // Both notices start hidden and empty; showPack() fills and shows them.
    m_warningBlock->hide();
    m_topColumn->addWidget(m_warningBlock);
    m_noteBlock = packNoticeBlock(Palette::cobaltSoft, m_top, &inside);
    QFont label = Fonts::figtree(11.5, QFont::DemiBold);
    // 5% of the label's size: 11.5 * 0.05 = 0.575.
    label.setLetterSpacing(QFont::AbsoluteSpacing, 0.575);
    QColor labelColor = Palette::ink;
    labelColor.setAlphaF(0.7);
    inside->addWidget(kitLine(QStringLiteral("NOTE TO THE BOARD"), label, labelColor, m_noteBlock));
    m_note = kitWrapped(QString(), Fonts::figtree(13), Palette::ink, 3, m_noteBlock);
    m_note->setObjectName(QStringLiteral("packNote"));
    inside->addWidget(m_note);
    m_noteBlock->hide();
    m_topColumn->addWidget(m_noteBlock);
}

// Runs once, after the first pack has come. The cards get the editor itself, not the pack.
void BoardPackEditorView::buildColumns()
{
    m_columns = new QWidget(this);
    m_columns->setObjectName(QStringLiteral("packColumns"));
    auto* row = new SideColumns(BoardPackLook::kSideWidth, kPackColumnsGap, kPackMinMainWide, m_columns);
    auto* mainColumn = new QWidget(m_columns);
    mainColumn->setObjectName(QStringLiteral("packMainColumn"));
    auto* main = new QVBoxLayout(mainColumn);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(16);
    auto* agendaCard = new Card(CardLook::company(), kPackCardPadding, mainColumn);
    m_agenda = new AgendaSection(*m_editor, m_tools, agendaCard);
    agendaCard->addContent(m_agenda);
    main->addWidget(agendaCard);
    // The library has no resolutions or actions, so m_resolutions and m_actions stay null and
    // callers of their getters must expect that.
    if (!m_editor->library()) {
        auto* resolutionsCard = new Card(CardLook::company(), kPackCardPadding, mainColumn);
        m_resolutions = new ResolutionsCard(*m_editor, m_tools, resolutionsCard);
        resolutionsCard->addContent(m_resolutions);
        main->addWidget(resolutionsCard);
        auto* actionsCard = new Card(CardLook::company(), kPackCardPadding, mainColumn);
        m_actions = new ActionsCard(*m_editor, m_tools, actionsCard);
        actionsCard->addContent(m_actions);
        main->addWidget(actionsCard);
    }
    main->addStretch(1);
    row->addWidget(mainColumn);

    auto* sideColumn = new QWidget(m_columns);
    sideColumn->setObjectName(QStringLiteral("packSideColumn"));
    auto* side = new QVBoxLayout(sideColumn);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(16);
    auto* commentsCard = new Card(CardLook::company(), kPackCardPadding, sideColumn);
    m_comments = new CommentsCard(*m_editor, m_tools.clock, commentsCard);
    commentsCard->addContent(m_comments);
    side->addWidget(commentsCard);
    // Attendance and receipts each have a layout of their own as a fixed slot. A swapped card is
    // added to its slot, so attendance stays above receipts whichever of them was replaced last.
    m_attendanceHost = new QVBoxLayout;
    m_attendanceHost->setContentsMargins(0, 0, 0, 0);
    side->addLayout(m_attendanceHost);
    m_receiptsHost = new QVBoxLayout;
    m_receiptsHost->setContentsMargins(0, 0, 0, 0);
    side->addLayout(m_receiptsHost);
    side->addStretch(1);
    row->addWidget(sideColumn);
    // The index after the top's host and before the stretch.
    m_column->insertWidget(m_column->count() - 1, m_columns);
}

// Its words are fixed, so nothing here is kept in a member or refreshed later.
QWidget* BoardPackEditorView::libraryHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(kitLine(QStringLiteral("Reference library"), packTitleFont(), Palette::ink, header));
    column->addWidget(kitWrapped(QStringLiteral("Standing documents the board can open any time \u2014 MEMART, "
                                                "policies, board charter, prior minutes."),
                                 Fonts::figtree(13), Palette::muted, 3, header));
    return header;
}

// Makes the header with empty texts and an empty menu; showHeader() must run after it to fill them
// and to hide one of the two publishing buttons.
QWidget* BoardPackEditorView::packHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("packHeader"));
    auto* titleBlock = new QWidget(header);
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(4);
    m_title = kitWrapped(QString(), packTitleFont(), Palette::ink, 0, titleBlock);
    m_title->setObjectName(QStringLiteral("packTitle"));
    titles->addWidget(m_title);
    m_dateLine = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 3, titleBlock);
    m_dateLine->setObjectName(QStringLiteral("packDateLine"));
    titles->addWidget(m_dateLine);

    // The chip, the buttons and the menu keep their natural sizes: beside the title while it keeps its least width,
    // else under it, where they flow onto as many lines as the width needs.
    auto* actions = new QWidget(header);
    actions->setObjectName(QStringLiteral("packActions"));
    auto* flow = new FlowLayout(actions, 10);
    m_chip = new TextChip(QString(), packChip(), actions);
    m_papersReady = new PmButton(QString(), DSIconName::copy, false, false, false, actions);
    m_papersReady->setObjectName(QStringLiteral("papersReady"));
    connect(m_papersReady, &PlainPress::clicked, this, [this] { m_editor->copyPapersReady(m_tools.clipboard); });
    // Two buttons, one shown: each has its own look. The focus goes from one to the other as they swap.
    m_withdraw = new PmButton(QStringLiteral("Withdraw"), std::nullopt, false, false, false, actions);
    // Both publishing buttons carry this object name, so a search by name finds two; the one in
    // use is the one that isn't hidden, which is what publishButton() returns.
    m_withdraw->setObjectName(QStringLiteral("publish"));
    connect(m_withdraw, &PlainPress::clicked, this,
            [this] { detached(this, m_editor->setPublished(false), "withdraw"); });
    m_publishDraft = new PmButton(QStringLiteral("Publish to the board"), std::nullopt, true, false, false, actions);
    m_publishDraft->setObjectName(QStringLiteral("publish"));
    connect(m_publishDraft, &PlainPress::clicked, this,
            [this] { detached(this, m_editor->setPublished(true), "publish"); });
    m_menu = new RowMenu({}, actions);
    m_menu->setObjectName(QStringLiteral("packMenu"));
    // The menu goes onto a further line with the publishing button, never alone.
    auto* last = new QWidget(actions);
    auto* lastRow = new QHBoxLayout(last);
    lastRow->setContentsMargins(0, 0, 0, 0);
    lastRow->setSpacing(10);
    // The casts give the list a single element type; three different pointer types would not
    // compile here.
    for (QWidget* part :
         {static_cast<QWidget*>(m_withdraw), static_cast<QWidget*>(m_publishDraft), static_cast<QWidget*>(m_menu)}) {
        part->setParent(last);
        lastRow->addWidget(part, 0, Qt::AlignVCenter);
    }
    // Each part centred on the buttons' line.
    const int line = m_publishDraft->sizeHint().height();
    for (QWidget* part : {static_cast<QWidget*>(m_chip), static_cast<QWidget*>(m_papersReady), last})
        flow->addWidget(new CentredPart(line, part, actions));
    new LeadTrailLayout(titleBlock, actions, kPackLeastTitle, 10, true, header);
    return header;
}

void BoardPackEditorView::showHeader(const BoardPackDetail& pack)
{
    m_title->setText(pack.title);
    m_dateLine->setText(boardpack::dateVenueLine(pack, m_tools.clock.timeZone()));
    const bool published = boardpack::isPublished(pack);
    m_status = published ? QStringLiteral("Published") : QStringLiteral("Draft");
    m_chip->set(m_status, published ? packChip(Palette::status::good, Palette::status::goodFill) : packChip());
    const std::optional<DeskPortal>& portal = m_editor->portal();
    const bool copied = m_editor->copied();
    m_papersReady->setTitle(copied ? QStringLiteral("Copied") : QStringLiteral("\u201CPapers ready\u201D message"));
    m_papersReady->setIcon(copied ? DSIconName::check : DSIconName::copy);
    // The message button needs a published pack and an existing portal; the portal may be switched
    // off.
    m_papersReady->setVisible(published && portal);
    PmButton* shown = published ? m_withdraw : m_publishDraft;
    PmButton* hidden = published ? m_publishDraft : m_withdraw;
    // Read before anything changes: disabling or hiding a button that has the focus makes Qt take
    // the focus away, and the answer would be lost.
    const bool focused = hidden->hasFocus();
    const bool ring = hidden->showsFocus();
    // Only publishing needs a paper. The withdraw button is left enabled, so a published pack
    // whose papers were all removed can still be withdrawn.
    m_publishDraft->setEnabled(!pack.documents.isEmpty());
    m_publishDraft->setToolTip(pack.documents.isEmpty() ? QStringLiteral("Add a paper first") : QString());
    shown->show();
    // The new button is shown and focused before the old one is hidden; the other way round, Qt
    // would first pass the focus to some other widget. The Tab reason carries a visible focus ring
    // over to the new button.
    if (focused)
        shown->setFocus(ring ? Qt::TabFocusReason : Qt::OtherFocusReason);
    hidden->hide();

    // The menu is put together afresh each time. A pack with no PDF paper and no portal gets two
    // entries, Edit details and Delete pack; with both it gets four, and deleting stays last.
    QList<RowMenu::Item> entries{{QStringLiteral("Edit details"), false, [this] { openDetails(); }}};
    if (boardpack::hasPdfPaper(pack))
        entries.append({QStringLiteral("Download board book (PDF)"), false, [this] { downloadBoardBook(); }});
    if (portal)
        entries.append({QStringLiteral("View the portal"), false, [this] { openPortal(); }});
    entries.append({QStringLiteral("Delete pack"), true, [this] { askToDelete(); }});
    m_menu->setItems(entries);
}

PmButton* BoardPackEditorView::publishButton() const
{
    // Null for the library, which has no such buttons, and while there is no pack.
    if (!m_withdraw || !m_editor->pack())
        return nullptr;
    return m_withdraw->isHidden() ? m_publishDraft : m_withdraw;
}
PmButton* BoardPackEditorView::papersReadyButton() const
{
    return m_papersReady && !m_papersReady->isHidden() ? m_papersReady : nullptr;
}
// The date line exists only in a pack's header, so the library gives an empty string.
QString BoardPackEditorView::dateLine() const { return m_dateLine ? m_dateLine->text() : QString(); }
QString BoardPackEditorView::warningText() const
{
    return m_warningBlock && !m_warningBlock->isHidden() ? m_warning->text() : QString();
}
QString BoardPackEditorView::placeholderText() const
{
    // Both are asked because the block can show without its text, as during loading.
    return !m_placeholderBlock->isHidden() && !m_placeholder->isHidden() ? m_placeholder->text() : QString();
}
// Set by showHeader() alone, so it is empty before the first pack and for the library.
QString BoardPackEditorView::statusText() const { return m_status; }

void BoardPackEditorView::openDetails()
{
    // The sheet is made from the pack, and an empty optional must not be dereferenced.
    if (m_editor->pack())
        m_tools.dialogs.open(new PackDetailsSheet(*m_editor, m_tools.clock, *m_editor->pack()));
}

void BoardPackEditorView::downloadBoardBook()
{
    detached(this, m_editor->downloadBoardBook(m_tools.panels), "board book");
}

void BoardPackEditorView::openPortal()
{
    // The menu offers this only with a portal, but the method is public and can be called without
    // one.
    if (!m_editor->portal())
        return;
    // Strict mode makes a malformed link an invalid URL instead of repairing it. A link that fails
    // the check below is not opened, and nothing is said.
    const QUrl url(m_editor->portal()->link, QUrl::StrictMode);
    if (isWebLink(url))
        m_tools.urls.open(url);
}

void BoardPackEditorView::askToDelete()
{
    // The lambda captures nothing on purpose: it is gone when askToDelete() returns, while the
    // coroutine still waits for the answer. Its parameters live on in the coroutine, except that
    // the confirmer is a reference and must outlive the question.
    auto deleting = [](QPointer<BoardPackEditorView> self, Confirmer& confirmer) -> QCoro::Task<void> {
        QCoro::Task<bool> question = confirmer.confirm(QStringLiteral("Delete this board pack, its papers and comments?"),
                                                       QStringLiteral("Delete pack"));
        const bool yes = co_await question;
        // The page may have been destroyed while the question was open, so `self` is tested after
        // each wait before it is used.
        if (!yes || !self)
            co_return;
        QCoro::Task<bool> call = self->m_editor->deletePack();
        const bool deleted = co_await call;
        // A failed deletion leaves the page where it is. Nothing touches the view after back(),
        // since the receiver may remove it.
        if (deleted && self)
            emit self->back();
    };
    detached(this, deleting(QPointer<BoardPackEditorView>(this), m_tools.confirmer), "delete pack");
}
