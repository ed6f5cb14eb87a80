#include "ProgramKeys.h"
#include "ProgramMeeting.h"
#include "ProgramRun.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
// The page asks who the meeting is shared with again within its poll, 20 s at most.
constexpr int kEditingMs = 60000;
constexpr int kKeyMs = 10000;
} // namespace

// The minutes editor window in the program itself, on the run's X server with no window manager.
class EditorFocusTest : public QObject {
    Q_OBJECT
    PrivateKeyring m_keyring;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("BOARDLYN_PROGRAM").isEmpty());
        const QString failed = m_keyring.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Closed from the keyboard with ‹, the editor window gives the keyboard back to Edit in the main window, made
    // active again: Space there opens the editor again.
    void closingTheEditorGivesEditTheKeyboard()
    {
        ProgramRun run;
        seedMeeting(run.server);
        QVERIFY(run.signIn());
        run.launch(QStringLiteral("minutes:") + kMeeting);
        QVERIFY2(run.program.waitForStarted(), qPrintable(run.program.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(editingBegan(run.server), kEditingMs);
        const QString lock = QStringLiteral("/history/") + kMeeting + "/lock";
        QCOMPARE(run.server.count("POST", lock), 1);

        // ‹ is the window's first stop.
        QVERIFY(pressKeys(run.program.processId(), {Key::tab, Key::enter}));
        QTRY_COMPARE_WITH_TIMEOUT(run.server.count("DELETE", lock), 1, kKeyMs);
        QVERIFY(pressKeys(run.program.processId(), {Key::space}));
        QTRY_COMPARE_WITH_TIMEOUT(run.server.count("POST", lock), 2, kKeyMs);
        QCOMPARE(run.server.count("DELETE", lock), 1);
    }
};

BOARDLYN_TEST(EditorFocusTest)
#include "EditorFocusTest.moc"
