#pragma once
#include "platform/OnWorker.h"

#include <QThreadPool>
#include <functional>

// The one queue for file work that must happen in the order it was asked for (a write, then the removal of the same
// folder): one worker thread, first in, first out. Owned by AppServices; a test gives its client its own.
class FileWorkQueue {
public:
    FileWorkQueue();
    ~FileWorkQueue(); // finishes what was queued
    FileWorkQueue(const FileWorkQueue&) = delete;
    FileWorkQueue& operator=(const FileWorkQueue&) = delete;

    // Queues `work` behind everything queued before; what it throws is rethrown to the awaiter.
    template<class F>
    QCoro::Task<std::invoke_result_t<F>> run(F work)
    {
        return onWorker(m_pool, std::move(work));
    }

    // Queues work nobody waits for. Its failure (false or a throw) is logged under `what`, a fixed label that never
    // holds a path or contents; later work runs all the same.
    void post(const char* what, std::function<bool()> work);

    // For tests and shutdown: true once everything queued so far has run.
    bool waitForDone(int timeoutMs = -1);

private:
    QThreadPool m_pool;
};
