#include "app/views/BoardlynApp.h"
#include "net/ServiceAddresses.h"
#include "platform/FilePanels.h"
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

    const QString error = ServiceAddresses::applyApiOverride(QApplication::arguments(),
                                                             QProcessEnvironment::systemEnvironment());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "boardlyn: %s\n", qPrintable(error));
        return 2;
    }

    WidgetFilePanels panels(Preferences::shared());
    FilePanels::setShared(&panels);

    BoardlynApp boardlyn;
    const int status = QApplication::exec();
    return status == 0 ? 0 : status;
}
