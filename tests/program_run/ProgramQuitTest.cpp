#include "ProgramKeys.h"
#include "ProgramMeeting.h"
#include "ProgramRun.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {
constexpr int kEndMs = 20000;
// The page asks who the meeting is shared with again within its poll, 20 s at most.
constexpr int kStartMs = 60000;
// The demo book's first company.
const QString kCompany = QStringLiteral("co-001");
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
