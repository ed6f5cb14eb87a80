#pragma once
// Helpers shared by the OneDrive client's source files (state, sign-in and tokens, upload).
#include "json/JsonLenient.h"

#include <QJsonDocument>
#include <QJsonObject>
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

inline QJsonObject objectOf(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

inline QString textOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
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

// A body that is not a JSON object reads as a reply with nothing in it.
inline TokenReply tokenReplyOf(const QByteArray& body)
{
    try {
        return json::decodeBytes<TokenReply>(body, json::snakeCaseReplies);
    } catch (const json::DecodeError&) {
        return {};
    }
}

inline QUrl joined(const QUrl& base, const QString& path)
{
    return QUrl::fromEncoded(base.toEncoded() + path.toUtf8(), QUrl::StrictMode);
}

} // namespace onedrive_detail
