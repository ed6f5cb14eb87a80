#pragma once
#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// The program's modules (the web editor, the microphone engine) load on first use. They are looked for beside the
// program (a build folder, or a copy run in place), then in the installed modules' folder beside the program's own
// folder. Tests and tools that run from elsewhere in a build name the folder in BOARDLYN_MODULE_DIR.
namespace ProgramModules {
inline constexpr char folderVariable[] = "BOARDLYN_MODULE_DIR";

QStringList folders();

struct Found {
    QFunctionPointer entry = nullptr;
    QString path;   // the module file it came from
    QString errors; // why each folder before it (or all of them) failed
};

// The entry point `symbol` of the module `name` ("boardlyn-editor" for libboardlyn-editor.so), from the first of
// `folders` that has it. A module found stays loaded for the rest of the run.
Found resolve(const QStringList& folders, const QString& name, const char* symbol);
} // namespace ProgramModules
