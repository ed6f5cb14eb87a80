#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/AppModel.h"
#include "app/views/ProfilePageFactory.h"
#include "editor/MinutesCache.h"
#include "net/TokenStorage.h"
#include "onedrive/OneDrive.h"
#include "platform/AppPaths.h"
#include "platform/FileWorkQueue.h"
#include "platform/SecretStore.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileDialogs.h"
#include "profile/views/ProfileParts.h"
#include "routes/Routes.h"
#include "transcription/BackgroundUploadCoordinator.h"
#include "transcription/FileTranscriptionSession.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

using standin::Reply;

namespace {
// Every file under the folder, hidden ones included, relative to it.
QStringList filesUnder(const QString& root)
{
    QStringList found;
    // The filter takes files, not folders, so directories left empty do not appear in the list.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    return found;
}

// Reads through a store of its own rather than the services' one, so the answer does not depend on
// what that object holds in memory.
SecretStore::Status keyringHas(const QString& service, const QString& account)
{
    KeychainSecretStore keyring;
    return await(keyring.read(service, account)).status;
}
} // namespace

class AccountDeletionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Deleted while a transcription of theirs runs: once the dialog has done its work, nothing of that user is left
    // under the data folder and none of their secrets in the keyring.
    void leavesNoFileAndNoSecret()
    {
        ServicesRig rig;
        // The options must be complete before make(), which builds the services from them. The
        // rig's own secrets pointer is cleared because the store it belongs with is replaced here.
        rig.options.secrets = std::make_unique<KeychainSecretStore>();
        rig.secrets = nullptr;
        rig.options.transcriptionStatusInterval = std::chrono::milliseconds(5);
        rig.options.transcriptionUploadPoll = std::chrono::milliseconds(1);
        standin::installAppRoutes(rig.server);
        standin::installProfileRoutes(rig.server);
        standin::installTeamRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        standin::installCaptureRoutes(rig.server);
        standin::installLibraryRoutes(rig.server);
        standin::installTranscriptionRoutes(rig.server);
        standin::transcriptionSettings(rig.server).pollsToComplete = 1'000'000; // the job stays in progress
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("gone"));
        const QString root = services.paths().root();

        // What the areas keep of this user: a OneDrive connection, a cached minutes document, a running transcription.
        SecretStore& keyring = services.secrets();
        QCOMPARE(await(keyring.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("od-refresh"))),
                 SecretStore::Status::Ok);
        QVERIFY(QDir().mkpath(services.paths().oneDrive()));
        QFile kept(services.paths().oneDrive() + QStringLiteral("/onedrive.json"));
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("{}") == 2);
        kept.close();
        // An empty string means the write went well. The document is marked unsaved, and that mark
        // must not keep it from being removed later.
        QCOMPARE(MinutesCache(services.paths().minutes())
                     .write("docx bytes", QStringLiteral("meeting-1"), QStringLiteral("text"),
                            MinutesCache::Mark::unsaved),
                 QString());
        QTemporaryDir picked;
        const QString recording = writeFile(picked, QStringLiteral("board.m4a"), QByteArray(4096, 'a'));
        services.model().consent().accept();
        services.model().recordings().transcribe({recording});
        // A status request shows that the recording is uploaded and the job is running.
        QTRY_VERIFY_WITH_TIMEOUT(rig.server.count("GET", QStringLiteral("/transcribe/status/*")) > 0, 10000);
        QTRY_COMPARE(keyringHas(TokenStorage::secretService, QStringLiteral("jwt_token")), SecretStore::Status::Ok);
        auto* session = qobject_cast<FileTranscriptionSession*>(&services.transcription());
        QVERIFY(session && session->checkpoint());
        // value(0) gives a default part when the list is empty, so a missing job fails the check
        // below instead of reading out of range.
        const std::optional<QString> job = session->checkpoint()->parts.value(0).jobID;
        QVERIFY(job);
        QCOMPARE(services.uploads().uploadState(*job).kind, TranscriptionUploadState::Kind::Succeeded);
        // Without this look beforehand, an empty folder at the end would prove nothing: the files
        // might never have been written.
        const QStringList before = filesUnder(root);
        QVERIFY2(before.filter(QStringLiteral("TranscriptionWorkflows/")).size() >= 2, qPrintable(before.join(' ')));
        QVERIFY(!before.filter(QStringLiteral("Uploads/")).isEmpty());
        QVERIFY(!before.filter(QStringLiteral("Minutes/")).isEmpty());
        QVERIFY(!before.filter(QStringLiteral("OneDrive/")).isEmpty());

        DeskDialogs dialogs;
        std::unique_ptr<DeskProfile> page(static_cast<DeskProfile*>(makeProfilePage(services, dialogs)));
        page->show();
        page->model().open(DeskProfileModel::Page::App);
        QTRY_VERIFY(page->subPage());
        auto* remove = page->subPage()->findChild<PlainPress*>(QStringLiteral("deleteAccountButton"));
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        auto* dialog = qobject_cast<DeleteAccountDialog*>(dialogs.content());
        QVERIFY(dialog);
        // The spy is set up before the click so that a signal sent at once is not missed.
        QSignalSpy removed(&services.model(), &AppModel::accountDataRemoved);
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!removed.isEmpty(), 10000);

        QVERIFY(standin::accountDeleted(rig.server));
        QVERIFY(!services.auth().state().isSignedIn());
        // File work still queued could leave entries behind, so the queue has to finish before the
        // folder is listed.
        QVERIFY(services.fileWork().waitForDone(10000));
        QCOMPARE(filesUnder(root), QStringList());
        // Unlike the files, the secrets are polled for, as their removal may still be under way.
        QTRY_COMPARE(keyringHas(OneDrive::kSecretService, OneDrive::kSecretAccount), SecretStore::Status::NotFound);
        QTRY_COMPARE(keyringHas(TokenStorage::secretService, QStringLiteral("jwt_token")), SecretStore::Status::NotFound);
        QTRY_COMPARE(keyringHas(TokenStorage::secretService, QStringLiteral("refresh_token")),
                     SecretStore::Status::NotFound);
        QCOMPARE(services.transcription().snapshot(), TranscriptionSnapshot());
        // The same job was Succeeded before the click; now the coordinator has no record of it.
        QCOMPARE(services.uploads().uploadState(*job).kind, TranscriptionUploadState::Kind::Missing);
    }
};
BOARDLYN_TEST(AccountDeletionTest)
#include "AccountDeletionTest.moc"
