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
#include "ui/PaintedTexts.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/RoundedBlock.h"
#include "ui/RowMenu.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

namespace {
constexpr qreal kAgendaRowGap = 14;       // between item rows, around their rules
constexpr qreal kAgendaPaperGap = 6;      // between paper rows
constexpr qreal kAgendaNumberSide = 24;   // the item number's circle
const QStringList kAgendaPaperFilters{QStringLiteral("Papers (*.pdf *.docx *.doc *.xlsx *.xls *.pptx *.png *.jpg *.jpeg *.txt)")};

QWidget* agendaRule(QWidget* parent)
{
    auto* line = new RoundedBlock(Palette::line, std::nullopt, 0, parent);
    line->setFixedHeight(1);
    return line;
}

TextDisc* agendaNumber(int index, QWidget* parent)
{
    return new TextDisc(QString::number(index + 1),
                        {kAgendaNumberSide, Fonts::figtree(12, QFont::Bold), Palette::fillSoft, Palette::ink}, parent);
}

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
class AgendaAddPaperButton : public PlainPress, public PaintedTexts {
public:
    explicit AgendaAddPaperButton(QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(label());
        pointingHandOnHover(this);
    }
    QSize sizeHint() const override
    {
        return QSize(int(kAddPaperText + QFontMetricsF(labelFont()).horizontalAdvance(label()) + 2), 22);
    }
    QList<PaintedText> paintedTexts() const override
    {
        return {{labelRect().toAlignedRect() & rect(), label(), labelFont()}};
    }

protected:
    static QString label() { return QStringLiteral("Add paper"); }
    static QFont labelFont() { return Fonts::figtree(12.5, QFont::DemiBold); }
    QRectF labelRect() const { return QRectF(kAddPaperText, 0, std::max<qreal>(0, width() - kAddPaperText), height()); }
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        QPen pen(Palette::cobalt, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(dsIconShape(DSIconName::upload, QRectF(0, (height() - 14) / 2.0, 14, 14)));
        painter.setFont(labelFont());
        painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter, label());
    }

private:
    static constexpr qreal kAddPaperText = 19; // the icon and its gap before the words
};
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

void AgendaSection::showInOrder(QVBoxLayout* layout, QList<QWidget*>& shown, const QList<QWidget*>& rows)
{
    if (shown == rows)
        return;
    if (shown.size() == rows.size()) {
        for (int i = 0; i < rows.size(); ++i) {
            if (shown.at(i) == rows.at(i))
                continue;
            delete layout->takeAt(i);
            layout->insertWidget(i, rows.at(i));
        }
    } else {
        while (QLayoutItem* item = layout->takeAt(0))
            delete item;
        for (QWidget* row : rows)
            layout->addWidget(row);
    }
    // Children in the order drawn, as the page is read.
    for (QWidget* row : rows)
        row->raise();
    shown = rows;
}

QWidget* AgendaSection::keptPaper(const BoardPackDetail& pack, const BoardDoc& paper, QHash<QString, PaperRow>& kept)
{
    const QString details = boardpack::paperDetailsLine(pack, paper);
    QString key = paper.id;
    if (kept.contains(key)) // the same id twice: each its own row
        key += QChar(0) + QString::number(kept.size());
    const auto found = m_papers.find(key);
    PaperRow row;
    if (found != m_papers.end() && found->widget && found->paper == paper && found->details == details) {
        row = *found;
        m_papers.erase(found);
    } else {
        row = {paperRow(pack, paper), paper, details};
    }
    kept.insert(key, row);
    return row.widget;
}

void AgendaSection::showPack()
{
    const std::optional<BoardPackDetail>& current = m_editor.pack();
    QList<QWidget*> rows;
    QHash<QString, PaperRow> papers;
    QHash<QString, ItemRow> items;
    QList<QPointer<QWidget>> gone;
    if (current) {
        const BoardPackDetail& pack = *current;
        const bool library = m_editor.library();
        if (!m_head)
            m_head = headRow(library);
        rows << m_head;
        const bool hint = pack.items.isEmpty() && (!library || pack.documents.isEmpty());
        if (hint && !m_hint) {
            m_hint
                = kitWrapped(library ? QStringLiteral("Upload the MEMART, board charter, policies and anything else "
                                                      "directors should always have to hand.")
                                     : QStringLiteral("Add the agenda items, then upload the papers under each one."),
                             Fonts::figtree(13), Palette::muted, 3, this);
        } else if (!hint && m_hint) {
            gone << m_hint;
            m_hint = nullptr;
        }
        if (m_hint)
            rows << m_hint;

        QHash<QString, QList<BoardDoc>> byItem;
        for (const BoardDoc& doc : pack.documents)
            if (doc.itemId)
                byItem[*doc.itemId].append(doc);
        const bool busy = m_editor.busy();
        struct Placing {
            ItemRow* row;
            QList<QWidget*> papers;
        };
        QList<Placing> placing;
        QList<QString> keys;
        for (int i = 0; i < pack.items.size(); ++i) {
            const BoardItem& item = pack.items.at(i);
            const bool last = i == pack.items.size() - 1;
            QString key = item.id;
            if (items.contains(key))
                key += QChar(0) + QString::number(i);
            const auto found = m_items.find(key);
            ItemRow row;
            if (found != m_items.end() && found->widget && found->item == item) {
                // A row that only moved keeps its widgets, and so the arrow the keyboard is on.
                row = *found;
                m_items.erase(found);
                if (row.index != i || row.last != last)
                    placeItem(row, i, int(pack.items.size()));
            } else {
                row = itemRow(pack, i);
            }
            row.addPaper->setEnabled(!busy);
            items.insert(key, row);
            keys << key;
            rows << row.widget;
        }
        for (const QString& key : std::as_const(keys)) {
            ItemRow& row = items[key];
            QList<QWidget*> shown;
            for (const BoardDoc& paper : byItem.value(row.item.id))
                shown << keptPaper(pack, paper, papers);
            placing.append({&row, shown});
        }
        QList<QWidget*> loose;
        for (const BoardDoc& paper : boardpack::papersWithoutItem(pack))
            loose << keptPaper(pack, paper, papers);

        // Out of their old places first, so that a paper moving between items is never in two layouts.
        for (const Placing& place : std::as_const(placing))
            if (place.row->shownPapers != place.papers) {
                while (QLayoutItem* item = place.row->papers->takeAt(0))
                    delete item;
                place.row->shownPapers.clear();
            }
        const bool underItems = !pack.items.isEmpty();
        // Rows that are drawn again let go of the papers they held.
        for (const ItemRow& row : std::as_const(m_items))
            if (row.papers)
                while (QLayoutItem* item = row.papers->takeAt(0))
                    delete item;
        if (m_loose && (loose.isEmpty() || underItems != m_looseUnderItems || m_loosePapers != loose)) {
            // Made again when it changes; the papers still shown elsewhere are kept.
            QSet<QWidget*> wanted;
            for (const PaperRow& row : std::as_const(papers))
                wanted.insert(row.widget);
            for (QWidget* paper : std::as_const(m_loosePapers))
                if (wanted.contains(paper))
                    paper->setParent(this);
            gone << m_loose;
            m_loose = nullptr;
            m_loosePapers.clear();
        }
        for (const Placing& place : std::as_const(placing))
            showInOrder(place.row->papers, place.row->shownPapers, place.papers);
        if (!loose.isEmpty()) {
            if (!m_loose)
                m_loose = looseGroup(loose, underItems);
            rows << m_loose;
        }
        if (!m_foot)
            m_foot = footRow();
        showFoot();
        rows << m_foot;
    } else if (m_head) {
        gone << m_head << m_hint << m_loose << m_foot;
        m_head = m_hint = m_loose = m_foot = nullptr;
        m_error = nullptr;
        m_loosePapers.clear();
    }
    showInOrder(m_column, m_shown, rows);
    // What no row shows any more goes once the column no longer holds it.
    for (const QPointer<QWidget>& widget : std::as_const(gone))
        dropLater(widget);
    for (const ItemRow& row : std::as_const(m_items))
        dropLater(row.widget);
    for (const PaperRow& row : std::as_const(m_papers))
        dropLater(row.widget);
    m_items = std::move(items);
    m_papers = std::move(papers);
}

QWidget* AgendaSection::headRow(bool library)
{
    auto* head = new QWidget(this);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 12);
    headRow->addWidget(kitLine(library ? QStringLiteral("Documents") : QStringLiteral("Agenda and papers"),
                               Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, head),
                       1);
    if (!library) {
        auto* add = new CardHeadButton(DSIconName::plus, QStringLiteral("Item"), head);
        add->setObjectName(QStringLiteral("addItem"));
        connect(add, &PlainPress::clicked, this, [this] { openItemSheet(std::nullopt); });
        headRow->addWidget(add);
    }
    return head;
}

QWidget* AgendaSection::looseGroup(const QList<QWidget*>& papers, bool underItems)
{
    auto* group = new QWidget(this);
    auto* outer = new QVBoxLayout(group);
    outer->setContentsMargins(underItems ? int(BoardPackLook::kIndent) : 0, underItems ? int(kAgendaRowGap) : 0, 0, 0);
    outer->setSpacing(0);
    if (underItems) {
        auto* heading
            = kitLine(QStringLiteral("Other papers"), Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, group);
        heading->setObjectName(QStringLiteral("otherPapers"));
        outer->addWidget(heading);
        outer->addSpacing(8);
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(int(kAgendaPaperGap));
    outer->addLayout(rows);
    m_looseUnderItems = underItems;
    m_loosePapers.clear();
    showInOrder(rows, m_loosePapers, papers);
    return group;
}

AgendaSection::ItemRow AgendaSection::itemRow(const BoardPackDetail& pack, int index)
{
    const BoardItem item = pack.items.at(index);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("item:") + item.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Above every item but the first: a rule between two gaps.
    auto* rule = new QWidget(row);
    auto* ruleColumn = new QVBoxLayout(rule);
    ruleColumn->setContentsMargins(0, int(kAgendaRowGap), 0, int(kAgendaRowGap));
    ruleColumn->addWidget(agendaRule(rule));
    column->addWidget(rule);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* number = agendaNumber(index, row);
    head->addWidget(number, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new TextPress(item.title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, row);
    title->setObjectName(QStringLiteral("itemTitle"));
    connect(title, &PlainPress::clicked, this, [this, item] { openItemSheet(item); });
    titles->addWidget(title);
    const bool hasPresenter = item.presenter && !item.presenter->isEmpty();
    if (hasPresenter || item.purpose) {
        // The presenter follows the chip while the line holds both, else goes under it and wraps.
        auto* meta = new QWidget(row);
        auto* line = new FlowLayout(meta, 8);
        if (TextChip* chip = agendaPurposeChip(item.purpose, meta))
            line->addWidget(chip);
        if (hasPresenter) {
            KitText* presenter = kitWrapped(QStringLiteral("Presented by ") + *item.presenter, Fonts::figtree(13),
                                            Palette::muted, 0, meta);
            presenter->setObjectName(QStringLiteral("itemPresenter"));
            line->addWidget(presenter);
        }
        titles->addWidget(meta);
    }
    head->addLayout(titles, 1);
    auto* up = new ArrowButton(true, row);
    auto* down = new ArrowButton(false, row);
    connect(up, &PlainPress::clicked, this, [this, id = item.id] { detached(this, m_editor.moveItem(id, -1), "move item"); });
    connect(down, &PlainPress::clicked, this, [this, id = item.id] { detached(this, m_editor.moveItem(id, 1), "move item"); });
    head->addWidget(up, 0, Qt::AlignVCenter);
    head->addWidget(down, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(8);

    auto* under = new QVBoxLayout;
    under->setContentsMargins(int(BoardPackLook::kIndent), 0, 0, 0);
    under->setSpacing(int(kAgendaPaperGap));
    auto* papers = new QVBoxLayout;
    papers->setSpacing(int(kAgendaPaperGap));
    under->addLayout(papers);
    auto* add = new AgendaAddPaperButton(row);
    add->setObjectName(QStringLiteral("addPaper"));
    connect(add, &PlainPress::clicked, this, [this, id = item.id] { pickAndUpload(id); });
    under->addWidget(add, 0, Qt::AlignLeft);
    column->addLayout(under);
    ItemRow made{row, item, -1, false, papers, add, {}, rule, head, number, up, down};
    placeItem(made, index, int(pack.items.size()));
    return made;
}

void AgendaSection::placeItem(ItemRow& row, int index, int count)
{
    if (row.number->text() != QString::number(index + 1)) {
        TextDisc* number = agendaNumber(index, row.widget);
        row.head->replaceWidget(row.number, number);
        dropLater(row.number);
        row.number = number;
    }
    row.index = index;
    row.last = index == count - 1;
    row.rule->setVisible(index > 0);
    row.up->setEnabled(index > 0);
    row.down->setEnabled(index < count - 1);
}
QWidget* AgendaSection::paperRow(const BoardPackDetail& pack, const BoardDoc& paper)
{
    auto* row = new RoundedBlock(Palette::white, Palette::line, 10, this);
    row->setObjectName(QStringLiteral("paper:") + paper.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 6, 8);
    line->setSpacing(10);
    line->addWidget(new KindTile(paper.mime, row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new TextPress(paper.name, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, row);
    name->setObjectName(QStringLiteral("paperName"));
    connect(name, &PlainPress::clicked, this, [this, paper] { openPaper(paper); });
    texts->addWidget(name);
    auto* details = kitWrapped(boardpack::paperDetailsLine(pack, paper), Fonts::figtree(13), Palette::muted, 0, row);
    details->setObjectName(QStringLiteral("paperDetails"));
    texts->addWidget(details);
    line->addLayout(texts, 1);

    // Its move entries are one per other item: made when the menu opens, from the pack as it is then.
    auto* menu = new RowMenu({}, row);
    menu->setItemSource([this, paper] {
        QList<RowMenu::Item> entries;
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
    line->addWidget(menu, 0, Qt::AlignVCenter);
    return row;
}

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
    auto asking = [](QPointer<AgendaSection> self, Confirmer& confirmer, QString id, QString name) -> QCoro::Task<void> {
        QCoro::Task<bool> question = confirmer.confirm(QStringLiteral("Remove ") + name + QStringLiteral("?"),
                                                       QStringLiteral("Remove"));
        const bool yes = co_await question;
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
        QCoro::Task<QStringList> choosing = panels.chooseOpenPaths(QString(), kAgendaPaperFilters, false);
        const QStringList paths = co_await choosing;
        if (!self || paths.isEmpty())
            co_return;
        QCoro::Task<bool> sending = self->m_editor.replacePaper(id, paths.first());
        co_await sending;
    };
    detached(this, replacing(QPointer<AgendaSection>(this), m_tools.panels, paper.id), "replace paper");
}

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

void AgendaSection::openPaper(const BoardDoc& paper)
{
    if (!paper.url)
        return;
    const QUrl url(*paper.url, QUrl::StrictMode);
    if (isWebLink(url))
        m_tools.urls.open(url);
}
