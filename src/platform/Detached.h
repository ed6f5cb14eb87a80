#pragma once
#include <QCoro/QCoroTask>
#include <QPointer>

class QObject;

namespace detail {
void logDetachedFailure(const char* what, const char* reason, bool contextAlive);

template<class T>
QCoro::Task<void> runDetached(QPointer<const QObject> context, QCoro::Task<T> task, const char* what)
{
    try {
        co_await task;
    } catch (const std::exception& error) {
        logDetachedFailure(what, error.what(), !context.isNull());
    } catch (...) {
        logDetachedFailure(what, "not a std::exception", !context.isNull());
    }
}
} // namespace detail

// Runs `task` to its end without anybody waiting for it. The task belongs to `context`: it checks after each
// co_await that `context` still exists before touching it. A failure never escapes into the event loop or a slot:
// it is logged with `what` (a static text naming the task, never user data).
template<class T>
void detached(const QObject* context, QCoro::Task<T> task, const char* what)
{
    detail::runDetached<T>(QPointer<const QObject>(context), std::move(task), what);
}
