/*
 * Turns a file name into a readable title: "weekly_sync-2.m4a" becomes "Weekly sync 2".
 */
#include "library/TitleFromFileName.h"
#include "platform/TextTrim.h"

QString titleFromFileName(const QString& fileName)
{
    QString name = fileName;
    // Without a slash this is -1, so for ".m4a" the test below is 0 > 0 and the name stays whole.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file rather than starting an extension.
    if (dot > slash + 1)
        name.truncate(dot);
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    name.replace(QLatin1Char('-'), QLatin1Char(' '));
    name = trimSpacesAndTabs(name);
    if (name.isEmpty())
        return QStringLiteral("Untitled recording");
    // A surrogate pair is upper-cased as one character.
    const qsizetype firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(firstLength).toUpper() + name.mid(firstLength);
}

