// The OneDrive button in each of its states and the card open, in an editor-like header, against an in-process
// stand-in playing the identity platform and the drive.
#include "FakeClock.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "StandIn.h"
#include "onedrive/OneDrive.h"
#include "onedrive/views/OneDriveViews.h"
#include "platform/Detached.h"
#include "platform/FileWorkQueue.h"
#include "routes/OneDriveRoutes.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "net/HttpExchange.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Shows the OneDrive button and card in their states by driving a OneDrive object against an
// in-process server, with most states reached through its own calls. DriveWorld starts the server,
// writes the settings and any stored account, and only then constructs the drive and waits for its
// start-up reads. editorHeader puts the host's button into a window header, and the helpers after
// it start a sign-in, save a file or set an error. For the card screens, opened() shows the window
// before opening the card.
enum class Start { fresh, connected, refused, unconfigured };

struct DriveWorld {
    standin::StandIn server;
    const std::unique_ptr<QNetworkAccessManager> networkAccess = makeNetworkAccess();
    QNetworkAccessManager& network = *networkAccess;
    MemorySecretStore secrets;
    RecordingUrlOpener opener;
    // A fixed time keeps the age of the last save the same on every run.
    FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 30), QTimeZone::utc())};
    QTemporaryDir dir;
    FileWorkQueue fileWork;
    // Declared last, so it is destroyed first, ahead of the network, secrets, clock and folder it
    // was given.
    std::unique_ptr<OneDrive> drive;

    explicit DriveWorld(Start start)
    {
        server.start();
        standin::installOneDriveRoutes(server);
        // Read after the server has started, and used for both settings below so that sign-in and
        // drive calls go to this server.
        const QString base = server.baseUrl().toString();
        QJsonObject settings{{QStringLiteral("AUTHORITY"), base + QStringLiteral("/common")},
                             {QStringLiteral("GRAPH"), base + QStringLiteral("/v1.0")}};
        // Leaving out the client id is all that makes the unconfigured case; the two addresses are
        // still written.
        if (start != Start::unconfigured)
            settings.insert(QStringLiteral("CLIENT_ID"), QStringLiteral("11111111-2222-3333-4444-555555555555"));
        write(dir.filePath(QStringLiteral("OneDrive.json")), QJsonDocument(settings).toJson());
        // Connected and refused are seeded alike. What sets the refused case apart is the save
        // that notUpdated() makes afterwards.
        if (start == Start::connected || start == Start::refused) {
            // Forty minutes before the fixed 10:30, so 09:50, in Unix seconds less a constant
            // offset.
            const double updated = double(clock.now().addSecs(-40 * 60).toSecsSinceEpoch()) - 978307200.0;
            // QFile does not create folders, so without this the account file could not be opened
            // for writing.
            QDir().mkpath(dir.filePath(QStringLiteral("OneDrive")));
            // The item's key is the one the host's fileKey gives and the user is the one passed to
            // setAppUser below; change them together. Fixed format with no decimals writes the
            // time as plain digits, where the default format could shorten it to an exponent and
            // lose the minutes.
            write(dir.filePath(QStringLiteral("OneDrive/onedrive.json")),
                  QStringLiteral(R"({"account":{"email":"dana.demo@outlook.test","name":"Dana Demo","personal":true},)"
                                 R"("items":{"meeting-1":{"id":"A1","name":"Board meeting - March.docx",)"
                                 R"("webUrl":"https://onedrive.live.com/?id=A1","updatedAt":%1}},"user":"demo-user"})")
                      .arg(updated, 0, 'f', 0)
                      .toUtf8());
            auto writing = secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-screens"));
            // A constructor cannot co_await, so the write runs as a detached task tied to the
            // server object.
            detached(&server, std::move(writing), "screens secret");
        }
        drive = std::make_unique<OneDrive>(OneDrive::Parts{network, secrets, opener, clock,
                                                           dir.filePath(QStringLiteral("OneDrive")),
                                                           dir.filePath(QStringLiteral("OneDrive.json")), fileWork});
        drive->setAppUser(QStringLiteral("demo-user"));
        // Callers get a drive that has finished reading its files, so the first picture is not of
        // a half-restored state.
        Screens::settle([this] { return drive->restored(); }, "the OneDrive start-up reads");
    }

    // Does nothing when the file cannot be opened, so the folder must exist beforehand.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// Plain pointers that own nothing. The world has to outlive the window, because the host works on
// the world's drive and clock.
struct Shown {
    QWidget* window;
    OneDriveHost* host;
    DriveWorld* world;
};

// An editor-window header with the button at its right and the card over the window.
Shown editorHeader(Start start)
{
    auto* world = new DriveWorld(start); // lives as long as the screen tool
    auto* window = new QWidget;
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Palette::white);
    window->setPalette(palette);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(window);
    header->setFixedHeight(qRound(pt(60)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(qRound(pt(20)), 0, qRound(pt(20)), 0);
    row->setSpacing(qRound(pt(12)));
    row->addWidget(kitLine(QStringLiteral("Minutes"), Fonts::figtree(15, QFont::DemiBold), Palette::ink, header));
    // The stretch of 1 gives this title the spare width, which pushes "Saved" and the button to
    // the right edge.
    row->addWidget(kitLine(QStringLiteral(" \u00B7 Board meeting: March"), Fonts::figtree(15), Palette::muted, header), 1);
    row->addWidget(kitLine(QStringLiteral("Saved"), Fonts::figtree(14), Palette::teal, header));
    OneDriveHost::Sources sources;
    // The same key as the stored item, so in the connected case the host finds this meeting
    // already saved.
    sources.fileKey = [] { return std::optional<QString>(QStringLiteral("meeting-1")); };
    sources.fileName = [] { return QStringLiteral("Board meeting: March"); };
    auto* host = new OneDriveHost(*world->drive, world->clock, *window, std::move(sources));
    row->addWidget(host->button());
    column->addWidget(header);
    auto* rule = new QWidget(window);
    // The button screens are 61 high to take in the header and this one-pixel line, given that
    // pt(60) comes to 60.
    rule->setFixedHeight(1);
    // A plain child widget does not paint its palette's window colour unless this is on; the line
    // would be invisible.
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, Palette::line);
    rule->setPalette(rulePalette);
    column->addWidget(rule);
    auto* page = new QWidget(window);
    page->setAutoFillBackground(true);
    QPalette pagePalette = page->palette();
    pagePalette.setColor(QPalette::Window, Palette::canvas);
    page->setPalette(pagePalette);
    column->addWidget(page, 1);
    return {window, host, world};
}

// The window is sized, shown and given an idle turn before the card opens, so the card meets a
// window that already has its geometry. The second idle turn lets the card itself appear.
QWidget* opened(Shown shown)
{
    shown.window->resize(1000, 620);
    shown.window->show();
    Screens::idle();
    shown.host->binding().setOpen(true);
    Screens::idle();
    return shown.window;
}

// The sign-in is started but not awaited. The function returns as soon as the drive reports that
// it is connecting, which catches the button midway.
Shown connecting()
{
    Shown shown = editorHeader(Start::fresh);
    OneDrive* drive = shown.world->drive.get();
    detached(drive, drive->signIn(), "screens sign-in");
    Screens::settle([drive] { return drive->connecting(); }, "the OneDrive sign-in");
    return shown;
}

// The stored account makes the drive try the save, and the wait ends once it asks for a new
// sign-in. The button then shows a save that did not get through.
Shown notUpdated()
{
    Shown shown = editorHeader(Start::refused);
    OneDrive* drive = shown.world->drive.get();
    drive->save(QStringLiteral("meeting-1"), QStringLiteral("Board meeting: March"), QByteArray("PK-minutes"));
    Screens::settle([drive] { return drive->needsSignIn(); }, "the refused OneDrive save");
    return shown;
}

// The message is set directly on the binding, so no sign-in is run for this state.
Shown notConnected()
{
    Shown shown = editorHeader(Start::fresh);
    shown.host->binding().setConnectError(QStringLiteral("You didn\u2019t allow Boardlyn to save to your OneDrive."));
    return shown;
}

} // namespace

BOARDLYN_SCREEN("onedrive-button-save", [] { return editorHeader(Start::fresh).window; }, QSize(1000, 61))
BOARDLYN_SCREEN("onedrive-button-connecting", [] { return connecting().window; }, QSize(1000, 61))
BOARDLYN_SCREEN("onedrive-button-connected", [] { return editorHeader(Start::connected).window; }, QSize(1000, 61))
BOARDLYN_SCREEN("onedrive-button-not-updated", [] { return notUpdated().window; }, QSize(1000, 61))
BOARDLYN_SCREEN("onedrive-button-not-connected", [] { return notConnected().window; }, QSize(1000, 61))
BOARDLYN_SCREEN("onedrive-button-not-configured", [] { return editorHeader(Start::unconfigured).window; }, QSize(1000, 61))
BOARDLYN_SCREEN("onedrive-card-connected", [] { return opened(editorHeader(Start::connected)); }, QSize(1000, 620))
BOARDLYN_SCREEN("onedrive-card-not-updated", [] { return opened(notUpdated()); }, QSize(1000, 620))
BOARDLYN_SCREEN("onedrive-card-not-connected", [] { return opened(notConnected()); }, QSize(1000, 620))
