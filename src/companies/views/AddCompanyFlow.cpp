#include "companies/views/AddCompanyFlow.h"

#include "book/BookServices.h"
#include "book/PelmarJurisdictions.h"
#include "companies/AddCompanyModels.h"
#include "companies/CompanyText.h"
#include "companies/views/CheckRow.h"
#include "ui/FormMenu.h"
#include "platform/Detached.h"
#include "platform/DisplayDates.h"
#include "platform/FilePanels.h"
#include "ui/DSIcon.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/PmButton.h"
#include "ui/PmCountrySelect.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/RoundedBlock.h"
#include "ui/Segmented.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QWidget* notice(const QString& text, QColor color, QColor fill, QWidget* parent)
{
    auto* block = new RoundedBlock(fill, std::nullopt, 10, parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(int(pt(12)), int(pt(10)), int(pt(12)), int(pt(10)));
    layout->addWidget(kitWrapped(text, Fonts::figtree(13), color, 0, block));
    return block;
}

KitText* errorLine(QWidget* parent)
{
    auto* line = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, parent);
    line->setObjectName(QStringLiteral("ErrorLine"));
    line->hide();
    return line;
}

QList<PmCountrySelect::Jurisdiction> countryEntries(const PelmarJurisdictions& store)
{
    QList<PmCountrySelect::Jurisdiction> list;
    for (const PelmarJurisdiction& j : store.list())
        list.append({j.code, j.name});
    return list;
}

// The find step's search button: a spinner while busy, else the search icon, and "Find" or "Search".
class SearchButton : public PlainPress {
public:
    explicit SearchButton(QWidget* parent) : PlainPress(parent) { setFixedHeight(int(pt(48))); }
    void set(const QString& title, bool busy)
    {
        m_title = title;
        m_busy = busy;
        setAccessibleName(title);
        setFixedWidth(int(pt(20) * 2 + pt(16) + pt(7) + QFontMetricsF(Fonts::figtree(15, QFont::Medium)).horizontalAdvance(title) + 2));
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(painter.opacity() * (isEnabled() ? 1.0 : 0.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(QRectF(rect()), pt(12), pt(12));
        const qreal top = (height() - pt(16)) / 2;
        if (m_busy) {
            painter.setPen(QPen(Palette::white, 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(QRectF(pt(20) + 1, top + 1, pt(14), pt(14)), 90 * 16, 270 * 16);
        } else {
            paintDSIcon(painter, DSIconName::search, QPointF(pt(20), top), pt(16), 2, Palette::white);
        }
        painter.setFont(Fonts::figtree(15, QFont::Medium));
        painter.setPen(Palette::white);
        painter.drawText(QRectF(pt(20) + pt(16) + pt(7), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }

private:
    QString m_title;
    bool m_busy = false;
};

// One registry hit: name over number and registration date, an "Inactive" badge, a chevron.
class HitRow : public PlainPress {
public:
    HitRow(const PelmarRegistryHit& hit, const QString& shortLabel, QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("Hit-") + hit.rcNumber);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(int(pt(14)), int(pt(10)), int(pt(14)), int(pt(10)));
        row->setSpacing(int(pt(10)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(2)));
        texts->addWidget(kitLine(hit.name, Fonts::figtree(14, QFont::DemiBold), Palette::ink, this));
        QString line = shortLabel + QLatin1Char(' ') + hit.rcNumber;
        if (hit.registrationDate)
            line += QStringLiteral(" · Registered ") + companies::displayDay(*hit.registrationDate);
        texts->addWidget(kitLine(line, Fonts::figtree(12.5), Palette::muted, this));
        row->addLayout(texts, 1);
        if (hit.status == QStringLiteral("inactive")) {
            auto* badge = new RoundedBlock(Palette::fillSoft, std::nullopt, 6, this);
            badge->setFixedHeight(int(pt(20)));
            auto* badgeRow = new QHBoxLayout(badge);
            badgeRow->setContentsMargins(int(pt(7)), 0, int(pt(7)), 0);
            badgeRow->addWidget(kitLine(QStringLiteral("Inactive"), Fonts::figtree(11, QFont::DemiBold), Palette::muted, badge));
            row->addWidget(badge);
        }
        auto* chevron = new DSIcon(DSIconName::chevronRight, 16, 2, this);
        chevron->setColor(Palette::muted);
        row->addWidget(chevron);
        setAccessibleName(hit.name);
    }
};

// The details step's sections, top to bottom.
namespace addcompany {

// The registry record being confirmed: its head (icon, name, number, source), its facts, and a notice when it is
// already on the book or inactive.
QHBoxLayout* recordHead(const DetailsStepModel& model, const PelmarJurisdiction& j, QWidget* panel)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(int(pt(12)));
    auto* tile = new RoundedBlock(Palette::cobaltSoft, std::nullopt, 10, panel);
    tile->setFixedSize(int(pt(40)), int(pt(40)));
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new DSIcon(DSIconName::building, 20, 1.75, tile);
    icon->setColor(Palette::cobalt);
    tileLayout->addWidget(icon, 0, Qt::AlignCenter);
    head->addWidget(tile);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(int(pt(2)));
    titles->addWidget(kitLine(model.recordTitle(), Fonts::figtree(16, QFont::DemiBold), Palette::ink, panel));
    const QString number = model.recordHas(QStringLiteral("rc_number")) ? model.recordFact(QStringLiteral("rc_number")) : model.rc();
    titles->addWidget(kitLine(j.number.shortName + QLatin1Char(' ') + number, Fonts::figtree(13), Palette::muted, panel));
    head->addLayout(titles, 1);
    auto* chip = new RoundedBlock(Palette::tealSoft, std::nullopt, 6, panel);
    chip->setFixedHeight(int(pt(20)));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(int(pt(7)), 0, int(pt(7)), 0);
    chipRow->addWidget(kitLine(QStringLiteral("From ") + j.registry, Fonts::figtree(11, QFont::DemiBold), Palette::teal, chip));
    head->addWidget(chip, 0, Qt::AlignVCenter);
    return head;
}

QGridLayout* recordFacts(const DetailsStepModel& model, const PelmarJurisdiction& j, QWidget* panel)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(int(pt(16)));
    grid->setVerticalSpacing(int(pt(6)));
    int gridRow = 0;
    const auto addRow = [&](const QString& label, QWidget* value) {
        grid->addWidget(kitLine(label, Fonts::figtree(13), Palette::muted, panel), gridRow, 0);
        grid->addWidget(value, gridRow, 1);
        ++gridRow;
    };
    const auto valueText = [panel](const QString& text) { return kitLine(text, Fonts::figtree(13), Palette::ink, panel); };
    if (model.recordHas(QStringLiteral("incorporation_date")))
        addRow(QStringLiteral("Registered"), valueText(companies::displayDay(model.recordFact(QStringLiteral("incorporation_date")))));
    if (model.recordHas(QStringLiteral("company_type"))) {
        const QString type = model.recordFact(QStringLiteral("company_type"));
        addRow(QStringLiteral("Type"), valueText(j.companyTypeLabel(type).value_or(type)));
    }
    const bool inactive = model.recordInactive();
    addRow(QStringLiteral("Status on ") + j.registry,
           kitLine(inactive ? QStringLiteral("Inactive") : QStringLiteral("Active"),
                   Fonts::figtree(13, QFont::DemiBold), inactive ? Palette::status::due : Palette::teal, panel));
    if (model.recordHas(QStringLiteral("nature_of_business")))
        addRow(QStringLiteral("Business"), valueText(model.recordFact(QStringLiteral("nature_of_business"))));
    grid->setColumnStretch(1, 1);
    return grid;
}

QWidget* recordPanel(const DetailsStepModel& model, const PelmarJurisdiction& j, QWidget* parent)
{
    auto* panel = new RoundedBlock(Palette::canvas, Palette::line, 14, parent);
    panel->setObjectName(QStringLiteral("RecordPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(int(pt(16)), int(pt(16)), int(pt(16)), int(pt(16)));
    column->setSpacing(int(pt(12)));
    column->addLayout(recordHead(model, j, panel));
    column->addLayout(recordFacts(model, j, panel));
    if (model.record()->existingCompanyId)
        column->addWidget(notice(QStringLiteral("This company is already on your book."), Palette::inkSoft, Palette::cobaltSoft, panel));
    else if (model.recordInactive())
        column->addWidget(notice(
            j.registry
                + QStringLiteral(" lists this company as inactive. You can still add it to work on its filings."),
            Palette::status::due, Palette::status::dueFill, panel));
    return panel;
}

// "Fill from a document" and what was read from it.
QWidget* documentRow(DetailsStepModel* model, FilePanels& panels, QWidget* parent)
{
    auto* docRow = new QWidget(parent);
    auto* docLayout = new QHBoxLayout(docRow);
    docLayout->setContentsMargins(0, 0, 0, 0);
    docLayout->setSpacing(int(pt(10)));
    auto* docButton = new PmButton(QStringLiteral("Fill from a document"), DSIconName::upload, false, false, false, docRow);
    docButton->setObjectName(QStringLiteral("DocumentButton"));
    docLayout->addWidget(docButton);
    auto* docLine = kitWrapped(model->documentLine(), Fonts::figtree(13), Palette::muted, 0, docRow);
    docLine->setObjectName(QStringLiteral("DocumentLine"));
    docLayout->addWidget(docLine, 1);
    QPointer<DetailsStepModel> step(model);
    QObject::connect(docButton, &PlainPress::clicked, model, [step, &panels] {
        if (!step || step->reading())
            return;
        const auto choose = [](QPointer<DetailsStepModel> step, FilePanels& panels) -> QCoro::Task<> {
            const QString title = QStringLiteral("Choose a registry document");
            const QStringList filters{QStringLiteral("Registry documents (*.pdf *.docx *.doc *.txt *.rtf)")};
            auto picking = panels.chooseOpenPaths(title, filters, false);
            const QStringList paths = co_await std::move(picking);
            if (step && !paths.isEmpty())
                step->readDocument(paths.first());
        };
        detached(step, choose(step, panels), "registry document choice");
    });
    QObject::connect(model, &DetailsStepModel::changed, docRow, [model, docLine, docButton] {
        docLine->setText(model->documentLine());
        docButton->setTitle(model->reading() ? QStringLiteral("Reading…") : QStringLiteral("Fill from a document"));
        docButton->setEnabled(!model->reading());
    });
    return docRow;
}

QWidget* nameField(DetailsStepModel* model, const PelmarJurisdiction& j, QWidget* parent)
{
    auto* nameInput = new PmInput(j.texts.value(QStringLiteral("name_placeholder")), std::nullopt, false, parent);
    nameInput->setObjectName(QStringLiteral("NameInput"));
    auto* field = new PmField(QStringLiteral("Registered name"), nameInput, std::nullopt, false, parent);
    QObject::connect(nameInput, &PmInput::textEdited, model, &DetailsStepModel::setName);
    QObject::connect(model, &DetailsStepModel::changed, field, [model, nameInput] {
        if (nameInput->text() != model->name())
            nameInput->setText(model->name());
    });
    return field;
}

// The registration number, checked against the country's pattern as it is typed, beside the date registered.
QWidget* numberAndDate(DetailsStepModel* model, const PelmarJurisdiction& j, const Clock& clock, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(int(pt(12)));
    auto* numberInput = new PmInput(j.number.placeholder, std::nullopt, false, pair);
    numberInput->setObjectName(QStringLiteral("NumberInput"));
    numberInput->setText(model->rcManual());
    auto* numberField = new PmField(j.number.label, numberInput, std::nullopt, false, pair);
    pairRow->addWidget(numberField, 1, Qt::AlignTop);
    QObject::connect(numberInput, &PmInput::textEdited, model, &DetailsStepModel::setRcManual);
    auto* dateBox = new DateBox(QString(), &clock, pair);
    dateBox->setObjectName(QStringLiteral("RegisteredBox"));
    pairRow->addWidget(new PmField(QStringLiteral("Date registered"), dateBox, std::nullopt, false, pair), 1, Qt::AlignTop);
    QObject::connect(dateBox, &DateBox::picked, model, &DetailsStepModel::setRegistered);
    const QString example = j.number.placeholder;
    QObject::connect(model, &DetailsStepModel::changed, pair, [model, numberInput, numberField, dateBox, example] {
        if (numberInput->text() != model->rcManual())
            numberInput->setText(model->rcManual());
        if (dateBox->value() != model->registered())
            dateBox->setValue(model->registered());
        const bool valid = model->numberIsValid();
        numberInput->setInvalid(!valid);
        if (valid)
            numberField->setHint(std::nullopt);
        else
            numberField->setHint(QStringLiteral("Expected a number like ") + example, true);
    });
    return pair;
}

QWidget* typeField(DetailsStepModel* model, const PelmarJurisdiction& j, QWidget* parent)
{
    auto* typeMenu = new FormMenu(parent);
    typeMenu->setObjectName(QStringLiteral("TypeMenu"));
    QList<FormMenu::Entry> types;
    for (const auto& type : j.companyTypes)
        types.append({type.label, type.id});
    typeMenu->setEntries(types);
    typeMenu->setValue(model->type());
    QObject::connect(typeMenu, &FormMenu::picked, model, &DetailsStepModel::setType);
    QObject::connect(model, &DetailsStepModel::changed, typeMenu, [model, typeMenu] { typeMenu->setValue(model->type()); });
    return new PmField(QStringLiteral("Company type"), typeMenu, std::nullopt, false, parent);
}

// The answer control of one question: the last AGM's date (or none held), the last return's year, the financial
// year end as typed, else yes, no or not sure.
QWidget* answerControl(DetailsStepModel* model, const QString& key, const Clock& clock, QWidget* parent)
{
    if (key == QLatin1String("last_agm_date")) {
        auto* content = new QWidget(parent);
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(12)));
        auto* box = new DateBox(model->answer(key), &clock, content);
        box->setObjectName(QStringLiteral("Answer-") + key);
        box->setEnabled(!model->noAgm());
        row->addWidget(box, 1);
        auto* none = new CheckRow(QStringLiteral("None held yet"), model->noAgm(), content);
        none->setObjectName(QStringLiteral("NoAgm"));
        row->addWidget(none, 0, Qt::AlignVCenter);
        QObject::connect(box, &DateBox::picked, model, [model, key](const QString& value) { model->setAnswer(key, value); });
        QObject::connect(none, &CheckRow::toggled, model, [model, box](bool on) {
            model->setNoAgm(on);
            box->setEnabled(!on);
        });
        return content;
    }
    if (key == QLatin1String("last_return_year")) {
        auto* menu = new FormMenu(parent);
        menu->setObjectName(QStringLiteral("Answer-") + key);
        QList<FormMenu::Entry> entries{{QStringLiteral("I'm not sure"), QString()}, {QStringLiteral("None filed yet"), QStringLiteral("none")}};
        for (int year : model->returnYears())
            entries.append({QStringLiteral("The %1 return").arg(year), QString::number(year)});
        menu->setEntries(entries);
        menu->setValue(model->answer(key));
        QObject::connect(menu, &FormMenu::picked, model, [model, key](const QString& value) { model->setAnswer(key, value); });
        return menu;
    }
    if (key == QLatin1String("financial_year_end")) {
        auto* input = new PmInput(QString(), std::nullopt, false, parent);
        input->setObjectName(QStringLiteral("Answer-") + key);
        input->setText(model->answer(key));
        QObject::connect(input, &PmInput::textEdited, model, [model, key](const QString& value) { model->setAnswer(key, value); });
        return input;
    }
    auto* choice = new Segmented({{QStringLiteral("yes"), QStringLiteral("Yes")}, {QStringLiteral("no"), QStringLiteral("No")},
                                  {QStringLiteral("unsure"), QStringLiteral("Not sure")}},
                                 model->answer(key), SegmentedLook::company(), parent);
    choice->setObjectName(QStringLiteral("Answer-") + key);
    QObject::connect(choice, &Segmented::picked, model, [model, key, choice](const QVariant& value) {
        model->setAnswer(key, value.toString());
        choice->setSelection(value);
    });
    return choice;
}

} // namespace addcompany

// The find step's parts, top to bottom, and how they follow the step's model.
namespace addcompany {

// The number-or-name switch, the term field of each mode (one shown), the search button and the error line.
struct FindSearch {
    QWidget* box;
    Segmented* modes;
    PmInput* rcField;
    PmInput* nameField;
    SearchButton* button;
    KitText* error;
};

FindSearch findSearch(const PelmarJurisdiction& j, QWidget* parent)
{
    auto* search = new QWidget(parent);
    auto* column = new QVBoxLayout(search);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(12)));
    auto* modes = new Segmented({{QStringLiteral("rc"), j.number.label}, {QStringLiteral("name"), QStringLiteral("Company name")}},
                                QStringLiteral("rc"), SegmentedLook::company(), search);
    modes->setObjectName(QStringLiteral("FindMode"));
    column->addWidget(modes, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setSpacing(int(pt(8)));
    auto* rcField = new PmInput(j.number.placeholder, j.number.shortName, true, search);
    auto* nameField = new PmInput(QStringLiteral("e.g. Harbour Energy"), std::nullopt, true, search);
    rcField->setObjectName(QStringLiteral("FindTerm"));
    nameField->setObjectName(QStringLiteral("FindTerm"));
    nameField->hide();
    row->addWidget(rcField, 1);
    row->addWidget(nameField, 1);
    auto* button = new SearchButton(search);
    button->setObjectName(QStringLiteral("FindButton"));
    row->addWidget(button);
    column->addLayout(row);
    KitText* error = errorLine(search);
    column->addWidget(error);
    return {search, modes, rcField, nameField, button, error};
}

// What the user does in the search: pick a mode, type, press Return or the button.
void connectFindSearch(FindStepModel* model, const FindSearch& search)
{
    Segmented* modes = search.modes;
    QObject::connect(modes, &Segmented::picked, model, [model, modes](const QVariant& value) {
        model->setMode(value.toString());
        modes->setSelection(value);
    });
    for (PmInput* field : {search.rcField, search.nameField}) {
        QObject::connect(field, &PmInput::textEdited, model, &FindStepModel::setTerm);
        QObject::connect(field->lineEdit(), &QLineEdit::returnPressed, model, &FindStepModel::search);
    }
    QObject::connect(search.button, &PlainPress::clicked, model, &FindStepModel::search);
}

// The list of hits (hidden until a search found some) and the line shown when a search found none.
struct FindHits {
    RoundedBlock* box;
    QVBoxLayout* column;
    KitText* none;
};

FindHits findHits(const PelmarJurisdiction& j, QWidget* parent)
{
    auto* hitsBox = new RoundedBlock(Palette::white, Palette::line, 12, parent);
    hitsBox->setObjectName(QStringLiteral("Hits"));
    auto* hitsColumn = new QVBoxLayout(hitsBox);
    hitsColumn->setContentsMargins(0, 0, 0, 0);
    hitsColumn->setSpacing(0);
    hitsBox->hide();
    auto* noHits = kitWrapped(QStringLiteral("No company with that name on the register. Try fewer words, or the ") + j.number.label
                                  + QStringLiteral("."),
                              Fonts::figtree(13), Palette::muted, 0, parent);
    noHits->hide();
    return {hitsBox, hitsColumn, noHits};
}

// One row per hit, a rule between two; a click looks the hit's number up.
void fillHits(FindStepModel* model, const FindHits& parts, const QList<PelmarRegistryHit>& hits, const QString& shortName)
{
    while (QLayoutItem* item = parts.column->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < hits.size(); ++i) {
        if (i > 0) {
            auto* rule = new RoundedBlock(Palette::fill, std::nullopt, 0, parts.box);
            rule->setFixedHeight(1);
            parts.column->addWidget(rule);
        }
        auto* hitRow = new HitRow(hits.at(i), shortName, parts.box);
        const QString number = hits.at(i).rcNumber;
        QObject::connect(hitRow, &PlainPress::clicked, model, [model, number] { model->lookup(number); });
        parts.column->addWidget(hitRow);
    }
}

// Draws the step from its model.
void syncFind(FindStepModel* model, const FindSearch& search, const FindHits& parts, const QString& shortName)
{
    const bool rc = model->mode() == QLatin1String("rc");
    search.modes->setSelection(model->mode());
    search.rcField->setVisible(rc);
    search.nameField->setVisible(!rc);
    PmInput* field = rc ? search.rcField : search.nameField;
    if (field->text() != model->term())
        field->setText(model->term());
    search.button->set(rc ? QStringLiteral("Find") : QStringLiteral("Search"), model->busy());
    search.button->setEnabled(model->canSearch());
    showMessageLine(search.error, model->error());
    // The hit rows are rebuilt only when the hits change; busy only enables and disables them.
    const QList<PelmarRegistryHit> hits = model->hits().value_or(QList<PelmarRegistryHit>{});
    const QString shape = model->hits() ? QString::number(qHash(hits)) : QString();
    if (parts.box->property("shape").toString() != shape) {
        parts.box->setProperty("shape", shape);
        fillHits(model, parts, hits, shortName);
    }
    for (PlainPress* hitRow : parts.box->findChildren<PlainPress*>())
        hitRow->setEnabled(!model->busy());
    parts.box->setVisible(model->hits() && !hits.isEmpty());
    parts.none->setVisible(model->hits() && hits.isEmpty());
}

} // namespace addcompany

// The questions the register doesn't answer. They are laid out again only when the shown ones change (the type
// decides whether the AGM question shows); hidden for a company already on the book.
class AddCompanyQuestions : public QWidget {
public:
    AddCompanyQuestions(DetailsStepModel* model, const Clock& clock, QWidget* parent)
        : QWidget(parent), m_model(model), m_clock(clock), m_column(new QVBoxLayout(this))
    {
        setObjectName(QStringLiteral("Questions"));
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(int(pt(16)));
        rebuild();
        connect(model, &DetailsStepModel::changed, this, [this] {
            if (m_keys != m_model->visibleQuestions())
                rebuild();
        });
    }

private:
    void rebuild()
    {
        while (QLayoutItem* item = m_column->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        m_keys = m_model->visibleQuestions();
        const bool hide = m_keys.isEmpty() || (m_model->record() && m_model->record()->existingCompanyId);
        setVisible(!hide);
        if (hide)
            return;
        const PelmarJurisdiction& j = m_model->jurisdiction();
        auto* heading = new QVBoxLayout;
        heading->setSpacing(int(pt(4)));
        heading->addWidget(kitLine(QStringLiteral("A few things the register doesn't show"), Fonts::figtree(13.5, QFont::DemiBold),
                                   Palette::ink, this));
        if (j.texts.contains(QStringLiteral("questions_intro")))
            heading->addWidget(kitWrapped(j.texts.value(QStringLiteral("questions_intro")), Fonts::figtree(13), Palette::muted, 0, this));
        m_column->addLayout(heading);
        for (const QString& key : std::as_const(m_keys)) {
            QWidget* content = addcompany::answerControl(m_model, key, m_clock, this);
            m_column->addWidget(new PmField(m_model->questionLabel(key), content, j.fields.value(key).hint, false, this));
        }
    }

    DetailsStepModel* m_model;
    const Clock& m_clock;
    QVBoxLayout* m_column;
    QStringList m_keys;
};

} // namespace

AddCompanyFlow::AddCompanyFlow(BookServices& services, std::function<void(const QString&)> onAdded, QWidget* parent)
    : QWidget(parent), m_services(services), m_onAdded(std::move(onAdded)),
      m_model(std::make_unique<AddCompanyFlowModel>(services.jurisdictions(), services.preferences(), services.events()))
{
    setObjectName(QStringLiteral("AddCompanyFlow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_model.get(), &AddCompanyFlowModel::changed, this, &AddCompanyFlow::rebuild);
    rebuild();
}

AddCompanyFlow::~AddCompanyFlow() = default;

void AddCompanyFlow::start()
{
    detached(this, m_model->open(), "add-company flow opening");
}

void AddCompanyFlow::rebuild()
{
    const std::optional<PelmarJurisdiction> j = m_model->jurisdiction();
    QString identity;
    if (m_model->country().isEmpty())
        identity = QStringLiteral("loading");
    else if (!j)
        identity = QStringLiteral("none");
    else
        identity = m_model->stepIdentity();
    if (m_built && identity == m_identity)
        return;
    m_built = true;
    m_identity = identity;

    QWidget* next = nullptr;
    if (identity == QLatin1String("loading")) {
        auto* sheet = new PmSheet(QStringLiteral("Add a company"));
        auto* placeholder = new RoundedBlock(Palette::fillSoft, std::nullopt, 14, sheet);
        placeholder->setFixedHeight(int(pt(68)));
        sheet->addContent(placeholder);
        next = sheet;
    } else if (identity == QLatin1String("none")) {
        next = new QWidget;
    } else if (m_model->step() == QLatin1String("find")) {
        next = buildFind();
    } else {
        next = buildDetails();
    }
    if (m_sheet) {
        layout()->removeWidget(m_sheet);
        m_sheet->hide();
        m_sheet->deleteLater();
    }
    m_sheet = qobject_cast<PmSheet*>(next);
    if (m_sheet)
        m_sheet->castShadowFrom(this);
    if (!m_sheet) {
        // A bare placeholder keeps the layout; nothing can be done in it but closing.
        m_sheet = nullptr;
    }
    next->setParent(this);
    layout()->addWidget(next);
    next->show();
    adjustSize();
}

QWidget* AddCompanyFlow::buildFind()
{
    const PelmarJurisdiction j = *m_model->jurisdiction();
    auto* sheet = new PmSheet(QStringLiteral("Add a company"),
                              QStringLiteral("Find it on the ") + j.registry + QStringLiteral(" register — the details come straight from ")
                                  + j.registry + QStringLiteral("."));
    auto* model = new FindStepModel(m_services.pelmar(), sheet);
    m_find = model;
    m_details = nullptr;

    sheet->addContent(countrySelect(sheet));
    const addcompany::FindSearch search = addcompany::findSearch(j, sheet);
    sheet->addContent(search.box);
    const addcompany::FindHits hits = addcompany::findHits(j, sheet);
    sheet->addContent(hits.box);
    sheet->addContent(hits.none);
    sheet->addContent(enterManuallyLink(sheet));
    sheet->body()->addStretch(1);

    const QString shortName = j.number.shortName;
    const auto update = [model, search, hits, shortName] { addcompany::syncFind(model, search, hits, shortName); };
    connect(model, &FindStepModel::changed, sheet, update);
    addcompany::connectFindSearch(model, search);
    QPointer<AddCompanyFlowModel> flow(m_model.get());
    connect(model, &FindStepModel::found, this, [flow](const PelmarRegistryRecord& record, const QString& number) {
        if (flow)
            QMetaObject::invokeMethod(flow, [flow, record, number] { if (flow) flow->found(record, number); }, Qt::QueuedConnection);
    });
    update();
    return sheet;
}

QWidget* AddCompanyFlow::enterManuallyLink(QWidget* parent)
{
    auto* manual = new PlainPress(parent);
    manual->setObjectName(QStringLiteral("EnterManually"));
    auto* manualRow = new QHBoxLayout(manual);
    manualRow->setContentsMargins(0, 0, 0, 0);
    manualRow->addWidget(kitLine(QStringLiteral("Can't find it? Enter the details yourself"), Fonts::figtree(13, QFont::Medium),
                                 Palette::cobalt, manual));
    QPointer<AddCompanyFlowModel> flow(m_model.get());
    connect(manual, &PlainPress::clicked, this, [flow] {
        if (flow)
            QMetaObject::invokeMethod(flow, [flow] { if (flow) flow->enterManually(); }, Qt::QueuedConnection);
    });
    return manual;
}

QWidget* AddCompanyFlow::buildDetails()
{
    const PelmarJurisdiction j = *m_model->jurisdiction();
    const bool confirm = m_model->step() == QLatin1String("confirm");
    auto* sheet = new PmSheet(confirm ? QStringLiteral("Is this the company?") : QStringLiteral("Add a company"));
    auto* model = new DetailsStepModel(m_services.pelmar(), m_services.clock(), j,
                                       confirm ? m_model->record() : std::nullopt, m_model->rc(), sheet);
    m_details = model;
    m_find = nullptr;

    if (confirm) {
        sheet->addContent(addcompany::recordPanel(*model, j, sheet));
    } else {
        sheet->addContent(countrySelect(sheet));
        if (j.texts.contains(QStringLiteral("add_note")))
            sheet->addContent(kitWrapped(j.texts.value(QStringLiteral("add_note")), Fonts::figtree(13), Palette::muted, 0, sheet));
        sheet->addContent(addcompany::documentRow(model, m_services.filePanels(), sheet));
        sheet->addContent(addcompany::nameField(model, j, sheet));
        sheet->addContent(addcompany::numberAndDate(model, j, m_services.clock(), sheet));
        sheet->addContent(addcompany::typeField(model, j, sheet));
    }
    sheet->addContent(new AddCompanyQuestions(model, m_services.clock(), sheet));
    KitText* error = errorLine(sheet);
    sheet->addContent(error);
    sheet->body()->addStretch(1);
    addDetailsFooter(sheet, model, error);
    return sheet;
}

QWidget* AddCompanyFlow::countrySelect(QWidget* parent)
{
    auto* country = new PmCountrySelect(m_model->country(), parent);
    country->setJurisdictions(countryEntries(m_services.jurisdictions()));
    country->setCountry(m_model->country());
    QPointer<AddCompanyFlowModel> flow(m_model.get());
    connect(country, &PmCountrySelect::countryPicked, this, [flow](const QString& code) {
        if (flow)
            QMetaObject::invokeMethod(flow, [flow, code] { if (flow) flow->chooseCountry(code); }, Qt::QueuedConnection);
    });
    return country;
}

// Back to the search where the country has one; "Open company" for a company already on the book, else "Add company".
void AddCompanyFlow::addDetailsFooter(PmSheet* sheet, DetailsStepModel* model, KitText* error)
{
    QPointer<AddCompanyFlowModel> flow(m_model.get());
    QPointer<AddCompanyFlow> self(this);
    QHBoxLayout* footer = sheet->footer();
    footer->addStretch(1);
    if (model->jurisdiction().lookup) {
        auto* back = new PmButton(QStringLiteral("Back"), std::nullopt, false, true, false, sheet);
        back->setObjectName(QStringLiteral("BackButton"));
        connect(back, &PlainPress::clicked, this, [flow] {
            if (flow)
                QMetaObject::invokeMethod(flow, [flow] { if (flow) flow->backToFind(); }, Qt::QueuedConnection);
        });
        footer->addWidget(back);
    }
    if (model->record() && model->record()->existingCompanyId) {
        auto* open = new PmButton(QStringLiteral("Open company"), std::nullopt, true, false, false, sheet);
        open->setObjectName(QStringLiteral("OpenButton"));
        const QString existing = *model->record()->existingCompanyId;
        connect(open, &PlainPress::clicked, this, [self, existing] {
            if (self)
                self->finish(existing);
        });
        footer->addWidget(open);
    } else {
        auto* add = new PmButton(QStringLiteral("Add company"), std::nullopt, true, false, false, sheet);
        add->setObjectName(QStringLiteral("AddCompanyButton"));
        connect(add, &PlainPress::clicked, model, &DetailsStepModel::addCompany);
        footer->addWidget(add);
        const auto sync = [model, add, error] {
            add->setTitle(model->busy() ? QStringLiteral("Adding…") : QStringLiteral("Add company"));
            add->setEnabled(!model->busy() && model->canAdd());
            showMessageLine(error, model->error());
        };
        connect(model, &DetailsStepModel::changed, add, sync);
        sync();
    }
    connect(model, &DetailsStepModel::added, this, [self](const QString& id) {
        if (self)
            self->finish(id);
    });
}

void AddCompanyFlow::finish(const QString& id)
{
    // Told first, so the companies reload; then this dialog closes (only if it is still the one shown), then the
    // page opens the company.
    const std::function<void(const QString&)> onAdded = m_onAdded; // the flow may be gone once it is closed
    m_model->finished(id);
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    if (DeskDialogs* dialogs = DeskDialogs::presenterOf(this, &token))
        dialogs->closeIf(token);
    if (onAdded)
        onAdded(id);
}
