#include "FakeEditorEngine.h"
#include "FakeSessionRefresher.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/DeskSidebar.h"
#include "app/views/MainView.h"
#include "app/views/MeetingPageFactory.h"
#include "editor/MinutesCache.h"
#include "editor/MinutesWord.h"
#include "library/NativeHistoryService.h"
#include "meeting/MeetingModel.h"
#include "meeting/MeetingPageState.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MeetingTabs.h"
#include "meeting/views/MinutesTab.h"
#include "minutes/generation/views/GetMinutesDialog.h"
#include "minutes/generation/views/GetMinutesParts.h"
#include "net/MinutesAPI.h"
#include "sharing/MeetingPeopleStore.h"
#include "sharing/SharingCalls.h"
#include "sharing/views/ActionAssignChip.h"
#include "sharing/views/MeetingPeopleBar.h"
#include "team/DeskTeam.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/LineButton.h"
#include "ui/PlainPress.h"
#include "ui/TitledPress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <csignal>

namespace {
// The saved meetings: one, opened with a single line.
QJsonArray oneMeeting(const char* id, const char* title)
{
    return QJsonArray{QJsonObject{{"id", id}, {"title", title}, {"fileName", ""}, {"createdAt", "2026-11-18T10:00:00Z"},
                                  {"segments", QJsonArray{QJsonObject{{"speaker", "Ama"},
                                                                      {"timestamp", "00:00:02"},
                                                                      {"text", "We open."},
                                                                      {"part", ""}}}}}};
}
// Amara's meeting, shared with the signed-in u1 (Ada), who may edit.
QJsonObject sharedWithYou()
{
    const QJsonObject owner{{"user_id", "u-9"}, {"name", "Amara Obi"}, {"you", false}};
    return QJsonObject{{"access", "edit"}, {"owner", owner},
                       {"people", QJsonArray{QJsonObject{{"share_id", "s1"}, {"user_id", "u1"}, {"name", "Ada Lee"},
                                                         {"email", "a@x"}, {"access", "edit"}, {"you", true}}}}};
}
// Amara's meeting `id`, its minutes reading `minutes`, shared with u1 who is signed in, on a stand-in with the
// editor's routes; the editor's pages are the test's own.
struct SharedMinutes {
    AppServices* services = nullptr;
    FakeEditorEngine* pages = nullptr;
};
SharedMinutes sharedMinutes(ServicesRig& rig, const char* id, const QString& minutes)
{
    auto engine = std::make_unique<FakeEditorEngine>();
    SharedMinutes world;
    world.pages = engine.get();
    rig.options.editorEngine = std::move(engine);
    standin::installLibraryRoutes(rig.server);
    standin::installTemplatesRoutes(rig.server);
    standin::installSharingRoutes(rig.server);
    standin::installEditorRoutes(rig.server);
    QJsonObject meeting = oneMeeting(id, "Audit").at(0).toObject();
    meeting.insert("minutes", minutes);
    standin::setHistory(rig.server, QJsonArray{meeting});
    standin::setMeetingSharing(rig.server, id, sharedWithYou());
    world.services = &rig.make();
    rig.signIn(QStringLiteral("u1"));
    return world;
}
// Amara's own client on the same stand-in: she owns the shared meeting and may edit its minutes.
struct AmarasClient {
    QNetworkAccessManager network;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens{secrets, prefs};
    FakeSessionRefresher refresher;
    AppEvents events;
    MinutesAPI minutes;
    NativeHistoryService history;
    explicit AmarasClient(standin::StandIn& server)
        : minutes(network, server.baseUrl(), tokens, refresher)
        , history(network, server.baseUrl(), tokens, refresher, events)
    {
        refresher.result = false;
        tokens.setTokens(QStringLiteral("token-amara"), QStringLiteral("refresh-amara"));
        standin::setSharingCaller(server, "token-amara", QStringLiteral("u-9"), QStringLiteral("Amara Obi"));
    }
    // She edits under her own lock, saves, and gives the lock back.
    void editAndSave(const QString& id, const QString& text)
    {
        await(sharing::lockMeeting(minutes, id, true));
        await(history.saveMinutes(id, text));
        await(sharing::lockMeeting(minutes, id, false));
    }
};
// The minutes the editor last asked the service to make its document from.
QString lastDownloaded(const standin::StandIn& server)
{
    const auto asked = server.requests("POST", QStringLiteral("/minutes/download"));
    return asked.isEmpty() ? QString() : asked.constLast().json().toObject().value("minutes").toString();
}
// Opens `id` on its minutes tab as the app builds the page, shown; `holder` keeps it.
MeetingPage* openMinutesPage(AppServices& services, DeskDialogs& dialogs, const QString& id,
                             std::unique_ptr<QWidget>& holder)
{
    holder.reset(makeMeetingPage(services, dialogs, TranscriptRef{id, std::nullopt, std::nullopt, QStringLiteral("minutes")}));
    auto* page = qobject_cast<MeetingPage*>(holder.get());
    if (page) {
        holder->resize(1100, 800);
        holder->show();
    }
    return page;
}
// Ends the program (a quit) or the session (a sign-out) as the user does; `ended` is called once it has. The quit is
// `running`'s when given, else that of the app returned, which lives as long as the caller keeps it.
std::unique_ptr<BoardlynApp> endTheSession(AppServices& services, bool quit, QObject* watching,
                                           const std::function<void()>& ended, BoardlynApp* running = nullptr)
{
    std::unique_ptr<BoardlynApp> app;
    if (quit && running) {
        running->setQuitAction(ended);
        running->requestQuit();
        return app;
    }
    if (quit) {
        app = std::make_unique<BoardlynApp>(services, false);
        app->setQuitAction(ended);
        app->requestQuit();
        return app;
    }
    auto told = std::make_shared<bool>(false);
    QObject::connect(&services.auth(), &AuthService::stateChanged, watching, [ended, told](const AuthState& state) {
        if (!state.isSignedIn() && !std::exchange(*told, true))
            ended();
    });
    services.model().signOut();
    return app;
}
} // namespace

// The meeting page as the app builds it: "Get minutes" opens the dialog over this meeting, "Write minutes" streams
// from the service into the minutes tab, and the finished minutes are saved to the meeting.
class MinutesHostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void getMinutesWritesIntoThePage()
    {
        ServicesRig rig;
        standin::installLibraryRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        standin::installMinutesRoutes(rig.server);
        standin::setMinutesStreamPacing(rig.server, 400, 1);
        standin::setHistory(rig.server, oneMeeting("m-1", "Board, November"));
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        services.model().consent().accept();
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget(
            makeMeetingPage(services, dialogs, TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt,
                                                             QStringLiteral("minutes")}));
        auto* page = qobject_cast<MeetingPage*>(widget.get());
        QVERIFY(page);
        widget->resize(1100, 800);
        widget->show();
        MeetingModel& meeting = page->model();
        QTRY_VERIFY(meeting.result().has_value());
        QTRY_VERIFY(page->minutesTab()->getMinutesButton()->isEnabled());

        page->minutesTab()->getMinutesButton()->click();
        QVERIFY(dialogs.isOpen());
        QPointer<GetMinutesDialog> dialog = qobject_cast<GetMinutesDialog*>(dialogs.content());
        QVERIFY(dialog);
        dialog->writeButton()->click();
        QTRY_VERIFY(dialog.isNull());
        QTRY_VERIFY(meeting.minutes().isLoading());
        QCOMPARE(meeting.tab(), MeetingTab::minutes);
        QTRY_VERIFY_WITH_TIMEOUT(!meeting.minutes().isLoading(), 8000);
        QVERIFY(meeting.minutes().didComplete());
        QVERIFY(!meeting.minutes().text().isEmpty());

        const QJsonObject body = rig.server.requests("POST", standin::kMinutesStreamPath).constLast().json().toObject();
        QCOMPARE(body.value("title").toString(), QStringLiteral("Board, November"));
        QCOMPARE(body.value("segments").toArray().size(), 1);
        // The finished minutes are the meeting's own from now on, saved once.
        const auto minutesSaves = [&] {
            QStringList saved;
            for (const auto& request : rig.server.requests("PATCH", "/history/m-1"))
                if (const QJsonObject fields = request.json().toObject(); fields.contains("minutes"))
                    saved.append(fields.value("minutes").toString());
            return saved;
        };
        QTRY_COMPARE(minutesSaves().size(), 1);
        QCOMPARE(minutesSaves().first(), meeting.minutes().text());
        // The page reads the dialog's choice from the one writer: no second copy of it.
        QCOMPARE(meeting.format(), meeting.writer()->format());
        QVERIFY(meeting.format().has_value());
    }

    // The page as the app builds it, for a meeting shared with the user: its people come from the service, the
    // lock is taken and given back there, the analysis goes through the job client, and Save opens the save sheet.
    void sharedMeetingPeopleLockAnalysisAndSave()
    {
        ServicesRig rig;
        standin::installLibraryRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        standin::installTranscriptionRoutes(rig.server);
        standin::installSharingRoutes(rig.server);
        standin::setHistory(rig.server, oneMeeting("m-2", "Audit"));
        standin::setMeetingSharing(rig.server, "m-2", sharedWithYou());
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        services.model().consent().accept();
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget(makeMeetingPage(
            services, dialogs, TranscriptRef{QStringLiteral("m-2"), std::nullopt, std::nullopt, std::nullopt}));
        auto* page = qobject_cast<MeetingPage*>(widget.get());
        QVERIFY(page);
        widget->resize(1100, 800);
        widget->show();
        MeetingModel& meeting = page->model();
        QTRY_VERIFY(meeting.result().has_value());
        QTRY_COMPARE(page->sharingLine(), QStringLiteral("Shared with you by Amara Obi \u00B7 you can edit"));
        QVERIFY(page->peopleBar());

        // Analysis: the summary and the items come from the service and are saved to the meeting.
        meeting.analyze();
        QTRY_COMPARE(meeting.result()->summary, std::optional<QString>(QStringLiteral("Summary of Audit")));
        QTRY_VERIFY(!meeting.analyzing());
        QCOMPARE(rig.server.count("POST", "/analyze"), 1);

        // The page's people store is the service's: the lock of a shared meeting is taken and given back there.
        MeetingPeople* people = page->state().people();
        QVERIFY(people);
        QVERIFY(await(people->beginEditing()));
        QCOMPARE(rig.server.count("POST", "/history/m-2/lock"), 1);
        await(people->endEditing());
        QCOMPARE(rig.server.count("DELETE", "/history/m-2/lock"), 1);

        // Save opens the save sheet over this meeting.
        QVERIFY(!page->saveButton()->isHidden());
        page->saveButton()->click();
        QVERIFY(dialogs.isOpen());
    }

    // Signing out and quitting while the minutes are open for editing: the lock is given back first, with the token
    // still good, and the session or the program ends after.
    void theLockIsGivenBackBeforeTheSessionOrTheProgramEnds_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("sign out") << false;
        QTest::newRow("quit") << true;
    }
    void theLockIsGivenBackBeforeTheSessionOrTheProgramEnds()
    {
        QFETCH(bool, quit);
        ServicesRig rig;
        standin::installLibraryRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        standin::installSharingRoutes(rig.server);
        standin::setHistory(rig.server, oneMeeting("m-4", "Audit"));
        standin::setMeetingSharing(rig.server, "m-4", sharedWithYou());
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget;
        MeetingPage* page = openMinutesPage(services, dialogs, QStringLiteral("m-4"), widget);
        QVERIFY(page);
        QTRY_VERIFY(page->model().result().has_value());
        QTRY_VERIFY(page->state().people()->data().has_value());
        // As Edit does (this build has no editor page).
        QVERIFY(await(page->state().people()->beginEditing()));
        page->model().setEditing(true);
        QCOMPARE(rig.server.count("POST", "/history/m-4/lock"), 1);

        const auto released = [&] { return rig.server.count("DELETE", "/history/m-4/lock"); };
        if (quit) {
            BoardlynApp app(services, false);
            int releasedAtQuit = -1;
            app.setQuitAction([&] { releasedAtQuit = released(); });
            app.requestQuit();
            QTRY_COMPARE(releasedAtQuit, 1);
        } else {
            services.model().signOut();
            QTRY_VERIFY(!services.auth().state().isSignedIn());
            QCOMPARE(released(), 1);
        }
        QCOMPARE(rig.server.requests("DELETE", "/history/m-4/lock").at(0).header("Authorization"),
                 QByteArray("Bearer token-u1"));
        QVERIFY(!rig.server.data().value("sharing.locks").toObject().contains("m-4"));
    }

    // However the session or the program ends, the editor's last edits and the lock's release reach the service
    // first, while the token still works, within the limit of that wait, though the service answers them late: also
    // when the page was left or the editor closed just before (their save and release are then on their way), and
    // when the end comes from the desktop (the session manager's quit, SIGTERM).
    void theLastSaveAndTheLockReachTheServiceBeforeTheEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("before");
        for (const char* before : {"", "page left", "editor closed"})
            for (const char* end : {"sign out", "quit", "logout", "sigterm"})
                QTest::addRow("%s%s%s", before, *before ? ", then " : "", end) << end << before;
    }
    void theLastSaveAndTheLockReachTheServiceBeforeTheEnd()
    {
        QFETCH(QString, end);
        QFETCH(QString, before);
        constexpr int kLateMs = 300;
        ServicesRig rig;
        const SharedMinutes world = sharedMinutes(rig, "m-6", QStringLiteral("# Minutes\n\nPresent: the board."));
        AppServices& services = *world.services;
        FakeEditorEngine* pages = world.pages;
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget;
        MeetingPage* page = openMinutesPage(services, dialogs, QStringLiteral("m-6"), widget);
        QVERIFY(page);
        QTRY_VERIFY(page->state().people()->data().has_value());
        page->state().edit();
        QTRY_VERIFY(page->model().editing());
        std::unique_ptr<QWidget> window(makeMinutesWordWindow(services, page->model()));
        QVERIFY(window);
        window->resize(1000, 700);
        window->show();
        auto* word = qobject_cast<MinutesWord*>(page->model().editor());
        QVERIFY(word);
        QTRY_COMPARE(word->status(), MinutesEditor::Status::ready);
        // The user's last edit, which the page saves when asked to.
        pages->page->markdown = QStringLiteral("# Minutes\n\nThe last words");
        const QString link = MinutesCache::documentLink(page->model().documentKey(), QStringLiteral("Audit.docx"));
        QPointer<MinutesWord> target(word);
        pages->page->saving = [target, link]() -> QCoro::Task<void> {
            if (!target)
                co_return;
            QCoro::Task<void> saving = target->bridge().onSave("PK-last", link);
            co_await saving;
        };
        const auto saved = [&] {
            const QList<standin::Request> patches = rig.server.requests("PATCH", "/history/m-6");
            return !patches.isEmpty()
                && patches.last().json().toObject().value("minutes").toString()
                == QStringLiteral("# Minutes\n\nThe last words");
        };
        const auto released = [&] { return rig.server.count("DELETE", "/history/m-6/lock"); };
        QPointer<MeetingPageState> state(&page->state());
        rig.server.answerLate("PATCH", "/history/m-6", kLateMs);
        rig.server.answerLate("DELETE", "/history/m-6/lock", kLateMs);
        if (before == QLatin1String("page left")) {
            window.reset();
            widget.reset();
        } else if (before == QLatin1String("editor closed")) {
            QTest::mouseClick(qobject_cast<MinutesWordWindow*>(window.get())->backButton(), Qt::LeftButton);
        }

        bool savedAtEnd = false;
        int releasedAtEnd = -1;
        QElapsedTimer waited;
        qint64 waitedMs = -1;
        const auto ended = [&] {
            waitedMs = waited.elapsed();
            savedAtEnd = saved();
            releasedAtEnd = released();
        };
        waited.start();
        if (end == QLatin1String("sign out")) {
            QObject::connect(&services.auth(), &AuthService::stateChanged, &services.auth(),
                             [&](const AuthState& state) {
                                 if (!state.isSignedIn() && releasedAtEnd < 0)
                                     ended();
                             });
            services.model().signOut();
            QTRY_VERIFY(!services.auth().state().isSignedIn());
        } else {
            // The program's own event loop: it must not end before the last work has.
            BoardlynApp app(services, false);
            QEventLoop program;
            app.setQuitAction([&] {
                ended();
                program.quit();
            });
            if (end == QLatin1String("quit")) {
                QTimer::singleShot(0, &app, [&app] { app.requestQuit(); });
            } else if (end == QLatin1String("logout")) {
                // What the session manager's end of the session comes to.
                QTimer::singleShot(0, &app, [] {
                    QEvent quit(QEvent::Quit);
                    QCoreApplication::sendEvent(qApp, &quit);
                });
            } else {
                app.quitOnTermination();
                QTimer::singleShot(0, &app, [] { ::raise(SIGTERM); });
            }
            QTimer::singleShot(10000, &program, &QEventLoop::quit);
            program.exec();
        }
        QVERIFY(savedAtEnd);
        QCOMPARE(releasedAtEnd, 1);
        QVERIFY2(waitedMs < services.lastWork().limit().count(), qPrintable(QString::number(waitedMs)));
        QCOMPARE(rig.server.requests("DELETE", "/history/m-6/lock").at(0).header("Authorization"),
                 QByteArray("Bearer token-u1"));
        // A page still open goes while the services it saves through are there.
        window.reset();
        widget.reset();
        QTRY_VERIFY(!state);
    }

    // The session or the program ends while Edit, the lock taken, still reads the minutes (answered late): Edit said
    // it waits and a second press started nothing; the lock goes back, answered while the token still works, within
    // the limit, and the read that comes after opens no editor.
    void anEditStillReadingTheMinutesGivesTheLockBackBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("quit") << true;
        QTest::newRow("sign out") << false;
    }
    void anEditStillReadingTheMinutesGivesTheLockBackBeforeTheEnd()
    {
        QFETCH(bool, quit);
        ServicesRig rig;
        const SharedMinutes world = sharedMinutes(rig, "m-8", QStringLiteral("# Minutes\n\nPresent: the board."));
        AppServices& services = *world.services;
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget;
        MeetingPage* page = openMinutesPage(services, dialogs, QStringLiteral("m-8"), widget);
        QVERIFY(page);
        QTRY_VERIFY(page->model().result().has_value());
        QTRY_VERIFY(page->state().people()->data().has_value());
        auto* edit = qobject_cast<DSButton*>(page->minutesTab()->editButton());
        QVERIFY(edit && edit->isEnabled());
        const QString lock = QStringLiteral("/history/m-8/lock");
        int readsAnswered = 0;
        QList<int> releases; // the statuses the lock's releases were answered with
        QObject watching; // goes before what it writes to
        connect(&rig.server, &standin::StandIn::replySent, &watching, [&](const standin::Request& request, int status) {
            if (request.method == "GET" && request.path() == "/history/m-8")
                ++readsAnswered;
            if (request.method == "DELETE" && request.path() == lock.toUtf8())
                releases.append(status);
        });
        const int reads = rig.server.count("GET", QStringLiteral("/history/m-8"));
        rig.server.answerLate("GET", QStringLiteral("/history/m-8"), 800);

        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_COMPARE(rig.server.count("GET", QStringLiteral("/history/m-8")), reads + 1);
        QCOMPARE(rig.server.count("POST", lock), 1);
        QCOMPARE(edit->title(), QStringLiteral("Opening the latest minutes\u2026"));
        QVERIFY(!edit->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(repliesHandled(services.network(), rig.server.baseUrl()));
        QCOMPARE(rig.server.count("POST", lock), 1);
        QCOMPARE(rig.server.count("GET", QStringLiteral("/history/m-8")), reads + 1);
        QCOMPARE(edit->title(), QStringLiteral("Opening the latest minutes\u2026"));
        QCOMPARE(readsAnswered, 0);

        QList<int> releasedAtEnd{-1};
        QElapsedTimer waited;
        qint64 waitedMs = -1;
        const auto ended = [&] {
            waitedMs = waited.elapsed();
            releasedAtEnd = releases;
        };
        waited.start();
        const std::unique_ptr<BoardlynApp> app = endTheSession(services, quit, &watching, ended);
        QTRY_VERIFY(waitedMs >= 0);
        QCOMPARE(releasedAtEnd, QList<int>{204});
        QVERIFY2(waitedMs < services.lastWork().limit().count(), qPrintable(QString::number(waitedMs)));
        QCOMPARE(rig.server.requests("DELETE", lock).at(0).header("Authorization"), QByteArray("Bearer token-u1"));
        QVERIFY(!rig.server.data().value("sharing.locks").toObject().contains("m-8"));
        QTRY_COMPARE(readsAnswered, 1);
        QVERIFY(repliesHandled(services.network(), rig.server.baseUrl()));
        QVERIFY(!page->model().editing());
        QCOMPARE(rig.server.count("POST", lock), 1);
    }

    // The session or the program ends right after a tick whose save is answered late: the end waits for it, within
    // the limit, and the service keeps the item done.
    void aTickJustBeforeTheEndReachesTheService_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("quit") << true;
        QTest::newRow("sign out") << false;
    }
    void aTickJustBeforeTheEndReachesTheService()
    {
        QFETCH(bool, quit);
        ServicesRig rig;
        standin::installLibraryRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        standin::installSharingRoutes(rig.server);
        QJsonObject meeting = oneMeeting("m-4", "Audit").at(0).toObject();
        meeting.insert("actionItems", QJsonArray{QJsonObject{{"text", "Send the pack"}, {"id", "a1"}}});
        standin::setHistory(rig.server, QJsonArray{meeting});
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget(makeMeetingPage(
            services, dialogs,
            TranscriptRef{QStringLiteral("m-4"), std::nullopt, std::nullopt, QStringLiteral("actions")}));
        auto* page = qobject_cast<MeetingPage*>(widget.get());
        QVERIFY(page);
        widget->resize(1100, 800);
        widget->show();
        QTRY_VERIFY(page->model().result().has_value());
        QTRY_COMPARE(page->actionsTab()->checkBoxes().size(), 1);
        QList<int> saves; // the statuses the saves were answered with
        QObject watching; // goes before what it writes to
        connect(&rig.server, &standin::StandIn::replySent, &watching, [&](const standin::Request& request, int status) {
            if (request.method == "PATCH" && request.path() == "/history/m-4")
                saves.append(status);
        });
        rig.server.answerLate("PATCH", QStringLiteral("/history/m-4"), 800);
        QTest::mouseClick(page->actionsTab()->checkBoxes().at(0), Qt::LeftButton);
        QTRY_COMPARE(rig.server.count("PATCH", QStringLiteral("/history/m-4")), 1);

        QList<int> savedAtEnd{-1};
        QElapsedTimer waited;
        qint64 waitedMs = -1;
        const auto ended = [&] {
            waitedMs = waited.elapsed();
            savedAtEnd = saves;
        };
        waited.start();
        const std::unique_ptr<BoardlynApp> app = endTheSession(services, quit, &watching, ended);
        QTRY_VERIFY(waitedMs >= 0);
        QCOMPARE(savedAtEnd, QList<int>{204});
        QVERIFY2(waitedMs < services.lastWork().limit().count(), qPrintable(QString::number(waitedMs)));
        const QJsonObject stored = standin::history(rig.server).at(0).toObject();
        QVERIFY(stored.value("actionItems").toArray().at(0).toObject().value("done").toBool());
    }

    // In the window, two changes of the action items, the second waiting its turn behind the first's save, which the
    // service answers late; the page is left at once, by Back or by History. Both changes reach the service, each
    // once and the second after the first's answer, and the meeting opened again shows them, also when it is opened
    // again at once; a quit or a sign-out just after the leave waits for them within its limit.
    void aChangeWaitingItsTurnIsSentWhenThePageIsLeft_data()
    {
        QTest::addColumn<bool>("owner"); // the second change gives the second item an owner, else ticks it
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("then");
        for (const bool owner : {false, true})
            for (const char* leave : {"Back", "History"})
                QTest::addRow("a tick, then %s; %s", owner ? "an owner" : "a tick", leave)
                    << owner << leave << "opened again once saved";
        for (const char* then : {"opened again at once", "quit", "sign out"})
            QTest::addRow("a tick, then a tick; Back, then %s", then) << false << "Back" << then;
    }
    void aChangeWaitingItsTurnIsSentWhenThePageIsLeft()
    {
        QFETCH(bool, owner);
        QFETCH(QString, leave);
        QFETCH(QString, then);
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        standin::setTeam(rig.server,
                         QJsonObject{{"role", "owner"}, {"org_id", "o-1"}, {"name", "Obi & Co"}, {"active", true}});
        QJsonObject meeting = oneMeeting("m-7", "Audit").at(0).toObject();
        meeting.insert("actionItems",
                       QJsonArray{QJsonObject{{"text", "Send the pack"}, {"id", "a1"}},
                                  QJsonObject{{"text", "Book the room"}, {"id", "a2"}}});
        standin::setHistory(rig.server, QJsonArray{meeting});
        const QJsonObject mate{{"user_id", "u-7"}, {"name", "Ann Lee"}, {"email", "a@x"}, {"team_access", "edit"}};
        standin::setMeetingSharing(
            rig.server, "m-7",
            QJsonObject{{"access", "owner"},
                        {"owner", QJsonObject{{"user_id", "u1"}, {"name", "Ada Lee"}, {"you", true}}},
                        {"people", QJsonArray{}},
                        {"teammates", QJsonArray{mate}}});
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.u1"), true);
        rig.signIn(QStringLiteral("u1"));
        services.model().setSettleInterval(0);
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        AppWindow* window = app.mainWindow();
        QVERIFY(window);
        window->resize(1380, 860);
        auto* main = window->findChild<MainView*>();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(main->pageKind(), QStringLiteral("home"));
        const TranscriptRef ref{QStringLiteral("m-7"), std::nullopt, std::nullopt, QStringLiteral("actions")};
        // Opened as from a card on Home; shown once its items are, with the team read so an owner can be given.
        const auto opened = [&]() -> MeetingPage* {
            services.model().setMeeting(ref);
            MeetingPage* page = nullptr;
            const bool shown = QTest::qWaitFor([&] {
                page = main->findChild<MeetingPage*>();
                return page && page->actionsTab()->checkBoxes().size() == 2 && page->actionsTab()->canAssign()
                    && !services.model().placeSettling();
            });
            return shown ? page : nullptr;
        };
        MeetingPage* page = opened();
        QVERIFY(page);
        ActionsTab* actions = page->actionsTab();
        const QString path = QStringLiteral("/history/m-7");
        int answered = 0;
        QList<int> answeredAtArrival; // how many saves had been answered as each arrived
        QObject watching; // goes before what it writes to
        connect(&rig.server, &standin::StandIn::requestReceived, &watching, [&](const standin::Request& request) {
            if (request.method == "PATCH" && request.path() == path.toUtf8())
                answeredAtArrival.append(answered);
        });
        connect(&rig.server, &standin::StandIn::replySent, &watching, [&](const standin::Request& request, int) {
            if (request.method == "PATCH" && request.path() == path.toUtf8())
                ++answered;
        });
        rig.server.answerLate("PATCH", path, 300);
        QTest::mouseClick(actions->checkBoxes().at(0), Qt::LeftButton);
        QTRY_COMPARE(rig.server.count("PATCH", path), 1);
        if (owner) {
            auto* chip = actions->checkBoxes().at(1)->parentWidget()->findChild<ActionAssignChip*>();
            QVERIFY(chip);
            QTest::mouseClick(chip->button(), Qt::LeftButton);
            QTRY_VERIFY(chip->picker() && chip->picker()->isVisible());
            PlainPress* ann = nullptr;
            for (auto* row : chip->picker()->findChildren<PlainPress*>(QStringLiteral("AssignRow")))
                if (row->accessibleName() == QStringLiteral("Ann Lee"))
                    ann = row;
            QVERIFY(ann);
            QTest::mouseClick(ann, Qt::LeftButton);
            QTRY_VERIFY(!chip->picker());
            // The test's display leaves no window active once a popup has closed, where a desktop gives the window
            // its activation back: Back's key goes to the active window.
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        } else {
            QTest::mouseClick(actions->checkBoxes().at(1), Qt::LeftButton);
        }
        // The second save waits its turn.
        QVERIFY(page->model().savingActionItems());
        QCOMPARE(answered, 0);
        QCOMPARE(rig.server.count("PATCH", path), 1);

        QPointer<MeetingPageState> state(&page->state());
        QPointer<MeetingPage> shown(page);
        if (leave == QLatin1String("Back"))
            QTest::keyClick(window, Qt::Key_BracketLeft, Qt::ControlModifier);
        else
            QTest::mouseClick(main->sidebar()->row(QStringLiteral("History")), Qt::LeftButton);
        QTRY_VERIFY(!shown);
        QCOMPARE(main->pageKind(), leave == QLatin1String("Back") ? QStringLiteral("home") : QStringLiteral("history"));
        QCOMPARE(answered, 0);
        const auto storedItem = [&](int at) {
            return standin::history(rig.server).at(0).toObject().value("actionItems").toArray().at(at).toObject();
        };
        const auto bothStored = [&] {
            return storedItem(0).value("done").toBool()
                && (owner ? storedItem(1).value("owner").toString() == QStringLiteral("Ann Lee")
                          : storedItem(1).value("done").toBool());
        };
        const bool ends = then == QLatin1String("quit") || then == QLatin1String("sign out");
        if (ends) {
            bool storedAtEnd = false;
            int answeredAtEnd = -1;
            QElapsedTimer waited;
            qint64 waitedMs = -1;
            waited.start();
            const std::unique_ptr<BoardlynApp> ending = endTheSession(
                services, then == QLatin1String("quit"), &watching,
                [&] {
                    waitedMs = waited.elapsed();
                    storedAtEnd = bothStored();
                    answeredAtEnd = answered;
                },
                &app);
            QTRY_VERIFY(waitedMs >= 0);
            QVERIFY(storedAtEnd);
            QCOMPARE(answeredAtEnd, 2);
            QVERIFY2(waitedMs < services.lastWork().limit().count(), qPrintable(QString::number(waitedMs)));
        }
        if (then == QLatin1String("opened again at once")) {
            page = opened();
            QVERIFY(page);
        }
        QTRY_COMPARE(answered, 2);
        QCOMPARE(answeredAtArrival, (QList<int>{0, 1}));
        QVERIFY(bothStored());
        QVERIFY(repliesHandled(services.network(), rig.server.baseUrl()));
        // Gone once its saves have ended, having sent nothing more.
        QTRY_VERIFY(!state);
        QCOMPARE(rig.server.count("PATCH", path), 2);
        if (ends)
            return;
        if (then == QLatin1String("opened again once saved")) {
            page = opened();
            QVERIFY(page);
        }
        QTRY_COMPARE(page->actionsTab()->checkBoxes().size(), 2);
        QCOMPARE(page->actionsTab()->checkBoxes().at(0)->accessibleName(), QStringLiteral("Done"));
        if (owner) {
            auto* chip = page->actionsTab()->checkBoxes().at(1)->parentWidget()->findChild<ActionAssignChip*>();
            QVERIFY(chip);
            QVERIFY2(chip->text().startsWith(QStringLiteral("Ann Lee")), qPrintable(chip->text()));
        } else {
            QCOMPARE(page->actionsTab()->checkBoxes().at(1)->accessibleName(), QStringLiteral("Done"));
        }
    }

    // The lock passes to Tunde while the user has the minutes open: from then on nothing the editor does reaches
    // the record (no autosave, no Save, no flush on the way out); the text stays, read-only, with the reason shown.
    void noSaveLeavesAfterTheLockIsLost()
    {
        ServicesRig rig;
        const SharedMinutes world = sharedMinutes(rig, "m-5", QStringLiteral("# Minutes\n\nPresent: the board."));
        AppServices& services = *world.services;
        FakeEditorEngine* pages = world.pages;
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget;
        MeetingPage* page = openMinutesPage(services, dialogs, QStringLiteral("m-5"), widget);
        QVERIFY(page);
        QTRY_VERIFY(page->model().result().has_value());
        QTRY_VERIFY(page->state().people()->data().has_value());
        page->state().edit();
        QTRY_VERIFY(page->model().editing());
        // The window the shell lays over everything while the minutes are edited.
        std::unique_ptr<QWidget> shown(makeMinutesWordWindow(services, page->model()));
        auto* window = qobject_cast<MinutesWordWindow*>(shown.get());
        QVERIFY(window);
        window->resize(1000, 700);
        window->show();
        auto* word = qobject_cast<MinutesWord*>(page->model().editor());
        QVERIFY(word);
        QTRY_COMPARE(word->status(), MinutesEditor::Status::ready);
        QVERIFY(pages->page);

        // Tunde holds it now; the next read of the people says so.
        QJsonObject taken = sharedWithYou();
        taken.insert("editor", QJsonObject{{"user_id", "u-7"}, {"name", "Tunde Bello"}, {"you", false},
                                           {"since", "2026-12-18T09:05:00Z"}});
        standin::setMeetingSharing(rig.server, "m-5", taken);
        auto* people = qobject_cast<MeetingPeopleStore*>(page->state().people());
        QVERIFY(people);
        await(people->refresh());
        QVERIFY(window->lockLostLine().startsWith(QStringLiteral("Tunde Bello is editing these minutes now.")));
        QVERIFY(word->readOnly());
        QVERIFY(pages->page->posted.last().contains(QLatin1String("setReadOnly(readOnly)")));
        const auto saves = [&] { return rig.server.count("PATCH", "/history/m-5"); };
        QCOMPARE(saves(), 0);

        // The page's own save (autosave or Ctrl+S), then Save: nothing goes out.
        pages->page->markdown = QStringLiteral("# Minutes\n\nMine");
        const QString link = MinutesCache::documentLink(page->model().documentKey(), QStringLiteral("Audit.docx"));
        awaitError<UserError>(word->bridge().onSave("PK-mine", link));
        QTest::mouseClick(window->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->model().editing());
        QTRY_VERIFY(people->lockLost().isEmpty()); // editing ended past the flush it skipped
        QVERIFY(repliesHandled(services.network(), rig.server.baseUrl()));
        QCOMPARE(pages->page->saveRuns, 0);
        QCOMPARE(saves(), 0);
        QCOMPARE(rig.server.count("DELETE", "/history/m-5/lock"), 0); // Tunde's lock stays his
    }

    // Amara saved the minutes under her lock while this page showed them: Edit opens her text, not the one this
    // page read, and so does taking the lock back after she had it; what the user saves then builds on hers.
    void editOpensTheMinutesAsTheServiceHasThemNow()
    {
        ServicesRig rig;
        const SharedMinutes world = sharedMinutes(rig, "m-6", QStringLiteral("# Minutes\n\nFirst draft."));
        AppServices& services = *world.services;
        FakeEditorEngine* pages = world.pages;
        AmarasClient amara(rig.server);
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget;
        MeetingPage* page = openMinutesPage(services, dialogs, QStringLiteral("m-6"), widget);
        QVERIFY(page);
        QTRY_VERIFY(page->model().result().has_value());
        QTRY_VERIFY(page->state().people()->data().has_value());
        QCOMPARE(page->model().minutes().text(), QStringLiteral("# Minutes\n\nFirst draft."));
        auto* word = qobject_cast<MinutesWord*>(page->model().editor());
        QVERIFY(word);
        const auto editorWindow = [&] {
            std::unique_ptr<QWidget> shown(makeMinutesWordWindow(services, page->model()));
            shown->resize(1000, 700);
            shown->show();
            return shown;
        };

        amara.editAndSave(QStringLiteral("m-6"), QStringLiteral("# Minutes\n\nAmara's version."));
        QTest::mouseClick(page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_VERIFY(page->model().editing());
        std::unique_ptr<QWidget> window = editorWindow();
        QTRY_COMPARE(word->status(), MinutesEditor::Status::ready);
        QCOMPARE(word->holding(), std::optional<QString>("# Minutes\n\nAmara's version."));
        QCOMPARE(lastDownloaded(rig.server), QStringLiteral("# Minutes\n\nAmara's version."));
        QCOMPARE(page->model().minutes().text(), QStringLiteral("# Minutes\n\nAmara's version."));

        // The lock passes to Amara while the editor is open; she saves and gives it back. The user goes back and
        // presses Edit again.
        QJsonObject taken = sharedWithYou();
        taken.insert(
            "editor",
            QJsonObject{{"user_id", "u-9"}, {"name", "Amara Obi"}, {"you", false}, {"since", "2026-12-18T09:05:00Z"}});
        standin::setMeetingSharing(rig.server, "m-6", taken);
        auto* people = qobject_cast<MeetingPeopleStore*>(page->state().people());
        QVERIFY(people);
        await(people->refresh());
        QVERIFY(word->readOnly());
        amara.editAndSave(QStringLiteral("m-6"), QStringLiteral("# Minutes\n\nAmara's second version."));
        auto* shownWindow = qobject_cast<MinutesWordWindow*>(window.get());
        QVERIFY(shownWindow);
        QTest::mouseClick(shownWindow->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->model().editing());
        window.reset();
        QTRY_VERIFY(people->lockLost().isEmpty());
        await(people->refresh());
        QVERIFY(!people->otherEditor());
        QTest::mouseClick(page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_VERIFY(page->model().editing());
        QVERIFY(!word->readOnly());
        window = editorWindow();
        QTRY_COMPARE(word->holding(), std::optional<QString>("# Minutes\n\nAmara's second version."));
        QTRY_COMPARE(word->status(), MinutesEditor::Status::ready);
        QCOMPARE(lastDownloaded(rig.server), QStringLiteral("# Minutes\n\nAmara's second version."));

        // The user's save goes over her latest text, not under it.
        pages->page->markdown = QStringLiteral("# Minutes\n\nAmara's second version.\n\nAda's note.");
        const QString link = MinutesCache::documentLink(page->model().documentKey(), QStringLiteral("Audit.docx"));
        await(word->bridge().onSave("PK-ada", link));
        const NativeTranscriptHistoryItem stored = await(amara.history.fetch(QStringLiteral("m-6")));
        QCOMPARE(stored.minutes, std::optional<QString>("# Minutes\n\nAmara's second version.\n\nAda's note."));
        QTest::mouseClick(qobject_cast<MinutesWordWindow*>(window.get())->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->model().editing());
    }

    // The team is read after the page opened (a slow first read, or the user joins one): the owner's people bar,
    // its Invite and assigning appear without leaving the page, and go when the user leaves the team.
    void ownMeetingFollowsTheTeam()
    {
        ServicesRig rig;
        standin::installLibraryRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        standin::installTranscriptionRoutes(rig.server);
        standin::installSharingRoutes(rig.server);
        standin::installTeamRoutes(rig.server);
        standin::setTeam(rig.server, QJsonObject{{"role", "owner"}, {"org_id", "o-1"}, {"name", "Obi & Co"},
                                                 {"active", true}});
        standin::setHistory(rig.server, oneMeeting("m-3", "Audit"));
        const QJsonObject mate{{"user_id", "u-7"}, {"name", "Ann Lee"}, {"email", "a@x"}, {"team_access", "edit"}};
        standin::setMeetingSharing(
            rig.server, "m-3",
            QJsonObject{{"access", "owner"}, {"owner", QJsonObject{{"user_id", "u1"}, {"name", "Ada Lee"}, {"you", true}}},
                        {"people", QJsonArray{}}, {"teammates", QJsonArray{mate}}});
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        DeskDialogs dialogs;
        QVERIFY(!services.team().hasTeam());
        std::unique_ptr<QWidget> widget(makeMeetingPage(
            services, dialogs, TranscriptRef{QStringLiteral("m-3"), std::nullopt, std::nullopt, std::nullopt}));
        auto* page = qobject_cast<MeetingPage*>(widget.get());
        QVERIFY(page);
        widget->resize(1100, 800);
        widget->show();
        QTRY_VERIFY(page->model().result().has_value());
        QTRY_VERIFY(page->state().people() && page->state().people()->data().has_value());
        QVERIFY(!page->peopleBar());
        QVERIFY(!page->actionsTab()->canAssign());

        await(services.team().refresh());
        QVERIFY(services.team().hasTeam());
        QTRY_VERIFY(page->peopleBar());
        QVERIFY(page->peopleBar()->inviteButton()->isVisible());
        QVERIFY(page->actionsTab()->canAssign());
        QTest::mouseClick(page->peopleBar()->inviteButton(), Qt::LeftButton);
        QTRY_VERIFY(dialogs.isOpen());
        dialogs.close();

        services.team().clearStatus();
        QTRY_VERIFY(!page->peopleBar());
        QVERIFY(!page->actionsTab()->canAssign());
    }
};

// The editor's web engine reads the font configuration from threads of its own once it has started, with its first
// page: a font the program adds after that changes the configuration under them. Alone in its process, so that no
// test before it has added the program's fonts already.
class EditorFontsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noFontIsAddedOnceTheEditorsEngineRuns()
    {
        ServicesRig rig;
        const SharedMinutes world = sharedMinutes(rig, "m-8", QStringLiteral("# Minutes\n\nFirst draft."));
        std::optional<QStringList> atStart;
        world.pages->making = [&] {
            if (!atStart)
                atStart = QFontDatabase::families();
        };
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget;
        MeetingPage* page = openMinutesPage(*world.services, dialogs, QStringLiteral("m-8"), widget);
        QVERIFY(page);
        QTRY_VERIFY(page->state().people() && page->state().people()->data().has_value());
        QTest::mouseClick(page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_VERIFY(page->model().editing());
        std::unique_ptr<QWidget> window(makeMinutesWordWindow(*world.services, page->model()));
        window->resize(1000, 700);
        window->show();
        auto* word = qobject_cast<MinutesWord*>(page->model().editor());
        QVERIFY(word);
        QTRY_COMPARE(word->status(), MinutesEditor::Status::ready);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(atStart.has_value());

        // The editor window's header has been drawn; any page after it may use any family the program carries.
        for (const QFont& font :
             {Fonts::figtree(13), Fonts::figtreeTabular(13), Fonts::outfit(13), Fonts::newsreader(13)})
            QVERIFY(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Minutes")) > 0);
        QStringList added = QFontDatabase::families();
        for (const QString& family : std::as_const(*atStart))
            added.removeAll(family);
        QVERIFY2(added.isEmpty(), qPrintable(QStringLiteral("added once the engine ran: ") + added.join(u", ")));
    }
};

BOARDLYN_TEST(MinutesHostTest)
BOARDLYN_TEST(EditorFontsTest)
#include "MinutesHostTest.moc"
