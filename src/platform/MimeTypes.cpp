/*
 * Answers questions about MIME types from Qt's shared database: from name to type, from type to
 * suffix, and what counts as media. The file check and the pattern list both go through
 * isAudioOrVideo, so they agree on the answer.
 */
#include "platform/MimeTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

QString MimeTypes::forFileName(const QString& fileName)
{
    static const QString fallback = QStringLiteral("application/octet-stream");
    // A name without a suffix never reaches the database, so one it knows as a whole, such as
    // "Makefile", gets the fallback too.
    if (QFileInfo(fileName).suffix().isEmpty())
        return fallback;
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isDefault() ? fallback : type.name();
}

QString MimeTypes::preferredSuffix(const QString& mimeType)
{
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForName(mimeType);
    return type.isValid() && !type.isDefault() ? type.preferredSuffix() : QString();
}

bool MimeTypes::isAudioOrVideo(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    const auto media = [](const QString& name) {
        return name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/"));
    };
    if (media(type.name()))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(), media);
}

bool MimeTypes::isAudioOrVideoFile(const QString& path)
{
    const QMimeDatabase db;
    return isAudioOrVideo(db.mimeTypeForFile(path));
}

QStringList MimeTypes::audioAndVideoPatterns()
{
    // Built on the first call only, since it walks every type in the database.
    static const QStringList patterns = [] {
        QSet<QString> seen;
        QStringList out;
        const QMimeDatabase db;
        for (const QMimeType& type : db.allMimeTypes()) {
            if (!isAudioOrVideo(type))
                continue;
            // Several types can share a pattern, so `seen` keeps it from being listed twice.
            for (const QString& glob : type.globPatterns())
                if (!seen.contains(glob)) {
                    seen.insert(glob);
                    out.append(glob);
                }
        }
        out.sort(Qt::CaseInsensitive);
        return out;
    }();
    return patterns;
}
