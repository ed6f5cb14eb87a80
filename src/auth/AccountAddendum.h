#pragma once
#include "auth/UserSession.h"
#include "json/Json.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class MinutesAPI;

// The account's South-African customer addendum, as the service reports it.
struct SaAddendumStatus {
    bool required = false;
    QString version;
    QString pdfUrl;
    QString pageUrl;
    bool operator==(const SaAddendumStatus&) const = default;
    BOARDLYN_JSON_FIELDS(SaAddendumStatus, required, version, pdfUrl, pageUrl)
};

// The part of the account reply ("me") read here.
struct MeAddendum {
    std::optional<SaAddendumStatus> saAddendum;
    BOARDLYN_JSON_FIELDS(MeAddendum, saAddendum)
};

// Whether the signed-in user must accept the addendum before the main window, kept for the session it was read in:
// a reply of an earlier session is dropped. Main thread only.
class AccountAddendum : public QObject {
    Q_OBJECT
public:
    AccountAddendum(MinutesAPI& minutes, const UserSession& session, QObject* parent = nullptr);

    // Set while the addendum waits for the user's acceptance.
    const std::optional<SaAddendumStatus>& status() const { return m_status; }
    QCoro::Task<void> refresh();
    QCoro::Task<void> accept();
    // Another session: nothing is pending for it until it is read.
    void clear();

Q_SIGNALS:
    void changed();

private:
    void setStatus(const std::optional<SaAddendumStatus>& status);

    MinutesAPI& m_minutes;
    const UserSession& m_session;
    std::optional<SaAddendumStatus> m_status;
};
