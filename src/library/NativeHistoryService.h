#pragma once
#include "library/HistoryRow.h"
#include "net/UserError.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

class QNetworkAccessManager;
class TokenStorage;

// A failed history call: `code` is the HTTP status (401 when nobody is signed in, 0 for a reply of the wrong shape
// or no reply at all).
class NativeHistoryError : public UserError {
public:
    NativeHistoryError(int code, QString text) : UserError(std::move(text)), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// The history client: the saved meetings of the signed-in user, with the bearer token.
class NativeHistoryService {
public:
    struct Page {
        QList<HistoryRow> items;
        bool hasMore = false;
    };

    NativeHistoryService(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens);
    virtual ~NativeHistoryService() = default;

    // GET history?limit=…&offset=…; entries that do not read as a meeting are dropped.
    virtual QCoro::Task<Page> list(int limit, int offset);

    // The list reply, read leniently: an entry needs "id", "title" and "fileName" as texts (else it is dropped); any
    // other field of the wrong type reads as absent, "createdAt" as empty and "hasMore" as false.
    static Page parseList(const QByteArray& body);

private:
    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
};
