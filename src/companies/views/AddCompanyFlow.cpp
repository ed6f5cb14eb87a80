/*
 * Builds the dialog that adds a company: a loading sheet, then a search of the country's register,
 * then a sheet that confirms the record found or takes the details by hand. The flow's model holds
 * the country and the step, and showStep() answers its changes by building, keeping or dropping
 * sheets. Each built sheet owns a step model that takes the user's input and whose changes redraw
 * the controls. Moves between steps reach the flow's model as queued calls, since they can remove
 * the sheet whose signal is still running. Adding or opening a company ends in finish().
 */
#include "companies/views/AddCompanyFlow.h"

#include "book/BookServices.h"
#include "book/PelmarJurisdictions.h"
#include "companies/AddCompanyModels.h"
#include "companies/CompanyText.h"
#include "companies/views/CheckRow.h"
#include "platform/Detached.h"
#include "platform/DisplayDates.h"
#include "platform/FilePanels.h"
#include "ui/DSIcon.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/KeyedRows.h"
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

// Starts empty and hidden, so it takes no room in its sheet until the step's sync hands a message
// to showMessageLine().
KitText* errorLine(QWidget* parent)
{
    auto* line = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, parent);
    line->setObjectName(QStringLiteral("ErrorLine"));
    line->hide();
    return line;
}

// Carries over the code and the name alone, in the store's order.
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
    // Sets the width as well as the words, so it has to run before the button is first shown;
    // syncFind() does that while the sheet is built. A title 30 wide gives 20 + 16 + 7 + 30 + 20 +
    // 2 = 95, with pt() leaving sizes alone. The last 2 are spare and cover the fraction int()
    // drops.
    void set(const QString& title, bool busy)
    {
        m_title = title;
        m_busy = busy;
        setAccessibleName(title);
        setFixedWidth(int(pt(20) * 2 + pt(16) + pt(7) + QFontMetricsF(titleFont()).horizontalAdvance(title) + 2));
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Multiplied into the opacity the painter already has, so a fade set outside this method
        // still counts.
        painter.setOpacity(painter.opacity() * (isEnabled() ? 1.0 : 0.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(QRectF(rect()), pt(12), pt(12));
        const qreal top = (height() - pt(16)) / 2;
        if (m_busy) {
            painter.setPen(QPen(Palette::white, 2, Qt::SolidLine, Qt::RoundCap));
            // A positive span runs counter-clockwise: from the top, through left and bottom, to
            // the right, leaving the upper right quarter open. The shift of 1 keeps half of the 2
            // wide pen inside the icon's square.
            painter.drawArc(QRectF(pt(20) + 1, top + 1, pt(14), pt(14)), 90 * 16, 270 * 16);
        } else {
            paintDSIcon(painter, DSIconName::search, QPointF(pt(20), top), pt(16), 2, Palette::white);
        }
        painter.setFont(titleFont());
        painter.setPen(Palette::white);
        painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }

private:
    static QFont titleFont() { return Fonts::figtree(15, QFont::Medium); }
    // After the icon, to the button's end.
    QRectF titleRect() const
    {
        // The same side, icon and gap as in set(); if they differ, the title no longer fits the
        // width reserved for it.
        const qreal left = pt(20) + pt(16) + pt(7);
        return QRectF(left, 0, std::max<qreal>(0, width() - left), height());
    }
    QString m_title;
    bool m_busy = false;
};

// One registry hit: name over number and registration date, an "Inactive" badge, a chevron, under a rule unless it
// is the first. The row stays while its hit does: a search that finds it again redraws only its words.
class HitRow : public PlainPress {
public:
    // Builds the row without words: name, number and badge stay empty or hidden until setHit(),
    // which HitList calls as soon as the row is made.
    HitRow(QString shortLabel, QWidget* parent) : PlainPress(parent), m_shortLabel(std::move(shortLabel))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Stands in the outer column, which has no margins, so the rule spans the whole list while
        // the texts below it are set in.
        m_rule = new RoundedBlock(Palette::fill, std::nullopt, 0, this);
        m_rule->setFixedHeight(1);
        column->addWidget(m_rule);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(int(pt(14)), int(pt(10)), int(pt(14)), int(pt(10)));
        row->setSpacing(int(pt(10)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(2)));
        m_name = kitLine(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::ink, this);
        texts->addWidget(m_name);
        m_line = kitLine(QString(), Fonts::figtree(12.5), Palette::muted, this);
        texts->addWidget(m_line);
        row->addLayout(texts, 1);
        m_badge = new RoundedBlock(Palette::fillSoft, std::nullopt, 6, this);
        m_badge->setFixedHeight(int(pt(20)));
        auto* badgeRow = new QHBoxLayout(m_badge);
        badgeRow->setContentsMargins(int(pt(7)), 0, int(pt(7)), 0);
        badgeRow->addWidget(
            kitLine(QStringLiteral("Inactive"), Fonts::figtree(11, QFont::DemiBold), Palette::muted, m_badge));
        m_badge->hide();
        row->addWidget(m_badge);
        auto* chevron = new DSIcon(DSIconName::chevronRight, 16, 2, this);
        chevron->setColor(Palette::muted);
        row->addWidget(chevron);
        column->addLayout(row);
    }

    const QString& number() const { return m_number; }

    // Serves new rows and kept ones alike, so each part is set in both directions: a kept row that
    // moves to the top loses its rule, and one whose status changes gains or loses the badge.
    void setHit(const PelmarRegistryHit& hit, bool first)
    {
        m_number = hit.rcNumber;
        setObjectName(QStringLiteral("Hit-") + hit.rcNumber);
        m_rule->setVisible(!first);
        m_name->setText(hit.name);
        // With the label "RC" and the number 1001 the line reads "RC 1001"; the registration part
        // is added only when the register gave a date.
        QString line = m_shortLabel + QLatin1Char(' ') + hit.rcNumber;
        if (hit.registrationDate)
            line += QStringLiteral(" · Registered ") + companies::displayDay(*hit.registrationDate);
        m_line->setText(line);
        // Only the exact status "inactive" shows the badge; another status leaves the row
        // unmarked.
        m_badge->setVisible(hit.status == QStringLiteral("inactive"));
        setAccessibleName(hit.name);
    }

private:
    QString m_shortLabel;
    QString m_number;
    QWidget* m_rule;
    KitText* m_name;
    KitText* m_line;
    QWidget* m_badge;
};

// The find step's hits, kept by registry number; a click looks the hit's number up.
class HitList : public RoundedBlock {
public:
    // The model is borrowed: buildFind() makes the model and the list children of one sheet, so
    // they go together. Hidden from the start, as there are no hits before a search.
    HitList(FindStepModel* model, QString shortName, QWidget* parent)
        : RoundedBlock(Palette::white, Palette::line, 12, parent)
        , m_model(model)
        , m_shortName(std::move(shortName))
    {
        setObjectName(QStringLiteral("Hits"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_rows = std::make_unique<KeyedRows<HitRow>>(column);
        hide();
    }

    // Busy only enables and disables the rows.
    void showHits(const QList<PelmarRegistryHit>& hits, bool busy)
    {
        // The first row is recognised by its address in `hits`. That holds only while show() hands
        // on the list's own elements and not copies, and the pointer is good for this call alone.
        // With no hits it is null.
        const PelmarRegistryHit* first = hits.isEmpty() ? nullptr : &hits.constFirst();
        m_rows->show(
            hits, [](const PelmarRegistryHit& hit) { return hit.rcNumber; },
            [this, first](const PelmarRegistryHit& hit) {
                auto* row = new HitRow(m_shortName, this);
                row->setHit(hit, &hit == first);
                FindStepModel* model = m_model;
                // The number is read from the row at the click. With the model as context, the
                // connection ends when either the row or the model goes.
                QObject::connect(row, &PlainPress::clicked, model, [model, row] { model->lookup(row->number()); });
                return row;
            },
            [first](HitRow& row, const PelmarRegistryHit& hit) { row.setHit(hit, &hit == first); });
        // Comes after show(), so that rows made just now take the busy state too.
        for (HitRow* row : m_rows->rows())
            row->setEnabled(!busy);
    }

private:
    FindStepModel* m_model;
    QString m_shortName;
    std::unique_ptr<KeyedRows<HitRow>> m_rows;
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
    // The record's own number comes first; a record without one falls back on the number the model
    // was given.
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

// Lays out the facts the record has, each in the next free row, so a missing one leaves no gap. A
// record with just a company type gives two rows: the type in row 0 and the status in row 1. The
// status is shown for each record.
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
        // A type missing from the country's list is shown by its id, rather than leaving the value
        // empty.
        addRow(QStringLiteral("Type"), valueText(j.companyTypeLabel(type).value_or(type)));
    }
    const bool inactive = model.recordInactive();
    addRow(QStringLiteral("Status on ") + j.registry,
           kitLine(inactive ? QStringLiteral("Inactive") : QStringLiteral("Active"),
                   Fonts::figtree(13, QFont::DemiBold), inactive ? Palette::status::due : Palette::teal, panel));
    if (model.recordHas(QStringLiteral("nature_of_business")))
        addRow(QStringLiteral("Business"), valueText(model.recordFact(QStringLiteral("nature_of_business"))));
    // The values take the spare width, so the labels stay as narrow as the longest of them.
    grid->setColumnStretch(1, 1);
    return grid;
}

// For a model that holds a record, since record() is dereferenced here: buildDetails() calls it on
// the confirm step alone. The panel is drawn once and does not follow the model's changes; another
// record gets a new sheet.
QWidget* recordPanel(const DetailsStepModel& model, const PelmarJurisdiction& j, QWidget* parent)
{
    auto* panel = new RoundedBlock(Palette::canvas, Palette::line, 14, parent);
    panel->setObjectName(QStringLiteral("RecordPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(int(pt(16)), int(pt(16)), int(pt(16)), int(pt(16)));
    column->setSpacing(int(pt(12)));
    column->addLayout(recordHead(model, j, panel));
    column->addLayout(recordFacts(model, j, panel));
    // At most one notice shows. For a company that is both on the book and inactive it is the
    // first, as there is nothing left to add.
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
    // The handler keeps a reference to `panels`, which therefore has to live as long as the step
    // does. A click while a document is being read does nothing.
    QObject::connect(docButton, &PlainPress::clicked, model, [step, &panels] {
        if (!step || step->reading())
            return;
        // Captures nothing and takes what it needs as parameters: a coroutine's frame keeps its
        // parameters, but not the captures of the lambda it came from, which is gone by the time
        // the chooser answers.
        const auto choose = [](QPointer<DetailsStepModel> step, FilePanels& panels) -> QCoro::Task<> {
            const QString title = QStringLiteral("Choose a registry document");
            const QStringList filters{QStringLiteral("Registry documents (*.pdf *.docx *.doc *.txt *.rtf)")};
            auto picking = panels.chooseOpenPaths(title, filters, false);
            const QStringList paths = co_await std::move(picking);
            // The user may have left the step while the chooser was open, or closed it without a
            // choice. Both end here without a reading.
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

// Bound both ways: typing goes to the model, and a name the model gets elsewhere, as from a
// document, comes back to the field.
QWidget* nameField(DetailsStepModel* model, const PelmarJurisdiction& j, QWidget* parent)
{
    auto* nameInput = new PmInput(j.texts.value(QStringLiteral("name_placeholder")), std::nullopt, false, parent);
    nameInput->setObjectName(QStringLiteral("NameInput"));
    auto* field = new PmField(QStringLiteral("Registered name"), nameInput, std::nullopt, false, parent);
    QObject::connect(nameInput, &PmInput::textEdited, model, &DetailsStepModel::setName);
    QObject::connect(model, &DetailsStepModel::changed, field, [model, nameInput] {
        // Written only when it differs, so the user's own typing does not come back and rewrite
        // the field under the cursor.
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
    // Copied for the handler below: `j` refers to a value that lives in showStep() only while the
    // sheet is being built, and the handler runs long after.
    const QString example = j.number.placeholder;
    // Brings number and date into line with the model, each only when it differs, and then judges
    // the number. An invalid one marks the field and shows the country's example as an error hint;
    // a valid one clears both.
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

// The menu shows the types' labels and passes their ids to the model. The list is fixed when the
// sheet is built, which is enough because a new country gets a new sheet; only the chosen value
// follows the model.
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

// The choices of the latest annual return: not sure, none, then each year the company can have filed one for.
QList<FormMenu::Entry> returnYearEntries(const QList<int>& years)
{
    QList<FormMenu::Entry> entries{{QStringLiteral("I'm not sure"), QString()},
                                   {QStringLiteral("None filed yet"), QStringLiteral("none")}};
    for (int year : years)
        entries.append({QStringLiteral("The %1 return").arg(year), QString::number(year)});
    return entries;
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
        // A date makes no sense once "None held yet" is ticked. The state is set here for an
        // answer given earlier, and in the handler below for a tick made now.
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
    // The menu is returned bare, without a widget around it: AddCompanyQuestion casts the control
    // it gets to FormMenu in order to renew the years.
    if (key == QLatin1String("last_return_year")) {
        auto* menu = new FormMenu(parent);
        menu->setObjectName(QStringLiteral("Answer-") + key);
        menu->setEntries(returnYearEntries(model->returnYears()));
        menu->setValue(model->answer(key));
        QObject::connect(menu, &FormMenu::picked, model, [model, key](const QString& value) { model->setAnswer(key, value); });
        return menu;
    }
    // The text goes to the model as it is typed, with no check or reformatting here.
    if (key == QLatin1String("financial_year_end")) {
        auto* input = new PmInput(QString(), std::nullopt, false, parent);
        input->setObjectName(QStringLiteral("Answer-") + key);
        input->setText(model->answer(key));
        QObject::connect(input, &PmInput::textEdited, model, [model, key](const QString& value) { model->setAnswer(key, value); });
        return input;
    }
    // Every other key is taken as a yes or no question, so a new question of that kind needs no
    // code here, while one with other answers needs a branch above.
    auto* choice = new Segmented({{QStringLiteral("yes"), QStringLiteral("Yes")}, {QStringLiteral("no"), QStringLiteral("No")},
                                  {QStringLiteral("unsure"), QStringLiteral("Not sure")}},
                                 model->answer(key), SegmentedLook::company(), parent);
    choice->setObjectName(QStringLiteral("Answer-") + key);
    QObject::connect(choice, &Segmented::picked, model, [model, key, choice](const QVariant& value) {
        // The answer is stored first and the selection moved after it; no other code here redraws
        // this control when the answer changes.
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

// Builds the controls without connecting them: connectFindSearch() adds the user's actions and
// syncFind() the state of the model. It starts in number mode with the name field hidden, in line
// with the "rc" selected in the switch.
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
    // The prefix stands before the entry: an example number written with it reads without it.
    QString example = j.number.placeholder;
    // With the prefix "RC" an example "RC 1001" becomes "1001", and one written without it stays
    // whole. The test for an empty prefix matters because `lead` would then be a single space.
    if (const QString lead = j.number.shortName + QLatin1Char(' ');
        !j.number.shortName.isEmpty() && example.startsWith(lead))
        example = example.mid(lead.size());
    auto* rcField = new PmInput(example, j.number.shortName, true, search);
    auto* nameField = new PmInput(QStringLiteral("e.g. Harbour Energy"), std::nullopt, true, search);
    // Both fields carry one object name, as they stand for the same term and are shown one at a
    // time; code that finds a field by that name has to look at which one is visible.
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
    // Filled by position, in the order FindSearch declares its members. The two fields have the
    // same type, so swapping them would still compile and exchange the modes' fields.
    return {search, modes, rcField, nameField, button, error};
}

// What the user does in the search: pick a mode, type, press Return or the button.
void connectFindSearch(FindStepModel* model, const FindSearch& search)
{
    Segmented* modes = search.modes;
    // The switch is set by hand after the model has taken the mode, so that it shows the choice
    // that was stored.
    QObject::connect(modes, &Segmented::picked, model, [model, modes](const QVariant& value) {
        model->setMode(value.toString());
        modes->setSelection(value);
    });
    // Both fields feed the one term the model keeps; which kind of term it is follows from the
    // mode.
    for (PmInput* field : {search.rcField, search.nameField}) {
        QObject::connect(field, &PmInput::textEdited, model, &FindStepModel::setTerm);
        QObject::connect(field->lineEdit(), &QLineEdit::returnPressed, model, &FindStepModel::search);
    }
    QObject::connect(search.button, &PlainPress::clicked, model, &FindStepModel::search);
}

// The list of hits (hidden until a search found some) and the line shown when a search found none.
struct FindHits {
    HitList* list;
    KitText* none;
};

// Both parts start hidden, as neither holds before a search has ended. The sentence for an empty
// result points to the other way of searching, under the country's own name for the number.
FindHits findHits(FindStepModel* model, const PelmarJurisdiction& j, QWidget* parent)
{
    auto* list = new HitList(model, j.number.shortName, parent);
    auto* noHits = kitWrapped(QStringLiteral("No company with that name on the register. Try fewer words, or the ") + j.number.label
                                  + QStringLiteral("."),
                              Fonts::figtree(13), Palette::muted, 0, parent);
    noHits->hide();
    return {list, noHits};
}

// Draws the step from its model.
void syncFind(FindStepModel* model, const FindSearch& search, const FindHits& parts)
{
    const bool rc = model->mode() == QLatin1String("rc");
    search.modes->setSelection(model->mode());
    search.rcField->setVisible(rc);
    search.nameField->setVisible(!rc);
    PmInput* field = rc ? search.rcField : search.nameField;
    // The shown field takes over the term when the mode changes. It is left alone when the text is
    // already the same, so typing is not disturbed.
    if (field->text() != model->term())
        field->setText(model->term());
    // The busy state goes in with the title because the two modes' words differ in length and the
    // button measures itself again.
    search.button->set(rc ? QStringLiteral("Find") : QStringLiteral("Search"), model->busy());
    search.button->setEnabled(model->canSearch());
    showMessageLine(search.error, model->error());
    // The model's hits have three states: none yet, an empty list after a search that found
    // nothing, and a filled list. The first two look alike in this local copy, so the visibility
    // below asks the model as well: before a search neither part shows, after it exactly one does.
    const QList<PelmarRegistryHit> hits = model->hits().value_or(QList<PelmarRegistryHit>{});
    parts.list->showHits(hits, model->busy());
    parts.list->setVisible(model->hits() && !hits.isEmpty());
    parts.none->setVisible(model->hits() && hits.isEmpty());
}

} // namespace addcompany

// One question the register doesn't answer, with its answer control. The row stays while its question shows; the
// years of the latest annual return follow the date the company was registered.
class AddCompanyQuestion : public QWidget {
public:
    // Only the question on the last return keeps hold of its control, with the years it shows now.
    // For the others m_years stays null and refresh() has nothing to do.
    AddCompanyQuestion(DetailsStepModel* model, const QString& key, const Clock& clock, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
        , m_key(key)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        QWidget* content = addcompany::answerControl(model, key, clock, this);
        column->addWidget(
            new PmField(model->questionLabel(key), content, model->jurisdiction().fields.value(key).hint, false, this));
        if (key == QLatin1String("last_return_year")) {
            m_years = qobject_cast<FormMenu*>(content);
            m_shownYears = model->returnYears();
        }
    }

    // Renews the entries only when the years have changed, so other changes of the model leave the
    // menu untouched. If a later registration date turns 2024, 2023, 2022 into 2024, 2023, the
    // shorter list is set and the model's answer is then selected in it again.
    void refresh()
    {
        if (!m_years)
            return;
        const QList<int> years = m_model->returnYears();
        if (years == m_shownYears)
            return;
        m_shownYears = years;
        m_years->setEntries(addcompany::returnYearEntries(years));
        m_years->setValue(m_model->answer(m_key));
    }

private:
    DetailsStepModel* m_model;
    QString m_key;
    FormMenu* m_years = nullptr;
    QList<int> m_shownYears;
};

// The questions the register doesn't answer, kept by question: the type decides whether the AGM question shows,
// and the answers given to the others stay as they are. Hidden for a company already on the book.
class AddCompanyQuestions : public QWidget {
public:
    AddCompanyQuestions(DetailsStepModel* model, const Clock& clock, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
        , m_clock(clock)
    {
        setObjectName(QStringLiteral("Questions"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(int(pt(16)));
        const PelmarJurisdiction& j = m_model->jurisdiction();
        auto* heading = new QVBoxLayout;
        heading->setSpacing(int(pt(4)));
        heading->addWidget(kitLine(QStringLiteral("A few things the register doesn't show"), Fonts::figtree(13.5, QFont::DemiBold),
                                   Palette::ink, this));
        // The introduction is optional in a country's texts; without it the heading stands alone.
        if (j.texts.contains(QStringLiteral("questions_intro")))
            heading->addWidget(kitWrapped(j.texts.value(QStringLiteral("questions_intro")), Fonts::figtree(13), Palette::muted, 0, this));
        column->addLayout(heading);
        // The rows have a layout of their own, so that adding, moving and removing them cannot
        // touch the heading above.
        auto* rows = new QVBoxLayout;
        rows->setSpacing(int(pt(16)));
        column->addLayout(rows);
        m_rows = std::make_unique<KeyedRows<AddCompanyQuestion>>(rows);
        // Called once by hand, as the signal connected below tells only of later changes.
        showQuestions();
        connect(model, &DetailsStepModel::changed, this, &AddCompanyQuestions::showQuestions);
    }

private:
    // Matches the rows to the questions the model asks at present: a new key gets a row, and a
    // kept one is merely refreshed. The block hides when there is nothing to ask or the company is
    // already on the book, but its rows are kept up to date even then.
    void showQuestions()
    {
        const QStringList keys = m_model->visibleQuestions();
        setVisible(!keys.isEmpty() && !(m_model->record() && m_model->record()->existingCompanyId));
        m_rows->show(
            keys, [](const QString& key) { return key; },
            [this](const QString& key) { return new AddCompanyQuestion(m_model, key, m_clock, this); },
            [](AddCompanyQuestion& row, const QString&) { row.refresh(); });
    }

    DetailsStepModel* m_model;
    const Clock& m_clock;
    std::unique_ptr<KeyedRows<AddCompanyQuestion>> m_rows;
};

} // namespace

// The model is made before the body runs, since showStep() asks it for the step. The loading sheet
// and the blank widget are built here and kept for the life of the flow, unlike the other sheets,
// which come and go. Nothing is loaded yet: that waits for start().
AddCompanyFlow::AddCompanyFlow(BookServices& services, std::function<void(const QString&)> onAdded, QWidget* parent)
    : QWidget(parent), m_services(services), m_onAdded(std::move(onAdded)),
      m_model(std::make_unique<AddCompanyFlowModel>(services.jurisdictions(), services.preferences(), services.events()))
{
    setObjectName(QStringLiteral("AddCompanyFlow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_loading = new PmSheet(QStringLiteral("Add a company"), std::nullopt, false, this);
    auto* placeholder = new RoundedBlock(Palette::fillSoft, std::nullopt, 14, m_loading);
    placeholder->setFixedHeight(int(pt(68)));
    m_loading->addContent(placeholder);
    m_loading->castShadowFrom(this);
    layout->addWidget(m_loading);
    // With no rule book for the country: a bare placeholder keeps the layout; nothing can be done in it but closing.
    m_blank = new QWidget(this);
    m_blank->hide();
    layout->addWidget(m_blank);
    // Connected before the first call below, so the view follows each change from then on.
    connect(m_model.get(), &AddCompanyFlowModel::changed, this, &AddCompanyFlow::showStep);
    showStep();
}

// Defined here, where the model's type is complete, as the unique_ptr needs for deleting it. The
// model goes before the child widgets do, which is why their handlers reach it through a guarded
// pointer.
AddCompanyFlow::~AddCompanyFlow() = default;

// Opens the model without waiting for it. While it has no country, showStep() keeps the loading
// sheet up; the model's changed signal then brings the first real step.
void AddCompanyFlow::start()
{
    detached(this, m_model->open(), "add-company flow opening");
}

// Null while the blank widget is shown, as that is no sheet. The loading sheet counts as one.
PmSheet* AddCompanyFlow::sheet() const
{
    return qobject_cast<PmSheet*>(m_shown.data());
}

// Null unless the find sheet is the one on screen. It may well exist behind the details, kept for
// Back, and must not be taken for the current step then.
FindStepModel* AddCompanyFlow::findStep() const
{
    return m_findSheet && m_shown == m_findSheet ? m_find.data() : nullptr;
}

DetailsStepModel* AddCompanyFlow::detailsStep() const
{
    return m_detailsSheet && m_shown == m_detailsSheet ? m_details.data() : nullptr;
}

// The sheets are built without a parent, and ownership passes to the flow here. The sheet is still
// hidden afterwards; showStep() shows it.
void AddCompanyFlow::place(PmSheet* sheet)
{
    sheet->setParent(this);
    sheet->castShadowFrom(this);
    layout()->addWidget(sheet);
}

// Takes the pointer by reference and clears it, which is what makes showStep() build the sheet
// anew. The step's model is a child of the sheet and goes with it. Does nothing for a sheet that
// is already gone.
void AddCompanyFlow::drop(QPointer<PmSheet>& sheet)
{
    if (!sheet)
        return;
    layout()->removeWidget(sheet);
    dropLater(sheet);
    sheet = nullptr;
}

// Works in three stages: drop the sheets that no longer fit the model, pick or build the one that
// does, then swap it in if it is not already shown. On the way from find to confirm the find sheet
// is only hidden; Back drops the details sheet and shows the find sheet again as it was.
void AddCompanyFlow::showStep()
{
    const std::optional<PelmarJurisdiction> j = m_model->jurisdiction();
    const QString& country = m_model->country();
    const bool find = m_model->step() == QLatin1String("find");
    // The find step of the country stays while its details are shown, with what was typed and found, for Back; a
    // details step is left for good (a new lookup starts another). A new country starts both afresh.
    if (m_findCountry != country || !j)
        drop(m_findSheet);
    // The identity tells one details step from the next. Without the comparison a sheet built for
    // an earlier record would stay up when another one is opened.
    if (find || m_detailsIdentity != m_model->stepIdentity() || !j)
        drop(m_detailsSheet);
    // The blank widget is what remains when a country is set but has no rule book.
    QWidget* shown = m_blank;
    if (country.isEmpty()) {
        shown = m_loading;
    } else if (j && find) {
        if (!m_findSheet) {
            m_findSheet = buildFind(*j);
            m_findCountry = country;
            place(m_findSheet);
        }
        shown = m_findSheet;
    } else if (j) {
        if (!m_detailsSheet) {
            // Building and remembering go together: the identity stored here is what the next call
            // compares, and leaving it out would rebuild the sheet at every change and lose what
            // was typed.
            m_detailsSheet = buildDetails(*j);
            m_detailsIdentity = m_model->stepIdentity();
            place(m_detailsSheet);
        }
        shown = m_detailsSheet;
    }
    // Many changes of the model do not switch the sheet, and these end here without hiding or
    // resizing anything. A sheet built anew is another object, so it gets past this test even on
    // the same step.
    if (shown == m_shown)
        return;
    // The others are hidden before the new one is shown, so the layout does not hold two sheets at
    // once. Either step's sheet may be null here.
    for (QWidget* step : {static_cast<QWidget*>(m_loading), m_blank, static_cast<QWidget*>(m_findSheet.data()),
                          static_cast<QWidget*>(m_detailsSheet.data())}) {
        if (step && step != shown)
            step->hide();
    }
    shown->show();
    m_shown = shown;
    // The sheets differ in height, so the flow takes the size of the one now shown.
    adjustSize();
}

// The step's model is a child of the sheet, so what was typed and found lasts as long as the sheet
// does. Content is added from top to bottom: the country, the search, its results, then the way to
// enter the details by hand.
PmSheet* AddCompanyFlow::buildFind(const PelmarJurisdiction& j)
{
    auto* sheet = new PmSheet(QStringLiteral("Add a company"),
                              QStringLiteral("Find it on the ") + j.registry + QStringLiteral(" register — the details come straight from ")
                                  + j.registry + QStringLiteral("."));
    auto* model = new FindStepModel(m_services.pelmar(), sheet);
    m_find = model;

    sheet->addContent(countrySelect(sheet));
    const addcompany::FindSearch search = addcompany::findSearch(j, sheet);
    sheet->addContent(search.box);
    const addcompany::FindHits hits = addcompany::findHits(model, j, sheet);
    sheet->addContent(hits.list);
    sheet->addContent(hits.none);
    sheet->addContent(enterManuallyLink(sheet));
    sheet->body()->addStretch(1);

    // Holds plain pointers, copied, to the model and to widgets of this sheet. With the sheet as
    // the connection's context, it is not called once the sheet is gone.
    const auto update = [model, search, hits] { addcompany::syncFind(model, search, hits); };
    connect(model, &FindStepModel::changed, sheet, update);
    addcompany::connectFindSearch(model, search);
    QPointer<AddCompanyFlowModel> flow(m_model.get());
    // A record found moves the flow to its next step, but through the event queue, so that the
    // find model's signal has returned before the sheets change. Record and number are copied into
    // the queued call, since the signal's references do not last that long.
    connect(model, &FindStepModel::found, this, [flow](const PelmarRegistryRecord& record, const QString& number) {
        // A lookup that answers once the user went on to type the details in is dropped.
        const auto stillFinding = [flow] { return flow && flow->step() == QLatin1String("find"); };
        if (stillFinding())
            QMetaObject::invokeMethod(
                flow,
                [stillFinding, flow, record, number] {
                    // Asked again because the user can pick another way between the signal and
                    // this call, and a record must not replace the step chosen since.
                    if (stillFinding())
                        flow->found(record, number);
                },
                Qt::QueuedConnection);
    });
    // Draws the model's starting state, so that the button has its title and width before the
    // sheet is shown.
    update();
    return sheet;
}

// Leads to the same details sheet as a search does, only without a record. The change is queued
// because it takes away the sheet this very link stands on while its click is still being handled.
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

// Serves two steps. On "confirm" the record is shown and can't be edited; on any other step the
// fields are there to fill in, along with a country choice. The questions, the error line and the
// footer are common to both.
PmSheet* AddCompanyFlow::buildDetails(const PelmarJurisdiction& j)
{
    const bool confirm = m_model->step() == QLatin1String("confirm");
    auto* sheet = new PmSheet(confirm ? QStringLiteral("Is this the company?") : QStringLiteral("Add a company"));
    // The record is passed on the confirm step only, so the model doesn't treat details typed by
    // hand as coming from the register. The number goes along in both cases.
    auto* model = new DetailsStepModel(m_services.pelmar(), m_services.clock(), j,
                                       confirm ? m_model->record() : std::nullopt, m_model->rc(), sheet);
    m_details = model;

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
    // Added on both steps: the block hides by itself when the company is already on the book.
    sheet->addContent(new AddCompanyQuestions(model, m_services.clock(), sheet));
    KitText* error = errorLine(sheet);
    sheet->addContent(error);
    sheet->body()->addStretch(1);
    // Comes last because it connects the error line, which must exist by then.
    addDetailsFooter(sheet, model, error);
    return sheet;
}

// Each sheet that offers the choice gets its own control, set to the flow's present country. A
// pick is queued: it makes showStep() drop the sheet this control belongs to, which must not
// happen inside the control's own signal.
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
    // Without a lookup there is no search to return to, so the button is left out.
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
        // Copied, so the button's handler does not depend on the record the model holds.
        const QString existing = *model->record()->existingCompanyId;
        connect(open, &PlainPress::clicked, this, [self, existing] {
            if (self)
                self->finish(existing);
        });
        footer->addWidget(open);
    } else {
        auto* add = new PmButton(QStringLiteral("Add company"), std::nullopt, true, false, false, sheet);
        add->setObjectName(QStringLiteral("AddCompanyButton"));
        // The click only starts the adding. Success arrives through the model's added signal
        // below, and failure as an error text, which sync() shows.
        connect(add, &PlainPress::clicked, model, &DetailsStepModel::addCompany);
        footer->addWidget(add);
        // Stops a second press while the first is still being worked on, and holds the button back
        // until the model has enough to add the company.
        const auto sync = [model, add, error] {
            add->setTitle(model->busy() ? QStringLiteral("Adding…") : QStringLiteral("Add company"));
            add->setEnabled(!model->busy() && model->canAdd());
            showMessageLine(error, model->error());
        };
        connect(model, &DetailsStepModel::changed, add, sync);
        // Sets the button's first state, as the signal reports only later changes.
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
    // Outside a dialog there is no presenter: nothing is closed then, and the callback still runs.
    // Once closeIf() has run, this object must not be touched, so the rest uses the local copy.
    if (DeskDialogs* dialogs = DeskDialogs::presenterOf(this, &token))
        dialogs->closeIf(token);
    // The callback may be empty, and calling an empty std::function throws.
    if (onAdded)
        onAdded(id);
}
