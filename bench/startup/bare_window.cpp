// The baselines of the start-up bench: a process that only shows an empty 1380 × 860 QWidget, or, given "text", the
// same window showing one line of text in the default font (the least any page that shows text pays).
#include "FirstFrame.h"

#include <QLabel>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    if (argc > 1 && qstrcmp(argv[1], "text") == 0) {
        auto* line = new QLabel(QStringLiteral("Board meeting, 14 March: minutes ready for review"), &window);
        line->move(40, 40);
    }
    FirstFrame frame([&window](QWidget* w) { return w == &window; });
    app.installEventFilter(&frame);
    window.resize(1380, 860);
    window.show();
    return QApplication::exec();
}
