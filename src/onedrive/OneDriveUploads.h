#pragma once
#include "onedrive/OneDriveShared.h"
#include "onedrive/OneDriveState.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>

class Clock;
class OneDriveTokens;
class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// The documents' uploads: one loop per document sending its newest bytes next, as one PUT when small, else through
// an upload session in chunks. Each document's latest outcome shows in files().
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
    // Queues the newest bytes of a document and starts its loop unless it runs.
    void save(const QString& key, const QString& name, const QByteArray& bytes);
    // The connection ended: every request is aborted, every queued document and outcome forgotten.
    void clear();
    // Aborts every request; their loops end as after any failed request.
    void abort();

private:
    struct GraphReply {
        QByteArray body;
        int status = 0;
    };

    void setFile(const QString& key, OneDriveFileState state);
    QCoro::Task<void> run(QString key);
    QCoro::Task<QJsonObject> uploadSmall(QString key, QString name, QByteArray bytes, Generation::Ticket epoch);
    QCoro::Task<QJsonObject> uploadLarge(QString key, QString name, QByteArray bytes, Generation::Ticket epoch);
    QCoro::Task<GraphReply> createSession(QString path, QString behaviour);
    QCoro::Task<GraphReply> graphRequest(QByteArray method, QString path, QByteArray body, QByteArray contentType);
    QCoro::Task<GraphReply> send(QNetworkRequest request, QByteArray method, QByteArray body);
    static QJsonObject checkReply(const GraphReply& reply);
    static QString pathEscape(const QString& text);

    Parts m_parts;
    QMap<QString, OneDriveFileState> m_files;
    QHash<QString, std::pair<QString, QByteArray>> m_queue;
    QHash<QString, Generation::Ticket> m_running; // key -> the connection its loop works for
    QList<QPointer<QNetworkReply>> m_inFlight;
};
