/*
 * Lets a user change a company's stored facts by hand and passes the changed ones to a save
 * callback. The answers live in m_form as text: each input writes its edits there under a fact
 * key, and build() fills new inputs from it, so what was typed survives a rebuild. The country
 * held in m_form selects the rule book, which in turn decides several labels and questions, so
 * picking another country runs build() again. m_inputs maps fact keys to the inputs of the latest
 * build, and save() uses it to put a problem at the field it belongs to. The form must be filled
 * before the first build().
 */
#include "companies/company/views/EditCompanyDetails.h"

#include "book/PelmarJurisdictions.h"
#include "book/views/CompanyPageParts.h"
#include "companies/company/CompanyFactKeys.h"
#include "platform/Detached.h"
#include "platform/UserError.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kHeadingSize = 13.5;
constexpr qreal kEditCompanyDetailsNoteSize = 13;

// Pairs of stored id and shown text. The empty id stands for no answer, and the list is built once
// and returned by reference for later calls.
const QList<QPair<QString, QString>>& sectorOptions()
{
    static const QList<QPair<QString, QString>> options{
        {QString(), QStringLiteral("Not set")},           {QStringLiteral("general"), QStringLiteral("General")},
        {QStringLiteral("banking"), QStringLiteral("Banking")}, {QStringLiteral("insurance"), QStringLiteral("Insurance")},
        {QStringLiteral("pension"), QStringLiteral("Pension")},
        {QStringLiteral("capital_markets"), QStringLiteral("Capital markets")},
        {QStringLiteral("telecom"), QStringLiteral("Telecoms")}};
    return options;
}

const QList<QPair<QString, QString>>& statementOptions()
{
    static const QList<QPair<QString, QString>> options{
        {QString(), QStringLiteral("Not set")},
        {QStringLiteral("independent"), QStringLiteral("Independently (by an outside accountant)")},
        {QStringLiteral("internal"), QStringLiteral("Internal")}};
    return options;
}

// The label of a yes/no question of the rule book that the rule book does not label itself.
QString questionLabel(const QString& key)
{
    if (key == QLatin1String("is_small"))
        return QStringLiteral("Small company");
    if (key == QLatin1String("single_member"))
        return QStringLiteral("Only one shareholder");
    if (key == QLatin1String("moi_agm"))
        return QStringLiteral("Constitution requires an AGM");
    // The rule book's own wording has been tried by the caller before this function, and the fixed
    // texts above win over the shared fact label.
    if (const QString label = company::factLabel(key); !label.isEmpty())
        return label;
    // Last resort, so that a new key still reads as words: "has_auditor" becomes "has auditor" and
    // then "Has auditor". The copy is needed because replace() changes the string in place.
    QString words = QString(key).replace(QLatin1Char('_'), QLatin1Char(' '));
    // Reading the first character of an empty string is not allowed, so an empty key passes
    // through unchanged.
    if (!words.isEmpty())
        words[0] = words.at(0).toUpper();
    return words;
}

// Shared by the field labels and by the message save() shows at the top of the sheet. An unlisted
// key comes back as itself, so the result is empty only for an empty key.
QString numberLabel(const QString& key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("employees"), QStringLiteral("Employees")},
        {QStringLiteral("last_return_year"), QStringLiteral("Last annual return (year)")},
        {QStringLiteral("annual_turnover"), QStringLiteral("Annual turnover")},
        {QStringLiteral("third_party_liabilities"), QStringLiteral("Third-party liabilities")},
        {QStringLiteral("beneficial_holders"), QStringLiteral("Individuals with a beneficial interest")}};
    return labels.value(key, key);
}

// What a number field that did not read asks for, in the field's own terms.
QString numberProblem(const QString& key)
{
    if (key == QLatin1String("last_return_year"))
        return QStringLiteral("Enter a year, such as 2024.");
    if (key == QLatin1String("employees") || key == QLatin1String("beneficial_holders"))
        return QStringLiteral("Enter a number of people, such as 12.");
    // The default for any other key, so a new whole-number fact needs its own case above or its
    // message will invite decimals such as 12.5.
    return QStringLiteral("Enter an amount, such as 1200 or 12.5.");
}

// Turns the callback's failure text into a thrown UserError, the form in which run() is handed a
// failure. Both parameters are taken by value because the coroutine may be suspended while the
// save is under way, and references to the caller's objects could dangle by then.
QCoro::Task<void> detailsSaved(EditCompanyDetails::Save save, PelmarFacts facts)
{
    QCoro::Task<std::optional<QString>> saving = save(std::move(facts));
    const std::optional<QString> failure = co_await saving;
    if (failure)
        throw UserError(*failure);
}

// Equal stretch gives both fields half the width. Top alignment keeps their labels level when one
// of them is taller, for example because it carries a hint. The row becomes the parent of both
// widgets.
QWidget* twoUp(QWidget* a, QWidget* b)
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

// The rule books and the clock are kept by reference, so both must outlive the sheet. The facts
// are kept as a copy, against which save() later compares the form.
EditCompanyDetails::EditCompanyDetails(PelmarFacts facts, PelmarJurisdictions& jurisdictions, const Clock& clock,
                                       Save save, QWidget* parent)
    : FormSheet(QStringLiteral("Edit company details"), std::nullopt, false, QStringLiteral("Save"),
                QStringLiteral("Saving\u2026"), parent)
    , m_facts(std::move(facts))
    , m_jurisdictions(jurisdictions)
    , m_clock(clock)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("editCompanyDetails"));
    // Must come before build(), which reads the country and each field's starting text from
    // m_form.
    m_form = company::initialDetailsForm(m_facts, m_jurisdictions.countryCode(m_facts));
    // The failure stays above the fields: the sheet is long, and its top is where a failed save comes back to.
    addErrorLine();
    build();
    connect(primaryButton(), &PlainPress::clicked, this, &EditCompanyDetails::save);
}

// Goes by the country now in the form, not the one in the stored facts, so a country just picked
// takes effect before it is saved. The result can be empty, and build() then falls back to general
// labels.
std::optional<PelmarJurisdiction> EditCompanyDetails::rules() const
{
    return m_jurisdictions.jurisdiction(m_form.value(QStringLiteral("country")));
}

// Changes the form value alone. An input already on screen keeps what it shows until the next
// build().
void EditCompanyDetails::setFormValue(const QString& key, const QString& value)
{
    m_form.insert(key, value);
}

// Both values must be in m_form before build(), which reads the country to find the rule book and
// the company type to preset its menu. Other answers are left as they are, including those the new
// country has no field for.
void EditCompanyDetails::pickCountry(const QString& code)
{
    m_form.insert(QStringLiteral("country"), code);
    // Company types belong to one rule book.
    m_form.insert(QStringLiteral("company_type"), QString());
    build();
}

// The key is also the accessible name and the name under which the input is registered. The caller
// has to place the returned widget in a layout, since it has no parent yet.
QWidget* EditCompanyDetails::textInput(const QString& key, const QString& placeholder)
{
    auto* input = new PmInput(placeholder);
    input->setText(m_form.value(key));
    input->setAccessibleName(key);
    connect(input, &PmInput::textEdited, this, [this, key](const QString& text) { m_form.insert(key, text); });
    m_inputs.insert(key, input);
    return input;
}

// Stores "yes" or "no" as text. The map gets the control itself rather than the returned holder,
// so a lookup by key finds the part that takes the answer.
QWidget* EditCompanyDetails::yesNo(const QString& key)
{
    auto* choice = new Segmented({{QStringLiteral("yes"), QStringLiteral("Yes")}, {QStringLiteral("no"), QStringLiteral("No")}},
                                 m_form.value(key), SegmentedLook::company());
    connect(choice, &Segmented::picked, this, [this, key, choice](const QVariant& v) {
        m_form.insert(key, v.toString());
        // The control is told its new selection here, after the form has taken the value.
        choice->setSelection(v);
    });
    m_inputs.insert(key, choice);
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(choice);
    // The stretch takes up the spare width, so the two segments stay together at the left.
    layout->addStretch(1);
    return holder;
}

// The form receives the id of the picked option, never its label. The empty id of a "Not set"
// entry therefore clears the answer.
QWidget* EditCompanyDetails::menu(const QString& key, const QList<QPair<QString, QString>>& options)
{
    auto* picker = new FormMenu(options, m_form.value(key));
    picker->setAccessibleName(key);
    connect(picker, &FormMenu::picked, this, [this, key](const QString& id) { m_form.insert(key, id); });
    m_inputs.insert(key, picker);
    return picker;
}

void EditCompanyDetails::build()
{
    // The old fields are deleted later, from the event loop, so that no widget is destroyed while
    // its own code may still be running.
    if (m_fields)
        m_fields->deleteLater();
    // The old pointers must go before new inputs are added. The contains() checks further down
    // also rely on the map holding just what this build has made so far.
    m_inputs.clear();
    m_fields = new QWidget(this);
    auto* column = new QVBoxLayout(m_fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(16)));
    const auto book = rules();
    const auto fieldText = [&book](const QString& key) -> PelmarJurisdiction::FieldText {
        return book ? book->fields.value(key) : PelmarJurisdiction::FieldText{};
    };

    // With fewer than two rule books there is nothing to choose, and the country stays as the form
    // was first filled.
    if (m_jurisdictions.list().size() >= 2) {
        QList<QPair<QString, QString>> countries;
        for (const auto& j : m_jurisdictions.list())
            countries.append({j.code, j.name + QStringLiteral(" \u2014 ") + j.registry});
        auto* picker = new FormMenu(countries, m_form.value(QStringLiteral("country")));
        picker->setAccessibleName(QStringLiteral("country"));
        connect(picker, &FormMenu::picked, this, [this](const QString& code) {
            // pickCountry() replaces all the fields, this menu included, so it is queued to run
            // after the menu has finished sending its signal. With the sheet as context, the call
            // is dropped if the sheet is destroyed first.
            QMetaObject::invokeMethod(this, [this, code] { pickCountry(code); }, Qt::QueuedConnection);
        });
        m_inputs.insert(QStringLiteral("country"), picker);
        column->addWidget(new PmField(QStringLiteral("Country of registration"), picker,
                                      QStringLiteral("Sets which company law the deadlines, notices, filings and board "
                                                     "rules follow.")));
    }
    // Where the register can be looked up, the number is not editable here and a note points to
    // the registry check instead. Otherwise, or with no rule book, the number is an ordinary text
    // field.
    if (book && book->lookup) {
        column->addWidget(kitWrapped(QStringLiteral("Name, %1 and %2 status come from the register \u2014 use \u201CCheck "
                                                    "%2\u201D to update them.")
                                         .arg(book->number.label, book->registry),
                                     Fonts::figtree(kEditCompanyDetailsNoteSize), Palette::muted, 0));
    } else {
        column->addWidget(new PmField(book ? book->number.label : QStringLiteral("Registration number"),
                                      textInput(QStringLiteral("rc_number"), book ? book->number.placeholder : QString())));
    }
    // The empty id matches what pickCountry() stores, so after a change of country the menu stands
    // at "Not set".
    QList<QPair<QString, QString>> types{{QString(), QStringLiteral("Not set")}};
    if (book) {
        for (const auto& type : book->companyTypes)
            types.append({type.id, type.label});
    }
    column->addWidget(new PmField(QStringLiteral("Company type"), menu(QStringLiteral("company_type"), types)));
    column->addWidget(new PmField(QStringLiteral("Registered office"), textInput(QStringLiteral("registered_office"))));

    auto* agm = new DateBox(m_form.value(QStringLiteral("last_agm_date")), &m_clock);
    connect(agm, &DateBox::picked, this, [this](const QString& day) { m_form.insert(QStringLiteral("last_agm_date"), day); });
    m_inputs.insert(QStringLiteral("last_agm_date"), agm);
    column->addWidget(twoUp(new PmField(QStringLiteral("Last AGM"), agm),
                            new PmField(numberLabel(QStringLiteral("last_return_year")),
                                        textInput(QStringLiteral("last_return_year")))));
    column->addWidget(new PmField(QStringLiteral("Financial year end"), textInput(QStringLiteral("financial_year_end")),
                                  fieldText(QStringLiteral("financial_year_end")).hint));
    if (book) {
        for (const QString& key : book->facts) {
            // A Yes/No answers only a flag: the rule book also lists facts the register gives or the sheet asks
            // elsewhere ("registry_status", "share_capital"), which a Yes/No would only garble.
            if (m_inputs.contains(key) || !company::flagKeys().contains(key))
                continue;
            const auto text = fieldText(key);
            // The rule book's label comes first and questionLabel() fills in when there is none.
            column->addWidget(new PmField(text.label.value_or(questionLabel(key)), yesNo(key), text.hint));
        }
    }
    column->addWidget(kitLine(QStringLiteral("Tax and payroll"), Fonts::figtree(kHeadingSize, QFont::DemiBold), Palette::ink));
    // The comparison is made only when a rule book was found. ZAR gives "R"; another currency, or
    // no rule book, gives the naira sign.
    const QString sign = book && book->currency == QStringLiteral("ZAR") ? QStringLiteral("R") : QStringLiteral("\u20A6");
    column->addWidget(twoUp(new PmField(QStringLiteral("Employees"), textInput(QStringLiteral("employees"))),
                            new PmField(QStringLiteral("Annual turnover (%1)").arg(sign),
                                        textInput(QStringLiteral("annual_turnover")),
                                        QStringLiteral("Sets the late-filing fee estimate"))));
    // These questions appear for South Africa alone. Answers given here stay in m_form if the user
    // then picks another country, although their inputs are gone.
    if (book && book->code == QLatin1String("ZA")) {
        auto* head = new QWidget;
        auto* stack = new QVBoxLayout(head);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(int(pt(4)));
        stack->addWidget(kitLine(QStringLiteral("Public interest score"), Fonts::figtree(kHeadingSize, QFont::DemiBold), Palette::ink));
        stack->addWidget(kitWrapped(QStringLiteral("Decides whether the financial statements are audited or independently "
                                                   "reviewed."),
                                    Fonts::figtree(kEditCompanyDetailsNoteSize), Palette::muted));
        column->addWidget(head);
        column->addWidget(twoUp(new PmField(QStringLiteral("Third-party liabilities (R)"),
                                            textInput(QStringLiteral("third_party_liabilities"))),
                                new PmField(QStringLiteral("Individuals with a beneficial interest"),
                                            textInput(QStringLiteral("beneficial_holders")))));
        column->addWidget(new PmField(QStringLiteral("Financial statements compiled"),
                                      menu(QStringLiteral("afs_compiled"), statementOptions())));
        column->addWidget(new PmField(QStringLiteral("Every shareholder is a director (owner-managed)"),
                                      yesNo(QStringLiteral("owner_managed"))));
    }
    column->addWidget(new PmField(QStringLiteral("Sector"), menu(QStringLiteral("sector"), sectorOptions())));
    column->addWidget(new PmField(QStringLiteral("VAT registered"), yesNo(QStringLiteral("vat_registered"))));
    // The rule book may have listed this flag among its facts, in which case the loop above has
    // already asked it. A second field would also replace the first one's entry in m_inputs. The
    // electronic meetings question below follows the same rule.
    if (!m_inputs.contains(QStringLiteral("dnfbp")))
        column->addWidget(new PmField(fieldText(QStringLiteral("dnfbp")).label.value_or(QStringLiteral("Designated non-financial business")),
                                      yesNo(QStringLiteral("dnfbp"))));
    if (!m_inputs.contains(QStringLiteral("e_meetings")))
        column->addWidget(new PmField(fieldText(QStringLiteral("e_meetings")).label.value_or(QStringLiteral("Constitution allows electronic meetings")),
                                      yesNo(QStringLiteral("e_meetings"))));
    addContent(m_fields);
}

void EditCompanyDetails::save()
{
    if (!canRun())
        return;
    // Compares the form with the facts the sheet was opened with, and reports separately the keys
    // whose text could not be read as a number.
    const company::ChangedFacts changed =
        company::changedFacts(m_form, m_facts, m_jurisdictions.fallback());
    // One unreadable figure holds back the whole save, including changes that were read without
    // trouble.
    if (!changed.unreadable.isEmpty()) {
        // Said at each field, and the first one brought into view: the top of a long sheet may be out of sight.
        // A stored figure this sheet has no field for is said at the top.
        QStringList elsewhere;
        QWidget* first = nullptr;
        for (const QString& key : changed.unreadable) {
            // Gives null for a key that has no input in the current build, such as a South African
            // figure while another country is chosen.
            QWidget* input = m_inputs.value(key);
            if (PmField* field = fieldHolding(input)) {
                field->showProblem(numberProblem(key));
                // Keeps the earliest key in the order of the unreadable list, which need not be
                // the order on the sheet.
                first = first ? first : input;
            } else {
                elsewhere.append(numberLabel(key) + QStringLiteral(": ") + numberProblem(key));
            }
        }
        // One entry reads, for example, "Employees: Enter a number of people, such as 12." The
        // text is empty when each problem found its field.
        showError(elsewhere.join(u' '));
        if (first) {
            ensureVisible(first);
            // Focus moves only to a text input; another kind of control is just scrolled into
            // view.
            if (auto* input = qobject_cast<PmInput*>(first))
                input->lineEdit()->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // A failure keeps everything typed; the user can correct it or try again.
    run(detailsSaved(m_save, changed.facts));
}
