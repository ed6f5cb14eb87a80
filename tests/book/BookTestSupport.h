#pragma once
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <optional>

namespace booktest {

// Replaces (or, with nullopt, removes) the value at a "/"-separated path of object keys and array indexes.
inline QJsonValue mutate(const QJsonValue& root, QStringList path, const std::optional<QJsonValue>& value)
{
    if (path.isEmpty())
        return value.value_or(QJsonValue());
    const QString head = path.takeFirst();
    if (root.isArray()) {
        QJsonArray array = root.toArray();
        const int index = head.toInt();
        if (path.isEmpty() && !value)
            array.removeAt(index);
        else
            array[index] = mutate(array.at(index), path, value);
        return array;
    }
    QJsonObject object = root.toObject();
    if (path.isEmpty() && !value)
        object.remove(head);
    else
        object.insert(head, mutate(object.value(head), path, value));
    return object;
}

// The value at a "/"-separated path; Undefined where there is none.
inline QJsonValue at(QJsonValue root, const QString& path)
{
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        root = root.isArray() ? root.toArray().at(part.toInt()) : root.toObject().value(part);
    return root;
}

// A JSON text as a value: "<remove>" for no value, anything else parsed (scalars included).
inline std::optional<QJsonValue> jsonOrRemove(const QString& text)
{
    if (text == QLatin1String("<remove>"))
        return std::nullopt;
    return QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]").array().at(0);
}

// One text member of each record, in list order.
template<class T>
QStringList column(const QList<T>& records, QString T::*member)
{
    QStringList out;
    for (const T& record : records)
        out << record.*member;
    return out;
}

inline QJsonValue parse(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace booktest
