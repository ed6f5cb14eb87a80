#pragma once
#include "transcription/TranscriptRecord.h"
#include "auth/UserSession.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <optional>

class AppEvents;
class AuthState;
class NativeHistoryService;

// The signed-in user's meeting history (the newest kHistoryLimit meetings, whether a load has finished, the last
// load's error) and the finished file transcriptions not saved yet. Loaded when a session is applied and whenever
// the history is reported changed; a reply of an earlier session or of a superseded load is dropped. Main thread.
class HistoryStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 100;

    HistoryStore(NativeHistoryService& service, AppEvents& events, QObject* parent = nullptr);

    const QList<NativeTranscriptHistoryItem>& items() const { return m_items; }
    bool loaded() const { return m_loaded; }
    std::optional<QString> error() const
    {
        return m_load.error().isEmpty() ? std::nullopt : std::optional<QString>(m_load.error());
    }

    // Called by the owner on every change of session, before the shell applies it: a sign-out or another user
    // clears both lists; an authenticated session loads.
    void applyAuthState(const AuthState& state);
    // Loads unless nobody is authenticated.
    void refresh();
    QCoro::Task<void> load();

    // Finished file transcriptions not saved yet, newest first: Home lists them until they are saved or dismissed.
    // Kept per session; one whose job id turns up in the history has been saved and leaves the list.
    const QList<NativeTranscriptionResult>& unsaved() const { return m_unsaved; }
    void keepUnsaved(const NativeTranscriptionResult& result);
    // The unsaved result of that job, if it is still kept.
    std::optional<NativeTranscriptionResult> unsavedResult(const QString& jobID) const;
    void forgetUnsaved(const QString& jobID);

Q_SIGNALS:
    // items, loaded or error changed.
    void changed();
    void unsavedChanged();

private:
    void clear();

    NativeHistoryService& m_service;
    QList<NativeTranscriptHistoryItem> m_items;
    bool m_loaded = false;
    QList<NativeTranscriptionResult> m_unsaved;
    bool m_authenticated = false;
    // Moves on at sign-out and whenever another user's session is applied.
    UserSession m_session;
    // Only the newest load of a session writes the list; nothing shows it running.
    LatestAction m_load;
};
