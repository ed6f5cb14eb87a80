#pragma once
#include <QPalette>
#include <QWidget>

// A plain white background of the widget's own, as the window a kit part is drawn on in a test.
inline void fillWhite(QWidget& host)
{
    host.setAutoFillBackground(true);
    QPalette colours = host.palette();
    colours.setColor(QPalette::Window, Qt::white);
    host.setPalette(colours);
}
