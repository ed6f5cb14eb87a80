#pragma once
#include "json/Json.h"
#include "platform/UserError.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include "net/OpenReplies.h"

class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

struct CalendarConnection {
    QString provider;
    std::optional<QString> email;
    std::optional<QString> connectedAt;
    bool operator==(const CalendarConnection&) const = default;
    BOARDLYN_JSON_FIELDS(CalendarConnection, provider, email, connectedAt)
};

struct CalendarStatus {
    bool connected = false;
    bool googleConfigured = false;
    bool outlookConfigured = false;
    QList<CalendarConnection> connections;
    bool operator==(const CalendarStatus&) const = default;
    BOARDLYN_JSON_FIELDS(CalendarStatus, connected, googleConfigured, outlookConfigured, connections)

    // Google can be connected when the service offers it and no Google calendar is connected yet.
    bool canConnectGoogle() const;
};

struct CalendarMeeting {
    QString eventId;
    QString title;
    std::optional<QString> startTime;
    QString meetingUrl;
    std::optional<QString> platform;
    bool capturing = false;
    std::optional<QString> provider;
    std::optional<QString> endTime;
    bool operator==(const CalendarMeeting&) const = default;
    BOARDLYN_JSON_FIELDS(CalendarMeeting, eventId, title, startTime, meetingUrl, platform, capturing, provider, endTime)
};

struct CalendarUpcoming {
    bool connected = false;
    QList<CalendarMeeting> meetings;
    BOARDLYN_JSON_FIELDS(CalendarUpcoming, connected, meetings)
};

// The calendar client's own errors; its texts differ from the general client's on purpose.
class CalendarConnectError : public UserError {
public:
    enum class Kind { Server, Unauthenticated, BadResponse, Transport };
    static CalendarConnectError server(int status, const std::optional<QString>& detail);
    static CalendarConnectError unauthenticated();
    static CalendarConnectError badResponse();
    static CalendarConnectError transport(bool timedOut);
    Kind kind() const { return m_kind; }

private:
    CalendarConnectError(Kind kind, QString text) : UserError(std::move(text)), m_kind(kind) {}
    Kind m_kind;
};

// The calendar calls: paths appended to the API base, bearer token read afresh each call, "Accept: application/json",
// 30 seconds, no renewal on a rejected token, and nothing retried. Each call throws its error.
class CalendarConnectService : public QObject {
    Q_OBJECT
public:
    CalendarConnectService(QNetworkAccessManager& network, QUrl baseUrl, TokenStorage& tokens,
                           SessionRefresher& refresher, QObject* parent = nullptr);

    QCoro::Task<CalendarStatus> status();
    QCoro::Task<CalendarUpcoming> upcoming();
    // The event id travels as one path segment; an empty one is refused before anything is sent.
    QCoro::Task<void> setCapture(QString eventId, bool on);
    QCoro::Task<void> disconnect(QString provider);

    // The base with `path` appended as segments, and the query items.
    QUrl endpoint(const QString& path, const QList<QPair<QString, QString>>& query = {}) const;

private:
    QCoro::Task<QByteArray> perform(QByteArray method, QUrl url);

    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    SessionRefresher& m_refresher;
    OpenReplies m_open; // last: it goes first, while the rest of the client is still there
};
