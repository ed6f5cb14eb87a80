#include "TestSupport.h"

#include <QFile>

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(BOARDLYN_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}
