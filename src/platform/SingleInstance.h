#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>

class QLocalServer;

// One running program per user and data folder: two would both restore and drive the same transcription workflow.
// The first launch holds a lock file in the folder and listens on a local socket named after the user and the folder
// (owner-only); a later launch finds the lock held, asks the running one to bring its window forward, and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Holder,     // this process runs the folder now
        HandedOver, // another process runs it and was asked to show itself
        Unreachable // another process holds the lock but did not take the request
    };

    // `lockFolder`: where the lock file lives (made owner-only if missing); `dataRoot` names the socket.
    SingleInstance(QString lockFolder, QString dataRoot, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Blocking for at most `wait` while a running holder is asked: call it before the event loop starts.
    Claim claim(std::chrono::milliseconds wait = std::chrono::seconds(3));

    QString lockPath() const { return m_lock.fileName(); }
    // The local socket's name for this user and data folder.
    static QString serverName(const QString& dataRoot);

Q_SIGNALS:
    // A later launch asked for the running window.
    void activationRequested();

private:
    bool listen();
    bool askHolder(std::chrono::milliseconds wait);

    QString m_folder;
    QString m_name;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
