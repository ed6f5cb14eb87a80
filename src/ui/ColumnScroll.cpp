#include "ui/ColumnScroll.h"

#include "ui/PlainLabel.h"

#include <QScrollArea>

QWidget* columnScrollBody(QScrollArea* area, const QColor& background)
{
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    fillBackground(body, background);
    return body;
}
