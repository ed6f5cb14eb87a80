#pragma once
// Helpers shared by the OneDrive client's source files (state, sign-in and tokens, upload).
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

inline QUrl joined(const QUrl& base, const QString& path)
{
    return QUrl::fromEncoded(base.toEncoded() + path.toUtf8(), QUrl::StrictMode);
}

} // namespace onedrive_detail
