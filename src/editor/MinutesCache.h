#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class FileWorkQueue;

// The editor's document cache: for document key K, "K.docx" (the Word document) and "K.minutes" (the SHA-256 of the
// minutes text it stands for) in the "Minutes" folder. Keys come partly from the service, so they are made safe as
// file names first; a key that can't be made safe is never cached. Files are written atomically. An edited document
// whose text the meeting record does not hold yet is marked by "K.unsaved" (the digest of the record's text it was
// made from) until the record is updated: it is found while the record still holds that text, so an open never
// downloads the record's older text over it. Once the record holds other text the edit is stale: it is kept aside
// in a file of its own, never offered over the newer minutes and never thrown away.
// The blocking calls are for a worker thread; the controller uses the asynchronous ones, which run on the file-work
// queue in the order asked, so a write never lands after the removal of a deleted account's folder.
class MinutesCache {
public:
    // For the blocking calls only.
    explicit MinutesCache(QString folder);
    MinutesCache(QString folder, FileWorkQueue& work);

    const QString& folder() const { return m_folder; }

    // Every character outside [A-Za-z0-9._-] becomes "_"; empty, "." and ".." are refused.
    static std::optional<QString> fileKey(const QString& key);
    // 64 lowercase hexadecimal digits of the SHA-256 of the text's UTF-8 bytes.
    static QString digest(const QString& text);
    // The title with "/" made "-", trimmed of spaces and tabs, "Minutes" when empty, then ".docx".
    static QString documentFileName(const QString& title);
    // "boardlyn://minutes/<key>/<file name>": where the page saves the minutes document back.
    static QString documentLink(const QString& key, const QString& fileName);
    // The key of a document link, or nothing when the text is not one.
    static std::optional<QString> keyOfLink(const QString& link);

    struct Lookup {
        std::optional<QByteArray> bytes; // the cached document, when its digest matches or it is an unsaved edit
        QString error;                   // the folder could not be made
        bool unsaved = false;            // the bytes are an edit the meeting record does not hold yet
        bool stale = false;              // no bytes: an unsaved edit of text the record no longer holds is cached
    };
    Lookup find(const QString& key, const QString& text) const;
    struct KeptAside {
        QString path;  // the file now holding the stale edit
        QString error; // it couldn't be kept: the cache is left as it was
    };
    // Copies a stale edit to "<title> (unsaved changes).docx" (numbered past the copies already there, also those
    // named as earlier versions named them; the title made a safe file name) beside the cache and drops its mark, so
    // the record's text can be cached over it.
    KeptAside keepAside(const QString& key, const QString& title) const;
    // What a write does to the unsaved mark: leaves it, sets it (an edit the record is still to get) or clears it.
    enum class Mark { keep, unsaved, saved };
    // Empty on success, else the failure's text. `base`: the record's text an unsaved edit was made from.
    QString write(const QByteArray& bytes, const QString& key, const QString& text, Mark mark = Mark::keep,
                  const QString& base = {}) const;
    // Clears the unsaved mark: the record holds the edit now. Empty on success, else the failure's text.
    QString markSaved(const QString& key) const;
    std::optional<QByteArray> document(const QString& key) const;
    // Every cached document and mark (a deleted account's). Blocking; false when something stayed.
    bool removeAll() const;

    QCoro::Task<Lookup> findAsync(const QString& key, const QString& text) const;
    QCoro::Task<QString> writeAsync(const QByteArray& bytes, const QString& key, const QString& text,
                                    Mark mark = Mark::keep, const QString& base = {}) const;
    QCoro::Task<KeptAside> keepAsideAsync(const QString& key, const QString& title) const;
    QCoro::Task<QString> markSavedAsync(const QString& key) const;
    QCoro::Task<std::optional<QByteArray>> documentAsync(const QString& key) const;

private:
    QString m_folder;
    FileWorkQueue* m_work = nullptr;
};
