/*
 * Provides the dialogs for preparing a filing pack and for marking a filing as filed.
 * PrepareFilingSheet swaps two steps in one layout: showKinds offers the kinds as tiles, choose
 * replaces them with a PrepareFilingForm, and the form's Back returns. The typed values (m_values)
 * and the last failure (m_lastError) belong to the sheet and so outlast a single step. A form left
 * while its request runs is hidden and kept as a child until settle collects its outcome;
 * meanwhile a new form waits. MarkFiledSheet is a single step that sends who filed, when and an
 * optional reference.
 */
#include "companies/filings/views/FilingSheets.h"

#include "book/CompanyCalls.h"
#include "book/views/CompanyPageParts.h"
#include "companies/people/PeopleTexts.h"
#include "platform/Clock.h"
#include "platform/TextTrim.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DateBox.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/PopupPlace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kFsText = 13;

// One filing kind of the first step: its label, then a chevron, on a white tile.
class FilingKindTile : public PlainPress {
public:
    FilingKindTile(const QString& label, QWidget* parent) : PlainPress(parent)
    {
        // The visible label is a child widget, so the button itself needs the name for assistive
        // tools.
        setAccessibleName(label);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(int(pt(12)), int(pt(11)), int(pt(12)), int(pt(11)));
        row->setSpacing(int(pt(8)));
        row->addWidget(kitWrapped(label, Fonts::figtree(13.5), Palette::ink, 0, this), 1);
        auto* chevron = new DSIcon(DSIconName::chevronRight, 14, 2, this);
        chevron->setColor(Palette::placeholder);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn half a unit inside the edge, so a tile of 100 by 40 gets a 99 by 39 card, centred,
        // with room for the outline.
        dsCardBackground(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), {Palette::white, Palette::line, pt(10)});
    }
};

// Looks up a text of the rule book by key. Without a rule book or without the key there is none,
// so the field that asked simply has no hint.
std::optional<QString> ruleText(const std::optional<PelmarJurisdiction>& rules, const QString& key)
{
    if (!rules)
        return std::nullopt;
    const auto it = rules->texts.constFind(key);
    if (it == rules->texts.cend())
        return std::nullopt;
    return *it;
}
} // namespace

// ---- Second step ----

PrepareFilingForm::PrepareFilingForm(PelmarAPI& api, const Clock& clock, QString companyId,
                                     const std::optional<PelmarJurisdiction>& rules,
                                     PelmarJurisdiction::FilingKind kind, filings::PrepareForm& form,
                                     const QStringList& people, Done done, QWidget* parent)
    : FormSheet(kind.label, std::nullopt, false, QStringLiteral("Prepare pack"), QStringLiteral("Preparing\u2026"),
                parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_kind(std::move(kind))
    , m_form(form)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("prepareFilingForm"));
    // The needs decide which fields exist, but the order on screen is the order of the blocks
    // below, not that of the list. The fields start from the form passed in, write edits to m_form
    // and, where kindReady looks at the value, refresh the primary button.
    const QList<QString>& needs = m_kind.needs;
    if (needs.isEmpty())
        addContent(kitWrapped(QStringLiteral("We fill the pack from the company record. Check it before you file."),
                              Fonts::figtree(kFsText), Palette::muted, 0));
    if (needs.contains(QStringLiteral("person"))) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(int(pt(8)));
        m_person = new PmInput();
        m_person->setText(m_form.person);
        line->addWidget(m_person, 1);
        if (!people.isEmpty()) {
            auto* menuButton = new PmButton(QStringLiteral("People"), DSIconName::chevronDown);
            menuButton->setObjectName(QStringLiteral("peopleMenu"));
            m_peopleMenu = new QMenu(this);
            for (const QString& name : people) {
                // Names are the service's text: "&" must not turn into a shortcut marker.
                QAction* action = m_peopleMenu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
                // The handler holds the plain name, not the menu's text with doubled "&": for "A &
                // B" the field gets "A & B". It also writes m_form itself instead of counting on
                // the field to report a text set from code.
                connect(action, &QAction::triggered, this, [this, name] {
                    m_person->setText(name);
                    m_form.person = name;
                    syncPrimary();
                });
            }
            connect(menuButton, &PlainPress::clicked, this, [this, menuButton] {
                popupUnder(m_peopleMenu, menuButton);
            });
            line->addWidget(menuButton, 0);
        }
        addContent(new PmField(QStringLiteral("Person"), row));
        connect(m_person, &PmInput::textEdited, this, [this](const QString& text) {
            m_form.person = text;
            syncPrimary();
        });
    }
    if (needs.contains(QStringLiteral("change"))) {
        m_change = new FormMenu({{QStringLiteral("appointed"), QStringLiteral("Appointed")},
                                 {QStringLiteral("resigned"), QStringLiteral("Resigned")},
                                 {QStringLiteral("removed"), QStringLiteral("Removed")}},
                                m_form.change);
        m_change->setAccessibleName(QStringLiteral("Change"));
        addContent(new PmField(QStringLiteral("Change"), m_change));
        // No refresh of the button here: kindReady does not look at the change, which has a value
        // from the start.
        connect(m_change, &FormMenu::picked, this, [this](const QString& id) { m_form.change = id; });
    }
    if (needs.contains(QStringLiteral("detail"))) {
        m_detail = new PmTextArea(56, false);
        m_detail->setText(m_form.detail);
        addContent(new PmField(m_kind.detail.value_or(QStringLiteral("Details")), m_detail));
        connect(m_detail, &PmTextArea::textEdited, this, [this](const QString& text) {
            m_form.detail = text;
            syncPrimary();
        });
    }
    if (needs.contains(QStringLiteral("effective"))) {
        // The clock is passed by address and not copied, so it has to outlive this form.
        m_effective = new FutureDateBox(m_form.effective, &clock);
        addContent(new PmField(QStringLiteral("Effective date"), m_effective,
                               QStringLiteral("Sets the ") + filings::registryName(rules)
                                   + QStringLiteral(" deadline for this filing")));
        connect(m_effective, &DateBox::picked, this, [this](const QString& day) {
            m_form.effective = day;
            syncPrimary();
        });
    }
    addErrorLine();
    // Back leads the footer; this step has no Cancel (the sheet's close control leaves).
    m_back = new PmButton(QStringLiteral("Back"), std::nullopt, false, true);
    m_back->setObjectName(QStringLiteral("filingBack"));
    // Position 0 puts Back before the buttons the footer already has.
    footer()->insertWidget(0, m_back);
    cancelButton()->hide();
    connect(m_back, &PlainPress::clicked, this, &PrepareFilingForm::back);
    connect(primaryButton(), &PlainPress::clicked, this, &PrepareFilingForm::prepare);
    // The form may come with values typed before a Back, so the button can be ready without a new
    // edit.
    syncPrimary();
}

bool PrepareFilingForm::ready() const
{
    // Waiting means that a form left earlier still has a request running; until it ends, this one
    // may not send, however complete it is.
    return !m_waiting && filings::kindReady(m_kind, m_form);
}

void PrepareFilingForm::setWaiting(bool waiting)
{
    m_waiting = waiting;
    syncPrimary();
}

void PrepareFilingForm::prepare()
{
    // Tested again here, so that a second press during a request, or a call while the form is
    // incomplete, sends nothing.
    if (busy() || !ready())
        return;
    pelmar::FilingBody body = filings::prepareBody(m_kind, m_form);
    // The body is built from the values at this moment; later edits do not reach the request.
    run(pelmar::prepareFiling(m_api, m_companyId, std::move(body)), m_done);
}

// ---- The two steps ----

PrepareFilingSheet::PrepareFilingSheet(PelmarAPI& api, const Clock& clock, QString companyId,
                                       std::optional<PelmarJurisdiction> rules, QStringList people,
                                       FormSheet::Done done, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_clock(clock)
    , m_companyId(std::move(companyId))
    , m_rules(std::move(rules))
    , m_people(std::move(people))
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("prepareFilingSheet"));
    // showKinds adds to this layout, so it has to exist before the first call.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    showKinds();
}

// Shows the first step, both at the start and on Back. It builds a new set of tiles, then takes
// the previous step out of the layout: an idle form is deleted, a busy one is only hidden, so that
// its request can finish.
void PrepareFilingSheet::showKinds()
{
    // The failure line stays until the next send starts, also across Back.
    if (m_formSheet && !m_formSheet->busy())
        m_lastError = m_formSheet->errorText();
    auto* sheet = new PmSheet(QStringLiteral("Prepare a filing"),
                              QStringLiteral("Choose what you're filing with ")
                                  + filings::registryName(m_rules, QStringLiteral("the registry")) + QLatin1Char('.'),
                              false, this);
    sheet->setObjectName(QStringLiteral("filingKinds"));
    // Without a rule book there are no groups, and the sheet shows only its heading and the
    // failure line.
    for (const auto& [group, kinds] : filings::kindGroups(m_rules)) {
        auto* block = new QWidget;
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(int(pt(8)));
        column->addWidget(kitLine(group, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, block));
        auto* grid = new QGridLayout;
        grid->setSpacing(int(pt(6)));
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            auto* tile = new FilingKindTile(kinds.at(i).label, block);
            tile->setObjectName(QStringLiteral("kind-") + kinds.at(i).id);
            // The groups are a temporary list that is gone after the loop, so the handler needs
            // its own copy of the kind.
            const PelmarJurisdiction::FilingKind kind = kinds.at(i);
            connect(tile, &PlainPress::clicked, this, [this, kind] { choose(kind); });
            // Two columns, filled row by row: tile 3 goes to row 1, column 1, counting from 0.
            grid->addWidget(tile, int(i / 2), int(i % 2));
        }
        column->addLayout(grid);
        sheet->addContent(block);
    }
    // choose clears m_chooser, so after Back there is no old chooser; this covers a call while the
    // tiles are up.
    PmSheet* old = m_chooser;
    m_chooser = sheet;
    if (old && old != sheet) {
        m_layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    if (m_formSheet) {
        m_layout->removeWidget(m_formSheet);
        m_formSheet->hide();
        if (m_formSheet->busy()) {
            // Back while preparing: the request goes on out of sight and its outcome still counts.
            connect(m_formSheet, &FormSheet::busyChanged, this, [this, form = m_formSheet](bool busy) {
                if (!busy)
                    settle(form);
            });
        } else {
            // Back is a signal of this very form, so deleting it at once would destroy the sender
            // while its signal is still being handled.
            m_formSheet->deleteLater();
        }
        // From here on the sheet no longer counts the form as the current step. The handler above
        // keeps its own pointer to it, and packRunning still finds it among the children.
        m_formSheet = nullptr;
    }
    // The failure line belongs to this chooser and goes with it; choose therefore clears the
    // pointer.
    m_kindsError = kitWrapped(QString(), Fonts::figtree(kFsText), Palette::danger, 0, sheet);
    m_kindsError->setObjectName(QStringLiteral("kindsError"));
    sheet->addContent(m_kindsError);
    showMessageLine(m_kindsError, m_lastError);
    m_layout->addWidget(sheet);
    sheet->castShadowFrom(this);
}

void PrepareFilingSheet::settle(PrepareFilingForm* form)
{
    // A success has closed the dialog by now; a failure is shown on the step that is up.
    const QString failure = form->errorText();
    // The failure text has been copied by now, so the form can be let go.
    dropLater(form);
    if (!failure.isEmpty())
        m_lastError = failure;
    if (m_formSheet) {
        // Asked again instead of just ending the wait, because another form left earlier may still
        // be busy.
        m_formSheet->setWaiting(packRunning());
        if (!failure.isEmpty())
            m_formSheet->keepError(failure);
    } else if (m_kindsError) {
        // No form is up, so the failure goes on the tiles' own line.
        showMessageLine(m_kindsError, m_lastError);
    }
}

void PrepareFilingSheet::choose(const PelmarJurisdiction::FilingKind& kind)
{
    // The sheet is the parent, which is how packRunning finds the form later. m_values is the same
    // for all kinds, so a person typed for one kind is already there when another is chosen.
    auto* form = new PrepareFilingForm(m_api, m_clock, m_companyId, m_rules, kind, m_values, m_people, m_done, this);
    // A failure from an earlier attempt moves on to the new form.
    if (!m_lastError.isEmpty())
        form->keepError(m_lastError);
    // m_formSheet is still null after Back, and the new form is not busy yet, so this counts just
    // the forms that were left while sending.
    form->setWaiting(packRunning());
    connect(form, &PrepareFilingForm::back, this, &PrepareFilingSheet::showKinds);
    // The label is a child of the chooser removed below; a pointer kept here would dangle.
    m_kindsError = nullptr;
    if (m_chooser) {
        m_layout->removeWidget(m_chooser);
        m_chooser->hide();
        // choose runs from a click on a tile inside the chooser, so the deletion has to wait until
        // that click has been handled.
        m_chooser->deleteLater();
        m_chooser = nullptr;
    }
    m_formSheet = form;
    m_layout->addWidget(form);
    form->castShadowFrom(this);
}

bool PrepareFilingSheet::packRunning() const
{
    // Hidden forms stay direct children of the sheet while they send. The form on screen is left
    // out because it checks its own busy state before sending.
    for (const PrepareFilingForm* form : findChildren<PrepareFilingForm*>(Qt::FindDirectChildrenOnly)) {
        if (form != m_formSheet && form->busy())
            return true;
    }
    return false;
}

QList<PlainPress*> PrepareFilingSheet::kindTiles() const
{
    QList<PlainPress*> out;
    if (!m_chooser)
        return out;
    // The tile class has no Q_OBJECT and cannot be searched for by its own type, so the search
    // takes the base class and the name prefix picks the tiles.
    for (PlainPress* press : m_chooser->findChildren<PlainPress*>()) {
        if (press->objectName().startsWith(QStringLiteral("kind-")))
            out.append(press);
    }
    return out;
}

// ---- Mark filed ----

MarkFiledSheet::MarkFiledSheet(PelmarAPI& api, const Clock& clock, PelmarFiling filing, const QString& label,
                               const std::optional<PelmarJurisdiction>& rules, Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Mark as filed"), label, false, QStringLiteral("Mark filed"),
                QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_filing(std::move(filing))
    , m_done(std::move(done))
    , m_on(people::todayISO(clock))
{
    setObjectName(QStringLiteral("markFiledSheet"));
    m_by = new PmInput();
    // The hint comes from the rule book, if it has one for this field.
    m_byField = new PmField(QStringLiteral("Filed by"), m_by, ruleText(rules, QStringLiteral("filed_by_hint")));
    addContent(m_byField);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(pt(12)));
    // Starts at the day in m_on, today by the clock, so there is a date to send even if the box is
    // never touched.
    m_date = new DateBox(m_on, &clock);
    line->addWidget(new PmField(QStringLiteral("Date filed"), m_date), 1, Qt::AlignTop);
    m_ref = new PmInput(QStringLiteral("Optional"));
    m_refField = new PmField(rules ? rules->registry + QStringLiteral(" reference") : QStringLiteral("Registry reference"),
                             m_ref);
    line->addWidget(m_refField, 1, Qt::AlignTop);
    addContent(row);
    // Shown for this one kind; the note only informs, and the request is the same for other kinds.
    if (m_filing.kind == QLatin1String("annual_return"))
        addContent(kitWrapped(QStringLiteral("This updates the latest annual return year on the record."),
                              Fonts::figtree(kFsText), Palette::muted, 0));
    addErrorLine();
    // The name is the one field that decides whether the sheet can be sent, so only its edits
    // refresh the button.
    connect(m_by, &PmInput::textEdited, this, [this] { syncPrimary(); });
    connect(m_date, &DateBox::picked, this, [this](const QString& day) { m_on = day; });
    connect(primaryButton(), &PlainPress::clicked, this, &MarkFiledSheet::mark);
    syncPrimary();
}

bool MarkFiledSheet::ready() const
{
    // A name of spaces or tabs alone counts as empty; markFiledBody trims the same way before
    // sending.
    return !trimSpacesAndTabs(m_by->text()).isEmpty();
}

void MarkFiledSheet::mark()
{
    if (busy() || !ready())
        return;
    const QString id = m_filing.id;
    // Name and reference are read from their fields at this point, while the day comes from m_on,
    // which follows the date box.
    run(pelmar::markFiled(m_api, id, filings::markFiledBody(m_by->text(), m_on, m_ref->text())), m_done);
}
