#pragma once
#include "ui/PlainPress.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>

// The clear pixels between a press control's keyboard-focus ring and the ink it frames, at each side: the control
// is drawn in `window` (shown, on a plain fill) without focus and again with focus from Tab, and the ring is what the
// second picture adds. A side where no ring stands clear of the ink reads -1.
struct RingRoom {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    int least() const { return std::min({left, top, right, bottom}); }
    QByteArray shown() const
    {
        return QStringLiteral("left %1, right %2, top %3, bottom %4")
            .arg(left)
            .arg(right)
            .arg(top)
            .arg(bottom)
            .toUtf8();
    }
};

inline RingRoom focusRingRoom(QWidget* window, PlainPress* press)
{
    const QRect frame(press->mapTo(window, QPoint(0, 0)), press->size());
    press->clearFocus();
    const QImage plain = window->grab(frame).toImage().convertToFormat(QImage::Format_RGB32);
    press->setFocus(Qt::TabFocusReason);
    if (!press->showsFocus())
        return {};
    const QImage ringed = window->grab(frame).toImage().convertToFormat(QImage::Format_RGB32);
    press->clearFocus();
    if (plain.size() != ringed.size())
        return {};

    const QRgb fill = plain.pixel(plain.width() / 2, 0);
    QRect ink;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != fill && plain.pixel(x, y) == ringed.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty())
        return {};
    // The ring's nearest pixel beside the ink on each side, looked for across the ink's own rows or columns.
    int left = -1, right = plain.width(), top = -1, bottom = plain.height();
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == ringed.pixel(x, y))
                continue;
            if (y >= ink.top() && y <= ink.bottom()) {
                if (x < ink.left())
                    left = std::max(left, x);
                else if (x > ink.right())
                    right = std::min(right, x);
                else
                    return {}; // the ring crosses the ink
            }
            if (x >= ink.left() && x <= ink.right()) {
                if (y < ink.top())
                    top = std::max(top, y);
                else if (y > ink.bottom())
                    bottom = std::min(bottom, y);
            }
        }
    RingRoom room;
    room.left = left < 0 ? -1 : ink.left() - left - 1;
    room.right = right >= plain.width() ? -1 : right - ink.right() - 1;
    room.top = top < 0 ? -1 : ink.top() - top - 1;
    room.bottom = bottom >= plain.height() ? -1 : bottom - ink.bottom() - 1;
    return room;
}
