// boardlyn-standin: the local stand-in of the Boardlyn service, for scripts/run and screenshots.
#include "StandIn.h"
#include "Seed.h"
#include "routes/Routes.h"

#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Documents are laid out with Qt's fonts, which need a GUI application; it never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable above has to be set before
    // it.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the Boardlyn service"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Data to start with: demo or empty."),
                                        QStringLiteral("name"), QStringLiteral("empty"));
    const QCommandLineOption todayOption(QStringLiteral("today"),
                                         QStringLiteral("The day company records are read against (YYYY-MM-DD; default: today)."),
                                         QStringLiteral("day"));
    parser.addOption(portOption);
    parser.addOption(seedOption);
    parser.addOption(todayOption);
    // Answers --help and refuses unknown options by ending the process itself, so the code below
    // sees only options declared above.
    parser.process(app);

    standin::StandIn server;
    standin::installServiceRoutes(server);
    // The day is set before any data is seeded and before the server listens, so no request is
    // answered against another one.
    if (parser.isSet(todayOption)) {
        const QDate today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
        if (!today.isValid()) {
            std::fprintf(stderr, "boardlyn-standin: --today wants a day as YYYY-MM-DD\n");
            // Exit code 2 stands for a bad argument, 1 further down for a port that could not be
            // opened.
            return 2;
        }
        standin::setRecordsToday(server, today);
    }
    const QString seed = parser.value(seedOption);
    if (seed == QLatin1String("demo"))
        standin::seedDemo(server);
    else if (seed != QLatin1String("empty")) {
        std::fprintf(stderr, "boardlyn-standin: unknown seed \"%s\"\n", qPrintable(seed));
        return 2;
    }
    if (!server.start(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "boardlyn-standin: cannot listen on port %s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    // Printed only after start() has succeeded: with port 0 the port is not known earlier, and the
    // line tells the caller where to connect.
    std::printf("boardlyn-standin listening on %s\n", qPrintable(server.baseUrl().toString()));
    // Standard output is buffered when it goes to a pipe, and exec() below keeps running, so
    // without the flush a waiting script might not see the address.
    std::fflush(stdout);
    return QGuiApplication::exec();
}
