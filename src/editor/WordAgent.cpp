#include "editor/WordAgent.h"

#include "editor/MinutesDownload.h"
#include "editor/MinutesWordError.h"
#include "net/HttpExchange.h"
#include "net/ReplyEnd.h"
#include "net/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

const QString WordAgent::fallbackText = QStringLiteral("The assistant couldn\u2019t answer. Try again.");
const QString WordAgent::signInText = QStringLiteral("Sign in again.");

namespace {
constexpr std::chrono::seconds kWordAgentTimeout{180};

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
} // namespace

WordAgent::WordAgent(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens)
    : m_network(network), m_base(std::move(apiBase)), m_tokens(tokens)
{
}

WordAgent::Event WordAgent::readLine(const QByteArray& line)
{
    static const QByteArray prefix("data: ");
    if (!line.startsWith(prefix))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(line.mid(prefix.size()));
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    if (object.value(QLatin1String("delta")).isString())
        return {Event::Kind::delta, object.value(QLatin1String("delta")).toString(), {}};
    if (object.value(QLatin1String("done")).isObject())
        return {Event::Kind::done, {}, object.value(QLatin1String("done")).toObject()};
    if (object.value(QLatin1String("error")).isString())
        return {Event::Kind::error, object.value(QLatin1String("error")).toString(), {}};
    return {};
}

QString WordAgent::failureText(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue detail = document.object().value(QLatin1String("detail"));
    return document.isObject() && detail.isString() ? detail.toString() : fallbackText;
}

QCoro::Task<QJsonObject> WordAgent::run(QJsonValue body, DeltaSink deltas)
{
    if (!body.isObject())
        throw MinutesWordError(fallbackText);
    QJsonObject object = body.toObject();
    const std::optional<QString> token = m_tokens.token();
    if (!token)
        throw MinutesWordError(signInText);
    const QJsonValue stream = object.take(QLatin1String("stream"));
    const bool streaming = stream.isString();
    const QUrl url = editorServiceUrl(m_base, streaming ? QStringLiteral("ai/word-agent/stream")
                                                        : QStringLiteral("ai/word-agent"));
    if (!url.isValid())
        throw MinutesWordError(fallbackText);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray sent = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (!streaming) {
        QCoro::Task<QJsonObject> asking = plain(request, sent);
        co_return co_await asking;
    }
    const QString streamId = stream.toString();
    QCoro::Task<QJsonObject> asking = streamed(request, sent, streamId, std::move(deltas));
    co_return co_await asking;
}

QCoro::Task<QJsonObject> WordAgent::plain(QNetworkRequest request, QByteArray body)
{
    const QByteArray method("POST");
    QCoro::Task<HttpOutcome> exchange = httpExchange(m_network, request, method, HttpBody(body),
                                                     HttpLimits(kWordAgentTimeout), lcMinutes(), m_open.follower());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        throw MinutesWordError(outcome.timedOut ? QStringLiteral("The request timed out.")
                                                : QStringLiteral("Couldn\u2019t reach Boardlyn. Check your "
                                                                 "connection and try again."));
    const QJsonDocument document = QJsonDocument::fromJson(outcome.body);
    if (outcome.ok() && document.isObject())
        co_return document.object();
    throw MinutesWordError(outcome.ok() ? fallbackText : failureText(outcome.body));
}

QCoro::Task<QJsonObject> WordAgent::streamed(QNetworkRequest request, QByteArray body, QString streamId,
                                             DeltaSink deltas)
{
    // The lines are handled as they arrive; the task itself only waits for the reply to end, which it does by
    // itself or because a "done", an "error" or a full error body stopped it.
    struct State {
        QByteArray lines;
        QByteArray errorBody;
        std::optional<int> status;
        std::optional<QJsonObject> done;
        std::optional<QString> error;
        bool stopped = false;
    };
    request.setTransferTimeout(int(std::chrono::milliseconds(kWordAgentTimeout).count()));
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_network.post(request, body));
    auto state = std::make_shared<State>();
    QNetworkReply* raw = reply.get();
    const auto handle = [state, raw, deltas, streamId](bool atEnd) {
        if (state->stopped)
            return;
        const QVariant code = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid())
            state->status = code.toInt();
        if (!state->status)
            return;
        if (*state->status < 200 || *state->status > 299) {
            state->errorBody += raw->read(WordAgent::errorBodyLimit - state->errorBody.size());
            if (state->errorBody.size() >= WordAgent::errorBodyLimit) {
                state->stopped = true;
                raw->abort();
            }
            return;
        }
        state->lines += raw->readAll();
        if (atEnd && !state->lines.isEmpty() && !state->lines.endsWith('\n'))
            state->lines += '\n';
        qsizetype end;
        while (!state->stopped && (end = state->lines.indexOf('\n')) >= 0) {
            QByteArray line = state->lines.left(end);
            state->lines.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            const Event event = WordAgent::readLine(line);
            switch (event.kind) {
            case Event::Kind::skip: break;
            case Event::Kind::delta:
                if (deltas)
                    deltas(streamId, event.text);
                break;
            case Event::Kind::done: state->done = event.done; state->stopped = true; break;
            case Event::Kind::error: state->error = event.text; state->stopped = true; break;
            }
        }
        if (state->stopped)
            raw->abort();
    };
    QObject context;
    QObject::connect(raw, &QNetworkReply::readyRead, &context, [handle] { handle(false); });
    const QPointer<QNetworkReply> alive(raw);
    ReplyEnd ended(raw);
    co_await ended;
    if (!alive) {
        reply.release(); // deleted with its network access manager
        throw MinutesWordError(failureText({}));
    }
    QObject::disconnect(raw, nullptr, &context, nullptr);
    handle(true);
    if (state->done)
        co_return *state->done;
    if (state->error)
        throw MinutesWordError(*state->error);
    if (state->status && (*state->status < 200 || *state->status > 299))
        throw MinutesWordError(failureText(state->errorBody));
    if (raw->error() != QNetworkReply::NoError)
        throw MinutesWordError(raw->errorString());
    throw MinutesWordError(fallbackText);
}
