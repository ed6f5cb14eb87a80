/*
 * Registers a factory under "app-main-window"; each call makes a new AppWindow.
 */
#include "app/AppWindow.h"
#include "screens/ScreenRegistry.h"

BOARDLYN_SCREEN("app-main-window", [] { return new AppWindow; })
