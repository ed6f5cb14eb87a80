/*
 * Draws a company's registers as cards, one for each register kind and one for charges, and opens
 * the dialogs that edit charges. Records come in through the constructor or setDetail, and both
 * end in showRegisters, which picks the keys, has KeyedRows make or keep the cards, and then fills
 * each card's table from registerRows or chargeRows. Person rows carry no menu, while each charge
 * row gets one built from the state of that charge. Changes go out through sheets and
 * EntryRemovals that are handed the context's onChanged, and a failed removal comes back through
 * setError.
 */
#include "companies/people/views/DeskCompanyRegisters.h"

#include "book/BookServices.h"
#include "book/CompanyDayTexts.h"
#include "book/PeopleCalls.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/RecordTabParts.h"
#include "companies/people/RegisterTexts.h"
#include "companies/people/views/ChargeSheets.h"
#include "companies/people/views/RegisterTable.h"
#include "platform/Detached.h"
#include "platform/UserError.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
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
} // namespace

// A register's card: its table in place while it has entries, else the line that says there are none.
class RegisterCard : public BarCard {
public:
    RegisterCard(const QString& key, const QString& title, const std::optional<QString>& cite, QWidget* trailing,
                 QStringList headings, bool menuColumn, const QString& emptyText, QWidget* parent)
        : BarCard(title, std::nullopt, cite, trailing, parent)
        , m_key(key)
        , m_headings(std::move(headings))
        , m_menuColumn(menuColumn)
    {
        // The name is also how the key is found again: table() looks a card up by it, and
        // showRegisters cuts the prefix off to learn which rows the card needs. Change the prefix
        // in all three places together.
        setObjectName(QStringLiteral("register-") + key);
        m_empty = new QWidget(this);
        auto* layout = new QVBoxLayout(m_empty);
        const int inset = int(pt(kDrEmptyInset));
        layout->setContentsMargins(inset, inset, inset, inset);
        KitText* line = kitWrapped(emptyText, Fonts::figtree(kDrRegistersNoteSize), Palette::muted, 0, m_empty);
        line->setObjectName(QStringLiteral("empty-") + key);
        layout->addWidget(line);
        addContent(m_empty);
    }

    RegisterTable* table() const { return m_table; }

    // Takes the full list of rows each time. With no rows the table goes and the line shows; with
    // rows an existing table is updated in place, and a new one is made only when there was none.
    void showRows(QList<RegisterTable::Row> rows)
    {
        m_empty->setVisible(rows.isEmpty());
        if (rows.isEmpty()) {
            // The pointer is cleared at once because the widget itself goes later. From here
            // table() answers null, and the next entries get a fresh table instead of one about to
            // be deleted.
            dropLater(m_table);
            m_table = nullptr;
        } else if (m_table) {
            m_table->setRows(std::move(rows));
        } else {
            // In the card before its rows come: their menus take their places in the Tab order after what lies
            // before the table, the card's Add among it.
            m_table = new RegisterTable(m_headings, m_menuColumn, {}, this);
            m_table->setObjectName(QStringLiteral("table-") + m_key);
            addContent(m_table);
            // A child added to a card already on screen does not appear at once by itself, so it
            // is shown here.
            m_table->show();
            m_table->setRows(std::move(rows));
        }
    }

private:
    QString m_key;
    QStringList m_headings;
    bool m_menuColumn;
    QWidget* m_empty;
    // Null until the first entries come, and again after the last one goes.
    RegisterTable* m_table = nullptr;
};

// Builds the frame once: the head with its text button, the body for the cards and a hidden error
// line. Later records change only the cards.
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
    auto* asText = new PmButton(QStringLiteral("All registers as text"), DSIconName::file);
    asText->setObjectName(QStringLiteral("allRegistersAsText"));
    connect(asText, &PlainPress::clicked, this, &DeskCompanyRegisters::openAllAsText);
    m_column->addWidget(new SectionHeadRow(
        QStringLiteral(
            "Built from the people and charges on record \u2014 change a person and every register follows."),
        {asText}, this));
    m_body = new QWidget(this);
    // The cards have a layout of their own inside m_body, so KeyedRows arranges them without
    // touching the head above or the error line below.
    auto* cards = new QVBoxLayout(m_body);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(int(pt(kDrRegistersSpacing)));
    m_cards = std::make_unique<KeyedRows<QWidget>>(cards);
    m_column->addWidget(m_body);
    m_errorLine = kitWrapped(QString(), Fonts::figtree(kDrRegistersNoteSize), Palette::danger, 0, this);
    m_errorLine->setObjectName(QStringLiteral("registersError"));
    m_errorLine->hide();
    m_column->addWidget(m_errorLine);
    // Must come after m_cards and m_body are made, since it fills the first and gives the second
    // to new cards as their parent.
    showRegisters();
}

// Defined here and not in the header, where KeyedRows is only declared: deleting what the
// unique_ptr holds needs the full type.
DeskCompanyRegisters::~DeskCompanyRegisters() = default;

// An equal record with equal rules changes nothing on screen. The rules count as well as the
// registers, because titles, cites and the registry's name in the charge menus come from them. The
// error text is left as it was.
void DeskCompanyRegisters::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    if (detail.registers == m_registers && rules == m_rules)
        return;
    m_registers = detail.registers;
    m_rules = std::move(rules);
    showRegisters();
}

void DeskCompanyRegisters::showRegisters()
{
    // A card is kept while its register and its title stay (the rule book names them); its table follows the entries.
    QStringList keys;
    // The cards follow the order of registerKinds(), with charges last. Of the kinds, only "pscs"
    // is left out when it has neither current nor past entries; the others stay and show their
    // empty line.
    for (const registers::RegisterKind& kind : registers::registerKinds()) {
        const PelmarRegister& list = m_registers.registerFor(kind.key);
        if (kind.key == QLatin1String("pscs") && list.current.isEmpty() && list.past.isEmpty())
            continue;
        keys << kind.key;
    }
    keys << QStringLiteral("charges");
    // Gives the text by which a card counts as the same one. Title and cite are set only when a
    // card is constructed, so they are part of it: a charges card titled "Register of charges"
    // without a cite is "charges|Register of charges|", and a new cite makes a different text and
    // so a new card.
    const auto titled = [this](const QString& key) {
        // Stays null for a key that registerKinds() does not list, which then falls back to the
        // charges title.
        const registers::RegisterKind* kind = nullptr;
        for (const registers::RegisterKind& each : registers::registerKinds()) {
            if (each.key == key)
                kind = &each;
        }
        const QString fallback = kind ? kind->fallbackTitle : QStringLiteral("Register of charges");
        return key + QLatin1Char('|') + registers::registerTitle(m_rules, key, fallback) + QLatin1Char('|')
            + registers::registerCite(m_rules, key).value_or(QString());
    };
    // The update callback is empty because the loop below fills new and kept cards alike.
    m_cards->show(
        keys, titled, [this](const QString& key) { return makeCard(key); }, [](QWidget&, const QString&) {});
    for (QWidget* part : m_cards->rows()) {
        // The cast holds because makeCard builds nothing but RegisterCards.
        auto* card = static_cast<RegisterCard*>(part);
        // "register-pscs" becomes "pscs".
        const QString key = card->objectName().mid(QStringLiteral("register-").size());
        card->showRows(key == QLatin1String("charges") ? chargeRows() : registerRows(key));
    }
}

// Makes the card without its rows; showRegisters adds them right after. Charges get an Add button
// and a menu column, the other registers neither, as they are read only here.
QWidget* DeskCompanyRegisters::makeCard(const QString& key)
{
    if (key == QLatin1String("charges")) {
        auto* add = new BarAddButton(QStringLiteral("Add charge"));
        add->setObjectName(QStringLiteral("addCharge"));
        connect(add, &PlainPress::clicked, this, &DeskCompanyRegisters::openAddCharge);
        // Five headings stand over four cells: the last, blank one belongs to the row menus.
        return new RegisterCard(key, registers::registerTitle(m_rules, key, QStringLiteral("Register of charges")),
                                registers::registerCite(m_rules, key), add,
                                {QStringLiteral("Charge"), QStringLiteral("Chargee \u00B7 amount"),
                                 QStringLiteral("Created"), QStringLiteral("Status"), QString()},
                                true, QStringLiteral("No charges on record."), m_body);
    }
    for (const registers::RegisterKind& kind : registers::registerKinds()) {
        if (kind.key != key)
            continue;
        return new RegisterCard(
            key, registers::registerTitle(m_rules, key, kind.fallbackTitle), registers::registerCite(m_rules, key),
            nullptr, {QStringLiteral("Name"), kind.secondHeading, QStringLiteral("From"), QStringLiteral("To")}, false,
            QStringLiteral("No entries."), m_body);
    }
    // Not reached from showRegisters, whose keys come from the same list or are "charges".
    return nullptr;
}

// Current people come first, then past ones, each in the order of the record. The flag is set by a
// person's end date, not by the list they stand in, and the empty braces mean no menu.
QList<RegisterTable::Row> DeskCompanyRegisters::registerRows(const QString& key) const
{
    const PelmarRegister& list = m_registers.registerFor(key);
    QList<RegisterTable::Row> rows;
    rows.reserve(list.current.size() + list.past.size());
    for (const QList<PelmarPerson>* part : {&list.current, &list.past}) {
        for (const PelmarPerson& person : *part)
            rows.append({registers::personCells(person, key), person.ceasedOn.has_value(), {}, person.id});
    }
    return rows;
}

// Keeps the same order as registerRows, current before past. The status text and the muted flag
// come from one chargeState call, so they agree. A charge without a creation date shows a dash.
QList<RegisterTable::Row> DeskCompanyRegisters::chargeRows()
{
    const PelmarChargeRegister& charges = m_registers.charges;
    QList<RegisterTable::Row> rows;
    for (const QList<PelmarCharge>* part : {&charges.current, &charges.past}) {
        for (const PelmarCharge& charge : *part) {
            const registers::ChargeState state = registers::chargeState(charge);
            rows.append({{charge.description, registers::chargeParties(charge),
                          charge.createdOn ? company::dayMonthYearText(charge.createdOn) : QStringLiteral("\u2014"),
                          state.status},
                         state.muted,
                         chargeMenu(charge),
                         charge.id});
        }
    }
    return rows;
}

// Builds the items from what the charge's state still offers, so a charge that offers both dates,
// in a context with a confirm, gets three: registered, satisfaction and Remove.
QList<RowMenu::Item> DeskCompanyRegisters::chargeMenu(const PelmarCharge& charge)
{
    const registers::ChargeState state = registers::chargeState(charge);
    // The actions may run after the tab has gone or the record was replaced, so they hold a
    // guarded pointer and their own copy of the charge.
    const QPointer<DeskCompanyRegisters> self(this);
    QList<RowMenu::Item> items;
    if (state.offersRegistered)
        items.append({QStringLiteral("Mark registered with ") + registers::registryName(m_rules), false,
                      [self, charge] { if (self) self->openChargeDate(charge, false); }});
    if (state.offersSatisfied)
        items.append({QStringLiteral("Record satisfaction"), false,
                      [self, charge] { if (self) self->openChargeDate(charge, true); }});
    // Removal has to be confirmed, so without a confirm in the context the item is not offered.
    if (m_context.confirm)
        items.append({QStringLiteral("Remove"), true, [self, charge] { if (self) self->removeCharge(charge); }});
    return items;
}

// Null has two meanings here: the register has no card, or its card has no entries.
RegisterTable* DeskCompanyRegisters::table(const QString& key) const
{
    for (QWidget* part : m_cards->rows()) {
        if (part->objectName() == QStringLiteral("register-") + key)
            return static_cast<RegisterCard*>(part)->table();
    }
    return nullptr;
}

void DeskCompanyRegisters::openAllAsText()
{
    // The text comes ready with the record; it is not put together from the tables on screen.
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

// One sheet serves both dates: `satisfied` picks the title, the hint and which date is sent.
void DeskCompanyRegisters::openChargeDate(const PelmarCharge& charge, bool satisfied)
{
    std::optional<QString> hint;
    // A hint exists only for satisfaction, and only when the rule book has that text. Otherwise it
    // stays unset, which differs from an empty text.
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
    // The delete lambda holds just the API pointer and a copy of the id, so it needs neither the
    // tab nor the caller's charge when it runs after the question is answered.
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

// The text is kept beside the line so that errorText() can return it without asking the widget.
void DeskCompanyRegisters::setError(const QString& text)
{
    m_error = text;
    showMessageLine(m_errorLine, text);
}
