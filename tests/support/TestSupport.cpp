/*
 * Reads and writes test files, ending the run when one cannot be opened, and waits for pending
 * events or replies. Both waits send a marker behind the outstanding work and run the event loop
 * until it comes through; the wait for replies finishes with the wait for events.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

QByteArray fixture(const QString& name)
{
    QFile file(testDataDir() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool postedEventsHandled(int timeoutMs)
{
    // Shared with the queued lambda, which may still run after a time-out has ended this call.
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { *done = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *done; }, timeoutMs);
}

bool repliesHandled(QNetworkAccessManager& network, const QUrl& base, int timeoutMs)
{
    QUrl ping = base;
    ping.setPath(QStringLiteral("/_standin/ping"));
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(ping)));
    const bool answered = QTest::qWaitFor([&] { return reply->isFinished(); }, timeoutMs);
    // A failed ping finishes too, so the error is checked as well; the second wait gets the full
    // time-out again.
    return answered && reply->error() == QNetworkReply::NoError && postedEventsHandled(timeoutMs);
}
