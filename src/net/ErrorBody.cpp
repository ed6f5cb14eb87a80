#include "net/ErrorBody.h"

#include "platform/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace ErrorBody {

std::optional<QJsonValue> parseContainer(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isObject())
        return QJsonValue(doc.object());
    if (doc.isArray())
        return QJsonValue(doc.array());
    return std::nullopt;
}

std::optional<QString> detailText(const QByteArray& body)
{
    const auto json = parseContainer(body);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue detail = json->toObject().value(QLatin1String("detail"));
    if (!detail.isString())
        return std::nullopt;
    return detail.toString();
}

} // namespace ErrorBody


std::optional<QString> errorMessageFromBody(const QByteArray& body)
{
    if (const auto json = ErrorBody::parseContainer(body)) {
        if (!json->isObject())
            return std::nullopt;
        const QJsonObject object = json->toObject();
        const QJsonValue detail = object.value(QLatin1String("detail"));
        if (detail.isString())
            return detail.toString();
        if (detail.isArray()) {
            const QJsonArray list = detail.toArray();
            const bool allObjects = std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); });
            if (!list.isEmpty() && allObjects) {
                const QJsonValue msg = list.first().toObject().value(QLatin1String("msg"));
                if (msg.isString())
                    return msg.toString().remove(QStringLiteral("Value error, "));
            }
        }
        const QJsonValue message = object.value(QLatin1String("message"));
        if (message.isString())
            return message.toString();
        return std::nullopt;
    }

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || Graphemes::count(trimmed) > 200)
        return std::nullopt;
    return trimmed;
}
