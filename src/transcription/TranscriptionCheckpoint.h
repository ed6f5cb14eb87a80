#pragma once
#include "json/Json.h"
#include "transcription/TranscriptRecord.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// The saved state of a running file transcription: written before every request whose outcome matters, so a
// resumed run knows which requests certainly never reached the service.
struct TranscriptionCheckpoint {
    enum class Phase { Preparing, Transcribing, Finalizing, Merging, Cancelling, Completed };

    struct UploadPartRef {
        qint64 partNumber = 0;
        QUrl url;
        bool operator==(const UploadPartRef&) const = default;
        BOARDLYN_JSON_FIELDS(UploadPartRef, partNumber, url)
    };
    struct UploadedPartRef {
        qint64 partNumber = 0;
        QString etag;
        bool operator==(const UploadedPartRef&) const = default;
        BOARDLYN_JSON_FIELDS(UploadedPartRef, partNumber, etag)
    };
    struct Part {
        QString filename;
        std::optional<NativeAudioFile> file;
        std::optional<QString> jobID;
        std::optional<QString> uploadID;
        std::optional<qint64> partSize;
        std::optional<QList<UploadPartRef>> uploadParts;
        std::optional<QList<UploadedPartRef>> uploadedParts;
        bool multipartCompleted = false;
        bool creationRequested = false;
        bool submissionRequested = false;
        std::optional<NativeTranscriptionResult> result;
        bool operator==(const Part&) const = default;
        BOARDLYN_JSON_FIELDS(Part, filename, file, jobID, uploadID, partSize, uploadParts, uploadedParts,
                             multipartCompleted, creationRequested, submissionRequested, result)
    };

    QUuid id;
    QString ownerID;
    Phase phase = Phase::Preparing;
    QList<Part> parts;
    std::optional<NativeTranscriptionResult> finalResult;
    bool speakersRequested = false;
    bool analysisRequested = false;
    bool operator==(const TranscriptionCheckpoint&) const = default;
    BOARDLYN_JSON_FIELDS(TranscriptionCheckpoint, id, ownerID, phase, parts, finalResult, speakersRequested,
                         analysisRequested)
};

constexpr auto jsonEnumValues(TranscriptionCheckpoint::Phase)
{
    using P = TranscriptionCheckpoint::Phase;
    return std::array{std::pair{P::Preparing, "preparing"},   std::pair{P::Transcribing, "transcribing"},
                      std::pair{P::Finalizing, "finalizing"}, std::pair{P::Merging, "merging"},
                      std::pair{P::Cancelling, "cancelling"}, std::pair{P::Completed, "completed"}};
}

// The stored forms the checkpoint needs: a UUID in canonical upper-case text, an absolute URL, and an audio file as
// {"url": its file URL, "name"}.
template<>
struct json::Codec<QUuid> {
    static QUuid decode(const QJsonValue& v, const DecodeOptions&);
    static QJsonValue encode(const QUuid& id, const EncodeOptions&);
};
template<>
struct json::Codec<QUrl> {
    static QUrl decode(const QJsonValue& v, const DecodeOptions&);
    static QJsonValue encode(const QUrl& url, const EncodeOptions&);
};

namespace CheckpointFormat {
QByteArray encode(const TranscriptionCheckpoint& checkpoint); // compact JSON; throws json::EncodeError
TranscriptionCheckpoint decode(const QByteArray& bytes);       // throws json::DecodeError
QString uuidText(const QUuid& id);                               // upper case, no braces
} // namespace CheckpointFormat
