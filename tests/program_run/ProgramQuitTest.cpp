#include "ProgramKeys.h"
#include "ProgramRun.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {
constexpr int kEndMs = 20000;
// The page asks who the meeting is shared with again within its poll, 20 s at most.
constexpr int kStartMs = 60000;
const QString kMeeting = QStringLiteral("m-quit");
// The demo book's first company.
const QString kCompany = QStringLiteral("co-001");

// A meeting with minutes, shared with the demo user, who may edit them: editing takes the service's lock, which the
// last work gives back.
void seedMeeting(standin::StandIn& server)
{
    QJsonArray history = standin::history(server);
    history.prepend(QJsonObject{
        {"id", kMeeting},
        {"title", "Quarterly board"},
        {"fileName", ""},
        {"createdAt", "2026-11-18T10:00:00Z"},
        {"minutes", "# Minutes\n\nPresent: the board."},
        {"segments",
         QJsonArray{QJsonObject{{"speaker", "Ama"}, {"timestamp", "00:00:02"}, {"text", "We open."}, {"part", ""}}}}});
    standin::setHistory(server, history);
    const QJsonObject owner{{"user_id", "u-9"}, {"name", "Amara Obi"}, {"you", false}};
    standin::setMeetingSharing(server, kMeeting,
                               QJsonObject{{"access", "edit"},
                                           {"owner", owner},
                                           {"people",
                                            QJsonArray{QJsonObject{{"share_id", "s1"},
                                                                   {"user_id", "u-you"},
                                                                   {"name", "Dana Demo"},
                                                                   {"email", "demo@boardlyn.test"},
                                                                   {"access", "edit"},
                                                                   {"you", true}}}}});
}

// Whether the minutes were read again after the editing lock was taken, and the page went on to ask who the meeting
// is shared with: the editor window is open on them.
bool editingBegan(const standin::StandIn& server)
{
    const QByteArray meeting = (QStringLiteral("/history/") + kMeeting).toUtf8();
    int step = 0;
    for (const standin::Request& request : server.requests()) {
        const QByteArray asked = request.method + ' ' + request.path();
        if (step == 0 && asked == "POST " + meeting + "/lock")
            step = 1;
        else if (step == 1 && asked == "GET " + meeting)
            step = 2;
        else if (step == 2 && asked == "GET " + meeting + "/people")
            return true;
    }
    return false;
}
} // namespace

// The program ends cleanly however it is told to (Ctrl+Q, SIGTERM) with a meeting open, its minutes open in the
// editor window, or a company open, and what is still to reach the service does first.
class ProgramQuitTest : public QObject {
    Q_OBJECT
    PrivateKeyring m_keyring;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("BOARDLYN_PROGRAM").isEmpty());
        const QString failed = m_keyring.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void endsCleanlyWithTheLastWorkDone_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("end");
        for (const char* end : {"Ctrl+Q", "SIGTERM"}) {
            QTest::addRow("meeting page, %s", end) << "meeting" << end;
            QTest::addRow("minutes editor, %s", end) << "minutes" << end;
            QTest::addRow("company page, %s", end) << "company" << end;
        }
    }
    void endsCleanlyWithTheLastWorkDone()
    {
        QFETCH(QString, place);
        QFETCH(QString, end);
        ProgramRun run;
        seedMeeting(run.server);
        QVERIFY(run.signIn());
        const bool company = place == QLatin1String("company");
        run.launch(place + u':' + (company ? kCompany : kMeeting), company);
        QVERIFY2(run.program.waitForStarted(), qPrintable(run.program.errorString()));
        const bool editing = place == QLatin1String("minutes");
        // On screen once the page asked for the company, or who the meeting is shared with.
        if (company)
            QTRY_VERIFY_WITH_TIMEOUT(run.server.count("GET", QStringLiteral("/pelmar/companies/") + kCompany) > 0,
                                     kStartMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(run.server.count("GET", QStringLiteral("/history/") + kMeeting + "/people") > 0,
                                     kStartMs);
        if (editing)
            QTRY_VERIFY_WITH_TIMEOUT(editingBegan(run.server), kStartMs);
        QCOMPARE(run.server.count("POST", QStringLiteral("/history/") + kMeeting + "/lock") > 0, editing);

        if (end == QLatin1String("SIGTERM")) {
            run.program.terminate();
            QVERIFY(run.ended(kEndMs));
        } else {
            QVERIFY(pressUntilEnded(run, {Key::ctrlQ}, kEndMs));
        }
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        // The editing lock went back before the end.
        QCOMPARE(run.server.count("DELETE", QStringLiteral("/history/") + kMeeting + "/lock"), editing ? 1 : 0);
    }
};

BOARDLYN_TEST(ProgramQuitTest)
#include "ProgramQuitTest.moc"
