#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class Clock;
class Preferences;
class ProductionTranscriptionSession;

// The user's consent to send their content to AI services, kept per user in the preferences, and whether the
// prompt asking for it is up. Accepting resumes the transcription, revoking stops it. With nobody signed in there
// is nobody to keep it for. Main thread only.
class AiDataConsent : public QObject {
    Q_OBJECT
public:
    // Preference keys, each followed by "." and the user's id.
    static const QString kAcceptedVersionKey;
    static const QString kAcceptedAtKey;
    static const QString kDisclosureSeenKey;

    AiDataConsent(Preferences& preferences, Clock& clock, ProductionTranscriptionSession& transcription,
                  QObject* parent = nullptr);

    bool hasAccepted() const { return m_hasAccepted; }
    bool promptShown() const { return m_promptShown; }
    void setPromptShown(bool shown);

    // Reads what is kept for `user` (none: signed out).
    void setUser(const std::optional<QString>& user);
    // At sign-in: resumes the transcription when accepted, else raises the prompt unless the user put it off.
    void signedIn();
    void accept();
    void revoke();
    // The prompt's "Not Now": the prompt is not raised at sign-in again for this user.
    void dismiss();
    // This user's keys, for forgetting a deleted account.
    QStringList userKeys() const;

Q_SIGNALS:
    // hasAccepted or promptShown changed.
    void changed();

private:
    QString userKey(const QString& key) const;

    Preferences& m_preferences;
    Clock& m_clock;
    ProductionTranscriptionSession& m_transcription;
    std::optional<QString> m_user;
    bool m_hasAccepted = false;
    bool m_promptShown = false;
};
