#pragma once
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QUrl>
#include <functional>
#include <optional>
#include "net/OpenReplies.h"

class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// The editing assistant's requests: the page's object goes to "ai/word-agent" (whole JSON reply) or, when it carries a
// text "stream" id, to "ai/word-agent/stream", an event stream whose "data: {…}" lines bring deltas (passed on at once),
// then "done" (the reply) or "error". 180 s without a byte, no renewal, no retry. Failures are MinutesWordError with
// the text the page shows.
class WordAgent {
public:
    using DeltaSink = std::function<void(const QString& streamId, const QString& text)>;

    static const QString fallbackText;
    static const QString signInText;
    static constexpr int errorBodyLimit = 4097; // bytes of a failed stream's body read for its "detail"

    WordAgent(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher);

    QCoro::Task<QJsonObject> run(QJsonValue body, DeltaSink deltas);

    // One line of the stream. What it does to the request, in the order tried: a text "delta", an object "done", a
    // text "error"; anything else (another object, bad JSON, no "data: " prefix) is skipped.
    struct Event {
        enum class Kind { skip, delta, done, error };
        Kind kind = Kind::skip;
        QString text;
        QJsonObject done;
    };
    static Event readLine(const QByteArray& line);
    // The "detail" text of a failed reply's body, else the fallback.
    static QString failureText(const QByteArray& body);

private:
    QCoro::Task<QJsonObject> plain(QNetworkRequest request, QByteArray body);
    QCoro::Task<QJsonObject> streamed(QNetworkRequest request, QByteArray body, QString streamId, DeltaSink deltas);

    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    SessionRefresher& m_refresher;
    OpenReplies m_open; // last: it goes first, while the rest of the client is still there
};
