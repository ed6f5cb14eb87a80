#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/HistoryCalls.h"

#include <QJsonArray>
#include <QJsonObject>

using standin::Reply;

class HistoryCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyQuery_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first page") << qint64(0) << QString() << QString() << "history?light=1&limit=30&offset=0";
        // Both values are percent-encoded: a raw & would end the company parameter early, and a
        // raw + can be read as a blank.
        QTest::newRow("next page, filters")
            << qint64(30) << "c&1" << "R+D" << "history?light=1&limit=30&offset=30&company=c%261&q=R%2BD";
    }
    void historyQuery()
    {
        QFETCH(qint64, offset);
        QFETCH(QString, company);
        QFETCH(QString, search);
        QFETCH(QString, expected);
        history::HistoryQuery q;
        q.offset = offset;
        // An empty column leaves the optional unset. The search is passed on even when empty, and
        // the path then has no q.
        if (!company.isEmpty())
            q.company = company;
        q.search = search;
        QCOMPARE(history::historyPath(q), expected);
    }

    // A later page takes a JSON null as nothing more; the first page must be there.
    void pagesAndTheirNullRules()
    {
        NetFixture f;
        // The same null body answers both requests below, so the different outcomes come from the
        // calls alone.
        f.server.script("GET", "/history", Reply::text("null", 200, "application/json"), 2);
        history::HistoryQuery next;
        next.offset = 60;
        QVERIFY(!await(history::historyNextPage(*f.minutes, next)));
        QCOMPARE(f.server.last().query().queryItemValue("offset"), QStringLiteral("60"));
        // The query still says 60, yet historyFirstPage asks for offset 0.
        awaitError<DataFormatError>(history::historyFirstPage(*f.minutes, next));
        QCOMPARE(f.server.last().query().queryItemValue("offset"), QStringLiteral("0"));
    }

    void firstPageDecodesItsRows()
    {
        NetFixture f;
        f.server.script("GET", "/history",
                        Reply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "h1"}, {"title", "Board"},
                                                                                  {"file_name", "b.m4a"},
                                                                                  {"created_at", "2026-01-01T00:00:00Z"},
                                                                                  {"has_minutes", false}}}},
                                                {"has_more", false}}));
        history::HistoryQuery q;
        q.kind = QStringLiteral("board");
        const auto page = await(history::historyFirstPage(*f.minutes, q));
        // value(0) yields a default row for an empty list, so a lost row fails the comparison
        // instead of reading out of range.
        QCOMPARE(page.items.value(0).fileName, QStringLiteral("b.m4a"));
        QCOMPARE(f.server.last().target, QByteArray("/history?light=1&limit=30&offset=0&kind=board"));
    }
};
BOARDLYN_TEST(HistoryCallsTest)
#include "HistoryCallsTest.moc"
