#pragma once
#include "net/HttpExchange.h"
#include "net/Multipart.h"
#include "platform/UserError.h"
#include "json/Json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <exception>
#include <optional>
#include "net/OpenReplies.h"

class Clock;
class BookHeaderSource;
class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// The error of every company-book call.
class PelmarAPIError : public UserError {
public:
    enum class Kind { Message, Unauthenticated };
    static PelmarAPIError message(QString text) { return PelmarAPIError(Kind::Message, std::move(text)); }
    static PelmarAPIError unauthenticated() { return PelmarAPIError(Kind::Unauthenticated, QStringLiteral("Please sign in again.")); }
    Kind kind() const { return m_kind; }

private:
    PelmarAPIError(Kind kind, QString text) : UserError(std::move(text)), m_kind(kind) {}
    Kind m_kind;
};

// The company-book client. Every call: body first, then the token (none: signed out, nothing sent), the path
// resolved against the API base, "Authorization", "X-Time-Zone" and, on company-book paths while a book is open,
// "X-Book"; a 401 renews the session once and resends; JSON keys travel in snake case.
class PelmarAPI : public QObject {
    Q_OBJECT
public:
    // The body of the document render call.
    struct Body {
        QString title;
        QString text;
        QString format;
        std::optional<QString> kind;
        std::optional<QString> companyId;
        BOARDLYN_JSON_FIELDS(Body, title, text, format, kind, companyId)
    };

    static constexpr std::chrono::seconds timeout{120};

    PelmarAPI(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, Clock& clock, BookHeaderSource& book,
              SessionRefresher& refresher, QObject* parent = nullptr);

    // Reads: GET of `path` (query already encoded) decoded as R; std::optional<R> takes a JSON null as no record.
    template<class R>
    QCoro::Task<R> get(QString path);
    // Writes with a JSON body record (keys to snake case, absent optionals left out).
    template<class R, class B>
    QCoro::Task<R> send(QByteArray method, QString path, B body);
    // Bodiless actions: no body and no Content-Type.
    template<class R>
    QCoro::Task<R> send(QByteArray method, QString path);
    // Multipart uploads: text fields, then the optional file part.
    template<class R>
    QCoro::Task<R> upload(QString path, QByteArray method, std::optional<MultipartFile> file,
                          QList<QPair<QString, QString>> fields = {});
    // Raw replies: the 2xx body undecoded.
    QCoro::Task<QByteArray> getData(QString path);
    QCoro::Task<QByteArray> sendData(QString path, Body body);

    // The pipeline from the token on: builds, sends and maps the outcome; the 2xx body.
    QCoro::Task<QByteArray> perform(QByteArray method, QString path, HttpBody body, QByteArray contentType);
    // Without a body. Not a coroutine itself, so no temporary lives across a suspension.
    QCoro::Task<QByteArray> perform(QByteArray method, QString path)
    {
        return perform(std::move(method), std::move(path), std::nullopt, QByteArray());
    }

    // Body bytes as the reply record R; anything undecodable is PelmarAPIError "Something went wrong reading the
    // reply. Try again.".
    template<class R>
    static R decodeReply(const QByteArray& bytes);
    template<class B>
    static QByteArray encodeBody(const B& body);

    // Whether a request on `path` carries the open book ("X-Book").
    static bool takesBookHeader(const QString& path);

private:
    [[noreturn]] static void throwUnreadable(const json::Error& error);
    // The calls are plain functions around these, so each reply type makes one small coroutine, not one per call
    // form and body type. A body that failed to encode fails the returned task, as it would inside a coroutine.
    template<class R>
    static QCoro::Task<R> decoded(QCoro::Task<QByteArray> reply);
    QCoro::Task<QByteArray> sendEncoded(QByteArray method, QString path, std::optional<QByteArray> body,
                                        std::exception_ptr encodingFailure);

    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    Clock& m_clock;
    BookHeaderSource& m_book;
    SessionRefresher& m_refresher;    OpenReplies m_open; // last: it goes first, while the rest of the client is still there
};

template<class R>
R PelmarAPI::decodeReply(const QByteArray& bytes)
{
    try {
        return json::decodeBytes<R>(bytes, json::snakeCaseReplies);
    } catch (const json::Error& e) {
        throwUnreadable(e);
    }
}

template<class B>
QByteArray PelmarAPI::encodeBody(const B& body)
{
    try {
        return json::encodeBytes(body, json::snakeCaseOmitAbsent);
    } catch (const json::Error&) {
        throw DataFormatError(DataFormatError::Direction::Writing);
    }
}

template<class R>
QCoro::Task<R> PelmarAPI::decoded(QCoro::Task<QByteArray> reply)
{
    const QByteArray bytes = co_await reply;
    co_return decodeReply<R>(bytes);
}

template<class R>
QCoro::Task<R> PelmarAPI::get(QString path)
{
    return decoded<R>(perform(QByteArray("GET"), std::move(path)));
}

template<class R, class B>
QCoro::Task<R> PelmarAPI::send(QByteArray method, QString path, B body)
{
    std::optional<QByteArray> encoded;
    std::exception_ptr failure;
    try {
        encoded = encodeBody(body);
    } catch (...) {
        failure = std::current_exception();
    }
    return decoded<R>(sendEncoded(std::move(method), std::move(path), std::move(encoded), std::move(failure)));
}

template<class R>
QCoro::Task<R> PelmarAPI::send(QByteArray method, QString path)
{
    return decoded<R>(perform(std::move(method), std::move(path)));
}

template<class R>
QCoro::Task<R> PelmarAPI::upload(QString path, QByteArray method, std::optional<MultipartFile> file,
                                 QList<QPair<QString, QString>> fields)
{
    const MultipartBody body = Multipart::build(fields, file);
    file.reset(); // the body holds the only reference from here on
    const QByteArray contentType = body.contentType();
    HttpBody streamed = Multipart::httpBody(body);
    const QByteArray reply = co_await perform(std::move(method), std::move(path), std::move(streamed), contentType);
    co_return decodeReply<R>(reply);
}
