/*
 * Builds and submits four forms about a company's people: adding someone, recording that they
 * leave office, transferring their shares and changing their e-mail address. Each constructor lays
 * out the fields and connects the primary button to a submit method, which refuses to start while
 * the sheet is busy, then hands a service call and the caller's done callback to run(). The add
 * form keeps its answers in m_form, which the signal handlers fill and everything else reads. The
 * transfer and e-mail forms read their text inputs directly when needed, while the picked date of
 * the cease and transfer forms lives in m_on, starting at today.
 */
#include "companies/people/views/PersonSheets.h"

#include "book/PeopleCalls.h"
#include "book/views/CompanyPageParts.h"
#include "companies/people/PeopleActions.h"
#include "platform/EmailAddress.h"
#include "platform/TextTrim.h"
#include "ui/DateBox.h"
#include "ui/FieldLeft.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PopupPlace.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {
constexpr qreal kPsPersonSheetNoteSize = 13;

// Looks up one of the jurisdiction's own wordings. Having no rules and having rules without this
// key both give nullopt, so callers pass the result on as a hint or skip the note without telling
// the two apart.
std::optional<QString> personRuleText(const std::optional<PelmarJurisdiction>& rules, const char* key)
{
    if (!rules)
        return std::nullopt;
    const auto it = rules->texts.constFind(QString::fromLatin1(key));
    if (it == rules->texts.cend())
        return std::nullopt;
    return *it;
}

// Keeps the order of the pairs. The first half of each pair is the id that picked() later hands
// back and the form stores, the second is the label.
QList<Segmented::Option> segmentOptions(const QList<QPair<QString, QString>>& pairs)
{
    QList<Segmented::Option> out;
    for (const auto& [id, label] : pairs)
        out.append({id, label});
    return out;
}

// Both widgets get the same stretch, so they share the width equally. They are aligned to the top
// so that a hint appearing under one field does not shift the other. The layout makes the new row
// their parent, and the row itself has no parent until the caller adds it somewhere.
QWidget* personSideBySide(QWidget* a, QWidget* b)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pt(12)));
    layout->addWidget(a, 1, Qt::AlignTop);
    layout->addWidget(b, 1, Qt::AlignTop);
    return row;
}
} // namespace

// ---- Add a person ----

AddPersonSheet::AddPersonSheet(PelmarAPI& api, const Clock& clock, QString companyId,
                               std::optional<PelmarJurisdiction> rules, Done done, const std::optional<QString>& role,
                               const QString& isNew, QWidget* parent)
    : FormSheet(QStringLiteral("Add a person"), std::nullopt, false, QStringLiteral("Add"),
                QStringLiteral("Adding\u2026"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_rules(std::move(rules))
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("addPersonSheet"));
    // Set before the controls are built, because the role and appointment choices below take their
    // starting selection from m_form. Without a role from the caller the form starts at director.
    m_form.role = role.value_or(QStringLiteral("director"));
    m_form.isNew = isNew;

    // These ids are more than labels: sync() compares the role with "member" and "psc", and
    // people::isOfficerRole() is asked about the same string, so renaming one here means changing
    // those too.
    m_role = new Segmented(segmentOptions({{QStringLiteral("director"), QStringLiteral("Director")},
                                    {QStringLiteral("secretary"), QStringLiteral("Secretary")},
                                    {QStringLiteral("member"), QStringLiteral("Shareholder")},
                                    {QStringLiteral("psc"), QStringLiteral("PSC")}}),
                           m_form.role, SegmentedLook::company());
    addContent(new PmField(QStringLiteral("Role"), m_role));
    m_name = new PmInput(QStringLiteral("As on the register"));
    addContent(new PmField(QStringLiteral("Full name"), m_name));
    m_isNew = new Segmented(segmentOptions({{QStringLiteral("existing"), QStringLiteral("Already in office")},
                                     {QStringLiteral("new"), QStringLiteral("New appointment")}}),
                            m_form.isNew, SegmentedLook::company());
    m_isNewField = new PmField(QStringLiteral("Is this a new appointment?"), m_isNew);
    addContent(m_isNewField);
    // Starts without a date, unlike the leaving and transfer sheets, which begin at today. The
    // user has to supply one, and sync() decides when to say so.
    m_date = new DateBox(QString(), &clock);
    m_dateField = new PmField(QStringLiteral("Appointed on"), m_date);
    addContent(m_dateField);
    m_email = new PmInput(QStringLiteral("name@example.com"));
    m_emailField = new PmField(QStringLiteral("Email"), m_email,
                               QStringLiteral("For the board portal invite and voting reminders"));
    addContent(m_emailField);
    m_shares = new PmInput();
    m_sharesField = new PmField(QStringLiteral("Shares held"), m_shares);
    m_class = new FormMenu({{QStringLiteral("ordinary"), QStringLiteral("Ordinary")},
                            {QStringLiteral("preference"), QStringLiteral("Preference")}},
                           m_form.shareClass);
    m_class->setAccessibleName(QStringLiteral("Class"));
    // Shares and class sit in one row widget, so sync() shows or hides the pair with a single
    // call.
    m_memberRow = personSideBySide(m_sharesField, new PmField(QStringLiteral("Class"), m_class));
    addContent(m_memberRow);
    m_interest = new PmInput();
    m_interestField = new PmField(QStringLiteral("Nature of control"), m_interest,
                                  QStringLiteral("e.g. holds more than 25% of shares"));
    addContent(m_interestField);
    addErrorLine();

    // Handlers store the new value first and call sync() second: sync() reads m_form, not the
    // widgets, and would otherwise work from the previous answer.
    connect(m_role, &Segmented::picked, this, [this](const QVariant& value) {
        m_form.role = value.toString();
        sync();
    });
    connect(m_isNew, &Segmented::picked, this, [this](const QVariant& value) {
        m_form.isNew = value.toString();
        sync();
    });
    connect(m_name, &PmInput::textEdited, this, [this](const QString& text) {
        m_form.name = text;
        sync();
    });
    connect(m_date, &DateBox::picked, this, [this](const QString& value) {
        m_form.since = value;
        sync();
    });
    // Nothing here sets m_dateLeft back, so after the first visit to the date field a date problem
    // is shown there for as long as it lasts.
    followFieldLeft(m_date, [this] {
        m_dateLeft = true;
        sync();
    });
    // Only stored while typing. The address is checked in add(), so a half-typed one is not
    // reported as wrong.
    connect(m_email, &PmInput::textEdited, this, [this](const QString& text) { m_form.email = text; });
    connect(m_shares, &PmInput::textEdited, this, [this](const QString& text) {
        m_form.shares = text;
        sync();
    });
    connect(m_class, &FormMenu::picked, this, [this](const QString& id) { m_form.shareClass = id; });
    connect(m_interest, &PmInput::textEdited, this, [this](const QString& text) { m_form.interest = text; });
    connect(primaryButton(), &PlainPress::clicked, this, &AddPersonSheet::add);
    // Brings the fields in line with the starting role. It has to come after all of them are
    // created, since sync() uses nearly every field pointer.
    sync();
}

bool AddPersonSheet::ready() const
{
    return people::canAddPerson(m_form);
}

// Derives the visible fields, labels, hints and problems afresh from m_form, so it can be called
// after any change. With role "member", for instance, the shares row appears, the date reads
// "Member since" and the nature of control is hidden. Hiding a field does not clear its answer:
// text typed under one role stays in m_form and is there again when the user switches back.
void AddPersonSheet::sync()
{
    const bool officer = people::isOfficerRole(m_form.role);
    const bool member = m_form.role == QLatin1String("member");
    m_isNewField->setVisible(officer);
    m_emailField->setVisible(officer);
    m_memberRow->setVisible(member);
    m_interestField->setVisible(m_form.role == QLatin1String("psc"));
    m_dateField->setLabel(member ? QStringLiteral("Member since") : QStringLiteral("Appointed on"));
    m_dateField->setHint(officer && m_form.isNew == QLatin1String("new") ? personRuleText(m_rules, "officer_new_hint")
                                                                        : std::nullopt);
    // One result drives both the hint and the invalid mark, so the two cannot disagree.
    const auto hint = people::addPersonSharesHint(m_form);
    m_sharesField->setHint(hint, true);
    m_shares->setInvalid(hint.has_value());
    // A missing date is said at its field once the user has been past it or has named the person: Add waits for it.
    const auto dateProblem = people::addPersonDateProblem(m_form);
    // With no date and the field not yet visited, a name of two spaces trims to nothing and the
    // problem stays hidden; typing "A" brings it up.
    if (dateProblem && (m_dateLeft || !trimSpacesAndTabs(m_form.name).isEmpty()))
        m_dateField->showProblem(*dateProblem);
    else
        m_dateField->clearProblem();
    syncPrimary();
}

void AddPersonSheet::add()
{
    if (busy() || !ready())
        return;
    // An address the portal invite could never reach is refused at its field, before anything is sent.
    if (const auto problem = optionalEmailProblem(trimSpacesAndTabs(m_form.email));
        problem && people::isOfficerRole(m_form.role)) {
        // Reached for officer roles only. For other roles the e-mail field is hidden, and an
        // address left over from an earlier choice would stop the form with a message nobody can
        // see.
        m_emailField->showProblem(*problem);
        return;
    }
    PelmarPersonIn person = people::addPersonBody(m_form);
    // m_done is passed without being moved, so the sheet still holds it if the form has to be
    // submitted again.
    run(pelmar::addPerson(m_api, m_companyId, std::move(person)), m_done);
}

// ---- Leaving office ----

CeasePersonSheet::CeasePersonSheet(PelmarAPI& api, const Clock& clock, PelmarPerson person,
                                   std::optional<PelmarJurisdiction> rules, Done done, QWidget* parent)
    : FormSheet(person.name + QStringLiteral(" leaves office"), std::nullopt, false, QStringLiteral("Record"),
                QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_person(std::move(person))
    , m_done(std::move(done))
    , m_on(people::todayISO(clock))
{
    // The base class read the name for the title before the person was moved into m_person. From
    // here on only m_person may be used.
    setObjectName(QStringLiteral("ceasePersonSheet"));
    m_date = new DateBox(m_on, &clock);
    const bool officer = people::isOfficerRole(m_person.role);
    m_field = new PmField(QStringLiteral("Effective date"), m_date,
                          officer ? personRuleText(rules, "officer_cease_hint") : std::nullopt);
    addContent(m_field);
    addErrorLine();
    // m_on already holds today, so recording without touching the date sends today's date.
    connect(m_date, &DateBox::picked, this, [this](const QString& value) {
        m_on = value;
        syncPrimary();
    });
    connect(primaryButton(), &PlainPress::clicked, this, &CeasePersonSheet::record);
    syncPrimary();
}

void CeasePersonSheet::record()
{
    if (busy() || !ready())
        return;
    const QString id = m_person.id;
    run(pelmar::ceasePerson(m_api, id, pelmar::CeaseBody{m_on}), m_done);
}

// ---- Share transfer ----

TransferSharesSheet::TransferSharesSheet(PelmarAPI& api, const Clock& clock, PelmarPerson person,
                                         QList<PelmarPerson> members, std::optional<PelmarJurisdiction> rules,
                                         Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Transfer shares"), std::nullopt, false, QStringLiteral("Transfer"),
                QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_person(std::move(person))
    , m_done(std::move(done))
    , m_held(m_person.shares().value_or(0))
    , m_on(people::todayISO(clock))
{
    // m_held is computed from m_person in the initialiser list, so the class must declare m_person
    // before it. A person without a share count is taken to hold 0.
    setObjectName(QStringLiteral("transferSharesSheet"));
    setSubtitle(m_person.name + QStringLiteral(" holds ") + people::shareCountText(m_held) + QStringLiteral(" shares"));
    auto* toRow = new QWidget;
    auto* toLayout = new QHBoxLayout(toRow);
    toLayout->setContentsMargins(0, 0, 0, 0);
    toLayout->setSpacing(int(pt(8)));
    m_to = new PmInput();
    toLayout->addWidget(m_to, 1);
    // Without members there is nothing to pick from, and the input stands alone.
    if (!members.isEmpty()) {
        m_members = new PmButton(QStringLiteral("Shareholders"), DSIconName::chevronDown);
        m_members->setObjectName(QStringLiteral("shareholdersMenu"));
        m_membersMenu = new QMenu(this);
        for (const PelmarPerson& member : members) {
            const QString name = member.name;
            // Names are the service's text: "&" must not turn into a shortcut marker.
            QAction* action = m_membersMenu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // The name is captured by value because the list is gone once the constructor returns.
            // The field gets the plain name: "A & B" is written "A && B" in the menu only. sync()
            // is called by hand because textEdited, in Qt's line edits, reports typing and not
            // setText().
            connect(action, &QAction::triggered, this, [this, name] {
                m_to->setText(name);
                sync();
            });
        }
        connect(m_members, &PlainPress::clicked, this, [this] {
            popupUnder(m_membersMenu, m_members);
        });
        toLayout->addWidget(m_members, 0);
    }
    addContent(new PmField(QStringLiteral("To"), toRow, QStringLiteral("An existing shareholder, or type a new name")));
    m_shares = new PmInput();
    m_sharesField = new PmField(QStringLiteral("Number of shares"), m_shares);
    m_date = new DateBox(m_on, &clock);
    addContent(personSideBySide(m_sharesField, new PmField(QStringLiteral("Date"), m_date)));
    if (const auto note = personRuleText(rules, "transfer_note"))
        addContent(kitWrapped(*note, Fonts::figtree(kPsPersonSheetNoteSize), Palette::muted, 0));
    addErrorLine();
    connect(m_to, &PmInput::textEdited, this, &TransferSharesSheet::sync);
    connect(m_shares, &PmInput::textEdited, this, &TransferSharesSheet::sync);
    // Needs no sync(): neither ready() nor the shares hint depends on the date.
    connect(m_date, &DateBox::picked, this, [this](const QString& value) { m_on = value; });
    connect(primaryButton(), &PlainPress::clicked, this, &TransferSharesSheet::transfer);
    sync();
}

bool TransferSharesSheet::ready() const
{
    return people::canTransfer(m_shares->text(), m_held, m_to->text());
}

void TransferSharesSheet::sync()
{
    const auto hint = people::transferSharesHint(m_shares->text(), m_held);
    m_sharesField->setHint(hint, true);
    m_shares->setInvalid(hint.has_value());
    syncPrimary();
}

void TransferSharesSheet::transfer()
{
    if (busy() || !ready())
        return;
    const QString id = m_person.id;
    // Dereferencing the number relies on ready() having just accepted the same text; on an empty
    // optional it would be undefined behaviour. The recipient travels as a trimmed name, so
    // picking a shareholder from the menu and typing that name send the same body.
    pelmar::TransferBody body{trimSpacesAndTabs(m_to->text()), *people::readNumber(m_shares->text()), m_on};
    run(pelmar::transferShares(m_api, id, std::move(body)), m_done);
}

// ---- E-mail ----

PersonEmailSheet::PersonEmailSheet(PelmarAPI& api, QString companyId, PelmarPerson person, Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Email \u2014 ") + person.name, std::nullopt, false, QStringLiteral("Save"),
                QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_person(std::move(person))
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("personEmailSheet"));
    m_email = new PmInput();
    // The field opens with the address on record. It stays empty when the person has no meta, no
    // "email" entry, or an entry that is not text.
    if (m_person.meta) {
        const auto it = m_person.meta->constFind(QStringLiteral("email"));
        if (it != m_person.meta->cend())
            m_email->setText(it->text().value_or(QString()));
    }
    addContent(new PmField(QStringLiteral("Email"), m_email,
                           QStringLiteral("Used for the board portal invite and voting reminders")));
    addErrorLine();
    connect(primaryButton(), &PlainPress::clicked, this, &PersonEmailSheet::save);
    syncPrimary();
}

void PersonEmailSheet::save()
{
    if (busy())
        return;
    if (const auto problem = optionalEmailProblem(trimSpacesAndTabs(m_email->text()))) {
        // The constructor kept no pointer to the field, so it is found again from its input.
        fieldHolding(m_email)->showProblem(*problem);
        return;
    }
    run(people::saveEmail(m_api, m_companyId, m_person.id, m_email->text()), m_done);
}
