/*
 * Supplies sample types for JSON tests and shows several ways of describing a type to the json
 * layer: a macro listing members, a hand-written tuple of fields, an enum table and a specialised
 * Codec. Defaulted equality lets a decoded record be compared whole with an expected one. It takes
 * in a new member by itself, while the macro and the tuple must name it by hand.
 */
#pragma once
#include "json/Json.h"

#include <QJsonDocument>

// Small records shaped like the service's replies: nested lists, optionals, maps, free-form values, an enum.
namespace jsontest {

enum class Kind { Board, Agm };
// The parameter has no name because only its type matters. A new enumerator needs a pair here to
// have a text of its own.
constexpr auto jsonEnumValues(Kind)
{
    return std::array{std::pair{Kind::Board, "board"}, std::pair{Kind::Agm, "agm"}};
}

struct Item {
    QString name;
    std::optional<qint64> count;
    std::optional<double> score;
    bool operator==(const Item&) const = default;
    BOARDLYN_JSON_FIELDS(Item, name, count, score)
};

struct Reply {
    QString id;
    QString companyId;
    QList<Item> items;
    std::optional<QString> note;
    QMap<QString, Item> byKey;
    QHash<QString, QString> meta;
    qint64 total = 0;
    int small = 0;
    double ratio = 0;
    bool active = false;
    QJsonValue extra;
    Kind kind = Kind::Board;
    std::optional<QString> addressLine2;
    bool operator==(const Reply&) const = default;
    BOARDLYN_JSON_FIELDS(Reply, id, companyId, items, note, byKey, meta, total, small, ratio, active, extra, kind,
                         addressLine2)
};

// Per-field tweaks: an extra accepted key, a key never converted, fixed absent handling.
struct Tweaked {
    QString companyId;
    QString rawKey;
    std::optional<QString> clearable;
    std::optional<QString> skipped;
    std::optional<QJsonValue> payload;
    bool operator==(const Tweaked&) const = default;
    // raw_Key mixes both styles and snakeToCamel would turn it into rawKey, hence keyAsWritten.
    static constexpr auto jsonFields()
    {
        return std::tuple{
            json::field("companyId", &Tweaked::companyId).alsoAccept("company"),
            json::field("raw_Key", &Tweaked::rawKey).keyAsWritten(),
            json::field("clearable", &Tweaked::clearable).writeNullWhenAbsent(),
            json::field("skippedValue", &Tweaked::skipped).omitWhenAbsent(),
            json::field("payload", &Tweaked::payload),
        };
    }
};

// A type with its own codec: amounts travel as decimal text ("12.50") and live as cents.
struct Cents {
    qint64 value = 0;
    bool operator==(const Cents&) const = default;
};

struct Invoice {
    QList<Cents> lines;
    std::optional<Cents> discount;
    bool operator==(const Invoice&) const = default;
    BOARDLYN_JSON_FIELDS(Invoice, lines, discount)
};

} // namespace jsontest

// Has to be declared before anything instantiates Codec for Cents, such as decoding an Invoice.
template<>
struct json::Codec<jsontest::Cents> {
    static jsontest::Cents decode(const QJsonValue& v, const DecodeOptions& o)
    {
        const QString text = Codec<QString>::decode(v, o);
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // Without a dot fractionOk starts true, so "12" reads as 1200. With one, two characters
        // must follow it: "12.50" gives 12 * 100 + 50 = 1250, and "12.5" throws.
        bool wholeOk = false, fractionOk = dot < 0;
        const qint64 whole = text.left(dot < 0 ? text.size() : dot).toLongLong(&wholeOk);
        qint64 fraction = 0;
        if (dot >= 0 && text.size() - dot - 1 == 2)
            fraction = text.mid(dot + 1).toLongLong(&fractionOk);
        if (!wholeOk || !fractionOk)
            throw DecodeError(QStringLiteral("not an amount"));
        return {whole * 100 + fraction};
    }
    static QJsonValue encode(const jsontest::Cents& c, const EncodeOptions&)
    {
        // The remainder is padded to two digits: 1205 becomes "12.05".
        return QStringLiteral("%1.%2").arg(c.value / 100).arg(c.value % 100, 2, 10, QLatin1Char('0'));
    }
};
