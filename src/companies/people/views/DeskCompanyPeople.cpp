/*
 * Shows a company's people as a tab: current people in a card per role, former ones in a card that
 * opens and closes, or an empty state, with the information requests and an error line below.
 * setDetail() takes a new record and calls showPeople(), which chooses the parts by key and lets
 * showRows() fill them; the m_steps timer calls showRows() again until everyone has a row. Buttons
 * and row menus open sheets in m_context.dialogs, handing them m_context.onChanged where they
 * change the record. Certificate and removal failures end up in setError().
 */
#include "companies/people/views/DeskCompanyPeople.h"

#include "book/BookServices.h"
#include "book/PeopleCalls.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/RecordTabParts.h"
#include "companies/people/PeopleTexts.h"
#include "companies/people/views/InfoRequestsCard.h"
#include "companies/people/views/PersonRow.h"
#include "companies/people/views/PersonSheets.h"
#include "companies/people/views/ReadReportSheet.h"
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
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr qreal kDpTabSpacing = 14;
constexpr qreal kDpPeopleNoteSize = 13;
constexpr qreal kDpNoneInset = 16;
// Rows made at once, more than a tall screen shows; the rest follow in steps a turn of the event loop apart, so a
// record of thousands opens on its first screen and the window answers while the others arrive.
constexpr int kDpRowsAtOnce = 40;
constexpr int kDpRowsPerStep = 80;

std::optional<QString> peopleRuleText(const std::optional<PelmarJurisdiction>& rules, const char* key)
{
    if (!rules)
        return std::nullopt;
    const auto it = rules->texts.constFind(QString::fromLatin1(key));
    return it == rules->texts.cend() ? std::nullopt : std::optional<QString>(*it);
}

// menuItems() uses this to choose between "Email: …" and "Add email"; no meta, no key and no text
// all mean there is no email.
std::optional<QString> personEmailOf(const PelmarPerson& person)
{
    if (!person.meta)
        return std::nullopt;
    const auto it = person.meta->constFind(QStringLiteral("email"));
    return it == person.meta->cend() ? std::nullopt : it->text();
}
} // namespace

// A role's card: its people, each row kept by id, or the line saying there is nobody.
class PeopleRoleCard : public BarCard {
public:
    PeopleRoleCard(const QString& key, const QString& title, QWidget* add, QWidget* parent)
        : BarCard(title, 0, std::nullopt, add, parent)
    {
        setObjectName(QStringLiteral("section-") + key);
        auto* rows = new QVBoxLayout;
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // The rows get a layout of their own, apart from the "none" line added below, so KeyedRows
        // manages only person rows.
        body()->addLayout(rows);
        m_rows = std::make_unique<KeyedRows<PersonRow>>(rows);
        m_none = new QWidget(this);
        auto* box = new QVBoxLayout(m_none);
        const int inset = int(pt(kDpNoneInset));
        box->setContentsMargins(inset, inset, inset, inset);
        m_noneLine = kitWrapped(QString(), Fonts::figtree(kDpPeopleNoteSize), Palette::muted, 0, m_none);
        m_noneLine->setObjectName(QStringLiteral("none-") + key);
        box->addWidget(m_noneLine);
        addContent(m_none);
    }

    KeyedRows<PersonRow>& rows() const { return *m_rows; }
    // Empty while the card has people.
    void setNone(const QString& text)
    {
        m_noneLine->setText(text);
        m_none->setVisible(!text.isEmpty());
    }

private:
    std::unique_ptr<KeyedRows<PersonRow>> m_rows;
    QWidget* m_none;
    KitText* m_noneLine;
};

// The former officers and members under a header that opens and closes their list, each row kept by id.
class FormerPeopleCard : public PlainCard {
public:
    FormerPeopleCard(bool open, std::function<void()> toggle, QWidget* parent) : PlainCard(parent)
    {
        setObjectName(QStringLiteral("formerPeople"));
        // Relies on PlainCard having a QVBoxLayout as its layout; the static_cast does not check
        // this.
        auto* column = static_cast<QVBoxLayout*>(layout());
        header = new DisclosureHeader(QString(), open, this);
        connect(header, &PlainPress::clicked, this, std::move(toggle));
        column->addWidget(header);
        list = new QWidget(this);
        auto* rowsColumn = new QVBoxLayout(list);
        rowsColumn->setContentsMargins(0, 0, 0, 0);
        rowsColumn->setSpacing(0);
        rows = std::make_unique<KeyedRows<PersonRow>>(rowsColumn);
        list->setVisible(open);
        column->addWidget(list);
    }

    DisclosureHeader* header;
    QWidget* list;
    std::unique_ptr<KeyedRows<PersonRow>> rows;
};

// The failure callbacks of m_certificate and m_removals write to m_errorLine, which is made at the
// end of this constructor, so neither may be run before then.
DeskCompanyPeople::DeskCompanyPeople(CompanyTabContext context, const PelmarCompanyDetail& detail,
                                     std::optional<PelmarJurisdiction> rules, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_people(detail.people)
    , m_rules(std::move(rules))
    , m_certificate(LatestAction::Options{{}, UserError::somethingWentWrong(), [this](const QString& failure) { setError(failure); }})
    , m_removals([this](const QString& failure) { setError(failure); })
{
    setObjectName(QStringLiteral("companyPeople"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(int(pt(kDpTabSpacing)));
    // The parts sit in a widget of their own so that showRows() can switch off their layout
    // without touching the requests card or the error line.
    m_body = new QWidget(this);
    auto* parts = new QVBoxLayout(m_body);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(int(pt(kDpTabSpacing)));
    m_parts = std::make_unique<KeyedRows<QWidget>>(parts);
    m_column->addWidget(m_body);
    // Fires once per start, when the event loop comes round again, which gives input and painting
    // a turn between steps. showRows() starts it again while rows are missing.
    m_steps.setSingleShot(true);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, [this] { showRows(kDpRowsPerStep, false); });
    // The people first, as they show above the requests: a tab made on its own keeps the Tab order it is made in.
    showPeople();
    // Kept across reloads: its list, note and copied link belong to the tab, not to the record.
    m_requests = new InfoRequestsCard(m_context, m_rules ? std::optional<QString>(m_rules->code) : std::nullopt, this);
    m_column->addWidget(m_requests);
    m_errorLine = kitWrapped(QString(), Fonts::figtree(kDpPeopleNoteSize), Palette::danger, 0, this);
    m_errorLine->setObjectName(QStringLiteral("peopleError"));
    m_errorLine->hide();
    m_column->addWidget(m_errorLine);
}

DeskCompanyPeople::~DeskCompanyPeople() = default;

void DeskCompanyPeople::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    // A reload with the same people and rules leaves the rows alone and does not disturb steps
    // still waiting.
    if (detail.people == m_people && rules == m_rules)
        return;
    m_people = detail.people;
    m_rules = std::move(rules);
    showPeople();
    // Done here and not in showPeople(), because the constructor calls that before m_requests
    // exists.
    m_requests->setJurisdictionCode(m_rules ? std::optional<QString>(m_rules->code) : std::nullopt);
}

void DeskCompanyPeople::showPeople()
{
    const QList<PelmarPerson> current = people::currentPeople(m_people);
    const QList<PelmarPerson> past = people::pastPeople(m_people);
    // The parts by what they show: the empty state by its words, the rest by what they are.
    QStringList keys;
    // Without current people the empty state is the only part; the former card is added only in
    // the other branch.
    if (current.isEmpty()) {
        keys << QStringLiteral("empty:") + emptyText();
    } else {
        keys << QStringLiteral("head");
        for (const auto& [key, title] : people::peopleSections()) {
            const bool anyone = std::any_of(current.cbegin(), current.cend(),
                                            [&key](const PelmarPerson& person) { return person.role == key; });
            // Only the psc card goes away when nobody holds the role. The other sections stay,
            // with their "none" line and their Add button.
            if (anyone || key != QLatin1String("psc"))
                keys << QStringLiteral("section-") + key;
        }
        if (!past.isEmpty())
            keys << QStringLiteral("former");
    }
    // The update callback is empty because kept parts are refreshed elsewhere: the head and former
    // titles just below, the role cards in showRows(). The empty state carries its words in its
    // key, so changed words ask for a new part.
    m_parts->show(
        keys, [](const QString& key) { return key; }, [this](const QString& key) { return makePart(key); },
        [](QWidget&, const QString&) {});
    if (m_head)
        m_head->setText(QString::number(current.size())
                        + QStringLiteral(" people on the record \u00B7 the statutory registers update automatically."));
    if (m_former)
        m_former->header->setTitle(QStringLiteral("Former officers and members (") + QString::number(past.size())
                                   + QLatin1Char(')'));
    // The record may have changed, so this pass also updates the rows that exist; the timed steps
    // only add.
    showRows(kDpRowsAtOnce, true);
}

namespace {
// `people` as far as they are shown: those with a row already, and new ones while `made` is under `most`.
QList<PelmarPerson> shownSoFar(const QList<PelmarPerson>& people, const KeyedRows<PersonRow>& rows, int& made, int most)
{
    QSet<QString> kept;
    kept.reserve(rows.rows().size());
    for (const PersonRow* row : rows.rows())
        kept.insert(row->person().id);
    QList<PelmarPerson> shown;
    shown.reserve(people.size());
    for (const PelmarPerson& person : people) {
        // A person with a row stays whatever the count, so a later pass never drops one. With
        // `most` 40, `made` 39 and people a, b, c of whom a has a row: a is shown at no cost, b
        // raises `made` to 40, and c waits for the next step.
        if (kept.contains(person.id) || made < most) {
            made += kept.contains(person.id) ? 0 : 1;
            shown.append(person);
        }
    }
    return shown;
}
} // namespace

// Adds at most `newRows` rows over all cards together. With 200 people and no rows yet, the first
// pass makes 40, the next brings them to 120 and the third to 200, after which the timer is not
// started again.
void DeskCompanyPeople::showRows(int newRows, bool update)
{
    m_steps.stop();
    // The cards take their rows, then the tab is laid out once: not again as each card's first new row shows.
    QLayout* parts = m_body->layout();
    // Only a layout found enabled is switched off, so the end of this method does not switch on
    // one that was disabled before the call.
    const bool waits = m_body->isVisible() && parts->isEnabled();
    if (waits)
        parts->setEnabled(false);
    const QList<PelmarPerson> current = people::currentPeople(m_people);
    int made = 0;
    // In the loop showRole() stands before `&& whole` on purpose: the other way round, the first
    // incomplete card would stop the later ones from getting their count, "none" line and updates.
    bool whole = true;
    for (const auto& [key, title] : people::peopleSections()) {
        // The row is null for a section that is not shown. The cast holds because makePart() makes
        // a PeopleRoleCard for each "section-" key.
        if (auto* card = static_cast<PeopleRoleCard*>(m_parts->row(QStringLiteral("section-") + key)))
            whole = showRole(*card, key, current, made, newRows, update) && whole;
    }
    if (m_former) {
        const QList<PelmarPerson> past = people::pastPeople(m_people);
        // `made` carries on from the role cards, so former people get only what those left of this
        // pass's allowance, possibly nothing until a later step.
        const QList<PelmarPerson> shown = shownSoFar(past, *m_former->rows, made, newRows);
        whole = whole && shown.size() == past.size();
        m_former->rows->show(
            shown, [](const PelmarPerson& person) { return person.id; },
            [this](const PelmarPerson& person) {
                // The first row's line is the one under the header.
                auto* row = new PersonRow(person, true, std::nullopt, true, {}, m_former->list);
                row->setObjectName(QStringLiteral("former-") + person.id);
                return row;
            },
            [update](PersonRow& row, const PelmarPerson& person) {
                if (update)
                    row.setPerson(person, std::nullopt, true);
            });
    }
    if (waits) {
        parts->setEnabled(true);
        // Enabling the layout does not by itself arrange the rows added meanwhile; activate() does
        // so now, once for all cards.
        parts->activate();
    }
    if (!whole)
        m_steps.start();
}

// Makes the part for a key from showPeople(). A key that matches no earlier branch is taken as
// "section-" plus a role, so a new kind of key needs its branch above that.
QWidget* DeskCompanyPeople::makePart(const QString& key)
{
    if (key.startsWith(QLatin1String("empty:")))
        return emptyState();
    if (key == QLatin1String("head")) {
        auto* read = new PmButton(QStringLiteral("Read status report"), DSIconName::upload);
        read->setObjectName(QStringLiteral("readReport"));
        connect(read, &PlainPress::clicked, this, &DeskCompanyPeople::openReadReport);
        auto* add = new PmButton(QStringLiteral("Add person"), DSIconName::plus, true);
        add->setObjectName(QStringLiteral("addPerson"));
        connect(add, &PlainPress::clicked, this, [this] { openAddPerson(); });
        // The title is empty here because showPeople() sets it with the current count right after
        // the parts are shown.
        m_head = new SectionHeadRow(QString(), {read, add}, m_body);
        return m_head;
    }
    if (key == QLatin1String("former")) {
        // The open state belongs to the tab, so a card made anew opens as the last one was left.
        // The callback reads m_pastOpen at the click, not when the card is made.
        m_former = new FormerPeopleCard(
            m_pastOpen, [this] { setPastOpen(!m_pastOpen); }, m_body);
        return m_former;
    }
    // Cuts the 8 characters of the prefix: "section-member" becomes "member".
    const QString role = key.mid(QStringLiteral("section-").size());
    QString title;
    for (const auto& [sectionKey, sectionTitle] : people::peopleSections()) {
        if (sectionKey == role)
            title = sectionTitle;
    }
    auto* add = new BarAddButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("add-") + role);
    connect(add, &PlainPress::clicked, this, [this, role] { openAddPerson(role); });
    return new PeopleRoleCard(role, title, add, m_body);
}

// Fills one role's card and returns whether everyone in the role now has a row. `made` is shared
// with the other cards and goes up by the new rows made here.
bool DeskCompanyPeople::showRole(PeopleRoleCard& card, const QString& key, const QList<PelmarPerson>& current,
                                 int& made, int newRows, bool update)
{
    QList<PelmarPerson> members;
    for (const PelmarPerson& person : current) {
        if (person.role == key)
            members.append(person);
    }
    // The count is of everyone in the role, even while some of the rows are still to come.
    card.setCount(members.size());
    QString none;
    if (members.isEmpty()) {
        none = QStringLiteral("None on record.");
        if (key == QLatin1String("secretary")) {
            none = QStringLiteral("No secretary on record.");
            if (const auto rule = peopleRuleText(m_rules, "secretary_rule"))
                none += QLatin1Char(' ') + *rule;
        }
    }
    card.setNone(none);
    // Taken from all current people and not from the rows shown so far, so percentages stay the
    // same while further rows arrive.
    const double total = people::totalShares(current);
    const auto percentOf = [&key, total](const PelmarPerson& person) {
        return key == QLatin1String("member") ? people::sharePercentText(person.shares(), total) : std::nullopt;
    };
    // The first row has no line above it: the card's bar draws one.
    const auto first = [&members](const PelmarPerson& person) { return person.id == members.constFirst().id; };
    const QList<PelmarPerson> shown = shownSoFar(members, card.rows(), made, newRows);
    // The callbacks see only people out of `members`, so constFirst() in first() has an element to
    // return. They capture locals by reference and must not be kept beyond this call.
    card.rows().show(
        shown, [](const PelmarPerson& person) { return person.id; },
        [&](const PelmarPerson& person) {
            auto* row = new PersonRow(person, false, percentOf(person), !first(person), menuItems(person, key), &card);
            row->setObjectName(QStringLiteral("person-") + person.id);
            return row;
        },
        [&](PersonRow& row, const PelmarPerson& person) {
            // A step adds rows to the record as it was: the rows it has are as they should be.
            if (update)
                row.setPerson(person, percentOf(person), !first(person), menuItems(person, key));
        });
    // `shown` is a subset of `members`, so equal sizes mean nobody is left out.
    return shown.size() == members.size();
}

QString DeskCompanyPeople::emptyText() const
{
    // A text from the rules replaces the whole sentence; otherwise only the document's name
    // varies, with "status report" when there are no rules. showPeople() also builds the part's
    // key from this result.
    if (const auto own = peopleRuleText(m_rules, "officers_empty"))
        return *own;
    return QStringLiteral("Upload the company's ")
        + (m_rules ? m_rules->documents.officers : QStringLiteral("status report"))
        + QStringLiteral(" (PDF) and we'll read the officers \u2014 or add them one by one.");
}

QWidget* DeskCompanyPeople::emptyState()
{
    auto* read = new PmButton(QStringLiteral("Read the status report"), DSIconName::upload, true);
    read->setObjectName(QStringLiteral("readReport"));
    connect(read, &PlainPress::clicked, this, &DeskCompanyPeople::openReadReport);
    auto* add = new PmButton(QStringLiteral("Add someone yourself"));
    add->setObjectName(QStringLiteral("addSomeone"));
    connect(add, &PlainPress::clicked, this, [this] { openAddPerson(); });
    auto* empty
        = new PmEmpty(QStringLiteral("person.2"), QStringLiteral("Add the directors, secretary and shareholders"),
                      emptyText(), {read, add}, m_body);
    empty->setObjectName(QStringLiteral("peopleEmpty"));
    return empty;
}

void DeskCompanyPeople::setPastOpen(bool open)
{
    // Stored even without a card, so that makePart() can use it when one is made.
    m_pastOpen = open;
    if (m_former) {
        m_former->header->setOpen(open);
        m_former->list->setVisible(open);
    }
}

DisclosureHeader* DeskCompanyPeople::formerHeader() const
{
    return m_former ? m_former->header : nullptr;
}

QString DeskCompanyPeople::errorText() const
{
    return m_error;
}

void DeskCompanyPeople::setError(const QString& text)
{
    m_error = text;
    showMessageLine(m_errorLine, text);
}

// In section order, and only the rows made so far: while steps are waiting, the list is shorter
// than the record.
QList<PersonRow*> DeskCompanyPeople::rows() const
{
    QList<PersonRow*> out;
    for (const auto& [key, title] : people::peopleSections()) {
        if (auto* card = static_cast<PeopleRoleCard*>(m_parts->row(QStringLiteral("section-") + key)))
            out += card->rows().rows();
    }
    return out;
}

QList<PersonRow*> DeskCompanyPeople::formerRows() const
{
    return m_former ? m_former->rows->rows() : QList<PersonRow*>();
}

// Looks through current rows first, then former ones. Null can also mean that the person is on the
// record but their row has not been made yet.
PersonRow* DeskCompanyPeople::row(const QString& personId) const
{
    for (const QList<PersonRow*>& list : {rows(), formerRows()}) {
        for (PersonRow* row : list) {
            if (row->person().id == personId)
                return row;
        }
    }
    return nullptr;
}

QList<RowMenu::Item> DeskCompanyPeople::menuItems(const PelmarPerson& person, const QString& key)
{
    QList<RowMenu::Item> items;
    // Each action holds a guarded pointer to the tab and its own copy of the person, so one chosen
    // after the tab is gone does nothing, and none depends on the caller's reference.
    const QPointer<DeskCompanyPeople> self(this);
    const bool member = key == QLatin1String("member");
    if (member) {
        items.append({QStringLiteral("Transfer shares"), false, [self, person] { if (self) self->openTransfer(person); }});
        items.append({QStringLiteral("Share certificate"), false, [self, person] { if (self) self->showCertificate(person); }});
    }
    if (people::isOfficerRole(key)) {
        const auto email = personEmailOf(person);
        items.append({email ? QStringLiteral("Email: ") + *email : QStringLiteral("Add email"), false,
                      [self, person] { if (self) self->openEmail(person); }});
    }
    items.append({member ? QStringLiteral("Record exit") : QStringLiteral("Record resignation"), false,
                  [self, person] { if (self) self->openCease(person); }});
    // Removal is offered only when there is a way to ask for confirmation, which removePerson()
    // needs.
    if (m_context.confirm)
        items.append({QStringLiteral("Remove (added by mistake)"), true,
                      [self, person] { if (self) self->removePerson(person); }});
    return items;
}

void DeskCompanyPeople::openAddPerson(const std::optional<QString>& role)
{
    // Tells the sheet whether the record has anyone current: "existing" for the first person
    // entered, "new" once there is somebody. Former people do not count.
    const bool anyone = !people::currentPeople(m_people).isEmpty();
    m_context.dialogs.open(new AddPersonSheet(m_context.services.pelmar(), m_context.services.clock(),
                                              m_context.companyId, m_rules, m_context.onChanged, role,
                                              anyone ? QStringLiteral("new") : QStringLiteral("existing")));
}

void DeskCompanyPeople::openReadReport()
{
    m_context.dialogs.open(new ReadReportSheet(m_context.services.pelmar(), m_context.services.filePanels(),
                                               &m_context.services.jurisdictions(), m_context.companyId, m_rules,
                                               m_context.onChanged));
}

void DeskCompanyPeople::openTransfer(const PelmarPerson& person)
{
    // The other current members, without the person transferring, so nobody is offered as the
    // recipient of their own shares.
    QList<PelmarPerson> members;
    for (const PelmarPerson& other : people::currentPeople(m_people)) {
        if (other.role == QLatin1String("member") && other.id != person.id)
            members.append(other);
    }
    m_context.dialogs.open(new TransferSharesSheet(m_context.services.pelmar(), m_context.services.clock(), person,
                                                   members, m_rules, m_context.onChanged));
}

void DeskCompanyPeople::openEmail(const PelmarPerson& person)
{
    m_context.dialogs.open(
        new PersonEmailSheet(m_context.services.pelmar(), m_context.companyId, person, m_context.onChanged));
}

void DeskCompanyPeople::openCease(const PelmarPerson& person)
{
    m_context.dialogs.open(new CeasePersonSheet(m_context.services.pelmar(), m_context.services.clock(), person,
                                                m_rules, m_context.onChanged));
}

namespace {
// The calls check the id as they are made: made in here, a refused id fails like any other failure.
QCoro::Task<pelmar::CertificateOut> personCertificateCall(PelmarAPI& api, QString id)
{
    // `id` is a parameter by value and lives in the coroutine's frame, so it lasts through the
    // wait even if the person it came from is gone.
    QCoro::Task<pelmar::CertificateOut> call = pelmar::personCertificate(api, id);
    co_return co_await call;
}

} // namespace

void DeskCompanyPeople::showCertificate(const PelmarPerson& person)
{
    // A document arriving late opens only if the user is still on the tab and has not opened or closed a dialog
    // meanwhile.
    const QPointer<DeskDialogs> dialogs(&m_context.dialogs);
    // Taken before the request starts, so that any difference when the document arrives shows that
    // the dialogs changed in between.
    const DeskDialogs::Token before = m_context.dialogs.currentToken();
    BookServices* services = &m_context.services;
    // Company id and name are copied into the callback, since `person` is a reference that may not
    // last until the reply.
    auto open = [dialogs, before, services, companyId = m_context.companyId,
                 name = person.name](pelmar::CertificateOut out) {
        // The pointer is tested first because the token can be read only from dialogs that still
        // exist.
        if (!dialogs || dialogs->currentToken() != before)
            return;
        CompanyDocSheet::Document document{QStringLiteral("Share certificate \u2014 ") + name, out.certificate,
                                           companyId, QStringLiteral("share_certificate")};
        dialogs->open(new CompanyDocSheet(std::move(document), services->pelmar(), services->filePanels(),
                                          services->clipboard()));
    };
    detached(this, m_certificate.run(this, personCertificateCall(services->pelmar(), person.id), std::move(open)),
             "share certificate");
}

void DeskCompanyPeople::removePerson(const PelmarPerson& person)
{
    // The API pointer, callback and id are copied out so that the delete call needs neither the
    // tab nor `person`, which may be gone by the time the user answers.
    PelmarAPI* api = &m_context.services.pelmar();
    const CompanyTabContext::Reload onChanged = m_context.onChanged;
    const QString id = person.id;
    const QString message = QStringLiteral("Remove ") + person.name
                            + QStringLiteral(" from the record? Use \u201CRecord resignation\u201D if they left office.");
    detached(&m_context.dialogs,
             EntryRemovals::confirmThenRemove(this, &m_removals, m_context.confirm, message, id,
                                              [api, id] { return pelmar::deletePerson(*api, id); }, onChanged),
             "remove person");
}

