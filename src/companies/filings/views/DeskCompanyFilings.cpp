/*
 * Shows a company's filings in two cards, drafts to file and filings made, and opens the sheets
 * that prepare a pack, show it or mark it filed. The constructor builds the fixed parts once;
 * showFilings then fills them from m_filings and m_rules, and setDetail runs it again when the
 * record has changed. The cards keep their rows by filing id through KeyedRows, so showCard
 * updates an existing Row in place or makes a new one. A row's buttons call back into the tab with
 * the filing the row holds at that moment.
 */
#include "companies/filings/views/DeskCompanyFilings.h"

#include "book/BookServices.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/RecordTabParts.h"
#include "companies/filings/FilingTexts.h"
#include "companies/filings/views/FilingSheets.h"
#include "platform/UrlOpener.h"
#include "ui/DeskDialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"
#include "ui/SymbolBlock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr qreal kDfSpacing = 14;

constexpr qreal kFilingTileSide = 34;
constexpr qreal kFilingTileRadius = 10;
// Passed to the row's LeadTrailLayout as the least width of the leading part.
constexpr qreal kLeastTexts = 210; // the tile and texts beside the actions

// The tile at a row's start: a symbol on its light colour.
SymbolBlock* filingTile(const QString& symbol, QColor color, QColor fill, QWidget* parent)
{
    return new SymbolBlock(RoundedBlock::Look{fill, std::nullopt, kFilingTileRadius},
                           SymbolBlock::Symbol{symbol, 14, QFont::Medium, color}, kFilingTileSide, parent);
}

} // namespace

// One filing of a card: its tile, kind, dates and actions, under a rule unless it is the card's first. The row stays
// while its filing does; the tile is made again only when the filing turns overdue or stops being so.
class DeskCompanyFilings::Row : public QWidget {
public:
    // Builds the row with empty texts and no tile, so setFiling has to follow before the row is of
    // use; showCard does both together. Whether it is a draft row is fixed for life: a draft that
    // gets filed leaves its card and is shown by a row of the other one.
    Row(DeskCompanyFilings& tab, bool draft, QWidget* parent) : QWidget(parent), m_tab(tab), m_draft(draft)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_rule = kitRule(this);
        column->addWidget(m_rule);
        // Tile and texts lead, the actions trail; in a narrow column the actions go under the texts.
        auto* row = new QWidget(this);
        row->setContentsMargins(int(pt(16)), int(pt(13)), int(pt(14)), int(pt(13)));
        auto* lead = new QWidget(row);
        m_line = new QHBoxLayout(lead);
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(int(pt(12)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(2)));
        // The lines wrap rather than lose their ends in a narrow column.
        m_title = kitWrapped(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::ink, 0, this);
        m_title->setObjectName(QStringLiteral("filingTitle"));
        texts->addWidget(m_title);
        if (m_draft) {
            // The date and how far off it is on one line while they fit, else the second under the first.
            auto* sub = new QWidget(lead);
            auto* flow = new FlowLayout(sub, 0);
            m_lead = kitLine(QString(), Fonts::figtree(12.5), Palette::muted, sub);
            m_due = kitLine(QString(), Fonts::figtree(12.5, QFont::DemiBold), Palette::status::due, sub);
            m_due->setObjectName(QStringLiteral("filingDue"));
            // Hidden until setFiling finds a due wording, so an undated draft shows only its first
            // text.
            m_due->hide();
            flow->addWidget(m_lead);
            flow->addWidget(m_due);
            texts->addWidget(sub);
        } else {
            m_lead = kitWrapped(QString(), Fonts::figtree(12.5), Palette::muted, 0, this);
            texts->addWidget(m_lead);
        }
        m_lead->setObjectName(QStringLiteral("filingLine"));
        // The texts take the width the tile leaves. The tile itself comes later, when showTile
        // inserts it in front of them.
        m_line->addLayout(texts, 1);
        auto* trail = new QWidget(row);
        auto* actions = new QHBoxLayout(trail);
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(int(pt(6)));
        if (m_draft) {
            // The buttons get their parent when they are added to the layout of the trailing
            // widget. Their handlers read m_filing at the click, so after a reload they act on the
            // updated filing and not on the one the row was made with.
            auto* open = new PmSmallButton(QStringLiteral("Open pack"));
            connect(open, &PlainPress::clicked, this, [this] { m_tab.openPack(m_filing); });
            auto* mark = new PmSmallButton(QStringLiteral("Mark filed"), true);
            connect(mark, &PlainPress::clicked, this, [this] { m_tab.openMarkFiled(m_filing); });
            actions->addWidget(open);
            actions->addWidget(mark);
        } else {
            auto* pack = new PmSmallButton(QStringLiteral("Pack"), false, true);
            connect(pack, &PlainPress::clicked, this, [this] { m_tab.openPack(m_filing); });
            actions->addWidget(pack);
        }
        new LeadTrailLayout(lead, trail, pt(kLeastTexts), pt(10), true, row);
        column->addWidget(row);
    }

    void setFiling(const PelmarFiling& filing, bool first)
    {
        // The copy is what the buttons hand to the tab. The object name carries the id, and rowIds
        // reads it back by cutting off the prefix, so the two must change together.
        m_filing = filing;
        setObjectName(QStringLiteral("filing-") + filing.id);
        m_rule->setVisible(!first);
        // The rule book is read from the tab, so setDetail has to store the new rules before the
        // rows are updated.
        m_title->setText(filings::kindLabel(filing.kind, m_tab.m_rules));
        // A filed row has no due label (m_due is null), so it must return before the lines below.
        if (!m_draft) {
            m_lead->setText(filings::filedLine(filing));
            showTile(false);
            return;
        }
        // Whether a draft is overdue is worked out here against the services' clock, and the same
        // result colours the due text and the tile.
        const filings::DraftLine due = filings::draftLine(filing, m_tab.m_context.services.clock());
        m_lead->setText(due.lead);
        const bool dated = !due.due.isEmpty();
        m_due->setText(due.due);
        m_due->setColor(due.overdue ? Palette::status::bad : Palette::status::due);
        m_due->setVisible(dated);
        showTile(due.overdue);
    }

private:
    void showTile(bool overdue)
    {
        // The first call gets past this even with overdue false, which is also the initial value
        // of m_overdue, because there is no tile yet.
        if (m_tile && m_overdue == overdue)
            return;
        m_overdue = overdue;
        // Only a draft's tile depends on the overdue flag; a filed row passes false and so keeps
        // its first tile.
        SymbolBlock* tile = m_draft
            ? filingTile(QStringLiteral("doc.text"), overdue ? Palette::status::bad : Palette::status::due,
                         overdue ? Palette::status::badWash : Palette::status::dueWash, this)
            : filingTile(QStringLiteral("checkmark"), Palette::status::good, Palette::status::goodFill, this);
        dropLater(m_tile);
        m_tile = tile;
        // Index 0 puts the tile before the texts, also when it replaces an earlier one. A widget
        // made inside a visible parent starts hidden, hence the explicit show.
        m_line->insertWidget(0, tile);
        tile->show();
    }

    DeskCompanyFilings& m_tab;
    const bool m_draft;
    PelmarFiling m_filing;
    QWidget* m_rule;
    QHBoxLayout* m_line;
    KitText* m_title;
    KitText* m_lead;
    // Stays null in the rows of the filed card.
    KitText* m_due = nullptr;
    SymbolBlock* m_tile = nullptr;
    bool m_overdue = false;
};

DeskCompanyFilings::DeskCompanyFilings(CompanyTabContext context, const PelmarCompanyDetail& detail,
                                       std::optional<PelmarJurisdiction> rules, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_filings(detail.filings)
    , m_people(detail.people)
    , m_rules(std::move(rules))
{
    setObjectName(QStringLiteral("companyFilings"));
    auto* tabColumn = new QVBoxLayout(this);
    tabColumn->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = newTabContent(this, kDfSpacing);
    // newTabContent hands back the column; the widget that holds it is the column's parent, and
    // that is what goes into the tab's own layout.
    m_content = column->parentWidget();
    tabColumn->addWidget(m_content);
    auto* prepare = new PmButton(QStringLiteral("Prepare a filing"), DSIconName::plus, true);
    prepare->setObjectName(QStringLiteral("prepareFiling"));
    connect(prepare, &PlainPress::clicked, this, &DeskCompanyFilings::openPrepare);
    m_head = new SectionHeadRow(QString(), {prepare}, m_content);
    column->addWidget(m_head);
    m_empty = new PmEmpty(QStringLiteral("doc.text"), QStringLiteral("No filings yet"),
                          QStringLiteral("Prepare an annual return or a change notice. Appointments, "
                                         "resignations and approved special resolutions prepare their packs "
                                         "automatically."),
                          {}, m_content);
    m_empty->setObjectName(QStringLiteral("filingsEmpty"));
    column->addWidget(m_empty);
    m_toFile = listCard(QStringLiteral("toFile"), QStringLiteral("To file"), m_content);
    column->addWidget(m_toFile);
    // The rows live in the card's body, so the card has to exist first.
    m_toFileRows = std::make_unique<KeyedRows<Row>>(m_toFile->body());
    m_filed = listCard(QStringLiteral("filed"), QStringLiteral("Filed"), m_content);
    column->addWidget(m_filed);
    m_filedRows = std::make_unique<KeyedRows<Row>>(m_filed->body());
    // Comes last because it uses the head, the empty notice, both cards and both row sets.
    showFilings();
}

// Defined here because the header only declares Row and KeyedRows, and the unique_ptr members need
// the complete types to delete them.
DeskCompanyFilings::~DeskCompanyFilings() = default;

void DeskCompanyFilings::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    // These three are the parts of the record this tab draws from or hands to its sheets. If none
    // has changed, the rows and texts are left alone.
    if (detail.filings == m_filings && detail.people == m_people && rules == m_rules)
        return;
    m_filings = detail.filings;
    m_people = detail.people;
    m_rules = std::move(rules);
    showFilings();
}

void DeskCompanyFilings::showFilings()
{
    m_head->setText(QStringLiteral("Packs are prepared here and filed by you on the ") + filings::registryName(m_rules)
                    + QStringLiteral(" portal \u2014 nothing is submitted automatically."));
    // The notice depends on the whole list, while a card hides when its own part is empty: with
    // two drafts and nothing filed, only the "To file" card shows.
    m_empty->setVisible(m_filings.isEmpty());
    showCard(m_toFile, *m_toFileRows, filings::toFile(m_filings), true);
    showCard(m_filed, *m_filedRows, filings::filed(m_filings), false);
}

BarCard* DeskCompanyFilings::listCard(const QString& key, const QString& title, QWidget* parent)
{
    auto* card = new BarCard(title, 0, std::nullopt, nullptr, parent);
    card->setObjectName(key);
    return card;
}

void DeskCompanyFilings::showCard(BarCard* card, KeyedRows<Row>& rows, const QList<PelmarFiling>& list, bool draft)
{
    card->setCount(list.size());
    card->setVisible(!list.isEmpty());
    // The id of the first filing decides which row goes without a rule above it. For the list B, A
    // that is B; once B has left the list, the next update gives A first place and hides its rule.
    const QString first = list.isEmpty() ? QString() : list.first().id;
    // The functions below hold the local "first" by reference, so they may only be used during
    // this call. Both paths end in setFiling, which keeps new and reused rows alike.
    rows.show(
        list, [](const PelmarFiling& filing) { return filing.id; },
        [this, card, draft, &first](const PelmarFiling& filing) {
            auto* row = new Row(*this, draft, card);
            row->setFiling(filing, filing.id == first);
            return row;
        },
        [&first](Row& row, const PelmarFiling& filing) { row.setFiling(filing, filing.id == first); });
}

void DeskCompanyFilings::openPrepare()
{
    QStringList names;
    // A person with a ceasing date, whatever the date, is not offered in the menu; the sheet's
    // text field still takes any name.
    for (const PelmarPerson& person : m_people) {
        if (!person.ceasedOn)
            names.append(person.name);
    }
    // The sheet gets its own copies of the names and the rule book, and onChanged runs as its
    // completion callback.
    m_context.dialogs.open(new PrepareFilingSheet(m_context.services.pelmar(), m_context.services.clock(),
                                                  m_context.companyId, m_rules, names, m_context.onChanged));
}

void DeskCompanyFilings::openPack(const PelmarFiling& filing)
{
    QWidget* extra = nullptr;
    // Only a web address from the rule book becomes a button: the portal opens in the browser.
    if (filing.status == QLatin1String("draft")) {
        if (const auto url = filings::portalUrl(m_rules)) {
            // Reading m_rules without a check is sound here: portalUrl gives an address only when
            // there is a rule book.
            auto* portal = new PmButton(m_rules->portal.label);
            portal->setObjectName(QStringLiteral("registryPortal"));
            UrlOpener* opener = &m_context.services.urlOpener();
            const QUrl target = *url;
            // The handler is tied to the button and holds the opener and its own copy of the
            // address, not the tab, so it does not depend on the tab still being there. The opener
            // must outlive the button.
            connect(portal, &PlainPress::clicked, portal, [opener, target] { opener->open(target); });
            extra = portal;
        }
    }
    // A filing without a pack opens with an empty text.
    CompanyDocSheet::Document document{filings::kindLabel(filing.kind, m_rules), filing.pack.value_or(QString()),
                                       m_context.companyId, std::nullopt};
    // The extra widget is null for a filing that is not a draft, and for a draft without a usable
    // portal address.
    m_context.dialogs.open(new CompanyDocSheet(std::move(document), m_context.services.pelmar(),
                                               m_context.services.filePanels(), m_context.services.clipboard(), extra));
}

void DeskCompanyFilings::openMarkFiled(const PelmarFiling& filing)
{
    m_context.dialogs.open(new MarkFiledSheet(m_context.services.pelmar(), m_context.services.clock(), filing,
                                              filings::kindLabel(filing.kind, m_rules), m_rules, m_context.onChanged));
}

QStringList DeskCompanyFilings::rowIds(const QString& cardName) const
{
    QStringList out;
    // An unknown card name gives null, and so an empty list.
    const KeyedRows<Row>* rows = cardName == QLatin1String("toFile") ? m_toFileRows.get()
        : cardName == QLatin1String("filed")                         ? m_filedRows.get()
                                                                     : nullptr;
    if (!rows)
        return out;
    for (const Row* row : rows->rows())
        out.append(row->objectName().mid(7));
    return out;
}

QWidget* DeskCompanyFilings::row(const QString& filingId) const
{
    // The drafts are searched first, then the filed ones. A filing has one status, so toFile and
    // filed never both take it.
    if (Row* row = m_toFileRows->row(filingId))
        return row;
    return m_filedRows->row(filingId);
}
