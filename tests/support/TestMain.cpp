/*
 * Runs the registered test classes one after another in a single process and turns their failures
 * into one exit code. Registrars fill the entry list before main() starts; main() then either
 * writes that list to a file or creates and runs the chosen classes. During a run current() points
 * at the class's entry, from which testDataDir() finds its fixtures.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#ifdef BOARDLYN_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication; // core tests link no Widgets
#endif
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstring>
#include <memory>

QList<TestRegistry::Entry>& TestRegistry::entries()
{
    // Built on the first call, because registrars in other source files may run before this file's
    // own statics are set up.
    static QList<Entry> list;
    return list;
}

const TestRegistry::Entry*& TestRegistry::current()
{
    static const Entry* entry = nullptr;
    return entry;
}

namespace {

// The test folder a class's file sits in. The path may be relative (a compiler cache rewrites it), so only its last
// folder counts; the tests' source folder is compiled in.
QString folderOf(const char* file)
{
    // For "tests/net/A.cpp" the inner path is "tests/net" and its last part is "net".
    return QFileInfo(QFileInfo(QString::fromUtf8(file)).path()).fileName();
}

int listClasses(const char* path)
{
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    for (const auto& entry : TestRegistry::entries())
        out.write(QByteArray(entry.name) + ' ' + folderOf(entry.file).toUtf8() + '\n');
    return out.error() == QFile::NoError ? 0 : 2;
}

} // namespace

QString testDataDir()
{
    const TestRegistry::Entry* entry = TestRegistry::current();
    if (!entry)
        qFatal("testDataDir() called outside a test class");
    return QStringLiteral(BOARDLYN_TESTS_SOURCE_DIR "/") + folderOf(entry->file) + QStringLiteral("/data");
}

int main(int argc, char* argv[])
{
    // Before the application: listing needs no display and runs at build time.
    if (argc == 3 && std::strcmp(argv[1], "--list-classes") == 0)
        return listClasses(argv[2]);
    // Qt picks its platform plugin while the application is constructed, so this has to come
    // first; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Boardlyn"));
    TestApplication::setOrganizationName(QStringLiteral("Boardlyn"));

    QStringList args = TestApplication::arguments();
    QString only;
    const qsizetype at = args.indexOf(QStringLiteral("-class"));
    if (at > 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }
    int failures = 0;
    bool ran = false;
    for (const auto& entry : TestRegistry::entries()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        ran = true;
        // Set before make(), so a test's constructor can already read fixtures; cleared before the
        // object is destroyed, so its destructor cannot.
        TestRegistry::current() = &entry;
        std::unique_ptr<QObject> test(entry.make());
        failures += QTest::qExec(test.get(), args);
        TestRegistry::current() = nullptr;
    }
    if (!ran) {
        qWarning("no test class named %s", qPrintable(only));
        return 1;
    }
    // The count is not returned itself: where an exit status keeps only eight bits, 256 failures
    // would read as 0.
    return failures == 0 ? 0 : 1;
}
