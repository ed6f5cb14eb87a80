#pragma once
#include "app/AppServices.h"

#include <QColor>
#include <QString>

class FakeFilePanels;
class QWidget;

// What the screens' own composition roots share: memory stores, a fixed clock, recorded links and preset file
// panels, against the stand-in scripts/screens started.
namespace Screens {

// Options for one screen family's AppServices; its data folder is "boardlyn-screens-<name>" in the temporary
// folder. Callers replace what their screens need (preferences with preset keys, a clock at a given time, …).
AppServicesOptions demoOptions(const QString& name);

// Signs the demo user in on `services`, as a restored session would.
void signInDemo(AppServices& services);

// A signed-in demo whose file panels stay reachable, so a screen can preset what they pick. A family's world calls
// start() from its own constructor, once its other members (dialog layer, clock) exist.
struct PanelledDemo {
    void start(const QString& name);
    std::unique_ptr<AppServices> services;
    FakeFilePanels* panels = nullptr;
};

// The dimmed window colour the dialog layer lays behind a dialog.
inline const QColor kBackdrop(0x6E, 0x76, 0x80);

// The object name of what onBackdrop() makes, by which a check finds the dialog on it.
inline constexpr char kBackdropName[] = "ScreensBackdrop";

// `dialog` on a backdrop of `colour`, `margin` pixels from its top and sides, as the dialog layer shows it.
QWidget* onBackdrop(QWidget* dialog, const QColor& colour = kBackdrop, int margin = 40);

} // namespace Screens
