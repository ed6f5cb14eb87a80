#pragma once
#include <QString>

// Shows a written file in the desktop's file manager, selected (org.freedesktop.FileManager1 over the session bus);
// when no file manager answers, opens the folder holding it. Asynchronous: never waits on the bus.
void revealFile(const QString& path);
