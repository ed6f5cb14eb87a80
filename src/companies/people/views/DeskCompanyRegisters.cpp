#include "companies/people/views/DeskCompanyRegisters.h"

#include "book/BookServices.h"
#include "book/PeopleCalls.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/RecordTabParts.h"
#include "book/CompanyDayTexts.h"
#include "companies/people/RegisterTexts.h"
#include "companies/people/views/ChargeSheets.h"
#include "companies/people/views/RegisterTable.h"
#include "platform/Detached.h"
#include "platform/UserError.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kDrRegistersSpacing = 14;
constexpr qreal kDrRegistersNoteSize = 13;
constexpr qreal kDrEmptyInset = 16;

QWidget* registerEmptyLine(const QString& text, const QString& name)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    const int inset = int(pt(kDrEmptyInset));
    layout->setContentsMargins(inset, inset, inset, inset);
    KitText* line = kitWrapped(text, Fonts::figtree(kDrRegistersNoteSize), Palette::muted, 0, box);
    line->setObjectName(name);
    layout->addWidget(line);
    return box;
}

} // namespace

DeskCompanyRegisters::DeskCompanyRegisters(CompanyTabContext context, const PelmarCompanyDetail& detail,
                                           std::optional<PelmarJurisdiction> rules, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_registers(detail.registers)
    , m_rules(std::move(rules))
    , m_removals([this](const QString& failure) { setError(failure); })
{
    setObjectName(QStringLiteral("companyRegisters"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(int(pt(kDrRegistersSpacing)));
    m_errorLine = kitWrapped(QString(), Fonts::figtree(kDrRegistersNoteSize), Palette::danger, 0, this);
    m_errorLine->setObjectName(QStringLiteral("registersError"));
    m_errorLine->hide();
    m_column->addWidget(m_errorLine);
    rebuild();
}

void DeskCompanyRegisters::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    if (detail.registers == m_registers && rules == m_rules)
        return;
    m_registers = detail.registers;
    m_rules = std::move(rules);
    rebuild();
}

void DeskCompanyRegisters::rebuild()
{
    QVBoxLayout* column = newTabContent(this, kDrRegistersSpacing);
    QWidget* content = column->parentWidget();
    auto* asText = new PmButton(QStringLiteral("All registers as text"), DSIconName::file);
    asText->setObjectName(QStringLiteral("allRegistersAsText"));
    connect(asText, &PlainPress::clicked, this, &DeskCompanyRegisters::openAllAsText);
    column->addWidget(new SectionHeadRow(
        QStringLiteral("Built from the people and charges on record \u2014 change a person and every register follows."),
        {asText}, content));
    for (const registers::RegisterKind& kind : registers::registerKinds()) {
        if (QWidget* card = registerCard(kind.key, kind.fallbackTitle, kind.secondHeading))
            column->addWidget(card);
    }
    column->addWidget(chargesCard());
    swapTabContent(m_column, m_content, content);
}

QWidget* DeskCompanyRegisters::registerCard(const QString& key, const QString& fallback, const QString& second)
{
    const PelmarRegister& list = m_registers.registerFor(key);
    if (key == QLatin1String("pscs") && list.current.isEmpty() && list.past.isEmpty())
        return nullptr;
    auto* card = new BarCard(registers::registerTitle(m_rules, key, fallback), std::nullopt,
                             registers::registerCite(m_rules, key));
    card->setObjectName(QStringLiteral("register-") + key);
    if (list.current.isEmpty() && list.past.isEmpty()) {
        card->addContent(registerEmptyLine(QStringLiteral("No entries."), QStringLiteral("empty-") + key));
        return card;
    }
    QList<RegisterTable::Row> rows;
    rows.reserve(list.current.size() + list.past.size());
    for (const QList<PelmarPerson>* part : {&list.current, &list.past}) {
        for (const PelmarPerson& person : *part)
            rows.append({registers::personCells(person, key), person.ceasedOn.has_value(), {}});
    }
    auto* table = new RegisterTable({QStringLiteral("Name"), second, QStringLiteral("From"), QStringLiteral("To")},
                                    false, std::move(rows));
    table->setObjectName(QStringLiteral("table-") + key);
    card->addContent(table);
    return card;
}

QWidget* DeskCompanyRegisters::chargesCard()
{
    auto* add = new BarAddButton(QStringLiteral("Add charge"));
    add->setObjectName(QStringLiteral("addCharge"));
    connect(add, &PlainPress::clicked, this, &DeskCompanyRegisters::openAddCharge);
    auto* card = new BarCard(registers::registerTitle(m_rules, QStringLiteral("charges"), QStringLiteral("Register of charges")),
                             std::nullopt, registers::registerCite(m_rules, QStringLiteral("charges")), add);
    card->setObjectName(QStringLiteral("register-charges"));
    const PelmarChargeRegister& charges = m_registers.charges;
    if (charges.current.isEmpty() && charges.past.isEmpty()) {
        card->addContent(registerEmptyLine(QStringLiteral("No charges on record."), QStringLiteral("empty-charges")));
        return card;
    }
    QList<RegisterTable::Row> rows;
    for (const QList<PelmarCharge>* part : {&charges.current, &charges.past}) {
        for (const PelmarCharge& charge : *part) {
            const registers::ChargeState state = registers::chargeState(charge);
            rows.append({{charge.description, registers::chargeParties(charge),
                          charge.createdOn ? company::dayMonthYearText(charge.createdOn) : QStringLiteral("\u2014"),
                          state.status},
                         state.muted,
                         chargeMenu(charge)});
        }
    }
    auto* table = new RegisterTable({QStringLiteral("Charge"), QStringLiteral("Chargee \u00B7 amount"),
                                     QStringLiteral("Created"), QStringLiteral("Status"), QString()},
                                    true, std::move(rows));
    table->setObjectName(QStringLiteral("table-charges"));
    card->addContent(table);
    return card;
}

QList<RowMenu::Item> DeskCompanyRegisters::chargeMenu(const PelmarCharge& charge)
{
    const registers::ChargeState state = registers::chargeState(charge);
    const QPointer<DeskCompanyRegisters> self(this);
    QList<RowMenu::Item> items;
    if (state.offersRegistered)
        items.append({QStringLiteral("Mark registered with ") + registers::registryName(m_rules), false,
                      [self, charge] { if (self) self->openChargeDate(charge, false); }});
    if (state.offersSatisfied)
        items.append({QStringLiteral("Record satisfaction"), false,
                      [self, charge] { if (self) self->openChargeDate(charge, true); }});
    if (m_context.confirm)
        items.append({QStringLiteral("Remove"), true, [self, charge] { if (self) self->removeCharge(charge); }});
    return items;
}

RegisterTable* DeskCompanyRegisters::table(const QString& key) const
{
    return m_content ? m_content->findChild<RegisterTable*>(QStringLiteral("table-") + key) : nullptr;
}

void DeskCompanyRegisters::openAllAsText()
{
    CompanyDocSheet::Document document{QStringLiteral("Statutory registers"), m_registers.text, m_context.companyId,
                                       std::nullopt};
    m_context.dialogs.open(new CompanyDocSheet(std::move(document), m_context.services.pelmar(),
                                               m_context.services.filePanels(), m_context.services.clipboard()));
}

void DeskCompanyRegisters::openAddCharge()
{
    m_context.dialogs.open(new AddChargeSheet(m_context.services.pelmar(), m_context.services.clock(),
                                              m_context.companyId, m_rules, m_context.onChanged));
}

void DeskCompanyRegisters::openChargeDate(const PelmarCharge& charge, bool satisfied)
{
    std::optional<QString> hint;
    if (satisfied && m_rules) {
        const auto it = m_rules->texts.constFind(QStringLiteral("charge_satisfied_hint"));
        if (it != m_rules->texts.cend())
            hint = *it;
    }
    const QString title = satisfied ? QStringLiteral("Charge satisfied")
                                    : QStringLiteral("Charge registered with ") + registers::registryName(m_rules);
    m_context.dialogs.open(new ChargeDateSheet(m_context.services.pelmar(), m_context.services.clock(), title, hint,
                                               charge.id,
                                               satisfied ? pelmar::ChargeDate::Satisfied : pelmar::ChargeDate::Registered,
                                               m_context.onChanged));
}

void DeskCompanyRegisters::removeCharge(const PelmarCharge& charge)
{
    PelmarAPI* api = &m_context.services.pelmar();
    const CompanyTabContext::Reload onChanged = m_context.onChanged;
    const QString id = charge.id;
    const QString message = QStringLiteral("Remove the charge \u201C") + charge.description
                            + QStringLiteral("\u201D from the register?");
    detached(&m_context.dialogs,
             EntryRemovals::confirmThenRemove(this, &m_removals, m_context.confirm, message, id,
                                              [api, id] { return pelmar::deleteCharge(*api, id); }, onChanged),
             "remove charge");
}

void DeskCompanyRegisters::setError(const QString& text)
{
    m_error = text;
    showMessageLine(m_errorLine, text);
}
