#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// A readable message from the body of a failed reply: a JSON object's "detail" text, else the first "msg" of a
// "detail" list of objects (without "Value error, "), else its "message" text; any other JSON gives none. A body
// that is not JSON is used as trimmed UTF-8 text when it is not empty and at most 200 characters long.
std::optional<QString> errorMessageFromBody(const QByteArray& body);

namespace ErrorBody {
// The body parsed as JSON whose top level is an object or an array; nothing for bare scalars and non-JSON.
std::optional<QJsonValue> parseContainer(const QByteArray& body);
// The "detail" member when the body is a JSON object and "detail" is a text (empty included).
std::optional<QString> detailText(const QByteArray& body);
} // namespace ErrorBody
