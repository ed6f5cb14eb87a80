/*
 * Builds the socket address and text frames for live audio, and collects converted samples until a
 * frame is long enough to send.
 */
#include "capture/LiveAudio.h"

#include "net/ApiPath.h"

namespace LiveAudio {

QUrl socketAddress(const QUrl& apiBase, const QString& sessionId)
{
    QUrl url;
    url.setScheme(apiBase.scheme().toLower() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
    url.setHost(apiBase.host());
    url.setPort(apiBase.port());
    // Strict mode takes percent signs as existing escapes; the default mode would encode them
    // again.
    url.setPath(QStringLiteral("/meetings/capture/") + ApiPath::segment(sessionId) + QStringLiteral("/audio"),
                QUrl::StrictMode);
    return url;
}

QString frameText(QByteArrayView pcm)
{
    const QByteArray base64 = QByteArray::fromRawData(pcm.data(), pcm.size()).toBase64();
    QByteArray text;
    // The 12 extra bytes are the 10 before the base64 and the 2 after it.
    text.reserve(base64.size() + 12);
    text.append("{\"audio\":\"").append(base64).append("\"}");
    return QString::fromLatin1(text);
}

} // namespace LiveAudio

std::optional<QByteArray> AudioChunker::append(QByteArrayView pcm)
{
    m_pending.append(pcm);
    if (m_pending.size() < LiveAudio::minimumFrameBytes)
        return std::nullopt;
    QByteArray out;
    // Leaves nothing behind: 3,000 pending bytes plus 500 go out as one frame of 3,500.
    out.swap(m_pending);
    return out;
}
