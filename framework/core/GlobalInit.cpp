/*
 * Creates POSIX mutexes: one shared instance made on first use, others on request.
 */
#include "framework/core/GlobalInit.h"

#include "framework/core/posix/CMutexImpl.h"

namespace tovu {

P<IMutex>& getGlobalInitMutex()
{
    static P<IMutex> mutex = posix::CMutexImpl::create();
    return mutex;
}

void createMutex(P<IMutex>& mutex)
{
    mutex = posix::CMutexImpl::create();
}

} // namespace tovu
