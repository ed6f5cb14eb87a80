#pragma once
#include "transcription/TranscriptRecord.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>
#include "net/OpenReplies.h"

class QJsonObject;
class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// The error of every transcription job call.
class TranscriptionAPIError : public UserError {
public:
    enum class Kind {
        Http,            // the service answered with a status outside 2xx (401 aside)
        InvalidResponse, // the answer does not have the shape the call needs
        Unauthenticated, // no token, or a 401 the session renewal could not cure: the service did not act
        Transport,       // no answer: offline, refused, timed out or dropped; the service may have acted
    };
    static TranscriptionAPIError http(int status, QString message) { return {Kind::Http, status, std::move(message)}; }
    static TranscriptionAPIError invalid(QString message) { return {Kind::InvalidResponse, 0, std::move(message)}; }
    static TranscriptionAPIError unauthenticated()
    {
        return {Kind::Unauthenticated, 0, QStringLiteral("Please sign in to continue.")};
    }
    static TranscriptionAPIError transport(bool timedOut)
    {
        return {Kind::Transport, 0,
                timedOut ? kRequestTimedOut : kServiceUnreachable};
    }
    Kind kind() const { return m_kind; }
    int status() const { return m_status; } // Http only
    bool isStatus(int status) const { return m_kind == Kind::Http && m_status == status; }
    // The service refused the request without acting on it: a 4xx answer, or no session to send it with.
    bool isRefusal() const
    {
        return m_kind == Kind::Unauthenticated || (m_kind == Kind::Http && m_status >= 400 && m_status <= 499);
    }

private:
    TranscriptionAPIError(Kind kind, int status, QString text)
        : UserError(std::move(text)), m_kind(kind), m_status(status)
    {
    }
    Kind m_kind;
    int m_status;
};

struct TranscriptionUploadPart {
    qint64 partNumber = 0;
    QUrl url;
    bool operator==(const TranscriptionUploadPart&) const = default;
};

// The service's plan for one multipart upload.
struct TranscriptionUploadTicket {
    QString jobID;
    QString uploadID;
    qint64 partSize = 0;
    QList<TranscriptionUploadPart> parts;
    bool operator==(const TranscriptionUploadTicket&) const = default;
};

struct TranscriptionUploadedPart {
    qint64 partNumber = 0;
    QString etag;
    bool operator==(const TranscriptionUploadedPart&) const = default;
};

// One job as the status call reports it. The statuses are the service's words, unchanged.
struct TranscriptionJob {
    QString id;
    QString status;
    QString filename;
    QList<NativeTranscriptSegment> segments;
    std::optional<QString> summary;
    QList<NativeActionItem> actionItems;
    std::optional<QString> duration;
    std::optional<QString> error;
};

// A transcript's summary and action items, as the analysis call returns them.
struct TranscriptionAnalysis {
    std::optional<QString> summary;
    QList<NativeActionItem> actionItems;
};

// The service calls of file transcription. Implemented over HTTP by TranscriptionJobClient; tests of the workflow
// may put a scripted one in its place.
class TranscriptionJobAPI {
public:
    virtual ~TranscriptionJobAPI() = default;
    virtual QCoro::Task<TranscriptionUploadTicket> presignMultipart(QString filename, qint64 fileSize) = 0;
    virtual QCoro::Task<void> completeMultipart(QString jobID, QString uploadID,
                                                QList<TranscriptionUploadedPart> parts) = 0;
    virtual QCoro::Task<void> startS3(QString jobID) = 0;
    virtual QCoro::Task<TranscriptionJob> status(QString jobID) = 0;
    virtual QCoro::Task<void> cancel(QString jobID) = 0;
    virtual QCoro::Task<void> abortMultipart(QString jobID, QString uploadID) = 0;
    // The jobs' transcripts as one, in the order given; the merged job counts as completed.
    virtual QCoro::Task<TranscriptionJob> merge(QList<QString> jobIDs) = 0;
    virtual QCoro::Task<QList<NativeTranscriptSegment>> identifySpeakers(QString jobID) = 0;
    virtual QCoro::Task<TranscriptionAnalysis> analyze(QString title, QList<NativeTranscriptSegment> segments) = 0;
};

// Strict readers of the service's answers, shared by the client and its tests.
namespace TranscriptionReplies {
TranscriptionUploadTicket ticket(const QByteArray& body);
// `expectedID` empty: any id is taken (a merged job may carry another id than the ones merged).
TranscriptionJob job(const QByteArray& body, const QString& expectedID);
// "filename" then "file_size", each as a form field; the boundary is a bare upper-case UUID.
// "segments" of a speaker identification, required.
QList<NativeTranscriptSegment> speakerSegments(const QByteArray& body);
// Both "summary" and "actionItems" must be present (null allowed).
TranscriptionAnalysis analysis(const QByteArray& body);
QByteArray presignBody(const QString& filename, qint64 fileSize, const QByteArray& boundary);
// The message of a refused request: "detail" text, else "detail"."message", else "Server error (N).".
QString errorMessage(int status, const QByteArray& body);
} // namespace TranscriptionReplies

class TranscriptionJobClient final : public QObject, public TranscriptionJobAPI {
    Q_OBJECT
public:
    TranscriptionJobClient(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens,
                           SessionRefresher& refresher, QObject* parent = nullptr);

    QCoro::Task<TranscriptionUploadTicket> presignMultipart(QString filename, qint64 fileSize) override;
    QCoro::Task<void> completeMultipart(QString jobID, QString uploadID,
                                        QList<TranscriptionUploadedPart> parts) override;
    QCoro::Task<void> startS3(QString jobID) override;
    QCoro::Task<TranscriptionJob> status(QString jobID) override;
    QCoro::Task<void> cancel(QString jobID) override;
    QCoro::Task<void> abortMultipart(QString jobID, QString uploadID) override;
    QCoro::Task<TranscriptionJob> merge(QList<QString> jobIDs) override;
    QCoro::Task<QList<NativeTranscriptSegment>> identifySpeakers(QString jobID) override;
    QCoro::Task<TranscriptionAnalysis> analyze(QString title, QList<NativeTranscriptSegment> segments) override;

private:
    QCoro::Task<QByteArray> send(QByteArray method, QString path, QByteArray body, QByteArray contentType,
                                 int timeoutSeconds);
    QUrl address(const QString& path) const;

    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    SessionRefresher& m_refresher;    OpenReplies m_open; // last: it goes first, while the rest of the client is still there
};
