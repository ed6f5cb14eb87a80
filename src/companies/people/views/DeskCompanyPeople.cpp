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
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kDpTabSpacing = 14;
constexpr qreal kDpPeopleNoteSize = 13;
constexpr qreal kDpNoneInset = 16;

std::optional<QString> peopleRuleText(const std::optional<PelmarJurisdiction>& rules, const char* key)
{
    if (!rules)
        return std::nullopt;
    const auto it = rules->texts.constFind(QString::fromLatin1(key));
    return it == rules->texts.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> personEmailOf(const PelmarPerson& person)
{
    if (!person.meta)
        return std::nullopt;
    const auto it = person.meta->constFind(QStringLiteral("email"));
    return it == person.meta->cend() ? std::nullopt : it->text();
}
} // namespace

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
    m_errorLine = kitWrapped(QString(), Fonts::figtree(kDpPeopleNoteSize), Palette::danger, 0, this);
    m_errorLine->setObjectName(QStringLiteral("peopleError"));
    m_errorLine->hide();
    m_column->addWidget(m_errorLine);
    rebuild();
    // Kept across reloads: its list, note and copied link belong to the tab, not to the record.
    m_requests = new InfoRequestsCard(m_context, m_rules ? std::optional<QString>(m_rules->code) : std::nullopt, this);
    m_column->insertWidget(m_column->indexOf(m_errorLine), m_requests);
}

void DeskCompanyPeople::setDetail(const PelmarCompanyDetail& detail, std::optional<PelmarJurisdiction> rules)
{
    if (detail.people == m_people && rules == m_rules)
        return;
    m_people = detail.people;
    m_rules = std::move(rules);
    rebuild();
    m_requests->setJurisdictionCode(m_rules ? std::optional<QString>(m_rules->code) : std::nullopt);
}

void DeskCompanyPeople::rebuild()
{
    QVBoxLayout* column = newTabContent(this, kDpTabSpacing);
    QWidget* content = column->parentWidget();
    const QList<PelmarPerson> current = people::currentPeople(m_people);
    m_formerHeader = nullptr;
    m_formerRows = nullptr;
    if (current.isEmpty()) {
        column->addWidget(emptyState());
    } else {
        auto* read = new PmButton(QStringLiteral("Read status report"), DSIconName::upload);
        read->setObjectName(QStringLiteral("readReport"));
        connect(read, &PlainPress::clicked, this, &DeskCompanyPeople::openReadReport);
        auto* add = new PmButton(QStringLiteral("Add person"), DSIconName::plus, true);
        add->setObjectName(QStringLiteral("addPerson"));
        connect(add, &PlainPress::clicked, this, [this] { openAddPerson(); });
        column->addWidget(new SectionHeadRow(
            QString::number(current.size())
                + QStringLiteral(" people on the record \u00B7 the statutory registers update automatically."),
            {read, add}, content));
        for (const auto& [key, title] : people::peopleSections()) {
            if (QWidget* card = section(key, title))
                column->addWidget(card);
        }
        if (!people::pastPeople(m_people).isEmpty())
            column->addWidget(formerCard());
    }
    swapTabContent(m_column, m_content, content);
}

QWidget* DeskCompanyPeople::section(const QString& key, const QString& title)
{
    QList<PelmarPerson> members;
    const QList<PelmarPerson> current = people::currentPeople(m_people);
    for (const PelmarPerson& person : current) {
        if (person.role == key)
            members.append(person);
    }
    if (members.isEmpty() && key == QLatin1String("psc"))
        return nullptr;
    auto* add = new BarAddButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("add-") + key);
    connect(add, &PlainPress::clicked, this, [this, key] { openAddPerson(key); });
    auto* card = new BarCard(title, members.size(), std::nullopt, add);
    card->setObjectName(QStringLiteral("section-") + key);
    if (members.isEmpty()) {
        QString text = QStringLiteral("None on record.");
        if (key == QLatin1String("secretary")) {
            text = QStringLiteral("No secretary on record.");
            if (const auto rule = peopleRuleText(m_rules, "secretary_rule"))
                text += QLatin1Char(' ') + *rule;
        }
        auto* none = new QWidget;
        auto* box = new QVBoxLayout(none);
        const int inset = int(pt(kDpNoneInset));
        box->setContentsMargins(inset, inset, inset, inset);
        KitText* line = kitWrapped(text, Fonts::figtree(kDpPeopleNoteSize), Palette::muted, 0, none);
        line->setObjectName(QStringLiteral("none-") + key);
        box->addWidget(line);
        card->addContent(none);
        return card;
    }
    const double total = people::totalShares(current);
    bool first = true;
    for (const PelmarPerson& person : members) {
        const auto percent = key == QLatin1String("member") ? people::sharePercentText(person.shares(), total)
                                                            : std::nullopt;
        auto* row = new PersonRow(person, false, percent, !first, menuItems(person, key));
        row->setObjectName(QStringLiteral("person-") + person.id);
        card->addContent(row);
        first = false;
    }
    return card;
}

QWidget* DeskCompanyPeople::formerCard()
{
    const QList<PelmarPerson> past = people::pastPeople(m_people);
    auto* card = new PlainCard;
    card->setObjectName(QStringLiteral("formerPeople"));
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    m_formerHeader = new DisclosureHeader(
        QStringLiteral("Former officers and members (") + QString::number(past.size()) + QLatin1Char(')'), m_pastOpen,
        card);
    connect(m_formerHeader, &PlainPress::clicked, this, [this] { setPastOpen(!m_pastOpen); });
    column->addWidget(m_formerHeader);
    m_formerRows = new QWidget(card);
    auto* rows = new QVBoxLayout(m_formerRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const PelmarPerson& person : past) {
        // The first row's line is the one under the header.
        auto* row = new PersonRow(person, true, std::nullopt, true);
        row->setObjectName(QStringLiteral("former-") + person.id);
        rows->addWidget(row);
    }
    m_formerRows->setVisible(m_pastOpen);
    column->addWidget(m_formerRows);
    return card;
}

QWidget* DeskCompanyPeople::emptyState()
{
    auto* read = new PmButton(QStringLiteral("Read the status report"), DSIconName::upload, true);
    read->setObjectName(QStringLiteral("readReport"));
    connect(read, &PlainPress::clicked, this, &DeskCompanyPeople::openReadReport);
    auto* add = new PmButton(QStringLiteral("Add someone yourself"));
    add->setObjectName(QStringLiteral("addSomeone"));
    connect(add, &PlainPress::clicked, this, [this] { openAddPerson(); });
    QString text;
    if (const auto own = peopleRuleText(m_rules, "officers_empty"))
        text = *own;
    else
        text = QStringLiteral("Upload the company's ") + (m_rules ? m_rules->documents.officers : QStringLiteral("status report"))
               + QStringLiteral(" (PDF) and we'll read the officers \u2014 or add them one by one.");
    auto* empty = new PmEmpty(QStringLiteral("person.2"), QStringLiteral("Add the directors, secretary and shareholders"),
                              text, {read, add});
    empty->setObjectName(QStringLiteral("peopleEmpty"));
    return empty;
}

void DeskCompanyPeople::setPastOpen(bool open)
{
    m_pastOpen = open;
    if (m_formerHeader)
        m_formerHeader->setOpen(open);
    if (m_formerRows)
        m_formerRows->setVisible(open);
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

QList<PersonRow*> DeskCompanyPeople::rows() const
{
    QList<PersonRow*> out;
    if (!m_content)
        return out;
    for (PersonRow* row : m_content->findChildren<PersonRow*>()) {
        if (row->menu())
            out.append(row);
    }
    return out;
}

QList<PersonRow*> DeskCompanyPeople::formerRows() const
{
    return m_formerRows ? m_formerRows->findChildren<PersonRow*>() : QList<PersonRow*>();
}

PersonRow* DeskCompanyPeople::row(const QString& personId) const
{
    if (!m_content)
        return nullptr;
    for (PersonRow* row : m_content->findChildren<PersonRow*>()) {
        if (row->person().id == personId)
            return row;
    }
    return nullptr;
}

QList<RowMenu::Item> DeskCompanyPeople::menuItems(const PelmarPerson& person, const QString& key)
{
    QList<RowMenu::Item> items;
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
    if (m_context.confirm)
        items.append({QStringLiteral("Remove (added by mistake)"), true,
                      [self, person] { if (self) self->removePerson(person); }});
    return items;
}

void DeskCompanyPeople::openAddPerson(const std::optional<QString>& role)
{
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
    QCoro::Task<pelmar::CertificateOut> call = pelmar::personCertificate(api, id);
    co_return co_await call;
}

} // namespace

void DeskCompanyPeople::showCertificate(const PelmarPerson& person)
{
    // A document arriving late opens only if the user is still on the tab and has not opened or closed a dialog
    // meanwhile.
    const QPointer<DeskDialogs> dialogs(&m_context.dialogs);
    const DeskDialogs::Token before = m_context.dialogs.currentToken();
    BookServices* services = &m_context.services;
    auto open = [dialogs, before, services, companyId = m_context.companyId, name = person.name](pelmar::CertificateOut out) {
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

