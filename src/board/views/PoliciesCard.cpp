/*
 * Lists a company's governance policies as rows, offers to draft another, and opens a sheet for
 * the row pressed. m_policies is the list on show: it starts from the company record, and putFirst
 * and remove change it when a sheet reports back, then call showPolicies to bring rows and empty
 * state in line. loadCatalog runs beside this, at construction and again when the jurisdictions
 * change, and leaves its result in m_catalog for the next draft sheet. A sheet may outlast the
 * card, so its callbacks hold a QPointer to the card and leave it alone once it is gone.
 */
#include "board/views/PoliciesCard.h"

#include "board/BoardForms.h"
#include "board/views/PolicySheets.h"
#include "book/PelmarJurisdictions.h"
#include "book/PolicyCalls.h"
#include "book/views/BoardCardParts.h"
#include "platform/Detached.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/PmButton.h"
#include "ui/SymbolBlock.h"
#include "ui/TabOrder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kPoliciesPadding = 18;
constexpr qreal kPolicyTile = 32;

constexpr qreal kPolicyTileRadius = 8;

// A status tile: a seal on green for an adopted policy, a page on soft grey for a draft.
SymbolBlock* policyTile(bool adopted, QWidget* parent)
{
    const RoundedBlock::Look look{adopted ? Palette::status::goodFill : Palette::fillSoft, std::nullopt,
                                  kPolicyTileRadius};
    SymbolBlock::Symbol symbol{adopted ? QStringLiteral("checkmark.seal") : QStringLiteral("doc.text"), 13,
                               QFont::Medium, adopted ? Palette::status::good : Palette::muted};
    return new SymbolBlock(look, std::move(symbol), kPolicyTile, parent);
}

// One policy: its tile, title and line, and a chevron; the whole row opens it. Kept while its policy is listed, so
// the row the keyboard opened a sheet from is there to take the focus back.
class PolicyRow : public PlainPress {
public:
    explicit PolicyRow(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("PolicyRow"));
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(int(pt(kPoliciesPadding)), int(pt(11)), int(pt(kPoliciesPadding)), int(pt(11)));
        m_row->setSpacing(int(pt(12)));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(int(pt(2)));
        // Both texts start empty; setPolicy must run before the row has anything to show or to
        // open.
        m_title = kitWrapped(QString(), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, 0, this);
        m_title->setObjectName(QStringLiteral("PolicyTitle"));
        lines->addWidget(m_title);
        m_line = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, this);
        m_line->setObjectName(QStringLiteral("PolicyLine"));
        lines->addWidget(m_line);
        // The stretch gives the text all spare width, which keeps the chevron at the right edge
        // whatever the title's length.
        m_row->addLayout(lines, 1);
        m_row->addWidget(boardRowChevron(this));
    }

    const PelmarPolicy& policy() const { return m_policy; }

    // Safe to call again on a row already shown: the texts are set anew each time, while the tile
    // is replaced only when it has to change.
    void setPolicy(const PelmarPolicy& policy)
    {
        const bool adopted = board::isAdopted(policy);
        // True on the first call, when there is no tile yet, and when the status flips. A draft
        // that becomes adopted has m_adopted false against adopted true, so its page tile gives
        // way to a seal; an edited title alone keeps the tile.
        if (!m_tile || adopted != m_adopted) {
            dropLater(m_tile);
            m_tile = policyTile(adopted, this);
            m_row->insertWidget(0, m_tile);
            // The row may be on screen already, and a child created under a visible parent stays
            // hidden until shown.
            m_tile->show();
            m_adopted = adopted;
        }
        // Kept whole, since a press opens the sheet from this copy.
        m_policy = policy;
        setAccessibleName(policy.title);
        m_title->setText(policy.title);
        m_line->setText(board::policySubtitle(policy));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        // The half-pixel offset centres a one-pixel line in the row's topmost pixel line, so it
        // stays crisp and parts the row from what is above it.
        painter.setPen(Palette::line);
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }

private:
    QHBoxLayout* m_row;
    SymbolBlock* m_tile = nullptr;
    bool m_adopted = false;
    KitText* m_title;
    KitText* m_line;
    PelmarPolicy m_policy;
};
} // namespace

PoliciesCard::PoliciesCard(Services services, const PelmarCompanyDetail& detail, QString companyId,
                           std::function<void()> onLibrary, std::function<QCoro::Task<>()> onChanged, QWidget* parent)
    : RoundedBlock(Palette::white, Palette::line, BoardLook::kCardRadius, parent)
    , m_services(services)
    , m_detail(detail)
    , m_companyId(std::move(companyId))
    , m_onLibrary(std::move(onLibrary))
    , m_onChanged(std::move(onChanged))
    , m_policies(detail.policies)
{
    setObjectName(QStringLiteral("PoliciesCard"));
    m_column = new QVBoxLayout(this);
    // No side margins here: the head, the empty state and each row inset themselves, which lets a
    // row's top line run from edge to edge of the card.
    m_column->setContentsMargins(0, int(pt(kPoliciesPadding)), 0, 0);
    m_column->setSpacing(int(pt(12)));
    auto* head = new QHBoxLayout;
    head->setContentsMargins(int(pt(kPoliciesPadding)), 0, int(pt(kPoliciesPadding)), 0);
    head->addWidget(
        kitLine(QStringLiteral("Governance policies"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this));
    head->addStretch(1);
    m_draft = new PmButton(QStringLiteral("Draft"), DSIconName::plus, false, true, false, this);
    m_draft->setObjectName(QStringLiteral("PoliciesDraft"));
    connect(m_draft, &PlainPress::clicked, this, &PoliciesCard::openDraft);
    head->addWidget(m_draft);
    m_column->addLayout(head);
    // A widget around the empty state, not a bare layout: hidden, its margins take no room.
    m_emptyHolder = new QWidget(this);
    m_emptyInset = new QVBoxLayout(m_emptyHolder);
    m_emptyInset->setContentsMargins(int(pt(kPoliciesPadding)), 0, int(pt(kPoliciesPadding)),
                                     int(pt(kPoliciesPadding)));
    m_column->addWidget(m_emptyHolder);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_column->addLayout(rows);
    // Has to exist before the first showPolicies below, which fills it. It is typed on QWidget
    // because the header does not know PolicyRow.
    m_rows = std::make_unique<KeyedRows<QWidget>>(rows);
    // The sources sentence and the catalogue follow the company's rule book as it arrives.
    connect(&m_services.jurisdictions, &PelmarJurisdictions::listChanged, this, [this] {
        showPolicies();
        detached(this, loadCatalog(), "load the policy catalogue");
    });
    showPolicies();
    // The card is built when the tab comes on screen: its catalogue loads from then.
    detached(this, loadCatalog(), "load the policy catalogue");
}

// Defined here, where KeyedRows is complete: the header only declares it, and the unique_ptr needs
// the full type to delete it.
PoliciesCard::~PoliciesCard() = default;

QWidget* PoliciesCard::row(const QString& policyId) const
{
    return m_rows->row(policyId);
}

// Looks up the jurisdiction from the company's facts and fetches its catalogue, with NG as the
// code when none is found. Callers do not wait for it, so m_catalog may still be empty when the
// user opens the draft sheet.
QCoro::Task<> PoliciesCard::loadCatalog()
{
    const std::optional<PelmarJurisdiction> jurisdiction =
        m_services.jurisdictions.jurisdiction(m_services.jurisdictions.countryCode(m_detail.company.facts));
    const QString code = jurisdiction ? jurisdiction->code : QStringLiteral("NG");
    // Each load takes a newer ticket. If the rule book arrives while the first load is running,
    // the second load makes the first ticket stale, and the first reply is dropped even if it
    // comes in last.
    const Generation::Ticket load = m_catalogLoads.next();
    const QPointer<PoliciesCard> self(this);
    std::optional<PelmarPolicyCatalog> catalog;
    try {
        QCoro::Task<std::optional<PelmarPolicyCatalog>> loading = pelmar::policyCatalog(m_services.api, code);
        catalog = co_await loading;
    } catch (const std::exception&) {
        catalog.reset(); // no catalogue: the draft sheet offers nothing to draft
    }
    // self is tested first, because m_catalogLoads is a member and cannot be read once the card is
    // gone.
    if (!self || !m_catalogLoads.isCurrent(load))
        co_return;
    // A current load that failed also lands here, so it clears a catalogue loaded earlier.
    m_catalog = std::move(catalog);
}

void PoliciesCard::showPolicies()
{
    // With an empty list the empty state brings its own draft button, so the one in the head is
    // hidden and only one is offered.
    m_draft->setVisible(!m_policies.isEmpty());
    showEmpty(m_policies.isEmpty());
    m_rows->show(
        m_policies, [](const PelmarPolicy& policy) { return policy.id; },
        [this](const PelmarPolicy&) -> QWidget* {
            auto* row = new PolicyRow(this);
            // Reads the policy at the time of the press, not when the row was made, so the sheet
            // opens on the latest one set.
            connect(row, &PlainPress::clicked, this, [this, row] { openPolicy(row->policy()); });
            return row;
        },
        [](QWidget&, const PelmarPolicy&) {});
    // Kept and new rows alike are filled here, which is why the update callback above does
    // nothing. It relies on rows() having the same order as m_policies, and the cast on the
    // factory above making nothing but PolicyRow.
    for (qsizetype i = 0; i < m_policies.size(); ++i)
        static_cast<PolicyRow*>(m_rows->rows().at(i))->setPolicy(m_policies.at(i));
}

void PoliciesCard::showEmpty(bool empty)
{
    // Stays empty when there are policies, so it differs from the sentence on show and the old
    // block is dropped below.
    QString sentence;
    if (empty) {
        const std::optional<PelmarJurisdiction> jurisdiction =
            m_services.jurisdictions.jurisdiction(m_services.jurisdictions.countryCode(m_detail.company.facts));
        sentence = QStringLiteral("Board charter, code of ethics, conflict of interest, whistleblowing "
                                  "\u2014 drafted from ")
            + board::policySources(jurisdiction) + QStringLiteral(", ready for the board to adopt.");
    }
    // Its sentence names the rule book's sources: made again only when those change.
    if (m_empty && sentence != m_emptySentence) {
        dropLater(m_empty);
        m_empty = nullptr;
    }
    m_emptyHolder->setVisible(empty);
    // Nothing to build when policies are listed, or when the block on show already has the right
    // sentence.
    if (!empty || m_empty)
        return;
    auto* draft
        = new PmButton(QStringLiteral("Draft a policy"), DSIconName::sparkle, true, false, false, m_emptyHolder);
    draft->setObjectName(QStringLiteral("PoliciesDraftFirst"));
    connect(draft, &PlainPress::clicked, this, &PoliciesCard::openDraft);
    m_empty = new SideEmpty(QStringLiteral("No policies yet"), sentence, {draft}, m_emptyHolder);
    m_empty->setObjectName(QStringLiteral("PoliciesEmpty"));
    m_emptySentence = sentence;
    m_emptyInset->addWidget(m_empty);
    m_empty->show();
    // Made when the catalogue comes, after the page: Tab reaches it where it shows.
    placeTabStops(tabStopBefore(m_emptyInset), {draft});
}

void PoliciesCard::putFirst(const PelmarPolicy& policy)
{
    m_policies = board::putFirst(m_policies, policy);
    showPolicies();
}

void PoliciesCard::remove(const QString& id)
{
    m_policies.removeIf([&](const PelmarPolicy& policy) { return policy.id == id; });
    showPolicies();
}

void PoliciesCard::openDraft()
{
    // Used when the company has no facts or no sector among them.
    QString sector = QStringLiteral("general");
    if (m_detail.company.facts) {
        const auto it = m_detail.company.facts->constFind(QStringLiteral("sector"));
        if (it != m_detail.company.facts->cend())
            sector = it->value.text();
    }
    // The kinds already listed, drafts included; the sheet uses them to pick its first kind and to
    // mark those the company has.
    QList<QString> taken;
    for (const PelmarPolicy& policy : m_policies)
        taken.append(policy.kind);
    const QPointer<PoliciesCard> self(this);
    auto* sheet = new DraftPolicySheet(
        m_services.api, m_companyId, m_catalog, taken, sector,
        [self](const PelmarPolicy& policy, bool awaited) {
            if (!self) // the tab has gone; the page's reload still brings the new policy
                return;
            // Listed first in either case; the sheet opens by itself only if the user is still
            // waiting for the draft.
            self->putFirst(policy);
            if (awaited)
                self->openPolicy(policy);
        },
        m_onChanged);
    m_services.dialogs.open(sheet);
}

// The sheet gets its own copy of the policy, so later changes to the row it came from do not reach
// it. m_onLibrary and m_onChanged are copied in too and work without the card.
void PoliciesCard::openPolicy(const PelmarPolicy& policy)
{
    const QPointer<PoliciesCard> self(this);
    auto* sheet = new PolicySheet(
        {m_services.api, m_services.clipboard, m_services.dialogs, m_services.clock}, policy,
        [self](const PelmarPolicy& changedPolicy) {
            if (self)
                self->putFirst(changedPolicy);
        },
        [self](const QString& id) {
            if (self)
                self->remove(id);
        },
        m_onLibrary, m_onChanged);
    PolicySheet::present(sheet, m_services.dialogs);
}
