#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The screens as a screen reader and the keyboard meet them: every control a user can act on is read through
// QAccessible for its name and role, and looked for in the Tab chain of its window.
namespace Screens {

struct AccessReport {
    int controls = 0;
    QStringList unnamed;   // controls whose accessible name is empty
    QStringList wrongRole; // controls reporting a role that is not a control's (filler, pane, plain text…)
    QStringList unreached; // controls Tab never lands on
    QStringList gaveUp; // waits of the screen for data that never came: what was walked is not the screen
    bool clean() const { return unnamed.isEmpty() && wrongRole.isEmpty() && unreached.isEmpty() && gaveUp.isEmpty(); }
};

// Walks the shown windows (a screen and the pop-ups it opened).
AccessReport walkAccessibility(const QList<QWidget*>& windows);

// Walks every registered screen outside the web-view pass whose name contains `only`, printing the counts screen by
// screen; with `selfTest`, walks a window of planted faults instead and checks that each is caught. Returns the
// process's exit code.
int runAccessibility(const QString& only, bool selfTest);

} // namespace Screens
