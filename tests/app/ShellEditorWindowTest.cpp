#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/AppModel.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/DeskSidebar.h"
#include "app/views/MainView.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MinutesTab.h"
#include "routes/Routes.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/TitledPress.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <memory>

namespace {
// A signed-in shell showing an unsaved meeting on its minutes tab, the editor window open over it.
struct EditorShell {
    ServicesRig rig;
    std::unique_ptr<BoardlynApp> app;
    AppWindow* shell = nullptr;
    MainView* main = nullptr;
    MeetingPage* page = nullptr;
    MinutesWordWindow* editor = nullptr;

    // `askOpen`: the meeting opened on its transcript, the Ask dock opened from the launcher (narrow) or left docked
    // (wide) beside it, then the minutes tab, where the editor opens.
    bool open(QSize size = QSize(1380, 860), bool askOpen = false)
    {
        standin::installAppRoutes(rig.server);
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        NativeTranscriptionResult result{QStringLiteral("job-1"), QStringLiteral("board.m4a")};
        NativeTranscriptSegment line;
        line.speaker = QStringLiteral("Ann");
        line.timestamp = QStringLiteral("00:00:01");
        line.text = QStringLiteral("We begin.");
        result.segments.append(line);
        services.model().setMeeting(TranscriptRef{std::nullopt, result, QStringLiteral("Board"),
                                                  askOpen ? QStringLiteral("transcript") : QStringLiteral("minutes")});
        app = std::make_unique<BoardlynApp>(services, false);
        app->setQuitAction([] {});
        shell = app->mainWindow();
        if (!shell)
            return false;
        shell->resize(size);
        main = shell->findChild<MainView*>();
        if (!main)
            return false;
        if (!QTest::qWaitFor([&] {
                return (page = main->findChild<MeetingPage*>()) && page->shownState() == QLatin1String("loaded");
            }))
            return false;
        if (askOpen) {
            if (!QTest::qWaitFor([&] { return main->launcher()->isVisible() || main->dock()->isVisible(); }))
                return false;
            if (!main->isWide())
                QTest::mouseClick(main->launcher(), Qt::LeftButton);
            if (!main->dock()->isVisible())
                return false;
            page->model().setTab(MeetingTab::minutes);
        }
        page->model().setEditing(true);
        if (!QTest::qWaitFor([&] { return main->wordWindow() && main->wordWindow()->isVisible(); }))
            return false;
        editor = qobject_cast<MinutesWordWindow*>(main->wordWindow());
        return editor != nullptr;
    }
    bool focusInEditor() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == editor || editor->isAncestorOf(focused));
    }
};
} // namespace

class ShellEditorWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Editing the minutes lays the editor window over the whole main window, the sidebar and the Ask dock
    // included, under the application's dialogs; Save takes it away and the meeting's page shows again.
    void editorWindowCoversTheWholeWindow()
    {
        ServicesRig rig;
        standin::installAppRoutes(rig.server);
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        NativeTranscriptionResult result{QStringLiteral("job-1"), QStringLiteral("board.m4a")};
        NativeTranscriptSegment line;
        line.speaker = QStringLiteral("Ann");
        line.timestamp = QStringLiteral("00:00:01");
        line.text = QStringLiteral("We begin.");
        result.segments.append(line);
        services.model().setMeeting(TranscriptRef{std::nullopt, result, QStringLiteral("Board"),
                                                   QStringLiteral("minutes")});
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        AppWindow* shell = app.mainWindow();
        QVERIFY(shell);
        shell->resize(1380, 860);
        auto* main = shell->findChild<MainView*>();
        QVERIFY(main);
        MeetingPage* page = nullptr;
        QTRY_VERIFY((page = main->findChild<MeetingPage*>()) && page->shownState() == QLatin1String("loaded"));

        page->model().setEditing(true);
        QTRY_VERIFY(main->wordWindow());
        auto* editor = qobject_cast<MinutesWordWindow*>(main->wordWindow());
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->geometry(), main->rect());
        QVERIFY(editor->geometry().contains(main->sidebar()->geometry()));
        // Over the sidebar and the pages: later among the main view's children, so drawn above them.
        const QObjectList children = main->children();
        QVERIFY(children.indexOf(editor) > children.indexOf(main->sidebar()));
        QVERIFY(children.indexOf(editor) > children.indexOf(main->dock()->parent()));
        // A dialog opened meanwhile shows over the editor.
        auto* question = new ConfirmDialog(QStringLiteral("Leave?"), QStringLiteral("Leave"));
        shell->dialogs().open(question);
        QTRY_VERIFY(question->isVisible());
        QWidget* layer = question;
        while (layer->parentWidget() != main)
            layer = layer->parentWidget();
        QVERIFY(main->children().indexOf(layer) > main->children().indexOf(editor));
        shell->dialogs().close();

        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!main->wordWindow());
        QVERIFY(!page->model().editing());
        QCOMPARE(page->shownState(), QStringLiteral("loaded"));
    }

    // While the editor window shows, the keyboard stays in it as in a dialog: Tab and Shift+Tab go round its own
    // controls, never to the sidebar or the page under it, and focus a page sets behind it comes back to it.
    void editorWindowKeepsTheKeyboard()
    {
        EditorShell e;
        QVERIFY(e.open());
        QApplication::setActiveWindow(e.shell);
        QTRY_VERIFY(e.shell->isActiveWindow());
        QTRY_VERIFY(e.focusInEditor());
        QSet<QWidget*> reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(e.focusInEditor(), QApplication::focusWidget()->metaObject()->className());
            reached.insert(QApplication::focusWidget());
        }
        QVERIFY(reached.contains(e.editor->backButton()));
        QVERIFY(reached.contains(e.editor->saveButton()));
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY2(e.focusInEditor(), QApplication::focusWidget()->metaObject()->className());
        }
        // Space presses only what the user sees: a sidebar row given the focus behind the window does not keep it.
        e.main->sidebar()->row(QStringLiteral("Home"))->setFocus(Qt::OtherFocusReason);
        QVERIFY(e.focusInEditor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(e.main->pageKind() != QStringLiteral("home"));
    }

    // The dock open beside the meeting before the minutes editor is open again once the user leaves the minutes
    // tab after it, in a narrow window as in a wide one.
    void theDockOpenBeforeTheEditorIsOpenAfterIt_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(980, 760);
        QTest::newRow("wide") << QSize(1380, 860);
    }
    void theDockOpenBeforeTheEditorIsOpenAfterIt()
    {
        QFETCH(QSize, size);
        EditorShell e;
        QVERIFY(e.open(size, true));
        QVERIFY(!e.main->dock()->isVisible());
        QTest::mouseClick(e.editor->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!e.main->wordWindow());
        e.page->model().setTab(MeetingTab::transcript);
        QTRY_VERIFY(e.main->dock()->isVisible());
        QVERIFY(!e.main->launcher()->isVisible());
    }
};
BOARDLYN_TEST(ShellEditorWindowTest)
#include "ShellEditorWindowTest.moc"
