/*
 * Maps the JSON of the capture session calls onto plain structs. LiveCaptureSegment carries no
 * field list of its own, so its codec passes each line through LiveCaptureLine, which holds the
 * field names and the lenient flag. The list of segments in a session reply is meant to be read
 * through that codec, line by line.
 */
#pragma once
#include "capture/LiveCaptureService.h"
#include "json/Json.h"
#include "json/JsonLenient.h"

// Live transcript lines are read leniently: a member that is missing, null or not text becomes "".
struct LiveCaptureLine {
    QString speaker;
    QString text;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(LiveCaptureLine, speaker, text)
};

// Has to be visible before anything decodes or encodes a LiveCaptureSegment: a specialisation
// declared after its first use makes the program ill-formed.
template<>
struct json::Codec<LiveCaptureSegment> {
    static LiveCaptureSegment decode(const QJsonValue& v, const DecodeOptions& o)
    {
        // A line like {"speaker":null,"text":"Hi"} comes out as speaker "" and text "Hi".
        LiveCaptureLine line = Codec<LiveCaptureLine>::decode(v, o);
        return {std::move(line.speaker), std::move(line.text)};
    }
    static QJsonValue encode(const LiveCaptureSegment& s, const EncodeOptions& o)
    {
        return Codec<LiveCaptureLine>::encode(LiveCaptureLine{s.speaker, s.text}, o);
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
    // Optional, so that a reply without the list can be told from one whose list is empty.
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
