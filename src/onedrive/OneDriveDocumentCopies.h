#pragma once
#include "editor/OneDriveCopies.h"
#include "onedrive/OneDrive.h"

// The editor's saved documents go to the connected OneDrive account; with none connected nothing is sent.
class OneDriveDocumentCopies final : public OneDriveCopies {
public:
    explicit OneDriveDocumentCopies(OneDrive& drive) : m_drive(drive) {}
    bool isConnected() const override { return m_drive.configured() && m_drive.account().has_value(); }
    void save(const QString& key, const QString& fileName, const QByteArray& bytes) override
    {
        m_drive.save(key, fileName, bytes);
    }

private:
    OneDrive& m_drive;
};
