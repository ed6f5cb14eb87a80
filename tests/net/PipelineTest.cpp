#include "FakeSessionRefresher.h"
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/ApiPath.h"
#include "book/records/PelmarJSON.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"

#include <QCoro/QCoroNetworkReply>
#include "platform/LogCategories.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

using standin::Reply;

namespace {
const QByteArray kJson = "application/json";

// A session renewal that really goes to the stand-in: POST /refresh, then the new token is stored.
class StandInRefresher final : public SessionRefresher {
public:
    // The network and the token storage are held by reference, so both must outlive the refresher;
    // the base address is its own copy.
    StandInRefresher(QNetworkAccessManager& network, QUrl base, TokenStorage& tokens)
        : m_network(network), m_base(std::move(base)), m_tokens(tokens)
    {
    }
protected:
    QCoro::Task<bool> renew() override
    {
        QUrl url = m_base;
        url.setPath(QStringLiteral("/refresh"));
        QNetworkRequest request(url);
        request.setRawHeader("Content-Type", kJson);
        QNetworkReply* reply = m_network.post(request, QByteArray(R"({"refresh_token":"refresh-1"})"));
        co_await reply;
        // deleteLater only queues the deletion, so the status can still be read on the next line.
        // Nothing is awaited after this point.
        reply->deleteLater();
        // When no HTTP answer came, the attribute is an invalid variant and toInt gives 0, so a
        // lost connection counts as a failed renewal too.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            co_return false;
        // The reply's body is not read: the token stored is the fixed one that byToken accepts. It
        // is stored before the task returns true, so a call that resends on success finds it in
        // place.
        m_tokens.setTokens(QStringLiteral("tok-2"));
        co_return true;
    }

private:
    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
};

// One call of the chosen client; parameters are copied into the coroutine frame.
QCoro::Task<> fetchOne(QString client, QString id, PelmarAPI* pelmar, APIClient* general, MinutesAPI* minutes,
                       QStringList* ids, int* done)
{
    // Any name other than the two tested here goes to the general client. The pointers are copied,
    // not what they point to, so the clients, the list and the counter must outlive the coroutine.
    if (client == QLatin1String("pelmar")) {
        const QString path = "/pelmar/items/" + id;
        *ids << (co_await pelmar->get<Thing>(path)).id;
    } else if (client == QLatin1String("minutes")) {
        // No leading slash here: this client resolves paths against its base address, and a
        // leading slash would replace the base's own path (see minutesAddresses).
        const QString path = "items/" + id;
        *ids << (co_await minutes->get<Thing>(path)).id;
    } else {
        const APIClient::Request request = general->request("/items/" + id, "GET");
        // This client hands back raw bytes, so the id is taken out of the JSON here rather than by
        // decoding into Thing.
        const QByteArray body = co_await general->send(request);
        *ids << QJsonDocument::fromJson(body).object().value(QLatin1String("id")).toString();
    }
    // Counted only once the id is stored. A call that throws never gets here, so the test waiting
    // for the full count fails by running out of time.
    ++*done;
}

// 401 for the old token, the record for the new one.
Reply byToken(const standin::Request& r)
{
    if (r.header("Authorization") != "Bearer tok-2")
        return Reply::detail(401, QStringLiteral("expired"));
    // The id echoes the request path, so a call to /items/7 gets "/items/7" back and the test can
    // match each answer to its call.
    return Reply::json(QJsonObject{{"id", QString::fromUtf8(r.path())}});
}
} // namespace

class PipelineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bookHeader_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("carries");
        QTest::newRow("companies") << "/pelmar/companies" << true;
        QTest::newRow("pack") << "/pelmar/board-packs/b1" << true;
        QTest::newRow("publish with query") << "/pelmar/board-packs/b1/publish?published=true" << true;
        // The alerts path itself carries the header while the two paths below it do not, so
        // matching on a prefix alone would get one side wrong.
        QTest::newRow("alerts without slash") << "/pelmar/alerts" << true;
        QTest::newRow("practice profile") << "/practice/profile" << true;
        QTest::newRow("practice logo") << "/practice/logo" << true;
        QTest::newRow("alert settings") << "/pelmar/alerts/settings" << false;
        QTest::newRow("alert test") << "/pelmar/alerts/test" << false;
        QTest::newRow("books") << "/books" << false;
        QTest::newRow("book member") << "/books/members/m1" << false;
        // A different case in the first segment is a different path, so no header is expected.
        QTest::newRow("case matters") << "/Pelmar/companies" << false;
    }
    void bookHeader()
    {
        QFETCH(QString, path);
        QFETCH(bool, carries);
        NetFixture f;
        // Two replies, one for the call before a book is open and one for the call after it.
        f.server.script("GET", "/**", Reply::json(QJsonObject{{"id", "x"}}), 2);
        await(f.pelmar->get<Thing>(path)); // no book open
        f.openBook(QStringLiteral("owner-7"));
        await(f.pelmar->get<Thing>(path));
        const auto reqs = f.server.requests();
        // QCOMPARE leaves the test on a mismatch, so the indexed reads below are not reached with
        // fewer than two requests.
        QCOMPARE(reqs.size(), 2);
        QVERIFY(!reqs.at(0).hasHeader("X-Book"));
        QCOMPARE(reqs.at(1).hasHeader("X-Book"), carries);
        if (carries)
            QCOMPARE(reqs.at(1).header("X-Book"), QByteArray("owner-7"));
    }

    // One client makes the same call four times while only the stored book changes. The header
    // must therefore be worked out for each request, not fixed when the client is built.
    void bookHeaderFollowsTheBookBetweenCalls()
    {
        NetFixture f;
        f.server.script("POST", "/pelmar/**", Reply::json(QJsonObject{{"id", "x"}}), 4);
        f.openBook(QStringLiteral("owner-a"));
        await(f.pelmar->send<Thing>("POST", "/pelmar/companies/c1/refresh"));
        f.openBook(QStringLiteral("owner-b"));
        await(f.pelmar->send<Thing>("POST", "/pelmar/companies/c1/refresh"));
        f.prefs.setValue(OpenBook::preferenceKey, QByteArray(R"({"owner_id":"x","owner_name":"y","role":"r"})"));
        await(f.pelmar->send<Thing>("POST", "/pelmar/companies/c1/refresh")); // unreadable entry: no book
        f.prefs.remove(OpenBook::preferenceKey);
        await(f.pelmar->send<Thing>("POST", "/pelmar/companies/c1/refresh"));
        // Each call was awaited before the next was made, so the recorded order is the order of
        // the steps above.
        const auto reqs = f.server.requests();
        QCOMPARE(reqs.at(0).header("X-Book"), QByteArray("owner-a"));
        QCOMPARE(reqs.at(1).header("X-Book"), QByteArray("owner-b"));
        QVERIFY(!reqs.at(2).hasHeader("X-Book"));
        QVERIFY(!reqs.at(3).hasHeader("X-Book"));
    }

    void jsonWriteAndUploadHeaders()
    {
        NetFixture f;
        f.openBook(QStringLiteral("owner-7"));
        f.server.script("PATCH", "/pelmar/companies/*", Reply::json(QJsonObject{{"id", "x"}}));
        f.server.script("PUT", "/practice/logo", Reply::json(QJsonObject{{"id", "x"}}), 2);
        struct Patch {
            std::optional<QString> companyId;
            std::optional<QString> dueOn;
            BOARDLYN_JSON_FIELDS(Patch, companyId, dueOn)
        };
        await(f.pelmar->send<Thing>("PATCH", "/pelmar/companies/c1", Patch{QStringLiteral("c1"), std::nullopt}));
        const auto& w = f.server.last();
        QCOMPARE(w.method, QByteArray("PATCH"));
        QCOMPARE(w.header("Content-Type"), kJson);
        QCOMPARE(w.body, QByteArray(R"({"company_id":"c1"})")); // absent optional left out, key in snake case
        QCOMPARE(w.header("X-Book"), QByteArray("owner-7"));

        const MultipartFile logo{"PNG", "logo.png", "image/png"};
        // The same file is sent twice, so that anything differing between the two requests comes
        // from the request and not from the content.
        await(f.pelmar->upload<Thing>("/practice/logo", "PUT", logo));
        await(f.pelmar->upload<Thing>("/practice/logo", "PUT", logo));
        const auto uploads = f.server.requests("PUT", "/practice/logo");
        QByteArrayList boundaries;
        for (const auto& u : uploads) {
            const QByteArray type = u.header("Content-Type");
            QVERIFY(type.startsWith("multipart/form-data; boundary=pelmar-"));
            const QByteArray boundary = type.mid(type.indexOf('=') + 1);
            // The prefix "pelmar-" takes 7 of the characters, which leaves 36 for the part that
            // must differ from one upload to the next.
            QCOMPARE(boundary.size(), 7 + 36);
            // Each delimiter in the body is the header's boundary with two dashes in front; the
            // closing one has two more behind it. A boundary that differed between header and body
            // would leave the service unable to split the parts.
            QVERIFY(u.body.startsWith("--" + boundary + "\r\n"));
            QVERIFY(u.body.endsWith("--" + boundary + "--\r\n"));
            QCOMPARE(u.header("X-Book"), QByteArray("owner-7"));
            boundaries << boundary;
        }
        QVERIFY(boundaries.at(0) != boundaries.at(1));
    }

    void renderSendsTheBodyAndReturnsBytes()
    {
        NetFixture f;
        // The length is given because the data holds a zero byte. Eight characters of "%PDF-1.7",
        // the newline and two binary bytes make 11; without the length, the array would end at 9.
        const QByteArray pdf("%PDF-1.7\n\x00\x01", 11);
        f.server.script("POST", "/pelmar/documents/render", Reply::text(pdf, 200, "application/pdf"));
        const QByteArray bytes = await(f.pelmar->sendData(
            "/pelmar/documents/render", {QStringLiteral("Minutes: Q1"), QStringLiteral("Text"), QStringLiteral("pdf"),
                                         std::nullopt, QStringLiteral("c1")}));
        QCOMPARE(bytes, pdf);
        const QJsonObject sent = f.server.last().json().toObject();
        // The whole object is compared, so an extra key fails as well: the argument passed as
        // nullopt must be left out, not sent as null.
        QCOMPARE(sent, (QJsonObject{{"title", "Minutes: Q1"}, {"text", "Text"}, {"format", "pdf"}, {"company_id", "c1"}}));
    }

    // Twenty calls meet an expired token together: one renewal, and each call is sent again exactly once.
    void concurrentRejectionsShareOneRenewal_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("company book") << "pelmar";
        QTest::newRow("general") << "general";
        QTest::newRow("minutes") << "minutes";
    }
    void concurrentRejectionsShareOneRenewal()
    {
        QFETCH(QString, client);
        NetFixture f;
        StandInRefresher refresher(f.network, f.server.baseUrl(), f.tokens);
        // All three clients share one refresher and one token storage, though each row sends
        // through just one of them.
        PelmarAPI pelmar(f.network, f.server.baseUrl(), f.tokens, f.clock, f.book, refresher);
        APIClient general(f.network, f.server.baseUrl(), f.tokens, f.clock, refresher);
        MinutesAPI minutes(f.network, f.server.baseUrl(), f.tokens, refresher);
        // Handlers are used rather than a scripted sequence because the twenty calls may arrive in
        // any order; the answer has to depend on the token each one carries.
        f.server.route("GET", "/pelmar/items/*", byToken);
        f.server.route("GET", "/items/*", byToken);
        f.server.route("POST", "/refresh", [](const standin::Request&) {
            // Slow enough that every first attempt is rejected before the renewal ends.
            return Reply::json(QJsonObject{{"token", "tok-2"}}).after(300);
        });

        constexpr int n = 20;
        int done = 0;
        QStringList ids;
        std::vector<QCoro::Task<>> running;
        running.reserve(n);
        // A QCoro task starts running as it is made, so after this loop all twenty calls are under
        // way at once, none waiting for another to finish.
        for (int i = 0; i < n; ++i)
            running.push_back(fetchOne(client, QString::number(i), &pelmar, &general, &minutes, &ids, &done));
        QTRY_COMPARE_WITH_TIMEOUT(done, n, 10000);
        QCOMPARE(f.server.count("POST", "/refresh"), 1);
        // The general and the minutes client end at the same address: "items/3" resolved against a
        // base without a path is "/items/3".
        const QString prefix = client == "pelmar" ? "/pelmar/items/" : "/items/";
        for (int i = 0; i < n; ++i) {
            // Filtering by the full path leaves only this call's own requests: first the one
            // refused with tok-1, then the resend with tok-2. Over all calls that makes 40 GETs
            // for a single renewal.
            const auto sent = f.server.requests("GET", prefix + QString::number(i));
            QCOMPARE(sent.size(), 2);
            QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer tok-1"));
            QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer tok-2"));
            QVERIFY(ids.contains(prefix + QString::number(i)));
        }
    }

    // The renewal succeeds, yet the service refuses the new token too. The client must give up
    // there: one renewal, two requests and a signed-out error, not another round of renewing and
    // resending.
    void renewalThenSecondRejectionEndsSignedOut()
    {
        NetFixture f;
        f.refresher.result = true;
        f.refresher.onRefresh = [&] { f.tokens.setTokens(QStringLiteral("tok-2")); };
        f.server.script("GET", "/meetings/x", Reply::detail(401, "no"), 2);
        const auto e = awaitError<APIClientError>(f.general->send(f.general->request("/meetings/x", "GET")));
        QCOMPARE(e.kind(), APIClientError::Kind::SignedOut);
        QCOMPARE(f.refresher.calls, 1);
        QCOMPARE(f.server.count("GET", "/meetings/x"), 2);
    }

    // A client gone while its session is renewed sends nothing more; its caller hears the request was lost.
    void clientGoneDuringRenewalDoesNotResend_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("lost");
        const QString lost = QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");
        QTest::newRow("company book") << "pelmar" << lost;
        QTest::newRow("general") << "general" << lost;
        // The minutes client words the same message with a typographic apostrophe, so the expected
        // text is derived from the other one by replacing that single character.
        QTest::newRow("minutes") << "minutes" << QString(lost).replace(u'\'', u'\u2019');
    }
    void clientGoneDuringRenewalDoesNotResend()
    {
        QFETCH(QString, client);
        QFETCH(QString, lost);
        NetFixture f;
        f.refresher.result = true;
        f.refresher.delayMs = 50;
        // Runs as part of the renewal, while the client that asked for it is still waiting. All
        // three are destroyed, so the same callback serves every row.
        f.refresher.onRefresh = [&] {
            f.pelmar.reset();
            f.general.reset();
            f.minutes.reset();
            // The new token is stored as well, so that a wrong resend would be accepted by byToken
            // and show up as a missing error and a second request.
            f.tokens.setTokens(QStringLiteral("tok-2"));
        };
        f.server.route("GET", "/pelmar/items/*", byToken);
        f.server.route("GET", "/items/*", byToken);
        QString text;
        if (client == QLatin1String("pelmar"))
            text = awaitError<PelmarAPIError>(f.pelmar->get<Thing>("/pelmar/items/1")).text();
        else if (client == QLatin1String("minutes"))
            text = awaitError<MinutesAPIError>(f.minutes->get<Thing>("items/1")).text();
        else
            text = awaitError<APIClientError>(f.general->send(f.general->request("/items/1", "GET"))).text();
        QCOMPARE(text, lost);
        QCOMPARE(f.refresher.calls, 1);
        // The fixture's refresher stands in for the renewal here, so no POST is recorded: the one
        // request is the first attempt, still with the old token.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.last().header("Authorization"), QByteArray("Bearer tok-1"));
    }

    void hostileIdStaysOneSegment()
    {
        NetFixture f;
        f.server.script("DELETE", "/pelmar/people/*", Reply::text("null", 200, kJson));
        const QString hostile = QStringLiteral("../companies/X");
        // The slashes inside the id become %2F, so the id cannot climb out of /pelmar/people/ and
        // reach the companies address.
        await(f.pelmar->send<PelmarJSON>("DELETE", "/pelmar/people/" + ApiPath::segment(hostile)));
        QCOMPARE(f.server.requests().size(), 1);
        const auto& r = f.server.last();
        QCOMPARE(r.path(), QByteArray("/pelmar/people/..%2Fcompanies%2FX"));
        // Segments are split before they are decoded. Decoding first would turn the path into
        // /pelmar/people/../companies/X, which has five segments.
        QCOMPARE(r.pathSegments().size(), 3); // "pelmar", "people", the id
        QCOMPARE(QUrl::fromPercentEncoding(r.pathSegments().last()), hostile);
        QCOMPARE(f.server.count("DELETE", "/pelmar/companies/**"), 0);

        // Encoding cannot help with these: dots are not escaped, and URL resolution treats "." and
        // ".." as steps in the path, while an empty id would leave the address of the whole
        // collection. So they throw.
        QVERIFY_THROWS_EXCEPTION(BadPathSegment, ApiPath::segment(u".."));
        QVERIFY_THROWS_EXCEPTION(BadPathSegment, ApiPath::segment(u"."));
        QVERIFY_THROWS_EXCEPTION(BadPathSegment, ApiPath::segment(u""));
        QCOMPARE(ApiPath::segment(u"a b?c#d"), QStringLiteral("a%20b%3Fc%23d"));
        // The characters with a meaning in a query are escaped inside values: & becomes %26, +
        // becomes %2B and = becomes %3D. A space is written %20, and pairs keep the order they are
        // given in.
        QCOMPARE(ApiPath::query({{"q", "R&D + co=1"}, {"n", "2"}}), QStringLiteral("?q=R%26D%20%2B%20co%3D1&n=2"));
    }

    void queryValuesArriveIntact()
    {
        NetFixture f;
        f.server.script("GET", "/history", Reply::json(QJsonObject{{"id", "x"}}));
        await(f.minutes->get<Thing>("history" + ApiPath::query({{"q", "A&B+C"}, {"light", "1"}})));
        const QUrlQuery q = f.server.last().query();
        // An unescaped & would have cut the value to "A". Full decoding is asked for because the
        // default form may leave some escapes as they are.
        QCOMPARE(q.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("A&B+C"));
        QCOMPARE(q.queryItemValue("light"), QStringLiteral("1"));
    }

    void ownTimerEndsASlowReply()
    {
        NetFixture f;
        f.server.script("GET", "/slow", Reply::json(QJsonObject{}).after(2000));
        QUrl url = f.server.baseUrl();
        url.setPath(QStringLiteral("/slow"));
        QElapsedTimer clock;
        clock.start();
        const HttpOutcome outcome = await(httpExchange(f.network, QNetworkRequest(url), "GET", std::nullopt,
                                                       std::chrono::milliseconds(200), lcNet()));
        QVERIFY(!outcome.reached);
        QVERIFY(outcome.timedOut);
        // The reply is due after 2000 ms and the limit is 200 ms. Ending below 1500 shows that the
        // limit ended the wait, with slack for a slow machine.
        QVERIFY(clock.elapsed() < 1500);
    }

    // A request whose network access manager goes away before the answer ends as unanswered at once: the manager
    // deletes its replies without finishing them, and a caller waiting on one would otherwise wait for good.
    void managerGoneEndsTheExchange()
    {
        NetFixture f;
        f.server.script("GET", "/slow", Reply::json(QJsonObject{}).after(5000));
        QUrl url = f.server.baseUrl();
        url.setPath(QStringLiteral("/slow"));
        // A manager of the test's own, because it has to be destroyed while the fixture and its
        // server live on.
        auto network = std::make_unique<QNetworkAccessManager>();
        bool ended = false;
        HttpOutcome outcome;
        // A coroutine lambda's captures live in the lambda object and not in the coroutine frame,
        // so this one captures nothing. The outcome and the flag come in by reference and must
        // outlive the task.
        const auto wait = [](QNetworkAccessManager& network, QUrl url, HttpOutcome& outcome,
                             bool& ended) -> QCoro::Task<void> {
            auto exchange = httpExchange(network, QNetworkRequest(url), "GET", std::nullopt,
                                         std::chrono::milliseconds(10000), lcNet());
            outcome = co_await std::move(exchange);
            ended = true;
        };
        QCoro::Task<void> waiting = wait(*network, url, outcome, ended);
        // Waits until the request has arrived, so that the manager is destroyed with a request
        // truly in flight and not before one was sent.
        QTRY_COMPARE(f.server.requests().size(), 1);
        QVERIFY(!ended);
        network.reset();
        // No event loop runs between the reset and this check, so the exchange has to end inside
        // the manager's destruction and not on a later turn.
        QVERIFY(ended);
        QVERIFY(!outcome.reached);
        // Neither the 5 s reply nor the 10 s limit had come due, so this end must not be reported
        // as a time-out.
        QVERIFY(!outcome.timedOut);
    }

    // The time-out is an inactivity limit: a reply that keeps arriving, slower in all than the limit, completes;
    // one that stops moving for longer than the limit times out.
    void inactivityLimit_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<bool>("completes");
        // Seven pauses of 60 ms add up to 420 ms, over the 250 ms limit in all, but each single
        // pause is well under it.
        QTest::newRow("slow but progressing") << 60 << true;
        QTest::newRow("stalled") << 1500 << false;
    }
    void inactivityLimit()
    {
        QFETCH(int, pauseMs);
        QFETCH(bool, completes);
        NetFixture f;
        Reply reply;
        // Eight pieces of 64 bytes; the first has no pause, so the reply has begun before the
        // row's pause is put to the test.
        for (int i = 0; i < 8; ++i)
            reply.stream.append({QByteArray(64, char('a' + i)), i == 0 ? 0 : pauseMs});
        f.server.script("GET", "/stream", reply);
        QUrl url = f.server.baseUrl();
        url.setPath(QStringLiteral("/stream"));
        QElapsedTimer clock;
        clock.start();
        const HttpOutcome outcome = await(httpExchange(f.network, QNetworkRequest(url), "GET", std::nullopt,
                                                       std::chrono::milliseconds(250), lcNet()));
        QCOMPARE(outcome.reached, completes);
        QCOMPARE(outcome.timedOut, !completes);
        if (completes) {
            QVERIFY(clock.elapsed() > 250); // longer in all than the limit
            QCOMPARE(outcome.body.size(), 8 * 64);
        } else {
            // The stalled reply sends its second piece only after 1500 ms; an end before that must
            // come from the limit.
            QVERIFY(clock.elapsed() < 1500);
        }
    }

    // A whole-transfer limit, where one is named, ends even a reply that keeps moving.
    void wholeTransferLimit()
    {
        NetFixture f;
        Reply reply;
        // Twenty pieces 50 ms apart take about 1000 ms. No gap comes near the 250 ms inactivity
        // limit, so only the 300 ms limit on the whole transfer can end this reply.
        for (int i = 0; i < 20; ++i)
            reply.stream.append({QByteArray(16, 'x'), 50});
        f.server.script("GET", "/stream", reply);
        QUrl url = f.server.baseUrl();
        url.setPath(QStringLiteral("/stream"));
        const HttpLimits limits(std::chrono::milliseconds(250), std::chrono::milliseconds(300));
        const HttpOutcome outcome = await(httpExchange(f.network, QNetworkRequest(url), "GET", std::nullopt, limits, lcNet()));
        QVERIFY(!outcome.reached);
        QVERIFY(outcome.timedOut);
    }

    // A file upload is read from disk while it is sent: the service gets the same bytes as from memory, and a
    // resend after a renewal sends them whole again.
    void streamedUploadSurvivesAResend()
    {
        NetFixture f;
        f.refresher.result = true;
        f.refresher.onRefresh = [&f] { f.tokens.setTokens(QStringLiteral("tok-2")); };
        QTemporaryDir dir;
        // The numbers 0 to 19999, each with a comma, come to 108,890 bytes. The content does not
        // repeat itself, so a resend that started partway through the file would not match.
        QByteArray content;
        for (int i = 0; i < 20000; ++i)
            content += QByteArray::number(i) + ',';
        const QString path = writeFile(dir, QStringLiteral("big.docx"), content);
        // Two replies for the same address are given out in order: the first attempt is refused,
        // the resend accepted.
        f.server.script("POST", "/minutes/templates", Reply::detail(401, QStringLiteral("expired")));
        f.server.script("POST", "/minutes/templates", Reply::json(QJsonObject{{"id", "t1"}}));
        await(f.minutes->upload<Thing>("POST", "minutes/templates", path));
        const auto uploads = f.server.requests("POST", "/minutes/templates");
        QCOMPARE(uploads.size(), 2);
        // The boundary is read from the resend but used to check both bodies, so the resend must
        // keep the boundary of the first attempt. Separate uploads, by contrast, each get their
        // own.
        const QByteArray type = uploads.at(1).header("Content-Type");
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        // The expected body is built from the bytes in memory, so it does not depend on the
        // reading from disk that is being tested.
        const QByteArray expected = Multipart::build({}, Multipart::filePart(content, path), boundary).bytes();
        QCOMPARE(uploads.at(0).body, expected);
        QCOMPARE(uploads.at(1).body, expected);
        QCOMPARE(uploads.at(1).header("Authorization"), QByteArray("Bearer tok-2"));
    }

    void minutesAddresses_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("bare origin") << "" << "history/shared" << QByteArray("/history/shared");
        // Plain URL resolution would drop "api" here, since the base has no closing slash; the
        // client must treat the base as a directory with or without one.
        QTest::newRow("base with path") << "/api" << "history/shared" << QByteArray("/api/history/shared");
        QTest::newRow("base with slash") << "/api/" << "me" << QByteArray("/api/me");
        // The path arrives already encoded, so %20 must reach the service as it is and not as
        // %2520.
        QTest::newRow("query kept") << "" << "minutes/layout/resolve?transcriptId=a%20b"
                                    << QByteArray("/minutes/layout/resolve?transcriptId=a%20b");
        QTest::newRow("leading slash replaces") << "/api" << "/me" << QByteArray("/me");
    }
    void minutesAddresses()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, path);
        QFETCH(QByteArray, target);
        NetFixture f;
        QUrl base = f.server.baseUrl();
        base.setPath(basePath);
        MinutesAPI api(f.network, base, f.tokens, f.refresher);
        f.server.script("GET", "/**", Reply::json(QJsonObject{{"id", "x"}}));
        await(api.get<Thing>(path));
        // The raw request target is compared, query included, so a change in the encoding would
        // show.
        QCOMPARE(f.server.last().target, target);
    }

    void pathComponentsGoBelowTheBase()
    {
        using ServiceAddresses::appendingPathComponent;
        const QUrl origin(QStringLiteral("https://api.example.test"));
        QCOMPARE(appendingPathComponent(origin, u"track").toString(), QStringLiteral("https://api.example.test/track"));
        // Unlike a path given to the minutes client, a component with a leading slash is still
        // added below the base: /api stays in front.
        QCOMPARE(appendingPathComponent(QUrl(QStringLiteral("https://h.test/api")), u"/otp/verify").path(),
                 QStringLiteral("/api/otp/verify"));
        QCOMPARE(appendingPathComponent(QUrl(QStringLiteral("https://h.test/api/")), u"me").path(), QStringLiteral("/api/me"));
        QCOMPARE(appendingPathComponent(origin, {}).path(), QStringLiteral("/"));
    }

    void minutesBodies()
    {
        NetFixture f;
        f.server.script("PUT", "/minutes/choice/*", Reply::text("null", 200, kJson));
        // A reply of JSON null is a valid answer for an optional result: it decodes to an empty
        // optional and does not throw.
        const auto choice = await(f.minutes->send<std::optional<Thing>>(
            "PUT", "minutes/choice/t1",
            MinutesAPI::JsonBody{{"templateRef", std::nullopt}, {"letterhead", QJsonValue("classic")}}));
        QVERIFY(!choice);
        const auto& put = f.server.last();
        QCOMPARE(put.header("Content-Type"), kJson);
        // An empty value in this kind of body is sent as an explicit null, whereas the Patch
        // struct in jsonWriteAndUploadHeaders leaves its empty field out.
        QCOMPARE(put.json().toObject(), (QJsonObject{{"templateRef", QJsonValue::Null}, {"letterhead", "classic"}}));
        // No key or value here contains a space, so a space could only come from indented output;
        // the body must be compact.
        QVERIFY(!put.body.contains(' '));

        f.server.script("POST", "/billing/team/leave", Reply::empty(204));
        await(f.minutes->sendWithoutReply("POST", "billing/team/leave"));
        QVERIFY(!f.server.last().hasHeader("Content-Type"));
        QVERIFY(f.server.last().body.isEmpty());
    }

    void minutesUploadReadsTheFile()
    {
        NetFixture f;
        QTemporaryDir dir;
        // The quotes in the name would end the quoted filename in the part's header early, so the
        // checks below expect them removed.
        const QString path = writeFile(dir, QStringLiteral("Board \"minutes\".docx"), "DOCX");
        f.server.script("POST", "/minutes/templates", Reply::json(QJsonObject{{"id", "t1"}}));
        await(f.minutes->upload<Thing>("POST", "minutes/templates", path, {{"isDefault", "true"}}));
        const auto& r = f.server.last();
        QVERIFY(!r.hasHeader("X-Time-Zone"));
        QVERIFY(r.body.contains("name=\"isDefault\"\r\n\r\ntrue\r\n"));
        QVERIFY(r.body.contains(
            "filename=\"Board minutes.docx\"\r\n"
            "Content-Type: application/vnd.openxmlformats-officedocument.wordprocessingml.document\r\n\r\nDOCX\r\n"));

        // A file that cannot be read fails before anything is sent.
        const auto e = awaitError<FileReadError>(
            f.minutes->upload<Thing>("POST", "minutes/templates", dir.filePath("missing.docx")));
        QVERIFY(e.text().contains("missing.docx"));
        // Still the one request from the first upload.
        QCOMPARE(f.server.requests().size(), 1);
    }
};
BOARDLYN_TEST(PipelineTest)
#include "PipelineTest.moc"
