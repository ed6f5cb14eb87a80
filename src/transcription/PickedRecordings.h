#pragma once
#include "auth/UserSession.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <functional>

class AppPaths;
class FileWorkQueue;
class ProductionTranscriptionSession;

// Recordings the user picked to transcribe: consent first, one transcription at a time, copies made off the main
// thread into the uploads folder. Without a transcription service nothing is copied and transcriptionUnavailable()
// is emitted. Main thread only.
class PickedRecordings : public QObject {
    Q_OBJECT
public:
    struct Services {
        ProductionTranscriptionSession& transcription;
        AppPaths& paths;
        FileWorkQueue& fileWork; // clearing the uploads folder and copying into it run in the order asked
        const UserSession& session; // a copy made for an earlier session is not sent
        std::function<bool()> hasConsent;
        std::function<void()> askConsent;
    };

    explicit PickedRecordings(Services services, QObject* parent = nullptr);

    void transcribe(const QStringList& paths);
    bool isCopying() const { return m_copying; }
    // Removes the uploads folder on the worker, unless a transcription or a copy still needs it.
    void clearUploads();

Q_SIGNALS:
    void copyingChanged(bool copying);
    // Copies of picked recordings were made (empty when none could be).
    void recordingsCopied(int count);
    // Picked files that are not transcribed: not audio or video, or not copied. File names, for the user only.
    void recordingsLeftOut(const QStringList& notMedia, const QStringList& notCopied);
    // Recordings were picked but this build cannot transcribe them.
    void transcriptionUnavailable();

private:
    QCoro::Task<void> copyAndStart(QStringList paths, Generation::Ticket generation);

    Services m_services;
    bool m_copying = false;
};
