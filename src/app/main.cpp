#include "BuildFeatures.h"
#include "app/AppServices.h"
#include "app/views/BoardlynApp.h"
#include "editor/ModuleEditorEngine.h"
#include "editor/WebEngineStart.h"
#include "net/ServiceAddresses.h"
#include "platform/AppPaths.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/ProgramModules.h"
#include "platform/SingleInstance.h"
#include "platform/views/WidgetFilePanels.h"
#include "ui/BrandIcon.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
// For packagers and the install check: which of the program's modules this copy finds, and where, and the desktop
// entry its windows name.
int checkModules()
{
    const QStringList folders = ProgramModules::folders();
    bool all = true;
    for (const auto& [name, entry] : {std::pair{"boardlyn-editor", "boardlynMakeEditorEngine"},
                                      std::pair{"boardlyn-audio", "boardlynMakeAudioInput"}}) {
        const ProgramModules::Found found = ProgramModules::resolve(folders, QString::fromLatin1(name), entry);
        if (found.entry) {
            std::printf("%s: %s\n", name, qPrintable(found.path));
        } else {
            std::printf("%s: not found\n", name);
            std::fprintf(stderr, "%s\n", qPrintable(found.errors));
            all = false;
        }
    }
    std::printf("desktop entry: %s\n", qPrintable(QGuiApplication::desktopFileName()));
    std::printf("version: %s\n", qPrintable(QCoreApplication::applicationVersion()));
    return all ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    // Before anything can start the web engine: as root it would refuse to run with its sandbox on.
    const std::optional<QByteArray> engineFlags =
        WebEngineStart::chromiumFlags(uint(geteuid()), QProcessEnvironment::systemEnvironment());
    if (engineFlags)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", *engineFlags);

    QCoreApplication::setApplicationName(QStringLiteral("Boardlyn"));
    QCoreApplication::setOrganizationName(QStringLiteral("Boardlyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BOARDLYN_VERSION));
    // The installed desktop entry's name: Wayland matches the windows to it, and the icon bears the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral(BOARDLYN_APP_ID));

    // Asked from a plain terminal (a packager's, the install check's), it needs no display: it answers before any
    // window system is opened.
    if (std::any_of(argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "--check-modules") == 0; })) {
        // Loading the editor's module starts the web engine's start-up hook, which asks for this before any
        // application object; the check draws nothing with it.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QCoreApplication core(argc, argv);
        return checkModules();
    }

    QApplication app(argc, argv);
    QApplication::setWindowIcon(brandIcon(QStringLiteral(BOARDLYN_APP_ID)));

    if (engineFlags)
        qCInfo(lcApp) << "running as root: the web editor starts with its sandbox off, which cannot run as root";

    AppServicesOptions options;
    const QString error = ServiceAddresses::readApiBase(QApplication::arguments(),
                                                        QProcessEnvironment::systemEnvironment(), &options.apiBase);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "boardlyn: %s\n", qPrintable(error));
        return 2;
    }
    // One program per user and data folder, the lock beside the transcription checkpoints: a second launch brings
    // the running window forward and ends.
    const QString dataRoot = AppPaths::defaultRoot();
    SingleInstance instance(AppPaths(dataRoot).transcriptionWorkflows(), dataRoot);
    switch (instance.claim()) {
    case SingleInstance::Claim::Holder:
        break;
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Unreachable:
        std::fprintf(stderr, "boardlyn: already running for this user and data folder, and not answering\n");
        return 1;
    }
    options.dataRoot = dataRoot;
    options.filePanels = [](Preferences& preferences) { return std::make_unique<WidgetFilePanels>(preferences); };
    options.editorEngine = std::make_unique<ModuleEditorEngine>();
    // The window's first frame comes first.
    options.holdRequestsUntilDrawn = AppServicesOptions::kFirstFrameWait;

    AppServices services(std::move(options));
    BoardlynApp boardlyn(services, BOARDLYN_COMPANY_BOOK);
    boardlyn.quitOnTermination();
    QObject::connect(&instance, &SingleInstance::activationRequested, &boardlyn, &BoardlynApp::showMainWindow);
    // The tests that run the program itself say what to open once signed in.
    boardlyn.openAtStart(qEnvironmentVariable("BOARDLYN_OPEN_AT_START"));
    return QApplication::exec();
}
