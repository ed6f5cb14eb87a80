/*
 * Lists the folders to search, then tries a module in each until one loads and has the symbol.
 */
#include "platform/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QStringList ProgramModules::folders()
{
    QStringList out;
    const QString named = qEnvironmentVariable(folderVariable);
    // Placed first, so it wins over a module beside the program.
    if (!named.isEmpty())
        out.append(named);
    const QDir program(QCoreApplication::applicationDirPath());
    out.append(program.path());
    out.append(QDir::cleanPath(program.filePath(QStringLiteral(BOARDLYN_MODULE_INSTALL_DIR))));
    return out;
}

ProgramModules::Found ProgramModules::resolve(const QStringList& folders, const QString& name, const char* symbol)
{
    Found found;
    for (const QString& folder : folders) {
        // QLibrary adds the platform's prefix and suffix to the name. Its destructor does not
        // unload, so `entry` outlives `module`.
        QLibrary module(QDir(folder).filePath(name));
        if (QFunctionPointer entry = module.resolve(symbol)) {
            found.entry = entry;
            found.path = module.fileName();
            return found;
        }
        found.errors += module.errorString() + u'\n';
    }
    found.errors = found.errors.trimmed();
    return found;
}
