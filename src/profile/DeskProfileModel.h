#pragma once
#include "auth/AuthTypes.h"
#include "profile/ProfileRecords.h"

#include <QObject>
#include <optional>

class AuthService;
class CalendarConnectService;
class DeskTeam;
class MinutesAPI;
class MinutesLayoutStore;

// The profile page's state: which of its pages is on show, the last profile reply and the calendar's words, and the
// texts derived from them and the session's user. Made afresh each time the profile section is shown.
class DeskProfileModel : public QObject {
    Q_OBJECT
public:
    enum class Page { Main, Templates, Letterhead, Team, Notifications, Security, App };

    struct Parts {
        MinutesAPI& api;
        AuthService& auth;
        DeskTeam& team;
        MinutesLayoutStore& layouts;
        CalendarConnectService& calendar;
    };
    explicit DeskProfileModel(Parts parts, QObject* parent = nullptr);

    Page page() const { return m_page; }
    void open(Page page);
    const std::optional<ProfileMe>& me() const { return m_me; }
    const std::optional<QString>& calendar() const { return m_calendar; }

    QString email() const;
    QString displayName() const;
    QString initials() const;
    // The name the edit dialog starts from: the profile's, else the session's, else empty.
    QString nameToEdit() const;
    bool autoDelete() const { return m_me && m_me->autoDeleteTranscripts.value_or(false); }

    // Reads the profile, then the team, then the minutes layout (only when none is held), then the calendar's
    // state; each step waits for the one before and a failure of one keeps what was shown.
    QCoro::Task<void> load();
    // A name the service saved: shown at once, nothing fetched.
    void nameSaved(const QString& name);
    // The service confirmed the auto-delete setting: the profile's copy follows.
    void autoDeleteConfirmed(bool value);

    Parts& parts() { return m_parts; }

Q_SIGNALS:
    void changed();

private:
    std::optional<AuthUser> sessionUser() const;

    Parts m_parts;
    Page m_page = Page::Main;
    std::optional<ProfileMe> m_me;
    std::optional<QString> m_calendar;
};
