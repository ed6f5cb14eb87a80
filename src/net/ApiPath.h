#pragma once
#include "platform/UserError.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

// The one place where ids and values from outside become parts of a service path. An id is percent-encoded as
// exactly one path segment, so "/" or "?" inside it cannot reach another route; "." and ".." (and the empty id)
// are refused, since a resolver would fold them into the segments around them.
class BadPathSegment : public UserError {
public:
    BadPathSegment() : UserError(QStringLiteral("Bad address")) {}
};

namespace ApiPath {

// One path segment, percent-encoded (everything but RFC 3986 unreserved characters). Throws BadPathSegment.
QString segment(QStringView id);

// A query value or name, percent-encoded so that "+", "&", "=" and "#" keep their literal meaning.
QString queryValue(QStringView value);

// "true" or "false", as query and form values spell a flag.
inline QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// "?a=1&b=2" from name/value pairs in the given order; empty for no pairs.
QString query(const QList<QPair<QString, QString>>& items);

} // namespace ApiPath
