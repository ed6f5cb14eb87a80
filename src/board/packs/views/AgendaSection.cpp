/*
 * Draws a pack's papers as a page: the agenda items with their papers, the papers that belong to
 * no item, and a foot with upload buttons, a busy note and the error line. The frame is built when
 * the first pack arrives; after that showPack runs on each change the editor reports and adjusts
 * what is there. Rows are matched by id and updated in place, which keeps the keyboard's focus on
 * them. Clicks do not alter rows directly: they open a sheet, a paper or a file panel, or start a
 * coroutine on the editor, and the page follows the editor's next change.
 */
#include "board/packs/views/AgendaSection.h"

#include "board/packs/BoardPackEditor.h"
#include "board/packs/BoardPackTexts.h"
#include "board/packs/views/PackSheets.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/UrlOpener.h"
#include "ui/Card.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/RoundedBlock.h"
#include "ui/RowMenu.h"
#include "ui/TabOrder.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kAgendaRowGap = 14;       // between item rows, around their rules
constexpr qreal kAgendaPaperGap = 6;      // between paper rows
constexpr qreal kAgendaNumberSide = 24;   // the item number's circle
// Shared by replacing and uploading, so both file panels offer the same kinds of file.
const QStringList kAgendaPaperFilters{QStringLiteral("Papers (*.pdf *.docx *.doc *.xlsx *.xls *.pptx *.png *.jpg *.jpeg *.txt)")};

QWidget* agendaRule(QWidget* parent)
{
    auto* line = new RoundedBlock(Palette::line, std::nullopt, 0, parent);
    line->setFixedHeight(1);
    return line;
}

// Positions count from 0 and the circle from 1, so index 0 reads "1". placeItem writes the same
// sum when a row moves.
TextDisc* agendaNumber(int index, QWidget* parent)
{
    return new TextDisc(QString::number(index + 1),
                        {kAgendaNumberSide, Fonts::figtree(12, QFont::Bold), Palette::fillSoft, Palette::ink}, parent);
}

// Returns null when the purpose has no label, so callers must check before adding it. Decision and
// discussion have their own colours; any other labelled purpose gets the plain chip.
TextChip* agendaPurposeChip(const std::optional<QString>& purpose, QWidget* parent)
{
    const std::optional<QString> label = boardpack::purposeLabel(purpose);
    if (!label)
        return nullptr;
    if (purpose == QLatin1String("decision"))
        return new TextChip(*label, packChip(Palette::status::bad, Palette::status::badFill), parent);
    if (purpose == QLatin1String("discussion"))
        return new TextChip(*label, packChip(Palette::status::dueDeep, Palette::status::dueFill), parent);
    return new TextChip(*label, packChip(), parent);
}

// "Add paper" under an item: the upload icon and the words in cobalt.
class AgendaAddPaperButton : public PlainPress {
public:
    explicit AgendaAddPaperButton(QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(label());
        pointingHandOnHover(this);
    }
    QSize sizeHint() const override
    {
        // The cast drops the fraction, and the 2 extra points make up for it: words 60.4 wide give
        // 19 + 60.4 + 2 = 81.4, cut to 81, where 79.4 are needed.
        return QSize(int(kAddPaperText + QFontMetricsF(labelFont()).horizontalAdvance(label()) + 2), 22);
    }

protected:
    static QString label() { return QStringLiteral("Add paper"); }
    static QFont labelFont() { return Fonts::figtree(12.5, QFont::DemiBold); }
    // The width stops at 0, as a button narrower than the 19 points before the words would
    // otherwise give a negative one.
    QRectF labelRect() const { return QRectF(kAddPaperText, 0, std::max<qreal>(0, width() - kAddPaperText), height()); }
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the icon and the words fade together.
        if (!isEnabled())
            painter.setOpacity(0.5);
        QPen pen(Palette::cobalt, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // Centres the 14-point icon in the height: at the hinted 22 it starts 4 from the top.
        painter.drawPath(dsIconShape(DSIconName::upload, QRectF(0, (height() - 14) / 2.0, 14, 14)));
        painter.setFont(labelFont());
        painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter, label());
    }

private:
    static constexpr qreal kAddPaperText = 19; // the icon and its gap before the words
};
} // namespace

// An item of the agenda: its rule, number, title, purpose and presenter, arrows, papers and "Add paper".
class AgendaItemRow : public QWidget {
public:
    using QWidget::QWidget;
    // The item as last shown. Updates compare against it to find what changed, and a click on the
    // title opens the sheet with it.
    BoardItem item;
    QWidget* rule = nullptr;
    TextDisc* number = nullptr;
    TextPress* title = nullptr;
    QVBoxLayout* titles = nullptr;
    QWidget* meta = nullptr; // the purpose and the presenter, when the item has either
    PlainPress* up = nullptr;
    PlainPress* down = nullptr;
    QWidget* papersHost = nullptr;
    // The item's own set of paper rows, laid out inside papersHost.
    std::unique_ptr<KeyedRows<AgendaPaperRow>> papers;
    PlainPress* addPaper = nullptr;
};

// A paper: its kind, name and details and its menu.
class AgendaPaperRow : public RoundedBlock {
public:
    explicit AgendaPaperRow(QWidget* parent) : RoundedBlock(Palette::white, Palette::line, 10, parent) {}
    // The paper as last shown; the name's click and the menu read it when they are used, so they
    // follow updates to a kept row.
    BoardDoc paper;
    // Kept apart from the paper because the line is worked out from the pack as well, and so can
    // change while the paper does not.
    QString details;
    QHBoxLayout* line = nullptr;
    KindTile* kind = nullptr;
    TextPress* name = nullptr;
    KitText* detailsLine = nullptr;
};

namespace {
// Children in the order shown, as the page is read: only when the order changed, as a pack may hold hundreds.
template<class Row> void readInOrder(const QList<Row*>& before, const QList<Row*>& rows)
{
    // The lists hold pointers, so a row that was added, dropped or made anew counts as a change
    // just as a move does.
    if (before == rows)
        return;
    // Raising puts a row last among its siblings, so doing it in list order sorts them. With
    // children c, a, b and the wanted order a, b, c, the steps give c, b, a, then c, a, b, then a,
    // b, c.
    for (Row* row : rows)
        row->raise();
}

// Shows or hides `widget` only when that changes: a part shown with its parent is laid out with it, at the width it
// gets, whereas showing it anew lays it out at once at the size it has before.
void showWhen(QWidget* widget, bool shown)
{
    // isHidden() tells the widget's own state. isVisible() would also be false under a hidden
    // parent, as when the body is not shown yet, and could not tell the two cases apart.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

// Returns null when the item has neither a purpose nor a presenter, so the row has no empty line
// under its title. An empty presenter counts as none.
QWidget* itemMeta(const BoardItem& item, QWidget* parent)
{
    const bool hasPresenter = item.presenter && !item.presenter->isEmpty();
    if (!hasPresenter && !item.purpose)
        return nullptr;
    // The presenter follows the chip while the line holds both, else goes under it and wraps.
    auto* meta = new QWidget(parent);
    auto* line = new FlowLayout(meta, 8);
    if (TextChip* chip = agendaPurposeChip(item.purpose, meta))
        line->addWidget(chip);
    if (hasPresenter) {
        KitText* presenter = kitWrapped(QStringLiteral("Presented by ") + *item.presenter, Fonts::figtree(13),
                                        Palette::muted, 0, meta);
        presenter->setObjectName(QStringLiteral("itemPresenter"));
        line->addWidget(presenter);
    }
    return meta;
}
} // namespace

AgendaSection::AgendaSection(BoardPackEditor& editor, PackTools tools, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_tools(tools)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(&m_editor, &BoardPackEditor::changed, this, &AgendaSection::showPack);
    showPack();
}

// Runs once, on the first pack. The heading, the hint's words and the presence of the "Item"
// button are settled by `library` at that moment and are not looked at again.
void AgendaSection::build(bool library)
{
    m_body = new QWidget(this);
    m_column->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headRow(library));
    m_hint = kitWrapped(library ? QStringLiteral("Upload the MEMART, board charter, policies and anything else "
                                                 "directors should always have to hand.")
                                : QStringLiteral("Add the agenda items, then upload the papers under each one."),
                        Fonts::figtree(13), Palette::muted, 3, m_body);
    column->addWidget(m_hint);
    auto* items = new QWidget(m_body);
    auto* itemColumn = new QVBoxLayout(items);
    itemColumn->setContentsMargins(0, 0, 0, 0);
    itemColumn->setSpacing(0);
    m_items = std::make_unique<KeyedRows<AgendaItemRow>>(itemColumn);
    column->addWidget(items);

    m_loose = new QWidget(m_body);
    m_looseColumn = new QVBoxLayout(m_loose);
    m_looseColumn->setSpacing(0);
    // The loose papers have a column of their own, so the heading and its gap can come and go in
    // m_looseColumn without shifting the positions KeyedRows works with.
    auto* looseRows = new QWidget(m_loose);
    auto* looseColumn = new QVBoxLayout(looseRows);
    looseColumn->setContentsMargins(0, 0, 0, 0);
    looseColumn->setSpacing(int(kAgendaPaperGap));
    m_loosePapers = std::make_unique<KeyedRows<AgendaPaperRow>>(looseColumn);
    m_looseColumn->addWidget(looseRows);
    column->addWidget(m_loose);

    m_foot = footRow();
    column->addWidget(m_foot);
}

void AgendaSection::showPack()
{
    const std::optional<BoardPackDetail>& current = m_editor.pack();
    if (!current) {
        // The body is hidden, not deleted, so the same rows and foot serve again when a pack
        // returns. Before the first pack there is no body at all.
        if (m_body)
            m_body->hide();
        return;
    }
    const BoardPackDetail& pack = *current;
    const bool library = m_editor.library();
    if (!m_body)
        build(library);
    // On an agenda the hint shows while there are no items, even if loose papers exist. In the
    // library any document is enough to hide it.
    showWhen(m_hint, pack.items.isEmpty() && (!library || pack.documents.isEmpty()));
    showItems(pack);
    showLoose(pack);
    showFoot();
    // The foot's buttons after the papers above them, which came with the pack after the foot was made.
    if (QWidget* above = tabStopBefore(m_foot->layout()))
        placeTabStops(above, tabStops(m_foot));
    // Comes after the parts have been filled, so a body that was hidden appears with its content
    // in place.
    showWhen(m_body, true);
}

void AgendaSection::showItems(const BoardPackDetail& pack)
{
    // Papers are grouped once up front instead of searching the whole list for each item. They
    // keep the pack's order within an item, and those without an item are left to showLoose.
    QHash<QString, QList<BoardDoc>> byItem;
    for (const BoardDoc& doc : pack.documents)
        if (doc.itemId)
            byItem[*doc.itemId].append(doc);
    // Pairs an item with its position, since the callbacks below receive one element at a time and
    // need both. The pointers lead into the pack's own list, so they must not be kept beyond this
    // call.
    struct Shown {
        const BoardItem* item;
        int index;
    };
    QList<Shown> shown;
    shown.reserve(pack.items.size());
    for (int i = 0; i < pack.items.size(); ++i)
        shown.append({&pack.items.at(i), i});
    const int count = int(pack.items.size());
    const bool busy = m_editor.busy();
    // The part that new and kept rows share: position, arrows, "Add paper" and papers. It runs for
    // all rows, because adding or removing one item can change the number or arrows of others.
    const auto fill = [&](AgendaItemRow& row, const Shown& at) {
        placeItem(row, at.index, count);
        row.addPaper->setEnabled(!busy);
        const QList<BoardDoc> papers = byItem.value(at.item->id);
        showPapers(*row.papers, pack, papers);
        // value() gives an empty list for an item without papers, and the host is then hidden so
        // that it takes no space above "Add paper".
        showWhen(row.papersHost, !papers.isEmpty());
    };
    // Taken before show() changes the rows, so that readInOrder can tell whether the order moved.
    const QList<AgendaItemRow*> before = m_items->rows();
    m_items->show(
        shown, [](const Shown& at) { return at.item->id; },
        [&](const Shown& at) {
            AgendaItemRow* row = itemRow(*at.item);
            fill(*row, at);
            return row;
        },
        [&](AgendaItemRow& row, const Shown& at) {
            // A kept row keeps its widgets, and so the arrow or title the keyboard is on.
            const BoardItem& item = *at.item;
            if (row.item.title != item.title)
                row.title->setText(item.title);
            if (row.item.purpose != item.purpose || row.item.presenter != item.presenter) {
                // The chip and the presenter are rebuilt together, as either may appear or vanish.
                // The result may be null, and the row then goes without that line.
                dropLater(row.meta);
                row.meta = itemMeta(item, &row);
                if (row.meta) {
                    row.titles->addWidget(row.meta);
                    row.meta->stackUnder(row.up); // read after the title
                }
            }
            // Has to follow the comparisons above, which need the old item.
            row.item = item;
            fill(row, at);
        });
    readInOrder(before, m_items->rows());
}

void AgendaSection::showLoose(const BoardPackDetail& pack)
{
    const QList<BoardDoc> loose = boardpack::papersWithoutItem(pack);
    // Only an agenda with items sets the loose papers apart with an indent, a gap and a heading.
    // With no items they are the whole list and start at the edge.
    const bool underItems = !pack.items.isEmpty();
    const bool heading = underItems && !loose.isEmpty();
    m_looseColumn->setContentsMargins(underItems ? int(BoardPackLook::kIndent) : 0, underItems ? int(kAgendaRowGap) : 0,
                                      0, 0);
    // The heading goes in at index 0 and its gap at index 1, with the paper rows after them. It is
    // made once and kept while it is needed.
    if (heading && !m_looseHeading) {
        m_looseHeading
            = kitLine(QStringLiteral("Other papers"), Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, m_loose);
        m_looseHeading->setObjectName(QStringLiteral("otherPapers"));
        m_looseColumn->insertWidget(0, m_looseHeading);
        m_looseColumn->insertSpacing(1, 8);
        m_looseHeading->lower(); // read before the papers
    } else if (!heading && m_looseHeading) {
        // The gap is taken out while the heading still holds index 0; with the heading gone first,
        // index 1 would be the paper rows. takeAt hands the layout item over, so it is deleted
        // here.
        delete m_looseColumn->takeAt(1);
        dropLater(m_looseHeading);
        m_looseHeading = nullptr;
    }
    showPapers(*m_loosePapers, pack, loose);
    showWhen(m_loose, !loose.isEmpty());
}

// Serves both an item's papers and the loose ones. Rows are matched by id within one set only, so
// a paper moved to another item gets a new row there.
void AgendaSection::showPapers(KeyedRows<AgendaPaperRow>& rows, const BoardPackDetail& pack,
                               const QList<BoardDoc>& papers)
{
    const QList<AgendaPaperRow*> before = rows.rows();
    rows.show(
        papers, [](const BoardDoc& paper) { return paper.id; },
        [&](const BoardDoc& paper) { return paperRow(paper, boardpack::paperDetailsLine(pack, paper)); },
        [&](AgendaPaperRow& row, const BoardDoc& paper) {
            const QString details = boardpack::paperDetailsLine(pack, paper);
            if (row.paper.mime != paper.mime) {
                auto* kind = new KindTile(paper.mime, &row);
                row.line->replaceWidget(row.kind, kind);
                dropLater(row.kind);
                row.kind = kind;
                kind->show();
            }
            if (row.paper.name != paper.name)
                row.name->setText(paper.name);
            // Compared as text, because a change elsewhere in the pack can alter this line while
            // the paper stays as it was.
            if (row.details != details)
                row.detailsLine->setText(details);
            // Stored after the comparisons above, and needed by the name's click and the menu,
            // which read row.paper.
            row.paper = paper;
            row.details = details;
        });
    readInOrder(before, rows.rows());
}

QWidget* AgendaSection::headRow(bool library)
{
    auto* head = new QWidget(this);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 12);
    headRow->addWidget(kitLine(library ? QStringLiteral("Documents") : QStringLiteral("Agenda and papers"),
                               Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, head),
                       1);
    // A library has no button for adding items; on an agenda the click opens the item sheet
    // without an item.
    if (!library) {
        auto* add = new CardHeadButton(DSIconName::plus, QStringLiteral("Item"), head);
        add->setObjectName(QStringLiteral("addItem"));
        connect(add, &PlainPress::clicked, this, [this] { openItemSheet(std::nullopt); });
        headRow->addWidget(add);
    }
    return head;
}

// Builds a row's fixed widgets and its connections. The position, the enabled arrows and the
// papers are not set here: the caller must run `fill` on the new row, as showItems does.
AgendaItemRow* AgendaSection::itemRow(const BoardItem& item)
{
    auto* row = new AgendaItemRow(this);
    row->item = item;
    row->setObjectName(QStringLiteral("item:") + item.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Above every item but the first: a rule between two gaps.
    row->rule = new QWidget(row);
    auto* ruleColumn = new QVBoxLayout(row->rule);
    ruleColumn->setContentsMargins(0, int(kAgendaRowGap), 0, int(kAgendaRowGap));
    ruleColumn->addWidget(agendaRule(row->rule));
    column->addWidget(row->rule);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    // The 0 is only a start value; placeItem writes the real number before the row is used.
    row->number = agendaNumber(0, row);
    head->addWidget(row->number, 0, Qt::AlignVCenter);
    row->titles = new QVBoxLayout;
    row->titles->setSpacing(4);
    row->title = new TextPress(item.title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, row);
    row->title->setObjectName(QStringLiteral("itemTitle"));
    // Reads row->item at the click, so the sheet opens with the latest title and presenter even
    // though the row was made earlier.
    connect(row->title, &PlainPress::clicked, this, [this, row] { openItemSheet(row->item); });
    row->titles->addWidget(row->title);
    row->meta = itemMeta(item, row);
    if (row->meta)
        row->titles->addWidget(row->meta);
    head->addLayout(row->titles, 1);
    row->up = new ArrowButton(true, row);
    row->down = new ArrowButton(false, row);
    // The id can be copied once, as rows are matched by id and a kept row stays with the same
    // item. The step is -1 for up and 1 for down.
    connect(row->up, &PlainPress::clicked, this,
            [this, id = item.id] { detached(this, m_editor.moveItem(id, -1), "move item"); });
    connect(row->down, &PlainPress::clicked, this,
            [this, id = item.id] { detached(this, m_editor.moveItem(id, 1), "move item"); });
    head->addWidget(row->up, 0, Qt::AlignVCenter);
    head->addWidget(row->down, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(8);

    auto* under = new QVBoxLayout;
    under->setContentsMargins(int(BoardPackLook::kIndent), 0, 0, 0);
    under->setSpacing(int(kAgendaPaperGap));
    // The papers have a host widget of their own so that they can be hidden as one when the item
    // has none.
    row->papersHost = new QWidget(row);
    auto* papers = new QVBoxLayout(row->papersHost);
    papers->setContentsMargins(0, 0, 0, 0);
    papers->setSpacing(int(kAgendaPaperGap));
    row->papers = std::make_unique<KeyedRows<AgendaPaperRow>>(papers);
    under->addWidget(row->papersHost);
    row->addPaper = new AgendaAddPaperButton(row);
    row->addPaper->setObjectName(QStringLiteral("addPaper"));
    connect(row->addPaper, &PlainPress::clicked, this, [this, id = item.id] { pickAndUpload(id); });
    under->addWidget(row->addPaper, 0, Qt::AlignLeft);
    column->addLayout(under);
    return row;
}

// With three items, index 0 reads "1", has no rule and cannot go up; index 2 reads "3" and cannot
// go down, as 2 < 2 is false. A single item has both arrows disabled.
void AgendaSection::placeItem(AgendaItemRow& row, int index, int count)
{
    row.number->setText(QString::number(index + 1));
    showWhen(row.rule, index > 0);
    row.up->setEnabled(index > 0);
    row.down->setEnabled(index < count - 1);
}

AgendaPaperRow* AgendaSection::paperRow(const BoardDoc& paper, const QString& details)
{
    auto* row = new AgendaPaperRow(this);
    row->paper = paper;
    row->details = details;
    row->setObjectName(QStringLiteral("paper:") + paper.id);
    row->line = new QHBoxLayout(row);
    row->line->setContentsMargins(10, 8, 6, 8);
    row->line->setSpacing(10);
    row->kind = new KindTile(paper.mime, row);
    row->line->addWidget(row->kind, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    row->name = new TextPress(paper.name, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, row);
    row->name->setObjectName(QStringLiteral("paperName"));
    // Takes the paper from the row at the click, so a kept row opens the address of the newest
    // version it was given.
    connect(row->name, &PlainPress::clicked, this, [this, row] { openPaper(row->paper); });
    texts->addWidget(row->name);
    row->detailsLine = kitWrapped(details, Fonts::figtree(13), Palette::muted, 0, row);
    row->detailsLine->setObjectName(QStringLiteral("paperDetails"));
    texts->addWidget(row->detailsLine);
    row->line->addLayout(texts, 1);

    // Its entries are made when the menu opens, from the paper and the pack as they are then: one move entry per
    // other item.
    auto* menu = new RowMenu({}, row);
    menu->setItemSource([this, row] {
        // A copy, because the entries are used after this function has returned and the row may be
        // given a new paper meanwhile.
        const BoardDoc paper = row->paper;
        QList<RowMenu::Item> entries;
        // Without a pack there are no targets to move to, and the menu has just the three entries
        // below.
        if (const std::optional<BoardPackDetail>& now = m_editor.pack())
            for (const boardpack::MoveTarget& target : boardpack::moveTargets(*now, paper))
                entries.append({target.label, false, [this, id = paper.id, item = target.itemId] {
                                    detached(this, m_editor.movePaper(id, item), "move paper");
                                }});
        entries.append({QStringLiteral("Rename"), false, [this, paper] { renamePaper(paper); }});
        entries.append({QStringLiteral("Replace with a new version"), false, [this, paper] { replacePaper(paper); }});
        entries.append({QStringLiteral("Remove"), true, [this, paper] { askToRemovePaper(paper); }});
        return entries;
    });
    menu->setObjectName(QStringLiteral("paperMenu"));
    row->line->addWidget(menu, 0, Qt::AlignVCenter);
    return row;
}

// Made once with all its buttons and both message texts; showFoot then decides what is seen. The
// error line starts out empty.
QWidget* AgendaSection::footRow()
{
    auto* foot = new QWidget(this);
    auto* column = new QVBoxLayout(foot);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);
    column->addWidget(agendaRule(foot));
    column->addSpacing(14);
    // The buttons keep their natural sizes and flow onto another line when the card is narrow.
    auto* row = new QWidget(foot);
    auto* line = new FlowLayout(row, 8);
    m_upload = new PmSmallButton(QStringLiteral("Upload papers"), false, false, row);
    m_upload->setObjectName(QStringLiteral("uploadPapers"));
    // No item id is passed, so these papers join the ones listed without an item, while an item's
    // own "Add paper" passes its id.
    connect(m_upload, &PlainPress::clicked, this, [this] { pickAndUpload(std::nullopt); });
    line->addWidget(m_upload);
    m_addNotice = new PmSmallButton(QStringLiteral("Add the notice"), false, false, row);
    m_addNotice->setObjectName(QStringLiteral("addNotice"));
    connect(m_addNotice, &PlainPress::clicked, this,
            [this] { detached(this, m_editor.addFromMeeting(QStringLiteral("notice")), "add notice"); });
    line->addWidget(m_addNotice);
    m_addMinutes = new PmSmallButton(QStringLiteral("Add the minutes"), false, false, row);
    m_addMinutes->setObjectName(QStringLiteral("addMinutes"));
    connect(m_addMinutes, &PlainPress::clicked, this,
            [this] { detached(this, m_editor.addFromMeeting(QStringLiteral("minutes")), "add minutes"); });
    line->addWidget(m_addMinutes);
    m_working = kitLine(QStringLiteral("Working\u2026"), Fonts::figtree(13), Palette::muted, row);
    m_working->setObjectName(QStringLiteral("working"));
    line->addWidget(m_working);
    column->addWidget(row);

    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, foot);
    m_error->setObjectName(QStringLiteral("editorError"));
    column->addSpacing(8);
    column->addWidget(m_error);
    return foot;
}

void AgendaSection::showFoot()
{
    // Kept across changes, so the button the keyboard is on stays.
    const std::optional<PelmarMeeting> meeting = m_editor.library() ? std::nullopt : m_editor.linkedMeeting();
    // Disabled while the editor works, it keeps the keyboard's place: the focus waits on its row meanwhile.
    m_uploadFocus.setEnabled(m_upload, m_foot, !m_editor.busy());
    m_addNotice->setVisible(meeting && meeting->notice);
    m_addMinutes->setVisible(meeting && meeting->minutes);
    m_working->setVisible(m_editor.busy());
    showMessageLine(m_error, m_editor.error());
}

void AgendaSection::openItemSheet(const std::optional<BoardItem>& item)
{
    m_tools.dialogs.open(new ItemSheet(m_editor, m_tools, item));
}

void AgendaSection::renamePaper(const BoardDoc& paper)
{
    m_tools.dialogs.open(new RenamePaperSheet(m_editor, paper));
}

void AgendaSection::askToRemovePaper(const BoardDoc& paper)
{
    const QPointer<AgendaSection> self(this);
    // The coroutine captures nothing and takes what it needs as parameters. Parameters are copied
    // into its frame, whereas captures would live in this local lambda, which is gone when the
    // function returns while the question is still open. The confirmer is passed by reference and
    // so must outlive the wait.
    auto asking = [](QPointer<AgendaSection> self, Confirmer& confirmer, QString id, QString name) -> QCoro::Task<void> {
        QCoro::Task<bool> question = confirmer.confirm(QStringLiteral("Remove ") + name + QStringLiteral("?"),
                                                       QStringLiteral("Remove"));
        const bool yes = co_await question;
        // The section can be destroyed while the question is open, so self is tested before the
        // editor is reached through it.
        if (!yes || !self)
            co_return;
        QCoro::Task<bool> removing = self->m_editor.removePaper(id);
        co_await removing;
    };
    detached(this, asking(self, m_tools.confirmer, paper.id, paper.name), "remove paper");
}

void AgendaSection::replacePaper(const BoardDoc& paper)
{
    auto replacing = [](QPointer<AgendaSection> self, FilePanels& panels, QString id) -> QCoro::Task<void> {
        // Only one path is used, as one paper has one new version; the last argument is true in
        // pickAndUpload, where all the chosen paths are sent.
        QCoro::Task<QStringList> choosing = panels.chooseOpenPaths(QString(), kAgendaPaperFilters, false);
        const QStringList paths = co_await choosing;
        // An empty list means nothing was chosen, and the paper stays as it is.
        if (!self || paths.isEmpty())
            co_return;
        QCoro::Task<bool> sending = self->m_editor.replacePaper(id, paths.first());
        co_await sending;
    };
    detached(this, replacing(QPointer<AgendaSection>(this), m_tools.panels, paper.id), "replace paper");
}

// Asks for files and sends them in one call, under the given item or under none. The result is not
// read here: a failure's words reach the foot through the editor's error().
void AgendaSection::pickAndUpload(const std::optional<QString>& itemId)
{
    auto uploading = [](QPointer<AgendaSection> self, FilePanels& panels,
                        std::optional<QString> itemId) -> QCoro::Task<void> {
        QCoro::Task<QStringList> choosing = panels.chooseOpenPaths(QString(), kAgendaPaperFilters, true);
        const QStringList paths = co_await choosing;
        if (!self || paths.isEmpty())
            co_return;
        QCoro::Task<void> sending = self->m_editor.uploadPapers(paths, itemId);
        co_await sending;
    };
    detached(this, uploading(QPointer<AgendaSection>(this), m_tools.panels, itemId), "upload papers");
}

// Does nothing for a paper without an address. Strict parsing turns a malformed address into an
// invalid URL instead of repairing it, and only what isWebLink accepts is handed to the opener.
void AgendaSection::openPaper(const BoardDoc& paper)
{
    if (!paper.url)
        return;
    const QUrl url(*paper.url, QUrl::StrictMode);
    if (isWebLink(url))
        m_tools.urls.open(url);
}
