#include "companies/views/CheckRow.h"

#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

CheckRow::CheckRow(const QString& text, bool on, QWidget* parent) : PlainPress(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(8)));
    m_check = new DSCheck(on, this);
    // The box stands at the top, by the first line, whatever height the row is given: the first line is centred on
    // the box and the rest run on below.
    row->addWidget(m_check, 0, Qt::AlignTop);
    const QFont font = Fonts::figtree(13);
    auto* words = kitWrapped(text, font, Palette::muted, 0, this);
    words->setObjectName(QStringLiteral("CheckText"));
    auto* column = new QVBoxLayout;
    const int lead = std::max(0, (m_check->sizeHint().height() - QFontMetrics(font).height()) / 2);
    column->setContentsMargins(0, lead, 0, 0);
    column->addWidget(words);
    column->addStretch(1);
    row->addLayout(column, 1);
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
