/*
 * Mirrors the service's alert settings in three switches and sends a test summary on request. A
 * switch writes through write(), whose reply holds all the settings; confirm() spreads them over
 * the switches, as it does after load(). The page can close during a request, so the coroutines
 * for loading and writing hold a QPointer and check it before touching the object. The test's
 * outcome ends up as a note.
 */
#include "profile/DeadlineAlerts.h"

#include "platform/LogCategories.h"
#include "profile/SerialSwitch.h"

#include <QPointer>

namespace {
bool valueOf(const PelmarAlertSettings& settings, DeadlineAlerts::Setting setting)
{
    switch (setting) {
    case DeadlineAlerts::Setting::Email:
        return settings.email;
    case DeadlineAlerts::Setting::Push:
        return settings.push;
    case DeadlineAlerts::Setting::Weekly:
        return settings.weekly;
    }
    return false;
}
} // namespace

QString DeadlineAlerts::name(Setting setting)
{
    switch (setting) {
    case Setting::Email:
        return QStringLiteral("email");
    case Setting::Push:
        return QStringLiteral("push");
    case Setting::Weekly:
        return QStringLiteral("weekly");
    }
    return {};
}

// The last callback puts its text into m_note, the field sentNote() also fills, so the page has
// one place to read the outcome from.
DeadlineAlerts::DeadlineAlerts(PelmarAPI& api, QObject* parent)
    : QObject(parent), m_api(api),
      m_test(LatestAction::Options{[this] { Q_EMIT changed(); }, QStringLiteral("Couldn\u2019t send just now."),
                                   [this](const QString& text) { m_note = text; }})
{
    for (const Setting setting : kSettings) {
        QPointer<DeadlineAlerts> self(this);
        PelmarAPI* api = &m_api;
        // This lambda is not a coroutine: it passes its captures on as arguments, which write()
        // keeps in its own frame even after the switch and the lambda are gone.
        auto* toggle = new SerialSwitch([self, api, setting](bool value) { return write(*api, self, setting, value); },
                                        this);
        connect(toggle, &SerialSwitch::changed, this, &DeadlineAlerts::changed);
        // The enum's values 0 to 2 serve as indexes, so a new setting needs a larger array as well
        // as an entry in kSettings.
        m_toggles[size_t(setting)] = toggle;
    }
}

QCoro::Task<bool> DeadlineAlerts::write(PelmarAPI& api, QPointer<DeadlineAlerts> self, Setting setting, bool value)
{
    const QString key = name(setting);
    QCoro::Task<pelmar::AlertsOut> writing = pelmar::setAlert(api, key, value);
    const pelmar::AlertsOut reply = co_await writing;
    if (self)
        self->confirm(reply.settings);
    // Returns what the service now holds, which may differ from the value asked for. It is read
    // from the reply, so it works with the page gone.
    co_return valueOf(reply.settings, setting);
}

SerialSwitch& DeadlineAlerts::toggle(Setting setting) const
{
    return *m_toggles[size_t(setting)];
}

void DeadlineAlerts::confirm(const PelmarAlertSettings& settings)
{
    for (const Setting setting : kSettings)
        toggle(setting).setConfirmed(valueOf(settings, setting));
}

QCoro::Task<void> DeadlineAlerts::load()
{
    QPointer<DeadlineAlerts> self(this);
    try {
        QCoro::Task<std::optional<pelmar::AlertsOut>> reading = pelmar::alertSettings(m_api);
        const std::optional<pelmar::AlertsOut> reply = co_await reading;
        if (!self || !reply)
            co_return;
        confirm(reply->settings);
        // Announced on the first answer alone; later changes reach the page through the switches'
        // signals, forwarded by the constructor.
        if (!m_loaded) {
            m_loaded = true;
            Q_EMIT changed();
        }
    } catch (const std::exception&) {
        qCInfo(lcApp) << "the deadline alert settings could not be read";
    }
}

QCoro::Task<void> DeadlineAlerts::sendTest()
{
    if (m_test.busy())
        co_return;
    // Cleared after the busy test, so a second press during a running test leaves the note
    // untouched.
    m_note.clear();
    QCoro::Task<pelmar::AlertTestOut> call = pelmar::testAlert(m_api);
    QCoro::Task<bool> running = m_test.run(this, std::move(call), [this](const pelmar::AlertTestOut& reply) {
        m_note = sentNote(reply);
    });
    co_await running;
}

QString DeadlineAlerts::sentNote(const pelmar::AlertTestOut& reply)
{
    // With e-mail among the channels, one item gives "Sent. 1 deadline in the summary. Check your
    // inbox."
    if (!reply.channels.contains(QStringLiteral("email")))
        return QStringLiteral("Sent.");
    return QStringLiteral("Sent. %1 deadline%2 in the summary. Check your inbox.")
        .arg(reply.items)
        .arg(reply.items == 1 ? QString() : QStringLiteral("s"));
}
