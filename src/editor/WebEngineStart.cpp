/*
 * Adds the sandbox switch to the Chromium flags already in the environment; setting the variable
 * is left to the caller.
 */
#include "editor/WebEngineStart.h"

#include <QList>

namespace WebEngineStart {

std::optional<QByteArray> chromiumFlags(uint euid, const QProcessEnvironment& environment)
{
    if (euid != 0 || environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return std::nullopt;
    const QByteArray flags = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).toUtf8().trimmed();
    const QByteArray noSandbox = QByteArrayLiteral("--no-sandbox");
    // Compared word by word: "--no-sandbox-x" would not count as the switch.
    if (flags.simplified().split(' ').contains(noSandbox))
        return std::nullopt;
    return flags.isEmpty() ? noSandbox : flags + ' ' + noSandbox;
}

} // namespace WebEngineStart
