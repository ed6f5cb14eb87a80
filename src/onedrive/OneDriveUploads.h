#pragma once
#include "onedrive/OneDriveShared.h"
#include "onedrive/OneDriveState.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>
#include <map>
#include <memory>

class Clock;
class OneDriveTokens;
class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// The documents' uploads, one at a time per document, the newest bytes asked meanwhile going next: as one PUT when
// small, else through an upload session in chunks. Each document's latest outcome shows in files().
class OneDriveUploads {
public:
    struct Parts {
        QObject& context; // the client: gone means every reply is dropped
        OneDriveState& state;
        OneDriveTokens& tokens;
        QNetworkAccessManager& network;
        const Clock& clock;
    };
    explicit OneDriveUploads(Parts parts) : m_parts(parts) {}

    const QMap<QString, OneDriveFileState>& files() const { return m_files; }
    // Uploads the bytes of a document once its upload in flight has ended; they replace any waiting.
    void save(const QString& key, const QString& name, const QByteArray& bytes);
    // The connection ended: every request is aborted, every queued document and outcome forgotten.
    void clear();
    // Aborts every request; their uploads end as after any failed request.
    void abort();

private:
    struct GraphReply {
        QByteArray body;
        int status = 0;
    };

    void setFile(const QString& key, OneDriveFileState state);
    QCoro::Task<void> upload(QString key, QString name, QByteArray bytes, Generation::Ticket epoch);
    QCoro::Task<onedrive_detail::GraphItem> uploadSmall(QString key, QString name, QByteArray bytes,
                                                        Generation::Ticket epoch);
    QCoro::Task<onedrive_detail::GraphItem> uploadLarge(QString key, QString name, QByteArray bytes,
                                                        Generation::Ticket epoch);
    QCoro::Task<GraphReply> createSession(QString path, QString behaviour);
    QCoro::Task<GraphReply> graphRequest(QByteArray method, QString path, QByteArray body, QByteArray contentType);
    QCoro::Task<GraphReply> send(QNetworkRequest request, QByteArray method, QByteArray body);
    // The body of a 2xx reply; else throws OneDriveFailure with Graph's words.
    static QByteArray accepted(const GraphReply& reply);
    static QString pathEscape(const QString& text);

    Parts m_parts;
    QMap<QString, OneDriveFileState> m_files;
    std::map<QString, std::unique_ptr<SerialActions>> m_turns; // key -> its uploads, in turn
    QList<QPointer<QNetworkReply>> m_inFlight;
};
