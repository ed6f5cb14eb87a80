#pragma once
#include "capture/LiveCaptureService.h"
#include "json/Json.h"

// Live transcript lines are read leniently: a member that is missing, null or not text becomes "".
template<>
struct json::Codec<LiveCaptureSegment> {
    static LiveCaptureSegment decode(const QJsonValue& v, const DecodeOptions&)
    {
        if (!v.isObject())
            throw DecodeError(QStringLiteral("expected object"));
        const QJsonObject o = v.toObject();
        return {o.value(QLatin1String("speaker")).toString(), o.value(QLatin1String("text")).toString()};
    }
    static QJsonValue encode(const LiveCaptureSegment& s, const EncodeOptions&)
    {
        return QJsonObject{{QStringLiteral("speaker"), s.speaker}, {QStringLiteral("text"), s.text}};
    }
};

// The replies of the capture session calls, keys exactly as the service writes them.
struct LiveCaptureCreated {
    QString sessionId;
    std::optional<QString> title;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("session_id", &LiveCaptureCreated::sessionId),
                          json::field("title", &LiveCaptureCreated::title)};
    }
};

struct LiveCaptureSessionReply {
    QString status;
    std::optional<QList<LiveCaptureSegment>> segments;
    std::optional<QString> transcriptId;
    std::optional<QString> error;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("status", &LiveCaptureSessionReply::status),
                          json::field("segments", &LiveCaptureSessionReply::segments),
                          json::field("transcript_id", &LiveCaptureSessionReply::transcriptId),
                          json::field("error", &LiveCaptureSessionReply::error)};
    }
};

struct LiveCaptureActiveRow {
    QString sessionId;
    static constexpr auto jsonFields() { return std::tuple{json::field("session_id", &LiveCaptureActiveRow::sessionId)}; }
};

struct LiveCaptureActive {
    std::optional<LiveCaptureActiveRow> session;
    static constexpr auto jsonFields() { return std::tuple{json::field("session", &LiveCaptureActive::session)}; }
};
