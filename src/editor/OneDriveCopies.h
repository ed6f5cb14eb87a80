#pragma once
#include <QByteArray>
#include <QString>

// Where a saved minutes document is copied when the user has connected OneDrive. The upload runs on its own; its
// outcome never touches the editor's save state.
class OneDriveCopies {
public:
    virtual ~OneDriveCopies() = default;
    virtual bool isConnected() const = 0;
    // Queues the document under its key; a newer copy of the same key replaces one not sent yet.
    virtual void save(const QString& key, const QString& fileName, const QByteArray& bytes) = 0;
};
