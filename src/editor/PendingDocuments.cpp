/*
 * Keeps documents in memory under one-time tokens, and works out resource names and content types
 * for the editor's files. add() makes the token the last part of the address, and take() cuts it
 * out again and removes the entry. drop() goes through take(), so both find a document in the same
 * way.
 */
#include "editor/PendingDocuments.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>
#include <QUuid>

QString PendingDocuments::add(const QByteArray& bytes)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    {
        // Only the insert needs the lock; the token and the address are built from local data.
        QMutexLocker locker(&m_lock);
        m_documents.insert(token, bytes);
    }
    return EditorAssets::scheme + QStringLiteral("://") + EditorAssets::host + QStringLiteral("/__open/") + token +
           QStringLiteral(".docx");
}

std::optional<QByteArray> PendingDocuments::take(const QString& path)
{
    static const QString prefix = QStringLiteral("/__open/");
    if (!path.startsWith(prefix))
        return std::nullopt;
    // "/__open/ab12.docx" gives "ab12.docx" here and "ab12" after the cut at the first dot.
    QString token = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = token.indexOf(u'.');
    if (dot >= 0)
        token.truncate(dot);
    QMutexLocker locker(&m_lock);
    const auto found = m_documents.constFind(token);
    if (found == m_documents.constEnd())
        return std::nullopt;
    // Taken out before the erase, which leaves the iterator invalid.
    QByteArray bytes = *found;
    m_documents.erase(found);
    return bytes;
}

void PendingDocuments::drop(const QString& address)
{
    take(QUrl(address).path());
}

qsizetype PendingDocuments::size() const
{
    QMutexLocker locker(&m_lock);
    return m_documents.size();
}

std::optional<QString> EditorAssets::resourceName(const QString& decodedPath)
{
    // Without a slash lastIndexOf() gives -1, so the whole text is the name; "a/b/" gives an empty
    // one.
    const QString name = decodedPath.mid(decodedPath.lastIndexOf(u'/') + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

QByteArray EditorAssets::mimeType(const QString& fileName)
{
    static const QHash<QString, QByteArray> table{
        {QStringLiteral("html"), "text/html"},        {QStringLiteral("js"), "text/javascript"},
        {QStringLiteral("mjs"), "text/javascript"},   {QStringLiteral("css"), "text/css"},
        {QStringLiteral("json"), "application/json"}, {QStringLiteral("map"), "application/json"},
        {QStringLiteral("svg"), "image/svg+xml"},     {QStringLiteral("png"), "image/png"},
        {QStringLiteral("jpg"), "image/jpeg"},        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("webp"), "image/webp"},       {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("woff"), "font/woff"},        {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("otf"), "font/otf"},          {QStringLiteral("wasm"), "application/wasm"},
    };
    // The last dot counts: "app.min.js" is looked up as "js".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return QByteArrayLiteral("application/octet-stream");
    return table.value(fileName.mid(dot + 1).toLower(), QByteArrayLiteral("application/octet-stream"));
}
