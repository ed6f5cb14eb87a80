#pragma once
#include "json/JsonCodec.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <tuple>
#include <type_traits>

// Hashing of records over their declared fields, in declaration order, agreeing with the records' defaulted ==: an
// optional feeds a presence marker then its value, lists their elements in order then their length, maps their
// entries in key order (so member order on the wire never matters), doubles so that 0 and -0 hash alike.
namespace json {

// Hash of a double that agrees with ==: 0 and -0 hash alike.
inline size_t hashNumber(double value, size_t seed = 0) noexcept
{
    if (value == 0)
        value = 0; // -0 hashes as 0
    return qHash(value, seed);
}

namespace detail {
template<class T>
struct IsList : std::false_type {};
template<class T>
struct IsList<QList<T>> : std::true_type {};
template<class T>
struct IsMap : std::false_type {};
template<class T>
struct IsMap<QMap<QString, T>> : std::true_type {};
} // namespace detail

template<class T>
size_t hashValue(const T& value, size_t seed) noexcept
{
    if constexpr (std::is_same_v<T, double>) {
        return hashNumber(value, seed);
    } else if constexpr (detail::IsOptional<T>::value) {
        seed = qHash(value.has_value(), seed);
        return value ? hashValue(*value, seed) : seed;
    } else if constexpr (detail::IsList<T>::value) {
        for (const auto& item : value)
            seed = hashValue(item, seed);
        return qHash(value.size(), seed);
    } else if constexpr (detail::IsMap<T>::value) {
        for (auto it = value.cbegin(); it != value.cend(); ++it)
            seed = hashValue(it.value(), qHash(it.key(), seed));
        return qHash(value.size(), seed);
    } else if constexpr (Record<T>) {
        std::apply([&](const auto&... field) { ((seed = hashValue(value.*(field.member), seed)), ...); },
                   T::jsonFields());
        return seed;
    } else {
        return qHash(value, seed);
    }
}

} // namespace json

// Declares qHash for a record type, next to the type, so QHash/QSet and enclosing records find it.
#define BOARDLYN_RECORD_HASH(Type)                                                                                 \
    inline size_t qHash(const Type& value, size_t seed = 0) noexcept { return ::json::hashValue(value, seed); }
