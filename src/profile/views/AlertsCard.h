#pragma once
#include <QWidget>

class DeadlineAlerts;
class DSSwitch;
class KitText;
class PelmarAPI;
class TextLink;

// The Notifications page's content: nothing until the settings are loaded, then the deadline alerts card with its
// three switches and the summary button with its note.
class AlertsCard : public QWidget {
    Q_OBJECT
public:
    explicit AlertsCard(PelmarAPI& api, QWidget* parent = nullptr);

    DeadlineAlerts& alerts() const { return *m_alerts; }
    // The switches in their rows' order: deadline e-mails, phone notifications, Monday summary.
    DSSwitch* toggle(int row) const { return m_toggles.value(row); }
    TextLink* summaryButton() const { return m_summary; }
    QString noteText() const;
    bool showsCard() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();

    DeadlineAlerts* m_alerts;
    QWidget* m_card;
    QList<DSSwitch*> m_toggles;
    TextLink* m_summary;
    KitText* m_note;
    bool m_started = false;
};
