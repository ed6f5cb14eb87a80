#pragma once
#include "json/JsonCodec.h"

#include <string_view>

// Lenient reading, for the replies a Part says to read leniently. A record opts in with
//
//   static constexpr bool jsonReadsLeniently = true;
//   static constexpr std::array<const char*, 1> jsonRequired{"id"};   // optional: fields that stay strict
//
// and then every other field that is missing, null or does not read (a wrong type, a nested value that fails)
// keeps the record's declared default instead of failing the record; only a value that is not an object, or a
// required field, fails it. Writing is the same as for any record.
namespace json {

template<class T>
concept LenientRecord = Record<T> && requires {
    { T::jsonReadsLeniently } -> std::convertible_to<bool>;
} && T::jsonReadsLeniently;

namespace detail {

template<class T>
constexpr bool isRequiredField(const char* name)
{
    if constexpr (requires { T::jsonRequired; }) {
        for (const char* required : T::jsonRequired) {
            if (std::string_view(required) == std::string_view(name))
                return true;
        }
    }
    return false;
}

template<class M>
[[gnu::noinline]] void decodeFieldLeniently(M& member, const QJsonValue& v, const DecodeOptions& o)
{
    if (v.isUndefined() || v.isNull())
        return;
    try {
        member = decodeMember<M>(v, o);
    } catch (const DecodeError&) {
        // Nothing was assigned: the declared default stands.
    }
}

} // namespace detail

template<LenientRecord T>
struct Codec<T> {
    [[gnu::noinline]] static T decode(const QJsonValue& v, const DecodeOptions& o)
    {
        if (!v.isObject())
            detail::throwWrongType("object", v);
        const QJsonObject obj = v.toObject();
        constexpr auto fields = T::jsonFields();
        constexpr std::size_t n = std::tuple_size_v<decltype(fields)>;
        const detail::RecordKeys& keys = detail::recordKeys<T>();
        std::array<QJsonValue, n> values;
        std::array<const QString*, n> found{};
        detail::locate(obj, keys, o, values.data(), found.data());
        T record{};
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((detail::isRequiredField<T>(std::get<I>(fields).name)
                  ? detail::decodeField(record.*(std::get<I>(fields).member), values[I], *found[I], o)
                  : detail::decodeFieldLeniently(record.*(std::get<I>(fields).member), values[I], o)),
             ...);
        }(std::make_index_sequence<n>{});
        return record;
    }

    [[gnu::noinline]] static QJsonValue encode(const T& record, const EncodeOptions& o)
    {
        const detail::RecordKeys& keys = detail::recordKeys<T>();
        QJsonObject obj;
        std::apply(
            [&](const auto&... f) {
                int i = 0;
                (detail::encodeField(obj, record.*(f.member), keys.fields[i++], f.absent, o), ...);
            },
            T::jsonFields());
        return obj;
    }
};

} // namespace json
