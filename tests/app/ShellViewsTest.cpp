/*
 * Drives the desktop shell's widgets over one AppModel and checks both directions: what is on show
 * after the session, the place or the capture changes, and what the model holds after a click or a
 * key. Most tests set up an AppRig, take the model from it with make(), then build one view over
 * that model. State that the model has to start from goes into the rig before make(), and later
 * changes reach the open view through the model. Pages and screens are mostly plain labels whose
 * object name tells which one was picked, so routing is tested apart from the real pages. Checks
 * wait with the QTRY macros where the result comes through the server or the event loop, and are
 * immediate where the change has to be.
 */
#include "AppRig.h"
#include "FakeFilePanels.h"
#include "RecordingUrlOpener.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "app/views/AppCommands.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/ConsentPrompt.h"
#include "app/views/DeskSidebar.h"
#include "app/views/LoadingView.h"
#include "app/views/MainView.h"
#include "app/views/RecordingMenu.h"
#include "app/views/RootView.h"
#include "app/views/SettingsView.h"
#include "assistant/DeskAskContext.h"
#include "auth/views/SaAddendum.h"
#include "net/ServiceAddresses.h"
#include "platform/FilePanels.h"
#include "platform/UrlOpener.h"
#include "platform/views/WidgetFilePanels.h"
#include "ui/DSBrandMark.h"
#include "ui/DSDialog.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
// Text and object name are the same string, so a test can tell which page or screen was picked
// from objectName() alone. The label is made without a parent: whoever asks for it has to take it
// over.
QWidget* labelled(const QString& name)
{
    auto* label = new QLabel(name);
    label->setObjectName(name);
    return label;
}

// The closures hold the model by reference, so the model has to outlive the view given these
// screens. The opener is static because the gate is handed a reference to it after this function
// has returned. It is therefore shared between tests and is not ShownRoot's opener, so a link
// opened from the gate would not show up there.
RootScreens doubles(AppModel& model)
{
    static RecordingUrlOpener opener;
    RootScreens screens;
    // The one real view among these screens. Both of its ways out go through the model, accepting
    // or signing out, so the root view changes screen from the model's state as it would in the
    // program.
    screens.addendumGate = [&model](const SaAddendumStatus& status) {
        return new SaAddendumGateView(
            SaAddendumLinks{status.pdfUrl, status.pageUrl}, [&model] { return model.addendum().accept(); },
            [&model] { model.signOut(); }, opener);
    };
    screens.signIn = [] { return labelled(QStringLiteral("signIn")); };
    // The address follows the colon, so a user without one is seen as plain "verify:".
    screens.verifyEmail = [](const QString& email) { return labelled(QStringLiteral("verify:") + email); };
    screens.main = [] { return labelled(QStringLiteral("main")); };
    return screens;
}

// A root view over the model with a link opener and dialog host of its own.
struct ShownRoot {
    // The order of these three members matters twice. The root is built from the opener and the
    // dialogs, so they have to be made before it and destroyed after it. The tests also unpack the
    // struct with "auto& [opener, dialogs, root]", which binds by position and stops compiling if
    // a member is added.
    RecordingUrlOpener opener;
    DeskDialogs dialogs;
    RootView root;

    explicit ShownRoot(AppModel& model) : root(model, doubles(model), opener, dialogs) {}
    // Returns false if the window is not exposed in time, so callers wrap it in QVERIFY. Tests
    // that check nothing but routing leave it out, since the screens change without a visible
    // window.
    bool show()
    {
        root.resize(1000, 700);
        root.show();
        return QTest::qWaitForWindowExposed(&root);
    }
};

// Pages that say which page they are, and count how often the meeting page was built.
struct PageDoubles {
    // Read once, when pages() is called, so it has to be set before that.
    bool companyBook = false;
    int meetingPages = 0;
    QStringList importerCalls;
    // The meeting closure captures this to count its calls, so the struct has to stay in place for
    // as long as a view may still build pages from the result.
    MainPages pages()
    {
        MainPages p;
        p.meeting = [this](const TranscriptRef& ref) {
            ++meetingPages;
            // The id wins, then the title, then nothing. A reference with the id "m1" gives
            // "meeting:m1", while a finished file transcription, which has a title and no id,
            // gives "meeting:Board meeting 2024 03".
            return labelled(QStringLiteral("meeting:") + ref.id.value_or(ref.title.value_or(QString())));
        };
        p.transcribing = [] { return labelled(QStringLiteral("transcribing")); };
        p.home = [](std::function<void()>) { return labelled(QStringLiteral("home")); };
        p.meetings = [] { return labelled(QStringLiteral("meetings")); };
        p.history = [] { return labelled(QStringLiteral("history")); };
        p.profile = [] { return labelled(QStringLiteral("profile")); };
        // With the book off the companies builder stays unset, and a MainView given such pages
        // sends the companies section back to home.
        if (companyBook)
            p.companies = [] { return labelled(QStringLiteral("companies")); };
        return p;
    }
};

// Ann signed in with the data-sharing notice already seen, so nothing stands in front of the pages.
AppModel& signedInAnn(AppRig& rig)
{
    // The key ends in the user's id, so the notice counts as seen for ann alone. It is written
    // before the sign-in because a first sign-in without it raises the consent alert over the
    // pages.
    rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
    rig.signIn(QStringLiteral("ann"));
    return rig.make();
}
} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once per row,
// so the names and types in QFETCH have to match the columns added there. Tests keep their rig and
// views as locals, which are destroyed in reverse order: a view declared last goes before the
// dialogs, panels and model it refers to. Keep that order when adding a test.
class ShellViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Walks one window through signed out, signed in, signed out again and pending verification.
    // The shortcuts are pressed as real keys on the window, so the test covers the enabled state
    // of the actions as well as what they do to the model.
    void menuShortcutsOnlyWhileSignedIn()
    {
        AppRig rig;
        AppModel& model = rig.make();
        RecordingMenu recording(rig.capture, model);
        RecordingUrlOpener opener;
        DeskDialogs dialogs;
        // The last argument turns the company book on, as it does in viewMenuFollowsTheBookSwitch.
        AppWindow window(model, rig.capture, recording, doubles(model), opener, dialogs, false, true);
        QCOMPARE(window.objectName(), QStringLiteral("main"));
        // Without a tray the recording pill sits in the menu bar's corner, over nothing of the pages.
        RecordingIndicator* pill = window.recordingIndicator();
        QVERIFY(pill);
        // A native menu bar is drawn by the platform and cannot hold a child widget, so the pill's
        // parent is checked just where Qt draws the bar itself.
        QVERIFY(window.menuBar()->isNativeMenuBar() || pill->parentWidget() == window.menuBar());
        QCOMPARE(window.minimumSize(), QSize(980, 640));
        QCOMPARE(window.size(), QSize(1380, 860));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (!window.menuBar()->isNativeMenuBar()) {
            rig.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
            QTRY_VERIFY(pill->isVisible());
            // The pill's geometry is in its parent's coordinates, and the parent is the menu bar,
            // so it can be compared with the bar's own rect. The check is retried because the
            // layout may settle after the pill becomes visible. On failure the message gives both
            // sizes.
            QTRY_VERIFY2(window.menuBar()->rect().contains(pill->geometry()),
                         qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(pill->x()).arg(pill->y())
                                        .arg(pill->width()).arg(pill->height())
                                        .arg(window.menuBar()->width()).arg(window.menuBar()->height())));
            rig.capture.setPhase(LiveCapturePhase::done(QStringLiteral("t")));
            QVERIFY(!pill->isVisible());
        }
        // 600 by 400 is below the minimum in both directions, so the resize has to end at exactly
        // 980 by 640.
        window.resize(600, 400);
        QCOMPARE(window.size(), QSize(980, 640));

        AppCommands* commands = window.commands();
        for (QAction* action : commands->all())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        // Pressed while signed out, these must change neither the section nor the request count.
        // Checking isEnabled() alone would miss a shortcut that is handled somewhere else.
        QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(model.section(), Section::home);
        QCOMPARE(model.recordRequest(), 0);

        rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        // Changes made within the settle time join into one step back, so the place has to settle
        // wherever a step of its own is wanted. Home settles here and History after Ctrl+4. The
        // later run through m1, Meetings, m2 and Home is not given time between its changes, so
        // one Ctrl+[ afterwards returns straight to History.
        QVERIFY(placeSettled(model));
        QVERIFY(commands->sectionAction(Section::history)->isEnabled());
        QVERIFY(!commands->back()->isEnabled());
        QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(model.section(), Section::history);
        QVERIFY(placeSettled(model));
        QVERIFY(commands->back()->isEnabled());

        // Set while History is showing, so Ctrl+N has to change the section, and a change of
        // section closes the open meeting. The second round starts in Meetings already: the
        // request count goes from 1 to 2 but the section stays, so m2 stays open.
        model.setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}});
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(model.section(), Section::meetings);
        QCOMPARE(model.recordRequest(), 1);
        QVERIFY(!model.meeting());
        model.setMeeting(TranscriptRef{QStringLiteral("m2"), {}, {}, {}});
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(model.recordRequest(), 2);
        QVERIFY(model.meeting()); // same section: the meeting stays open

        // Ctrl+O moves from Meetings to Home and raises the transcribe request. The section
        // changes here, so m2 is closed this time.
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(model.section(), Section::home);
        QCOMPARE(model.transcribeRequest(), 1);
        QVERIFY(!model.meeting());

        QCOMPARE(commands->askAI()->text(), QStringLiteral("Ask AI"));
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
        QVERIFY(model.chatOpen());
        QCOMPARE(commands->askAI()->text(), QStringLiteral("Hide Ask AI"));

        QVERIFY(placeSettled(model));
        // The changes since History came within the settle time: they were one step.
        QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(model.section(), Section::history);

        // The section is History at this point. Finding Home after Ctrl+5 shows that signing out
        // reset the section and that the disabled shortcut did not move it again.
        model.signOut();
        for (QAction* action : commands->all())
            QVERIFY(!action->isEnabled());
        QTest::keyClick(&window, Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(model.section(), Section::home);

        // Pending verification: still disabled.
        rig.auth->setState(AuthState::pendingVerification(AppRig::user(QStringLiteral("ann"))));
        QVERIFY(!commands->signOut()->isEnabled());
    }

    // View lists Companies only in the build with the company book, and only then does its shortcut act.
    void viewMenuFollowsTheBookSwitch_data()
    {
        QTest::addColumn<bool>("companyBook");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void viewMenuFollowsTheBookSwitch()
    {
        QFETCH(bool, companyBook);
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        RecordingMenu recording(rig.capture, model);
        RecordingUrlOpener opener;
        DeskDialogs dialogs;
        AppWindow window(model, rig.capture, recording, doubles(model), opener, dialogs, false, companyBook);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMenu* view = nullptr;
        // The menu is found by its raw text, mnemonic mark included, so renaming it or moving the
        // mark makes the QVERIFY below fail.
        for (QAction* title : window.menuBar()->actions()) {
            if (title->text() == QStringLiteral("&View"))
                view = title->menu();
        }
        QVERIFY(view);
        QStringList items;
        for (QAction* item : view->actions())
            items.append(item->text());
        QCOMPARE(items.contains(QStringLiteral("Companies")), companyBook);
        const QStringList sections = companyBook
            ? QStringList{QStringLiteral("Home"), QStringLiteral("Meetings"), QStringLiteral("Companies"),
                          QStringLiteral("History"), QStringLiteral("Profile")}
            : QStringList{QStringLiteral("Home"), QStringLiteral("Meetings"), QStringLiteral("History"),
                          QStringLiteral("Profile")};
        // Compares the leading entries alone, in order, so that other entries may follow the
        // sections in the menu.
        QCOMPARE(items.mid(0, sections.size()), sections);
        QCOMPARE(bool(window.commands()->sectionAction(Section::companies)), companyBook);
        QVERIFY(window.commands()->sectionAction(Section::history)->isEnabled());
        // History has Ctrl+4 in both builds, although it is the third entry when Companies is left
        // out. Going there first gives Ctrl+3 something to be measured against: with the book it
        // moves on to Companies, without it the section stays at History.
        QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(model.section(), Section::history);
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(model.section(), companyBook ? Section::companies : Section::history);
    }

    // Takes the root view through loading, sign-in, verification, main, the addendum gate, main
    // again and back to sign-in. Most steps are compared without waiting, because the screen has
    // to follow a session change at once.
    void rootViewRoutesWithTheSession()
    {
        AppRig rig;
        // Set before make(), so the model is created while the session is still loading.
        rig.auth->setState(AuthState::loading());
        AppModel& model = rig.make();
        ShownRoot shown(model);
        auto& [opener, dialogs, root] = shown;
        QCOMPARE(root.screenKind(), QStringLiteral("loading"));

        rig.auth->setState(AuthState::unauthenticated());
        QCOMPARE(root.screen()->objectName(), QStringLiteral("signIn"));

        // The user has no email, so the screen double gets an empty address and is named "verify:"
        // with nothing after the colon.
        AuthUser noEmail{QStringLiteral("ann"), std::nullopt, QStringLiteral("Ann"), false};
        rig.auth->setState(AuthState::pendingVerification(noEmail));
        QCOMPARE(root.screen()->objectName(), QStringLiteral("verify:"));

        // The addendum has to be pending on the server before the sign-in that leads to its being
        // read. The main screen is expected first and the gate after a wait, because signing in
        // does not hold back the main screen until the server has answered.
        standin::setPendingAddendum(rig.server, QStringLiteral("v3"));
        rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        QCOMPARE(root.screen()->objectName(), QStringLiteral("main"));
        QTRY_COMPARE(root.screenKind(), QStringLiteral("addendumGate"));
        auto* gate = qobject_cast<SaAddendumGateView*>(root.screen());
        QVERIFY(gate);

        // Awaits the acceptance itself, so the main screen has to be back by the time the call has
        // finished, with no further wait.
        await(model.addendum().accept());
        QCOMPARE(root.screen()->objectName(), QStringLiteral("main"));

        model.signOut();
        QCOMPARE(root.screen()->objectName(), QStringLiteral("signIn"));
    }

    // Until the stored session has been read the window shows the loading view, then the screen of what was found.
    void loadingViewUntilTheSessionIsRead_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("settled");
        QTest::newRow("signed in") << true << QStringLiteral("main");
        QTest::newRow("signed out") << false << QStringLiteral("signIn");
    }
    void loadingViewUntilTheSessionIsRead()
    {
        QFETCH(bool, stored);
        QFETCH(QString, settled);
        AppRig rig;
        // The stored session is written while the secrets can still be used. After hold() below,
        // reading them waits until release().
        if (stored) {
            rig.storage.setTokens(QStringLiteral("token-ann"));
            rig.storage.setUser(AppRig::user(QStringLiteral("ann")).toStored());
            rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        }
        rig.secrets.hold();
        TokenStorage storage(rig.secrets, rig.prefs);
        // Both services were built with a reference to the current auth service, so they are
        // dropped before it is replaced. All three are then made again over the new storage, whose
        // reads are held.
        rig.history.reset();
        rig.minutes.reset();
        rig.auth = std::make_unique<AuthService>(storage, &rig.network, rig.server.baseUrl());
        rig.minutes = std::make_unique<MinutesAPI>(rig.network, rig.server.baseUrl(), storage, *rig.auth);
        rig.history = std::make_unique<NativeHistoryService>(rig.network, rig.server.baseUrl(), storage, *rig.auth,
                                                             rig.events);
        // Made after the services have been replaced, so the model works with the ones whose
        // session is still unread.
        AppModel& model = rig.make();
        ShownRoot shown(model);
        QVERIFY(shown.show());
        auto& [opener, dialogs, root] = shown;
        QCOMPARE(root.screenKind(), QStringLiteral("loading"));
        auto* loading = qobject_cast<LoadingView*>(root.screen());
        QVERIFY(loading);
        QVERIFY(loading->isVisible());
        QVERIFY(loading->findChild<DSBrandMark*>());

        rig.secrets.release();
        QTRY_COMPARE(root.screenKind(), settled);
        QVERIFY(rig.auth->isSettled());
        // The loading view that was replaced may still exist as a hidden child for a while, so
        // hidden is accepted as well as gone.
        QVERIFY(!root.findChild<LoadingView*>() || root.findChild<LoadingView*>()->isHidden());
    }

    // The keyring notice uses the app's own dialog kit and waits, on the main screen, until neither the consent
    // alert nor another dialog is on show.
    void sessionNoticeWaitsItsTurn()
    {
        // The notice is asked for at the start and then kept back by one obstacle after another:
        // no main screen, the consent alert, and another dialog. At each stage the earlier
        // obstacle is lifted while the next one is already there.
        AppRig rig;
        AppModel& model = rig.make();
        ShownRoot shown(model);
        QVERIFY(shown.show());
        auto& [opener, dialogs, root] = shown;
        // Hands over the function that makes the dialog. waitingDialogs() goes from 1 while it
        // waits to 0 once it is shown.
        root.showWhenFree(&BoardlynApp::sessionNotRememberedDialog);
        // Lets any queued opening run first. Without it the check that nothing is open could pass
        // just because the event loop had not had its turn.
        QCoreApplication::processEvents();
        QVERIFY(!dialogs.isOpen()); // signed out: no main screen yet

        rig.signIn(QStringLiteral("ann")); // first sign-in: the consent alert shows
        QVERIFY(root.consentPrompt()->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(!dialogs.isOpen());

        // Opened while the consent alert is still up, so that dismissing the alert leaves no gap
        // for the notice to slip into.
        auto* other = new QWidget;
        dialogs.open(other);
        model.consent().dismiss();
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.content(), other);
        QCOMPARE(root.waitingDialogs(), 1);

        dialogs.close();
        QTRY_VERIFY(dialogs.isOpen());
        auto* notice = qobject_cast<DSDialog*>(dialogs.content());
        QVERIFY(notice);
        QCOMPARE(notice->objectName(), QStringLiteral("SessionNotRememberedDialog"));
        QCOMPARE(root.waitingDialogs(), 0);
        auto* ok = notice->findChild<LineButton*>();
        QVERIFY(ok);
        QCOMPARE(ok->title(), QStringLiteral("OK"));
        QVERIFY(!root.consentPrompt()->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!dialogs.isOpen());
    }

    // The outcomes are kept apart on purpose. Allow records the accepted version and leaves the
    // seen flag unset. Not Now and Escape set the seen flag. Privacy Policy opens the page and
    // takes the prompt down but records neither.
    void consentPromptButtons_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Allow") << "Allow" << true << false << false;
        QTest::newRow("Not Now") << "Not Now" << false << true << false;
        QTest::newRow("Privacy Policy") << "Privacy Policy" << false << false << true;
        QTest::newRow("Escape") << "Escape" << false << true << false;
    }
    void consentPromptButtons()
    {
        QFETCH(QString, press);
        QFETCH(bool, accepted);
        QFETCH(bool, seen);
        QFETCH(bool, opened);
        AppRig rig;
        AppModel& model = rig.make();
        ShownRoot shown(model);
        QVERIFY(shown.show());
        auto& [opener, dialogs, root] = shown;
        ConsentPrompt* prompt = root.consentPrompt();
        QVERIFY(!prompt->isVisible());
        // Raised over the sign-in screens, then still there once signed in.
        model.consent().setPromptShown(true);
        QVERIFY(prompt->isVisible());
        // Taken down before the sign-in, so that the prompt seen afterwards is the one a first
        // sign-in raises by itself.
        model.consent().setPromptShown(false);
        rig.signIn(QStringLiteral("ann"));
        QVERIFY(prompt->isVisible());
        // The prompt has to cover the whole root view, so that nothing behind it can be clicked.
        QCOMPARE(prompt->geometry(), root.rect());

        if (press == QLatin1String("Escape")) {
            QTest::keyClick(prompt, Qt::Key_Escape);
        } else {
            // The row's name picks the button, and the title check below makes sure that the
            // button really carries that name.
            PmButton* button = press == QLatin1String("Allow")        ? prompt->allowButton()
                             : press == QLatin1String("Not Now")      ? prompt->notNowButton()
                                                                      : prompt->privacyButton();
            QCOMPARE(button->title(), press);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(!model.consent().promptShown());
        QVERIFY(!prompt->isVisible());
        QCOMPARE(model.consent().hasAccepted(), accepted);
        // Both keys end in the user's id. The accepted version is checked by its presence and not
        // by its value, so raising the version does not break this test.
        QCOMPARE(rig.prefs.contains(QStringLiteral("aiDataSharingAcceptedVersion.ann")), accepted);
        QCOMPARE(rig.prefs.flag(QStringLiteral("aiDataSharingDisclosureSeen.ann")), seen);
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(opener.opened.first().path(), QStringLiteral("/privacy"));
    }

    // Tab goes along the prompt's buttons as they lie, left to right.
    void consentPromptTabsLeftToRight()
    {
        AppRig rig;
        AppModel& model = rig.make();
        ShownRoot shown(model);
        QVERIFY(shown.show());
        ConsentPrompt* prompt = shown.root.consentPrompt();
        model.consent().setPromptShown(true);
        QVERIFY(prompt->isVisible());
        // Keyboard focus needs an active window, so the test waits for that before it asks for
        // focusWidget().
        prompt->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(prompt->window()));
        // The order expected from left to right. The x positions are compared next, so that a
        // changed layout fails there and not as a puzzling Tab order.
        const QList<PmButton*> row{prompt->notNowButton(), prompt->privacyButton(), prompt->allowButton()};
        QVERIFY(row.at(0)->x() < row.at(1)->x() && row.at(1)->x() < row.at(2)->x());
        row.at(0)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), row.at(0));
        // Starts at 1 because the first button already has the focus. Tab is sent to whichever
        // widget holds the focus, so each press goes on from where the last one landed.
        for (int i = 1; i < row.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), row.at(i));
        }
    }

    // An open meeting is shown over the job page, and the job page over the section's page. The
    // first half climbs that order from section to job to meeting. The second half lets a file
    // transcription and then a live capture finish, and checks which meeting opens.
    void contentSwitchAndCompletions()
    {
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        DeskAskContext ask;
        FakeFilePanels panels;
        PageDoubles doublesPages;
        DeskDialogs dialogs;
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs, doublesPages.pages());
        QCOMPARE(view.page()->objectName(), QStringLiteral("home"));
        model.setSection(Section::history);
        QCOMPARE(view.page()->objectName(), QStringLiteral("history"));
        model.setJobOpen(true);
        QCOMPARE(view.page()->objectName(), QStringLiteral("transcribing"));
        model.setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}});
        QCOMPARE(view.page()->objectName(), QStringLiteral("meeting:m1"));
        // The id is the same, but the last field differs, so this counts as another reference. The
        // page is built anew and the count goes from 1 to 2.
        model.setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, QStringLiteral("minutes")});
        QCOMPARE(doublesPages.meetingPages, 2); // another reference is a fresh page
        // These pages have no companies builder, so the view turns the section back to home. The
        // section has changed from History by then, which also closes the meeting.
        model.setSection(Section::companies);
        QCOMPARE(model.section(), Section::home); // the company book is off
        QCOMPARE(view.page()->objectName(), QStringLiteral("home"));
        QVERIFY(!model.meeting());

        // A finished file transcription on its progress page opens its meeting, clears the job and the uploads and
        // reloads history.
        model.setSection(Section::history);
        model.setMeeting(TranscriptRef{QStringLiteral("other"), {}, {}, {}});
        model.setJobOpen(true);
        // Clearing the meeting leaves the job open, so the job's progress page comes out from
        // under it.
        model.setMeeting(std::nullopt);
        QCOMPARE(view.pageKind(), QStringLiteral("transcribing"));
        // Created so that its disappearance further down proves that the uploads were cleared.
        QDir().mkpath(rig.paths.uploads());
        // The first load has to be over before the requests are counted. Otherwise it could itself
        // account for the one extra request expected at the end.
        QTRY_VERIFY(rig.historyStore->loaded());
        const int historyLoads = rig.server.count("GET", QStringLiteral("/history"));
        // The meeting's title comes from the file name: the extension goes, "_" and "-" become
        // spaces and the first letter is raised, so "board_meeting-2024-03.m4a" becomes "Board
        // meeting 2024 03".
        const NativeTranscriptionResult result{QStringLiteral("job-9"), QStringLiteral("board_meeting-2024-03.m4a")};
        rig.transcription.setSnapshot({NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed), result, false});
        QVERIFY(!model.jobOpen());
        QCOMPARE(model.meeting()->title, std::optional(QStringLiteral("Board meeting 2024 03")));
        QCOMPARE(model.meeting()->result, std::optional(result));
        QVERIFY(!model.meeting()->id);
        QCOMPARE(view.page()->objectName(), QStringLiteral("meeting:Board meeting 2024 03"));
        QVERIFY(rig.transcription.calls.contains(QStringLiteral("clearCompleted")));
        QCOMPARE(rig.historyStore->unsaved(), QList<NativeTranscriptionResult>{result});
        QTRY_VERIFY(!QDir(rig.paths.uploads()).exists());
        QTRY_COMPARE(rig.server.count("GET", QStringLiteral("/history")), historyLoads + 1);
        // Completed again is no change: nothing opens a second time.
        model.setMeeting(std::nullopt);
        // The last field differs from the first snapshot, so this is a new snapshot with the state
        // unchanged. The view has to react to the state becoming Completed and not to any snapshot
        // that says so.
        rig.transcription.setSnapshot({NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed), result, true});
        QVERIFY(!model.meeting());

        // A finished capture with an id opens it; without an id nothing happens.
        rig.capture.setPhase(LiveCapturePhase::done(std::nullopt));
        QVERIFY(!model.meeting());
        // Goes through Recording again, so that the next done phase is the end of a new capture.
        rig.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        rig.capture.setPhase(LiveCapturePhase::done(QStringLiteral("t-7")));
        QCOMPARE(model.meeting()->id, std::optional(QStringLiteral("t-7")));
    }

    // The start-up loads run each time the content appears, and not again when a minimised window is restored.
    void startupRunsWhenTheContentAppears()
    {
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        DeskAskContext ask;
        FakeFilePanels panels;
        PageDoubles doublesPages;
        DeskDialogs dialogs;
        MainPages pages = doublesPages.pages();
        int runs = 0;
        // A QCoro task starts running when it is called, so the count goes up as soon as the view
        // starts the loads.
        pages.startup = [&runs]() -> QCoro::Task<void> {
            ++runs;
            co_return;
        };
        // The view sits in a host window so that the window's state can change apart from the
        // view's own visibility. Adding the view to the layout makes it a child of the window,
        // which deletes it.
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new MainView(model, *rig.historyStore, rig.capture, ask, panels, dialogs, std::move(pages));
        column->addWidget(view);
        window.resize(1000, 700);
        // Building the view must not start the loads: they belong to its first appearance.
        QCOMPARE(runs, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(runs, 1);

        window.setWindowState(Qt::WindowMinimized);
        window.setWindowState(Qt::WindowNoState);
        // Lets the events of minimising and restoring arrive before the count is checked.
        QCoreApplication::processEvents();
        QVERIFY(view->isVisible());
        QCOMPARE(runs, 1);

        // The content goes and comes back: it loads again.
        view->hide();
        view->show();
        QCOMPARE(runs, 2);
        // Hiding the host window takes the content away just as hiding the view does, so the count
        // goes from 2 to 3.
        window.hide();
        window.show();
        QCOMPARE(runs, 3);
    }

    // The view is built without page doubles here and uses its own pages. The request is raised
    // twice, before and after consent, to show that consent is asked for before a file panel is
    // opened.
    void importerFollowsTheTranscribeRequest()
    {
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        DeskAskContext ask;
        FakeFilePanels panels;
        DeskDialogs dialogs;
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs);
        model.addTranscribeRequest();
        QVERIFY(model.consent().promptShown());
        QVERIFY(panels.asked.isEmpty());
        // Accepting does not take up the earlier request: the panel has been asked once, not
        // twice, after the second request below.
        model.consent().accept();

        QTemporaryDir picked;
        const QString path = writeFile(picked, QStringLiteral("agm.wav"), "riff");
        panels.openPaths = {path};
        model.addTranscribeRequest();
        QCOMPARE(panels.asked.size(), 1);
        QTRY_COMPARE(rig.transcription.started.size(), 1);
        QCOMPARE(rig.transcription.started.first().first().name, QStringLiteral("agm.wav"));
        QVERIFY(!view.isImporterOpen());
    }

    void companiesSectionFollowsTheBookSwitch_data()
    {
        QTest::addColumn<bool>("companyBook");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void companiesSectionFollowsTheBookSwitch()
    {
        QFETCH(bool, companyBook);
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        DeskAskContext ask;
        FakeFilePanels panels;
        PageDoubles doublesPages;
        // Has to come before pages(), which reads it to decide whether there is a companies page
        // at all.
        doublesPages.companyBook = companyBook;
        DeskDialogs dialogs;
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs, doublesPages.pages());
        model.setSection(Section::companies);
        QCOMPARE(model.section(), companyBook ? Section::companies : Section::home);
        QCOMPARE(view.page()->objectName(), companyBook ? QStringLiteral("companies") : QStringLiteral("home"));
    }

    // A page that moves the window's place while it is being built (the companies page taking a company asked for
    // before it came) is built once, and the content then follows the place: a second page built inside the first's
    // making once built without end.
    void aPageMovingThePlaceAsItIsBuiltIsBuiltOnce_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("shown");
        QTest::newRow("to a company") << "company"
                                      << "companies";
        QTest::newRow("to another section") << "history"
                                            << "history";
    }
    void aPageMovingThePlaceAsItIsBuiltIsBuiltOnce()
    {
        QFETCH(QString, moves);
        QFETCH(QString, shown);
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        DeskAskContext ask;
        FakeFilePanels panels;
        PageDoubles doublesPages;
        DeskDialogs dialogs;
        MainPages pages = doublesPages.pages();
        int built = 0;
        // Changes the model from inside the builder, so the view hears of a new place while it is
        // still making the page for the old one. In the first row the section stays Companies, so
        // the page just built is kept. In the second the section has become History, and that page
        // has to be the one on show although this builder returned the companies label.
        pages.companies = [&model, &built, moves] {
            ++built;
            if (moves == QLatin1String("company"))
                model.setCompany(QStringLiteral("co-1"));
            else
                model.setSection(Section::history);
            return labelled(QStringLiteral("companies"));
        };
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs, std::move(pages));
        model.setSection(Section::companies);
        QCOMPARE(built, 1);
        QCOMPARE(view.page()->objectName(), shown);
    }

    // Picked files that are not recordings are named where the user picked them; the recordings among them still go.
    void pickedFilesLeftOutAreSaid()
    {
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        // Without consent the request would raise the prompt and no panel would be asked.
        model.consent().accept();
        DeskAskContext ask;
        FakeFilePanels panels;
        DeskDialogs dialogs;
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs);
        QTemporaryDir picked;
        const QString notes = writeFile(picked, QStringLiteral("notes.txt"), "agenda");
        const QString audio = writeFile(picked, QStringLiteral("agm.wav"), "riff");
        // One file to be refused and one to be taken, in a single choice. The refusal is told in a
        // dialog and must not stop the recording from going.
        panels.openPaths = {notes, audio};
        model.addTranscribeRequest();
        QTRY_VERIFY(dialogs.isOpen());
        auto* dialog = qobject_cast<DSDialog*>(dialogs.content());
        QVERIFY(dialog);
        QStringList texts;
        // All the texts in the dialog are gathered, so the check does not depend on where the
        // sentence stands, and a failure prints what was there instead.
        for (const KitText* text : dialog->findChildren<KitText*>())
            texts.append(text->text());
        QVERIFY2(texts.contains(QStringLiteral("\u201Cnotes.txt\u201D isn\u2019t an audio or video file, so it wasn\u2019t "
                                               "transcribed.")),
                 qPrintable(texts.join(u'|')));
        QTRY_COMPARE(rig.transcription.started.size(), 1);
        QCOMPARE(rig.transcription.started.first().size(), 1);
        QCOMPARE(rig.transcription.started.first().first().name, QStringLiteral("agm.wav"));
    }

    // A user's name too long for the sidebar's user row ends in an ellipsis with the whole of it in the tooltip; a
    // name that fits has none.
    void longUserNameIsInTheTooltip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tipped");
        QTest::newRow("fits") << "Ada Obi" << false;
        QTest::newRow("too long") << "Adaeze Oluwaseun Chukwuemeka-Obiora" << true;
    }
    void longUserNameIsInTheTooltip()
    {
        QFETCH(QString, name);
        QFETCH(bool, tipped);
        AppRig rig;
        AppModel& model = rig.make();
        DeskSidebar sidebar(model, false);
        sidebar.resize(248, 700);
        sidebar.show();
        // Set after the sidebar is shown, so the row has to take up the new name and decide on the
        // tooltip while it is visible.
        rig.auth->setState(AuthState::authenticated(AppRig::user(QStringLiteral("u1"), name)));
        // The shown name is the whole name even when the row is too narrow for it: shortening is a
        // matter of painting alone.
        QCOMPARE(sidebar.me()->shownName(), name);
        QCOMPARE(paintedTextCut(sidebar.me()), QString());
        QCOMPARE(sidebar.me()->toolTip(), tipped ? name : QString());
    }

    void sidebarRows_data()
    {
        QTest::addColumn<bool>("companyBook");
        QTest::newRow("book off") << false;
        QTest::newRow("book on") << true;
    }

    // Uses the sidebar alone, without pages, so the checks read the model's place and the rows'
    // lit state directly.
    void sidebarRows()
    {
        QFETCH(bool, companyBook);
        AppRig rig;
        AppModel& model = rig.make();
        DeskSidebar sidebar(model, companyBook);
        sidebar.resize(248, 700);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QCOMPARE(sidebar.width(), 248);
        // A row is lit while its page shows: the meetings section and a meeting's page have none.
        const auto lit = [&sidebar] {
            // Returns all the lit rows and not the first found, so two rows lit at once would fail
            // the comparison. The null check is needed because there is no Companies row when the
            // book is off.
            QStringList titles;
            for (const QString& title : {QStringLiteral("Home"), QStringLiteral("Companies"), QStringLiteral("History"),
                                         QStringLiteral("Profile")}) {
                if (sidebar.row(title) && sidebar.row(title)->isActive())
                    titles.append(title);
            }
            return titles;
        };
        QCOMPARE(lit(), QStringList{QStringLiteral("Home")});
        model.setSection(Section::meetings);
        QCOMPARE(lit(), QStringList());
        model.setSection(Section::history);
        model.setMeeting(TranscriptRef{QStringLiteral("m0"), {}, {}, {}});
        QCOMPARE(lit(), QStringList());
        model.setMeeting(std::nullopt);
        QCOMPARE(lit(), QStringList{QStringLiteral("History")});

        // Home again while a meeting shows closes it; the job page stays when the section does not change.
        model.setSection(Section::home);
        model.setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}});
        // The section is Home already, so the click changes no section and still has to close the
        // meeting.
        QTest::mouseClick(sidebar.row(QStringLiteral("Home")), Qt::LeftButton);
        QVERIFY(!model.meeting());
        model.setJobOpen(true);
        QTest::mouseClick(sidebar.row(QStringLiteral("Home")), Qt::LeftButton);
        QVERIFY(model.jobOpen());
        // Moving to another section closes the job page, unlike the second click on Home just
        // before.
        QTest::mouseClick(sidebar.row(QStringLiteral("History")), Qt::LeftButton);
        QCOMPARE(model.section(), Section::history);
        QVERIFY(!model.jobOpen());
        QVERIFY(sidebar.row(QStringLiteral("History"))->isActive());

        // No user is signed in yet, so the row shows its fallback name.
        QCOMPARE(sidebar.me()->shownName(), QStringLiteral("Counsel"));
        QTest::mouseClick(sidebar.me(), Qt::LeftButton);
        QCOMPARE(model.section(), Section::profile);
        QVERIFY(sidebar.row(QStringLiteral("Profile"))->isActive());
        if (companyBook) {
            QTest::mouseClick(sidebar.row(QStringLiteral("Companies")), Qt::LeftButton);
            QCOMPARE(model.section(), Section::companies);
            QVERIFY(sidebar.row(QStringLiteral("Companies"))->isActive());
        } else {
            // Without the book there is no row to press, and asking the model for the section
            // leaves Profile lit.
            QVERIFY(!sidebar.row(QStringLiteral("Companies")));
            model.setSection(Section::companies);
            QVERIFY(sidebar.row(QStringLiteral("Profile"))->isActive());
        }
        rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.auth->setState(AuthState::authenticated(AuthUser{QStringLiteral("ann"), QStringLiteral("ann@x.test"),
                                                             QStringLiteral("  Ann  Lee"), true}));
        // The spaces before and inside the name have to come through untouched.
        QCOMPARE(sidebar.me()->shownName(), QStringLiteral("  Ann  Lee"));
        sidebar.setFullScreen(true);
        QCOMPARE(sidebar.layout()->contentsMargins().top(), DeskSidebar::kFullScreenTopInset);
    }

    // A sidebar row's ring goes when another page shows (a shortcut, a link in a page): it would point at a page
    // that has gone. A row pressed from the keyboard keeps it, since its page is the one showing.
    void aSidebarRingGoesWithItsPage()
    {
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        DeskAskContext ask;
        FakeFilePanels panels;
        DeskDialogs dialogs;
        PageDoubles doublesPages;
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs, doublesPages.pages());
        view.resize(1380, 860);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Focus and its ring depend on the window being active, so the test asks for that and
        // waits.
        QApplication::setActiveWindow(&view);
        QTRY_VERIFY(view.isActiveWindow());
        SidebarItem* home = view.sidebar()->row(QStringLiteral("Home"));
        SidebarItem* history = view.sidebar()->row(QStringLiteral("History"));
        QVERIFY(home && history);
        // Home gets the focus from code, and the Tab key then moves it to History, so that
        // History's ring comes from real keyboard use. History is the next stop because the book
        // is off and there is no Companies row between them.
        home->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(home, Qt::Key_Tab);
        QTRY_VERIFY(history->hasFocus());
        QVERIFY(history->showsFocus());
        QTest::keyClick(history, Qt::Key_Space);
        QCOMPARE(view.pageKind(), QStringLiteral("history"));
        QVERIFY(history->showsFocus());

        // The place moves without touching the sidebar. History keeps the keyboard focus, so Tab
        // goes on from there, and loses just the ring.
        model.setSection(Section::home);
        QCOMPARE(view.pageKind(), QStringLiteral("home"));
        QVERIFY(history->hasFocus());
        QVERIFY(!history->showsFocus());
    }

    // A click in a page that swaps it for another leaves no focus ring on the sidebar: the new page has the focus.
    void pageSwapKeepsTheFocusOffTheSidebar()
    {
        AppRig rig;
        AppModel& model = signedInAnn(rig);
        DeskAskContext ask;
        FakeFilePanels panels;
        DeskDialogs dialogs;
        PageDoubles doublesPages;
        MainPages pages = doublesPages.pages();
        // A page with something in it to focus, and a button that replaces the page from inside
        // its own click.
        pages.history = [&model] {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("history"));
            auto* search = new QLineEdit(page);
            search->setObjectName(QStringLiteral("search"));
            auto* open = new QPushButton(QStringLiteral("Open"), page);
            // Moved below the search field, so that each click lands on the widget it is meant
            // for.
            open->move(0, 40);
            QObject::connect(open, &QPushButton::clicked, page,
                             [&model] { model.setMeeting(TranscriptRef{QStringLiteral("m1"), {}, {}, {}}); });
            return page;
        };
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs, pages);
        view.resize(1380, 860);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QApplication::setActiveWindow(&view);
        QTRY_VERIFY(view.isActiveWindow());
        QTest::mouseClick(view.sidebar()->row(QStringLiteral("History")), Qt::LeftButton);
        QCOMPARE(view.pageKind(), QStringLiteral("history"));
        auto* search = view.page()->findChild<QLineEdit*>(QStringLiteral("search"));
        // The focus has to be inside the page before the swap. When a focused widget is hidden Qt
        // passes the focus along to the next one in line, which could be a sidebar row.
        QTest::mouseClick(search, Qt::LeftButton);
        QTRY_VERIFY(search->hasFocus());
        QTest::mouseClick(view.page()->findChild<QPushButton*>(), Qt::LeftButton);
        QCOMPARE(view.pageKind(), QStringLiteral("meeting"));
        QVERIFY(QApplication::focusWidget());
        // Either the new page has the focus itself, as a plain label page may, or something inside
        // it has.
        QVERIFY(view.page()->isAncestorOf(QApplication::focusWidget()) || view.page()->hasFocus());
        // Searches the whole view, the sidebar's rows included, and names the offender if one
        // shows a ring.
        for (PlainPress* press : view.findChildren<PlainPress*>())
            QVERIFY2(!press->showsFocus(), qPrintable(press->accessibleName()));
    }

    // Moves the Ask dock through wide and narrow windows, hiding, the minutes editor and both ways
    // of closing. The rule checked all along is that the dock and the launcher are not visible
    // together, and that both are gone while the ask is hidden or the editor is open.
    void askLauncherAndDock()
    {
        AppRig rig;
        AppModel& model = rig.make();
        DeskAskContext ask;
        FakeFilePanels panels;
        DeskDialogs dialogs;
        MainView view(model, *rig.historyStore, rig.capture, ask, panels, dialogs);
        // Exactly the smallest width that counts as wide. One pixel less, further down, is narrow,
        // so the pair pins the limit from both sides.
        view.resize(DeskSidebar::kWidth + MainView::kWideWidth, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.isWide());
        QVERIFY(ask.docked());
        QVERIFY(view.dock()->isVisible());
        QVERIFY(!view.launcher()->isVisible());

        view.resize(DeskSidebar::kWidth + MainView::kWideWidth - 1, 800);
        QVERIFY(!view.isWide());
        QVERIFY(!ask.docked());
        QVERIFY(!view.dock()->isVisible());
        QVERIFY(view.launcher()->isVisible());
        // The launcher sits in a strip of its own under the page: it covers none of the page's controls.
        QTRY_VERIFY(view.page()->geometry().bottom() < view.launcher()->geometry().top());
        // Both geometries are relative to the widget around the page, so its height is the limit
        // for the launcher's lower edge.
        QVERIFY(view.launcher()->geometry().bottom() < view.page()->parentWidget()->height());

        // In a narrow window the click opens the dock without making the window wide, and the
        // launcher makes way for it.
        QTest::mouseClick(view.launcher(), Qt::LeftButton);
        QVERIFY(view.askOpen());
        QVERIFY(view.dock()->isVisible());
        QVERIFY(!view.launcher()->isVisible());

        // Hiding takes both away but does not forget that the dock was open: it returns as soon as
        // the ask is shown again.
        ask.setHidden(true);
        QVERIFY(!view.dock()->isVisible());
        QVERIFY(!view.launcher()->isVisible());
        ask.setHidden(false);
        QVERIFY(view.dock()->isVisible());

        // The minutes editor covers the dock while it lasts; after it the dock is back as the user left it.
        ask.setEditing(true);
        QVERIFY(!view.dock()->isVisible());
        QVERIFY(!view.launcher()->isVisible());
        ask.setEditing(false);
        QVERIFY(view.askOpen());
        QVERIFY(view.dock()->isVisible());
        QVERIFY(!view.launcher()->isVisible());

        // Opened in a narrow window, the dock can be closed again: by its button and by Escape.
        auto* close = view.dock()->findChild<RoundIconButton*>();
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!view.askOpen());
        QVERIFY(!view.dock()->isVisible());
        QVERIFY(view.launcher()->isVisible());
        QTest::mouseClick(view.launcher(), Qt::LeftButton);
        QApplication::setActiveWindow(&view);
        // Looked up again after the dock has been reopened, so the test does not rely on the dock
        // having kept the same button.
        close = view.dock()->findChild<RoundIconButton*>();
        // Escape is sent to a button inside the dock, so the key has to be acted on from wherever
        // the focus is within it.
        close->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(close->hasFocus());
        QTest::keyClick(close, Qt::Key_Escape);
        QVERIFY(!view.askOpen());
        // A wide window docks it again, and its close button shuts it there too, the launcher taking its place.
        view.resize(DeskSidebar::kWidth + MainView::kWideWidth, 800);
        QVERIFY(view.dock()->isVisible());
        close = view.dock()->findChild<RoundIconButton*>();
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!view.askOpen());
        QVERIFY(!view.dock()->isVisible());
        QVERIFY(view.launcher()->isVisible());
    }

    // Follows the menu from idle through recording to finishing, comparing its whole list of
    // entries each time, and then checks the window's own indicator against the same capture.
    void recordingMenuFollowsTheCapture()
    {
        AppRig rig;
        AppModel& model = rig.make();
        RecordingMenu menu(rig.capture, model);
        // These two end the list in all the states tested here, and "-" stands for a separator.
        const QStringList quit{QStringLiteral("-"), QStringLiteral("Quit Boardlyn")};
        QCOMPARE(menu.entries(), QStringList{QStringLiteral("Show Boardlyn")} + quit);
        rig.capture.setSessionId(QStringLiteral("cap-1"));
        rig.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        rig.capture.setSegmentCount(3);
        QCOMPARE(menu.entries(), (QStringList{QStringLiteral("Recording"), QStringLiteral("3 lines captured"),
                                              QStringLiteral("-"), QStringLiteral("Stop and Save"),
                                              QStringLiteral("Show Boardlyn")} + quit));
        // The tray shows the program's mark painted at its size, sharp on a 2x screen, with the recording dot.
        const QImage tray = menu.labelIcon().pixmap(QSize(22, 22), 2.0).toImage();
        // 22 logical pixels at a ratio of 2.0 make 44 real ones. The pixel positions below are in
        // those real pixels.
        QCOMPARE(tray.size(), QSize(44, 44));
        // A point at the top centre lies on the mark and one near the lower right corner on the
        // recording dot. The second is read again once the recording has stopped, to show that the
        // dot has gone.
        QCOMPARE(tray.pixelColor(22, 4), Palette::ink);
        QCOMPARE(tray.pixelColor(38, 38), Palette::danger);
        // The title takes the place of the word "Recording" in the first entry.
        rig.capture.setTitle(QStringLiteral("Board"));
        QCOMPARE(menu.entries().first(), QStringLiteral("Board"));
        // A typed "&" is shown, not taken as a mnemonic mark.
        rig.capture.setTitle(QStringLiteral("R&D review"));
        QCOMPARE(menu.menu()->actions().first()->iconText(), QStringLiteral("R&D review"));

        // The phase goes to Finishing before the call returns, so the menu can be checked straight
        // away.
        menu.stopAndSave();
        QCOMPARE(rig.capture.phase().kind, LiveCapturePhase::Kind::Finishing);
        // Finishing, the tray holds the mark alone, named as the desktop entry so a desktop can take the installed icon.
        const QString entry = QGuiApplication::desktopFileName();
        // The desktop file name belongs to the whole application, so the old one is kept above and
        // put back after the check.
        QGuiApplication::setDesktopFileName(QStringLiteral("com.example.Entry"));
        QCOMPARE(menu.labelIcon().name(), QStringLiteral("com.example.Entry"));
        QGuiApplication::setDesktopFileName(entry);
        QVERIFY(menu.labelIcon().pixmap(QSize(22, 22), 2.0).toImage().pixelColor(38, 38) != Palette::danger);
        QCOMPARE(menu.entries(), (QStringList{QStringLiteral("Transcribing the recording\u2026"), QStringLiteral("Show Boardlyn")}
                                  + quit));

        // Sets a different section and an open meeting, so that both effects of showing the window
        // can be seen: it goes to Meetings and closes the meeting.
        model.setSection(Section::history);
        model.setMeeting(TranscriptRef{QStringLiteral("m"), {}, {}, {}});
        QSignalSpy shown(&menu, &RecordingMenu::mainWindowRequested);
        menu.showMainWindow();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(model.section(), Section::meetings);
        QVERIFY(!model.meeting());

        // The in-window indicator is there exactly while the capture is active.
        QWidget host;
        host.resize(800, 600);
        // Made while the capture is finishing, which still counts as active, so the indicator is
        // there from the start. It goes with the done phase.
        RecordingIndicator indicator(menu, rig.capture, &host);
        host.show();
        QVERIFY(indicator.isPresent());
        rig.capture.setPhase(LiveCapturePhase::done(QStringLiteral("t")));
        QVERIFY(!indicator.isPresent());
        QVERIFY(!indicator.isVisible());
    }

    // Lines coming in re-text the open menu's entries: the one under the pointer stays picked, none is made again.
    void recordingMenuKeepsItsEntries()
    {
        AppRig rig;
        AppModel& model = rig.make();
        RecordingMenu menu(rig.capture, model);
        rig.capture.setSessionId(QStringLiteral("cap-1"));
        rig.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        rig.capture.setSegmentCount(3);
        QMenu* shown = menu.menu();
        shown->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QList<QAction*> entries = shown->actions();
        // A QPointer turns null when its action is deleted, so an entry that was made again shows
        // up below as a null pointer. The copied list is there to compare the identity and order
        // of all the entries.
        QPointer<QAction> stop;
        for (QAction* entry : entries)
            if (entry->text() == QStringLiteral("Stop and Save"))
                stop = entry;
        QVERIFY(stop);
        shown->setActiveAction(stop);
        // The count and the title change one after the other while the menu is open. They re-text
        // the second and the first entry.
        rig.capture.setSegmentCount(4);
        rig.capture.setTitle(QStringLiteral("Board"));
        // Compared, never printed: an entry made again leaves its old one deleted.
        QVERIFY(stop);
        QVERIFY(shown->actions() == entries);
        QVERIFY(shown->activeAction() == stop);
        QCOMPARE(menu.entries().mid(0, 2), (QStringList{QStringLiteral("Board"), QStringLiteral("4 lines captured")}));
        shown->hide();
    }

    // A typed title shows as typed: in a menu Qt draws, and in a tray menu the desktop draws from D-Bus, where Qt
    // turns the label's first "&" into "_" and the desktop reads "_x" as a mnemonic mark and "__" as "_".
    void typedTitleShowsAsTypedInTheMenus_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("one ampersand") << "R&D review";
        QTest::newRow("several") << "Q&A && R&D";
        QTest::newRow("underscores") << "Q1_review & plan_b";
        QTest::newRow("underscore only") << "board_pack";
        QTest::newRow("trailing") << "Smith &";
        QTest::newRow("plain") << "Board";
    }
    // Checks the first entry twice: as Qt would show it, and, after the menu has been switched to
    // D-Bus labels, as a desktop would after both rewrites. Titles with "&", "_" and a trailing
    // "&" need different escaping, hence the rows.
    void typedTitleShowsAsTypedInTheMenus()
    {
        QFETCH(QString, title);
        const auto desktopShows = [](QString label) {
            // Does what Qt and then the desktop do to a label. "R&&D review" becomes "R_&D
            // review", and then "_&" is read as a marked "&", giving "R&D review". A "board__pack"
            // comes out as "board_pack". An "&" in the last place marks nothing and is left alone.
            const qsizetype first = label.indexOf(u'&');
            if (first >= 0 && first < label.size() - 1)
                label[first] = u'_';
            QString shown;
            for (qsizetype i = 0; i < label.size(); ++i) {
                if (label.at(i) == u'_' && i + 1 < label.size())
                    ++i; // "__" is one "_"; "_x" marks x
                shown += label.at(i);
            }
            return shown;
        };
        AppRig rig;
        AppModel& model = rig.make();
        RecordingMenu menu(rig.capture, model);
        rig.capture.setSessionId(QStringLiteral("cap-1"));
        rig.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        rig.capture.setTitle(title);
        // With no icon text set, iconText() is the action's text with the mnemonic marks taken
        // out, so it tells what a menu drawn by Qt shows.
        QCOMPARE(menu.menu()->actions().first()->iconText(), title);
        QVERIFY(!menu.overDBus());
        // The labels have to be rewritten for the menu that already exists, not just for one made
        // later.
        menu.setOverDBus(true);
        QCOMPARE(desktopShows(menu.menu()->actions().first()->text()), title);
        // Title, line count, separator, Stop and Save, Show Boardlyn, separator and Quit make
        // seven, so the change of labels has added or lost none.
        QCOMPARE(menu.entries().size(), 7);
    }

    void settingsFollowTheModel()
    {
        AppRig rig;
        AppModel& model = rig.make();
        RecordingUrlOpener opener;
        SettingsView settings(model, opener);
        QCOMPARE(settings.size(), SettingsView::kSize);
        QVERIFY(!settings.showsSignedIn());
        // A user waiting for verification counts as signed in here, although the window's commands
        // stay disabled in that state. Having neither name nor email, the user is shown as two
        // dashes.
        rig.auth->setState(AuthState::pendingVerification(AuthUser{QStringLiteral("ann"), std::nullopt, std::nullopt, false}));
        QVERIFY(settings.showsSignedIn());
        QCOMPARE(settings.shownName(), QStringLiteral("\u2014"));
        QCOMPARE(settings.shownEmail(), QStringLiteral("\u2014"));

        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        // The tab has to be the current one before its controls are clicked, since a click is
        // meant for something on show. The same goes for the tab changes below.
        settings.tabs()->setCurrentIndex(1);
        QTest::mouseClick(settings.aiSwitch(), Qt::LeftButton);
        QVERIFY(model.consent().hasAccepted());
        QVERIFY(settings.aiSwitch()->isOn());
        // A second click withdraws the consent given by the first, so the switch works both ways
        // while somebody is signed in.
        QTest::mouseClick(settings.aiSwitch(), Qt::LeftButton);
        QVERIFY(!model.consent().hasAccepted());

        settings.tabs()->setCurrentIndex(0);
        QTest::mouseClick(settings.signOutButton(), Qt::LeftButton);
        QVERIFY(!settings.showsSignedIn());

        // Signed out there is nobody to keep the choice for: the switch cannot be turned on.
        settings.tabs()->setCurrentIndex(1);
        QVERIFY(!settings.aiSwitch()->isEnabled());
        QTest::mouseClick(settings.aiSwitch(), Qt::LeftButton);
        QVERIFY(!settings.aiSwitch()->isOn());
        QVERIFY(!model.consent().hasAccepted());

        // The privacy link is a link, and goes through the opener.
        QLabel* link = settings.privacyLink();
        QVERIFY(link->isVisible());
        // Clicks four pixels from the left edge at half height, where the link's text lies. The
        // middle of the label could fall on empty space beside a short text, which opens nothing.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        QCOMPARE(opener.opened, QList<QUrl>{privacyURL()});
    }

    // The Minutes tab opens the templates and letterhead pages for a signed-in user only.
    void settingsOpenMinutesLayout()
    {
        AppRig rig;
        AppModel& model = rig.make();
        RecordingUrlOpener opener;
        int opened = 0;
        SettingsView settings(model, opener, [&opened] { ++opened; });
        QCOMPARE(settings.tabs()->tabText(2), QStringLiteral("Minutes"));
        // Nobody is signed in yet, so the button is disabled although the tab is there.
        QVERIFY(!settings.minutesLayoutButton()->isEnabled());
        rig.auth->setState(AuthState::authenticated(AppRig::user(QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("a@x.test"))));
        settings.show();
        settings.tabs()->setCurrentIndex(2);
        QTest::mouseClick(settings.minutesLayoutButton(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // Without the callback there is nothing for the Minutes tab to open, so the tab is left
        // out and two remain.
        SettingsView plain(model, opener);
        QCOMPARE(plain.tabs()->count(), 2);
    }

    // Names and addresses come from users and may look like markup. A QLabel left to guess the
    // format would draw "<b>Ann</b>" in bold and drop the tags, so the labels have to be set to
    // plain text.
    void settingsShowTextsAsTyped()
    {
        AppRig rig;
        AppModel& model = rig.make();
        RecordingUrlOpener opener;
        SettingsView settings(model, opener);
        const QString name = QStringLiteral("<b>Ann</b> & Co");
        rig.auth->setState(AuthState::authenticated(AppRig::user(QStringLiteral("ann"), name, QStringLiteral("a<i>@x.test"))));
        QCOMPARE(settings.shownName(), name);
        QWidget host;
        ConsentPrompt prompt(model.consent(), opener, &host);
        QList<QLabel*> labels = settings.findChildren<QLabel*>() + prompt.findChildren<QLabel*>();
        // The privacy link needs markup to be a link, so it is the one label left out of the
        // check.
        labels.removeOne(settings.privacyLink());
        for (QLabel* label : labels)
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
    }

    void settingsCloseFromTheKeyboard_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void settingsCloseFromTheKeyboard()
    {
        QFETCH(QKeySequence, keys);
        AppRig rig;
        AppModel& model = rig.make();
        RecordingUrlOpener opener;
        SettingsView settings(model, opener);
        settings.show();
        // Shortcuts are delivered to the active window, so the settings have to be active before
        // the keys are sent.
        QApplication::setActiveWindow(&settings);
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        QTest::keySequence(&settings, keys);
        QVERIFY(!settings.isVisible());
    }

    // Runs the real Qt file dialog and answers it from a timer, then checks that the chosen folder
    // is used for the next panel and kept in the preferences.
    void filePanelsStartWhereTheUserWas()
    {
        MemoryPreferences prefs;
        WidgetFilePanels panels(prefs);
        QCOMPARE(panels.startFolder(), QDir::homePath());
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("talk.m4a")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        // The user picks a file in another folder; the next panel opens there.
        QTimer::singleShot(0, [&] {
            // Runs once the await below turns the event loop, which is why it has to be queued
            // before the panel is asked for. If the dialog is not the active modal widget, the
            // visible top-level windows are searched for it.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                        dialog = found;
                }
            }
            QVERIFY(dialog);
            QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir::homePath());
            dialog->setDirectory(folder.path());
            dialog->selectFile(file.fileName());
            // QFileDialog makes accept() protected, while it is public in QDialog, so the call
            // goes through the base. It is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept(); // the panel's own Open
        });
        const QStringList chosen = await(panels.chooseOpenPaths(QStringLiteral("Transcribe"), {}, false));
        QCOMPARE(chosen, QStringList{file.fileName()});
        QCOMPARE(panels.startFolder(), QDir(folder.path()).absolutePath());
        QCOMPARE(prefs.string(WidgetFilePanels::kLastFolderKey), panels.startFolder());
    }

    void filePanelDeletedUnansweredEndsTheWait_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("open panel") << false;
        QTest::newRow("save panel") << true;
    }
    // The panel is deleted without an answer (the window it belongs to went): the wait ends with nothing chosen
    // instead of keeping its caller waiting for good.
    void filePanelDeletedUnansweredEndsTheWait()
    {
        QFETCH(bool, saving);
        MemoryPreferences prefs;
        WidgetFilePanels panels(prefs);
        // Unset means that the wait is still going on, and an empty list means that it ended with
        // nothing chosen. The test depends on telling these two apart.
        std::optional<QStringList> chosen;
        // Captures nothing and takes all it needs as parameters: a coroutine keeps its parameters
        // in its own frame, while captures stay in the lambda object.
        const auto choose = [](WidgetFilePanels& panels, bool saving,
                               std::optional<QStringList>& chosen) -> QCoro::Task<void> {
            if (saving) {
                QCoro::Task<std::optional<QString>> asking =
                    panels.chooseSavePath(QStringLiteral("Export"), QStringLiteral("Board.pdf"), {});
                const std::optional<QString> path = co_await asking;
                // A save panel without an answer gives no path, which becomes an empty list so
                // that both rows can be checked in the same way.
                chosen = path ? QStringList{*path} : QStringList();
            } else {
                QCoro::Task<QStringList> asking = panels.chooseOpenPaths(QStringLiteral("Transcribe"), {}, false);
                chosen = co_await asking;
            }
        };
        // Runs up to its first wait and then returns, leaving the panel open and the answer unset.
        // The task is kept while the dialog is looked for and deleted.
        QCoro::Task<void> waiting = choose(panels, saving, chosen);
        QFileDialog* dialog = nullptr;
        // The macro evaluates the expression again until it is true, so the lambda searches anew
        // each time until the dialog is visible.
        QTRY_VERIFY((dialog = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    return found;
            // The cast gives this null the same type as the other return, which the lambda's
            // deduced return type requires.
            return static_cast<QFileDialog*>(nullptr);
        }()));
        QVERIFY(!chosen);
        // Destroys the dialog with neither accept nor reject, so the wait has to be ended by the
        // deletion itself.
        delete dialog;
        QTRY_VERIFY(chosen);
        QVERIFY(chosen->isEmpty());
        // No choice was made, so no folder may be remembered for the next panel.
        QVERIFY(!prefs.contains(WidgetFilePanels::kLastFolderKey));
    }
};

// The class is declared in a source file and has Q_OBJECT, so the .moc file included below has to
// come after it to supply its meta-object code.
BOARDLYN_TEST(ShellViewsTest)
#include "ShellViewsTest.moc"
