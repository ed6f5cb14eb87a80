#include "transcription/TranscriptionCheckpoint.h"

#include <QJsonDocument>
#include <QJsonObject>

QUuid json::Codec<QUuid>::decode(const QJsonValue& v, const DecodeOptions&)
{
    const QUuid id(v.toString());
    if (!v.isString() || id.isNull())
        throw DecodeError(QStringLiteral("expected a UUID"));
    return id;
}

QJsonValue json::Codec<QUuid>::encode(const QUuid& id, const EncodeOptions&)
{
    return CheckpointFormat::uuidText(id);
}

QUrl json::Codec<QUrl>::decode(const QJsonValue& v, const DecodeOptions&)
{
    const QUrl url(v.toString(), QUrl::StrictMode);
    if (!v.isString() || !url.isValid() || url.isRelative())
        throw DecodeError(QStringLiteral("expected an absolute URL"));
    return url;
}

QJsonValue json::Codec<QUrl>::encode(const QUrl& url, const EncodeOptions&)
{
    return QString::fromUtf8(url.toEncoded());
}

NativeAudioFile json::Codec<NativeAudioFile>::decode(const QJsonValue& v, const DecodeOptions& o)
{
    if (!v.isObject())
        throw DecodeError(QStringLiteral("expected an object"));
    const QJsonObject object = v.toObject();
    const QUrl url = json::Codec<QUrl>::decode(object.value(QStringLiteral("url")), o);
    if (!url.isLocalFile())
        throw DecodeError(QStringLiteral("expected a file URL"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isString())
        throw DecodeError(QStringLiteral("expected a name"));
    return {url.toLocalFile(), name.toString()};
}

QJsonValue json::Codec<NativeAudioFile>::encode(const NativeAudioFile& file, const EncodeOptions& o)
{
    return QJsonObject{{QStringLiteral("url"), json::Codec<QUrl>::encode(QUrl::fromLocalFile(file.url), o)},
                       {QStringLiteral("name"), file.name}};
}

namespace CheckpointFormat {

QByteArray encode(const TranscriptionCheckpoint& checkpoint)
{
    return json::encodeBytes(checkpoint);
}

TranscriptionCheckpoint decode(const QByteArray& bytes)
{
    return json::decodeBytes<TranscriptionCheckpoint>(bytes);
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace CheckpointFormat
