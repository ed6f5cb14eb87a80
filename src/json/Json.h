#pragma once
// The JSON coding framework of the service clients. Include this one header.
//
//   #include "json/Json.h"
//
//   enum class PackKind { Board, Agm };
//   constexpr auto jsonEnumValues(PackKind) {
//       return std::array{std::pair{PackKind::Board, "board"}, std::pair{PackKind::Agm, "agm"}};
//   }
//
//   struct PelmarFact {
//       QString value;
//       std::optional<QString> source;
//       bool operator==(const PelmarFact&) const = default;
//       BOARDLYN_JSON_FIELDS(PelmarFact, value, source)        // fields declared once, names as written
//   };
//
//   struct PelmarCompany {
//       QString id;
//       QString companyId;                       // wire "company_id" (snake) or "companyId" (read only)
//       std::optional<qint64> shareCount;        // absent or null -> nullopt; 3.0 reads as 3, 1.5 fails
//       QList<QString> tags;
//       QMap<QString, PelmarFact> facts;         // map keys verbatim, never converted
//       QJsonValue meta;                         // free-form: any value, null included (must be present)
//       PackKind kind = PackKind::Board;
//       bool operator==(const PelmarCompany&) const = default;
//
//       // Long form, where a field needs a tweak (all optional, chainable):
//       static constexpr auto jsonFields() {
//           return std::tuple{
//               json::field("id", &PelmarCompany::id),
//               json::field("companyId", &PelmarCompany::companyId).alsoAccept("company"),  // one more reply key
//               json::field("shareCount", &PelmarCompany::shareCount).writeNullWhenAbsent(),// null even if omitting
//               json::field("tags", &PelmarCompany::tags),
//               json::field("facts", &PelmarCompany::facts),
//               json::field("meta", &PelmarCompany::meta).keyAsWritten(),   // key never case-converted
//               json::field("type", &PelmarCompany::kind),                  // coding name differs from member
//           };
//       }
//   };
//
//   // PelmarAPI: snake_case both ways, absent optionals omitted.
//   QJsonValue reply = json::parse(bytes);                                     // scalars and null accepted
//   auto company = json::decode<PelmarCompany>(reply, json::snakeCaseReplies);  // throws json::DecodeError
//   auto maybe = json::decode<std::optional<PelmarCompany>>(reply, json::snakeCaseReplies);  // null -> nullopt
//   auto list = json::decode<QList<PelmarCompany>>(reply, json::snakeCaseReplies);
//   QByteArray body = json::encodeBytes(company, json::snakeCaseOmitAbsent);    // throws json::EncodeError (NaN)
//
//   // MinutesAPI: replies read snake_case -> camelCase; bodies keep the keys as given, absent written as null.
//   auto data = json::decodeBytes<MinutesLayoutData>(bytes, json::snakeCaseReplies);
//   QByteArray dict = json::encodeBytes(QMap<QString, std::optional<QJsonValue>>{
//       {"templateRef", std::nullopt}, {"letterhead", QJsonValue("classic")}});  // {"letterhead":..,"templateRef":null}
//
//   try { ... } catch (const json::DecodeError& e) { qCWarning(lcNet) << e.path() << e.message(); }
//   // e.path() like "items[3].name" (wire keys); e.what() "items[3].name: expected string, got number".
//
// Rules: a required field (not std::optional) must be present and non-null with a value of its type, or the whole
// decode fails; unknown keys are ignored; std::optional fields read absent or null as nullopt, but a value of another
// type still fails. Writing: an absent optional field is omitted (NullPolicy::OmitAbsent) or written as null
// (NullPolicy::WriteNull), unless the field says otherwise; absent values inside lists and maps are always null.
// Non-finite doubles are refused when writing. Dates travel as QString; parse them where they are used.
// Other types: specialise json::Codec<T> (see JsonCodec.h).
#include "json/JsonCodec.h"
#include "json/JsonKeys.h"
