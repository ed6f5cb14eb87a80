#pragma once
#include <QByteArray>
#include <QFuture>
#include <QString>
#include <optional>

// The editor's document cache: for document key K, "K.docx" (the Word document) and "K.minutes" (the SHA-256 of the
// minutes text it stands for) in the "Minutes" folder. Keys come partly from the service, so they are made safe as
// file names first; a key that can't be made safe is never cached. Files are written atomically and never deleted.
// The blocking calls are for a worker thread; the controller uses the asynchronous ones.
class MinutesCache {
public:
    explicit MinutesCache(QString folder);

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
        std::optional<QByteArray> bytes; // the cached document, when its digest matches
        QString error;                   // the folder could not be made
    };
    Lookup find(const QString& key, const QString& text) const;
    // Empty on success, else the failure's text.
    QString write(const QByteArray& bytes, const QString& key, const QString& text) const;
    std::optional<QByteArray> document(const QString& key) const;

    QFuture<Lookup> findAsync(const QString& key, const QString& text) const;
    QFuture<QString> writeAsync(const QByteArray& bytes, const QString& key, const QString& text) const;
    QFuture<std::optional<QByteArray>> documentAsync(const QString& key) const;

private:
    QString m_folder;
};
