#include "ProgramKeys.h"
#include "ProgramMeeting.h"
#include "ProgramRun.h"
#include "TestRegistry.h"

#include "ui/Palette.h"

#include <QJsonObject>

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

        // The editor opens with the keyboard in its document: F6 takes it to the header, ‹ first. The page hands it
        // over in its own time, and an Enter before that goes into the document.
        QVERIFY(pressKeys(run.program.processId(), {Key::f6}));
        for (int i = 0; i < 3 && run.server.count("DELETE", lock) == 0; ++i) {
            QVERIFY(pressKeys(run.program.processId(), {Key::enter}));
            QTest::qWaitFor([&] { return run.server.count("DELETE", lock) == 1; }, kKeyMs);
        }
        QCOMPARE(run.server.count("DELETE", lock), 1);
        QVERIFY(pressKeys(run.program.processId(), {Key::space}));
        QTRY_COMPARE_WITH_TIMEOUT(run.server.count("POST", lock), 2, kKeyMs);
        QCOMPARE(run.server.count("DELETE", lock), 1);
    }

    // Edit clicked with the mouse, as a user does on a display with no window manager, and nothing else gives the
    // program the keyboard: what is typed goes into the document, Esc goes to the ribbon (what is typed there goes
    // nowhere) and back, and Ctrl+Q ends the program cleanly with the lock given back.
    void theEditorOpenedByAClickHasTheKeyboard()
    {
        ProgramRun run;
        seedMeeting(run.server);
        const QString meeting = QStringLiteral("/history/") + kMeeting;
        const QString lock = meeting + "/lock";
        // Edit, pressed for the user at start, finds someone else editing: the user clicks it again.
        run.server.script("POST", lock,
                          standin::Reply::detail(409, QStringLiteral("Amara Obi is editing these minutes.")));
        int refused = 0;
        QObject watching;
        connect(&run.server, &standin::StandIn::replySent, &watching, [&](const standin::Request& request, int status) {
            if (request.method == "POST" && request.path() == lock.toUtf8() && status == 409)
                ++refused;
        });
        QVERIFY(run.signIn());
        run.launch(QStringLiteral("minutes:") + kMeeting);
        QVERIFY2(run.program.waitForStarted(), qPrintable(run.program.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(refused, 1, kEditingMs);
        RealInput input;
        // The navy Edit, back from "Checking who's editing".
        std::optional<QPoint> edit;
        QTRY_VERIFY_WITH_TIMEOUT((edit = input.largestPatch(run.program.processId(), Palette::ink.rgb())).has_value(),
                                 kKeyMs);
        QVERIFY(input.click(*edit));
        QTRY_COMPARE_WITH_TIMEOUT(run.server.count("POST", lock), 2, kKeyMs);
        QTRY_VERIFY_WITH_TIMEOUT(run.server.count("GET", meeting + "/people") > 1, kEditingMs);

        const auto saved = [&](const QString& text) {
            const QList<standin::Request> patches = run.server.requests("PATCH", meeting);
            return !patches.isEmpty()
                && patches.constLast().json().toObject().value("minutes").toString().contains(text);
        };
        // Typed into the document once it shows; its save tells.
        QElapsedTimer typing;
        typing.start();
        const auto running = [&] { return run.program.state() == QProcess::Running; };
        while (!saved(QStringLiteral("k")) && running() && typing.elapsed() < kEditingMs) {
            // A key typed before the document shows goes nowhere; Ctrl+S saves what it got.
            QVERIFY(input.type({Key{'k'}, Key{'s', XCB_MOD_MASK_CONTROL}}));
            QTest::qWaitFor([&] { return saved(QStringLiteral("k")) || !running(); }, kKeyMs);
        }
        // A program that fell over as its editor opened is told as such, not as keys gone astray.
        QVERIFY2(running(),
                 run.program.exitStatus() == QProcess::CrashExit ? "the program crashed" : "the program ended");
        QVERIFY2(saved(QStringLiteral("k")), "what was typed never reached the document");
        QVERIFY(input.type({Key::escape, Key{'x'}, Key::escape, Key{'r'}}));
        QTRY_VERIFY_WITH_TIMEOUT(saved(QStringLiteral("kr")), kKeyMs);
        QVERIFY(!saved(QStringLiteral("x")));
        QVERIFY(input.type({Key::ctrlQ}));
        QVERIFY(run.ended(kKeyMs));
        QVERIFY(run.exitedCleanly());
        QCOMPARE(run.server.count("DELETE", lock), 1);
    }
};

BOARDLYN_TEST(EditorFocusTest)
#include "EditorFocusTest.moc"
