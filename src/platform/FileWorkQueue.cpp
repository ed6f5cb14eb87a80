#include "platform/FileWorkQueue.h"

#include "platform/LogCategories.h"


FileWorkQueue::FileWorkQueue()
{
    m_pool.setMaxThreadCount(1);
    // Work queued minutes apart must not wait for a new thread each time, nor keep one forever.
    m_pool.setExpiryTimeout(30000);
}

FileWorkQueue::~FileWorkQueue()
{
    m_pool.waitForDone();
}

void FileWorkQueue::post(const char* what, std::function<bool()> work)
{
    m_pool.start([what, work = std::move(work)] {
        bool done = false;
        try {
            done = work();
        } catch (...) {
            // The exception's text may name a file: only the label is logged.
        }
        if (!done)
            qCWarning(lcPlatform) << "file work failed:" << what;
    });
}

bool FileWorkQueue::waitForDone(int timeoutMs)
{
    return m_pool.waitForDone(timeoutMs);
}
