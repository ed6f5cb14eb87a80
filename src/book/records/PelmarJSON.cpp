#include "book/records/PelmarJSON.h"

#include <QJsonArray>
#include <QtMath>
#include <charconv>
#include <cmath>

QString pelmarNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // 2^63 is exact as a double; every whole double below it in magnitude fits qint64.
    constexpr double limit = 9223372036854775808.0;
    if (value == std::trunc(value) && value > -limit && value < limit)
        return QString::number(qint64(value)); // -0.0 becomes 0
    char buffer[400];
    const auto format = std::fabs(value) < 1e-4 && value != 0 ? std::chars_format::scientific : std::chars_format::fixed;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

size_t pelmarHashNumber(double value, size_t seed) noexcept
{
    if (value == 0)
        value = 0; // -0 hashes as 0
    return qHash(value, seed);
}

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
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double:
        return json.toDouble();
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        const QJsonArray source = json.toArray();
        Array items;
        items.reserve(source.size());
        for (const QJsonValue& item : source)
            items.append(fromJson(item));
        return items;
    }
    case QJsonValue::Object: {
        const QJsonObject source = json.toObject();
        Object members;
        for (auto it = source.begin(); it != source.end(); ++it)
            members.insert(it.key(), fromJson(it.value()));
        return members;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QJsonValue PelmarJSON::toJson() const
{
    switch (kind()) {
    case Kind::String:
        return *string();
    case Kind::Number:
        return json::detail::encodeDouble(*number());
    case Kind::Bool:
        return *boolean();
    case Kind::Array: {
        QJsonArray items;
        qsizetype index = 0;
        for (const PelmarJSON& item : *array()) {
            try {
                items.append(item.toJson());
            } catch (json::Error& e) {
                e.prependIndex(index);
                throw;
            }
            ++index;
        }
        return items;
    }
    case Kind::Object: {
        QJsonObject members;
        const Object& source = *object();
        for (auto it = source.begin(); it != source.end(); ++it) {
            try {
                members.insert(it.key(), it.value().toJson());
            } catch (json::Error& e) {
                e.prependMapKey(it.key());
                throw;
            }
        }
        return members;
    }
    case Kind::Null:
        break;
    }
    return QJsonValue::Null;
}

bool operator==(const PelmarJSON& a, const PelmarJSON& b)
{
    // variant's == compares doubles with ==, so NaN differs from itself and 0 equals -0; QMap compares as a map.
    return a.m_value == b.m_value;
}

size_t qHash(const PelmarJSON& value, size_t seed) noexcept
{
    seed = qHash(int(value.kind()), seed);
    switch (value.kind()) {
    case PelmarJSON::Kind::String:
        return qHash(*value.string(), seed);
    case PelmarJSON::Kind::Number:
        return pelmarHashNumber(*value.number(), seed);
    case PelmarJSON::Kind::Bool:
        return qHash(*value.boolean(), seed);
    case PelmarJSON::Kind::Array:
        for (const PelmarJSON& item : *value.array())
            seed = qHash(item, seed);
        return qHash(value.array()->size(), seed);
    case PelmarJSON::Kind::Object: {
        // QMap iterates in key order, so equal objects hash alike whatever order their members arrived in.
        const PelmarJSON::Object& members = *value.object();
        for (auto it = members.begin(); it != members.end(); ++it)
            seed = qHash(it.value(), qHash(it.key(), seed));
        return qHash(members.size(), seed);
    }
    case PelmarJSON::Kind::Null:
        break;
    }
    return seed;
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
        return *flag() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::None:
        break;
    }
    return QString();
}

PelmarFactValue PelmarFactValue::fromJson(const QJsonValue& json)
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
    return {};
}

QJsonValue PelmarFactValue::toJson() const
{
    switch (kind()) {
    case Kind::Text:
        return *textValue();
    case Kind::Number:
        return json::detail::encodeDouble(*number());
    case Kind::Flag:
        return *flag();
    case Kind::None:
        break;
    }
    return QJsonValue::Null;
}

bool operator==(const PelmarFactValue& a, const PelmarFactValue& b)
{
    return a.m_value == b.m_value;
}

size_t qHash(const PelmarFactValue& value, size_t seed) noexcept
{
    seed = qHash(int(value.kind()), seed);
    switch (value.kind()) {
    case PelmarFactValue::Kind::Text:
        return qHash(*value.textValue(), seed);
    case PelmarFactValue::Kind::Number:
        return pelmarHashNumber(*value.number(), seed);
    case PelmarFactValue::Kind::Flag:
        return qHash(*value.flag(), seed);
    case PelmarFactValue::Kind::None:
        break;
    }
    return seed;
}

// ---- PelmarFact

namespace {
std::optional<QString> optionalText(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    return std::nullopt;
}
} // namespace

PelmarFact PelmarFact::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        json::detail::throwWrongType("object", json);
    const QJsonObject object = json.toObject();
    PelmarFact fact;
    fact.value = PelmarFactValue::fromJson(object.value(QLatin1StringView("value")));
    fact.quote = optionalText(object, QLatin1StringView("quote"));
    fact.source = optionalText(object, QLatin1StringView("source"));
    fact.asOf = optionalText(object, QLatin1StringView("as_of"));
    if (!fact.asOf)
        fact.asOf = optionalText(object, QLatin1StringView("asOf")); // a key without "_" is read as written
    return fact;
}

QJsonObject PelmarFact::toJson() const
{
    QJsonObject object;
    try {
        object.insert(QLatin1StringView("value"), value.toJson());
    } catch (json::Error& e) {
        e.prependKey(u"value");
        throw;
    }
    if (quote)
        object.insert(QLatin1StringView("quote"), *quote);
    if (source)
        object.insert(QLatin1StringView("source"), *source);
    if (asOf)
        object.insert(QLatin1StringView("as_of"), *asOf);
    return object;
}

size_t qHash(const PelmarFact& fact, size_t seed) noexcept
{
    seed = qHash(fact.value, seed);
    for (const auto* field : {&fact.quote, &fact.source, &fact.asOf}) {
        seed = qHash(field->has_value(), seed);
        if (*field)
            seed = qHash(**field, seed);
    }
    return seed;
}
