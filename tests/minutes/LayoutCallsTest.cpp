/*
 * Checks the minutes layout calls from both ends: the requests they send and the results they make
 * of the replies. Each test scripts the server's replies, awaits a call, and then reads its result
 * and the last request the server recorded. Since that record moves on with each call, the checks
 * on a request have to come before the next call.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "minutes/layout/LayoutCalls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using standin::Reply;

namespace {
// A successful reply whose body is the JSON value null, which is not the same as an empty body.
Reply jsonNull()
{
    return Reply::text("null", 200, "application/json");
}
// The style here is "classic" whatever a request asked for, so a test can tell a value read from
// the reply from one echoed back.
QJsonObject layoutReply()
{
    return QJsonObject{{"builtin", "classic"},
                       {"builtins", QJsonArray{QJsonObject{{"id", "classic"}, {"name", "Classic"}}}},
                       {"letterhead_mode", "own"},
                       {"templates", QJsonArray{}},
                       {"letterhead", QJsonObject{{"source", "none"}, {"footer", false}}}};
}
} // namespace

class LayoutCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A missing choice travels as null; the layout read takes a JSON null as no layout.
    void choiceAndLayoutRead()
    {
        NetFixture f;
        f.server.script("PUT", "/minutes/choice/*", Reply::json(QJsonObject{{"choice", QJsonObject{{"template_ref", "t"}}}}));
        f.server.script("GET", "/minutes/layout", jsonNull());

        // The space in the id shows that it is percent-encoded into the path, as t%201.
        const auto resolved = await(minutes::saveLayoutChoice(*f.minutes, "t 1", std::nullopt, QStringLiteral("lh")));
        QCOMPARE(*resolved->choice->templateRef, QStringLiteral("t"));
        QCOMPARE(f.server.last().target, QByteArray("/minutes/choice/t%201"));
        // The whole object is compared, so leaving templateRef out instead of sending null would
        // fail. Requests use camel case where the reply has template_ref.
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"templateRef", QJsonValue::Null}, {"letterhead", "lh"}}));
        QVERIFY(!await(minutes::minutesLayout(*f.minutes)));
    }

    // Settings writes send just the key being changed, and the two ways of deleting a letterhead
    // treat the same null reply differently.
    void writesAndTheirBodies()
    {
        NetFixture f;
        // The count matches the two settings writes below, as the next one matches the two
        // deletions.
        f.server.script("PUT", "/minutes/settings", Reply::json(layoutReply()), 2);
        f.server.script("DELETE", "/minutes/letterhead", jsonNull(), 2);

        // Asked for "formal" and answered "classic": the result comes from the reply.
        QCOMPARE(await(minutes::chooseBuiltinStyle(*f.minutes, QStringLiteral("formal"))).builtin, QStringLiteral("classic"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"builtin", "formal"}}));
        await(minutes::setLetterheadMode(*f.minutes, QStringLiteral("template")));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"letterheadMode", "template"}}));

        // Here a null reply is an empty result; the stricter call at the end of the test raises a
        // data format error for it.
        QVERIFY(!await(minutes::deleteLetterheadIfAny(*f.minutes)));
        QVERIFY(f.server.last().body.isEmpty() && !f.server.last().hasHeader("Content-Type"));
        awaitError<DataFormatError>(minutes::deleteLetterhead(*f.minutes));
    }

    // Upload fields carry flags as the texts "true" and "false"; the reply's "template" key fills the row.
    void uploads()
    {
        NetFixture f;
        QTemporaryDir dir;
        // The contents are not a real document, which is enough because the replies are scripted.
        // The space in the name has to survive into the upload's filename.
        const QString docx = writeFile(dir, QStringLiteral("Board minutes.docx"), "DOCX");
        const QJsonObject row{{"id", "t1"}, {"ref", "own:9"}, {"name", "Board"}, {"meeting_kind", "board"},
                              {"is_default", true}, {"look", QJsonObject{}}};
        f.server.script("POST", "/minutes/templates", Reply::json(QJsonObject{{"template", row}}));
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
        // The line breaks on both sides pin the field's entire value, so "Board minutes" would not
        // match here.
        QVERIFY(body.contains("name=\"name\"\r\n\r\nBoard\r\n"));
        QVERIFY(body.contains("name=\"meetingKind\"\r\n\r\nboard\r\n"));
        QVERIFY(body.contains("name=\"isDefault\"\r\n\r\ntrue\r\n"));
        QVERIFY(body.contains("filename=\"Board minutes.docx\""));

        // Comparing with an optional tells a reported true from a look that leaves numbering out.
        QCOMPARE(await(minutes::inspectTemplate(*f.minutes, docx)).look.numbered, std::optional<bool>(true));
        QVERIFY(!f.server.last().body.contains("name=\"isDefault\""));
        await(minutes::uploadLetterhead(*f.minutes, docx, false));
        QCOMPARE(f.server.last().method, QByteArray("PUT"));
        // A false flag is still sent as text, not left out.
        QVERIFY(f.server.last().body.contains("name=\"footer\"\r\n\r\nfalse\r\n"));
        const auto view = await(minutes::inspectLetterhead(*f.minutes, docx)).view;
        // A header with one line counts as filled, while the footer's empty object reads as empty.
        QVERIFY(!view.header.isEmpty() && view.footer.isEmpty());
    }
};
BOARDLYN_TEST(LayoutCallsTest)
#include "LayoutCallsTest.moc"
