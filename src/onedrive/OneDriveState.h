#pragma once
#include "onedrive/OneDriveTypes.h"
#include "platform/Generation.h"

#include <QMap>
#include <functional>
#include <optional>

// What the parts of the OneDrive client share: the settings, the connected account and its documents' copies, and
// the generation of the connection, bumped when it ends so that replies of an earlier connection are dropped.
struct OneDriveState {
    OneDriveConfig config;
    std::optional<OneDriveAccount> account;
    QMap<QString, OneDriveItem> items;
    Generation epoch;
    std::function<void()> changed; // the client's change signal
    std::function<void()> keep;    // writes the kept file
};
