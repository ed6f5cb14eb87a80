#pragma once
#include <QList>
#include <QSize>
#include <QString>

class QWidget;

// The screens as a window of any size lays them out: every screen that lives in the program's window (see
// Screens::Host) is shown in it at each of the window's sizes, with the Ask dock open and shut, and its widget tree
// is walked for what a user would see cut, covered or scrolled sideways.
namespace Screens {

struct LayoutFault {
    QString path; // the widget's object path from the window down
    QString reason;
};

// Walks the widgets shown under `root` (itself a window, or a pop-up a screen opened).
QList<LayoutFault> walkLayout(QWidget* root);

// The window sizes the check lays every screen out at.
QList<QSize> layoutSizes();

// Walks every screen in the window whose name contains `only`, at `sizes` (none: all of layoutSizes()), printing one
// line per fault and a count; with `selfTest`, walks a window of planted faults and checks that each is caught.
// Returns the process's exit code.
int runLayout(const QString& only, const QList<QSize>& sizes, bool selfTest);

} // namespace Screens
