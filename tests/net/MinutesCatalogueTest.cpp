/*
 * Runs the catalogue calls for meetings, layouts, teams and uploads against a scripted local
 * server, and compares both what was sent and what was decoded. A test first scripts a reply for a
 * method and path, then awaits the call, then looks at the server's last request. That request is
 * replaced by the next call, so its checks must come directly after the call they belong to.
 * Replies use keys such as "file_name" while request bodies use keys such as "letterheadMode", and
 * the tests pin both spellings.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/MinutesCatalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using standin::Reply;

namespace {
// A successful reply whose whole body is the JSON value null, which is different from an empty
// body or an object with null members.
Reply jsonNull()
{
    return Reply::text("null", 200, "application/json");
}
// A small layout that decodes, shared by the tests whose calls answer with the whole layout. Its
// "builtin" is fixed at "classic" whatever the request asked for.
QJsonObject layoutReply()
{
    return QJsonObject{{"builtin", "classic"},
                       {"builtins", QJsonArray{QJsonObject{{"id", "classic"}, {"name", "Classic"}}}},
                       {"letterhead_mode", "own"},
                       {"templates", QJsonArray{}},
                       {"letterhead", QJsonObject{{"source", "none"}, {"footer", false}}}};
}
// An owner and an empty list of people, which the decoded record reports as not shared.
QJsonObject peopleReply()
{
    return QJsonObject{{"access", "owner"},
                       {"owner", QJsonObject{{"user_id", "u1"}, {"name", "Ada"}, {"you", true}}},
                       {"people", QJsonArray{}}};
}
} // namespace

class MinutesCatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyQuery_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("expected");
        // The empty search leaves no "q" in the path, and the company that was never set leaves no
        // "company".
        QTest::newRow("first page") << qint64(0) << QString() << QString() << "history?light=1&limit=30&offset=0";
        // An unescaped & would start a new parameter and a + is commonly read as a space, so they
        // go out as %26 and %2B.
        QTest::newRow("next page, filters")
            << qint64(30) << "c&1" << "R+D" << "history?light=1&limit=30&offset=30&company=c%261&q=R%2BD";
    }
    void historyQuery()
    {
        QFETCH(qint64, offset);
        QFETCH(QString, company);
        QFETCH(QString, search);
        QFETCH(QString, expected);
        minutes::HistoryQuery q;
        q.offset = offset;
        // The company is set only when the row gives one, so the first row tests an absent value
        // and not an empty text. The search has no such distinction and is assigned as it comes.
        if (!company.isEmpty())
            q.company = company;
        q.search = search;
        QCOMPARE(minutes::historyPath(q), expected);
    }

    void callsAndBodies()
    {
        NetFixture f;
        // The star stands for the id in the path, so the script answers whatever id the call
        // encodes; the encoding itself is checked on the recorded target.
        f.server.script("PUT", "/minutes/choice/*", Reply::json(QJsonObject{{"choice", QJsonObject{{"template_ref", "t"}}}}));
        f.server.script("POST", "/history/*/lock", Reply::empty(204));
        f.server.script("POST", "/actions/assigned/*", Reply::empty(204));
        f.server.script("PATCH", "/me/name", Reply::json(QJsonObject{{"display_name", "Ada"}}));
        f.server.script("GET", "/me", Reply::text("null", 200, "application/json"));

        // The id "t 1" must reach the path as "t%201". The returned reference "t" comes from the
        // reply's "template_ref", not from the arguments.
        const auto resolved = await(minutes::saveLayoutChoice(*f.minutes, "t 1", std::nullopt, QStringLiteral("lh")));
        QCOMPARE(*resolved->choice->templateRef, QStringLiteral("t"));
        QCOMPARE(f.server.last().target, QByteArray("/minutes/choice/t%201"));
        // The absent template is sent as an explicit null and is not left out, so the body always
        // says something about both choices.
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"templateRef", QJsonValue::Null}, {"letterhead", "lh"}}));

        // The slash in the id becomes %2F. Left alone, it would split the id into two path
        // segments and the request would address another route.
        await(minutes::lockMeeting(*f.minutes, "m/1", true));
        QCOMPARE(f.server.last().target, QByteArray("/history/m%2F1/lock"));
        // The empty last argument adds no key: the body holds "done" alone. Inviting people,
        // tested further down, does send its empty note.
        await(minutes::completeAssigned(*f.minutes, "a1", true, QString()));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"done", true}}));
        // The scripted reply says "Ada" in any case, so only the body check below proves that the
        // spaces were trimmed before sending.
        QCOMPARE(await(minutes::setDisplayName(*f.minutes, "  Ada  ")).displayName, QStringLiteral("Ada"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"displayName", "Ada"}}));
        QVERIFY(!await(minutes::profile(*f.minutes)));
    }

    // Optional members take a JSON null as nothing; required ones fail with the decoder's error.
    void readsAndTheirNullRules()
    {
        NetFixture f;
        f.server.script("GET", "/history/shared", jsonNull());
        f.server.script("GET", "/actions/assigned", jsonNull());
        f.server.script("GET", "/billing/team/members", jsonNull());
        f.server.script("GET", "/minutes/layout", jsonNull());
        // The count of 2 serves two calls on the same path: the next page, which accepts null, and
        // the first page, which does not.
        f.server.script("GET", "/history", jsonNull(), 2);
        // Two replies for one path are used in the order they were scripted, so the first team
        // call gets a bare null and the second an object.
        f.server.script("GET", "/billing/team", jsonNull());
        f.server.script("GET", "/billing/team", Reply::json(QJsonObject{{"team", QJsonValue::Null}}));

        QVERIFY(!await(minutes::sharedMeetings(*f.minutes)));
        QVERIFY(!await(minutes::assignedActions(*f.minutes)));
        QVERIFY(!await(minutes::teamPeople(*f.minutes)));
        QVERIFY(!await(minutes::minutesLayout(*f.minutes)));
        minutes::HistoryQuery next;
        next.offset = 60;
        QVERIFY(!await(minutes::historyNextPage(*f.minutes, next)));
        QCOMPARE(f.server.last().query().queryItemValue("offset"), QStringLiteral("60"));
        // The same query with offset 60 is passed on purpose: the first page asks for offset 0
        // whatever the query holds, as the next check shows.
        awaitError<DataFormatError>(minutes::historyFirstPage(*f.minutes, next));
        QCOMPARE(f.server.last().query().queryItemValue("offset"), QStringLiteral("0"));
        awaitError<DataFormatError>(minutes::teamStatus(*f.minutes));
        // An object whose "team" is null is a valid answer meaning no team, whereas a null in
        // place of the whole object has just failed.
        QVERIFY(!await(minutes::teamStatus(*f.minutes)).team);
    }

    void readsDecodeTheirRecords()
    {
        NetFixture f;
        f.server.script("GET", "/history/*/people", Reply::json(peopleReply()));
        // The totals disagree on purpose of reading: 90 seconds beside 1 minute shows that the
        // seconds are taken from their own key and not worked out from the minutes.
        f.server.script("GET", "/billing/team/activity",
                        Reply::json(QJsonObject{{"stats", QJsonObject{{"from", "2026-01-01"},
                                                                      {"total", QJsonObject{{"meetings", 2}, {"minutes", 1}, {"seconds", 90}}},
                                                                      {"previous", QJsonObject{{"meetings", 0}, {"minutes", 0}, {"seconds", 0}}},
                                                                      {"people", QJsonArray{}}}},
                                                {"events", QJsonArray{}}}));
        f.server.script("GET", "/history",
                        Reply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "h1"}, {"title", "Board"},
                                                                                  {"file_name", "b.m4a"},
                                                                                  {"created_at", "2026-01-01T00:00:00Z"},
                                                                                  {"has_minutes", false}}}},
                                                {"has_more", false}}));

        // A space and a question mark both need escaping here; a bare ? would end the path and
        // turn the rest, "/people" included, into a query.
        const auto people = await(minutes::meetingPeople(*f.minutes, QStringLiteral("m 1?x")));
        QVERIFY(people && people->owner.you && !people->isShared());
        QCOMPARE(f.server.last().target, QByteArray("/history/m%201%3Fx/people"));
        // The enum value is sent as the lower-case word "last" in the query.
        const auto activity = await(minutes::teamActivity(*f.minutes, minutes::TeamPeriod::Last));
        QCOMPARE(activity->stats.total.seconds, 90.0);
        QCOMPARE(f.server.last().target, QByteArray("/billing/team/activity?period=last"));
        // Only the kind is set, so this also shows the defaults: offset 0, and no "company" or "q"
        // in the target.
        minutes::HistoryQuery q;
        q.kind = QStringLiteral("board");
        const auto page = await(minutes::historyFirstPage(*f.minutes, q));
        QCOMPARE(page.items.value(0).fileName, QStringLiteral("b.m4a"));
        QCOMPARE(f.server.last().target, QByteArray("/history?light=1&limit=30&offset=0&kind=board"));
    }

    void writesAndTheirBodies()
    {
        NetFixture f;
        f.server.script("PATCH", "/history/*/people/*", Reply::json(peopleReply()));
        f.server.script("POST", "/history/*/people", Reply::json(peopleReply()));
        // Two replies, because choosing a style and setting the letterhead mode both PUT to this
        // path and each changes one key.
        f.server.script("PUT", "/minutes/settings", Reply::json(layoutReply()), 2);
        // The same null answers two calls that treat it differently: one takes it as no
        // letterhead, the other requires a layout.
        f.server.script("DELETE", "/minutes/letterhead", jsonNull(), 2);

        // The two ids are escaped one by one, so "s/2" becomes "s%2F2" and the slashes of the
        // route itself stay as they are.
        await(minutes::setPersonAccess(*f.minutes, QStringLiteral("m 1"), QStringLiteral("s/2"), QStringLiteral("view")));
        QCOMPARE(f.server.last().method, QByteArray("PATCH"));
        QCOMPARE(f.server.last().target, QByteArray("/history/m%201/people/s%2F2"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"access", "view"}}));
        await(minutes::invitePeople(*f.minutes, QStringLiteral("m1"), {QStringLiteral("u2"), QStringLiteral("u3")},
                                    QStringLiteral("edit"), QString()));
        // The note is sent as an empty text and not dropped. The ids keep the order in which they
        // were passed.
        QCOMPARE(f.server.last().json().toObject(),
                 (QJsonObject{{"userIds", QJsonArray{"u2", "u3"}}, {"access", "edit"}, {"note", ""}}));

        // Asking for "formal" returns "classic", the value in the scripted reply: the result is
        // what the server answered, not an echo of the argument. The body check shows that
        // "formal" was sent.
        QCOMPARE(await(minutes::chooseBuiltinStyle(*f.minutes, QStringLiteral("formal"))).builtin, QStringLiteral("classic"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"builtin", "formal"}}));
        await(minutes::setLetterheadMode(*f.minutes, QStringLiteral("template")));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"letterheadMode", "template"}}));

        QVERIFY(!await(minutes::deleteLetterheadIfAny(*f.minutes)));
        // A DELETE carries no body, and so must not announce a content type either.
        QVERIFY(f.server.last().body.isEmpty() && !f.server.last().hasHeader("Content-Type"));
        awaitError<DataFormatError>(minutes::deleteLetterhead(*f.minutes));
    }

    // Upload fields carry flags as the texts "true" and "false"; the reply's "template" key fills the row.
    void uploads()
    {
        NetFixture f;
        QTemporaryDir dir;
        // The file has to exist on disk, since the upload calls take its path. Its name, space
        // included, is expected again in the multipart header.
        const QString docx = writeFile(dir, QStringLiteral("Board minutes.docx"), "DOCX");
        const QJsonObject row{{"id", "t1"}, {"ref", "own:9"}, {"name", "Board"}, {"meeting_kind", "board"},
                              {"is_default", true}, {"look", QJsonObject{}}};
        f.server.script("POST", "/minutes/templates", Reply::json(QJsonObject{{"template", row}}));
        // Only "numbered" is given, which must be enough for the look to decode; it is read as an
        // optional that holds true.
        f.server.script("POST", "/minutes/templates/inspect", Reply::json(QJsonObject{{"look", QJsonObject{{"numbered", true}}}}));
        f.server.script("PUT", "/minutes/letterhead", Reply::json(layoutReply()));
        f.server.script("POST", "/minutes/letterhead/inspect",
                        Reply::json(QJsonObject{{"view", QJsonObject{{"kind", "docx"},
                                                                     {"header", QJsonObject{{"lines", QJsonArray{"Acme"}}}},
                                                                     {"footer", QJsonObject{}}}}}));

        const auto uploaded = await(minutes::uploadTemplate(*f.minutes, docx, QStringLiteral("Board"),
                                                            QStringLiteral("board"), true));
        QCOMPARE(uploaded.templateRow.ref, QStringLiteral("own:9"));
        QVERIFY(uploaded.templateRow.isDefault);
        const QByteArray body = f.server.last().body;
        // In a multipart body a blank line parts a field's headers from its value, and a line end
        // closes the value. Matching all of it rules out a longer value that merely starts with
        // "Board".
        QVERIFY(body.contains("name=\"name\"\r\n\r\nBoard\r\n"));
        QVERIFY(body.contains("name=\"meetingKind\"\r\n\r\nboard\r\n"));
        QVERIFY(body.contains("name=\"isDefault\"\r\n\r\ntrue\r\n"));
        QVERIFY(body.contains("filename=\"Board minutes.docx\""));

        QCOMPARE(await(minutes::inspectTemplate(*f.minutes, docx)).look.numbered, std::optional<bool>(true));
        // Inspecting sends the file without the flags that go with a stored template.
        QVERIFY(!f.server.last().body.contains("name=\"isDefault\""));
        await(minutes::uploadLetterhead(*f.minutes, docx, false));
        QCOMPARE(f.server.last().method, QByteArray("PUT"));
        QVERIFY(f.server.last().body.contains("name=\"footer\"\r\n\r\nfalse\r\n"));
        // A header with one line counts as filled, and a footer given as an empty object decodes
        // and counts as empty.
        const auto view = await(minutes::inspectLetterhead(*f.minutes, docx)).view;
        QVERIFY(!view.header.isEmpty() && view.footer.isEmpty());
    }
};
BOARDLYN_TEST(MinutesCatalogueTest)
#include "MinutesCatalogueTest.moc"
