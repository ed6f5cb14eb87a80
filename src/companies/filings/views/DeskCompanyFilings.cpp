#include "companies/filings/views/DeskCompanyFilings.h"

#include "book/BookServices.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/RecordTabParts.h"
#include "companies/filings/FilingTexts.h"
#include "companies/filings/views/FilingSheets.h"
#include "platform/UrlOpener.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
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

// The tile at a row's start: a symbol on its light colour.
SymbolBlock* filingTile(const QString& symbol, QColor color, QColor fill, QWidget* parent)
{
    return new SymbolBlock(RoundedBlock::Look{fill, std::nullopt, kFilingTileRadius},
                           SymbolBlock::Symbol{symbol, 14, QFont::Medium, color}, kFilingTileSide, parent);
}

} // namespace

DeskCompanyFilings::DeskCompanyFilings(CompanyTabContext context, const PelmarCompanyDetail& detail,
                                       std::optional<PelmarJurisdiction> rules, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_filings(detail.filings)
    , m_people(detail.people)
    , m_rules(std::move(rules))
{
    setObjectName(QStringLiteral("companyFilings"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void DeskCompanyFilings::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    if (detail.filings == m_filings && detail.people == m_people && rules == m_rules)
        return;
    m_filings = detail.filings;
    m_people = detail.people;
    m_rules = std::move(rules);
    rebuild();
}

void DeskCompanyFilings::rebuild()
{
    QVBoxLayout* column = newTabContent(this, kDfSpacing);
    QWidget* content = column->parentWidget();
    auto* prepare = new PmButton(QStringLiteral("Prepare a filing"), DSIconName::plus, true);
    prepare->setObjectName(QStringLiteral("prepareFiling"));
    connect(prepare, &PlainPress::clicked, this, &DeskCompanyFilings::openPrepare);
    column->addWidget(new SectionHeadRow(QStringLiteral("Packs are prepared here and filed by you on the ")
                                             + filings::registryName(m_rules)
                                             + QStringLiteral(" portal \u2014 nothing is submitted automatically."),
                                         {prepare}, content));
    if (m_filings.isEmpty()) {
        auto* empty = new PmEmpty(QStringLiteral("doc.text"), QStringLiteral("No filings yet"),
                                  QStringLiteral("Prepare an annual return or a change notice. Appointments, "
                                                 "resignations and approved special resolutions prepare their packs "
                                                 "automatically."),
                                  {}, content);
        empty->setObjectName(QStringLiteral("filingsEmpty"));
        column->addWidget(empty);
    }
    const QList<PelmarFiling> drafts = filings::toFile(m_filings);
    if (!drafts.isEmpty())
        column->addWidget(card(QStringLiteral("toFile"), QStringLiteral("To file"), drafts));
    const QList<PelmarFiling> done = filings::filed(m_filings);
    if (!done.isEmpty())
        column->addWidget(card(QStringLiteral("filed"), QStringLiteral("Filed"), done));
    swapTabContent(m_column, m_content, content);
}

QWidget* DeskCompanyFilings::card(const QString& key, const QString& title, const QList<PelmarFiling>& list)
{
    auto* card = new BarCard(title, list.size());
    card->setObjectName(key);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            card->addContent(kitRule());
        card->addContent(filingRow(list.at(i), key == QLatin1String("toFile")));
    }
    return card;
}

QWidget* DeskCompanyFilings::filingRow(const PelmarFiling& filing, bool draft)
{
    const Clock& clock = m_context.services.clock();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("filing-") + filing.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(int(pt(16)), int(pt(13)), int(pt(14)), int(pt(13)));
    line->setSpacing(int(pt(12)));
    const filings::DraftLine due = draft ? filings::draftLine(filing, clock) : filings::DraftLine{};
    const QColor strong = due.overdue ? Palette::status::bad : Palette::status::due;
    if (draft)
        line->addWidget(filingTile(QStringLiteral("doc.text"), strong,
                                   due.overdue ? Palette::status::badWash : Palette::status::dueWash, row));
    else
        line->addWidget(filingTile(QStringLiteral("checkmark"), Palette::status::good, Palette::status::goodFill, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(pt(2)));
    // The lines wrap rather than lose their ends in a narrow column.
    auto* title = kitWrapped(filings::kindLabel(filing.kind, m_rules), Fonts::figtree(14, QFont::DemiBold), Palette::ink,
                             0, row);
    title->setObjectName(QStringLiteral("filingTitle"));
    texts->addWidget(title);
    auto* sub = new QHBoxLayout;
    sub->setSpacing(0);
    auto* lead = kitWrapped(draft ? due.lead : filings::filedLine(filing), Fonts::figtree(12.5), Palette::muted, 0, row);
    lead->setObjectName(QStringLiteral("filingLine"));
    sub->addWidget(lead, draft && !due.due.isEmpty() ? 0 : 1);
    if (draft && !due.due.isEmpty()) {
        auto* dueText = kitLine(due.due, Fonts::figtree(12.5, QFont::DemiBold), strong, row);
        dueText->setObjectName(QStringLiteral("filingDue"));
        dueText->setMinimumWidth(dueText->sizeHint().width());
        sub->addWidget(dueText, 1, Qt::AlignTop);
    }
    texts->addLayout(sub);
    line->addLayout(texts, 1);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(int(pt(6)));
    if (draft) {
        auto* open = new PmSmallButton(QStringLiteral("Open pack"));
        connect(open, &PlainPress::clicked, this, [this, filing] { openPack(filing); });
        auto* mark = new PmSmallButton(QStringLiteral("Mark filed"), true);
        connect(mark, &PlainPress::clicked, this, [this, filing] { openMarkFiled(filing); });
        actions->addWidget(open);
        actions->addWidget(mark);
    } else {
        auto* pack = new PmSmallButton(QStringLiteral("Pack"), false, true);
        connect(pack, &PlainPress::clicked, this, [this, filing] { openPack(filing); });
        actions->addWidget(pack);
    }
    line->addLayout(actions, 0);
    return row;
}

void DeskCompanyFilings::openPrepare()
{
    QStringList names;
    for (const PelmarPerson& person : m_people) {
        if (!person.ceasedOn)
            names.append(person.name);
    }
    m_context.dialogs.open(new PrepareFilingSheet(m_context.services.pelmar(), m_context.services.clock(),
                                                  m_context.companyId, m_rules, names, m_context.onChanged));
}

void DeskCompanyFilings::openPack(const PelmarFiling& filing)
{
    QWidget* extra = nullptr;
    // Only a web address from the rule book becomes a button: the portal opens in the browser.
    if (filing.status == QLatin1String("draft")) {
        if (const auto url = filings::portalUrl(m_rules)) {
            auto* portal = new PmButton(m_rules->portal.label);
            portal->setObjectName(QStringLiteral("registryPortal"));
            UrlOpener* opener = &m_context.services.urlOpener();
            const QUrl target = *url;
            connect(portal, &PlainPress::clicked, portal, [opener, target] { opener->open(target); });
            extra = portal;
        }
    }
    CompanyDocSheet::Document document{filings::kindLabel(filing.kind, m_rules), filing.pack.value_or(QString()),
                                       m_context.companyId, std::nullopt};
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
    auto* card = m_content ? m_content->findChild<QWidget*>(cardName) : nullptr;
    if (!card)
        return out;
    for (QWidget* widget : card->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QStringLiteral("filing-")))
            out.append(widget->objectName().mid(7));
    }
    return out;
}

QWidget* DeskCompanyFilings::row(const QString& filingId) const
{
    return m_content ? m_content->findChild<QWidget*>(QStringLiteral("filing-") + filingId) : nullptr;
}
