#include "companies/views/CheckRow.h"

#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QHBoxLayout>

CheckRow::CheckRow(const QString& text, bool on, QWidget* parent) : PlainPress(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(8)));
    m_check = new DSCheck(on, this);
    // The box stands by the first line: a one-line text is centred on it, a longer one starts level with it.
    row->addWidget(m_check, 0, Qt::AlignTop);
    auto* words = kitWrapped(text, Fonts::figtree(13), Palette::muted, 0, this);
    words->setObjectName(QStringLiteral("CheckText"));
    row->addWidget(words, 1, Qt::AlignVCenter);
    setAccessibleName(text);
    setAccessibleRole(QAccessible::CheckBox);
    connect(this, &PlainPress::clicked, this, [this] {
        m_check->setOn(!m_check->isOn());
        Q_EMIT toggled(m_check->isOn());
    });
}

bool CheckRow::isOn() const
{
    return m_check->isOn();
}

void CheckRow::setOn(bool on)
{
    m_check->setOn(on);
}
