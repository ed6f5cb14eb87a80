// The baseline of the start-up bench: a process that only shows an empty 1380 × 860 QWidget.
#include "FirstFrame.h"

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    FirstFrame frame([&window](QWidget* w) { return w == &window; });
    app.installEventFilter(&frame);
    window.resize(1380, 860);
    window.show();
    return QApplication::exec();
}

