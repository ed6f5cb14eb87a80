// Fuzzes the strict JSON decoder and both key conversions. Besides "no crash, no sanitizer report", it checks:
// a decoded record written back and decoded again is the same record (both key styles); snakeToCamel is idempotent
// and leaves keys without "_" alone; every failure is a json::DecodeError, never another exception.
#include "json/Json.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

enum class Mode { Draft, Final };
// The unnamed argument only picks the overload by its type; its value is not used.
constexpr auto jsonEnumValues(Mode)
{
    return std::array{std::pair{Mode::Draft, "draft"}, std::pair{Mode::Final, "final"}};
}

struct Leaf {
    QString name;
    std::optional<qint64> count;
    std::optional<double> score;
    std::optional<bool> flag;
    // Compares every field, which roundTrip needs to notice a value lost or altered on the way.
    bool operator==(const Leaf&) const = default;
    BOARDLYN_JSON_FIELDS(Leaf, name, count, score, flag)
};

// Mixes the shapes a record can hold: nested records, optional lists with optional elements, maps,
// an enum and raw JSON values. A field added here also needs an entry in jsonFields, or it takes
// no part in the round trip.
struct Root {
    QString id;
    std::optional<QString> companyId;
    QList<Leaf> items;
    std::optional<QList<std::optional<int>>> numbers;
    QMap<QString, Leaf> byKey;
    std::optional<QHash<QString, QJsonValue>> meta;
    std::optional<Mode> mode;
    std::optional<QJsonValue> extra;
    std::optional<QString> rawKey;
    bool operator==(const Root&) const = default;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            json::field("id", &Root::id),
            json::field("companyId", &Root::companyId).alsoAccept("company"),
            json::field("items", &Root::items),
            json::field("numbers", &Root::numbers),
            json::field("byKey", &Root::byKey),
            json::field("meta", &Root::meta),
            json::field("mode", &Root::mode),
            json::field("extra", &Root::extra),
            json::field("raw_Key", &Root::rawKey).keyAsWritten(),
        };
    }
};

// Aborting turns a broken rule into a crash, which the fuzzer records together with the input.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_json: %s\n", what);
    std::abort();
}

// The two decodes are judged differently. Arbitrary input may be refused by the first, but the
// second reads what the encoder has just written, so a failure there is a finding. Exceptions of
// other types are not caught and end the run.
template<class T>
void roundTrip(const QJsonValue& value, const json::DecodeOptions& in, const json::EncodeOptions& out)
{
    T first;
    try {
        first = json::decode<T>(value, in);
    } catch (const json::DecodeError& e) {
        if (std::strlen(e.what()) == 0)
            fail("decode error without text");
        return;
    }
    try {
        const QJsonValue written = json::encode(first, out);
        const T second = json::decode<T>(written, in);
        if (!(second == first))
            fail("record changed on a round trip");
        (void)json::serialize(written);
    } catch (const json::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fail("a decoded record did not round-trip");
    }
}

// A key such as "jobId" has no underscore and must come back unchanged from snakeToCamel.
void checkKeys(const QString& text)
{
    const QString camel = json::snakeToCamel(text);
    if (json::snakeToCamel(camel) != camel)
        fail("snakeToCamel is not idempotent");
    if (!text.contains(QLatin1Char('_')) && camel != text)
        fail("snakeToCamel changed a key without underscores");
    const QString snake = json::camelToSnake(text);
    // Both must be empty or both non-empty: no key may vanish, and none may appear from nothing.
    if (text.isEmpty() != snake.isEmpty())
        fail("camelToSnake emptiness");
    (void)json::snakeToCamel(snake);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Wraps the fuzzer's buffer without copying it, so these bytes must not be kept beyond this
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Runs before parsing, so input that is not JSON still exercises the key conversions. The cut
    // at 256 bytes may split a UTF-8 sequence, which fromUtf8 replaces rather than refuses.
    checkKeys(QString::fromUtf8(bytes.left(256)));

    QJsonValue value;
    try {
        value = json::parse(bytes);
    } catch (const json::DecodeError&) {
        return 0;
    }
    // Each call handles its own decode failure, so a value that does not fit one type still
    // reaches the next.
    roundTrip<Root>(value, json::snakeCaseReplies, json::snakeCaseOmitAbsent);
    roundTrip<Root>(value, json::DecodeOptions{}, json::asGivenAbsentAsNull);
    roundTrip<std::optional<Root>>(value, json::snakeCaseReplies, json::snakeCaseOmitAbsent);
    roundTrip<QList<Leaf>>(value, json::snakeCaseReplies, json::asGivenAbsentAsNull);
    roundTrip<QMap<QString, std::optional<qint64>>>(value, json::snakeCaseReplies, json::snakeCaseOmitAbsent);
    roundTrip<QJsonValue>(value, json::snakeCaseReplies, json::snakeCaseOmitAbsent);

    // The names follow the spelling in the value being converted: the second call reads the first
    // one's output, so it lists "by_key". The results are not compared with the input, only
    // serialized.
    const QJsonValue snake = json::convertKeys(value, json::KeyConversion::ToSnakeCase, {"byKey"});
    const QJsonValue camel = json::convertKeys(snake, json::KeyConversion::FromSnakeCase, {"by_key"});
    (void)json::serialize(camel);
    return 0;
}
