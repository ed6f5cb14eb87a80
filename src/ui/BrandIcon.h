#pragma once
#include <QIcon>
#include <QString>

// The application's icon: the brand mark in ink, painted at whatever size and scale is asked for, so a window, a task
// bar and a tray at 2x all get a sharp one. Its name is the desktop's icon name (`themeName`, the application id),
// so a desktop that reads icons by name takes the installed one. With `recordingDot` (a tray while a meeting is
// recorded) a red dot sits in its corner, and it has no name: a desktop must show the painted one.
QIcon brandIcon(const QString& themeName, bool recordingDot = false);
