/*
 * Sends the page's request to the assistant and returns its reply as a JSON object, or throws the
 * text to show. run() checks the request and hands it to plain() or streamed(), depending on
 * whether it names a stream. In a stream, bytes pass through the sink and the framing to
 * AgentLines, which has readLine() interpret each line. Deltas leave through the callback at once,
 * while the final object or error is held until the exchange is over and streamed() decides the
 * outcome.
 */
#include "editor/WordAgent.h"

#include "editor/MinutesDownload.h"
#include "editor/MinutesWordError.h"
#include "net/ErrorBody.h"
#include "net/EventStream.h"
#include "net/HttpExchange.h"
#include "net/TokenStorage.h"
#include "platform/LogCategories.h"
#include "json/JsonLenient.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <memory>

const QString WordAgent::fallbackText = QStringLiteral("The assistant couldn\u2019t answer. Try again.");
const QString WordAgent::signInText = QStringLiteral("Sign in again.");

namespace {
constexpr std::chrono::seconds kWordAgentTimeout{180};

// One "data: " line of the stream. A field missing or of another type says nothing.
struct AgentLine {
    std::optional<QString> delta;
    std::optional<QJsonObject> done;
    std::optional<QString> error;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(AgentLine, delta, done, error)
};

// The page's request: sent on as it is, but for the id of the stream its answer goes to, which stays here.
struct AgentRequest {
    std::optional<QString> stream;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(AgentRequest, stream)
};
} // namespace

WordAgent::WordAgent(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher)
    : m_network(network), m_base(std::move(apiBase)), m_tokens(tokens), m_refresher(refresher)
{
}

WordAgent::Event WordAgent::readLine(const QByteArray& line)
{
    static const QByteArray prefix("data: ");
    if (!line.startsWith(prefix))
        return {};
    AgentLine read;
    try {
        read = json::decodeBytes<AgentLine>(line.mid(prefix.size()));
    } catch (const json::DecodeError&) {
        return {}; // not JSON, or not an object
    }
    // The first match wins: {"delta":"Hi","done":{}} yields the delta "Hi", and the stream goes
    // on.
    if (read.delta)
        return {Event::Kind::delta, *read.delta, {}};
    if (read.done)
        return {Event::Kind::done, {}, *read.done};
    if (read.error)
        return {Event::Kind::error, *read.error, {}};
    return {};
}

QString WordAgent::failureText(const QByteArray& body)
{
    return ErrorBody::detailText(body).value_or(fallbackText);
}

QCoro::Task<QJsonObject> WordAgent::run(QJsonValue body, DeltaSink deltas)
{
    // The decoding and toObject() below count on an object, so any other value ends here with the
    // fallback.
    if (!body.isObject())
        throw MinutesWordError(fallbackText);
    // Read before the id is removed below. A "stream" that is not text, such as 7, reads as
    // absent: the request then takes the plain route, and the field is still removed.
    const AgentRequest asked = json::decode<AgentRequest>(body);
    QJsonObject object = body.toObject();
    object.remove(QLatin1String("stream"));
    // Without a token the call ends here, before any request is made.
    if (!m_tokens.token())
        throw MinutesWordError(signInText);
    const bool streaming = asked.stream.has_value();
    const QUrl url = editorServiceUrl(m_base, streaming ? QStringLiteral("ai/word-agent/stream")
                                                        : QStringLiteral("ai/word-agent"));
    if (!url.isValid())
        throw MinutesWordError(fallbackText);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray sent = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (!streaming) {
        QCoro::Task<QJsonObject> asking = plain(request, sent);
        co_return co_await asking;
    }
    const QString streamId = *asked.stream;
    QCoro::Task<QJsonObject> asking = streamed(request, sent, streamId, std::move(deltas));
    co_return co_await asking;
}

QCoro::Task<QJsonObject> WordAgent::plain(QNetworkRequest request, QByteArray body)
{
    const QByteArray method("POST");
    QCoro::Task<SessionOutcome> exchange =
        sessionExchange({m_network, m_tokens, m_refresher, &m_open}, &m_open, request, method, HttpBody(body),
                        HttpLimits(kWordAgentTimeout), lcMinutes(), /*mayRenew=*/false);
    const SessionOutcome session = co_await exchange;
    // Throws when the session has ended or no reply came, so the status check below only sees a
    // real reply.
    const HttpOutcome& outcome = reachedEditorReply(session, signInText);
    if (!outcome.ok())
        throw MinutesWordError(failureText(outcome.body));
    std::optional<QJsonObject> reply;
    try {
        reply = json::decodeBytes<QJsonObject>(outcome.body);
    } catch (const json::DecodeError&) {
        throw MinutesWordError(fallbackText); // not JSON, or not an object
    }
    co_return *reply;
}

namespace {

// The assistant's stream, line by line over the event-stream framing: deltas go on at once; "done" or "error" ends it.
class AgentLines final : public EventStreamFraming::Receiver {
public:
    AgentLines(QString streamId, WordAgent::DeltaSink deltas)
        : m_streamId(std::move(streamId)), m_deltas(std::move(deltas))
    {
    }

    void line(QByteArrayView line) override
    {
        // One chunk can hold several lines, and the framing may pass on more after the end was
        // read. Skipping them keeps the first "done" or "error" as the result and lets no delta
        // follow it.
        if (ended())
            return;
        const WordAgent::Event event = WordAgent::readLine(line.toByteArray());
        switch (event.kind) {
        case WordAgent::Event::Kind::skip: break;
        case WordAgent::Event::Kind::delta:
            if (m_deltas)
                m_deltas(m_streamId, event.text);
            break;
        case WordAgent::Event::Kind::done: done = event.done; break;
        case WordAgent::Event::Kind::error: error = event.text; break;
        }
    }
    void event(QByteArrayView, const QByteArray&) override {}
    // Counts as the end of the stream, just like an "error" line from the service.
    void overflow() override { error = WordAgent::fallbackText; }

    bool ended() const { return done || error; }

    std::optional<QJsonObject> done;
    std::optional<QString> error;

private:
    QString m_streamId;
    WordAgent::DeltaSink m_deltas;
};

} // namespace

QCoro::Task<QJsonObject> WordAgent::streamed(QNetworkRequest request, QByteArray body, QString streamId,
                                             DeltaSink deltas)
{
    // Shared with the sink, which the exchange may still hold when this frame ends.
    struct Reading {
        // The framing lives beside the receiver because a line can be split between two chunks,
        // and its first part must last until the next feed.
        EventStreamFraming framing;
        std::optional<AgentLines> lines;
    };
    const auto reading = std::make_shared<Reading>();
    reading->lines.emplace(streamId, std::move(deltas));
    HttpStream stream;
    stream.type = QByteArrayLiteral("text/event-stream");
    stream.refusedBodyLimit = errorBodyLimit;
    stream.sink = [reading](QByteArrayView bytes) {
        reading->framing.feed(bytes, *reading->lines);
        // Turns false with the chunk that brought "done" or "error".
        return !reading->lines->ended();
    };
    const QByteArray method("POST");
    QCoro::Task<SessionStreamOutcome> exchange =
        sessionStreamExchange({m_network, m_tokens, m_refresher, &m_open}, &m_open, request, method, HttpBody(body),
                              HttpLimits(kWordAgentTimeout), std::move(stream), lcMinutes(), /*mayRenew=*/false);
    const SessionStreamOutcome session = co_await exchange;
    if (session.end == SessionOutcome::End::SignedOut)
        throw MinutesWordError(signInText);
    const HttpStreamOutcome& outcome = session.http;
    AgentLines& lines = *reading->lines;
    // Must come before the checks below, since this last line may itself be the "done" or "error"
    // they look for.
    if (outcome.accepted && !lines.ended())
        reading->framing.finish(lines); // a last line without its line feed
    // Tested before the transport's outcome: once the full reply has been read, a timeout or a
    // broken connection after it no longer matters.
    if (lines.done)
        co_return *lines.done;
    if (lines.error)
        throw MinutesWordError(*lines.error);
    if (outcome.timedOut)
        throw MinutesWordError(kRequestTimedOut);
    // A refused reply with a success status, such as 200, gets the fallback, as its body is not an
    // error report; a 500 is searched for its detail text.
    if (outcome.reached && !outcome.accepted)
        throw MinutesWordError(outcome.status >= 200 && outcome.status <= 299 ? fallbackText
                                                                               : failureText(outcome.body));
    // Reached when the connection failed without a timeout and no final line had arrived.
    if (outcome.error != QNetworkReply::NoError)
        throw MinutesWordError(outcome.errorText);
    // The stream closed normally but brought neither "done" nor "error", so there is no reply to
    // return.
    throw MinutesWordError(fallbackText);
}
