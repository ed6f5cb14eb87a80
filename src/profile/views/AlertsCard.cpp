/*
 * Builds a card with one switch row for each alert setting and a summary row, and keeps it in step
 * with a DeadlineAlerts object that the card owns. A flip goes from the DSSwitch straight to the
 * setting's SerialSwitch. What is shown comes back the other way: sync reads the model at the end
 * of the constructor and at every changed signal.
 */
#include "profile/views/AlertsCard.h"

#include "platform/Detached.h"
#include "profile/DeadlineAlerts.h"
#include "profile/SerialSwitch.h"
#include "profile/views/ProfileParts.h"
#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kAlertRowPadY = 12;
constexpr qreal kAlertSummaryHeight = 40;
constexpr qreal kAlertSummaryPadX = 16;
constexpr qreal kAlertSummaryGap = 10;

// The summary row: a rule along its top edge.
class AlertSummaryRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), pt(1)), Palette::fill);
    }
};

struct AlertRowText {
    const char* title;
    const char* line;
};
// Indexed by the number of the setting, so the order must follow DeadlineAlerts::Setting, and a
// new setting needs its texts here.
constexpr AlertRowText kAlertRows[] = {
    {"Deadline emails", "Before each filing, notice and AGM is due, and while it is overdue"},
    {"Phone notifications", "The same alerts on the Boardlyn app"},
    {"Monday summary", "Everything due across your companies in the next 30 days"},
};
} // namespace

AlertsCard::AlertsCard(PelmarAPI& api, QWidget* parent) : QWidget(parent), m_alerts(new DeadlineAlerts(api, this))
{
    setObjectName(QStringLiteral("AlertsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = profilePanel(QStringLiteral("Deadline alerts"), this);
    m_card = card;
    for (const DeadlineAlerts::Setting setting : DeadlineAlerts::kSettings) {
        const AlertRowText& text = kAlertRows[size_t(setting)];
        SerialSwitch* serial = &m_alerts->toggle(setting);
        auto* toggle = new DSSwitch(serial->on());
        toggle->setObjectName(QStringLiteral("alertSwitch-") + DeadlineAlerts::name(setting));
        QWidget* row = profileSwitchRow(QString::fromUtf8(text.title), QString::fromUtf8(text.line), toggle, card);
        row->layout()->setContentsMargins(0, int(pt(kAlertRowPadY)), 0, int(pt(kAlertRowPadY)));
        card->body()->addWidget(row);
        connect(toggle, &DSSwitch::toggled, serial, &SerialSwitch::flip);
        // sync finds a switch by its setting's number, so kSettings has to list the settings in
        // number order from 0; otherwise a switch would show another setting's value.
        m_toggles.append(toggle);
    }
    auto* summary = new AlertSummaryRow(card);
    summary->setMinimumHeight(int(pt(kAlertSummaryHeight)));
    auto* line = new QHBoxLayout(summary);
    line->setContentsMargins(int(pt(kAlertSummaryPadX)), int(pt(8)), int(pt(kAlertSummaryPadX)), int(pt(8)));
    line->setSpacing(int(pt(kAlertSummaryGap)));
    m_summary = profileTextLink(QStringLiteral("Email me the summary now"), Palette::cobalt,
                                Fonts::figtree(13, QFont::Medium), summary);
    m_summary->setObjectName(QStringLiteral("alertSummaryButton"));
    pointingHandOnHover(m_summary);
    line->addWidget(m_summary, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_note = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, summary);
    line->addWidget(m_note, 1, Qt::AlignVCenter);
    card->body()->addSpacing(int(pt(6)));
    card->body()->addWidget(summary);
    column->addWidget(card);
    column->addStretch(1);
    connect(m_summary, &PlainPress::clicked, this, [this] {
        detached(this, m_alerts->sendTest(), "alert summary request");
    });
    connect(m_alerts, &DeadlineAlerts::changed, this, &AlertsCard::sync);
    // Sets the first state, including whether the card is shown, without waiting for a signal.
    sync();
}

void AlertsCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the page is shown again; the flag lets only the first one start
    // the load.
    if (m_started)
        return;
    m_started = true;
    detached(this, m_alerts->load(), "alert settings load");
}

QString AlertsCard::noteText() const
{
    // isVisible also needs every parent to be visible, so this is empty while the page itself is
    // hidden.
    return m_note->isVisible() ? m_note->text() : QString();
}

bool AlertsCard::showsCard() const
{
    return m_card->isVisible();
}

void AlertsCard::sync()
{
    m_card->setVisible(m_alerts->loaded());
    // on() already holds a flip that is still being written, so a sync in the middle of a write
    // does not throw the switch back.
    for (const DeadlineAlerts::Setting setting : DeadlineAlerts::kSettings)
        m_toggles.at(qsizetype(setting))->setOn(m_alerts->toggle(setting).on());
    const bool testing = m_alerts->testing();
    m_summary->setTitle(testing ? QStringLiteral("Sending\u2026") : QStringLiteral("Email me the summary now"));
    // Disabled while a request runs, so a second click cannot start another.
    m_summary->setEnabled(!testing);
    m_note->setText(m_alerts->note());
    m_note->setVisible(!m_alerts->note().isEmpty());
}
