#include "transcription/TranscriptionRun.h"

#include "platform/SignalOrGone.h"

#include <QTimer>

namespace {

// One wait of a run, ended by its timer or by the run being stopped, whichever comes first.
class TranscriptionRunWait final : public QObject {
    Q_OBJECT
public:
    explicit TranscriptionRunWait(std::chrono::milliseconds interval)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &TranscriptionRunWait::end);
        m_timer.start(interval);
    }
    void end()
    {
        m_timer.stop();
        Q_EMIT ended();
    }
Q_SIGNALS:
    void ended();

private:
    QTimer m_timer;
};

} // namespace

TranscriptionRun::~TranscriptionRun()
{
    if (TranscriptionRunHost* session = host())
        session->runEnded();
}

void TranscriptionRun::stop()
{
    cancelled = true;
    stopped->store(true);
    if (wake)
        wake();
}

void ensureRunCurrent(const TranscriptionRun& run, const QString& ownerID)
{
    const TranscriptionRunHost* session = run.host();
    if (!session || run.cancelled || !session->isCurrent(run, ownerID))
        throw TranscriptionRunCancelled();
}

void persistRun(TranscriptionCheckpoint& working, const TranscriptionRun& run)
{
    ensureRunCurrent(run, working.ownerID);
    run.host()->keep(working);
}

QString missingRecordingText()
{
    return QStringLiteral("The original recording must be selected again. Cancel this attempt first.");
}

QCoro::Task<void> runSleep(TranscriptionRunPtr run, std::chrono::milliseconds interval)
{
    // The wait belongs to the run, not to the session: a session destroyed meanwhile stops the run, which wakes it,
    // and the caller's currency check then ends the run.
    if (run->cancelled)
        co_return;
    TranscriptionRunWait wait(interval);
    run->wake = [waiting = QPointer<TranscriptionRunWait>(&wait)] {
        if (waiting)
            waiting->end();
    };
    SignalOrGone<TranscriptionRunWait> ended(&wait, &TranscriptionRunWait::ended);
    co_await ended;
    run->wake = nullptr;
}

#include "TranscriptionRun.moc"
