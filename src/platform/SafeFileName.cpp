/*
 * Builds a file name from any title: unwanted characters go first, then the title is cut by
 * characters and again by UTF-8 bytes, so the tail and extension stay whole. keptAsidePath tries
 * numbered tails through the same function until a name is free.
 */
#include "platform/SafeFileName.h"

#include "platform/Graphemes.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
constexpr qsizetype kNameCharacters = 120;
constexpr qsizetype kNameBytes = 255; // what a Linux file system holds in one name

// Blanks at both ends and dots at the start.
QString trimmedName(const QString& name)
{
    // One loop takes dots and blanks in any mix: " . .plan" becomes "plan".
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == QLatin1Char('.') || name.at(start).isSpace()))
        ++start;
    return name.mid(start).trimmed();
}
} // namespace

QString safeFileName(const QString& title, const QString& extension, const QString& fallback)
{
    return safeFileName(title, QString(), extension, fallback);
}

QString safeFileName(const QString& title, const QString& tail, const QString& extension, const QString& fallback)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString kept;
    kept.reserve(title.size());
    for (const QChar c : title) {
        if (!refused.contains(c) && c.category() != QChar::Other_Control)
            kept += c;
    }
    // With the tail " (2)", four characters, the title keeps at most 116.
    kept = Graphemes::left(trimmedName(kept), std::max<qsizetype>(0, kNameCharacters - Graphemes::count(tail)));
    const QString suffix = tail + QLatin1Char('.') + extension;
    // With no tail and "pdf" the limit is 251 bytes, so 120 characters of three bytes each are cut
    // to 83, which take 249.
    const qsizetype limit = kNameBytes - suffix.toUtf8().size();
    if (kept.toUtf8().size() > limit) {
        QString fitting;
        qsizetype bytes = 0;
        for (const QStringView character : Graphemes::split(kept)) {
            const qsizetype size = character.toUtf8().size();
            if (bytes + size > limit)
                break;
            fitting += character;
            bytes += size;
        }
        // The cut may fall just after a blank, which would otherwise stand before the suffix.
        kept = fitting.trimmed();
    }
    return (kept.isEmpty() ? fallback : kept) + suffix;
}

QString keptAsidePath(const QString& folder, const QString& stem, const QString& extension, const QString& fallback)
{
    const QDir dir(folder);
    const auto tail = [](int n) {
        return n == 1 ? QStringLiteral(" (unsaved changes)") : QStringLiteral(" (unsaved changes %1)").arg(n);
    };
    const auto taken = [&](int n) {
        return QFileInfo::exists(dir.filePath(safeFileName(stem, tail(n), extension, fallback)))
            || QFileInfo::exists(dir.filePath(stem + tail(n) + u'.' + extension));
    };
    int n = 1;
    while (taken(n))
        ++n;
    // The tail is passed apart from the stem, so a long stem is shortened and never the number
    // that tells copies apart.
    return dir.filePath(safeFileName(stem, tail(n), extension, fallback));
}
