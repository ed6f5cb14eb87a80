#include "ui/DateBox.h"

#include "platform/Clock.h"
#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "platform/DisplayDates.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

namespace {

// Qt sizes a date field for the widest of its earliest and latest days plus a space; this one fits the day it shows,
// so "Not set" keeps its room beside it in the narrow boxes of the company page.
class FittedDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

    QSize sizeHint() const override
    {
        QSize hint = QDateEdit::sizeHint();
        const QFontMetrics metrics(font());
        const int widest = std::max(metrics.horizontalAdvance(textFromDateTime(minimumDateTime()) + QLatin1Char(' ')),
                                    metrics.horizontalAdvance(textFromDateTime(maximumDateTime()) + QLatin1Char(' ')));
        hint.rwidth() -= widest - metrics.horizontalAdvance(text());
        return hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

void dressFieldPicker(QDateTimeEdit* picker, const QString& name)
{
    picker->setFrame(false);
    picker->setFont(Fonts::figtree(13));
    picker->setAccessibleName(name);
    picker->setStyleSheet(QStringLiteral("QDateTimeEdit { background: transparent; border: none; }"));
    QPalette colours = picker->palette();
    colours.setColor(QPalette::Text, Palette::ink);
    picker->setPalette(colours);
}

DateBox::DateBox(const QString& value, const Clock* clock, QWidget* parent) : DateBox(value, clock, parent, false) {}

DateBox::DateBox(const QString& value, const Clock* clock, QWidget* parent, bool anyDay)
    : QWidget(parent), m_clock(clock ? clock : &Clock::system()), m_anyDay(anyDay), m_value(value)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(pt(kHeight)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(pt(kPadding)), 0, int(pt(kPadding)), 0);

    m_picker = new FittedDateEdit(this);
    m_picker->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_picker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    m_picker->setCalendarPopup(true);
    m_picker->setMinimumDate(QDate(1, 1, 1));
    dressFieldPicker(m_picker, tr("Date"));
    row->addWidget(m_picker, 0, Qt::AlignVCenter);

    m_notSet = kitLine(tr("Not set"), Fonts::figtree(13), Palette::placeholder, this);
    row->addWidget(m_notSet, 0, Qt::AlignVCenter);
    row->addStretch(1);

    // Programmatic changes (showing the caller's value, the today limit clamping it) run with m_syncing set, so
    // only the user's own edits reach userPicked.
    connect(m_picker, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        m_picker->updateGeometry();
        if (!m_syncing)
            userPicked(day);
    });
    // A click on a day in the calendar counts even when it is the day already shown: from an empty value the box
    // shows today, and picking today must set it.
    connect(m_picker->calendarWidget(), &QCalendarWidget::clicked, this, &DateBox::userPicked);
    connect(m_picker->calendarWidget(), &QCalendarWidget::activated, this, &DateBox::userPicked);
    m_picker->installEventFilter(this);
    sync();
}

QDate DateBox::parseDay(const QString& text)
{
    return parseISODay(text);
}

QString DateBox::formatDay(const QDate& day)
{
    if (!day.isValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QDate DateBox::today() const
{
    return m_clock->now().toTimeZone(m_clock->timeZone()).date();
}

void DateBox::setValue(const QString& value)
{
    if (!setIfChanged(m_value, value))
        return;
    sync();
}

bool DateBox::showsNotSet() const
{
    return !m_notSet->isHidden();
}

void DateBox::sync()
{
    m_syncing = true;
    const QDate limit = today();
    m_picker->setMaximumDate(m_anyDay ? QDate(9999, 12, 31) : limit);
    const QDate day = parseDay(m_value);
    m_picker->setDate(day.isValid() ? day : limit);
    m_picker->calendarWidget()->setSelectedDate(m_picker->date());
    m_syncing = false;
    m_notSet->setVisible(m_value.isEmpty());
}

void DateBox::userPicked(const QDate& day)
{
    if (!day.isValid() || (!m_anyDay && day > today()))
        return;
    const QString text = formatDay(day);
    if (!setIfChanged(m_value, text))
        return;
    m_notSet->setVisible(false);
    emit picked(text);
}

void DateBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The limit follows the calendar: a box shown again after midnight allows the new day.
    if (!m_anyDay && m_picker->maximumDate() != today())
        sync();
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picker && event->type() == QEvent::FocusIn && !m_anyDay && m_picker->maximumDate() != today())
        sync();
    return QWidget::eventFilter(watched, event);
}

void DateBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, rect(), {Qt::transparent, Palette::line, pt(kRadius)});
}
