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
    rebuild();
    connect(m_model.get(), &IncorporationModel::changed, this, [this] {
        if (!m_model->checklist().isEmpty() && !m_showsResult)
            rebuild();
    });
}

IncorporationSheet::~IncorporationSheet() = default;

void IncorporationSheet::start()
{
    detached(this, m_model->open(), "incorporation sheet opening");
}

void IncorporationSheet::rebuild()
{
    IncorporationModel* model = m_model.get();
    PmSheet* sheet = nullptr;
    if (!model->checklist().isEmpty()) {
        m_showsResult = true;
        sheet = new PmSheet(QStringLiteral("Incorporation checklist — ") + model->name());
        auto* text = plainLabel(model->checklist(), Fonts::figtree(14), Palette::ink, sheet);
        text->setObjectName(QStringLiteral("Checklist"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        sheet->addContent(text);
        QHBoxLayout* footer = sheet->footer();
        footer->addStretch(1);
        auto* copy = new PmButton(QStringLiteral("Copy"), std::nullopt, false, false, false, sheet);
        copy->setObjectName(QStringLiteral("CopyButton"));
        Clipboard& clipboard = m_services.clipboard();
        connect(copy, &PlainPress::clicked, this, [model, &clipboard] { clipboard.setText(model->checklist()); });
        footer->addWidget(copy);
        auto* done = new PmButton(QStringLiteral("Done"), std::nullopt, true, false, false, sheet);
        connect(done, &PlainPress::clicked, sheet, [sheet] { sheet->closeButton()->click(); });
        footer->addWidget(done);
    } else {
        sheet = new PmSheet(QStringLiteral("Incorporate a company"), model->subtitle());
        auto* country = new PmCountrySelect(model->country(), sheet);
        auto* name = new PmInput(QString(), std::nullopt, false, sheet);
        name->setObjectName(QStringLiteral("ProposedName"));
        auto* type = new FormMenu(sheet);
        type->setObjectName(QStringLiteral("TypeMenu"));
        auto* capital = new PmInput(QString(), std::nullopt, false, sheet);
        capital->setObjectName(QStringLiteral("ShareCapital"));
        auto* capitalField = new PmField(QStringLiteral("Share capital"), capital, std::nullopt, false, sheet);
        auto* error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, sheet);
        error->setObjectName(QStringLiteral("ErrorLine"));
        sheet->addContent(country);
        sheet->addContent(new PmField(QStringLiteral("Proposed name"), name, std::nullopt, false, sheet));
        sheet->addContent(new PmField(QStringLiteral("Company type"), type, std::nullopt, false, sheet));
        sheet->addContent(capitalField);
        sheet->addContent(error);
        QHBoxLayout* footer = sheet->footer();
        footer->addStretch(1);
        auto* prepare = new PmButton(QStringLiteral("Prepare checklist"), std::nullopt, true, false, false, sheet);
        prepare->setObjectName(QStringLiteral("PrepareButton"));
        footer->addWidget(prepare);

        connect(country, &PmCountrySelect::countryPicked, model, &IncorporationModel::selectCountry);
        connect(name, &PmInput::textEdited, model, &IncorporationModel::setName);
        connect(type, &FormMenu::picked, model, &IncorporationModel::setType);
        connect(capital, &PmInput::textEdited, model, &IncorporationModel::setCapital);
        connect(prepare, &PlainPress::clicked, model, &IncorporationModel::prepare);
        const auto sync = [this, model, sheet, country, type, capitalField, error, prepare] {
            sheet->setSubtitle(model->subtitle());
            country->setJurisdictions([this] {
                QList<PmCountrySelect::Jurisdiction> list;
                for (const PelmarJurisdiction& j : m_services.jurisdictions().list())
                    list.append({j.code, j.name});
                return list;
            }());
            country->setCountry(model->country());
            const std::optional<PelmarJurisdiction> j = model->jurisdiction();
            QList<FormMenu::Entry> types;
            if (j) {
                for (const auto& t : j->companyTypes)
                    types.append({t.label, t.id});
            }
            type->setEntries(types);
            type->setValue(model->type());
            std::optional<QString> hint;
            if (j && j->texts.contains(QStringLiteral("share_capital_hint")))
                hint = j->texts.value(QStringLiteral("share_capital_hint"));
            capitalField->setHint(hint);
            if (model->capitalProblem())
                capitalField->showProblem(*model->capitalProblem());
            else
                capitalField->clearProblem();
            error->setText(model->error());
            error->setVisible(!model->error().isEmpty());
            prepare->setTitle(model->busy() ? QStringLiteral("Preparing…") : QStringLiteral("Prepare checklist"));
            prepare->setEnabled(model->canPrepare());
        };
        connect(model, &IncorporationModel::changed, sheet, sync);
        sync();
    }
    if (m_sheet) {
        layout()->removeWidget(m_sheet);
        m_sheet->hide();
        m_sheet->deleteLater();
    }
    m_sheet = sheet;
    sheet->setParent(this);
    sheet->castShadowFrom(this);
    layout()->addWidget(sheet);
    sheet->show();
    adjustSize();
}
