#pragma once
#include <QWidget>

class AppServices;
class DeskDialogs;

// The companies section's page with the company page behind its rows, wired to the shell: the shell's request to
// open a company or to add one reaches it, and its way to the profile changes the shell's section.
QWidget* makeCompaniesPage(AppServices& services, DeskDialogs& dialogs);
