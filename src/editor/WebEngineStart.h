#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <optional>

// The web engine refuses to start as root while its sandbox is on, and the editor would then fail the first time a
// meeting opens. Running as root (a container's default) the program turns the sandbox off before the engine starts.
namespace WebEngineStart {

// What QTWEBENGINE_CHROMIUM_FLAGS must hold for the engine to start as effective user `euid`, keeping the flags
// `environment` already gives; nothing when the environment may stay as it is (not root, or the sandbox is already
// off there).
std::optional<QByteArray> chromiumFlags(uint euid, const QProcessEnvironment& environment);

} // namespace WebEngineStart
