#pragma once
#include "book/records/PelmarJSON.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <optional>
#include <tuple>
#include <type_traits>

// Hashing of company-book records over their declared fields, in declaration order, agreeing with the records'
// defaulted ==: an optional feeds a presence marker then its value, lists their elements in order then their
// length, maps their entries in key order (so member order on the wire never matters), doubles so that 0 and -0
// hash alike.
namespace book {

namespace detail {
template<class T>
struct IsOptional : std::false_type {};
template<class T>
struct IsOptional<std::optional<T>> : std::true_type {};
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
        return pelmarHashNumber(value, seed);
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
    } else if constexpr (json::Record<T>) {
        std::apply([&](const auto&... field) { ((seed = hashValue(value.*(field.member), seed)), ...); },
                   T::jsonFields());
        return seed;
    } else {
        return qHash(value, seed);
    }
}

} // namespace book

// Declares qHash for a record type, next to the type, so QHash/QSet and enclosing records find it.
#define BOARDLYN_RECORD_HASH(Type)                                                                                 \
    inline size_t qHash(const Type& value, size_t seed = 0) noexcept { return ::book::hashValue(value, seed); }
