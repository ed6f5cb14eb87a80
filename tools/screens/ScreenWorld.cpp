/*
 * Builds the demo services that screens run on and the backdrop that a dialog is shown against.
 * demoOptions() fills the options with in-memory and fake parts, and a caller may replace any of
 * them before AppServices is constructed from them. PanelledDemo::start() does so for the file
 * panels, then signs in on the finished services.
 */
#include "screens/ScreenWorld.h"

#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "auth/AuthService.h"
#include "net/TokenStorage.h"
#include "screens/ScreenRegistry.h"

#include <QDir>
#include <QVBoxLayout>
#include <QWidget>

AppServicesOptions Screens::demoOptions(const QString& name)
{
    AppServicesOptions options;
    options.apiBase = apiBase();
    // The same name gives the same folder: "kit" ends in "boardlyn-screens-kit" on every call.
    options.dataRoot = QDir::tempPath() + QStringLiteral("/boardlyn-screens-") + name;
    options.secrets = std::make_unique<MemorySecretStore>();
    options.preferences = std::make_unique<MemoryPreferences>();
    options.clock = std::make_unique<FakeClock>();
    options.urlOpener = std::make_unique<RecordingUrlOpener>();
    options.filePanels = [](Preferences&) { return std::make_unique<FakeFilePanels>(); };
    return options;
}

void Screens::signInDemo(AppServices& services)
{
    services.tokens().setTokens(QStringLiteral("screens"));
    services.auth().setState(AuthState::authenticated(
        AuthUser{QStringLiteral("demo-user"), QStringLiteral("dana@boardlyn.test"), QStringLiteral("Dana Demo"), true}));
}

void Screens::PanelledDemo::start(const QString& name)
{
    AppServicesOptions options = demoOptions(name);
    // Captures `this`, so the demo must stay at its address for as long as the factory can run.
    options.filePanels = [this](Preferences&) {
        auto made = std::make_unique<FakeFilePanels>();
        // Only a borrowed pointer: the returned unique_ptr owns the panels, and a later call would
        // repoint this to the newer ones.
        panels = made.get();
        return made;
    };
    services = std::make_unique<AppServices>(std::move(options));
    signInDemo(*services);
}

QWidget* Screens::onBackdrop(QWidget* dialog, const QColor& colour, int margin)
{
    auto* backdrop = new QWidget;
    backdrop->setObjectName(QLatin1String(kBackdropName));
    backdrop->setAutoFillBackground(true);
    QPalette palette = backdrop->palette();
    palette.setColor(QPalette::Window, colour);
    backdrop->setPalette(palette);
    auto* layout = new QVBoxLayout(backdrop);
    layout->setContentsMargins(margin, margin, margin, margin);
    // The layout reparents the dialog to the backdrop, so deleting the backdrop deletes both. The
    // alignment keeps the dialog from being stretched to fill the cell.
    layout->addWidget(dialog, 0, Qt::AlignHCenter | Qt::AlignTop);
    return backdrop;
}
