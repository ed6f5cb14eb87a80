/*
 * Shows two faces of one dialog, a form and then a checklist, both driven by an
 * IncorporationModel. Edits in the form go straight to the model, and its changed signal runs
 * showModel, which redraws the form or, once checklist text exists, swaps in the second face.
 * buildForm and buildChecklist create a sheet without a parent, and place adopts it and puts it on
 * screen. The owner calls start after construction to load what the form offers.
 */
#include "companies/views/IncorporationSheet.h"

#include "book/BookServices.h"
#include "book/PelmarJurisdictions.h"
#include "companies/ImportModels.h"
#include "ui/FormMenu.h"
#include "platform/Clipboard.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/PmCountrySelect.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

IncorporationSheet::IncorporationSheet(BookServices& services, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_model(std::make_unique<IncorporationModel>(services.pelmar(), services.jurisdictions()))
{
    setObjectName(QStringLiteral("IncorporationSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form must be built first: showModel writes to the menus, the error line and the button
    // that buildForm stores in members.
    m_form = buildForm();
    place(m_form);
    showModel();
    connect(m_model.get(), &IncorporationModel::changed, this, &IncorporationSheet::showModel);
}

// Kept out of the header, where IncorporationModel is incomplete and the unique_ptr could not
// delete it.
IncorporationSheet::~IncorporationSheet() = default;

void IncorporationSheet::start()
{
    // Runs detached, so the dialog is usable meanwhile and fills in as the model signals changes.
    detached(this, m_model->open(), "incorporation sheet opening");
}

PmSheet* IncorporationSheet::sheet() const
{
    return m_result ? m_result : m_form;
}

void IncorporationSheet::place(PmSheet* sheet)
{
    // Takes ownership of the sheet, which was built without a parent. A widget added to a parent
    // already on screen stays hidden until shown, hence the explicit show; adjustSize then fits
    // the dialog to the new face.
    sheet->setParent(this);
    sheet->castShadowFrom(this);
    layout()->addWidget(sheet);
    sheet->show();
    adjustSize();
}

// Builds the form and its connections but leaves the changing parts for showForm to fill. Only
// widgets that showForm updates are kept in members. The name and capital inputs stay local, so a
// redraw cannot overwrite what is being typed.
PmSheet* IncorporationSheet::buildForm()
{
    IncorporationModel* model = m_model.get();
    auto* sheet = new PmSheet(QStringLiteral("Incorporate a company"), model->subtitle());
    m_country = new PmCountrySelect(model->country(), sheet);
    auto* name = new PmInput(QString(), std::nullopt, false, sheet);
    name->setObjectName(QStringLiteral("ProposedName"));
    m_type = new FormMenu(sheet);
    m_type->setObjectName(QStringLiteral("TypeMenu"));
    auto* capital = new PmInput(QString(), std::nullopt, false, sheet);
    capital->setObjectName(QStringLiteral("ShareCapital"));
    m_capitalField = new PmField(QStringLiteral("Share capital"), capital, std::nullopt, false, sheet);
    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, sheet);
    m_error->setObjectName(QStringLiteral("ErrorLine"));
    sheet->addContent(m_country);
    sheet->addContent(new PmField(QStringLiteral("Proposed name"), name, std::nullopt, false, sheet));
    sheet->addContent(new PmField(QStringLiteral("Company type"), m_type, std::nullopt, false, sheet));
    sheet->addContent(m_capitalField);
    sheet->addContent(m_error);
    QHBoxLayout* footer = sheet->footer();
    footer->addStretch(1);
    m_prepare = new PmButton(QStringLiteral("Prepare checklist"), std::nullopt, true, false, false, sheet);
    m_prepare->setObjectName(QStringLiteral("PrepareButton"));
    footer->addWidget(m_prepare);

    connect(m_country, &PmCountrySelect::countryPicked, model, &IncorporationModel::selectCountry);
    connect(name, &PmInput::textEdited, model, &IncorporationModel::setName);
    connect(m_type, &FormMenu::picked, model, &IncorporationModel::setType);
    connect(capital, &PmInput::textEdited, model, &IncorporationModel::setCapital);
    connect(m_prepare, &PlainPress::clicked, model, &IncorporationModel::prepare);
    return sheet;
}

// Called once, when the first checklist text arrives. The title takes the proposed name as it is
// at that moment, while the label starts empty and is filled by showModel.
PmSheet* IncorporationSheet::buildChecklist()
{
    IncorporationModel* model = m_model.get();
    auto* sheet = new PmSheet(QStringLiteral("Incorporation checklist — ") + model->name());
    m_checklist = plainLabel(QString(), Fonts::figtree(14), Palette::ink, sheet);
    m_checklist->setObjectName(QStringLiteral("Checklist"));
    m_checklist->setWordWrap(true);
    m_checklist->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    sheet->addContent(m_checklist);
    QHBoxLayout* footer = sheet->footer();
    footer->addStretch(1);
    auto* copy = new PmButton(QStringLiteral("Copy"), std::nullopt, false, false, false, sheet);
    copy->setObjectName(QStringLiteral("CopyButton"));
    Clipboard& clipboard = m_services.clipboard();
    // Reads the model at the moment of the click, so it copies the current text and not the text
    // from when the button was made.
    connect(copy, &PlainPress::clicked, this, [model, &clipboard] { clipboard.setText(model->checklist()); });
    footer->addWidget(copy);
    auto* done = new PmButton(QStringLiteral("Done"), std::nullopt, true, false, false, sheet);
    connect(done, &PlainPress::clicked, sheet, [sheet] { sheet->closeButton()->click(); });
    footer->addWidget(done);
    return sheet;
}

void IncorporationSheet::showModel()
{
    if (m_model->checklist().isEmpty()) {
        showForm();
        return;
    }
    // The checklist replaces the form for good: the form stays behind it, hidden, with what was typed.
    if (!m_result) {
        // The form leaves the layout but stays a child of this widget, so the pointer in m_form
        // remains valid.
        m_form->hide();
        layout()->removeWidget(m_form);
        m_result = buildChecklist();
        place(m_result);
    }
    // Also sets the first text, since buildChecklist leaves the label empty.
    if (m_checklist->text() != m_model->checklist())
        m_checklist->setText(m_model->checklist());
}

// Copies the model into the form. It runs on each model change while there is no checklist, typing
// included, so the menus are compared before they are touched.
void IncorporationSheet::showForm()
{
    IncorporationModel* model = m_model.get();
    m_form->setSubtitle(model->subtitle());
    QList<PmCountrySelect::Jurisdiction> countries;
    QStringList countryKeys;
    // Codes and names go into one flat list for the comparison, for example "NG", "Nigeria", "ZA",
    // "South Africa". A renamed country therefore refills the menu just as an added one does.
    for (const PelmarJurisdiction& j : m_services.jurisdictions().list()) {
        countries.append({j.code, j.name});
        countryKeys << j.code << j.name;
    }
    // The menus are filled again only when what they offer changes, not at each key typed elsewhere.
    if (countryKeys != m_countries) {
        m_countries = countryKeys;
        m_country->setJurisdictions(countries);
    }
    // Follows the refill, so the entry to select is already in the menu.
    if (m_country->country() != model->country())
        m_country->setCountry(model->country());
    // Empty when the model has no jurisdiction to give. The type list is then empty too, which
    // clears a menu filled for an earlier country.
    const std::optional<PelmarJurisdiction> j = model->jurisdiction();
    QList<FormMenu::Entry> types;
    QStringList typeKeys;
    if (j) {
        for (const auto& t : j->companyTypes) {
            types.append({t.label, t.id});
            typeKeys << t.id << t.label;
        }
    }
    if (typeKeys != m_types) {
        m_types = typeKeys;
        m_type->setEntries(types);
    }
    if (m_type->value() != model->type())
        m_type->setValue(model->type());
    std::optional<QString> hint;
    // A missing key leaves the hint unset, which differs from passing an empty string.
    if (j && j->texts.contains(QStringLiteral("share_capital_hint")))
        hint = j->texts.value(QStringLiteral("share_capital_hint"));
    m_capitalField->setHint(hint);
    // Cleared explicitly when there is no problem, or the last one would stay under the field
    // after the amount was corrected.
    if (model->capitalProblem())
        m_capitalField->showProblem(*model->capitalProblem());
    else
        m_capitalField->clearProblem();
    showMessageLine(m_error, model->error());
    m_prepare->setTitle(model->busy() ? QStringLiteral("Preparing…") : QStringLiteral("Prepare checklist"));
    m_prepare->setEnabled(model->canPrepare());
}
