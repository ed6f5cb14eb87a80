#include "platform/MimeTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>

QString MimeTypes::forFileName(const QString& fileName)
{
    static const QString fallback = QStringLiteral("application/octet-stream");
    if (QFileInfo(fileName).suffix().isEmpty())
        return fallback;
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isDefault() ? fallback : type.name();
}
