/*
 * Converts a checkpoint to JSON bytes and back, with strict codecs for the UUIDs and URLs inside
 * it. Text that does not fit throws instead of yielding an empty value.
 */
#include "transcription/TranscriptionCheckpoint.h"

#include <QJsonDocument>
#include <QJsonObject>

QUuid json::Codec<QUuid>::decode(const QJsonValue& v, const DecodeOptions&)
{
    const QUuid id(v.toString());
    // The null UUID is refused like malformed text, so a checkpoint needs a real id before it is
    // saved or it cannot be read back.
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
    // Relative means without a scheme: "part/1" is refused.
    if (!v.isString() || !url.isValid() || url.isRelative())
        throw DecodeError(QStringLiteral("expected an absolute URL"));
    return url;
}

QJsonValue json::Codec<QUrl>::encode(const QUrl& url, const EncodeOptions&)
{
    // The percent-encoded form holds only ASCII and passes the strict parsing in decode.
    return QString::fromUtf8(url.toEncoded());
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
    // QUuid writes lower-case digits, hence the conversion; reading accepts either case.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace CheckpointFormat
