#include "platform/SingleInstance.h"

#include "platform/AppPaths.h"
#include "platform/LogCategories.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace {
// The only message a later launch sends, and the most the holder reads of one.
constexpr char kShow[] = "show\n";
constexpr qint64 kMessageLimit = 64;
} // namespace

SingleInstance::SingleInstance(QString lockFolder, QString dataRoot, QObject* parent)
    : QObject(parent), m_folder(std::move(lockFolder)), m_name(serverName(dataRoot)),
      m_lock(m_folder + QStringLiteral("/instance.lock"))
{
    // Only a holder that is gone frees the lock, however long a session runs.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::serverName(const QString& dataRoot)
{
    const QString canonical = QFileInfo(dataRoot).absoluteFilePath();
    const QByteArray folder = QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(canonical)),
                                                       QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("boardlyn-%1-%2").arg(::getuid()).arg(QString::fromLatin1(folder));
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds wait)
{
    if (m_lock.isLocked())
        return Claim::Holder;
    const QDeadlineTimer deadline(wait);
    AppPaths::ensureFolder(m_folder, true);
    for (;;) {
        if (m_lock.tryLock(0)) {
            if (!listen())
                qCWarning(lcApp) << "later launches cannot reach this one:" << m_server->errorString();
            return Claim::Holder;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // No lock can be kept here (a read-only folder, say): running alone cannot be made sure of.
            qCWarning(lcApp) << "instance lock unavailable:" << int(m_lock.error());
            return Claim::Holder;
        }
        // The holder may have taken the lock and not be listening yet: ask until the deadline.
        if (askHolder(std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime()))))
            return Claim::HandedOver;
        if (deadline.hasExpired())
            return Claim::Unreachable;
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock: a socket left by a holder that crashed is ours to replace.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kMessageLimit)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(kMessageLimit);
                socket->disconnectFromServer();
                if (line == kShow)
                    Q_EMIT activationRequested();
            });
        }
    });
    return true;
}

bool SingleInstance::askHolder(std::chrono::milliseconds wait)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(int(wait.count())))
        return false;
    socket.write(kShow);
    if (!socket.waitForBytesWritten(int(wait.count())))
        return false;
    socket.disconnectFromServer();
    return true;
}
