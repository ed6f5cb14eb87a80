#pragma once
#include "book/BookCalls.h"
#include "platform/LatestAction.h"

#include <QObject>
#include <QPointer>
#include <array>

class PelmarAPI;
class SerialSwitch;

// The signed-in user's deadline alerts as the service keeps them: three switches written one setting per request
// (each serialised, a failure putting it back on the service's value), and the "email me the summary now" request
// with its note. Made afresh each time the alerts are shown.
class DeadlineAlerts : public QObject {
    Q_OBJECT
public:
    enum class Setting { Email, Push, Weekly };
    static constexpr std::array<Setting, 3> kSettings{Setting::Email, Setting::Push, Setting::Weekly};
    // The wire name sent for the setting: "email", "push", "weekly".
    static QString name(Setting setting);

    explicit DeadlineAlerts(PelmarAPI& api, QObject* parent = nullptr);

    // False until a load answered with settings; nothing is shown before.
    bool loaded() const { return m_loaded; }
    SerialSwitch& toggle(Setting setting) const;
    bool testing() const { return m_test.busy(); }
    const QString& note() const { return m_note; }

    // Reads the settings; a failure or a null reply leaves the alerts unloaded.
    QCoro::Task<void> load();
    QCoro::Task<void> sendTest();

    // "Sent." with the count of deadlines when the summary went by e-mail.
    static QString sentNote(const pelmar::AlertTestOut& reply);

Q_SIGNALS:
    void changed();

private:
    // One switch's write. Not a capturing lambda: the switch and its writer go with the page while the write runs,
    // and the frame keeps only its parameters.
    static QCoro::Task<bool> write(PelmarAPI& api, QPointer<DeadlineAlerts> self, Setting setting, bool value);
    // The service's values from a load or a write's reply; each switch shows them unless its own write is on its way.
    void confirm(const PelmarAlertSettings& settings);

    PelmarAPI& m_api;
    std::array<SerialSwitch*, 3> m_toggles{};
    bool m_loaded = false;
    QString m_note;
    LatestAction m_test;
};
