#pragma once
#include "net/HttpExchange.h"
#include "net/Multipart.h"
#include "platform/UserError.h"
#include "json/Json.h"
#include "platform/LogCategories.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <optional>
#include "net/OpenReplies.h"

class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// The error of the minutes client's own steps (MinutesAPI.Failure).
class MinutesAPIError : public UserError {
public:
    // refused: the service answered with an error status; the others never got the service's answer.
    enum class Kind { refused, unreachable, signedOut };
    explicit MinutesAPIError(QString message, Kind kind = Kind::refused) : UserError(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The minutes client: paths without a leading "/" joined to the API base (+ "/"), only the bearer token as a header,
// bodies written from records or key/value maps with their keys as given, replies read with snake-case keys. A 401
// renews the session once and resends.
class MinutesAPI : public QObject {
    Q_OBJECT
public:
    using JsonBody = QMap<QString, std::optional<QJsonValue>>;
    using Fields = QList<QPair<QString, QString>>;

    static constexpr std::chrono::seconds timeout{60};

    MinutesAPI(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher,
               QObject* parent = nullptr);

    // Typed calls. A std::optional<R> reply takes a JSON null as no record. An undecodable 2xx body throws
    // DataFormatError (the decoder's error, not a MinutesAPIError).
    template<class R>
    QCoro::Task<R> get(QString path);
    template<class R>
    QCoro::Task<R> send(QByteArray method, QString path, std::optional<JsonBody> body = std::nullopt);
    // A body from a record: its field names as given, an absent field left out. In a map an absent value is null.
    template<class R, class B>
    requires(!std::is_same_v<B, JsonBody>) QCoro::Task<R> send(QByteArray method, QString path, B body);
    template<class R>
    QCoro::Task<R> upload(QByteArray method, QString path, QString filePath, Fields fields = {});
    // The same with a file part checked beforehand (off the GUI thread, say); still streamed from disk.
    template<class R>
    QCoro::Task<R> uploadPart(QByteArray method, QString path, MultipartFile file, Fields fields = {});

    // Untyped forms: the raw 2xx body, and a send whose reply is dropped (any 2xx, an empty 204 included).
    QCoro::Task<QByteArray> getData(QString path);
    QCoro::Task<void> sendWithoutReply(QByteArray method, QString path, std::optional<JsonBody> body = std::nullopt);
    template<class B>
    requires(!std::is_same_v<B, JsonBody>) QCoro::Task<void> sendWithoutReply(QByteArray method, QString path, B body);

    QCoro::Task<QByteArray> perform(QByteArray method, QString path, HttpBody body, QByteArray contentType);
    // Without a body. Not a coroutine itself, so no temporary lives across a suspension.
    QCoro::Task<QByteArray> perform(QByteArray method, QString path)
    {
        return perform(std::move(method), std::move(path), std::nullopt, QByteArray());
    }
    // With a JSON body from a key/value map ("Content-Type: application/json"), or none.
    QCoro::Task<QByteArray> performJson(QByteArray method, QString path, std::optional<JsonBody> body);
    // With JSON bytes already written, or none.
    QCoro::Task<QByteArray> performJson(QByteArray method, QString path, std::optional<QByteArray> body);
    // Compact JSON object; an absent value becomes null. Throws DataFormatError on a non-finite number.
    static QByteArray jsonBody(const JsonBody& body);
    template<class B> static QByteArray recordBody(const B& body);
    template<class R>
    static R decodeReply(const QByteArray& bytes);

private:
    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    SessionRefresher& m_refresher;    OpenReplies m_open; // last: it goes first, while the rest of the client is still there
};

template<class R>
R MinutesAPI::decodeReply(const QByteArray& bytes)
{
    try {
        return json::decodeBytes<R>(bytes, json::snakeCaseReplies);
    } catch (const json::Error& e) {
        qCWarning(lcNet()).noquote() << "reply did not decode at" << e.path() << ":" << e.message();
        throw DataFormatError(DataFormatError::Direction::Reading);
    }
}

template<class R>
QCoro::Task<R> MinutesAPI::get(QString path)
{
    const QByteArray method("GET");
    const QByteArray bytes = co_await perform(method, std::move(path));
    co_return decodeReply<R>(bytes);
}

template<class R>
QCoro::Task<R> MinutesAPI::send(QByteArray method, QString path, std::optional<JsonBody> body)
{
    QCoro::Task<QByteArray> sending = performJson(std::move(method), std::move(path), std::move(body));
    const QByteArray reply = co_await sending;
    co_return decodeReply<R>(reply);
}

template<class B> QByteArray MinutesAPI::recordBody(const B& body)
{
    try {
        return json::encodeBytes(body);
    } catch (const json::Error&) {
        throw DataFormatError(DataFormatError::Direction::Writing);
    }
}

template<class R, class B>
requires(!std::is_same_v<B, MinutesAPI::JsonBody>) QCoro::Task<R> MinutesAPI::send(QByteArray method, QString path,
                                                                                   B body)
{
    std::optional<QByteArray> bytes = recordBody(body);
    QCoro::Task<QByteArray> sending = performJson(std::move(method), std::move(path), std::move(bytes));
    const QByteArray reply = co_await sending;
    co_return decodeReply<R>(reply);
}

template<class B>
requires(!std::is_same_v<B, MinutesAPI::JsonBody>) QCoro::Task<void> MinutesAPI::sendWithoutReply(QByteArray method,
                                                                                                  QString path, B body)
{
    std::optional<QByteArray> bytes = recordBody(body);
    QCoro::Task<QByteArray> sending = performJson(std::move(method), std::move(path), std::move(bytes));
    co_await sending;
}

template<class R>
QCoro::Task<R> MinutesAPI::upload(QByteArray method, QString path, QString filePath, Fields fields)
{
    MultipartFile file = Multipart::filePartFromDisk(filePath); // a failure fails the task, as before
    QCoro::Task<R> sending = uploadPart<R>(std::move(method), std::move(path), std::move(file), std::move(fields));
    co_return co_await sending;
}

template<class R>
QCoro::Task<R> MinutesAPI::uploadPart(QByteArray method, QString path, MultipartFile file, Fields fields)
{
    // The file is streamed from disk while the request is sent.
    const MultipartBody body = Multipart::build(fields, file);
    const QByteArray contentType = body.contentType();
    HttpBody streamed = Multipart::httpBody(body);
    const QByteArray reply = co_await perform(std::move(method), std::move(path), std::move(streamed), contentType);
    co_return decodeReply<R>(reply);
}
