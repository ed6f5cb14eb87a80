// boardlyn-screens: renders every registered screen to <out>/<name>.png, offscreen.
#include "Seed.h"
#include "StandIn.h"
#include "editor/views/WebEditorEngine.h"
#include "net/ServiceAddresses.h"
#include "screens/ScreenAccess.h"
#include "screens/ScreenLayout.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "ui/AppStyle.h"
#include "ui/Fonts.h"
#include "ui/Motion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>

QList<Screens::Entry>& Screens::registry()
{
    static QList<Entry> entries;
    return entries;
}

QUrl Screens::apiBase()
{
    QUrl base;
    ServiceAddresses::readApiBase({}, QProcessEnvironment::systemEnvironment(), &base);
    return base;
}

namespace {
// Offscreen, Qt's screen is 800×800 and a sheet shown at its own size is cut to fit it: the screens render on a
// desktop-sized one instead.
bool useDesktopScreen(QTemporaryFile& config)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    if (!config.open())
        return false;
    config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    QTemporaryFile screenConfig(QDir::tempPath() + QStringLiteral("/boardlyn-screens-XXXXXX.json"));
    if (!useDesktopScreen(screenConfig) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareEditorEngine();
    QApplication app(argc, argv);
    // The program's own style, so the stock controls look as they do in the program.
    QApplication::setStyle(new AppStyle);
    // A still shows where motion ends: a dialog fading in over its page would be caught transparent.
    Motion::setAnimationsEnabled(false);
    // Web views render only on an X server: that pass (scripts/screens runs it under Xvfb) draws just them.
    const bool webViewPass = QGuiApplication::platformName() == QLatin1String("xcb");
    QStringList args = QApplication::arguments();
    // --accessibility walks the screens as a reader and the keyboard meet them instead of drawing them; it runs its
    // own demo stand-in when none is named, so a test needs nothing else.
    const bool walk = args.removeAll(QStringLiteral("--accessibility")) > 0;
    const bool selfTest = args.removeAll(QStringLiteral("--accessibility-self-test")) > 0;
    // --layout [filter] shows the screens of the program's window at its sizes and walks them for cut, covered or
    // sideways-scrolled widgets; --sizes 980x640,1100x760 (or BOARDLYN_LAYOUT_SIZES) picks the sizes, and
    // BOARDLYN_LAYOUT_SHOTS=<folder> draws each state walked.
    const bool layout = args.removeAll(QStringLiteral("--layout")) > 0;
    const bool layoutSelfTest = args.removeAll(QStringLiteral("--layout-self-test")) > 0;
    QString sizesText = qEnvironmentVariable("BOARDLYN_LAYOUT_SIZES");
    if (const qsizetype at = args.indexOf(QStringLiteral("--sizes")); at > 0 && at + 1 < args.size()) {
        sizesText = args.at(at + 1);
        args.remove(at, 2);
    }
    QList<QSize> sizes;
    for (const QString& size : sizesText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList sides = size.trimmed().split(QLatin1Char('x'));
        bool wide = false;
        bool high = false;
        const QSize parsed(sides.value(0).toInt(&wide), sides.value(1).toInt(&high));
        if (sides.size() != 2 || !wide || !high || parsed.isEmpty()) {
            std::fprintf(stderr, "boardlyn-screens: a size is WIDTHxHEIGHT, not \"%s\"\n", qPrintable(size));
            return 2;
        }
        sizes.append(parsed);
    }
    const bool ownStandIn = walk || selfTest || layout || layoutSelfTest;
    std::unique_ptr<standin::StandIn> server;
    if (ownStandIn && qEnvironmentVariableIsEmpty("BOARDLYN_API_URL")) {
        server = std::make_unique<standin::StandIn>();
        standin::installServiceRoutes(*server);
        standin::seedDemo(*server);
        if (!server->start()) {
            std::fprintf(stderr, "boardlyn-screens: the stand-in could not listen\n");
            return 2;
        }
        qputenv("BOARDLYN_API_URL", server->baseUrl().toString().toUtf8());
    }
    // Screens that talk to the service go to the stand-in scripts/screens started (BOARDLYN_API_URL).
    QUrl base;
    const QString error = ServiceAddresses::readApiBase({}, QProcessEnvironment::systemEnvironment(), &base);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "boardlyn-screens: %s\n", qPrintable(error));
        return 2;
    }
    // The app's own type families, as the app registers them at start, before any screen measures text.
    Fonts::registerOutfitFont();
    Fonts::registerFonts();
    Fonts::applyApplicationFont();
    if (walk || selfTest)
        return Screens::runAccessibility(args.value(1), selfTest);
    if (layout || layoutSelfTest)
        return Screens::runLayout(args.value(1), sizes, layoutSelfTest);
    const QString out = args.size() > 1 ? args.at(1) : QStringLiteral("screens");
    const QString only = args.size() > 2 ? args.at(2) : QString();
    QDir().mkpath(out);
    int written = 0;
    int otherPass = 0; // matching screens the other pass renders
    QStringList gaveUp; // waits for data that never came: those screens are not what they claim to show
    for (const auto& entry : Screens::registry()) {
        if (!only.isEmpty() && !entry.name.contains(only))
            continue;
        if (entry.webView != webViewPass) {
            ++otherPass;
            continue;
        }
        Screens::setScreen(entry.name);
        QWidget* widget = entry.make();
        if (entry.size.isValid())
            widget->resize(entry.size);
        widget->show();
        // Layouts, fonts and deferred work land before grabbing.
        Screens::idle();
        gaveUp += Screens::takeGaveUp();
        const QString path = out + QLatin1Char('/') + entry.name + QStringLiteral(".png");
        if (!widget->grab().save(path)) {
            std::fprintf(stderr, "boardlyn-screens: could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        ++written;
        delete widget;
    }
    for (const QString& wait : std::as_const(gaveUp))
        std::fprintf(stderr, "boardlyn-screens: failed, as %s never arrived\n", qPrintable(wait));
    return (written > 0 || otherPass > 0) && gaveUp.isEmpty() ? 0 : 1;
}
