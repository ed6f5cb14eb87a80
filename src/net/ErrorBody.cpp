#include "net/ErrorBody.h"

#include "platform/Graphemes.h"
#include "json/JsonLenient.h"

#include <QStringDecoder>

namespace {

// The shapes a failed reply's body comes in. Each reads leniently: a field missing, null or of another type says
// nothing, and the next shape is tried.

// {"detail": "…", "message": "…"}
struct PlainWords {
    std::optional<QString> detail;
    std::optional<QString> message;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(PlainWords, detail, message)
};

// One entry of a validation failure: {"msg": "Value error, …", "loc": […]}.
struct ValidationEntry {
    std::optional<QString> msg;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(ValidationEntry, msg)
};

// {"detail": [{"msg": …}, …]}: a list holding anything but objects reads as none.
struct ValidationWords {
    json::LenientList<ValidationEntry> detail;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(ValidationWords, detail)
};

// What a body is: a JSON object or array, or text. A bare JSON scalar is no error body of the service's: it is read as
// text, as a proxy's plain answer is.
struct Body {
    enum class Kind { object, array, text };
    Kind kind = Kind::text;
    QJsonValue json;

    static Body of(const QByteArray& bytes)
    {
        try {
            QJsonValue json = json::parse(bytes);
            if (json.isObject() || json.isArray())
                return {json.isObject() ? Kind::object : Kind::array, std::move(json)};
        } catch (const json::DecodeError&) {
            // Not JSON: text.
        }
        return {};
    }
};

} // namespace

namespace ErrorBody {

std::optional<QString> detailText(const QByteArray& body)
{
    const Body read = Body::of(body);
    if (read.kind != Body::Kind::object)
        return std::nullopt;
    return json::decode<PlainWords>(read.json).detail;
}

} // namespace ErrorBody

std::optional<QString> errorMessageFromBody(const QByteArray& body)
{
    const Body read = Body::of(body);
    switch (read.kind) {
    case Body::Kind::array:
        return std::nullopt;
    case Body::Kind::object: {
        const auto plain = json::decode<PlainWords>(read.json);
        if (plain.detail)
            return plain.detail;
        const auto validation = json::decode<ValidationWords>(read.json);
        if (!validation.detail.isEmpty() && validation.detail.first().msg) {
            QString msg = *validation.detail.first().msg;
            return msg.remove(QStringLiteral("Value error, "));
        }
        return plain.message;
    }
    case Body::Kind::text:
        break;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || Graphemes::count(trimmed) > 200)
        return std::nullopt;
    return trimmed;
}
