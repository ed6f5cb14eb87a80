#pragma once
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The words a failed call shows: the text of its UserError, else `fallback` (also when that text is empty).
QString actionFailureText(const std::exception& error, const QString& fallback);

// One kind of action of a model, the latest request winning: every action that shows busy and an error runs through
// one of these. run() marks the action busy, clears its error and tells the model; it awaits the call and drops what
// comes back when the model is gone or a newer run began since. Else it hands the reply to `apply`, or puts the
// failure's words where the model shows them, then clears busy and tells the model once, so views never see the reply
// without the busy flag cleared or the other way round.
class LatestAction {
public:
    struct Options {
        std::function<void()> changed;                // the model's change signal
        QString fallback;                             // shown for a failure without words of its own
        std::function<void(const QString&)> failed;   // where the words go; error() when unset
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
    }

    // Awaits `call` on behalf of `owner` (the model holding this action). Returns true when its reply was applied and
    // the owner is still there; false when it failed, was superseded or the owner went away meanwhile.
    template<class Reply, class Apply>
    QCoro::Task<bool> run(const QObject* owner, QCoro::Task<Reply> call, Apply apply)
    {
        const QPointer<const QObject> alive(owner);
        const Generation::Ticket ticket = m_runs.next();
        m_busy = true;
        m_error.clear();
        notify();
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
        notify();
        co_return alive && !failed;
    }

private:
    void notify()
    {
        if (m_options.changed)
            m_options.changed();
    }

    Options m_options;
    Generation m_runs;
    bool m_busy = false;
    QString m_error;
};
