#include "companies/company/views/AssigneeField.h"

#include "book/views/CompanyPageParts.h"
#include "companies/company/AssigneeModel.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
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
    m_layout->setSpacing(int(pt(6)));
    connect(&m_model, &AssigneeModel::changed, this, &AssigneeField::rebuild);
    rebuild();
}

QString AssigneeField::errorText() const
{
    return m_error ? m_error->text() : QString();
}

void AssigneeField::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_picker = nullptr;
    m_error = nullptr;
    const auto& team = m_model.team();
    m_layout->setContentsMargins(0, team && !team->members.isEmpty() ? int(pt(kSpaceAbove)) : 0, 0, 0);
    if (!m_model.showsPicker())
        return;
    m_layout->addWidget(kitLine(QStringLiteral("Looked after by"), Fonts::figtree(kTitleSize, QFont::Medium),
                                Palette::ink, this));
    QList<QPair<QString, QString>> options;
    for (const auto& option : m_model.options())
        options.append({option.tag, option.label});
    m_picker = new FormMenu(options, m_current.value_or(QString()), this);
    m_picker->setAccessibleName(QStringLiteral("Looked after by"));
    connect(m_picker, &FormMenu::picked, this, [this](const QString& tag) {
        // The picker keeps showing the record's assignee until the reloaded record says otherwise.
        m_picker->setValue(m_current.value_or(QString()));
        detached(&m_model, m_model.assign(tag), "company assignment");
    });
    m_layout->addWidget(m_picker);
    m_layout->addWidget(kitWrapped(QStringLiteral("They get this company's deadline alerts."), Fonts::figtree(kHintSize),
                                   Palette::placeholder, 0, this));
    if (!m_model.error().isEmpty()) {
        m_error = kitWrapped(m_model.error(), Fonts::figtree(kHintSize), Palette::danger, 0, this);
        m_layout->addWidget(m_error);
    }
}
