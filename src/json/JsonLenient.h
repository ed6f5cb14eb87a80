#pragma once
#include "json/JsonCodec.h"

#include <string_view>

// Lenient reading, for the replies the service may send with fields missing or of another type. A record opts in with
//
//   static constexpr bool jsonReadsLeniently = true;
//   static constexpr std::array<const char*, 1> jsonRequired{"id"};   // optional: fields that stay strict
//
// and then every other field that is missing, null or does not read (a wrong type, a nested value that fails)
// keeps the record's declared default instead of failing the record; only a value that is not an object, or a
// required field, fails it. Writing is the same as for any record. Lists whose bad entries are left out: LenientList.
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
        const detail::LocatedFields<T> at = detail::locateFields<T>(v, o);
        constexpr auto fields = T::jsonFields();
        T record{};
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((detail::isRequiredField<T>(std::get<I>(fields).name)
                  ? detail::decodeField(record.*(std::get<I>(fields).member), at.values[I], *at.keys[I], o)
                  : detail::decodeFieldLeniently(record.*(std::get<I>(fields).member), at.values[I], o)),
             ...);
        }
        (std::make_index_sequence<at.n>{});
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

// A boolean that also reads the numbers 0 and 1. Anything else fails it (inside a lenient record: the default stands).
struct LenientBool {
    bool on = false;
    bool operator==(const LenientBool&) const = default;
};

template<>
struct Codec<LenientBool> {
    static LenientBool decode(const QJsonValue& v, const DecodeOptions&)
    {
        if (v.isBool())
            return {v.toBool()};
        if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1))
            return {v.toDouble() == 1};
        detail::throwWrongType("boolean", v);
    }
    static QJsonValue encode(LenientBool flag, const EncodeOptions&) { return flag.on; }
};

// A list of records (or other values read from objects) read leniently: an entry that is an object but does not
// decode is dropped, the others kept in order. A value that is not an array, or an entry that is not an object, fails
// the list as any value of the wrong type does (inside a lenient record the field then keeps its default, an empty
// list). Written as a plain array.
template<class U>
struct LenientList : QList<U> {
    LenientList() = default;
    LenientList(QList<U> list) : QList<U>(std::move(list)) {}
    LenientList(std::initializer_list<U> items) : QList<U>(items) {}
};

template<class U>
struct Codec<LenientList<U>> {
    [[gnu::noinline]] static LenientList<U> decode(const QJsonValue& v, const DecodeOptions& o)
    {
        if (!v.isArray())
            detail::throwWrongType("array", v);
        const QJsonArray arr = v.toArray();
        for (qsizetype i = 0; i < arr.size(); ++i) {
            if (!arr.at(i).isObject()) {
                try {
                    detail::throwWrongType("object", arr.at(i));
                } catch (Error& e) {
                    e.prependIndex(i);
                    throw;
                }
            }
        }
        LenientList<U> list;
        list.reserve(arr.size());
        for (const QJsonValue& item : arr) {
            try {
                list.append(Codec<U>::decode(item, o));
            } catch (const DecodeError&) {
                // An entry without what its record needs is left out.
            }
        }
        return list;
    }
    static QJsonValue encode(const LenientList<U>& list, const EncodeOptions& o)
    {
        return Codec<QList<U>>::encode(list, o);
    }
};

} // namespace json
