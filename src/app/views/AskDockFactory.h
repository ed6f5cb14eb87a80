#pragma once
#include <functional>

class AppServices;
class DeskDialogs;
class QWidget;

// The Ask dock as the main window shows it: over the app's assistant and Ask context, following the window's
// section, opening card meetings through the app model. `onClose`: its close control.
QWidget* makeAskDock(AppServices& services, DeskDialogs& dialogs, std::function<void()> onClose);
