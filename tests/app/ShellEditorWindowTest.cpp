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

#include <QTest>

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
};
BOARDLYN_TEST(ShellEditorWindowTest)
#include "ShellEditorWindowTest.moc"
