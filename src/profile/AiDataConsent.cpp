/*
 * Keeps the answer to the AI consent question in memory and, for a known user, in the preferences,
 * and steers the transcription by it. setUser() has to run before signedIn(), which decides
 * between resuming and prompting from the state setUser() read. Accepting and revoking update the
 * stored keys and flags first, then emit changed(), then call the transcription.
 */
#include "profile/AiDataConsent.h"

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SetIfChanged.h"
#include "transcription/ProductionTranscriptionSession.h"

#include <QDateTime>
#include <QUrl>

const QString AiDataConsent::kAcceptedVersionKey = QStringLiteral("aiDataSharingAcceptedVersion");
const QString AiDataConsent::kAcceptedAtKey = QStringLiteral("aiDataSharingAcceptedAt");
const QString AiDataConsent::kDisclosureSeenKey = QStringLiteral("aiDataSharingDisclosureSeen");

AiDataConsent::AiDataConsent(Preferences& preferences, Clock& clock, ProductionTranscriptionSession& transcription,
                             QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_transcription(transcription)
{
}

QString AiDataConsent::userKey(const QString& key) const
{
    // Percent-encoding leaves plain ASCII, so the Latin-1 conversion loses nothing: user "a@b"
    // gives a key ending in ".a%40b".
    return key + QLatin1Char('.') + QString::fromLatin1(QUrl::toPercentEncoding(m_user.value_or(QString())));
}

QStringList AiDataConsent::userKeys() const
{
    if (!m_user)
        return {};
    return {userKey(kAcceptedVersionKey), userKey(kAcceptedAtKey), userKey(kDisclosureSeenKey)};
}

void AiDataConsent::setPromptShown(bool shown)
{
    if (!setIfChanged(m_promptShown, shown))
        return;
    Q_EMIT changed();
}

void AiDataConsent::setUser(const std::optional<QString>& user)
{
    m_user = user;
    // A missing key reads as 0, which means not accepted.
    const bool accepted = m_user && m_preferences.value(userKey(kAcceptedVersionKey), 0).toInt() > 0;
    if (accepted != m_hasAccepted) {
        m_hasAccepted = accepted;
        Q_EMIT changed();
    }
}

void AiDataConsent::signedIn()
{
    if (m_hasAccepted)
        m_transcription.restore();
    else if (!m_preferences.flag(userKey(kDisclosureSeenKey)))
        setPromptShown(true);
}

void AiDataConsent::accept()
{
    const QDateTime now = m_clock.now();
    if (m_user) {
        m_preferences.setValue(userKey(kAcceptedVersionKey), 1);
        // Stored as seconds with a fraction: 1500 ms becomes 1.5.
        m_preferences.setValue(userKey(kAcceptedAtKey), double(now.toMSecsSinceEpoch()) / 1000.0);
    }
    // Worked out before the flags are overwritten; both are then set before the one signal, so a
    // listener never sees consent given with the prompt still up.
    const bool wasChanged = !m_hasAccepted || m_promptShown;
    m_hasAccepted = true;
    m_promptShown = false;
    if (wasChanged)
        Q_EMIT changed();
    m_transcription.restore();
}

void AiDataConsent::revoke()
{
    // The disclosure-seen key stays, so a user who once put the prompt off is not asked again at
    // sign-in after revoking.
    if (m_user) {
        m_preferences.remove(userKey(kAcceptedVersionKey));
        m_preferences.remove(userKey(kAcceptedAtKey));
    }
    if (m_hasAccepted) {
        m_hasAccepted = false;
        Q_EMIT changed();
    }
    m_transcription.cancel();
}

void AiDataConsent::dismiss()
{
    if (m_user)
        m_preferences.setValue(userKey(kDisclosureSeenKey), true);
    setPromptShown(false);
}
