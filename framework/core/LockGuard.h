// Scoped lock and scoped unlock of an IMutex.
#pragma once

#include "framework/core/IMutex.h"
#include "framework/core/P.h"

namespace tovu {

/// Holds the mutex (retained and locked) for its lifetime.
class LockGuard
{
public:
    explicit LockGuard(IMutex* mutex) : m_mutex(mutex) { m_mutex->lock(); }
    explicit LockGuard(const P<IMutex>& mutex) : m_mutex(mutex) { m_mutex->lock(); }
    ~LockGuard() { m_mutex->unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    P<IMutex> m_mutex;
};

/// Inside a LockGuard region: unlocks for its lifetime (around calls into foreign code).
class UnlockGuard
{
public:
    explicit UnlockGuard(IMutex* mutex) : m_mutex(mutex) { m_mutex->unlock(); }
    ~UnlockGuard() { m_mutex->lock(); }
    UnlockGuard(const UnlockGuard&) = delete;
    UnlockGuard& operator=(const UnlockGuard&) = delete;

private:
    P<IMutex> m_mutex;
};

} // namespace tovu
