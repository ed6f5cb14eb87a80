#pragma once
#include <QWidget>

class AppServices;
class DeskDialogs;

// The profile section's page, wired to the application's services and the shell's own actions.
QWidget* makeProfilePage(AppServices& services, DeskDialogs& dialogs);
