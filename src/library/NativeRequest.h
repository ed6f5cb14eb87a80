#pragma once
#include "platform/UserError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

class OpenReplies;
class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// A failed call of the history or export service: `domain` names the service ("NativeHistory", "NativeExport"),
// `code` is the HTTP status (401 when nobody is signed in, 0 for a reply of the wrong shape or no reply at all).
class NativeServiceError : public UserError {
public:
    NativeServiceError(QString domain, int code, QString text)
        : UserError(std::move(text)), m_domain(std::move(domain)), m_code(code)
    {
    }
    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }

private:
    QString m_domain;
    int m_code;
};

class NativeHistoryError : public NativeServiceError {
public:
    NativeHistoryError(int code, QString text)
        : NativeServiceError(QStringLiteral("NativeHistory"), code, std::move(text)) {}
};

class NativeExportError : public NativeServiceError {
public:
    NativeExportError(int code, QString text)
        : NativeServiceError(QStringLiteral("NativeExport"), code, std::move(text)) {}
};

// Throws E: a NativeRequest's `fail`.
template<class E>
[[noreturn]] void throwNative(int code, const QString& text)
{
    throw E(code, text);
}

// The round trip the history and export services share, over the clients' one session exchange: the bearer token
// from the token store (none, or the session ended meanwhile: 401 "Not authenticated", nothing more sent), a 60-second
// time-out, and a 401 renews the session once and resends. A failed reply's message is its body as text, capped and
// meant to be shown as plain text; `fallback` when the body is not UTF-8, or always when `fixedText` holds.
struct NativeRequest {
    QNetworkAccessManager& network;
    TokenStorage& tokens;
    SessionRefresher& refresher;
    QUrl base;
    // Throws the service's own error (NativeHistoryError, NativeExportError).
    void (*fail)(int code, const QString& text);
    OpenReplies* open; // the service's open replies: they end when the service goes

    // The longest error text shown, in characters; longer bodies are cut and end with "…".
    static constexpr int kMessageLimit = 300;
    static QString messageFromBody(const QByteArray& body, const QString& fallback);
};

// `path` is already encoded ("history", "history/<segment>"); `query` is an encoded query without "?", or empty.
// The setup is copied into the task, so the caller need not outlive it.
QCoro::Task<QByteArray> nativeSend(NativeRequest setup, QByteArray method, QString path, QString query,
                                   std::optional<QJsonObject> body, QString fallback, bool fixedText = false);
