#pragma once
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

// Runs `work` on the shared thread pool and resumes the awaiting coroutine with its result on its own thread. What
// `work` throws is rethrown to the awaiter as it was thrown. For work too heavy for the main thread: decoding a long
// reply, hashing, reading a file whole. `work` owns everything it touches (captured by value) and returns a value;
// the awaiting thread needs a running event loop to be resumed. Given a pool (the ordered file-work queue's one
// thread), the work waits its turn there.
template<class F>
QCoro::Task<std::invoke_result_t<F>> onWorker(QThreadPool& pool, F work)
{
    using R = std::invoke_result_t<F>;
    using Value = std::conditional_t<std::is_void_v<R>, bool, R>;
    struct Outcome {
        std::optional<Value> value;
        std::exception_ptr error;
    };
    QFuture<Outcome> future = QtConcurrent::run(&pool, [work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                outcome.value.emplace(true);
            } else {
                outcome.value.emplace(work());
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (std::is_void_v<R>)
        co_return;
    else
        co_return std::move(*outcome.value);
}

template<class F>
QCoro::Task<std::invoke_result_t<F>> onWorker(F work)
{
    return onWorker(*QThreadPool::globalInstance(), std::move(work));
}
