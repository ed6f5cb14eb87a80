#pragma once
#include <QString>

// The application's data folder and its fixed subfolders. Production uses the XDG data location
// (~/.local/share/Boardlyn); tests pass a temporary root.
class AppPaths {
public:
    explicit AppPaths(QString root);

    const QString& root() const { return m_root; }
    QString uploads() const;                 // copies of picked recordings
    QString transcriptionWorkflows() const;  // one folder per user, owner-only
    QString minutes() const;                 // editor documents
    QString oneDrive() const;                // OneDrive state

    // Makes the folder (and parents) if missing; owner-only when asked. Returns false when it can't.
    static bool ensureFolder(const QString& path, bool ownerOnly = false);

    // ~/.local/share/Boardlyn (the XDG data location).
    static QString defaultRoot();

private:
    QString m_root;
};
