#pragma once
#include "platform/Generation.h"
#include "platform/SignalOrGone.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// The words a failed call shows: the text of its UserError, else `fallback` (also when that text is empty).
QString actionFailureText(const std::exception& error, const QString& fallback);

// One kind of action of a model, the latest request winning: every action that shows busy and an error runs through
// one of these. run() marks the action busy, clears its error and tells the model (unless Options::start says
// otherwise); it awaits the call and drops what comes back when the model is gone or a newer run began since. Else it
// hands the reply to `apply`, or puts the failure's words where the model shows them, then clears busy and tells the
// model once, so views never see the reply without the busy flag cleared or the other way round.
class LatestAction {
public:
    // What a run shows while it is out.
    enum class Start {
        clearsError,  // busy, and the last error gone at once: an action the user has just taken
        keepsError,   // busy; the last error stays until this run's own outcome replaces it (a reload whose page
                      // goes on showing the last outcome meanwhile)
        silent,       // nothing: not busy and the model not told, the last error kept (a background reload)
    };

    struct Options {
        std::function<void()> changed;                // the model's change signal
        QString fallback;                             // shown for a failure without words of its own
        std::function<void(const QString&)> failed;   // where the words go; error() when unset
        Start start = Start::clearsError;
    };

    explicit LatestAction(Options options) : m_options(std::move(options)) {}

    bool busy() const { return m_busy; }
    const QString& error() const { return m_error; }
    // Silent: the caller tells the model.
    void clearError() { m_error.clear(); }
    void setError(const QString& text) { m_error = text; }
    // Drops the reply of a run in flight and clears busy (the caller tells the model).
    void supersede()
    {
        m_runs.invalidate();
        m_busy = false;
        m_busyText.clear();
    }

    // The words of the run in flight when it was started with some (the format being prepared, say); empty otherwise.
    const QString& busyText() const { return m_busyText; }

    // Tells a call of several steps, after each of its waits, whether its run is still the latest one and its owner
    // still there: a superseded call stops before its next step (a save panel, a file write).
    class Still {
    public:
        bool operator()() const { return m_alive && m_action->m_runs.isCurrent(m_ticket); }

    private:
        friend class LatestAction;
        Still(const QObject* owner, const LatestAction* action, Generation::Ticket ticket)
            : m_alive(owner), m_action(action), m_ticket(ticket)
        {
        }
        QPointer<const QObject> m_alive;
        const LatestAction* m_action;
        Generation::Ticket m_ticket;
    };

    // Awaits `call` on behalf of `owner` (the model holding this action). Returns true when its reply was applied and
    // the owner is still there; false when it failed, was superseded or the owner went away meanwhile.
    template<class Reply, class Apply>
    QCoro::Task<bool> run(const QObject* owner, QCoro::Task<Reply> call, Apply apply)
    {
        return runStarted<Reply>(
            owner, QString(), [call = std::move(call)](const Still&) mutable { return std::move(call); }, std::move(apply));
    }

    // As run(), for a call of several steps: `steps(still)` is started once the run is marked busy with `busyText`,
    // and checks `still()` after each of its waits.
    template<class Steps, class Apply>
    auto runSteps(const QObject* owner, QString busyText, Steps steps, Apply apply)
    {
        using Reply = typename decltype(steps(std::declval<const Still&>()))::value_type;
        return runStarted<Reply>(owner, std::move(busyText), std::move(steps), std::move(apply));
    }

private:
    template<class Reply, class Steps, class Apply>
    QCoro::Task<bool> runStarted(const QObject* owner, QString busyText, Steps begin, Apply apply)
    {
        const QPointer<const QObject> alive(owner);
        const Generation::Ticket ticket = m_runs.next();
        const Start mode = m_options.start;
        if (mode != Start::silent)
            m_busy = true;
        m_busyText = std::move(busyText);
        if (mode == Start::clearsError)
            m_error.clear();
        if (mode != Start::silent)
            notify();
        QCoro::Task<Reply> call = begin(Still(owner, this, ticket));
        QString failure;
        bool failed = false;
        std::conditional_t<std::is_void_v<Reply>, bool, std::optional<Reply>> reply{};
        try {
            if constexpr (std::is_void_v<Reply>) {
                co_await call;
                reply = true;
            } else {
                reply = co_await call;
            }
        } catch (const std::exception& error) {
            // Only the error's own words here: the options belong to the owner, which may be gone by now.
            failed = true;
            failure = actionFailureText(error, QString());
        }
        // The action belongs to the owner: nothing of it may be touched once the owner is gone.
        if (!alive || !m_runs.isCurrent(ticket))
            co_return false;
        if (failed && failure.isEmpty())
            failure = m_options.fallback;
        if (!failed && mode != Start::clearsError)
            m_error.clear();
        if constexpr (std::is_void_v<Reply>) {
            if (!failed)
                apply();
        } else {
            if (!failed)
                apply(std::move(*reply));
        }
        if (failed) {
            if (m_options.failed)
                m_options.failed(failure);
            else
                m_error = failure;
        }
        m_busy = false;
        m_busyText.clear();
        notify();
        co_return alive && !failed;
    }

    void notify()
    {
        if (m_options.changed)
            m_options.changed();
    }

    Options m_options;
    Generation m_runs;
    bool m_busy = false;
    QString m_busyText;
    QString m_error;
};

// Jobs that run one at a time in the order asked: a change made from what the one before it left, a write that must
// not overtake another. With Waiting::newestOnly a job asked while others wait replaces them, so only the newest one
// still runs (a setting flipped again and again while its write is out).
class SerialActions : public QObject {
    Q_OBJECT
public:
    enum class Waiting { allRun, newestOnly };
    Q_ENUM(Waiting)

    explicit SerialActions(Waiting waiting = Waiting::allRun, QObject* parent = nullptr)
        : QObject(parent)
        , m_mode(waiting)
    {
    }

    // A job runs or waits.
    bool busy() const { return m_running || !m_waiting.empty(); }
    // The jobs still waiting end without running.
    void dropWaiting();

    // Runs `job()` (a QCoro::Task) once those asked before it have ended. For a job with a value, that value, or none
    // when the job never ran (replaced, dropped, or this queue went away while it waited); for one without, whether
    // it ran. A job's failure reaches its caller and the next job runs all the same.
    template<class Job> auto run(Job job)
    {
        using Reply = typename std::invoke_result_t<Job&>::value_type;
        return runInTurn<Reply>(std::move(job));
    }

Q_SIGNALS:
    void turnEnded();

private:
    template<class Reply> using Outcome = std::conditional_t<std::is_void_v<Reply>, bool, std::optional<Reply>>;

    bool waits(quint64 ticket) const
    {
        return std::find(m_waiting.begin(), m_waiting.end(), ticket) != m_waiting.end();
    }
    void endTurn();

    template<class Reply, class Job> QCoro::Task<Outcome<Reply>> runInTurn(Job job)
    {
        const QPointer<SerialActions> self(this);
        const quint64 ticket = ++m_asked;
        if (m_mode == Waiting::newestOnly)
            m_waiting.clear();
        m_waiting.push_back(ticket);
        while (m_running || m_waiting.front() != ticket) {
            SignalOrGone<SerialActions> ended(this, &SerialActions::turnEnded);
            co_await ended;
            if (!self || !waits(ticket))
                co_return Outcome<Reply>{};
        }
        m_waiting.pop_front();
        m_running = true;
        Outcome<Reply> outcome{};
        std::exception_ptr failure;
        try {
            QCoro::Task<Reply> running = job();
            if constexpr (std::is_void_v<Reply>) {
                co_await running;
                outcome = true;
            } else {
                outcome = co_await running;
            }
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        if (self)
            endTurn();
        if (failure)
            std::rethrow_exception(failure);
        co_return outcome;
    }

    Waiting m_mode;
    bool m_running = false;
    quint64 m_asked = 0;
    std::deque<quint64> m_waiting; // tickets in the order asked
};
