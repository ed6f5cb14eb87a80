#pragma once
#include "net/json/Json.h"

#include <QJsonDocument>

// Small records shaped like the service's replies: nested lists, optionals, maps, free-form values, an enum.
namespace jsontest {

enum class Kind { Board, Agm };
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

} // namespace jsontest
