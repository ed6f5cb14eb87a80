/*
 * Offers presets as public fields and keeps what each fake received in public lists and counters.
 * Setters such as setStatus() and setData() emit changed(), while plain fields such as `webView`,
 * `taking` and `lost` change silently and are read at the next call. Pointing the editor's and the
 * people store's `journal` at one list shows how flushes and lock calls interleave.
 */
#pragma once
#include "meeting/MeetingSeams.h"
#include "platform/UserError.h"

#include <QCoro/QCoroSignal>
#include <QStringList>

// Hand-driven stand-ins for the areas the meeting page hosts: the minutes stream, the editor, the people store
// with its editing lock, the analysis and the minutes download. `journal`, when set, receives one line per call in
// the order they happen, shared between fakes.

class FakeMinutesSession final : public MinutesSession {
    Q_OBJECT
public:
    using MinutesSession::MinutesSession;
    QString text() const override { return m_text; }
    void setText(const QString& text) override;
    bool isLoading() const override { return m_loading; }
    // True only after finish(true); a new generate() or a stop() that ends a run sets it back to
    // false.
    bool didComplete() const override { return m_complete; }
    QString stage() const override { return m_stage; }
    std::optional<QString> error() const override { return m_error; }
    void generate(Request request) override;
    void stop() override;

    // Drivers.
    void append(const QString& chunk);
    void setStage(const QString& stage);
    // Leaving out the error clears an earlier one, so finish(true) is a plain success and
    // finish(false, text) a failure with its message.
    void finish(bool completed, const std::optional<QString>& error = std::nullopt);

    // Accepted requests only, oldest first.
    QList<Request> requests;
    // One line for each stop() that ended a run.
    QStringList log; // "cancelled: Generation cancelled"

private:
    QString m_text;
    bool m_loading = false;
    bool m_complete = false;
    QString m_stage;
    std::optional<QString> m_error;
};

class FakeMinutesEditor final : public MinutesEditor {
    Q_OBJECT
public:
    using MinutesEditor::MinutesEditor;
    Status status() const override { return m_status; }
    Saved saved() const override { return m_saved; }
    bool inHistory() const override { return m_inHistory; }
    bool hasWebView() const override { return webView; }
    QCoro::Task<bool> flush() override;
    QCoro::Task<void> open(MinutesDocument document) override;
    // Only recorded: the file key and the history flag stay with the document last opened.
    void prefetch(MinutesDocument document) override { prefetched.append(document); }
    void setMeeting(const QString& title, const QString& transcript) override;
    // None until the first open().
    std::optional<QString> fileKey() const override { return m_fileKey; }
    QString keptAside() const override { return kept; }
    // Stored without a changed() signal, unlike the status and saved setters.
    void setReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    bool readOnly() const override { return m_readOnly; }

    void setStatus(Status status);
    void setSaved(Saved saved);
    // Ends the flushes waiting while `holdFlush` is true.
    void releaseFlush() { Q_EMIT flushReleased(); }

    bool webView = false;
    // Looked at as a flush starts. Setting it to false later does not free a flush already
    // waiting; releaseFlush() does.
    bool holdFlush = false;
    QString kept;
    // Counts flushes begun, held ones included.
    int flushes = 0;
    QList<MinutesDocument> opened;
    QList<MinutesDocument> prefetched;
    QStringList meetings;
    // Not owned: the list must outlive the calls made on this fake. Null writes nothing.
    QStringList* journal = nullptr;

Q_SIGNALS:
    void flushReleased();

private:
    Status m_status = Status::idle;
    Saved m_saved = Saved::clean;
    bool m_inHistory = false;
    bool m_readOnly = false;
    std::optional<QString> m_fileKey;
};

// Starts with owner access, no other editor and a lock that is granted when asked for. Taking the
// lock changes none of the state the page reads; a test sets that itself.
class FakeMeetingPeople final : public MeetingPeople {
    Q_OBJECT
public:
    using MeetingPeople::MeetingPeople;
    const std::optional<MeetingPeopleData>& data() const override { return m_data; }
    QList<Assignee> assignees() const override { return m_assignees; }
    bool notifyFree() const override { return m_notifyFree; }
    void setNotifyFree(bool notify) override;
    QString access() const override { return m_access; }
    std::optional<QString> ownerName() const override { return m_owner; }
    std::optional<QString> otherEditor() const override { return m_other; }
    QString freeNote() const override { return m_note; }
    void dismissFreeNote() override;
    QString lockError() const override { return m_lockError; }
    bool takingLock() const override { return taking; }
    QString lockLost() const override { return lost; }
    void open(const std::optional<QString>& meetingId) override;
    QCoro::Task<bool> beginEditing() override;
    QCoro::Task<void> endEditing() override;
    QCoro::Task<void> cancelEditing(QString why) override;
    QCoro::Task<void> leave() override;

    // Replaces all five values at once: an argument left out clears its value, so set("owner")
    // also drops the names, the note and the lock error.
    void set(const QString& access, const std::optional<QString>& owner = std::nullopt,
             const std::optional<QString>& other = std::nullopt, const QString& note = {},
             const QString& lockError = {});
    // The sharing reply the bar draws (access and owner follow it) and the people an item can be given to.
    void setData(const std::optional<MeetingPeopleData>& data);
    void setAssignees(const QList<Assignee>& assignees);

    bool grant = true;
    // Not touched by beginEditing(); a test sets it to show a lock being taken.
    bool taking = false;
    // Changing it emits nothing, so listeners hear of it only when a setter next emits changed().
    QString lost;
    // One entry per open(), including none for a meeting without an id.
    QList<std::optional<QString>> openedIds;
    int begins = 0;
    // Includes the endings that cancelEditing() makes.
    int ends = 0;
    int leaves = 0;
    QStringList* journal = nullptr;

private:
    std::optional<MeetingPeopleData> m_data;
    QList<Assignee> m_assignees;
    bool m_notifyFree = false;
    QString m_access = QStringLiteral("owner");
    std::optional<QString> m_owner;
    std::optional<QString> m_other;
    QString m_note;
    QString m_lockError;
};

// QObject comes first among the bases, as moc requires of a class with several, and is there for
// the release signal.
class FakeAnalyzer final : public QObject, public MeetingAnalyzer {
    Q_OBJECT
public:
    QCoro::Task<Analysis> analyze(QString title, QList<NativeTranscriptSegment> segments) override;
    // Ends the analyses waiting while `hold` is true; they answer with `answer` as it is then.
    void release() { Q_EMIT released(); }
    Analysis answer;
    // Wins over `answer` and stays until cleared, so each later analysis throws too.
    std::optional<QString> failure;
    // release() leaves it set, so the next analysis waits again.
    bool hold = false;
    QStringList titles;
    int calls = 0;

Q_SIGNALS:
    void released();
};

class FakeMinutesDownloader final : public MinutesDownloader {
public:
    // The fields are filled by position in download(), so their order must match the list there.
    struct Call {
        QString minutes;
        QString title;
        std::optional<QString> transcriptId;
        QString format;
        DownloadLayout layout;
    };
    QCoro::Task<QByteArray> download(QString minutes, QString title, std::optional<QString> transcriptId,
                                     QString format, DownloadLayout layout) override;
    // The literal is split because a hex escape takes in every hex digit after it, and would
    // swallow the "d" of "document".
    QByteArray bytes = QByteArrayLiteral("PK\x03\x04" "document");
    // When set, thrown in place of the bytes.
    std::optional<QString> failure;
    QList<Call> calls;
};
