#pragma once
// Shared by the record tests: fixture round trips and a strictness table driven by paths into a fixture.
//
// A path names one place in a JSON document the way json::Error::path() does: "company.standing.reasons[0].level",
// "facts[\"company_name\"].value". Each test class registers the record types it reads under a short name; a
// strictness row names the fixture, the type, the path, the change made there and what must happen.

#include "json/Json.h"

#include "TestSupport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <concepts>
#include <functional>
#include <optional>
#include <variant>

namespace kit {

struct Step {
    std::variant<QString, qsizetype> key; // object member, or array index
};

inline QList<Step> parsePath(const QString& path)
{
    QList<Step> steps;
    qsizetype i = 0;
    while (i < path.size()) {
        if (path[i] == u'.') {
            ++i;
        } else if (path[i] == u'[') {
            if (path.mid(i, 2) == u"[\"") {
                const qsizetype end = path.indexOf(u"\"]", i + 2);
                steps.append(Step{path.mid(i + 2, end - i - 2)});
                i = end + 2;
            } else {
                const qsizetype end = path.indexOf(u']', i);
                steps.append(Step{qsizetype(path.mid(i + 1, end - i - 1).toLongLong())});
                i = end + 1;
            }
        } else {
            qsizetype end = i;
            while (end < path.size() && path[end] != u'.' && path[end] != u'[')
                ++end;
            steps.append(Step{path.mid(i, end - i)});
            i = end;
        }
    }
    return steps;
}

// Replaces the value at the path (std::nullopt removes an object member). The parent must exist.
inline QJsonValue mutate(const QJsonValue& root, QList<Step> steps, const std::optional<QJsonValue>& replacement)
{
    if (steps.isEmpty())
        return replacement.value_or(QJsonValue(QJsonValue::Undefined));
    const Step step = steps.takeFirst();
    if (const auto* key = std::get_if<QString>(&step.key)) {
        QJsonObject object = root.toObject();
        if (steps.isEmpty() && !replacement)
            object.remove(*key);
        else
            object.insert(*key, mutate(object.value(*key), steps, replacement));
        return object;
    }
    const qsizetype index = std::get<qsizetype>(step.key);
    QJsonArray array = root.toArray();
    array.replace(index, mutate(array.at(index), steps, replacement));
    return array;
}

// The value at the path, Undefined when it is not there.
inline QJsonValue at(const QJsonValue& root, const QString& path)
{
    QJsonValue value = root;
    for (const Step& step : parsePath(path)) {
        if (const auto* key = std::get_if<QString>(&step.key))
            value = value.toObject().value(*key);
        else
            value = value.toArray().at(std::get<qsizetype>(step.key));
    }
    return value;
}

inline QJsonValue load(const QString& name)
{
    return json::parse(fixture(name));
}

// A fixture read the way the clients read replies.
template<class T>
T read(const QString& name)
{
    return json::decode<T>(load(name), json::snakeCaseReplies);
}

inline QJsonValue parse(const QByteArray& text)
{
    return json::parse(text);
}

// Reads a value the way the company-book client does, then writes it back as a request body would be written.
using Recode = std::function<QJsonValue(const QJsonValue&)>;

template<class T>
Recode recode()
{
    return [](const QJsonValue& v) {
        return json::encode(json::decode<T>(v, json::snakeCaseReplies), json::snakeCaseOmitAbsent);
    };
}

// Decode, encode, decode again: the two decoded values are equal (and hash alike where the record has ==), and the
// second encoding matches the first.
template<class T>
void roundTrip(const QJsonValue& source)
{
    const T first = json::decode<T>(source, json::snakeCaseReplies);
    const QJsonValue written = json::encode(first, json::snakeCaseOmitAbsent);
    const T second = json::decode<T>(written, json::snakeCaseReplies);
    if constexpr (std::equality_comparable<T>)
        QVERIFY(first == second);
    if constexpr (requires(const T& t) { qHash(t, size_t(17)); })
        QCOMPARE(qHash(first, 17), qHash(second, 17));
    QCOMPARE(json::encode(second, json::snakeCaseOmitAbsent), written);
}

// Paths of the members of `original` that `written` lacks, nulls aside (an absent optional is not written). A record
// that reads and writes a field under a misspelt key shows up here.
inline void collectDropped(const QJsonValue& original, const QJsonValue& written, const QString& path, QStringList& out)
{
    if (original.isObject()) {
        const QJsonObject a = original.toObject();
        const QJsonObject b = written.toObject();
        for (auto it = a.begin(); it != a.end(); ++it) {
            const QString child = path.isEmpty() ? it.key() : path + u'.' + it.key();
            if (it.value().isNull())
                continue;
            if (!b.contains(it.key()))
                out.append(child);
            else
                collectDropped(it.value(), b.value(it.key()), child, out);
        }
    } else if (original.isArray()) {
        const QJsonArray a = original.toArray();
        const QJsonArray b = written.toArray();
        for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
            collectDropped(a.at(i), b.at(i), path + u'[' + QString::number(i) + u']', out);
    }
}

inline QStringList dropped(const QJsonValue& original, const QJsonValue& written)
{
    QStringList out;
    collectDropped(original, written, QString(), out);
    out.sort();
    return out;
}

// Reads a fixture and writes it back: only the listed members (unknown keys, camelCase spellings) may go missing.
template<class T>
void writesBackEveryKnownKey(const QJsonValue& source, QStringList expectedDropped)
{
    const QJsonValue written = json::encode(json::decode<T>(source, json::snakeCaseReplies), json::snakeCaseOmitAbsent);
    expectedDropped.sort();
    QCOMPARE(dropped(source, written).join(u", "), expectedDropped.join(u", "));
}

enum class Expect {
    Fails,   // the whole read fails, the error naming the path
    Absent,  // reads, and the value written back has no such key
    Kept,    // reads, and the value written back holds the given value at the path
    Ignored, // reads, and the value written back is what the untouched fixture gives
};

struct Row {
    QString fixture;
    QString type;
    QString path;
    std::optional<QJsonValue> replacement; // nullopt: remove the key
    Expect expect;
    QString errorPath;                     // for Fails when it differs from path
};

// Runs one strictness row against the types a test class registered.
inline void check(const QHash<QString, Recode>& types, const Row& row)
{
    const QJsonValue original = load(row.fixture);
    const Recode recode = types.value(row.type);
    QVERIFY2(recode, qPrintable(QStringLiteral("unknown type ") + row.type));
    const QJsonValue changed = mutate(original, parsePath(row.path), row.replacement);
    if (row.expect == Expect::Fails) {
        try {
            recode(changed);
        } catch (const json::DecodeError& e) {
            QCOMPARE(e.path(), row.errorPath.isEmpty() ? row.path : row.errorPath);
            return;
        }
        QFAIL("the read succeeded");
    }
    QJsonValue written;
    try {
        written = recode(changed);
    } catch (const json::Error& e) {
        QFAIL(e.what());
    }
    switch (row.expect) {
    case Expect::Absent:
        QVERIFY2(at(written, row.path).isUndefined(), qPrintable(QJsonDocument(written.toObject()).toJson()));
        break;
    case Expect::Kept:
        QCOMPARE(at(written, row.path), row.replacement.value_or(QJsonValue()));
        break;
    case Expect::Ignored:
        QCOMPARE(written, recode(original));
        break;
    case Expect::Fails:
        break;
    }
}

} // namespace kit

Q_DECLARE_METATYPE(kit::Row)

// Adds a strictness row named after its path and change.
inline void strictRow(const char* name, kit::Row row)
{
    QTest::newRow(name) << row;
}
