#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// A readable message from the body of a failed reply: a JSON object's "detail" text, else the first "msg" of a
// "detail" list of objects (without "Value error, "), else its "message" text; an object without them or a JSON array
// gives none. Any other body (a bare JSON scalar too) is used as trimmed UTF-8 text when it is not empty and at most
// 200 characters long.
std::optional<QString> errorMessageFromBody(const QByteArray& body);

namespace ErrorBody {
// The "detail" member when the body is a JSON object and "detail" is a text (empty included).
std::optional<QString> detailText(const QByteArray& body);
} // namespace ErrorBody
