#include "ui/TimeBox.h"

#include "ui/CardBackground.h"
#include "ui/DateBox.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimeEdit>

namespace {
const QString kTimeFormat = QStringLiteral("HH:mm");
} // namespace

TimeBox::TimeBox(const QString& value, QWidget* parent) : QWidget(parent), m_value(value)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(pt(DateBox::kHeight)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(pt(DateBox::kPadding)), 0, int(pt(DateBox::kPadding)), 0);
    m_picker = new QTimeEdit(this);
    m_picker->setDisplayFormat(kTimeFormat);
    m_picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
    dressFieldPicker(m_picker, tr("Time"));
    row->addWidget(m_picker, 0, Qt::AlignVCenter);
    m_notSet = kitLine(tr("Not set"), Fonts::figtree(13), Palette::placeholder, this);
    row->addWidget(m_notSet, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(m_picker, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (m_syncing || !time.isValid())
            return;
        const QString text = time.toString(kTimeFormat);
        if (text == m_value)
            return;
        m_value = text;
        m_notSet->setVisible(false);
        emit picked(text);
    });
    sync();
}

void TimeBox::setValue(const QString& value)
{
    if (value == m_value)
        return;
    m_value = value;
    sync();
}

bool TimeBox::showsNotSet() const
{
    return !m_notSet->isHidden();
}

void TimeBox::sync()
{
    m_syncing = true;
    const QTime time = QTime::fromString(m_value, kTimeFormat);
    m_picker->setTime(time.isValid() ? time : QTime(10, 0));
    m_syncing = false;
    m_notSet->setVisible(m_value.isEmpty());
}

void TimeBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, rect(), {Qt::transparent, Palette::line, pt(DateBox::kRadius)});
}
