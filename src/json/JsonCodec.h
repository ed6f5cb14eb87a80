#pragma once
#include "json/JsonKeys.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <concepts>
#include <cstddef>
#include <exception>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Strict JSON coding of records that declare their fields once. See json/Json.h for a usage example.
namespace json {

// ---------------------------------------------------------------------------------------------------------------
// Options

// How field names map to wire keys.
//   AsGiven:   the wire key is the field name.
//   SnakeCase: writing sends camelToSnake(name); reading matches a reply key k to the field whose name equals
//              snakeToCamel(k), so "company_id" and "companyId" both fill companyId. The field's own written key
//              always matches too, also where the conversion does not lead back ("pdf_url" fills pdfURL).
enum class KeyStyle : quint8 { AsGiven, SnakeCase };

// What writing does with an absent optional record field.
enum class NullPolicy : quint8 { OmitAbsent, WriteNull };

struct DecodeOptions {
    KeyStyle keys = KeyStyle::AsGiven;
};

struct EncodeOptions {
    KeyStyle keys = KeyStyle::AsGiven;
    NullPolicy absent = NullPolicy::OmitAbsent;
};

// The clients' settings. PelmarAPI: snakeCaseReplies + snakeCaseOmitAbsent. MinutesAPI: snakeCaseReplies +
// asGivenAbsentAsNull. APIClient and other records: the defaults (names as given, absent omitted).
inline constexpr DecodeOptions snakeCaseReplies{KeyStyle::SnakeCase};
inline constexpr EncodeOptions snakeCaseOmitAbsent{KeyStyle::SnakeCase, NullPolicy::OmitAbsent};
inline constexpr EncodeOptions asGivenAbsentAsNull{KeyStyle::AsGiven, NullPolicy::WriteNull};

// ---------------------------------------------------------------------------------------------------------------
// Errors. path() names where the fault is, e.g. "items[3].name" or "facts[\"Share capital\"].value" (wire keys);
// empty for the top level. what() is "<path>: <message>" (or the message alone) in UTF-8.

class Error : public std::exception {
public:
    explicit Error(QString message, QString path = {});
    const QString& message() const { return m_message; }
    const QString& path() const { return m_path; }
    const char* what() const noexcept override { return m_what.constData(); }

    void prependKey(QStringView key);       // "name" + "." + path
    void prependMapKey(QStringView key);    // "[\"key\"]" + path (map keys)
    void prependIndex(qsizetype index);     // "[3]" + path

private:
    void refresh();
    QString m_message;
    QString m_path;
    QByteArray m_what;
};

// A reply that does not decode: a required key missing or null, a value of the wrong type, a non-integral number
// for an integer, text that is not JSON.
class DecodeError : public Error {
public:
    using Error::Error;
};

// A value that cannot be written: a non-finite number (NaN, ±infinity) anywhere, free-form values included.
class EncodeError : public Error {
public:
    using Error::Error;
};

// ---------------------------------------------------------------------------------------------------------------
// Field declarations

enum class Absent : quint8 {
    ByPolicy,  // follow EncodeOptions::absent
    Omit,      // never write the key when absent
    Null,      // always write null when absent
};

// One field of a record: its coding name (lowerCamelCase, ASCII) and member pointer.
template<class C, class M>
struct Field {
    using Class = C;
    using Member = M;

    const char* name;
    M C::*member;
    const char* alias = nullptr;  // one more reply key accepted, matched exactly (no conversion)
    bool verbatim = false;        // the name travels exactly as written in both directions, whatever the KeyStyle
    Absent absent = Absent::ByPolicy;

    constexpr Field alsoAccept(const char* key) const { Field f = *this; f.alias = key; return f; }
    constexpr Field keyAsWritten() const { Field f = *this; f.verbatim = true; return f; }
    constexpr Field writeNullWhenAbsent() const { Field f = *this; f.absent = Absent::Null; return f; }
    constexpr Field omitWhenAbsent() const { Field f = *this; f.absent = Absent::Omit; return f; }
};

template<class C, class M>
constexpr Field<C, M> field(const char* name, M C::*member)
{
    return Field<C, M>{name, member};
}

// A record: default-constructible, with `static constexpr auto jsonFields()` returning a std::tuple of Fields.
template<class T>
concept Record = std::is_default_constructible_v<T> && requires { std::tuple_size<decltype(T::jsonFields())>::value; };

// The common case, inside the record's body: BOARDLYN_JSON_FIELDS(PelmarCompany, id, name, companyId)
// declares jsonFields() with each member's own name as its coding name.
#ifdef Q_MOC_RUN  // moc's preprocessor lacks __VA_OPT__; it needs nothing from the declaration
#define BOARDLYN_JSON_FIELDS(...)
#else
#define BOARDLYN_JSON_FIELDS(Type, ...)                                                                             \
    static constexpr auto jsonFields()                                                                             \
    {                                                                                                              \
        using JsonSelf_ = Type;                                                                                    \
        return std::tuple{BOARDLYN_JSON_FOR_EACH_(BOARDLYN_JSON_FIELD_, __VA_ARGS__)};                             \
    }
#endif

// ---------------------------------------------------------------------------------------------------------------
// Customisation point. Specialise for enums or free-form types:
//
//   template<> struct json::Codec<Money> {
//       static Money decode(const QJsonValue& v, const json::DecodeOptions& o);   // throw json::DecodeError
//       static QJsonValue encode(const Money& m, const json::EncodeOptions& o);   // throw json::EncodeError
//       static constexpr bool acceptsNull = false;  // optional: true if null is a valid present value
//   };
//
// Enums mapped to texts need no specialisation: declare, next to the enum (found by argument-dependent lookup),
//   constexpr auto jsonEnumValues(Outcome) { return std::array{std::pair{Outcome::Passed, "passed"},
//                                                               std::pair{Outcome::Failed, "failed"}}; }
// An unknown text fails decoding.

template<class T>
struct Codec;

template<class T>
QJsonValue encode(const T& value, const EncodeOptions& options = {});
template<class T>
T decode(const QJsonValue& value, const DecodeOptions& options = {});

// Bytes <-> values. parse() accepts any top-level JSON value, scalars and null included (QJsonDocument does not);
// it throws DecodeError for empty or malformed text. serialize() writes compact JSON of any value (scalars too) and
// throws EncodeError on non-finite numbers.
QJsonValue parse(const QByteArray& bytes);
QByteArray serialize(const QJsonValue& value);

template<class T>
T decodeBytes(const QByteArray& bytes, const DecodeOptions& options = {})
{
    return decode<T>(parse(bytes), options);
}
template<class T>
QByteArray encodeBytes(const T& value, const EncodeOptions& options = {})
{
    return serialize(encode(value, options));
}

// ---------------------------------------------------------------------------------------------------------------
// Implementation

namespace detail {

[[noreturn]] void throwWrongType(const char* expected, const QJsonValue& got);
[[noreturn]] void throwMissing();
[[noreturn]] void throwNull();
QString decodeString(const QJsonValue& v);
bool decodeBool(const QJsonValue& v);
qint64 decodeInteger(const QJsonValue& v, qint64 min, qint64 max);
double decodeDouble(const QJsonValue& v);
QJsonValue encodeDouble(double d);
void checkFinite(const QJsonValue& v);  // throws EncodeError with a path
[[noreturn]] void throwUnknownEnum(const QJsonValue& v);
[[noreturn]] void throwEnumNotEncodable();

// Wire keys of one record type, computed once per type (never per object).
struct FieldSpec {
    const char* name;
    const char* alias;
    bool verbatim;
};
struct FieldKeys {
    QString name;     // coding name; the wire key under KeyStyle::AsGiven
    QString snake;    // the wire key written under KeyStyle::SnakeCase
    QString alias;    // empty when none
    bool verbatim = false;
    bool nameMatches = false;   // snakeToCamel(name) == name: the name itself is a reply key for this field
};
struct RecordKeys {
    std::vector<FieldKeys> fields;
    QHash<QString, int> byName;  // coding name -> index (SnakeCase fields only)
};
RecordKeys makeRecordKeys(std::initializer_list<FieldSpec> specs);

// Finds each field's value in obj (Undefined where absent) and the wire key it was found under (or the key
// expected, for messages). Exact lookups of the precomputed keys first; only when a field is still missing and the
// object has keys left over are those keys converted, once per distinct key and record type (cached).
void locate(const QJsonObject& obj, const RecordKeys& keys, const DecodeOptions& options, QJsonValue* values,
            const QString** foundKeys);

template<class T>
const RecordKeys& recordKeys()
{
    static const RecordKeys keys = std::apply(
        [](const auto&... f) { return makeRecordKeys({FieldSpec{f.name, f.alias, f.verbatim}...}); },
        T::jsonFields());
    return keys;
}

// A record's values in `v`, which must be an object: each field's value (Undefined where absent) and the key it was
// found under (or expected). The strict and the lenient reader then differ only in how they read each value.
template<class T> struct LocatedFields {
    static constexpr std::size_t n = std::tuple_size_v<decltype(T::jsonFields())>;
    std::array<QJsonValue, n> values;
    std::array<const QString*, n> keys{};
};

template<class T> LocatedFields<T> locateFields(const QJsonValue& v, const DecodeOptions& o)
{
    if (!v.isObject())
        throwWrongType("object", v);
    LocatedFields<T> located;
    locate(v.toObject(), recordKeys<T>(), o, located.values.data(), located.keys.data());
    return located;
}

template<class T>
struct IsOptional : std::false_type {};
template<class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template<class T>
concept AcceptsNull = requires { Codec<T>::acceptsNull; } && Codec<T>::acceptsNull;

template<class T>
concept StringEnum = std::is_enum_v<T> && requires(T e) { jsonEnumValues(e); };

template<class T>
T decodeMember(const QJsonValue& v, const DecodeOptions& o)
{
    if constexpr (IsOptional<T>::value) {
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return T(Codec<typename T::value_type>::decode(v, o));
    } else {
        if (v.isUndefined())
            throwMissing();
        if constexpr (!AcceptsNull<T>) {
            if (v.isNull())
                throwNull();
        }
        return Codec<T>::decode(v, o);
    }
}

} // namespace detail

namespace detail {

// One member read or written, compiled once per member type for the whole program instead of inline in every
// record's coder: the records' coders stay a short list of calls, quick to compile and small.
template<class M>
[[gnu::noinline]] void decodeField(M& member, const QJsonValue& v, const QString& key, const DecodeOptions& o)
{
    try {
        member = decodeMember<M>(v, o);
    } catch (Error& e) {
        e.prependKey(key);
        throw;
    }
}

template<class M>
[[gnu::noinline]] void encodeField(QJsonObject& obj, const M& value, const FieldKeys& k, Absent absent,
                                   const EncodeOptions& o)
{
    const QString& key = o.keys == KeyStyle::SnakeCase ? k.snake : k.name;
    if constexpr (IsOptional<M>::value) {
        if (!value) {
            const bool writeNull =
                absent == Absent::Null || (absent == Absent::ByPolicy && o.absent == NullPolicy::WriteNull);
            if (writeNull)
                obj.insert(key, QJsonValue(QJsonValue::Null));
            return;
        }
    }
    try {
        obj.insert(key, Codec<M>::encode(value, o));
    } catch (Error& e) {
        e.prependKey(key);
        throw;
    }
}

} // namespace detail

// Records. decode() and encode() are defined below the class, not inline, so a record's header can declare
// `extern template struct json::Codec<Record>;` (BOARDLYN_JSON_EXTERN) and have one file instantiate them
// (BOARDLYN_JSON_INSTANTIATE) instead of every file that reads the record. They stay out of line where they are
// compiled too, so a record nested in others is not compiled again inside each of them.
template<Record T>
struct Codec<T> {
    [[gnu::noinline]] static T decode(const QJsonValue& v, const DecodeOptions& o);
    [[gnu::noinline]] static QJsonValue encode(const T& record, const EncodeOptions& o);
};

template<Record T>
T Codec<T>::decode(const QJsonValue& v, const DecodeOptions& o)
{
    const detail::LocatedFields<T> at = detail::locateFields<T>(v, o);
    constexpr auto fields = T::jsonFields();
    T record{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (detail::decodeField(record.*(std::get<I>(fields).member), at.values[I], *at.keys[I], o), ...);
    }
    (std::make_index_sequence<at.n>{});
    return record;
}

template<Record T>
QJsonValue Codec<T>::encode(const T& record, const EncodeOptions& o)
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

template<>
struct Codec<QString> {
    static QString decode(const QJsonValue& v, const DecodeOptions&) { return detail::decodeString(v); }
    static QJsonValue encode(const QString& s, const EncodeOptions&) { return s; }
};

template<>
struct Codec<bool> {
    static bool decode(const QJsonValue& v, const DecodeOptions&) { return detail::decodeBool(v); }
    static QJsonValue encode(bool b, const EncodeOptions&) { return b; }
};

// Integers: a JSON number whose value is integral and in range (3.0 reads as 3; 1.5 fails).
template<class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && sizeof(I) <= 8 &&
             (std::is_signed_v<I> || sizeof(I) < 8))
struct Codec<I> {
    static I decode(const QJsonValue& v, const DecodeOptions&)
    {
        return static_cast<I>(detail::decodeInteger(v, qint64(std::numeric_limits<I>::min()),
                                                    qint64(std::numeric_limits<I>::max())));
    }
    static QJsonValue encode(I i, const EncodeOptions&) { return QJsonValue(qint64(i)); }
};

template<>
struct Codec<double> {
    static double decode(const QJsonValue& v, const DecodeOptions&) { return detail::decodeDouble(v); }
    static QJsonValue encode(double d, const EncodeOptions&) { return detail::encodeDouble(d); }
};

// Free-form values pass through. A QJsonValue field takes null as a present value (absent still fails when the
// field is required); writing checks for non-finite numbers.
template<>
struct Codec<QJsonValue> {
    static constexpr bool acceptsNull = true;
    static QJsonValue decode(const QJsonValue& v, const DecodeOptions&) { return v; }
    static QJsonValue encode(const QJsonValue& v, const EncodeOptions&)
    {
        detail::checkFinite(v);
        return v;
    }
};

template<>
struct Codec<QJsonObject> {
    static QJsonObject decode(const QJsonValue& v, const DecodeOptions&)
    {
        if (!v.isObject())
            detail::throwWrongType("object", v);
        return v.toObject();
    }
    static QJsonValue encode(const QJsonObject& v, const EncodeOptions&)
    {
        detail::checkFinite(v);
        return v;
    }
};

template<>
struct Codec<QJsonArray> {
    static QJsonArray decode(const QJsonValue& v, const DecodeOptions&)
    {
        if (!v.isArray())
            detail::throwWrongType("array", v);
        return v.toArray();
    }
    static QJsonValue encode(const QJsonArray& v, const EncodeOptions&)
    {
        detail::checkFinite(v);
        return v;
    }
};

// Optional values outside records (top-level replies, list elements, map values): null <-> nullopt.
template<class U>
struct Codec<std::optional<U>> {
    static constexpr bool acceptsNull = true;
    static std::optional<U> decode(const QJsonValue& v, const DecodeOptions& o)
    {
        if (v.isNull() || v.isUndefined())
            return std::nullopt;
        return Codec<U>::decode(v, o);
    }
    static QJsonValue encode(const std::optional<U>& v, const EncodeOptions& o)
    {
        if (!v)
            return QJsonValue(QJsonValue::Null);
        return Codec<U>::encode(*v, o);
    }
};

namespace detail {
template<class L>
struct ListCodec {
    using U = typename L::value_type;
    static L decode(const QJsonValue& v, const DecodeOptions& o)
    {
        if (!v.isArray())
            throwWrongType("array", v);
        const QJsonArray arr = v.toArray();
        const qsizetype n = arr.size();
        // Sized up front and filled in place: no growth paths of the list are compiled for each element type.
        L list(n);
        U* out = list.data();
        for (qsizetype i = 0; i < n; ++i) {
            try {
                const QJsonValue item = arr.at(i);
                if constexpr (!AcceptsNull<U>) {
                    if (item.isNull())
                        throwNull();
                }
                out[i] = Codec<U>::decode(item, o);
            } catch (Error& e) {
                e.prependIndex(i);
                throw;
            }
        }
        return list;
    }
    static QJsonValue encode(const L& list, const EncodeOptions& o)
    {
        QJsonArray arr;
        qsizetype i = 0;
        for (const U& item : list) {
            try {
                arr.append(Codec<U>::encode(item, o));
            } catch (Error& e) {
                e.prependIndex(i);
                throw;
            }
            ++i;
        }
        return arr;
    }
};

// Map keys travel verbatim in both directions; values follow the options (nested records still convert their keys).
template<class Map>
struct MapCodec {
    using U = typename Map::mapped_type;
    static Map decode(const QJsonValue& v, const DecodeOptions& o)
    {
        if (!v.isObject())
            throwWrongType("object", v);
        const QJsonObject obj = v.toObject();
        Map map;
        for (auto it = obj.constBegin(), end = obj.constEnd(); it != end; ++it) {
            const QString key = it.key();
            try {
                const QJsonValue item = it.value();
                if constexpr (!AcceptsNull<U>) {
                    if (item.isNull())
                        throwNull();
                }
                map.insert(key, Codec<U>::decode(item, o));
            } catch (Error& e) {
                e.prependMapKey(key);
                throw;
            }
        }
        return map;
    }
    static QJsonValue encode(const Map& map, const EncodeOptions& o)
    {
        QJsonObject obj;
        for (auto it = map.cbegin(), end = map.cend(); it != end; ++it) {
            try {
                obj.insert(it.key(), Codec<U>::encode(it.value(), o));
            } catch (Error& e) {
                e.prependMapKey(it.key());
                throw;
            }
        }
        return obj;
    }
};
} // namespace detail

template<class U>
struct Codec<QList<U>> : detail::ListCodec<QList<U>> {};
template<class U>
struct Codec<std::vector<U>> : detail::ListCodec<std::vector<U>> {};
template<class U>
struct Codec<QMap<QString, U>> : detail::MapCodec<QMap<QString, U>> {};
template<class U>
struct Codec<QHash<QString, U>> : detail::MapCodec<QHash<QString, U>> {};

// Enums with jsonEnumValues() (see above).
template<detail::StringEnum E>
struct Codec<E> {
    static E decode(const QJsonValue& v, const DecodeOptions&)
    {
        const QString text = detail::decodeString(v);
        for (const auto& [value, wire] : jsonEnumValues(E{})) {
            if (text == QLatin1StringView(wire))
                return value;
        }
        detail::throwUnknownEnum(v);
    }
    static QJsonValue encode(E e, const EncodeOptions&)
    {
        for (const auto& [value, wire] : jsonEnumValues(E{})) {
            if (value == e)
                return QLatin1StringView(wire).toString();
        }
        detail::throwEnumNotEncodable();
    }
};

template<class T>
QJsonValue encode(const T& value, const EncodeOptions& options)
{
    return Codec<T>::encode(value, options);
}

template<class T>
T decode(const QJsonValue& value, const DecodeOptions& options)
{
    if constexpr (!detail::IsOptional<T>::value && !detail::AcceptsNull<T>) {
        if (value.isNull())
            detail::throwWrongType("a value", value);
        if (value.isUndefined())
            detail::throwMissing();
    }
    return Codec<T>::decode(value, options);
}

} // namespace json

// At global scope after a record's declaration: files that read or write the record call its coder instead of
// compiling their own copy; exactly one file of the program says BOARDLYN_JSON_INSTANTIATE for it.
#define BOARDLYN_JSON_EXTERN(Type) extern template struct ::json::Codec<Type>;
#define BOARDLYN_JSON_INSTANTIATE(Type) template struct ::json::Codec<Type>;

#ifndef Q_MOC_RUN
// Macro plumbing for BOARDLYN_JSON_FIELDS (the usual __VA_OPT__ for-each; up to 256 fields).
#define BOARDLYN_JSON_FIELD_(m) ::json::field(#m, &JsonSelf_::m)
#define BOARDLYN_JSON_PARENS_ ()
#define BOARDLYN_JSON_EXPAND_(...) BOARDLYN_JSON_EXPAND4_(BOARDLYN_JSON_EXPAND4_(BOARDLYN_JSON_EXPAND4_(__VA_ARGS__)))
#define BOARDLYN_JSON_EXPAND4_(...) BOARDLYN_JSON_EXPAND3_(BOARDLYN_JSON_EXPAND3_(BOARDLYN_JSON_EXPAND3_(__VA_ARGS__)))
#define BOARDLYN_JSON_EXPAND3_(...) BOARDLYN_JSON_EXPAND2_(BOARDLYN_JSON_EXPAND2_(BOARDLYN_JSON_EXPAND2_(__VA_ARGS__)))
#define BOARDLYN_JSON_EXPAND2_(...) BOARDLYN_JSON_EXPAND1_(BOARDLYN_JSON_EXPAND1_(BOARDLYN_JSON_EXPAND1_(__VA_ARGS__)))
#define BOARDLYN_JSON_EXPAND1_(...) __VA_ARGS__
#define BOARDLYN_JSON_FOR_EACH_(F, ...) __VA_OPT__(BOARDLYN_JSON_EXPAND_(BOARDLYN_JSON_FE_HELPER_(F, __VA_ARGS__)))
#define BOARDLYN_JSON_FE_HELPER_(F, a, ...) F(a) __VA_OPT__(, BOARDLYN_JSON_FE_AGAIN_ BOARDLYN_JSON_PARENS_(F, __VA_ARGS__))
#define BOARDLYN_JSON_FE_AGAIN_() BOARDLYN_JSON_FE_HELPER_
#endif
