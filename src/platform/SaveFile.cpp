/*
 * The first step to fail skips the rest, and QSaveFile discards an uncommitted temporary file when
 * it is destroyed.
 */
#include "platform/SaveFile.h"

#include <QSaveFile>

QString saveWholeFile(const QString& path, const QByteArray& bytes, const QString& fallback)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    const QString reason = file.errorString();
    return reason.isEmpty() ? fallback : reason;
}
