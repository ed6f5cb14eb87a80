/*
 * Keeps a local copy of each minutes document as files that share a base name made from its key:
 * ".docx" holds the bytes, ".minutes" the digest of the record text they belong to, and ".unsaved"
 * the digest of the text an unsaved edit started from. A lookup compares both digests with the
 * record's present text to tell a current copy, an edit that can go on, and an edit whose record
 * has since changed. Such an edit can be copied aside under a readable name, which also lifts its
 * mark. The Async forms run the same steps on the file queue.
 */
#include "editor/MinutesCache.h"

#include "platform/AppPaths.h"
#include "platform/FileWorkQueue.h"
#include "platform/SafeFileName.h"
#include "platform/SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kLinkPrefix = QStringLiteral("boardlyn://minutes/");
const QString kUnsavedSuffix = QStringLiteral(".unsaved");
const QString kFallbackName = QStringLiteral("Minutes");

// An unopenable file gives nothing, while an empty one gives an empty array. The lookup relies on
// this to tell whether a mark exists at all.
std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
} // namespace

// Without a queue only the direct methods may be used, as the Async ones assert that there is one.
MinutesCache::MinutesCache(QString folder) : m_folder(std::move(folder)) {}

MinutesCache::MinutesCache(QString folder, FileWorkQueue& work) : m_folder(std::move(folder)), m_work(&work) {}

// Turns a key into a base name that stays inside the folder: "team 4/ab" becomes "team_4_ab".
// Callers must handle the empty result, since no file can be named for such a key.
std::optional<QString> MinutesCache::fileKey(const QString& key)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString safe = key;
    safe.replace(unsafe, QStringLiteral("_"));
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return std::nullopt;
    return safe;
}

QString MinutesCache::digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A slash would split the name in a link or a path, so it becomes a hyphen: " Q3/Q4 review " gives
// "Q3-Q4 review.docx". Only spaces and tabs are trimmed at the ends, and a title with nothing else
// gives "Minutes.docx".
QString MinutesCache::documentFileName(const QString& title)
{
    QString name = title;
    name.replace(u'/', u'-');
    qsizetype start = 0;
    qsizetype end = name.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    name = name.mid(start, end - start);
    if (name.isEmpty())
        name = QStringLiteral("Minutes");
    return name + QStringLiteral(".docx");
}

// The file name must contain no slash, which documentFileName ensures, because keyOfLink takes
// everything before the last one as the key.
QString MinutesCache::documentLink(const QString& key, const QString& fileName)
{
    return kLinkPrefix + key + u'/' + fileName;
}

std::optional<QString> MinutesCache::keyOfLink(const QString& link)
{
    if (!link.startsWith(kLinkPrefix))
        return std::nullopt;
    const QString rest = link.mid(kLinkPrefix.size());
    const qsizetype slash = rest.lastIndexOf(u'/');
    // Refuses both a link without a slash after the prefix (-1) and one with an empty key (0). A
    // key may itself hold slashes: "ab/c/Weekly.docx" after the prefix gives "ab/c".
    if (slash <= 0)
        return std::nullopt;
    return rest.left(slash);
}

MinutesCache::Lookup MinutesCache::find(const QString& key, const QString& text) const
{
    if (!AppPaths::ensureFolder(m_folder))
        return {std::nullopt, QStringLiteral("The folder \u201cMinutes\u201d couldn\u2019t be created.")};
    const std::optional<QString> safe = fileKey(key);
    if (!safe)
        return {};
    const QDir dir(m_folder);
    const QString wanted = digest(text);
    const std::optional<QByteArray> stored = readWhole(dir.filePath(*safe + QStringLiteral(".minutes")));
    // The document is the record's text as it stands (also an edit the record got after all).
    const bool current = stored && QString::fromUtf8(*stored) == wanted;
    // Say an edit begun on text A was kept for text B, so the mark holds A's digest and ".minutes"
    // holds B's. If the record still reads A, the edit is returned with the first flag set. If it
    // reads B, the copy is current and the mark is ignored. If it reads C, only the second flag is
    // set and no bytes are returned, so the caller must decide what becomes of the edit.
    if (const std::optional<QByteArray> base = readWhole(dir.filePath(*safe + kUnsavedSuffix)); base && !current) {
        std::optional<QByteArray> edited = readWhole(dir.filePath(*safe + QStringLiteral(".docx")));
        if (edited && QString::fromUtf8(*base) == wanted)
            return {std::move(edited), {}, true};
        if (edited)
            return {std::nullopt, {}, false, true};
    }
    // An unmarked copy for another text is merely out of date, so it counts as not found, without
    // an error.
    if (!current)
        return {};
    return {readWhole(dir.filePath(*safe + QStringLiteral(".docx"))), {}};
}

MinutesCache::KeptAside MinutesCache::keepAside(const QString& key, const QString& title) const
{
    const QString failed = QStringLiteral("Your earlier unsaved changes to these minutes couldn\u2019t be kept aside");
    const std::optional<QString> safe = fileKey(key);
    const std::optional<QByteArray> edited = safe ? document(key) : std::nullopt;
    if (!edited)
        return {{}, failed + u'.'};
    // The title comes from the service: made a plain, visible name that fits, its mark kept whole.
    const QString path
        = keptAsidePath(m_folder, documentFileName(title).chopped(5), QStringLiteral("docx"), kFallbackName);
    const QString written = saveWholeFile(path, *edited);
    if (!written.isEmpty())
        return {{}, failed + QStringLiteral(": ") + written};
    // The mark is lifted only once the copy is on disk. If writing the copy fails, the edit stays
    // marked in the cache and nothing is lost.
    const QString unmarked = markSaved(key);
    if (!unmarked.isEmpty())
        return {{}, failed + QStringLiteral(": ") + unmarked};
    return {path, {}};
}

// Returns an empty string on success, else the failure's text, and stops at the first step that
// fails. The base text matters only for an unsaved edit, whose mark must hold the digest of the
// text the edit started from, not of the new text.
QString MinutesCache::write(const QByteArray& bytes, const QString& key, const QString& text, Mark mark,
                           const QString& base) const
{
    if (!AppPaths::ensureFolder(m_folder))
        return QStringLiteral("The folder \u201cMinutes\u201d couldn\u2019t be created.");
    const std::optional<QString> safe = fileKey(key);
    if (!safe)
        return QStringLiteral("The document can\u2019t be kept under this name.");
    const QDir dir(m_folder);
    // The mark goes first and leaves last: at no moment is an unsaved edit on disk without it.
    if (mark == Mark::unsaved) {
        const QString marking = saveWholeFile(dir.filePath(*safe + kUnsavedSuffix), digest(base).toUtf8());
        if (!marking.isEmpty())
            return marking;
    }
    const QString failure = saveWholeFile(dir.filePath(*safe + QStringLiteral(".docx")), bytes);
    if (!failure.isEmpty())
        return failure;
    const QString written = saveWholeFile(dir.filePath(*safe + QStringLiteral(".minutes")), digest(text).toUtf8());
    // One return serves two cases: a failed digest write, and success for a document whose mark is
    // not to be lifted. The mark is removed only after both files were written.
    if (!written.isEmpty() || mark != Mark::saved)
        return written;
    return markSaved(key);
}

QString MinutesCache::markSaved(const QString& key) const
{
    const std::optional<QString> safe = fileKey(key);
    if (!safe)
        return {};
    QFile marker(QDir(m_folder).filePath(*safe + kUnsavedSuffix));
    // A mark that isn't there counts as success, so this can be called again or for a document
    // that never had one.
    if (!marker.exists() || marker.remove())
        return {};
    return marker.errorString();
}

// Gives the stored bytes whatever the digest and the mark say; callers that need to know whether
// they are current use the lookup instead.
std::optional<QByteArray> MinutesCache::document(const QString& key) const
{
    const std::optional<QString> safe = fileKey(key);
    if (!safe || !AppPaths::ensureFolder(m_folder))
        return std::nullopt;
    return readWhole(QDir(m_folder).filePath(*safe + QStringLiteral(".docx")));
}

// The job captures a copy of the cache and of the arguments, since this object and the caller's
// references may be gone when the queue reaches it. The queue itself is held by pointer and must
// outlive the cache.
QCoro::Task<MinutesCache::Lookup> MinutesCache::findAsync(const QString& key, const QString& text) const
{
    Q_ASSERT(m_work);
    return m_work->run([cache = *this, key, text] { return cache.find(key, text); });
}

QCoro::Task<QString> MinutesCache::writeAsync(const QByteArray& bytes, const QString& key, const QString& text,
                                              Mark mark, const QString& base) const
{
    Q_ASSERT(m_work);
    // All the steps of one write run as a single job, so no other job of the queue comes between
    // the mark, the document and its digest.
    return m_work->run(
        [cache = *this, bytes, key, text, mark, base] { return cache.write(bytes, key, text, mark, base); });
}

QCoro::Task<MinutesCache::KeptAside> MinutesCache::keepAsideAsync(const QString& key, const QString& title) const
{
    Q_ASSERT(m_work);
    return m_work->run([cache = *this, key, title] { return cache.keepAside(key, title); });
}

QCoro::Task<QString> MinutesCache::markSavedAsync(const QString& key) const
{
    Q_ASSERT(m_work);
    return m_work->run([cache = *this, key] { return cache.markSaved(key); });
}

QCoro::Task<std::optional<QByteArray>> MinutesCache::documentAsync(const QString& key) const
{
    Q_ASSERT(m_work);
    return m_work->run([cache = *this, key] { return cache.document(key); });
}

// Deletes the folder with everything in it, marked unsaved edits included. A folder that doesn't
// exist counts as removed, and the next lookup or write creates it again.
bool MinutesCache::removeAll() const
{
    return QDir(m_folder).removeRecursively();
}
