/*
 * Shows a picker for the team member who looks after a company and sends a choice to the model. A
 * pick travels to AssigneeModel::assign(), while the displayed value comes from m_current, which
 * setCurrent() replaces when a reloaded record names another assignee. The model's changed()
 * signal runs showModel(), which updates visibility, choices and the failure line.
 */
#include "companies/company/views/AssigneeField.h"

#include "book/views/CompanyPageParts.h"
#include "companies/company/AssigneeModel.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QVBoxLayout>

namespace {
constexpr qreal kTitleSize = 13;
constexpr qreal kHintSize = 12;
constexpr qreal kSpaceAbove = 14;
} // namespace

AssigneeField::AssigneeField(AssigneeModel& model, std::optional<QString> current, QWidget* parent)
    : QWidget(parent), m_model(model), m_current(std::move(current)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_field = new QWidget(this);
    auto* column = new QVBoxLayout(m_field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(6)));
    column->addWidget(
        kitLine(QStringLiteral("Looked after by"), Fonts::figtree(kTitleSize, QFont::Medium), Palette::ink, m_field));
    m_picker = new FormMenu(m_field);
    m_picker->setAccessibleName(QStringLiteral("Looked after by"));
    connect(m_picker, &FormMenu::picked, this, [this](const QString& tag) {
        // The picker keeps showing the record's assignee until the reloaded record says otherwise.
        m_picker->setValue(m_current.value_or(QString()));
        detached(&m_model, m_model.assign(tag), "company assignment");
    });
    column->addWidget(m_picker);
    column->addWidget(kitWrapped(QStringLiteral("They get this company's deadline alerts."), Fonts::figtree(kHintSize),
                                 Palette::placeholder, 0, m_field));
    m_error = kitWrapped(QString(), Fonts::figtree(kHintSize), Palette::danger, 0, m_field);
    column->addWidget(m_error);
    m_layout->addWidget(m_field);
    connect(&m_model, &AssigneeModel::changed, this, &AssigneeField::showModel);
    showModel();
}

void AssigneeField::setCurrent(const std::optional<QString>& current)
{
    // Without a difference the picker is left alone, so a reload that changed something else does
    // not touch it.
    if (current == m_current)
        return;
    m_current = current;
    m_picker->setValue(m_current.value_or(QString()));
}

FormMenu* AssigneeField::picker() const
{
    // isHidden() reports an explicit hide, so the answer does not depend on whether the window
    // around the field is on screen.
    return m_field->isHidden() ? nullptr : m_picker;
}

QString AssigneeField::errorText() const
{
    return m_field->isHidden() ? QString() : m_error->text();
}

void AssigneeField::showModel()
{
    const auto& team = m_model.team();
    // The space above goes together with the picker; without members the field takes up no gap in
    // its card.
    m_layout->setContentsMargins(0, team && !team->members.isEmpty() ? int(pt(kSpaceAbove)) : 0, 0, 0);
    m_field->setVisible(m_model.showsPicker());
    // Refilled only when the choices change: an open list stays open while an assignment goes out.
    QStringList shown;
    QList<FormMenu::Entry> entries;
    for (const auto& option : m_model.options()) {
        // Tags and labels go into one flat list, so a renamed member counts as a change as much as
        // a new one does.
        entries.append({option.label, option.tag});
        shown << option.tag << option.label;
    }
    if (shown != m_options) {
        m_options = shown;
        m_picker->setEntries(entries);
        // The value is set again after the entries, so that the record's assignee is selected
        // among the new choices.
        m_picker->setValue(m_current.value_or(QString()));
    }
    showMessageLine(m_error, m_model.error());
}
