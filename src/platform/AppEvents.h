#pragma once
#include <QObject>
#include <QVariantMap>

// The in-process notifications pages use to tell each other about changes.
namespace AppEventName {
inline const QString pelmarChanged = QStringLiteral("pelmarChanged");
inline const QString transcriptHistoryDidChange = QStringLiteral("transcriptHistoryDidChange");
inline const QString backgroundTranscriptionUploadCompleted = QStringLiteral("backgroundTranscriptionUploadCompleted");
} // namespace AppEventName

class AppEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Delivered synchronously to every listener on the poster's thread, like the platform's notification centre.
    void post(const QString& name, const QVariantMap& info = {}) { Q_EMIT posted(name, info); }

Q_SIGNALS:
    void posted(const QString& name, const QVariantMap& info);
};
