#pragma once
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

// Word documents waiting for the editor page to fetch them once from "pelmardocs://editor/__open/<token>.docx".
// The scheme handler may serve from the web engine's IO side, so every access holds the lock. An entry goes when
// it is served, or when whoever added it drops it (a later document replaced it before the page fetched it).
class PendingDocuments {
public:
    // Stores the bytes under a fresh token and returns the address the page fetches them from.
    QString add(const QByteArray& bytes);
    // The bytes of an "/__open/<token>[.ext]" path, removed as they are taken; nothing for any other path, or when
    // the token is unknown (already served).
    std::optional<QByteArray> take(const QString& path);
    // Forgets the document at an address add() returned, if it is still waiting.
    void drop(const QString& address);
    qsizetype size() const;
    // Expires when these documents go: an editor that outlives the engine has nothing left to drop.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    mutable QMutex m_lock;
    QHash<QString, QByteArray> m_documents;
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};

// How the editor's files are served: a request names a resource by the last component of its decoded path.
namespace EditorAssets {
inline const QString scheme = QStringLiteral("pelmardocs");
inline const QString host = QStringLiteral("editor");
// The page the editor loads.
inline const QString pageName = QStringLiteral("index.html");
// The resource a path names, or nothing for "", "." and "..".
std::optional<QString> resourceName(const QString& decodedPath);
// The content type of a file name by its lower-cased extension; "application/octet-stream" when unknown.
QByteArray mimeType(const QString& fileName);
} // namespace EditorAssets
