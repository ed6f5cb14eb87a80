/*
 * Converts free-form JSON to typed values and back, and gives those values display text and
 * hashes. Reading goes by the JSON type: lists and maps pass through the json codecs, which come
 * back to fromJson for each element, while scalars share one template. Writing and hashing visit
 * the stored variant through helpers common to both value classes. A fact is read through a
 * private lenient struct and written by hand, because its date may arrive under two keys but
 * leaves under one.
 */
#include "book/records/PelmarJSON.h"

#include "json/JsonLenient.h"
#include "json/RecordHash.h"

#include <charconv>
#include <cmath>
#include <type_traits>

QString pelmarNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // 2^63 is exact as a double; every whole double below it in magnitude fits qint64.
    constexpr double limit = 9223372036854775808.0;
    // The bounds must be checked before the cast, since converting a double outside the qint64
    // range is undefined. Exactly -2^63 is left out too and is printed by to_chars below.
    if (value == std::trunc(value) && value > -limit && value < limit)
        return QString::number(qint64(value)); // -0.0 becomes 0
    // Room for the longest fixed form: the largest double has 309 digits before the point, plus a
    // sign.
    char buffer[400];
    // 0.25 stays "0.25", while 0.00005 is below the threshold and becomes "5e-05".
    const auto format = std::fabs(value) < 1e-4 && value != 0 ? std::chars_format::scientific : std::chars_format::fixed;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

namespace {

// Both free-form types hold a variant whose alternatives follow their Kind, with none last; their scalar cases read,
// write and hash alike, and lists and maps go through the framework's own codecs and record hashing.

template<class V>
V scalarFromJson(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double:
        return json.toDouble();
    case QJsonValue::String:
        return json.toString();
    default:
        break;
    }
    // Null, undefined, lists and objects end here as the default value, which holds monostate.
    return {};
}

template<class... Cases>
QJsonValue casesToJson(const std::variant<Cases...>& value)
{
    return std::visit(
        [](const auto& payload) -> QJsonValue {
            // monostate stands for "no value" and is written as JSON null; the other payloads go
            // to the encoder, which throws on a non-finite number.
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>)
                return QJsonValue::Null;
            else
                return json::encode(payload);
        },
        value);
}

template<class... Cases>
size_t hashCases(const std::variant<Cases...>& value, size_t seed) noexcept
{
    // The case goes into the hash first, so that payloads of different kinds, such as false and 0,
    // start from different seeds.
    seed = qHash(int(value.index()), seed);
    return std::visit(
        [seed](const auto& payload) {
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>)
                return seed;
            else
                return json::hashValue(payload, seed);
        },
        value);
}

} // namespace

// ---- PelmarJSON

std::optional<QString> PelmarJSON::text() const
{
    switch (kind()) {
    case Kind::String:
        return *string();
    case Kind::Number:
        return pelmarNumberText(*number());
    case Kind::Bool:
        return *boolean() ? QStringLiteral("Yes") : QStringLiteral("No");
    case Kind::Array:
    case Kind::Object:
    case Kind::Null:
        break;
    }
    return std::nullopt;
}

PelmarJSON PelmarJSON::fromJson(const QJsonValue& json)
{
    // Lists and maps hold PelmarJSON, which reads anything: their codecs cannot fail here.
    if (json.isArray())
        return json::decode<Array>(json);
    if (json.isObject())
        return json::decode<Object>(json);
    // Lists and maps have been taken above; the scalar reader would turn them into null.
    return scalarFromJson<PelmarJSON>(json);
}

QJsonValue PelmarJSON::toJson() const
{
    return casesToJson(m_value);
}

size_t qHash(const PelmarJSON& value, size_t seed) noexcept
{
    return hashCases(value.m_value, seed);
}

// ---- PelmarFactValue

QString PelmarFactValue::text() const
{
    switch (kind()) {
    case Kind::Text:
        return *textValue();
    case Kind::Number:
        return pelmarNumberText(*number());
    case Kind::Flag:
        // Lower-case words here, unlike the "Yes"/"No" of PelmarJSON::text().
        return *flag() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::None:
        break;
    }
    // The same text as an empty string value gives; use isNone() to tell them apart.
    return QString();
}

PelmarFactValue PelmarFactValue::fromJson(const QJsonValue& json)
{
    return scalarFromJson<PelmarFactValue>(json);
}

QJsonValue PelmarFactValue::toJson() const
{
    return casesToJson(m_value);
}

size_t qHash(const PelmarFactValue& value, size_t seed) noexcept
{
    return hashCases(value.m_value, seed);
}

// ---- PelmarFact

namespace {
// A fact as it arrives, field by field leniently; its date under either of the two keys the service has used.
struct FactFields {
    PelmarFactValue value;
    std::optional<QString> quote;
    std::optional<QString> source;
    std::optional<QString> asOfSnake;
    std::optional<QString> asOf;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("value", &FactFields::value), json::field("quote", &FactFields::quote),
                          json::field("source", &FactFields::source),
                          json::field("as_of", &FactFields::asOfSnake).keyAsWritten(),
                          json::field("asOf", &FactFields::asOf).keyAsWritten()};
    }
};
} // namespace

PelmarFact PelmarFact::fromJson(const QJsonValue& json)
{
    const FactFields read = json::decode<FactFields>(json);
    // "as_of" wins when both keys carry text; "asOf" is used only when the first is absent or
    // unreadable.
    return PelmarFact{read.value, read.quote, read.source, read.asOfSnake ? read.asOfSnake : read.asOf};
}

QJsonObject PelmarFact::toJson() const
{
    QJsonObject object;
    try {
        object.insert(QLatin1StringView("value"), value.toJson());
    } catch (json::Error& e) {
        // Puts the key in front of the error's path before passing it on, so the report shows
        // where in the fact the number sat.
        e.prependKey(u"value");
        throw;
    }
    if (quote)
        object.insert(QLatin1StringView("quote"), *quote);
    if (source)
        object.insert(QLatin1StringView("source"), *source);
    // Always written as "as_of", so a fact read under "asOf" changes its key on the way out.
    if (asOf)
        object.insert(QLatin1StringView("as_of"), *asOf);
    return object;
}

size_t qHash(const PelmarFact& fact, size_t seed) noexcept
{
    seed = qHash(fact.value, seed);
    // Covers the same fields as the defaulted comparison; a new member of PelmarFact should be
    // added here as well.
    for (const auto* field : {&fact.quote, &fact.source, &fact.asOf})
        seed = json::hashValue(*field, seed);
    return seed;
}
