#pragma once
// Helpers of the OneDrive suites: document bytes, a raw browser request on the loopback listener, a sign-in run.
#include "DriveRig.h"
#include "platform/UserError.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace drive_test {

inline const QString tokenPath = QStringLiteral("/common/oauth2/v2.0/token");

inline QByteArray bytesOf(qsizetype size, char fill = 'w')
{
    QByteArray bytes(size, fill);
    bytes[0] = 'P';
    bytes[1] = 'K';
    return bytes;
}

// A raw GET on the sign-in's loopback listener, as a browser sends it; returns the whole answer.
inline QByteArray browse(quint16 port, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n");
    QByteArray answer;
    (void)QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 3000);
    return answer + socket.readAll();
}

inline QByteArray statusLine(const QByteArray& answer)
{
    return answer.left(answer.indexOf("\r\n"));
}

inline QString stateOf(const QUrl& authorize)
{
    return QUrlQuery(authorize).queryItemValue(QStringLiteral("state"));
}

// The outcome of a sign-in run in the background.
struct SignInRun {
    bool done = false;
    std::optional<QString> error;
};

inline QCoro::Task<void> runSignIn(OneDrive& drive, SignInRun& out)
{
    try {
        co_await drive.signIn();
    } catch (const UserError& error) {
        out.error = error.text();
    }
    out.done = true;
}

} // namespace drive_test
