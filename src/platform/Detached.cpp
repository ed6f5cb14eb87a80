/*
 * Logs a detached task's failure as a warning while its context lives, and as mere information
 * once that is gone.
 */
#include "platform/Detached.h"

#include "platform/LogCategories.h"

namespace detail {

void logDetachedFailure(const char* what, const char* reason, bool contextAlive)
{
    if (contextAlive)
        qCWarning(lcPlatform).noquote() << what << "failed:" << QString::fromUtf8(reason);
    else
        qCInfo(lcPlatform).noquote() << what << "ended after its owner was gone:" << QString::fromUtf8(reason);
}

} // namespace detail
