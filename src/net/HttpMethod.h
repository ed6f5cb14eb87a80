#pragma once
#include <QByteArray>

// The methods the typed calls send, built once rather than in every call file.
namespace HttpMethod {
inline const QByteArray Post = QByteArrayLiteral("POST");
inline const QByteArray Put = QByteArrayLiteral("PUT");
inline const QByteArray Patch = QByteArrayLiteral("PATCH");
inline const QByteArray Delete = QByteArrayLiteral("DELETE");
} // namespace HttpMethod
