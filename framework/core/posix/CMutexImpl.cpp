/*
 * Forwards to the standard mutex, so unlock must come from the thread holding it.
 */
#include "framework/core/posix/CMutexImpl.h"

namespace tovu::posix {

P<IMutex> CMutexImpl::create()
{
    return adopt<IMutex>(new CMutexImpl());
}

void CMutexImpl::lock()
{
    m_mutex.lock();
}

void CMutexImpl::unlock()
{
    m_mutex.unlock();
}

} // namespace tovu::posix
