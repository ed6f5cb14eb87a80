/*
 * Runs one table of scripted replies through the three clients, pelmar, minutes and general, and
 * pins down how each turns the same status and body into a value or an error text. addReplyRows
 * fills the table, scripted turns a row into a server reply, and each client's test reads its own
 * expected column. The remaining tests cover what the table can't: the order of checks before
 * sending, the headers of each client, raw replies and redirects. Scripts have to be set before
 * the request that needs them.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "book/records/PelmarJSON.h"
#include "net/ApiPath.h"

using standin::Reply;

namespace {
// The rows every client is checked against: one scripted reply each.
void addReplyRows()
{
    // An empty error column means that the client should succeed. The exception is the row "403
    // empty detail", where the empty string is the text of a real error, so the test bodies look
    // at the status as well. A generalStatus of 0 goes with errors that carry no server status,
    // and with rows that succeed.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("optionalReply");
    QTest::addColumn<QString>("pelmarError");
    QTest::addColumn<QString>("minutesError");
    QTest::addColumn<QString>("generalError");
    QTest::addColumn<int>("generalStatus");

    const QString signedOut = QStringLiteral("Please sign in again.");
    const QString reachP = QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");
    // The minutes texts use the curly apostrophe U+2019 and the pelmar ones a straight one. The
    // comparisons are exact, so the two can't be merged.
    const QString reachM = QStringLiteral("Couldn\u2019t reach Boardlyn. Check your connection and try again.");
    const QString readP = QStringLiteral("Something went wrong reading the reply. Try again.");
    const QString readM = QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.");
    const QString generic = QStringLiteral("Something went wrong. Try again.");
    // Uses the key company_id, while the row "ok, extra keys" uses companyId. Both must decode to
    // c9, so either spelling has to be accepted.
    const QByteArray ok = R"({"id":"a1","company_id":"c9"})";

    // Only minutes shows the server's detail on a 401; the other two replace it with their own
    // sign-in text.
    QTest::newRow("401 with detail") << 401 << QByteArray(R"({"detail":"Token expired"})") << false << false
                                     << signedOut << "Token expired" << signedOut << 0;
    QTest::newRow("401 bare") << 401 << QByteArray() << false << false << signedOut
                              << "Sign in again to continue." << signedOut << 0;
    QTest::newRow("403 with detail") << 403 << QByteArray(R"({"detail":"Not your book"})") << false << false
                                     << "Not your book" << "Not your book" << "Not your book" << 403;
    QTest::newRow("403 empty detail") << 403 << QByteArray(R"({"detail":""})") << false << false << ""
                                      << "" << "" << 403;
    // A detail that is a list is no text for pelmar, which falls back to a message with the status
    // in it, nor for minutes, which uses its generic one. The general client takes the entry's msg
    // and drops the "Value error, " prefix, leaving "Name is required".
    QTest::newRow("422 list detail")
        << 422 << QByteArray(R"({"detail":[{"msg":"Value error, Name is required","loc":["body"]}]})") << false << false
        << "Something went wrong (422). Try again." << generic << "Name is required" << 422;
    QTest::newRow("500 html") << 500 << QByteArray("<html><body>Internal Server Error</body></html>") << false << false
                              << "Something went wrong (500). Try again." << generic
                              << "<html><body>Internal Server Error</body></html>" << 500;
    QTest::newRow("500 empty") << 500 << QByteArray() << false << false << "Something went wrong (500). Try again."
                               << generic << "Something went wrong (500). Try again." << 500;
    // The 200 plays no part in the expected outcome, because the connection is dropped; the
    // general client reports status 0.
    QTest::newRow("transport failure") << 200 << QByteArray() << true << false << reachP << reachM
                                       << reachP << 0;
    // The id is missing, so decoding a Thing fails. The general column stays empty because that
    // client hands back bytes and decodes nothing.
    QTest::newRow("2xx missing required key") << 200 << QByteArray(R"({"company_id":"c9"})") << false << false
                                              << readP << readM << "" << 0;
    QTest::newRow("204 empty, required") << 204 << QByteArray() << false << false << readP << readM << "" << 0;
    // An empty body is not JSON null. Even an optional reply fails on it; only the literal null in
    // the next row reads as no value.
    QTest::newRow("204 empty, optional") << 204 << QByteArray() << false << true << readP << readM << "" << 0;
    QTest::newRow("null, optional") << 200 << QByteArray("null") << false << true << "" << "" << "" << 0;
    QTest::newRow("null, required") << 200 << QByteArray("null") << false << false << readP << readM << "" << 0;
    QTest::newRow("ok, extra keys") << 201 << QByteArray(R"({"id":"a1","companyId":"c9","x":[1]})") << false << false
                                    << "" << "" << "" << 0;
    QTest::newRow("ok") << 200 << ok << false << true << "" << "" << "" << 0;
}

// An empty body doesn't start with '<', so it is labelled as JSON like the others; only the html
// row gets text/html.
Reply scripted(int status, const QByteArray& body, bool drop)
{
    Reply r = Reply::text(body, status, body.startsWith('<') ? "text/html" : "application/json");
    r.drop = drop;
    return r;
}

// Gives a null string on success and the error's text otherwise, so that callers can tell success
// by isNull rather than by emptiness. Exceptions that are not a UserError pass through and fail
// the test.
template<class T>
QString errorText(QCoro::Task<T>&& task)
{
    try {
        await(std::move(task));
        return QString();
    } catch (const UserError& e) {
        return e.text();
    }
}
} // namespace

class ClientStatusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names have to change together.
    void pelmar_data() { addReplyRows(); }
    void pelmar()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, optionalReply);
        QFETCH(QString, pelmarError);
        NetFixture f;
        // A dropped connection gets five scripted replies, which leaves room for the request to be
        // sent again. For the same reason the count at the end is only a lower bound.
        f.server.script("GET", "/pelmar/things/*", scripted(status, body, drop), drop ? 5 : 1);
        try {
            // The reply type is a template argument, so the row's flag has to choose between two
            // separate calls.
            if (optionalReply) {
                const auto thing = await(f.pelmar->get<std::optional<Thing>>("/pelmar/things/a1"));
                QVERIFY2(pelmarError.isEmpty(), "expected an error");
                QCOMPARE(thing.has_value(), body != "null");
                if (thing)
                    QCOMPARE(thing->companyId, std::optional<QString>("c9"));
            } else {
                const Thing thing = await(f.pelmar->get<Thing>("/pelmar/things/a1"));
                QVERIFY2(pelmarError.isEmpty(), "expected an error");
                QCOMPARE(thing.id, QStringLiteral("a1"));
                QCOMPARE(*thing.companyId, QStringLiteral("c9"));
            }
        } catch (const PelmarAPIError& e) {
            // An error is expected here if the row has a text for it, or if the status is 403,
            // whose text may be empty.
            QVERIFY2(!pelmarError.isNull() && (!pelmarError.isEmpty() || status == 403), qPrintable(e.text()));
            QCOMPARE(e.text(), pelmarError);
            QCOMPARE(e.kind() == PelmarAPIError::Kind::Unauthenticated, status == 401);
        }
        // A 401 asks for one renewal; the refresher said no, so nothing was resent.
        QCOMPARE(f.refresher.calls, status == 401 ? 1 : 0);
        QCOMPARE(f.server.count("GET", "/pelmar/things/*") >= 1, true);
    }

    void minutes_data() { addReplyRows(); }
    void minutes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, optionalReply);
        QFETCH(QString, minutesError);
        NetFixture f;
        // Minutes paths are given without a leading slash: "things/a1" reaches the server as
        // /things/a1.
        f.server.script("GET", "/things/*", scripted(status, body, drop), drop ? 5 : 1);
        const QString text = optionalReply ? errorText(f.minutes->get<std::optional<Thing>>("things/a1"))
                                           : errorText(f.minutes->get<Thing>("things/a1"));
        // An empty column means success except for a 403, where the empty text has to be compared
        // as an error's text.
        if (minutesError.isEmpty() && status != 403)
            QVERIFY2(text.isNull(), qPrintable(text));
        else
            QCOMPARE(text, minutesError);
        QCOMPARE(f.refresher.calls, status == 401 ? 1 : 0);
    }

    void minutesDropsReplyOfAnyTwoHundred()
    {
        NetFixture f;
        f.server.script("DELETE", "/history/*", Reply::empty(204));
        await(f.minutes->sendWithoutReply("DELETE", "history/h1"));
        // A body that isn't JSON would fail any decoding, so success here shows that the reply is
        // dropped unread.
        f.server.script("DELETE", "/history/*", Reply::text("not json", 200));
        await(f.minutes->sendWithoutReply("DELETE", "history/h1"));
        QCOMPARE(f.server.count("DELETE", "/history/h1"), 2);
    }

    void general_data() { addReplyRows(); }
    void general()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, generalError);
        QFETCH(int, generalStatus);
        NetFixture f;
        f.server.script("GET", "/meetings/*", scripted(status, body, drop), drop ? 5 : 1);
        try {
            const QByteArray bytes = await(f.general->send(f.general->request("/meetings/m1", "GET")));
            // The status is checked too, since an empty expected text on a 403 would otherwise let
            // a missing error pass.
            QVERIFY2(generalError.isEmpty() && status != 403, "expected an error");
            QCOMPARE(bytes, body); // bytes as they came, undecoded
        } catch (const APIClientError& e) {
            QCOMPARE(e.text(), generalError);
            QCOMPARE(e.status(), generalStatus);
            // Signed out and offline have kinds of their own; whatever else the server refuses,
            // such as 403, 422 or 500, is of kind Server and keeps its status.
            const auto kind = status == 401 ? APIClientError::Kind::SignedOut
                : drop                      ? APIClientError::Kind::Offline
                                            : APIClientError::Kind::Server;
            QCOMPARE(e.kind(), kind);
        }
        QCOMPARE(f.refresher.calls, status == 401 ? 1 : 0);
    }

    // PelmarJSON can hold null as a value, so a null reply gives a value that is null, while the
    // optional form gives no value at all. An empty 204 fails the optional form, but getData
    // returns bytes and accepts it as empty.
    void pelmarJsonReplies()
    {
        NetFixture f;
        f.server.script("DELETE", "/pelmar/people/*", Reply::text("null", 200, "application/json"));
        const PelmarJSON any = await(f.pelmar->send<PelmarJSON>("DELETE", "/pelmar/people/p1"));
        QVERIFY(any.isNull());
        f.server.script("DELETE", "/pelmar/companies/*", Reply::text("null", 200, "application/json"));
        const auto none = await(f.pelmar->send<std::optional<PelmarJSON>>("DELETE", "/pelmar/companies/c1"));
        QVERIFY(!none);
        f.server.script("DELETE", "/pelmar/companies/*", Reply::empty(204));
        QCOMPARE(errorText(f.pelmar->send<std::optional<PelmarJSON>>("DELETE", "/pelmar/companies/c1")),
                 QStringLiteral("Something went wrong reading the reply. Try again."));
        f.server.script("GET", "/pelmar/board-packs/*/book", Reply::empty(204));
        QCOMPARE(await(f.pelmar->getData("/pelmar/board-packs/b1/book")), QByteArray());
    }

    void noRequestLeavesWithoutAToken()
    {
        NetFixture f;
        f.tokens.removeTokens();
        const QString signedOut = QStringLiteral("Please sign in again.");
        QCOMPARE(errorText(f.pelmar->get<Thing>("/pelmar/companies")), signedOut);
        // The token is checked before the address: an unresolvable path still says signed out.
        QCOMPARE(errorText(f.pelmar->get<Thing>("http://[::1")), signedOut);
        QCOMPARE(errorText(f.pelmar->send<Thing>("POST", "/pelmar/x", Thing{})), signedOut);
        QCOMPARE(errorText(f.pelmar->upload<Thing>("/practice/logo", "PUT", MultipartFile{"x", "a.png", "image/png"})),
                 signedOut);
        QCOMPARE(errorText(f.pelmar->sendData("/pelmar/documents/render", PelmarAPI::Body{})), signedOut);
        // Building the request needs no token; the error comes from send.
        QCOMPARE(errorText(f.general->send(f.general->request("/meetings/scheduled", "GET"))), signedOut);
        QCOMPARE(errorText(f.minutes->get<Thing>("me")), QStringLiteral("Sign in again to continue."));
        QCOMPARE(errorText(f.minutes->sendWithoutReply("DELETE", "me")), QStringLiteral("Sign in again to continue."));
        // Nothing was scripted and nothing arrived, so all the calls above failed before sending.
        // The refresher wasn't asked either: renewal follows a 401 reply, not a missing token.
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(f.refresher.calls, 0);
    }

    // The tokens are removed so that the order of the checks shows: were the token looked at
    // first, the text would ask to sign in. NaN and infinity have no form in JSON, which makes
    // both bodies impossible to encode.
    void unencodableBodyFailsBeforeTheToken()
    {
        NetFixture f;
        f.tokens.removeTokens();
        struct Bad {
            double n = qQNaN();
            BOARDLYN_JSON_FIELDS(Bad, n)
        };
        QCOMPARE(errorText(f.pelmar->send<Thing>("POST", "/pelmar/x", Bad{})),
                 QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format."));
        QCOMPARE(errorText(f.minutes->send<Thing>("PUT", "x", MinutesAPI::JsonBody{{"n", QJsonValue(qInf())}})),
                 QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format."));
        QVERIFY(f.server.requests().isEmpty());
    }

    void headersOfEachClient()
    {
        NetFixture f;
        f.tokens.setTokens(QString()); // an empty stored token is still a token
        // A fixed zone makes the X-Time-Zone value predictable on any machine.
        f.clock.setTimeZone(QTimeZone("Africa/Lagos"));
        f.server.script("POST", "/pelmar/**", Reply::json(QJsonObject{{"id", "1"}}));
        f.server.script("POST", "/assistant/chat", Reply::json(QJsonObject{}));
        f.server.script("PUT", "/minutes/**", Reply::json(QJsonObject{{"id", "1"}}));
        await(f.pelmar->send<Thing>("POST", "/pelmar/board-packs/p1/publish?published=true"));
        auto r = f.general->request("/assistant/chat", "POST");
        // Set on purpose, to show that send overwrites a value the caller put there.
        r.setHeader("Authorization", "Bearer caller's own");
        r.setBody("{}", "application/json");
        await(f.general->send(r));
        // An empty JsonBody is still a body: it goes out as {} with a content type, unlike the
        // pelmar POST above, which has neither.
        await(f.minutes->send<Thing>("PUT", "minutes/settings", MinutesAPI::JsonBody{}));

        const auto reqs = f.server.requests();
        // Each call was awaited before the next, so the requests are recorded in that order:
        // pelmar, general, minutes.
        QCOMPARE(reqs.size(), 3);
        const auto& p = reqs.at(0);
        QCOMPARE(p.header("Authorization"), QByteArray("Bearer")); // the trailing blank is trimmed on arrival
        QCOMPARE(p.header("X-Time-Zone"), QByteArray("Africa/Lagos"));
        QCOMPARE(p.target, QByteArray("/pelmar/board-packs/p1/publish?published=true"));
        QVERIFY(!p.hasHeader("Content-Type")); // bodiless action
        QVERIFY(p.body.isEmpty());
        const auto& g = reqs.at(1);
        QCOMPARE(g.header("Authorization"), QByteArray("Bearer")); // the caller's value replaced
        QCOMPARE(g.header("X-Time-Zone"), QByteArray("Africa/Lagos"));
        const auto& m = reqs.at(2);
        QCOMPARE(m.header("Authorization"), QByteArray("Bearer"));
        QVERIFY(!m.hasHeader("X-Time-Zone"));
        QVERIFY(!m.hasHeader("X-Book"));
        QCOMPARE(m.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(m.body, QByteArray("{}"));
    }

    // Looks at a request that is never sent. The time zone is already on it, but Authorization is
    // not, because send adds it later; the default timeout is 60000 ms, one minute.
    void generalRequestDefaults()
    {
        NetFixture f;
        const auto r = f.general->request("/meetings/scheduled", "GET");
        QCOMPARE(r.timeout, std::chrono::milliseconds(60000));
        QCOMPARE(r.request.url().path(), QStringLiteral("/meetings/scheduled"));
        QVERIFY(!r.request.hasRawHeader("Authorization"));
        QVERIFY(r.request.hasRawHeader("X-Time-Zone"));
    }

    void redirectsStayOnTheSameHost()
    {
        NetFixture f;
        QUrl elsewhere = f.server.baseUrl();
        elsewhere.setHost(QStringLiteral("localhost")); // same machine, another host name
        elsewhere.setPath(QStringLiteral("/pelmar/stolen"));
        f.server.script("GET", "/pelmar/moved", Reply::empty(302).withHeader("Location", elsewhere.toEncoded()));
        QUrl here = f.server.baseUrl();
        here.setPath(QStringLiteral("/pelmar/here"));
        f.server.script("GET", "/pelmar/moved-here", Reply::empty(302).withHeader("Location", here.toEncoded()));
        f.server.script("GET", "/pelmar/here", Reply::json(QJsonObject{{"id", "h"}}));

        // The redirect is not followed and shows up as the text for an unreachable server. The
        // zero count for /pelmar/stolen confirms that the second request was never made, while the
        // redirect to the same host below is followed to its reply.
        QCOMPARE(errorText(f.pelmar->get<Thing>("/pelmar/moved")),
                 QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again."));
        QCOMPARE(f.server.count("GET", "/pelmar/stolen"), 0);
        QCOMPARE(await(f.pelmar->get<Thing>("/pelmar/moved-here")).id, QStringLiteral("h"));
    }
};
BOARDLYN_TEST(ClientStatusTest)
#include "ClientStatusTest.moc"
