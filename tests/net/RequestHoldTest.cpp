#include "StandIn.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/HttpExchange.h"
#include "platform/LogCategories.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

using standin::Reply;

namespace {

QUrl at(const standin::StandIn& server, const QString& path)
{
    QUrl url = server.baseUrl();
    url.setPath(path);
    return url;
}

// One GET through the exchange, started as it is made.
struct Fetched {
    Fetched(QNetworkAccessManager& network, const standin::StandIn& server, const QString& path)
        : task(fetch(network, at(server, path), outcome, ended))
    {
    }
    HttpOutcome outcome;
    bool ended = false;
    QCoro::Task<void> task;

private:
    static QCoro::Task<void> fetch(QNetworkAccessManager& network, QUrl url, HttpOutcome& outcome, bool& ended)
    {
        auto exchange
            = httpExchange(network, QNetworkRequest(url), "GET", std::nullopt, std::chrono::seconds(10), lcNet());
        outcome = co_await std::move(exchange);
        ended = true;
    }
};

} // namespace

// The program holds its requests while its first window is built: nothing held reaches the service early, and
// nothing held is lost.
class RequestHoldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heldRequestsGoOnceReleased()
    {
        standin::StandIn server;
        QVERIFY(server.start());
        for (const char* path : {"/a", "/b", "/c"})
            server.script("GET", QString::fromLatin1(path),
                          Reply::json(QJsonObject{{"at", QString::fromLatin1(path)}}));
        QNetworkAccessManager network;
        holdRequests(network, std::chrono::minutes(1));
        holdRequests(network, std::chrono::minutes(1)); // one hold, one release
        std::vector<std::unique_ptr<Fetched>> fetched;
        for (const char* path : {"/a", "/b", "/c"})
            fetched.push_back(std::make_unique<Fetched>(network, server, QString::fromLatin1(path)));
        // A ping through the same access is not held: once it is answered, anything sent before it has arrived.
        QVERIFY(repliesHandled(network, server.baseUrl()));
        QVERIFY(server.requests().isEmpty());

        releaseRequests(network);
        for (const auto& one : fetched)
            QTRY_VERIFY(one->ended);
        QCOMPARE(server.requests().size(), 3);
        for (const auto& one : fetched)
            QVERIFY(one->outcome.ok());

        // Released for good: a later request goes at once.
        server.script("GET", "/a", Reply::json(QJsonObject{}));
        Fetched later(network, server, QStringLiteral("/a"));
        QTRY_VERIFY(later.ended);
        QVERIFY(later.outcome.ok());
    }

    // A window that is never drawn does not keep the program off the network: the hold ends by itself.
    void aHoldEndsAtItsLongest()
    {
        standin::StandIn server;
        QVERIFY(server.start());
        server.script("GET", "/a", Reply::json(QJsonObject{}));
        QNetworkAccessManager network;
        holdRequests(network, std::chrono::milliseconds(50));
        Fetched one(network, server, QStringLiteral("/a"));
        QTRY_VERIFY(one.ended);
        QVERIFY(one.outcome.ok());
    }

    // An access that goes while its requests are held ends them unanswered rather than leaving them waiting.
    void accessGoneEndsWhatWaits()
    {
        standin::StandIn server;
        QVERIFY(server.start());
        auto network = std::make_unique<QNetworkAccessManager>();
        holdRequests(*network, std::chrono::minutes(1));
        Fetched one(*network, server, QStringLiteral("/a"));
        QVERIFY(!one.ended);
        network.reset();
        QVERIFY(one.ended);
        QVERIFY(!one.outcome.reached);
        QVERIFY(server.requests().isEmpty());
    }
};

BOARDLYN_TEST(RequestHoldTest)
#include "RequestHoldTest.moc"
