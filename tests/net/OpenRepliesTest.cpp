#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "net/OpenReplies.h"
#include "platform/Detached.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

using standin::Reply;

namespace {
// Awaits a call and notes the words of its failure ("" when it succeeded).
QCoro::Task<void> noteFailure(QCoro::Task<QByteArray> call, std::optional<QString>* failure)
{
    try {
        co_await call;
        *failure = QString();
    } catch (const UserError& error) {
        *failure = error.text();
    }
}
} // namespace

class OpenRepliesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clientGoneEndsItsOpenCalls_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("general") << QStringLiteral("general");
        QTest::newRow("minutes") << QStringLiteral("minutes");
        QTest::newRow("company book") << QStringLiteral("pelmar");
    }
    // A client destroyed with a call still open ends that call then, as unreachable, while the network manager lives
    // on: the call's waiter never resumes later, inside the manager's destructor, into objects gone by then.
    void clientGoneEndsItsOpenCalls()
    {
        QFETCH(QString, client);
        NetFixture f;
        f.server.script("GET", QStringLiteral("/late"), Reply::json(QJsonObject{}).after(60'000));
        std::optional<QString> failure;
        QObject context;
        if (client == QLatin1String("general"))
            detached(&context, noteFailure(f.general->send(f.general->request(QStringLiteral("/late"), "GET")), &failure),
                     "late call");
        else if (client == QLatin1String("minutes"))
            detached(&context, noteFailure(f.minutes->getData(QStringLiteral("late")), &failure), "late call");
        else
            detached(&context, noteFailure(f.pelmar->getData(QStringLiteral("/late")), &failure), "late call");
        QTRY_COMPARE(f.server.count("GET", QStringLiteral("/late")), 1);
        QVERIFY(!failure);

        f.general.reset();
        f.minutes.reset();
        f.pelmar.reset();
        QVERIFY(failure);
        QVERIFY(!failure->isEmpty());
    }

    // Shutting down: every running reply of a manager is aborted, and so is one its waiter starts in answer.
    void abortOpenRepliesEndsEveryRunningReply()
    {
        NetFixture f;
        f.server.script("GET", QStringLiteral("/late"), Reply::json(QJsonObject{}).after(60'000), 3);
        const QUrl late = f.server.baseUrl().resolved(QUrl(QStringLiteral("/late")));
        QNetworkReply* first = f.network.get(QNetworkRequest(late));
        QNetworkReply* second = f.network.get(QNetworkRequest(late));
        QPointer<QNetworkReply> third;
        connect(first, &QNetworkReply::finished, this, [&] { third = f.network.get(QNetworkRequest(late)); });
        QTRY_COMPARE(f.server.count("GET", QStringLiteral("/late")), 2);

        abortOpenReplies(f.network);
        QVERIFY(first->isFinished());
        QVERIFY(second->isFinished());
        QVERIFY(third && third->isFinished());
        QCOMPARE(first->error(), QNetworkReply::OperationCanceledError);
    }
};

BOARDLYN_TEST(OpenRepliesTest)
#include "OpenRepliesTest.moc"
