#pragma once
// Helpers shared by the OneDrive client's source files (state, sign-in and tokens, upload).
#include "json/JsonLenient.h"

#include <QLoggingCategory>
#include <QString>
#include <QUrl>
#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcOneDrive)

namespace onedrive_detail {

inline constexpr std::chrono::seconds kTimeout{60};
inline const QString kFolder = QStringLiteral("Boardlyn");
inline const QString kPersonalTenant = QStringLiteral("9188040d-6c67-4c5b-b112-36a304b66dad");
inline const QString kNotTaken = QStringLiteral("OneDrive didn\u2019t take the file.");

inline QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(QLatin1String("\r\n"));
    return end < 0 ? text : text.left(end);
}

// A lenient record read from a reply; a body that is not a JSON object reads as a reply with nothing in it.
template<json::LenientRecord T> T replyOf(const QByteArray& body, const json::DecodeOptions& options = {})
{
    try {
        return json::decodeBytes<T>(body, options);
    } catch (const json::DecodeError&) {
        return {};
    }
}

// What the identity platform's token endpoint answers. A field of another type reads as absent.
struct TokenReply {
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<QString> idToken;
    std::optional<QJsonValue> expiresIn; // seconds, as a number or as a text
    std::optional<QString> error;
    std::optional<QString> errorDescription;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(TokenReply, accessToken, refreshToken, idToken, expiresIn, error, errorDescription)
};

inline TokenReply tokenReplyOf(const QByteArray& body)
{
    return replyOf<TokenReply>(body, json::snakeCaseReplies);
}

// What Graph answers for a file uploaded (the last chunk's reply included). Without an id it took nothing.
struct GraphItem {
    std::optional<QString> id;
    std::optional<QString> name;
    QString webUrl;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(GraphItem, id, name, webUrl)
};

// What Graph answers for an upload session created.
struct GraphUploadSession {
    QString uploadUrl;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(GraphUploadSession, uploadUrl)
};

// The body that asks for an upload session: what to do when the name is taken.
struct GraphSessionRequest {
    struct Item {
        QString conflictBehavior; // "rename" or "replace"
        static constexpr auto jsonFields()
        {
            return std::tuple{json::field("@microsoft.graph.conflictBehavior", &Item::conflictBehavior)};
        }
    };
    Item item;
    BOARDLYN_JSON_FIELDS(GraphSessionRequest, item)
};

// A refusal's body: {"error": {"code": "…", "message": "…"}}.
struct GraphError {
    struct Detail {
        std::optional<QString> message;
        static constexpr bool jsonReadsLeniently = true;
        BOARDLYN_JSON_FIELDS(Detail, message)
    };
    Detail error;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(GraphError, error)
};

inline QUrl joined(const QUrl& base, const QString& path)
{
    return QUrl::fromEncoded(base.toEncoded() + path.toUtf8(), QUrl::StrictMode);
}

} // namespace onedrive_detail
