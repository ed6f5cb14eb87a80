/*
 * Sends one audio file as numbered parts over HTTP PUT and returns the ETag of each part in plan
 * order. The coordinator checks the file and ticket, cuts the file into slices, and hands them to
 * a run on a separate upload thread. That run reports progress and its end by posting calls back
 * to the coordinator's thread, where upload() waits. State about a job is keyed by job and
 * generation, so late reports from a replaced upload are ignored. Cancelling needs two steps: a
 * shared flag that both threads can read, and a posted call that aborts transfers already under
 * way.
 */
#include "transcription/BackgroundUploadCoordinator.h"

#include "net/HttpExchange.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/SignalOrGone.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace detail {

// One slice of a file as a device: the network stack reads it while the part goes out, a few kilobytes at a time.
class FileSlice final : public QIODevice {
public:
    // Nothing is opened here; openSlice() must succeed before the first read.
    FileSlice(const QString& path, qint64 offset, qint64 length) : m_file(path), m_offset(offset), m_length(length) {}

    // False when the file does not open or no longer holds the whole slice.
    bool openSlice()
    {
        // The size is checked again at send time because the plan was made from an earlier look at
        // the file, which may have shrunk since.
        if (!m_file.open(QIODevice::ReadOnly) || m_file.size() < m_offset + m_length)
            return false;
        // Unbuffered reads go straight to readData(), where pos() counts from the start of the
        // slice, not of the file.
        return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Random access with a fixed size() lets a reader learn the length up front and seek back to
    // the start.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_length; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // With offset 20, length 5 and pos() 3, two bytes are left: the file is read from byte 23
        // and no further than byte 24, so a slice never runs into the next part.
        const qint64 left = m_length - pos();
        if (left <= 0)
            return -1;
        if (!m_file.seek(m_offset + pos()))
            return -1;
        return m_file.read(data, qMin(maxSize, left));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_offset;
    qint64 m_length;
};

// How a run ended, handed back to the coordinator's thread.
struct RunEnd {
    enum class Kind { Succeeded, Cancelled, Failed };
    Kind kind = Kind::Succeeded;
    QString message;
    // Qt does not follow redirects under this policy, so a 3xx answer reaches partEnded() and
    // fails the run there as a status outside 200 to 299.
    QList<TranscriptionUploadedPart> parts;
};

// Waits on the coordinator's thread for its run to end.
class UploadWaiter final : public QObject {
    Q_OBJECT
public:
    RunEnd end;
    bool done = false;
    // The result and the flag are set before the signal because the waiting upload() may resume
    // inside the emit and read them at once.
    void finish(RunEnd result)
    {
        end = std::move(result);
        done = true;
        Q_EMIT ended();
    }
Q_SIGNALS:
    void ended();
};

// The parts of one upload, on the upload thread: at most `inFlight` PUTs at once, started in plan order; the first
// failure aborts the rest.
class PartUploadRun final : public QObject {
    static constexpr qint64 kProgressStep = 1024 * 1024;

public:
    using Progress = std::function<void(int index, qint64 bytes)>;
    using PartDone = std::function<void(int index)>;
    using Ended = std::function<void(RunEnd)>;

    PartUploadRun(QNetworkAccessManager& network, QString path, QString jobID, QList<PartPlan> plans,
                  std::shared_ptr<std::atomic_bool> cancelled, BackgroundUploadCoordinator::Limits limits,
                  Progress progress, PartDone partDone, Ended ended)
        : m_network(network), m_path(std::move(path)), m_jobID(std::move(jobID)), m_plans(std::move(plans)),
          m_cancelled(std::move(cancelled)), m_limits(limits), m_progress(std::move(progress)),
          m_partDone(std::move(partDone)), m_ended(std::move(ended)), m_results(m_plans.size()),
          m_reported(m_plans.size(), 0)
    {
    }

    // Must run on the upload thread, since the timer belongs to the thread that starts it. The
    // timer is set before the first part so that it bounds the transfer as a whole, while partIdle
    // is passed to each exchange separately.
    void start()
    {
        auto* whole = new QTimer(this);
        whole->setSingleShot(true);
        connect(whole, &QTimer::timeout, this, [this] {
            qCWarning(lcTranscriptionUpload).noquote() << "upload timed out job=" + m_jobID;
            fail(RunEnd::Kind::Failed, QStringLiteral("The audio upload failed. Please try again."));
        });
        whole->start(m_limits.wholeTransfer);
        fill();
    }

    // Called on this thread after the cancellation flag was set.
    void stopNow()
    {
        // A stop can arrive after the run has already ended; it then does nothing.
        if (!m_over)
            fail(RunEnd::Kind::Cancelled, {});
    }

private:
    bool cancelled() const { return m_cancelled->load(); }

    // Tops up the running parts and detects the end. With inFlight 2 and five plans, parts 0 and 1
    // start at once; when either succeeds, partEnded() calls this again and part 2 starts.
    void fill()
    {
        while (!m_over && m_inFlight < m_limits.inFlight && m_next < m_plans.size()) {
            if (cancelled()) {
                fail(RunEnd::Kind::Cancelled, {});
                return;
            }
            // m_next moves on before the part starts, so a nested fill() cannot start the same
            // index twice.
            startPart(int(m_next++));
        }
        // Reached with m_over still false only when no part has failed. Success needs one result
        // per plan; otherwise the partial list is cleared, so a failed end carries no parts.
        if (!m_over && m_inFlight == 0 && m_next == m_plans.size()) {
            m_over = true;
            RunEnd end;
            for (const auto& result : std::as_const(m_results))
                if (result)
                    end.parts.append(*result);
            if (end.parts.size() < m_plans.size()) {
                end.kind = RunEnd::Kind::Failed;
                end.message = QStringLiteral("The audio upload finished incompletely. Please try again.");
                end.parts.clear();
            }
            m_ended(std::move(end));
        }
    }

    void startPart(int index)
    {
        const PartPlan& plan = m_plans.at(index);
        qCInfo(lcTranscriptionUpload, "part %lld start job=%s bytes=%lld", plan.partNumber, qUtf8Printable(m_jobID),
               plan.length);
        ++m_inFlight;
        // The count goes up before the task starts because both of its endings, partEnded() and
        // readFailed(), take it down again.
        detached(this, sendPart(index), "upload part");
    }

    // The run can be deleted while this coroutine is suspended. What is needed after the wait is
    // therefore kept in locals, and `self` is tested before any member is touched.
    QCoro::Task<void> sendPart(int index)
    {
        const QPointer<PartUploadRun> self(this);
        const PartPlan plan = m_plans.at(index);
        QNetworkRequest request(plan.url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const QString path = m_path;
        // Each call opens a new slice with its own file handle, so parts running at once do not
        // disturb each other's file position.
        const HttpBody body = HttpBody::streamed([path, plan]() -> std::unique_ptr<QIODevice> {
            auto slice = std::make_unique<FileSlice>(path, plan.offset, plan.length);
            if (!slice->openSlice())
                throw UploadError(QString());
            return slice;
        });
        const auto started = [self, index](QNetworkReply* reply) {
            if (!self)
                return;
            // Registering the reply is what lets fail() abort this part.
            self->m_transfers.insert(index, reply);
            connect(reply, &QNetworkReply::uploadProgress, self.data(),
                    [run = self.data(), index](qint64 sent, qint64) { run->report(index, sent); });
        };
        QElapsedTimer clock;
        clock.start();
        const QByteArray method("PUT");
        HttpOutcome outcome;
        try {
            QCoro::Task<HttpOutcome> exchange = httpExchange(m_network, request, method, body,
                                                             HttpLimits(m_limits.partIdle), lcTranscriptionUpload(),
                                                             started);
            outcome = co_await exchange;
        } catch (const UploadError&) {
            // An unreadable slice surfaces here as an exception, apart from network failures, so
            // that the user is asked to select the file again.
            if (self)
                readFailed(index, plan);
            co_return;
        }
        if (self)
            partEnded(index, outcome, clock.elapsed());
    }

    // Each report wakes the coordinator's thread: a megabyte is fine enough for the progress page.
    void report(int index, qint64 sent)
    {
        if (m_over)
            return;
        // Zero and the full length pass at any time; other values must differ from the last report
        // by at least 1 MiB. After a report at 1 MiB, 1.6 MiB is skipped and 2 MiB goes through.
        // Measuring the distance both ways also lets a falling count through.
        qint64& last = m_reported[index];
        if (sent != 0 && sent < m_plans.at(index).length && qAbs(sent - last) < kProgressStep)
            return;
        last = sent;
        m_progress(index, sent);
    }

    void readFailed(int index, const PartPlan& plan)
    {
        --m_inFlight;
        m_transfers.remove(index);
        if (m_over)
            return;
        qCWarning(lcTranscriptionUpload, "part %lld read failed job=%s", plan.partNumber, qUtf8Printable(m_jobID));
        fail(RunEnd::Kind::Failed, QStringLiteral("The audio file could not be read. Please select it again."));
    }

    // The bookkeeping comes before the m_over test so that aborted parts are counted out too. The
    // checks then go from cancellation to no response, status and ETag, and the first that fails
    // ends the run.
    void partEnded(int index, const HttpOutcome& answer, qint64 ms)
    {
        m_transfers.remove(index);
        --m_inFlight;
        if (m_over)
            return;
        const PartPlan& plan = m_plans.at(index);
        if (cancelled()) {
            fail(RunEnd::Kind::Cancelled, {});
            return;
        }
        if (!answer.reached) {
            qCWarning(lcTranscriptionUpload, "part %lld no HTTP response job=%s%s", plan.partNumber,
                      qUtf8Printable(m_jobID), answer.timedOut ? " (timed out)" : "");
            fail(RunEnd::Kind::Failed, QStringLiteral("The audio upload failed. Please try again."));
            return;
        }
        const int code = answer.status;
        if (code < 200 || code > 299) {
            // The body of a refused part may echo the address's signature: only its size is logged.
            qCWarning(lcTranscriptionUpload, "part %lld HTTP %d job=%s body=%lld bytes", plan.partNumber, code,
                      qUtf8Printable(m_jobID), qint64(answer.body.size()));
            fail(RunEnd::Kind::Failed,
                 QStringLiteral("The audio upload failed (HTTP %1). Please try again.").arg(code));
            return;
        }
        // The ETag is part of the result handed back for each part, so a 2xx answer without one
        // still counts as a failure.
        const QString etag = QString::fromUtf8(answer.header("ETag")).trimmed();
        if (etag.isEmpty()) {
            qCWarning(lcTranscriptionUpload, "part %lld missing ETag job=%s", plan.partNumber, qUtf8Printable(m_jobID));
            fail(RunEnd::Kind::Failed, QStringLiteral("The audio upload finished without an ETag. Please try again."));
            return;
        }
        qCInfo(lcTranscriptionUpload, "part %lld done job=%s seconds=%.1f", plan.partNumber, qUtf8Printable(m_jobID),
               double(ms) / 1000.0);
        m_results[index] = TranscriptionUploadedPart{plan.partNumber, etag};
        // Reported before fill(), which may end the run: the part's last progress is then posted
        // ahead of the end.
        m_partDone(index);
        fill();
    }

    // Ends the run early. m_over is set first so that parts finishing during the aborts return
    // without failing again or starting more.
    void fail(RunEnd::Kind kind, const QString& message)
    {
        m_over = true;
        // abort() can finish a reply on the spot and lead back to partEnded(), which removes from
        // m_transfers; looping over a copy keeps the iteration valid.
        const auto transfers = m_transfers;
        m_transfers.clear();
        // Each aborted part's task ends at once and finds the run over.
        for (const QPointer<QNetworkReply>& reply : transfers) {
            if (reply)
                reply->abort();
        }
        m_ended(RunEnd{kind, message, {}});
    }

    QNetworkAccessManager& m_network;
    QString m_path;
    QString m_jobID;
    QList<PartPlan> m_plans;
    // Shared with the coordinator, which sets it from its own thread; hence atomic and jointly
    // owned.
    std::shared_ptr<std::atomic_bool> m_cancelled;
    BackgroundUploadCoordinator::Limits m_limits;
    Progress m_progress;
    PartDone m_partDone;
    Ended m_ended;
    // Indexed by plan, so the result keeps plan order whatever order the parts finish in. Must
    // stay declared after m_plans, because the constructor takes its size from there.
    QList<std::optional<TranscriptionUploadedPart>> m_results;
    QList<qint64> m_reported; // the progress last reported, by part
    QMap<int, QPointer<QNetworkReply>> m_transfers;
    qsizetype m_next = 0;
    int m_inFlight = 0;
    bool m_over = false;
};

} // namespace detail

BackgroundUploadCoordinator::BackgroundUploadCoordinator(Preferences& preferences, Clock& clock, AppEvents& events,
                                                         Limits limits, QObject* parent)
    : QObject(parent), m_records(preferences, clock), m_events(events), m_limits(limits)
{
}

// Most launches upload nothing: the upload thread and its network access start with the first upload.
void BackgroundUploadCoordinator::startThread()
{
    // Later uploads reuse the same thread and network access.
    if (m_thread)
        return;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("transcription-upload"));
    // Has no parent because Qt does not move an object with a parent to another thread. It owns
    // the network access and the runs, so deleting it when the thread finishes deletes them as
    // well.
    m_threadHome = new QObject;
    m_threadHome->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_threadHome, &QObject::deleteLater);
    m_network = makeNetworkAccess().release();
    m_network->moveToThread(m_thread);
    m_network->setParent(m_threadHome); // both on the upload thread, which has not started yet
    m_thread->start();
}

BackgroundUploadCoordinator::~BackgroundUploadCoordinator()
{
    // The flags are set first so that no further parts start. Waiting for the thread matters
    // because the run's callbacks hold a plain pointer to this coordinator.
    for (Active& active : m_active)
        active.cancelled->store(true);
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

// Cuts the file into consecutive slices numbered from 1. A size of 25 with parts of 10 gives
// offsets 0, 10 and 20 with lengths 10, 10 and 5. upload() makes sure beforehand that both sizes
// are at least 1.
QList<PartPlan> BackgroundUploadCoordinator::planUploadParts(qint64 fileSize, qint64 partSize,
                                                             const QList<TranscriptionUploadPart>& parts)
{
    QHash<qint64, QUrl> addresses;
    for (const TranscriptionUploadPart& part : parts)
        addresses.insert(part.partNumber, part.url);
    QList<PartPlan> plans;
    qint64 offset = 0;
    qint64 number = 1;
    while (offset < fileSize) {
        const auto found = addresses.constFind(number);
        if (found == addresses.constEnd())
            throw UploadError(QStringLiteral("Missing URL for upload part %1.").arg(number));
        const qint64 length = qMin(partSize, fileSize - offset);
        plans.append({number, offset, length, *found});
        offset += length;
        ++number;
    }
    // Catches surplus addresses, and also repeated numbers: parts 1, 1, 2 for a two-slice file
    // leave two addresses in the hash but a count of three.
    if (plans.size() != parts.size())
        throw UploadError(QStringLiteral("Multipart plan mismatch."));
    return plans;
}

// Returns the uploaded parts, or throws UploadCancelled or UploadError. The checks before the run
// starts also go through endWithFailure(), so a refused file or ticket is recorded and announced
// like a failed transfer.
QCoro::Task<QList<TranscriptionUploadedPart>> BackgroundUploadCoordinator::upload(NativeAudioFile file,
                                                                                 TranscriptionUploadTicket ticket)
{
    const QString jobID = ticket.jobID;
    startThread();
    // A newer upload of a job supersedes the older one, which stops at its next check.
    stop(jobID);
    const QString generation = m_records.begin(jobID, file.name);
    // This reference points into m_active, and endWithFailure() may remove the entry, so the
    // failing paths below throw straight after calling it.
    Active& active = m_active[jobID];
    active = Active{generation, std::make_shared<std::atomic_bool>(false), {}, {}, {}};
    // A copy of its own, because a newer upload may have replaced the entry by the time the flag
    // is read after the wait.
    const auto cancelled = active.cancelled;

    const QFileInfo info(file.url);
    if (file.url.isEmpty() || !info.isFile() || !info.isReadable() || info.size() < 1)
        throw UploadError(endWithFailure(
            jobID, generation, QStringLiteral("The audio file is missing, empty, or cannot be read. Please select it again."), true));
    if (ticket.partSize < 1 || ticket.parts.isEmpty())
        throw UploadError(endWithFailure(jobID, generation,
                                         QStringLiteral("The upload ticket is missing multipart parts."), true));
    QList<PartPlan> plans;
    try {
        plans = planUploadParts(info.size(), ticket.partSize, ticket.parts);
    } catch (const UploadError& error) {
        throw UploadError(endWithFailure(jobID, generation, error.text(), true));
    }
    // `loaded` and `totals` share the plan's index; progress() relies on their equal length.
    for (const PartPlan& plan : std::as_const(plans)) {
        active.loaded.append(0);
        active.totals.append(plan.length);
    }
    qCInfo(lcTranscriptionUpload, "upload start job=%s bytes=%lld parts=%lld partSize=%lld", qUtf8Printable(jobID),
           info.size(), qint64(plans.size()), ticket.partSize);

    auto waiter = std::make_unique<detail::UploadWaiter>();
    const QPointer<BackgroundUploadCoordinator> self(this);
    const QPointer<detail::UploadWaiter> waiting(waiter.get());
    // Everything the run reports comes back to this thread through the coordinator, keyed by job and generation.
    auto* run = new detail::PartUploadRun(
        *m_network, info.absoluteFilePath(), jobID,
        plans, cancelled, m_limits,
        [this, jobID, generation](int index, qint64 bytes) {
            // Called on the upload thread, so Qt queues the inner call for the coordinator's
            // thread, and queued calls arrive in the order they were posted.
            QMetaObject::invokeMethod(this, [this, jobID, generation, index, bytes] {
                progress(jobID, generation, index, bytes, false);
            });
        },
        [this, jobID, generation, plans](int index) {
            QMetaObject::invokeMethod(this, [this, jobID, generation, index, plans] {
                progress(jobID, generation, index, plans.at(index).length, true);
                Q_EMIT partFinished(jobID, plans.at(index).partNumber);
            });
        },
        [this, waiting](detail::RunEnd end) {
            QMetaObject::invokeMethod(this, [waiting, end = std::move(end)]() mutable {
                if (waiting)
                    waiting->finish(std::move(end));
            });
        });
    // Moved while it has no parent, as Qt requires; it gets its parent only once it is on the
    // upload thread.
    run->moveToThread(m_thread);
    active.run = run;
    QMetaObject::invokeMethod(m_threadHome, [run, home = m_threadHome] {
        run->setParent(home);
        run->start();
    });

    // A signal sent before the wait begins would be missed, so the flag is looked at first.
    if (!waiter->done) {
        SignalOrGone<detail::UploadWaiter> ended(waiter.get(), &detail::UploadWaiter::ended);
        co_await ended;
    }
    if (!self)
        throw UploadCancelled();
    // The run lives on the upload thread and is deleted there. The guarded pointer covers the case
    // where its parent has already deleted it.
    QMetaObject::invokeMethod(m_threadHome, [guarded = QPointer<QObject>(run)] { delete guarded.data(); });
    detail::RunEnd end = waiter->end;
    // A stop may come after the last part succeeded but before this point; the cancellation then
    // wins.
    if (end.kind == detail::RunEnd::Kind::Succeeded && cancelled->load())
        end = detail::RunEnd{detail::RunEnd::Kind::Cancelled, {}, {}};
    switch (end.kind) {
    case detail::RunEnd::Kind::Succeeded:
        m_records.markSucceeded(jobID, generation);
        postCompletion(jobID, true);
        finishUpload(jobID, generation);
        co_return end.parts;
    case detail::RunEnd::Kind::Cancelled:
        // A cancelled upload posts no completion event. A superseded upload also ends here, with
        // its old generation.
        endWithFailure(jobID, generation, QStringLiteral("The audio upload was cancelled."), false);
        throw UploadCancelled();
    case detail::RunEnd::Kind::Failed:
        break;
    }
    throw UploadError(endWithFailure(jobID, generation, end.message, true));
}

// Hands the message back so that callers can record the failure and throw it in one expression.
QString BackgroundUploadCoordinator::endWithFailure(const QString& jobID, const QString& generation,
                                                    const QString& message, bool notify)
{
    m_records.markFailed(jobID, generation, message);
    if (notify)
        postCompletion(jobID, false);
    finishUpload(jobID, generation);
    return message;
}

void BackgroundUploadCoordinator::finishUpload(const QString& jobID, const QString& generation)
{
    m_records.finish(jobID, generation);
    const auto found = m_active.constFind(jobID);
    // If a newer upload of the job has taken over the entry, its generation differs and the entry
    // stays.
    if (found != m_active.constEnd() && found->generation == generation)
        m_active.remove(jobID);
}

// The flag keeps new parts from starting; the posted stopNow() aborts those in flight. The entry
// stays in m_active until the upload itself ends or a newer one replaces it.
void BackgroundUploadCoordinator::stop(const QString& jobID)
{
    const auto found = m_active.constFind(jobID);
    if (found == m_active.constEnd())
        return;
    found->cancelled->store(true);
    QMetaObject::invokeMethod(m_threadHome, [run = found->run] {
        if (run)
            run->stopNow();
    });
}

void BackgroundUploadCoordinator::stopUpload(const QString& jobID)
{
    stop(jobID);
}

void BackgroundUploadCoordinator::forget(const QString& jobID)
{
    stop(jobID);
    m_records.forget(jobID);
}

void BackgroundUploadCoordinator::progress(const QString& jobID, const QString& generation, int index, qint64 bytes,
                                           bool force)
{
    const auto found = m_active.find(jobID);
    if (found == m_active.end() || found->generation != generation || index < 0 || index >= found->loaded.size())
        return;
    // Clamped to the part's length, so no part can count for more than its share. With totals 10,
    // 10, 5 and 10, 4, 0 sent, the share is 14 / 25 = 0.56.
    found->loaded[index] = qMax<qint64>(0, qMin(bytes, found->totals.at(index)));
    qint64 sent = 0;
    qint64 total = 0;
    for (qsizetype i = 0; i < found->loaded.size(); ++i) {
        sent += found->loaded.at(i);
        total += found->totals.at(i);
    }
    const double share = total > 0 ? qMin(1.0, double(sent) / double(total)) : 0.0;
    m_records.updateProgress(jobID, generation, share, force);
}

void BackgroundUploadCoordinator::postCompletion(const QString& jobID, bool succeeded)
{
    // Posted from the event loop, never from inside the upload's own call chain.
    QMetaObject::invokeMethod(
        this,
        [this, jobID, succeeded] {
            // By the time this runs, finishUpload() has already been called for the upload that
            // ended.
            m_events.post(AppEventName::backgroundTranscriptionUploadCompleted,
                          {{QStringLiteral("jobID"), jobID},
                           {QStringLiteral("taskDescription"), QStringLiteral("production-transcription:") + jobID},
                           {QStringLiteral("succeeded"), succeeded}});
        },
        Qt::QueuedConnection);
}

#include "BackgroundUploadCoordinator.moc"
