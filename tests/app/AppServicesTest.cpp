#include "FakeLiveCaptureService.h"
#include "FakeTranscriptionSession.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/AppModel.h"
#include "capture/LiveCaptureService.h"
#include "capture/RoomCaptureService.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "transcription/FileTranscriptionSession.h"
#include "app/views/AppCommands.h"
#include "app/views/AppNotices.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/MainView.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "net/APIClient.h"
#include "net/MinutesAPI.h"
#include "net/PelmarAPI.h"
#include "platform/Detached.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "routes/Routes.h"
#include "sharing/AssignedStore.h"
#include "sharing/SharedMeetingsStore.h"
#include "team/DeskTeam.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/PmButton.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using standin::Reply;

namespace {

// A build without file transcription: idle, starts nothing.
class UnavailableTranscription final : public ProductionTranscriptionSession {
public:
    bool isAvailable() const override { return false; }
    TranscriptionSnapshot snapshot() const override { return {}; }
    void start(const QList<NativeAudioFile>&) override {}
    void restore() override {}
    void cancel() override {}
    void clearCompleted() override {}
    void discard() override {}
    // The co_return makes this empty body a coroutine, so a caller gets a real task that finishes
    // without doing anything and can be awaited like any other.
    QCoro::Task<void> forgetUser(QString) override { co_return; }
};

// The words a shown dialog carries (title and subtitle).
QString dialogText(QWidget* dialog)
{
    // Collects label texts first and accessible names second, one per line, so a caller can search
    // for a notice whichever way the dialog carries it. A null dialog gives an empty string, which
    // makes a later contains() check fail instead of crash.
    QStringList texts;
    if (!dialog)
        return {};
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts.append(label->text());
    for (const QWidget* w : dialog->findChildren<QWidget*>())
        if (!w->accessibleName().isEmpty())
            texts.append(w->accessibleName());
    return texts.join(QLatin1Char('\n'));
}

// A renewal the stand-in hands out for "ann": token "tok-2".
Reply renewalOfAnn()
{
    // The new token differs from the "token-ann" that signing in stores, so the Authorization
    // header of a recorded request tells whether it was sent before or after the renewal.
    return Reply::json(QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-2")},
                                   {QStringLiteral("refreshToken"), QStringLiteral("ref-2")},
                                   {QStringLiteral("user"), QJsonObject{{QStringLiteral("uid"), QStringLiteral("ann")},
                                                                        {QStringLiteral("email"), QStringLiteral("ann@boardlyn.test")},
                                                                        {QStringLiteral("emailVerified"), true}}}});
}

// Awaits a call and notes, once it has ended either way, whether `witness` still existed then.
template<class T>
QCoro::Task<void> noteEnd(QCoro::Task<T> call, QPointer<QObject> witness, QList<bool>* endings)
{
    // A call cut off by teardown ends with an exception, and that has to count as an ending too.
    // Catching it here lets the line after the block run for success and failure alike.
    try {
        co_await call;
    } catch (const std::exception&) {
    }
    // The QPointer turns null when its object is destroyed, so true means the task resumed while
    // the witness still existed. The list is reached through a raw pointer and must outlive the
    // task.
    endings->append(!witness.isNull());
}

// Awaits a call and counts it when it succeeded.
QCoro::Task<void> countSuccess(QCoro::Task<QByteArray> call, int* succeeded)
{
    // A failed call throws out of the co_await and skips the increment, so the counter holds
    // successes only.
    co_await call;
    ++*succeeded;
}

// Finds the button by object name and emits its signal directly, so neither window focus nor a
// mouse position matters. The dialog must not be null. A failed QVERIFY returns from this helper
// only, and the calling test carries on after it.
void click(QWidget* dialog, const QString& button)
{
    auto* pressed = dialog->findChild<PmButton*>(button);
    QVERIFY(pressed);
    Q_EMIT pressed->clicked();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Tests that need services build their own rig, so no state passes
// from one to the next.
class AppServicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds the services with the rig's options left as they are and checks the concrete types by
    // dynamic_cast. Comparing addresses shows that the model uses the very transcription session
    // the services hold, not a second one.
    void shippedWiringHasNoStandIns()
    {
        ServicesRig rig;
        AppServices& services = rig.make();
        QVERIFY(services.capture().isAvailable());
        QVERIFY(services.transcription().isAvailable());
        QVERIFY(dynamic_cast<RoomCaptureService*>(&services.capture()));
        QVERIFY(dynamic_cast<FileTranscriptionSession*>(&services.transcription()));
        QVERIFY(!services.capture().isActive());
        QCOMPARE(&services.model().transcription(), &services.transcription());
        QCOMPARE(services.apiBase(), rig.server.baseUrl());
    }

    // A general API call that meets a 401 has to renew the session, store the new token and repeat
    // itself without the caller noticing. The test sees this from the server's side, through the
    // number of /refresh requests and the token on the last request.
    void clientsRenewThroughTheSessionService()
    {
        ServicesRig rig;
        standin::installAuthRoutes(rig.server);
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        rig.server.script("POST", QStringLiteral("/refresh"), renewalOfAnn());
        // Two replies are scripted for the same path and used in order: the first attempt gets the
        // 401, the repeated one gets the empty object.
        rig.server.script("GET", QStringLiteral("/meetings/x"), Reply::detail(401, "expired"));
        rig.server.script("GET", QStringLiteral("/meetings/x"), Reply::json(QJsonObject{}));
        APIClient& general = services.api();
        // Captures live in the lambda object and not in the coroutine's frame. The temporary
        // lambda lasts to the end of this full expression, so the reference stays usable until
        // await has returned the result.
        const bool sent = await([&general]() -> QCoro::Task<bool> {
            const APIClient::Request request = general.request(QStringLiteral("/meetings/x"), "GET");
            co_await general.send(request);
            co_return true;
        }());
        QVERIFY(sent);
        int renewals = 0;
        for (const auto& request : rig.server.requests())
            renewals += request.path() == "/refresh" ? 1 : 0;
        QCOMPARE(renewals, 1);
        // The last request is the repeated call, so it has to carry the renewed token and not the
        // one from sign-in.
        QCOMPARE(rig.server.requests().last().header("Authorization"), QByteArray("Bearer tok-2"));
    }

    // The row's text selects both the request expected at the server and the client call to make,
    // so a new row needs a branch in each of those places.
    void historyAndExportRenewAnExpiredSession_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("open a meeting") << QStringLiteral("open");
        QTest::newRow("save minutes") << QStringLiteral("save");
        QTest::newRow("export") << QStringLiteral("export");
    }
    // With the access token expired, opening a saved meeting, saving its minutes and exporting it renew the session
    // once and succeed, as every other call does.
    void historyAndExportRenewAnExpiredSession()
    {
        QFETCH(QString, call);
        ServicesRig rig;
        standin::installAuthRoutes(rig.server);
        standin::installLibraryRoutes(rig.server);
        standin::setHistory(rig.server, {QJsonObject{{"id", "h1"}, {"title", "Board"}, {"fileName", "board.m4a"},
                                                     {"createdAt", "2026-01-15T09:30:00Z"}, {"segments", QJsonArray()}}});
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        rig.server.script("POST", QStringLiteral("/refresh"), renewalOfAnn());
        // Each row maps to one request: "open" is GET /history/h1, "save" is PATCH /history/h1 and
        // "export" is POST /export. The same pair is used to script the failure and later to count
        // the attempts.
        const QByteArray method = call == QLatin1String("open") ? "GET" : call == QLatin1String("save") ? "PATCH" : "POST";
        const QString path = call == QLatin1String("export") ? QStringLiteral("/export") : QStringLiteral("/history/h1");
        // The scripted 401 answers the first attempt only. The repeated one falls through to the
        // library routes installed above, which is how "open" can get the title "Board" from the
        // history set up for h1.
        rig.server.script(method, path, Reply::detail(401, QStringLiteral("expired")));

        NativeHistoryService& history = services.history();
        NativeExportService& exporter = services.exporter();
        // Everything the coroutine needs is passed as a parameter, so the text is copied into its
        // frame and the lambda captures nothing. The two services are references and have to
        // outlive the call, which the rig ensures.
        const bool done = await([](QString call, NativeHistoryService& history,
                                   NativeExportService& exporter) -> QCoro::Task<bool> {
            if (call == QLatin1String("open")) {
                QCoro::Task<NativeTranscriptHistoryItem> opening = history.fetch(QStringLiteral("h1"));
                const NativeTranscriptHistoryItem item = co_await opening;
                co_return item.title == QStringLiteral("Board");
            }
            if (call == QLatin1String("save")) {
                QCoro::Task<void> saving = history.saveMinutes(QStringLiteral("h1"), QStringLiteral("Minutes"));
                co_await saving;
                // Saving returns no value, so getting here without an exception is the success.
                co_return true;
            }
            QCoro::Task<QByteArray> exporting = exporter.exportDocument(
                NativeTranscriptionResult{QStringLiteral("job-1"), QStringLiteral("board.m4a")}, QStringLiteral("Board"),
                QStringLiteral("pdf"));
            const QByteArray document = co_await exporting;
            co_return !document.isEmpty();
        }(call, history, exporter));
        QVERIFY(done);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 1);
        const QList<standin::Request> sent = rig.server.requests(method, path);
        // Exactly two attempts are expected, the first with the sign-in token and the second with
        // the renewed one. A third would mean the call was repeated more than once.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer token-ann"));
        QCOMPARE(sent.last().header("Authorization"), QByteArray("Bearer tok-2"));
    }

    // Many calls meet the expired token at once (more than the connections a host gets): the renewal goes out ahead
    // of the calls still queued with the expired token, not behind all of them.
    void renewalGoesAheadOfQueuedCalls()
    {
        // All calls start with the expired token, and they must share one renewal instead of each
        // asking for its own. The order of arrival at the server shows whether that renewal
        // overtook the calls still waiting.
        ServicesRig rig;
        standin::installAuthRoutes(rig.server);
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        rig.server.script("POST", QStringLiteral("/refresh"), renewalOfAnn());
        // Each answer takes a moment, so the calls queue for the host's connections.
        rig.server.route("GET", QStringLiteral("/probe"), [](const standin::Request& request) {
            // The reply depends on the token and not on a scripted order, because with many calls
            // in flight nobody can say which attempt arrives when. Any call with the old token is
            // refused, however late it comes.
            Reply reply = request.header("Authorization") == "Bearer tok-2" ? Reply::json(QJsonObject{})
                                                                            : Reply::detail(401, QStringLiteral("expired"));
            return reply.after(20);
        });
        // Far more than the six connections a host gets, so most calls are still queued when the
        // first 401 comes back.
        constexpr int kCalls = 50;
        int succeeded = 0;
        APIClient& general = services.api();
        for (int i = 0; i < kCalls; ++i)
            detached(this, countSuccess(general.send(general.request(QStringLiteral("/probe"), "GET")), &succeeded),
                     "probe");
        // Keeps the event loop running until all 50 calls have succeeded, so every refused call
        // must have been repeated with the new token before the order is examined.
        QTRY_COMPARE(succeeded, kCalls);

        // Counts the probes that reached the server before the first /refresh. The limit of 18 is
        // three rounds of six connections; a renewal queued behind everything would give a count
        // near 50.
        int expiredBefore = 0;
        for (const standin::Request& request : rig.server.requests()) {
            if (request.path() == "/refresh")
                break;
            expiredBefore += request.path() == "/probe" ? 1 : 0;
        }
        QCOMPARE(rig.server.count("POST", QStringLiteral("/refresh")), 1);
        // Six connections: the renewal waits for the calls already on the wire and a round or two more, not for all.
        QVERIFY2(expiredBefore <= 18, qPrintable(QStringLiteral("%1 expired calls went first").arg(expiredBefore)));
    }

    // The services go with calls of several clients still open: each waiting task resumes while every service still
    // exists (the application model, the last one made, among them), not later inside the network manager's
    // destructor after the objects it resumes into are gone.
    void teardownEndsOpenCallsWhileTheServicesExist()
    {
        // Declared before the rig so that it is destroyed after it. The waiting tasks write into
        // this list while the services are being torn down.
        QList<bool> endings;
        ServicesRig rig;
        standin::installLibraryRoutes(rig.server);
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        // A service that has not answered by the time the program ends.
        const Reply late = Reply::json(QJsonObject{}).after(60'000);
        // The reply is held back for 60,000 ms, far longer than the test runs, so these calls can
        // end only through the teardown.
        rig.server.script("GET", QStringLiteral("/late/general"), late);
        rig.server.script("GET", QStringLiteral("/late/minutes"), late);
        rig.server.script("GET", QStringLiteral("/late/pelmar"), late);
        rig.server.script("GET", QStringLiteral("/history/h9"), late);
        rig.server.script("POST", QStringLiteral("/export"), late);

        // The model serves as witness because it is made last and so goes early: if it still
        // exists when a task resumes, the services made before it do too.
        const QPointer<QObject> model(&services.model());
        APIClient& general = services.api();
        detached(this, noteEnd(general.send(general.request(QStringLiteral("/late/general"), "GET")), model, &endings),
                 "general");
        detached(this, noteEnd(services.minutes().getData(QStringLiteral("late/minutes")), model, &endings), "minutes");
        detached(this, noteEnd(services.pelmar().getData(QStringLiteral("/late/pelmar")), model, &endings), "pelmar");
        detached(this, noteEnd(services.history().fetch(QStringLiteral("h9")), model, &endings), "history");
        detached(this,
                 noteEnd(services.exporter().exportDocument(NativeTranscriptionResult{QStringLiteral("j"), QStringLiteral("f")},
                                                            QStringLiteral("t"), QStringLiteral("pdf")),
                         model, &endings),
                 "export");
        const auto allArrived = [&rig] {
            return rig.server.count("GET", QStringLiteral("/late/*")) == 3 && rig.server.count("GET", QStringLiteral("/history/h9")) == 1
                && rig.server.count("POST", QStringLiteral("/export")) == 1;
        };
        // Waits until the server has seen all five requests, three under /late, one for the
        // history item and one export. Resetting earlier would test calls that had not yet gone
        // out.
        QTRY_VERIFY(allArrived());
        QVERIFY(endings.isEmpty());

        rig.services.reset();
        // Five calls, five entries, each true. No event loop runs between the reset and this line,
        // so a task that was merely scheduled to resume later would be missing from the list.
        QCOMPARE(endings, QList<bool>(5, true));
    }

    // A deleted account leaves nothing of that user in the settings file: neither their consent to AI data sharing
    // nor the book they last worked on. Another user's consent stays.
    void deletedAccountLeavesNoPreferences()
    {
        // Uses a real settings file instead of the memory store, so that the final check is made
        // on what was written to disk.
        ServicesRig rig;
        const QString file = rig.folder.filePath(QStringLiteral("Boardlyn.conf"));
        rig.options.preferences = std::make_unique<SettingsPreferences>(file);
        // The store in the options has just been replaced, so the rig's shortcut to its
        // preferences is cleared and this test goes through services.preferences() instead.
        rig.prefs = nullptr;
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("gone"));
        Preferences& prefs = services.preferences();
        services.model().consent().accept();
        prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.gone"), true);
        // Belongs to a different user, so it shows that the clean-up goes by user and does not
        // wipe every consent key.
        prefs.setValue(QStringLiteral("aiDataSharingAcceptedVersion.other"), 1);
        services.companies().select(QStringLiteral("gone-company"));
        prefs.setValue(OpenBook::preferenceKey, QByteArray(R"({"ownerId":"tunde","role":"viewer"})"));
        const QStringList gone{QStringLiteral("aiDataSharingAcceptedVersion.gone"),
                               QStringLiteral("aiDataSharingAcceptedAt.gone"),
                               QStringLiteral("aiDataSharingDisclosureSeen.gone"), QStringLiteral("bl_book_user"),
                               QStringLiteral("bl_active_company"), QStringLiteral("bl_book")};
        // The keys not written by hand above come from signing in, accepting the consent and
        // selecting a company. Their presence is checked first, because finding them absent at the
        // end would otherwise prove nothing.
        for (const QString& key : gone)
            QVERIFY2(prefs.contains(key), qPrintable(key));

        // The spy is attached before the deletion starts, so the signal is caught even if it is
        // emitted during the call.
        QSignalSpy removed(&services.model(), &AppModel::accountDataRemoved);
        services.accountDeleted();
        QTRY_VERIFY(!removed.isEmpty());
        // The services and their store go first, then a new store opens the same file. The checks
        // therefore see the saved state and not values held in memory.
        rig.services.reset();
        const SettingsPreferences stored(file);
        for (const QString& key : gone)
            QVERIFY2(!stored.contains(key), qPrintable(key));
        QVERIFY(stored.contains(QStringLiteral("aiDataSharingAcceptedVersion.other")));
    }

    // The team and what teammates gave the user go before the client they call through and the network manager,
    // like every other service.
    void storesGoBeforeTheNetwork()
    {
        ServicesRig rig;
        AppServices& services = rig.make();
        // Declared after the rig and so destroyed before it. The services must be reset inside the
        // test body, while the watchers can still append here.
        QStringList gone;
        const auto watch = [&gone](QObject& object, const QString& name) {
            // The name is captured by value because the parameter refers to a temporary that is
            // gone long before the object is destroyed.
            QObject::connect(&object, &QObject::destroyed, [&gone, name] { gone.append(name); });
        };
        watch(services.sharedMeetings(), QStringLiteral("shared meetings"));
        watch(services.assigned(), QStringLiteral("assigned"));
        watch(services.team(), QStringLiteral("team"));
        watch(services.network(), QStringLiteral("network"));
        rig.services.reset();
        QCOMPARE(gone, (QStringList{QStringLiteral("shared meetings"), QStringLiteral("assigned"), QStringLiteral("team"),
                                    QStringLiteral("network")}));
    }

    // The previous user's book state is gone before the model announces the next user.
    void userSwitchCleansUpBeforeTheNextUserLoads()
    {
        ServicesRig rig;
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        services.companies().select(QStringLiteral("ann-company"));
        rig.prefs->setValue(OpenBook::preferenceKey, QByteArray(R"({"ownerId":"ann","role":"owner"})"));

        // The starting values are the opposite of what is expected, so the test also fails if the
        // signal never arrives.
        std::optional<QString> activeSeen = QStringLiteral("unseen");
        bool bookSeen = true;
        QString userSeen;
        // Takes the readings inside the signal handler, at the moment the model announces the
        // user. Reading after sign-in would also pass if the clean-up ran too late.
        connect(&services.model(), &AppModel::authStateChanged, this, [&] {
            userSeen = services.model().authState().user() ? services.model().authState().user()->uid : QString();
            activeSeen = services.companies().activeId();
            bookSeen = rig.prefs->contains(OpenBook::preferenceKey);
        });
        // Ben signs in directly over Ann, with no sign-out between them, so the change of user
        // alone has to trigger the clean-up. The checks follow without waiting, so all of it must
        // happen within this call.
        rig.signIn(QStringLiteral("ben"));
        QCOMPARE(userSeen, QStringLiteral("ben"));
        QCOMPARE(activeSeen, std::nullopt);
        QVERIFY(!bookSeen);
    }

    void pickingARecordingSaysUnavailableAndCopiesNothing()
    {
        ServicesRig rig;
        rig.options.transcription = std::make_unique<UnavailableTranscription>();
        AppServices& services = rig.make();
        AppModel& model = services.model();
        QTemporaryDir picked;
        const QString file = writeFile(picked, QStringLiteral("board.m4a"), QByteArray(1024, 'a'));
        // The panel would hand over this file if it were opened, so an empty list of questions
        // below shows that the request stopped before any panel.
        rig.panels->openPaths = {file};
        rig.signIn(QStringLiteral("ann"));
        model.consent().accept();

        DeskDialogs dialogs;
        // The view is what turns the model's requests into dialogs, so it has to exist before the
        // first request. The dialogs object is declared ahead of it because the view refers to it.
        MainView view(model, services.historyStore(), services.capture(), services.askContext(), services.filePanels(), dialogs);
        QSignalSpy unavailable(&model.recordings(), &PickedRecordings::transcriptionUnavailable);
        QSignalSpy copied(&model.recordings(), &PickedRecordings::recordingsCopied);

        // The menu's Transcribe: told at once, no panel opens.
        model.addTranscribeRequest();
        QVERIFY(dialogs.isOpen());
        QVERIFY(dialogText(dialogs.content()).contains(AppNotices::kTranscriptionUnavailable));
        QVERIFY(rig.panels->asked.isEmpty());
        click(dialogs.content(), QStringLiteral("NoticeOK"));
        QVERIFY(!dialogs.isOpen());

        // Files handed to the model directly: nothing is copied, the user is told.
        model.recordings().transcribe({file});
        QCOMPARE(unavailable.size(), 1);
        QVERIFY(!model.recordings().isCopying());
        QVERIFY(dialogText(dialogs.content()).contains(AppNotices::kTranscriptionUnavailable));
        // The uploads folder does not even exist, which rules out a partial copy as well as a
        // finished one.
        QVERIFY(!QDir(services.paths().uploads()).exists());
        QCOMPARE(copied.size(), 0);
    }

    // Picked recordings open their progress page while they are transcribed, then the finished meeting.
    void pickedRecordingsShowTheirProgressThenTheMeeting()
    {
        ServicesRig rig;
        standin::installTranscriptionRoutes(rig.server);
        // Polling every millisecond instead of at the normal pace keeps the whole upload and
        // transcription short enough for a test.
        rig.options.transcriptionStatusInterval = std::chrono::milliseconds(1);
        rig.options.transcriptionUploadPoll = std::chrono::milliseconds(1);
        AppServices& services = rig.make();
        AppModel& model = services.model();
        QTemporaryDir picked;
        rig.panels->openPaths = {writeFile(picked, QStringLiteral("board_q1.m4a"), QByteArray(4096, 'a'))};
        rig.signIn(QStringLiteral("ann"));
        model.consent().accept();
        DeskDialogs dialogs;
        MainView view(model, services.historyStore(), services.capture(), services.askContext(), services.filePanels(), dialogs);

        model.addTranscribeRequest();
        // The progress page is open only while the job runs, so it is checked here before waiting
        // for the meeting that takes its place.
        QTRY_VERIFY_WITH_TIMEOUT(model.jobOpen(), 10000);
        QCOMPARE(view.pageKind(), QStringLiteral("transcribing"));
        QTRY_VERIFY_WITH_TIMEOUT(model.meeting().has_value(), 10000);
        QVERIFY(!model.jobOpen());
        // The expected title is the file name board_q1.m4a without its extension, with a space for
        // the underscore and a capital first letter.
        QCOMPARE(model.meeting()->title, QStringLiteral("Board q1"));
        QCOMPARE(rig.server.count("POST", QStringLiteral("/transcribe/start-s3/*")), 1);
        QCOMPARE(services.transcription().snapshot().state.kind, NativeTranscriptionState::Kind::Completed);
    }

    void newRecordingSaysUnavailable()
    {
        ServicesRig rig;
        // Replaces the capture service before make(), so the menu request meets a service that
        // cannot record. The outcome must be a notice and a capture that stays inactive.
        rig.options.capture = std::make_unique<UnavailableLiveCapture>();
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        DeskDialogs dialogs;
        MainView view(services.model(), services.historyStore(), services.capture(), services.askContext(), services.filePanels(), dialogs);
        AppCommands::requestFromMenu(services.model(), Section::meetings, &AppModel::addRecordRequest);
        QVERIFY(dialogText(dialogs.content()).contains(AppNotices::kCaptureUnavailable));
        QVERIFY(!services.capture().isActive());
    }

    // A dialog a late task of the previous user opens never shows for the next one.
    void lateDialogOfAnEndedSessionNeverShows()
    {
        ServicesRig rig;
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        AppWindow* window = app.mainWindow();
        QVERIFY(window);
        DeskDialogs& dialogs = window->dialogs();
        // The request is taken while Ann is signed in and stands for her session. Work that opens
        // a dialog later passes it along, so open() can tell that the session has since ended.
        const DeskDialogs::Request annAsked = dialogs.request();
        dialogs.open(AppNotices::notice(QStringLiteral("Ann's"), QStringLiteral("still open")));
        QVERIFY(dialogs.isOpen());

        rig.signIn(QStringLiteral("ben"));
        QVERIFY(!dialogs.isOpen()); // the shown one goes with the session
        // Held in a QPointer so the last check can see the widget's fate: open() takes ownership
        // even when it refuses, and a refused dialog is deleted at once.
        QPointer<QWidget> late = AppNotices::notice(QStringLiteral("Ann's late reply"), QStringLiteral("saved"));
        QCOMPARE(dialogs.open(late, annAsked), DeskDialogs::kNoDialog);
        QVERIFY(!dialogs.isOpen());
        QVERIFY(late.isNull());

        // Ben's own dialogs still show.
        QVERIFY(dialogs.open(AppNotices::notice(QStringLiteral("Ben's"), QStringLiteral("here")), dialogs.request())
                != DeskDialogs::kNoDialog);
        QVERIFY(dialogs.isOpen());
    }

    void quitAsksFirstWhileWorkRuns_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("idle quits at once") << false;
        QTest::newRow("recording asks first") << true;
    }

    void quitAsksFirstWhileWorkRuns()
    {
        QFETCH(bool, recording);
        ServicesRig rig;
        auto capture = std::make_unique<FakeLiveCaptureService>();
        // Keeps a plain pointer before ownership moves to the options, so the test can still drive
        // the capture by hand. It is usable only as long as the services keep the object.
        FakeLiveCaptureService* live = capture.get();
        rig.options.capture = std::move(capture);
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        if (recording) {
            live->setSessionId(QStringLiteral("cap-1"));
            live->setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        }
        BoardlynApp app(services, false);
        int quits = 0;
        app.setQuitAction([&] { ++quits; });
        AppWindow* window = app.mainWindow();
        QVERIFY(window);
        // A shortcut fires only in an active window, so the key press below would be lost without
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->commands()->quit()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(window->commands()->quit()->isEnabled());
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        // Idle, Ctrl+Q quits once and opens no dialog. While recording it quits zero times and the
        // question is open, which is why the rest of the test applies to the recording row only.
        QCOMPARE(quits, recording ? 0 : 1);
        QCOMPARE(window->dialogs().isOpen(), recording);
        if (!recording)
            return;
        click(window->dialogs().content(), QStringLiteral("ConfirmCancel"));
        QCOMPARE(quits, 0);
        QVERIFY(!window->dialogs().isOpen());
        app.requestQuit();
        click(window->dialogs().content(), QStringLiteral("ConfirmAccept"));
        // The recording stops as Stop does; the program ends once it has finished.
        QCOMPARE(live->calls.count(QStringLiteral("stop")), 1);
        // Stop has been requested but the capture has not reported that it is done, so quitting
        // now would cut the recording off.
        QCOMPARE(quits, 0);
        // Reporting the finished phase by hand is what releases the pending quit.
        live->setPhase(LiveCapturePhase::done(QStringLiteral("tr-cap-1")));
        QTRY_COMPARE(quits, 1);
    }

    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        // Each side is the smaller of the preferred and the available length: 1366x740 is below
        // 1380x860 both ways, so the laptop row takes the whole screen.
        QTest::newRow("large screen") << QSize(1920, 1050) << QSize(1380, 860) << QSize(980, 640);
        QTest::newRow("laptop") << QSize(1366, 740) << QSize(1366, 740) << QSize(980, 640);
        // The minimum shrinks as well, from 980x640 to 800x600, because a minimum larger than the
        // screen would force the window past its edges.
        QTest::newRow("tiny") << QSize(800, 600) << QSize(800, 600) << QSize(800, 600);
        // A default QSize is invalid, with both sides -1. It has to give the preferred sizes and
        // not be used as a limit.
        QTest::newRow("unknown") << QSize() << QSize(1380, 860) << QSize(980, 640);
    }

    void windowFitsTheScreen()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QFETCH(QSize, minimum);
        QCOMPARE(AppWindow::fittedSize(available), size);
        QCOMPARE(AppWindow::fittedMinimumSize(available), minimum);
    }
};

BOARDLYN_TEST(AppServicesTest)
#include "AppServicesTest.moc"
