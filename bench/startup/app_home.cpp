// The app side of the start-up bench: the whole program with a session an earlier run left behind, against the API
// address given as the only argument, until the home page's first frame.
#include "FirstFrame.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "app/AppServices.h"
#include "app/views/BoardlynApp.h"
#include "app/views/MainView.h"
#include "editor/ModuleEditorEngine.h"
#include "net/TokenStorage.h"
#include "platform/Preferences.h"
#include "platform/views/WidgetFilePanels.h"

#include <QTemporaryDir>
#include <QUrl>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QUrl api = argc > 1 ? QUrl(QString::fromUtf8(argv[1])) : QUrl();
    QApplication::setApplicationName(QStringLiteral("Boardlyn"));
    QApplication::setApplicationVersion(QStringLiteral(BOARDLYN_VERSION));
    AppServicesOptions options;
    options.apiBase = api;
    QTemporaryDir data;
    options.dataRoot = data.path();
    // A session an earlier run left behind, so the first page is home.
    auto secrets = std::make_unique<MemorySecretStore>();
    auto preferences = std::make_unique<MemoryPreferences>();
    TokenStorage stored(*secrets, *preferences);
    stored.setTokens(QStringLiteral("bench-token"), QStringLiteral("bench-refresh"));
    stored.setUser({QStringLiteral("demo-user"), QStringLiteral("dana@boardlyn.test"), QStringLiteral("Dana Demo"), true});
    preferences->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
    options.secrets = std::move(secrets);
    options.preferences = std::move(preferences);
    options.filePanels = [](Preferences& preferences) { return std::make_unique<WidgetFilePanels>(preferences); };
    options.editorEngine = std::make_unique<ModuleEditorEngine>();
    options.holdRequestsUntilDrawn = AppServicesOptions::kFirstFrameWait; // as the program does

    FirstFrame frame([](QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (auto* main = qobject_cast<MainView*>(p))
                return main->pageKind() == QLatin1String("home");
        }
        return false;
    });
    app.installEventFilter(&frame);
    AppServices services(std::move(options));
    BoardlynApp boardlyn(services, false);
    return QApplication::exec();
}

