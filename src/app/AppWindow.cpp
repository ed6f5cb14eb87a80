/*
 * Builds the main window's frame: name, title, sizes and a centred label without text as the
 * central widget.
 */
#include "app/AppWindow.h"

#include <QLabel>

AppWindow::AppWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Boardlyn"));
    setMinimumSize(980, 640);
    resize(1380, 860);
    auto* placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}
