/*
 * Works out where a pop-up opens beside its anchor, in global coordinates. popupBounds() picks the
 * area to stay in, then placePopup() fits the position to it, first sideways and then in height.
 */
#include "ui/PopupPlace.h"

#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// The window's rectangle on the screen when the pop-up fits inside it, else the screen's free area.
QRect popupBounds(const QWidget* anchor, QSize size)
{
    const QWidget* window = anchor->window();
    const QRect inWindow(window->mapToGlobal(QPoint(0, 0)), window->size());
    QRect screenArea;
    if (QScreen* screen = anchor->screen())
        screenArea = screen->availableGeometry();
    const QRect bounds = screenArea.isValid() ? inWindow.intersected(screenArea) : inWindow;
    if (bounds.width() >= size.width() && bounds.height() >= size.height())
        return bounds;
    return screenArea.isValid() ? screenArea : inWindow;
}
} // namespace

PopupPlace placePopup(const QWidget* anchor, QSize size, bool centred)
{
    const QRect bounds = popupBounds(anchor, size);
    const QPoint top = anchor->mapToGlobal(QPoint(0, 0));
    PopupPlace place;
    int x = centred ? top.x() + (anchor->width() - size.width()) / 2 : top.x();
    // QRect::right() is the last pixel inside, hence the + 1. With bounds from 0 to 999 and a
    // width of 200, an x of 900 becomes 800. The inner max keeps the clamp's range valid when the
    // pop-up is wider than the bounds.
    x = std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() + 1 - size.width()));
    int y = top.y() + anchor->height();
    if (y + size.height() > bounds.bottom() + 1 && top.y() - size.height() >= bounds.top()) {
        y = top.y() - size.height();
        place.above = true;
    } else if (y + size.height() > bounds.bottom() + 1) {
        // Room neither under nor above: as low as it still fits.
        y = std::max(bounds.top(), bounds.bottom() + 1 - size.height());
    }
    place.at = QPoint(x, y);
    return place;
}

void popupUnder(QMenu* menu, const QWidget* anchor)
{
    // Style and font are applied first, as sizeHint() depends on them.
    menu->ensurePolished();
    menu->popup(placePopup(anchor, menu->sizeHint(), false).at);
}
