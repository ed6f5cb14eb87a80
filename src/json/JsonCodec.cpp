/*
 * Turns JSON bytes into QJsonValue trees and back, and holds the non-template half that the codec
 * templates call for scalars, record keys and error text. On reading, parse() yields a value,
 * locate() pairs an object's entries with a record's fields, and the decode functions check each
 * one strictly. On writing, serialize() rejects non-finite numbers before it produces text. Faults
 * travel as exceptions that gain one path segment at each level they pass through.
 */
#include "json/JsonCodec.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace json {

Error::Error(QString message, QString path) : m_message(std::move(message)), m_path(std::move(path))
{
    // The text is built ahead because what() is noexcept and returns a pointer into m_what;
    // whatever changes the path must call refresh() again.
    refresh();
}

namespace {
// Joins a leading segment to a path: "items" + "[3].name", "[3]" + "." + "name".
QString joinPath(QStringView head, const QString& path)
{
    QString out;
    out.reserve(head.size() + path.size() + 1);
    out += head;
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('[')))
        out += QLatin1Char('.');
    out += path;
    return out;
}
} // namespace

// Called while an exception unwinds, innermost level first, so the path grows leftwards: "name",
// then "[3].name", then "items[3].name".
void Error::prependKey(QStringView key)
{
    m_path = joinPath(key, m_path);
    refresh();
}

void Error::prependMapKey(QStringView key)
{
    QString quoted = QStringLiteral("[\"");
    quoted += key;
    quoted += QStringLiteral("\"]");
    m_path = joinPath(quoted, m_path);
    refresh();
}

void Error::prependIndex(qsizetype index)
{
    m_path = joinPath(QString(QLatin1Char('[') + QString::number(index) + QLatin1Char(']')), m_path);
    refresh();
}

void Error::refresh()
{
    m_what = (m_path.isEmpty() ? m_message : m_path + QStringLiteral(": ") + m_message).toUtf8();
}

namespace detail {
namespace {

QString typeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

} // namespace

void throwWrongType(const char* expected, const QJsonValue& got)
{
    throw DecodeError(QStringLiteral("expected %1, got %2").arg(QLatin1StringView(expected), typeName(got)));
}

void throwMissing()
{
    throw DecodeError(QStringLiteral("required key missing"));
}

void throwNull()
{
    throw DecodeError(QStringLiteral("null where a value is required"));
}

void throwUnknownEnum(const QJsonValue& v)
{
    // Codec<E> has already run decodeString() on v, so toString() gives the offending text.
    throw DecodeError(QStringLiteral("unknown value \"%1\"").arg(v.toString()));
}

void throwEnumNotEncodable()
{
    throw EncodeError(QStringLiteral("enum value has no wire text"));
}

QString decodeString(const QJsonValue& v)
{
    if (!v.isString())
        throwWrongType("string", v);
    return v.toString();
}

bool decodeBool(const QJsonValue& v)
{
    // toBool() alone would turn a value of another type into false, so the type check has to come
    // first.
    if (!v.isBool())
        throwWrongType("boolean", v);
    return v.toBool();
}

qint64 decodeInteger(const QJsonValue& v, qint64 min, qint64 max)
{
    if (!v.isDouble())
        throwWrongType("integer", v);
    // toInteger() gives the value when it is an integer, or a double with an exact qint64 value; else the default.
    const qint64 a = v.toInteger(0);
    // Two different defaults reveal a failed conversion: 1.5 gives 0 and then 1, whereas a real 0
    // gives 0 both times.
    if (a != v.toInteger(1)) {
        const double d = v.toDouble();
        // Chooses the message only: 1e300 is integral but beyond qint64, while 1.5 has a fraction.
        if (std::isfinite(d) && d == std::trunc(d))
            throw DecodeError(QStringLiteral("integer out of range"));
        throw DecodeError(QStringLiteral("%1 is not an integer").arg(d));
    }
    // The caller passes its type's own limits, such as 0 to 255 for quint8, so its cast back to
    // that type loses nothing.
    if (a < min || a > max)
        throw DecodeError(QStringLiteral("integer %1 out of range").arg(a));
    return a;
}

double decodeDouble(const QJsonValue& v)
{
    // Integers are of type Double too and pass; above 2^53 they may be rounded to the nearest
    // double.
    if (!v.isDouble())
        throwWrongType("number", v);
    return v.toDouble();
}

QJsonValue encodeDouble(double d)
{
    if (!std::isfinite(d))
        throw EncodeError(QStringLiteral("non-finite number %1 cannot be written").arg(d));
    return QJsonValue(d);
}

void checkFinite(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Double:
        // Called just for its throw; the returned value is dropped.
        encodeDouble(v.toDouble());
        return;
    case QJsonValue::Array: {
        const QJsonArray arr = v.toArray();
        for (qsizetype i = 0; i < arr.size(); ++i) {
            try {
                checkFinite(arr.at(i));
            } catch (Error& e) {
                e.prependIndex(i);
                // A bare throw passes on the same exception object, keeping its type and the path
                // built so far.
                throw;
            }
        }
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject obj = v.toObject();
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
            try {
                checkFinite(it.value());
            } catch (Error& e) {
                e.prependKey(it.key());
                throw;
            }
        }
        return;
    }
    default:
        return;
    }
}

// Fields keep the order of specs, and locate() and the record encoder rely on that to pair index i
// with the i-th declared field.
RecordKeys makeRecordKeys(std::initializer_list<FieldSpec> specs)
{
    RecordKeys keys;
    keys.fields.reserve(specs.size());
    for (const FieldSpec& f : specs) {
        FieldKeys k;
        k.name = QString::fromLatin1(f.name);
        k.verbatim = f.verbatim;
        // A verbatim field stores its name here as well, so encodeField() can take the snake key
        // without testing the flag.
        k.snake = f.verbatim ? k.name : camelToSnake(k.name);
        if (f.alias)
            k.alias = QString::fromLatin1(f.alias);
        // False when name and snake key are equal, as locate() would otherwise look up the same
        // key twice.
        k.nameMatches = !f.verbatim && snakeToCamel(k.name) == k.name && k.name != k.snake;
        // Runs before push_back, so the current size is this field's index. Verbatim fields stay
        // out, which keeps converted reply keys from reaching them.
        if (!f.verbatim)
            keys.byName.insert(k.name, int(keys.fields.size()));
        keys.fields.push_back(std::move(k));
    }
    return keys;
}

namespace {

// Leaves *out untouched on a miss; a key holding null is a hit.
bool lookUp(const QJsonObject& obj, const QString& key, QJsonValue* out)
{
    const auto it = obj.constFind(QStringView(key));
    if (it == obj.constEnd())
        return false;
    *out = it.value();
    return true;
}

// Field index for a reply key by the full conversion, cached per record type and thread.
int convertedIndex(const RecordKeys& keys, const QString& replyKey)
{
    // One cache per thread needs no lock. The record's address can serve as key because
    // recordKeys() returns a static that stays in place.
    thread_local QHash<const RecordKeys*, QHash<QString, int>> caches;
    QHash<QString, int>& cache = caches[&keys];
    const auto hit = cache.constFind(replyKey);
    if (hit != cache.constEnd())
        return *hit;
    // The size is tested before inserting, so a cache holds at most 4097 entries and then starts
    // afresh.
    if (cache.size() > 4096)  // replies with ever-new keys must not grow memory without bound
        cache.clear();
    // Unknown keys are stored as -1, so they are not converted again on the next reply.
    const int index = keys.byName.value(snakeToCamel(replyKey), -1);
    cache.insert(replyKey, index);
    return index;
}

} // namespace

// Both arrays need room for one entry per field. The key pointers point into keys, which must
// outlive them, and are set even on a miss so that an error can name the expected key.
void locate(const QJsonObject& obj, const RecordKeys& keys, const DecodeOptions& options, QJsonValue* values,
            const QString** expectedKeys)
{
    const bool snake = options.keys == KeyStyle::SnakeCase;
    const qsizetype n = qsizetype(keys.fields.size());
    qsizetype found = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const FieldKeys& k = keys.fields[size_t(i)];
        QJsonValue& v = values[i];
        bool hit;
        if (!snake || k.verbatim) {
            expectedKeys[i] = &k.name;
            hit = lookUp(obj, k.name, &v);
        } else {
            // The written key first, even where it does not convert back to the name (pdfURL <-> "pdf_url"):
            // a reply in the client's own spelling must read.
            expectedKeys[i] = &k.snake;
            hit = lookUp(obj, k.snake, &v) || (k.nameMatches && lookUp(obj, k.name, &v));
        }
        // The alias is a fallback: a null under the field's own key still wins over a value under
        // the alias.
        if (!hit && !k.alias.isEmpty())
            hit = lookUp(obj, k.alias, &v);
        if (hit)
            ++found;
        else
            v = QJsonValue(QJsonValue::Undefined);
    }
    // Keys left over may be other spellings of a missing field ("address_line_2" for addressLine2, "_id_" ...).
    if (snake && found < n && found < obj.size()) {
        for (auto it = obj.constBegin(), end = obj.constEnd(); it != end; ++it) {
            const int index = convertedIndex(keys, it.key());
            // Fills gaps only: an exact match is never replaced, and of two spellings of one field
            // the first in iteration order wins.
            if (index >= 0 && values[index].isUndefined())
                values[index] = it.value();
        }
    }
}

} // namespace detail

QJsonValue parse(const QByteArray& bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
        ++i;
    if (i == n)
        throw DecodeError(QStringLiteral("empty text is not JSON"));
    QJsonParseError error{};
    if (bytes[i] == '{' || bytes[i] == '[') {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        // The whole input is parsed, leading whitespace included, so the offset counts from the
        // start of bytes.
        if (error.error != QJsonParseError::NoError)
            throw DecodeError(QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
        if (doc.isObject())
            return doc.object();
        return doc.array();
    }
    // A top-level scalar: read it as the one element of an array.
    QByteArray wrapped;
    wrapped.reserve(n + 2);
    // "42" becomes "[42]", and element 0 is the value.
    wrapped.append('[').append(bytes).append(']');
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    // The size test rejects several values in a row: "1,2" would parse as the valid array [1,2].
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw DecodeError(QStringLiteral("not JSON"));
    return doc.array().at(0);
}

QByteArray serialize(const QJsonValue& value)
{
    // Checks the whole tree first, so a bad number raises an error with its path before any text
    // is made.
    detail::checkFinite(value);
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        throw EncodeError(QStringLiteral("nothing to write"));
    // The reverse of the wrapping in parse(): true is written as "[true]", and dropping the first
    // and last byte leaves "true".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace json
