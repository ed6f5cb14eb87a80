#include "app/AppServices.h"
#include "app/views/BoardlynApp.h"
#include "editor/ModuleEditorEngine.h"
#include "net/ServiceAddresses.h"
#include "platform/Preferences.h"
#include "platform/views/WidgetFilePanels.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Boardlyn"));
    QApplication::setOrganizationName(QStringLiteral("Boardlyn"));
    QApplication::setApplicationVersion(QStringLiteral(BOARDLYN_VERSION));

    AppServicesOptions options;
    const QString error = ServiceAddresses::readApiBase(QApplication::arguments(),
                                                        QProcessEnvironment::systemEnvironment(), &options.apiBase);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "boardlyn: %s\n", qPrintable(error));
        return 2;
    }
    options.filePanels = [](Preferences& preferences) { return std::make_unique<WidgetFilePanels>(preferences); };
    options.editorEngine = std::make_unique<ModuleEditorEngine>();

    AppServices services(std::move(options));
    BoardlynApp boardlyn(services);
    return QApplication::exec();
}
