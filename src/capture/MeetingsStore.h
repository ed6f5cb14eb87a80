#pragma once
#include "capture/CalendarConnectService.h"
#include "platform/Generation.h"
#include "platform/LatestAction.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <optional>

class APIClient;

// A notetaker session scheduled for later.
struct ScheduledNotetaker {
    QString sessionId;
    std::optional<QString> title;
    std::optional<QString> platform;
    std::optional<QString> scheduledFor;
    bool operator==(const ScheduledNotetaker&) const = default;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("session_id", &ScheduledNotetaker::sessionId),
                          json::field("title", &ScheduledNotetaker::title),
                          json::field("platform", &ScheduledNotetaker::platform),
                          json::field("scheduled_for", &ScheduledNotetaker::scheduledFor)};
    }
};

// The notetaker session running now.
struct ActiveNotetaker {
    QString sessionId;
    std::optional<QString> title;
    QString status;
    std::optional<QString> statusDetail;
    std::optional<QString> source;
    std::optional<qint64> segmentCount;
    bool operator==(const ActiveNotetaker&) const = default;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("session_id", &ActiveNotetaker::sessionId),
                          json::field("title", &ActiveNotetaker::title),
                          json::field("status", &ActiveNotetaker::status),
                          json::field("status_detail", &ActiveNotetaker::statusDetail),
                          json::field("source", &ActiveNotetaker::source),
                          json::field("segment_count", &ActiveNotetaker::segmentCount)};
    }
};

// The badge of a meeting platform.
struct PlatformBadge {
    QString initial;
    QString name;
    QColor color;
    bool operator==(const PlatformBadge&) const = default;
};

// The notetaker and calendar state of the meetings screen: calendar status, upcoming calendar meetings, scheduled and
// running notetaker sessions, and the actions on them. Replies of an ended session (sign-out) are dropped.
class MeetingsStore : public QObject {
    Q_OBJECT
public:
    MeetingsStore(APIClient& api, CalendarConnectService& calendar, QObject* parent = nullptr);

    const std::optional<CalendarStatus>& status() const { return m_status; }
    const QList<CalendarMeeting>& upcoming() const { return m_upcoming; }
    const QList<ScheduledNotetaker>& scheduled() const { return m_scheduled; }
    const std::optional<ActiveNotetaker>& active() const { return m_active; }
    bool isLoaded() const { return m_loaded; }
    const std::optional<QString>& error() const { return m_error; }

    QCoro::Task<void> load();
    QCoro::Task<void> refreshActive();
    // Sends the notetaker now (no `at`) or schedules it; throws the sender's error; reloads on success.
    QCoro::Task<void> submit(QString meetingUrl, QString title, std::optional<QDateTime> at, bool emailSummary);
    QCoro::Task<void> stopCapture(QString sessionId);
    QCoro::Task<void> cancelScheduled(QString sessionId);
    QCoro::Task<void> setCapture(QString eventId, bool on);
    QCoro::Task<void> disconnect(QString provider);
    // The Outlook authorisation page; none when the service's link is not a safe web address.
    QCoro::Task<std::optional<QUrl>> connectOutlook();

    // Forgets everything (sign-out); replies still on the way are dropped.
    void clear();

    static std::optional<QString> platformForLink(const QString& link);
    static std::optional<PlatformBadge> platformName(const std::optional<QString>& key);
    // "2025-03-04T09:30:00Z": UTC, whole seconds.
    static QString startTimeText(const QDateTime& at);

Q_SIGNALS:
    void changed();

private:
    LatestAction::Options calendarAction();
    QCoro::Task<void> postToSession(QString sessionId, QString action);
    QCoro::Task<CalendarUpcoming> switchCapture(QString eventId, bool on);
    QCoro::Task<std::optional<QUrl>> outlookLink();
    void setError(std::optional<QString> error);
    void showUpcoming(QList<CalendarMeeting> meetings);
    APIClient& m_api;
    CalendarConnectService& m_calendar;
    Generation m_session;
    Generation m_loads; // the latest load wins: an earlier one answering last applies nothing
    // The calendar actions; none shows busy, each shows its failure on the one error line.
    LatestAction m_switch;
    LatestAction m_disconnect;
    LatestAction m_outlook;
    std::optional<CalendarStatus> m_status;
    QList<CalendarMeeting> m_upcoming;
    QList<ScheduledNotetaker> m_scheduled;
    std::optional<ActiveNotetaker> m_active;
    bool m_loaded = false;
    std::optional<QString> m_error;
};
