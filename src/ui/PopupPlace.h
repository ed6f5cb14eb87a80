#pragma once
#include <QPoint>
#include <QSize>

class QMenu;
class QWidget;

// Where a pop-up of `size` opens from `anchor`: under it (centred on it, or from its left edge), shifted sideways
// and, when there is no room under it, opened above it, so that it stays inside the anchor's window when it fits
// there and on the screen in any case.
struct PopupPlace {
    QPoint at;          // global top-left
    bool above = false; // opened above the anchor
};
PopupPlace placePopup(const QWidget* anchor, QSize size, bool centred);

// Opens `menu` under `anchor` by placePopup.
void popupUnder(QMenu* menu, const QWidget* anchor);
