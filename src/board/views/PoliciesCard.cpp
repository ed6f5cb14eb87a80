#include "board/views/PoliciesCard.h"

#include "board/BoardForms.h"
#include "board/views/PolicySheets.h"
#include "book/PelmarJurisdictions.h"
#include "book/PolicyCalls.h"
#include "book/views/BoardViewKit.h"
#include "platform/Detached.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/PmButton.h"
#include "ui/SymbolBlock.h"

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

// One policy: its tile, title and line, and a chevron; the whole row opens it.
class PolicyRow : public PlainPress {
public:
    PolicyRow(const PelmarPolicy& policy, QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("PolicyRow"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(int(pt(kPoliciesPadding)), int(pt(11)), int(pt(kPoliciesPadding)), int(pt(11)));
        row->setSpacing(int(pt(12)));
        row->addWidget(policyTile(board::isAdopted(policy), this));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(int(pt(2)));
        KitText* title = kitLine(policy.title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this);
        title->setObjectName(QStringLiteral("PolicyTitle"));
        lines->addWidget(title);
        KitText* line = kitLine(board::policySubtitle(policy), Fonts::figtree(13), Palette::muted, this);
        line->setObjectName(QStringLiteral("PolicyLine"));
        lines->addWidget(line);
        row->addLayout(lines, 1);
        row->addWidget(boardRowChevron(this));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setPen(Palette::line);
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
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
    m_column->setContentsMargins(0, int(pt(kPoliciesPadding)), 0, 0);
    m_column->setSpacing(0);
    // The sources sentence and the catalogue follow the company's rule book as it arrives.
    connect(&m_services.jurisdictions, &PelmarJurisdictions::listChanged, this, [this] {
        rebuild();
        detached(this, loadCatalog(), "load the policy catalogue");
    });
    rebuild();
    // The card is built when the tab comes on screen: its catalogue loads from then.
    detached(this, loadCatalog(), "load the policy catalogue");
}

QCoro::Task<> PoliciesCard::loadCatalog()
{
    const std::optional<PelmarJurisdiction> jurisdiction =
        m_services.jurisdictions.jurisdiction(m_services.jurisdictions.countryCode(m_detail.company.facts));
    const QString code = jurisdiction ? jurisdiction->code : QStringLiteral("NG");
    const Generation::Ticket load = m_catalogLoads.next();
    const QPointer<PoliciesCard> self(this);
    std::optional<PelmarPolicyCatalog> catalog;
    try {
        QCoro::Task<std::optional<PelmarPolicyCatalog>> loading = pelmar::policyCatalog(m_services.api, code);
        catalog = co_await loading;
    } catch (const std::exception&) {
        catalog.reset(); // no catalogue: the draft sheet offers nothing to draft
    }
    if (!self || !m_catalogLoads.isCurrent(load))
        co_return;
    m_catalog = std::move(catalog);
}

void PoliciesCard::rebuild()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(12)));
    m_column->addWidget(m_body);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(int(pt(kPoliciesPadding)), 0, int(pt(kPoliciesPadding)), 0);
    head->addWidget(kitLine(QStringLiteral("Governance policies"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink,
                            m_body));
    head->addStretch(1);
    if (!m_policies.isEmpty()) {
        auto* draft = new PmButton(QStringLiteral("Draft"), DSIconName::plus, false, true, false, m_body);
        draft->setObjectName(QStringLiteral("PoliciesDraft"));
        connect(draft, &PlainPress::clicked, this, &PoliciesCard::openDraft);
        head->addWidget(draft);
    }
    column->addLayout(head);

    if (m_policies.isEmpty()) {
        const std::optional<PelmarJurisdiction> jurisdiction =
            m_services.jurisdictions.jurisdiction(m_services.jurisdictions.countryCode(m_detail.company.facts));
        auto* draft = new PmButton(QStringLiteral("Draft a policy"), DSIconName::sparkle, true, false, false, m_body);
        draft->setObjectName(QStringLiteral("PoliciesDraftFirst"));
        connect(draft, &PlainPress::clicked, this, &PoliciesCard::openDraft);
        auto* empty = new SideEmpty(QStringLiteral("No policies yet"),
                                    QStringLiteral("Board charter, code of ethics, conflict of interest, whistleblowing "
                                                   "\u2014 drafted from ") +
                                        board::policySources(jurisdiction) +
                                        QStringLiteral(", ready for the board to adopt."),
                                    {draft}, m_body);
        empty->setObjectName(QStringLiteral("PoliciesEmpty"));
        auto* inset = new QVBoxLayout;
        inset->setContentsMargins(int(pt(kPoliciesPadding)), 0, int(pt(kPoliciesPadding)), int(pt(kPoliciesPadding)));
        inset->addWidget(empty);
        column->addLayout(inset);
        m_body->show();
        return;
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (const PelmarPolicy& policy : m_policies) {
        auto* row = new PolicyRow(policy, m_body);
        connect(row, &PlainPress::clicked, this, [this, policy] { openPolicy(policy); });
        rows->addWidget(row);
    }
    column->addLayout(rows);
    m_body->show(); // with everything in it, at once rather than a frame later
}

void PoliciesCard::putFirst(const PelmarPolicy& policy)
{
    m_policies = board::putFirst(m_policies, policy);
    rebuild();
}

void PoliciesCard::remove(const QString& id)
{
    m_policies.removeIf([&](const PelmarPolicy& policy) { return policy.id == id; });
    rebuild();
}

void PoliciesCard::openDraft()
{
    QString sector = QStringLiteral("general");
    if (m_detail.company.facts) {
        const auto it = m_detail.company.facts->constFind(QStringLiteral("sector"));
        if (it != m_detail.company.facts->cend())
            sector = it->value.text();
    }
    QList<QString> taken;
    for (const PelmarPolicy& policy : m_policies)
        taken.append(policy.kind);
    const QPointer<PoliciesCard> self(this);
    auto* sheet = new DraftPolicySheet(
        m_services.api, m_companyId, m_catalog, taken, sector,
        [self](const PelmarPolicy& policy, bool awaited) {
            if (!self) // the tab has gone; the page's reload still brings the new policy
                return;
            self->putFirst(policy);
            if (awaited)
                self->openPolicy(policy);
        },
        m_onChanged);
    m_services.dialogs.open(sheet);
}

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
