#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/HistoryEntriesModel.h"
#include "library/HistoryExport.h"
#include "library/HistoryLabels.h"
#include "library/HistoryList.h"
#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "FakeFilePanels.h"
#include "platform/Detached.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
struct ListRig : NetFixture {
    int refreshed = 0;
    HistoryList list{*minutes, clock, [this] { ++refreshed; }};

    // The default of 75 meetings makes two full pages of 30 and one of 15, the sizes the paging
    // tests count on.
    explicit ListRig(int meetings = 75)
    {
        standin::installLibraryRoutes(server);
        standin::setHistory(server, standin::demoHistory(QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()),
                                                         meetings));
        list.setDebounceInterval(5);
    }
    QList<QString> ids() const
    {
        QList<QString> out;
        for (const HistoryRow& row : list.rows())
            out.append(row.id);
        return out;
    }
    // One row with a recognisable id, scripted as the late reply: if that id turns up in the list,
    // a superseded reply got through.
    QJsonObject page(const QString& id, bool more) const
    {
        const QJsonObject row{{"id", id}, {"title", "Stale"}, {"file_name", "x.m4a"},
                              {"created_at", "2026-01-01T00:00:00Z"}, {"has_minutes", false}};
        return QJsonObject{{"items", QJsonArray{row}}, {"has_more", more}};
    }
};

// The saved time doubles as the id, and the merge test overwrites it with a shorter one.
HistoryRow row(const QString& createdAt, const std::optional<QString>& meetingDate = std::nullopt)
{
    HistoryRow r;
    r.id = createdAt;
    r.createdAt = createdAt;
    r.meetingDate = meetingDate;
    return r;
}
} // namespace

// The history page's list: paging, filters, the debounced search, superseded replies, deleting, sections, labels.
class HistoryListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pagesOfThirty()
    {
        ListRig rig;
        await(rig.list.load());
        QCOMPARE(rig.server.last().target, QByteArray("/history?light=1&limit=30&offset=0"));
        QCOMPARE(rig.list.rows().size(), 30);
        QVERIFY(rig.list.hasMore());
        // The key joins the filters with bars. The middle part is the kind and the last the search
        // text, so without filters only the bars remain.
        QCOMPARE(rig.list.loadedKey(), std::optional(QStringLiteral("||")));
        await(rig.list.loadMore());
        // The offset equals the number of rows already held. The third page brings the last 15 and
        // ends the paging.
        QCOMPARE(rig.server.last().target, QByteArray("/history?light=1&limit=30&offset=30"));
        await(rig.list.loadMore());
        QCOMPARE(rig.list.rows().size(), 75);
        QVERIFY(!rig.list.hasMore());
        QCOMPARE(rig.ids().first(), QStringLiteral("demo-001"));
        QCOMPARE(rig.ids().last(), QStringLiteral("demo-075"));
    }

    // A further page with a meeting held later than some already shown puts it in among them, in the order of the
    // days the meetings were held; the items before it stay, and those after are grouped again as a whole list is.
    void aLaterMeetingOnAFurtherPageGoesInAmongTheShown()
    {
        ListRig rig(40);
        QJsonArray meetings = standin::demoHistory(QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()), 40);
        // Index 35 is demo-036, which falls on the second page because the first ends at index 29.
        // Its later meeting date lifts it towards the top once that page arrives.
        QJsonObject late = meetings.at(35).toObject();
        late.insert(QStringLiteral("meetingDate"), QStringLiteral("2026-05-31"));
        meetings.replace(35, late);
        standin::setHistory(rig.server, meetings);
        // Created before loading, so that the spy sees the one reset of the first page. A second
        // reset would mean that the further page had rebuilt the model.
        HistoryEntriesModel entries(rig.list, rig.clock);
        QSignalSpy resets(&entries, &QAbstractItemModel::modelReset);
        await(rig.list.load());
        QVERIFY(!rig.ids().contains(QStringLiteral("demo-036")));
        await(rig.list.loadMore());
        QCOMPARE(rig.list.rows().size(), 40);
        QCOMPARE(rig.ids().indexOf(QStringLiteral("demo-036")), 1); // after the one saved and held on the day itself
        QStringList days;
        for (const HistoryRow& row : rig.list.rows())
            days.append(history::rowDay(row, rig.clock));
        // Newest day first, compared as text. Equal days are identical strings, so it does not
        // matter that std::sort is not stable.
        QStringList sorted = days;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QCOMPARE(days, sorted);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(entries.sections(), history::sections(rig.list.rows(), false, rig.clock));
        // A model built now groups the full list in one go and serves as the reference for the one
        // that grew.
        HistoryEntriesModel whole(rig.list, rig.clock);
        QCOMPARE(entries.rowCount(), whole.rowCount());
        for (int row = 0; row < whole.rowCount(); ++row) {
            for (int role : {int(HistoryEntriesModel::KindRole), int(HistoryEntriesModel::TitleRole),
                             int(HistoryEntriesModel::RowIndexRole), int(HistoryEntriesModel::TypeLabelRole)})
                QCOMPARE(entries.data(entries.index(row), role), whole.data(whole.index(row), role));
        }
    }

    // A further page goes in among the rows held just as a full sort of both puts it: held rows first on a tie,
    // a row the page repeats kept twice. Each entry is "id day", the day a meeting date or else a saved time.
    void aFurtherPageMergesAsAFullSortOrders_data()
    {
        // The held rows are listed newest day first, as a sorted list has them, while the page may
        // come in another order.
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("page");
        QTest::newRow("older page") << QStringList{"a 2026-05-03", "b 2026-05-02"}
                                    << QStringList{"c 2026-05-01", "d 2026-04-30"};
        // Held rows go first on a tie, giving a, b, c, d, f, e. The first three keep their place,
        // so the merge reports index 3.
        QTest::newRow("equal days at the seam") << QStringList{"a 2026-05-03", "b 2026-05-02", "c 2026-05-02"}
                                                << QStringList{"d 2026-05-02", "e 2026-05-01", "f 2026-05-02"};
        // By day this becomes a, i, b, g, c, d, h, e, f, j, and the first position to change is
        // index 1.
        QTest::newRow("page among the held")
            << QStringList{"a 2026-05-09", "b 2026-05-07", "c 2026-05-05", "d 2026-05-05", "e 2026-05-01"}
            << QStringList{"f 2026-05-01", "g 2026-05-06", "h 2026-05-05", "i 2026-05-08", "j 2026-04-01"};
        QTest::newRow("page later than all")
            << QStringList{"a 2026-05-02", "b 2026-05-01"} << QStringList{"c 2026-05-04", "d 2026-05-03"};
        // Both copies of b and c stay: a, b, b, d, c, c. Index 2 held c before and holds b now, so
        // the change starts there.
        QTest::newRow("page repeats held rows") << QStringList{"a 2026-05-04", "b 2026-05-03", "c 2026-05-02"}
                                                << QStringList{"b 2026-05-03", "c 2026-05-02", "d 2026-05-03"};
        // London is an hour ahead of UTC in May: 23:30 on the 2nd is 00:30 on the 3rd there, while
        // 22:59 is still the 2nd. The order becomes a, b, d, f, c, e, changed from index 2.
        QTest::newRow("saved times on the device's day")
            << QStringList{"a 2026-05-03", "b 2026-05-02T23:30:00Z", "c 2026-05-02"}
            << QStringList{"d 2026-05-03T08:00:00Z", "e 2026-05-02T22:59:00Z", "f 2026-05-03"};
    }
    void aFurtherPageMergesAsAFullSortOrders()
    {
        QFETCH(QStringList, held);
        QFETCH(QStringList, page);
        FakeClock clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()), QTimeZone("Europe/London"));
        // An entry with a T is a saved time and gets no meeting date. Otherwise the day becomes
        // the meeting date and the saved time is the same for all, so the order has to come from
        // the meeting date.
        const auto rows = [](const QStringList& entries) {
            QList<HistoryRow> out;
            for (const QString& entry : entries) {
                const QString id = entry.section(QLatin1Char(' '), 0, 0);
                const QString day = entry.section(QLatin1Char(' '), 1);
                HistoryRow r
                    = day.contains(QLatin1Char('T')) ? row(day) : row(QStringLiteral("2026-06-01T00:00:00Z"), day);
                r.id = id;
                out.append(r);
            }
            return out;
        };
        const auto ids = [](const QList<HistoryRow>& list) {
            QStringList out;
            for (const HistoryRow& r : list)
                out.append(r.id);
            return out;
        };
        QList<HistoryRow> merged = rows(held);
        const QList<HistoryRow> before = merged;
        // Changes merged in place and returns where the change begins; the copy taken above keeps
        // the earlier order for the loop below.
        const qsizetype from = history::mergeByDay(merged, rows(page), clock);
        QList<HistoryRow> sorted = rows(held) + rows(page);
        history::sortByDay(sorted, clock);
        QCOMPARE(ids(merged), ids(sorted));
        // Counts the leading held rows that kept their place. When the page only adds to the end,
        // the loop stops at the number of held rows, which is then the index expected.
        qsizetype changed = 0;
        while (changed < before.size() && ids(merged).at(changed) == ids(before).at(changed))
            ++changed;
        QCOMPARE(from, changed);
    }

    // Further pages are grouped on their own and inserted: the result is the same as grouping every row at once,
    // and the rows already shown stay where they are (no reset).
    void furtherPagesExtendTheSections()
    {
        ListRig rig;
        FakeClock clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()), QTimeZone("Europe/London"));
        // The models and the sections call below share one clock, because another zone could move
        // a row into a different month.
        HistoryEntriesModel paged(rig.list, clock);
        QSignalSpy resets(&paged, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&paged, &QAbstractItemModel::rowsInserted);
        await(rig.list.load());
        QCOMPARE(resets.size(), 1);
        await(rig.list.loadMore());
        await(rig.list.loadMore());
        QCOMPARE(rig.list.rows().size(), 75);
        // The one reset belongs to the first load. Each further page then arrives as a single
        // insertion, which makes two.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserts.size(), 2);

        QCOMPARE(paged.sections(), history::sections(rig.list.rows(), false, clock));
        HistoryEntriesModel whole(rig.list, clock);
        QCOMPARE(paged.rowCount(), whole.rowCount());
        for (int row = 0; row < whole.rowCount(); ++row) {
            for (int role : {int(HistoryEntriesModel::KindRole), int(HistoryEntriesModel::TitleRole),
                             int(HistoryEntriesModel::RowIndexRole)})
                QCOMPARE(paged.data(paged.index(row), role), whole.data(whole.index(row), role));
        }
    }

    void kindAndSearchInThePath()
    {
        ListRig rig;
        rig.list.setKind(QStringLiteral("needs_minutes"));
        // Waiting for loadedKey as well keeps the check from passing before a first load has taken
        // place. The test calls no load() here: setKind starts one by itself.
        QTRY_VERIFY(!rig.list.loading() && rig.list.loadedKey());
        QCOMPARE(rig.server.last().target, QByteArray("/history?light=1&limit=30&offset=0&kind=needs_minutes"));
        for (const HistoryRow& r : rig.list.rows())
            QVERIFY(!r.hasMinutes);
        // Blanks and tabs at the ends are trimmed. The query stays empty until the pause is over,
        // although the text has been set.
        rig.list.setSearchText(QStringLiteral(" \tC++ tooling\t"));
        QVERIFY(rig.list.debouncing());
        QCOMPARE(rig.list.query(), QString());
        QTRY_COMPARE(rig.list.query(), QStringLiteral("C++ tooling"));
        QTRY_VERIFY(!rig.list.loading());
        QCOMPARE(rig.server.last().target,
                 QByteArray("/history?light=1&limit=30&offset=0&kind=needs_minutes&q=C%2B%2B%20tooling"));
        // The stand-in reads "+" as a blank, as web servers do: only an encoded "+" finds the lines about C++.
        QVERIFY(!rig.list.rows().isEmpty());
        QCOMPARE(rig.list.loadedKey(), std::optional(QStringLiteral("|needs_minutes|C++ tooling")));
    }

    // Only the last pause writes the query; blanks alone send no "q"; a line break is kept.
    void debounce()
    {
        ListRig rig;
        rig.list.setDebounceInterval(60'000); // fired by hand below
        await(rig.list.load());
        // Counted after the first load, so that the three quick changes below can be shown to send
        // nothing while they wait.
        const int before = rig.server.count("GET", "/history");
        rig.list.setSearchText(QStringLiteral("a"));
        rig.list.setSearchText(QStringLiteral("ab"));
        rig.list.setSearchText(QStringLiteral("abc"));
        QVERIFY(rig.list.debouncing());
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.count("GET", "/history"), before);
        // With no interval the next change is due at once. It takes the place of the pending abc,
        // so just one more request goes out.
        rig.list.setDebounceInterval(0);
        rig.list.setSearchText(QStringLiteral("abc\n"));
        QTRY_COMPARE(rig.list.query(), QStringLiteral("abc\n"));
        QTRY_COMPARE(rig.server.count("GET", "/history"), before + 1);
        // Two blanks trim to an empty query, which differs from the one before, hence another
        // load.
        rig.list.setSearchText(QStringLiteral("  "));
        QTRY_COMPARE(rig.list.query(), QString());
        QTRY_VERIFY(!rig.list.loading());
        QCOMPARE(rig.server.last().target, QByteArray("/history?light=1&limit=30&offset=0"));
    }

    void supersededSearchIsDropped()
    {
        ListRig rig;
        rig.list.setDebounceInterval(0);
        // Serves the first request only. Waiting for that request to reach the server before
        // searching again makes sure that board gets the slow reply and audit the normal one.
        rig.server.script("GET", "/history", Reply::json(rig.page(QStringLiteral("stale"), true)).after(150));
        QSignalSpy sent(&rig.server, &standin::StandIn::replySent);
        rig.list.setSearchText(QStringLiteral("board"));
        QTRY_COMPARE(rig.server.count("GET", "/history"), 1);
        rig.list.setSearchText(QStringLiteral("audit"));
        QTRY_COMPARE(rig.server.count("GET", "/history"), 2);
        QTRY_COMPARE(sent.size(), 2); // the slow reply to "board" goes out last
        // The slow reply must have been sent and handled before the absence of its row proves
        // anything.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(!rig.ids().contains(QStringLiteral("stale")));
        QVERIFY(!rig.ids().isEmpty());
        QCOMPARE(rig.list.loadedKey(), std::optional(QStringLiteral("||audit")));
        QVERIFY(!rig.list.loading());
    }

    void loadMoreAfterAFilterChangeIsDropped()
    {
        ListRig rig;
        await(rig.list.load());
        rig.server.script("GET", "/history", Reply::json(rig.page(QStringLiteral("older"), true)).after(150));
        QSignalSpy sent(&rig.server, &standin::StandIn::replySent);
        // Started without awaiting, so that the filter can change while the page is still on its
        // way.
        detached(&rig.list, rig.list.loadMore(), "test");
        QTRY_VERIFY(rig.list.loadingMore());
        QTRY_COMPARE(rig.server.count("GET", "/history"), 2);
        rig.list.setKind(QStringLiteral("board"));
        // The spy was made after the first load, so its two replies are the old page and the new
        // board list.
        QTRY_COMPARE(sent.size(), 2);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(!rig.ids().contains(QStringLiteral("older")));
        // Dropping the reply must still end the loading-more state.
        QVERIFY(!rig.list.loadingMore());
        QCOMPARE(rig.list.loadedKey(), std::optional(QStringLiteral("|board|")));
        for (const HistoryRow& r : rig.list.rows())
            QCOMPARE(r.meetingType, std::optional(QStringLiteral("board")));
    }

    void failedLoads()
    {
        ListRig rig;
        await(rig.list.load());
        rig.server.script("GET", "/history", Reply::detail(500, QStringLiteral("Busy")));
        // A failed load does not throw: the await returns and the text lands in error(). A reply
        // with a detail shows that detail, while the plain 502 below gives the general sentence.
        await(rig.list.load());
        QCOMPARE(rig.list.rows().size(), 30); // same key: the rows stay
        QCOMPARE(rig.list.error(), QStringLiteral("Busy"));
        rig.server.script("GET", "/history", Reply::text("oops", 502));
        rig.list.setKind(QStringLiteral("agm"));
        QTRY_VERIFY(!rig.list.loading());
        QVERIFY(rig.list.rows().isEmpty()); // another key: emptied
        QCOMPARE(rig.list.error(), QStringLiteral("Something went wrong. Try again."));
        rig.server.script("GET", "/history", Reply::detail(500, QStringLiteral("Busy")));
        // The scripted 500 has to be used up here. If loadMore sent nothing, the load below would
        // meet it and its error would not be empty.
        await(rig.list.loadMore());
        QVERIFY(rig.list.rows().isEmpty());
        // The agm filter is still set; a load that succeeds clears the old error and fills the
        // rows again.
        await(rig.list.load());
        QVERIFY(rig.list.error().isEmpty());
        QVERIFY(!rig.list.rows().isEmpty());
    }

    void deleteThenReload()
    {
        ListRig rig(3);
        QJsonArray all = standin::history(rig.server);
        QJsonObject odd = all.at(1).toObject();
        // Unless they are percent-encoded, the slashes, the ? and the # would cut the URL in other
        // places and the request would address a different path.
        odd.insert("id", "a/../b?c#d");
        all[1] = odd;
        standin::setHistory(rig.server, all);
        await(rig.list.load());
        QCOMPARE(rig.list.rows().size(), 3);
        // Taken as a copy, because remove reloads the rows it comes from.
        const HistoryRow target = rig.list.rows().at(1);

        rig.server.script("DELETE", "/history/*", Reply::detail(500, QStringLiteral("No")));
        // Unlike a failed load, a failed delete is thrown to the caller. The rows stay and the
        // refresh callback is not run.
        awaitError<MinutesAPIError>(rig.list.remove(target));
        QCOMPARE(rig.list.rows().size(), 3);
        QCOMPARE(rig.refreshed, 0);

        await(rig.list.remove(target));
        const QList<standin::Request> deletes = rig.server.requests("DELETE", "/history/*");
        QCOMPARE(deletes.last().target, QByteArray("/history/a%2F..%2Fb%3Fc%23d"));
        // Counts the delete that went through and not the one that failed.
        QCOMPARE(rig.refreshed, 1);
        QCOMPARE(rig.ids(), (QList<QString>{QStringLiteral("demo-001"), QStringLiteral("demo-003")}));
        QCOMPARE(rig.server.last().method, QByteArray("GET")); // reloaded before returning
    }

    void pdfExport()
    {
        ListRig rig(2);
        FakeFilePanels panels;
        QTemporaryDir dir;
        QString revealed;
        NativeHistoryService history(rig.network, rig.server.baseUrl(), rig.tokens, rig.refresher, rig.events);
        NativeExportService documents(rig.network, rig.server.baseUrl(), rig.tokens, rig.refresher);
        // The last argument only records the path here. It captures revealed by reference, so that
        // string has to outlive the exporter.
        const HistoryPdfExport exporter{history, documents, panels, [&](const QString& path) { revealed = path; }};
        await(rig.list.load());
        // The fake panel answers with this path. Rendering and saving are separate steps, and save
        // takes over the rendered result, so pdf is not used again after the move.
        panels.savePath = dir.filePath("out.pdf");
        HistoryPdfExport::Rendered pdf = await(exporter.render(rig.list.rows().at(0).id));
        QCOMPARE(pdf.title, rig.list.rows().at(0).title);
        await(exporter.save(std::move(pdf), &rig.list));
        QCOMPARE(panels.lastSuggestedName, HistoryPdfExport::suggestedName(rig.list.rows().at(0).title));
        QFile written(dir.filePath("out.pdf"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("%PDF"));
        QCOMPARE(revealed, dir.filePath("out.pdf"));

        // A write that fails lands in the list's error, and nothing is revealed.
        revealed.clear();
        // Nothing creates the folder named missing, so the file cannot be opened for writing.
        panels.savePath = dir.filePath("missing/out.pdf");
        QVERIFY(rig.list.error().isEmpty());
        await(exporter.save(HistoryPdfExport::Rendered{QStringLiteral("t"), QByteArray("%PDF-")}, &rig.list));
        QVERIFY(!rig.list.error().isEmpty());
        QVERIFY(revealed.isEmpty());

        // A failed render is thrown, whereas a failed write is reported through the list.
        rig.server.script("POST", "/export", Reply::text(QByteArray(), 500));
        awaitError<NativeExportError>(exporter.render(rig.list.rows().at(0).id));

        // A slash would split the name into folders, so it becomes a dash. An empty title falls
        // back to a fixed name.
        QCOMPARE(HistoryPdfExport::suggestedName(QStringLiteral("Q1/Q2 board")), QStringLiteral("Q1-Q2 board.pdf"));
        QCOMPARE(HistoryPdfExport::suggestedName(QString()), QStringLiteral("transcript.pdf"));
    }

    // The month of a saved time is the device's: the same instant files under March in UTC, April in London.
    void sectionsFollowTheZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("headings");
        // Neighbouring rows are grouped but not sorted, so in UTC March appears twice around
        // April. In London 23:30 on 31 March is 00:30 on 1 April, and the first two rows share a
        // heading.
        QTest::newRow("UTC") << "UTC" << QStringList{"March 2026", "April 2026", "March 2026"};
        QTest::newRow("London") << "Europe/London" << QStringList{"April 2026", "March 2026"};
    }
    void sectionsFollowTheZone()
    {
        QFETCH(QString, zone);
        QFETCH(QStringList, headings);
        FakeClock clock(QDateTime(QDate(2026, 4, 10), QTime(12, 0), QTimeZone::utc()), QTimeZone(zone.toUtf8()));
        // The second saved time carries microseconds and must still be read. The meeting date of
        // the third row outranks its saved time in April.
        const QList<HistoryRow> rows{row("2026-03-31T23:30:00Z"), row("2026-04-02T10:00:00.123456Z"),
                                     row("2026-04-05T10:00:00Z", QStringLiteral("2026-03-20"))};
        QStringList got;
        for (const history::HistorySection& section : history::sections(rows, false, clock))
            got.append(section.heading);
        QCOMPARE(got, headings);
    }

    void sectionEdges()
    {
        FakeClock clock(QDateTime(QDate(2026, 4, 10), QTime(12, 0), QTimeZone::utc()), QTimeZone("UTC"));
        // An unreadable meeting date leaves the heading empty and does not fall back to the saved
        // time, which would read February 2026.
        const QList<HistoryRow> rows{row("not a date"), row("2026-02-01T00:00:00Z", QStringLiteral("someday"))};
        const QList<history::HistorySection> got = history::sections(rows, true, clock);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0).heading, QStringLiteral("April 2026")); // the job and the unreadable date: today
        // The job comes first and carries -1, as it has no row; a row entry holds its index into
        // the list passed in.
        QCOMPARE(got.at(0).entries,
                 (QList<history::HistoryEntry>{{history::HistoryEntry::Type::job, -1},
                                               {history::HistoryEntry::Type::row, 0}}));
        QCOMPARE(got.at(1).heading, QString());
    }

    void jobEntryRules_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("shown");
        using K = NativeTranscriptionState::Kind;
        QTest::newRow("uploading") << int(K::Uploading) << "" << "" << true;
        QTest::newRow("failed") << int(K::Failed) << "" << "" << true;
        // The needs_minutes filter lets a running job through, while the board filter hides it.
        // Search text hides it as well, as do the cancelling and completed states.
        QTest::newRow("identifying") << int(K::IdentifyingSpeakers) << "needs_minutes" << "" << true;
        QTest::newRow("cancelling") << int(K::Cancelling) << "" << "" << false;
        QTest::newRow("completed") << int(K::Completed) << "" << "" << false;
        QTest::newRow("board chosen") << int(K::Transcribing) << "board" << "" << false;
        QTest::newRow("searching") << int(K::Transcribing) << "" << "x" << false;
    }
    void jobEntryRules()
    {
        QFETCH(int, state);
        QFETCH(QString, kind);
        QFETCH(QString, query);
        QFETCH(bool, shown);
        // An empty column means no filter and is passed as an unset optional, not as an empty
        // kind.
        const std::optional<QString> k = kind.isEmpty() ? std::nullopt : std::optional(kind);
        QCOMPARE(history::jobEntryShown(NativeTranscriptionState::of(NativeTranscriptionState::Kind(state)), k, query),
                 shown);
    }

    void typeLabels_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("label");
        // A known meeting type decides before the file name does, so the zoom prefix has no say
        // here.
        QTest::newRow("board wins") << "board" << "zoom_1.m4a" << "Board";
        QTest::newRow("committee") << "committee" << "" << "Committee";
        QTest::newRow("agm") << "agm" << "" << "General meeting";
        // No label belongs to retreat, so the file name decides. Its case does not matter:
        // ZOOM_call is a call.
        QTest::newRow("other type, ZOOM") << "retreat" << "ZOOM_call.m4a" << "Call";
        QTest::newRow("In_Person") << "" << "In_Person_1.m4a" << "In person";
        QTest::newRow("teams") << "" << "teams.m4a" << "Call";
        QTest::newRow("meet") << "" << "meet.m4a" << "Call";
        QTest::newRow("webex") << "" << "webex_20260301_0900.m4a" << "Call";
        QTest::newRow("notes") << "" << "notes.txt" << "Notes";
        // A file that happens to be called board is still an upload; the Board label comes from
        // the type.
        QTest::newRow("upload") << "" << "board.m4a" << "Upload";
    }
    void typeLabels()
    {
        QFETCH(QString, type);
        QFETCH(QString, file);
        QFETCH(QString, label);
        HistoryRow r;
        r.fileName = file;
        // Left unset for an empty column, so that the label has only the file name to go by.
        if (!type.isEmpty())
            r.meetingType = type;
        QCOMPARE(history::meetingTypeLabel(r), label);
    }
};

BOARDLYN_TEST(HistoryListTest)
#include "HistoryListTest.moc"
