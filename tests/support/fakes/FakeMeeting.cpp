/*
 * Plays the meeting page's collaborators from preset values. Setters store and emit changed(),
 * while the coroutines record the call, wait if a hold flag is set, then answer or throw the
 * preset failure. A wait can also end because the fake is gone, so the code after it checks a
 * QPointer before touching members. A minutes run goes from generate() through append() and
 * setStage() to finish() or stop().
 */
#include "FakeMeeting.h"

#include "platform/SignalOrGone.h"

#include <QPointer>

void FakeMinutesSession::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT changed();
}

void FakeMinutesSession::generate(Request request)
{
    // A request made during a run is dropped and does not reach `requests`.
    if (m_loading)
        return;
    requests.append(std::move(request));
    m_text.clear();
    m_error.reset();
    m_complete = false;
    // All state is set before either signal, so a listener already reads an empty text, no error
    // and a running generation.
    m_loading = true;
    Q_EMIT loadingChanged(true);
    Q_EMIT changed();
}

// Ends a run early but keeps the text streamed so far; with no run going it logs and emits
// nothing.
void FakeMinutesSession::stop()
{
    if (!m_loading)
        return;
    log.append(QStringLiteral("cancelled: Generation cancelled"));
    m_stage.clear();
    m_complete = false;
    m_loading = false;
    Q_EMIT loadingChanged(false);
    Q_EMIT changed();
}

void FakeMinutesSession::append(const QString& chunk)
{
    m_text += chunk;
    Q_EMIT changed();
}

void FakeMinutesSession::setStage(const QString& stage)
{
    m_stage = stage;
    Q_EMIT changed();
}

// Unlike stop(), it does not ask whether a run is going, so a test can set an end state directly.
void FakeMinutesSession::finish(bool completed, const std::optional<QString>& error)
{
    m_complete = completed;
    m_error = error;
    m_stage.clear();
    m_loading = false;
    Q_EMIT loadingChanged(false);
    Q_EMIT changed();
}

QCoro::Task<bool> FakeMinutesEditor::flush()
{
    ++flushes;
    if (journal)
        journal->append(QStringLiteral("flush started"));
    if (holdFlush) {
        // A held flush also ends when the editor goes, so a test that never releases it leaves no frame behind.
        const QPointer<FakeMinutesEditor> self(this);
        SignalOrGone<FakeMinutesEditor> released(this, &FakeMinutesEditor::flushReleased);
        co_await released;
        if (!self)
            co_return false;
    }
    // Reached only by a flush that really ended; one dropped with its editor leaves just the
    // started line.
    if (journal)
        journal->append(QStringLiteral("flush ended"));
    co_return true;
}

QCoro::Task<void> FakeMinutesEditor::open(MinutesDocument document)
{
    // The transcript id wins over the key: id "t1" with key "k1" gives file key "t1" and counts as
    // in history, while no id gives "k1" and does not.
    m_fileKey = document.transcriptId ? document.transcriptId : std::optional<QString>(document.key);
    m_inHistory = document.transcriptId.has_value();
    // Moved last, as the lines above still read the document.
    opened.append(std::move(document));
    Q_EMIT changed();
    co_return;
}

void FakeMinutesEditor::setMeeting(const QString& title, const QString& transcript)
{
    meetings.append(title + QLatin1Char('\n') + transcript);
}

void FakeMinutesEditor::setStatus(Status status)
{
    m_status = status;
    Q_EMIT changed();
}

void FakeMinutesEditor::setSaved(Saved saved)
{
    m_saved = saved;
    Q_EMIT changed();
}

void FakeMeetingPeople::dismissFreeNote()
{
    m_note.clear();
    Q_EMIT changed();
}

void FakeMeetingPeople::open(const std::optional<QString>& meetingId)
{
    openedIds.append(meetingId);
}

QCoro::Task<bool> FakeMeetingPeople::beginEditing()
{
    // Attempts are counted and journalled whatever `grant` says; only the answer differs.
    ++begins;
    if (journal)
        journal->append(QStringLiteral("lock taken"));
    co_return grant;
}

QCoro::Task<void> FakeMeetingPeople::endEditing()
{
    ++ends;
    if (journal)
        journal->append(QStringLiteral("lock released"));
    co_return;
}

QCoro::Task<void> FakeMeetingPeople::cancelEditing(QString why)
{
    // The reason is announced before the lock is let go, and ending through endEditing() makes a
    // cancel count in `ends` and in the journal too.
    m_lockError = why;
    Q_EMIT changed();
    QCoro::Task<void> ending = endEditing();
    co_await ending;
}

QCoro::Task<void> FakeMeetingPeople::leave()
{
    ++leaves;
    if (journal)
        journal->append(QStringLiteral("left"));
    co_return;
}

void FakeMeetingPeople::set(const QString& access, const std::optional<QString>& owner,
                            const std::optional<QString>& other, const QString& note, const QString& lockError)
{
    m_access = access;
    m_owner = owner;
    m_other = other;
    m_note = note;
    m_lockError = lockError;
    Q_EMIT changed();
}

void FakeMeetingPeople::setNotifyFree(bool notify)
{
    m_notifyFree = notify;
    Q_EMIT changed();
}

void FakeMeetingPeople::setData(const std::optional<MeetingPeopleData>& data)
{
    m_data = data;
    // A sharing reply overwrites what set() gave for access, owner and other editor; clearing the
    // data leaves those three as they were.
    if (data) {
        m_access = data->access;
        m_owner = data->owner.name;
        // Only someone else counts as the other editor: with `you` true, or no editor, it is none.
        m_other = data->editor && !data->editor->you ? std::optional<QString>(data->editor->name) : std::nullopt;
    }
    Q_EMIT changed();
}

void FakeMeetingPeople::setAssignees(const QList<Assignee>& assignees)
{
    m_assignees = assignees;
    Q_EMIT changed();
}

QCoro::Task<MeetingAnalyzer::Analysis> FakeAnalyzer::analyze(QString title, QList<NativeTranscriptSegment>)
{
    // Counted before the hold, so a test can see that an analysis is waiting.
    ++calls;
    titles.append(title);
    if (hold) {
        const QPointer<FakeAnalyzer> self(this);
        SignalOrGone<FakeAnalyzer> released(this, &FakeAnalyzer::released);
        co_await released;
        if (!self)
            throw UserError(QStringLiteral("The analysis was dropped."));
    }
    // Read after the hold, so a failure set while the analysis waits still applies.
    if (failure)
        throw UserError(*failure);
    co_return answer;
}

QCoro::Task<QByteArray> FakeMinutesDownloader::download(QString minutes, QString title,
                                                        std::optional<QString> transcriptId, QString format,
                                                        DownloadLayout layout)
{
    // Recorded before the failure check, so failed downloads are listed as well.
    calls.append({minutes, title, transcriptId, format, layout});
    if (failure)
        throw UserError(*failure);
    const QByteArray out = bytes; // a copy: the answer must not take the member away
    co_return out;
}
