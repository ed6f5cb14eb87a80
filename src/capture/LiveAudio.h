#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <optional>

// The live-audio wire format: 16 kHz mono signed 16-bit little-endian samples, sent as {"audio":"<base64>"} text
// frames of at least 100 ms each.
namespace LiveAudio {

inline constexpr int sampleRate = 16000;
inline constexpr int minimumFrameBytes = 3200; // 100 ms

// The socket address of a capture session: the API base with "ws" for plain http and "wss" for anything else, and
// its path replaced by /meetings/capture/<id>/audio. Throws BadPathSegment for an id that is not one segment.
QUrl socketAddress(const QUrl& apiBase, const QString& sessionId);

// {"audio":"<standard base64 of the bytes>"}, exactly, no spaces.
QString frameText(QByteArrayView pcm);

} // namespace LiveAudio

// Gathers converted audio and hands out everything pending once at least 100 ms (3,200 bytes) has accumulated.
class AudioChunker {
public:
    std::optional<QByteArray> append(QByteArrayView pcm);
    qsizetype pending() const { return m_pending.size(); }

private:
    QByteArray m_pending;
};
