/*
 * Creates mutexes for callers that know only the IMutex interface; every createMutex call yields a
 * new one.
 */
#include "framework/core/posix/CMutexFactory.h"

#include "framework/core/posix/CMutexImpl.h"

namespace tovu::posix {

P<IMutexFactory> CMutexFactory::create()
{
    return adopt<IMutexFactory>(new CMutexFactory());
}

P<IMutex> CMutexFactory::createMutex()
{
    return CMutexImpl::create();
}

} // namespace tovu::posix
