#pragma once
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

// Runs `work` on the shared thread pool and resumes the awaiting coroutine with its result on its own thread. What
// `work` throws is rethrown to the awaiter as it was thrown. For work too heavy for the main thread: decoding a long
// reply, hashing, reading a file whole. `work` owns everything it touches (captured by value) and returns a value;
// the awaiting thread needs a running event loop to be resumed.
template<class F>
QCoro::Task<std::invoke_result_t<F>> onWorker(F work)
{
    using R = std::invoke_result_t<F>;
    struct Outcome {
        std::optional<R> value;
        std::exception_ptr error;
    };
    QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}
