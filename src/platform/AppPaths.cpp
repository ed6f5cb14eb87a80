/*
 * Builds each subfolder path by appending a fixed name to one root; the disk is touched only by
 * ensureFolder.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

AppPaths::AppPaths(QString root) : m_root(std::move(root)) {}

QString AppPaths::uploads() const { return m_root + QStringLiteral("/Uploads"); }
QString AppPaths::transcriptionWorkflows() const { return m_root + QStringLiteral("/TranscriptionWorkflows"); }
QString AppPaths::minutes() const { return m_root + QStringLiteral("/Minutes"); }
QString AppPaths::oneDrive() const { return m_root + QStringLiteral("/OneDrive"); }

bool AppPaths::ensureFolder(const QString& path, bool ownerOnly)
{
    // mkpath also succeeds when the folder already exists, so repeated calls work and an existing
    // folder still has its permissions narrowed below.
    if (!QDir().mkpath(path))
        return false;
    if (ownerOnly)
        return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QString AppPaths::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Boardlyn");
}
