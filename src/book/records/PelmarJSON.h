#pragma once
#include "json/Json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <variant>

// Free-form values of the company book: the parts whose shape the service does not fix. All three read leniently
// (PelmarJSON and PelmarFactValue never fail; a fact fails only when it is not an object) and keep map keys exactly
// as they arrive.

// Decimal text of a number as the book shows it: whole numbers as plain integers ("-0" gives "0"), others in the
// shortest form that reads back to the same double, with an exponent only below 1e-4 ("1e-05"). NaN gives "nan",
// infinities "inf"/"-inf"; whole numbers beyond the 64-bit range are written out in full.
QString pelmarNumberText(double value);

class PelmarJSON {
public:
    enum class Kind { String, Number, Bool, Array, Object, Null };
    using Array = QList<PelmarJSON>;
    using Object = QMap<QString, PelmarJSON>;

    PelmarJSON() = default; // null
    PelmarJSON(std::nullptr_t) {}
    PelmarJSON(const QString& text) : m_value(text) {}
    PelmarJSON(const char* text) : m_value(QString::fromUtf8(text)) {}
    PelmarJSON(double number) : m_value(number) {}
    PelmarJSON(int number) : m_value(double(number)) {}
    PelmarJSON(qint64 number) : m_value(double(number)) {}
    PelmarJSON(bool flag) : m_value(flag) {}
    PelmarJSON(Array items) : m_value(std::move(items)) {}
    PelmarJSON(Object members) : m_value(std::move(members)) {}

    Kind kind() const { return Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The payload of one case; nullptr when the value holds another case.
    const QString* string() const { return std::get_if<QString>(&m_value); }
    const double* number() const { return std::get_if<double>(&m_value); }
    const bool* boolean() const { return std::get_if<bool>(&m_value); }
    const Array* array() const { return std::get_if<Array>(&m_value); }
    const Object* object() const { return std::get_if<Object>(&m_value); }

    // Display text: a string as it is, a number by pelmarNumberText, a flag as "Yes"/"No"; lists, objects and null
    // have none.
    std::optional<QString> text() const;

    // Reading never fails: anything unreadable is null. Writing throws json::EncodeError on a non-finite number.
    static PelmarJSON fromJson(const QJsonValue& json);
    QJsonValue toJson() const;

    // As the variant compares: NaN differs from itself, 0 equals -0, objects compare as maps.
    friend bool operator==(const PelmarJSON& a, const PelmarJSON& b) = default;
    friend size_t qHash(const PelmarJSON& value, size_t seed) noexcept;

private:
    // Alternatives in the order of Kind.
    std::variant<QString, double, bool, Array, Object, std::monostate> m_value{std::monostate{}};
};

size_t qHash(const PelmarJSON& value, size_t seed = 0) noexcept; // 0 and -0 hash alike

class PelmarFactValue {
public:
    enum class Kind { Text, Number, Flag, None };

    PelmarFactValue() = default; // none
    PelmarFactValue(const QString& text) : m_value(text) {}
    PelmarFactValue(const char* text) : m_value(QString::fromUtf8(text)) {}
    PelmarFactValue(double number) : m_value(number) {}
    PelmarFactValue(int number) : m_value(double(number)) {}
    PelmarFactValue(bool flag) : m_value(flag) {}

    Kind kind() const { return Kind(m_value.index()); }
    bool isNone() const { return kind() == Kind::None; }
    const QString* textValue() const { return std::get_if<QString>(&m_value); }
    const double* number() const { return std::get_if<double>(&m_value); }
    const bool* flag() const { return std::get_if<bool>(&m_value); }

    // Display text: text as it is, a number by pelmarNumberText, a flag as "true"/"false", none as "".
    QString text() const;

    // Lists and objects carry no fact value: they read as none.
    static PelmarFactValue fromJson(const QJsonValue& json);
    QJsonValue toJson() const;

    friend bool operator==(const PelmarFactValue& a, const PelmarFactValue& b) = default;
    friend size_t qHash(const PelmarFactValue& value, size_t seed) noexcept;

private:
    std::variant<QString, double, bool, std::monostate> m_value{std::monostate{}};
};

size_t qHash(const PelmarFactValue& value, size_t seed = 0) noexcept;

struct PelmarFact {
    PelmarFactValue value;
    std::optional<QString> quote;
    std::optional<QString> source;
    std::optional<QString> asOf;

    // Field by field leniently: an unreadable value is none, a non-text optional is absent. Only a fact that is
    // not an object fails (json::DecodeError), which fails whatever holds it.
    static PelmarFact fromJson(const QJsonValue& json);
    QJsonObject toJson() const;

    friend bool operator==(const PelmarFact& a, const PelmarFact& b) = default;
};

size_t qHash(const PelmarFact& fact, size_t seed = 0) noexcept;

// Facts keyed by fact name; the names pass verbatim.
using PelmarFacts = QMap<QString, PelmarFact>;

// The three read the same whatever the key style: their own keys are fixed and map keys are data.
template<>
struct json::Codec<PelmarJSON> {
    static constexpr bool acceptsNull = true;
    static PelmarJSON decode(const QJsonValue& v, const DecodeOptions&) { return PelmarJSON::fromJson(v); }
    static QJsonValue encode(const PelmarJSON& v, const EncodeOptions&) { return v.toJson(); }
};

template<>
struct json::Codec<PelmarFactValue> {
    static constexpr bool acceptsNull = true;
    static PelmarFactValue decode(const QJsonValue& v, const DecodeOptions&) { return PelmarFactValue::fromJson(v); }
    static QJsonValue encode(const PelmarFactValue& v, const EncodeOptions&) { return v.toJson(); }
};

template<>
struct json::Codec<PelmarFact> {
    static PelmarFact decode(const QJsonValue& v, const DecodeOptions&) { return PelmarFact::fromJson(v); }
    static QJsonValue encode(const PelmarFact& v, const EncodeOptions&) { return v.toJson(); }
};
