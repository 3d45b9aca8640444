// Lazily created process-wide object, created once under the global initialisation mutex.
#pragma once

#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"
#include "framework/core/P.h"

#include <atomic>
#include <cstdint>

namespace tovu {

/// Holds one singleton. `get` creates it on first use; a thread arriving during creation
/// blocks on the global initialisation mutex until the object is published. A creation
/// that throws leaves the holder empty, so a later call tries again. The holder's reference
/// is released at process exit.
template <class T>
class TSingletonHolder
{
public:
    static constexpr uint32_t kReady1 = 0x3D92A405;
    static constexpr uint32_t kReady2 = 0x73DF5089;

    constexpr TSingletonHolder() noexcept = default;
    TSingletonHolder(const TSingletonHolder&) = delete;
    TSingletonHolder& operator=(const TSingletonHolder&) = delete;

    /// `factory` returns a P<T> (count 1 taken over through adopt).
    template <class Factory>
    T* get(Factory&& factory)
    {
        if (isReady())
            return m_instance.get();
        LockGuard guard(getGlobalInitMutex());
        if (!isReady()) {
            m_ready1.store(0, std::memory_order_relaxed);
            m_ready2.store(0, std::memory_order_relaxed);
            P<T> created = factory();
            m_instance = created;
            m_ready1.store(kReady1, std::memory_order_release);
            m_ready2.store(kReady2, std::memory_order_release);
        }
        return m_instance.get();
    }

    bool isReady() const noexcept
    {
        return m_ready1.load(std::memory_order_acquire) == kReady1
            && m_ready2.load(std::memory_order_acquire) == kReady2;
    }

private:
    P<T> m_instance;
    std::atomic<uint32_t> m_ready1{0};
    std::atomic<uint32_t> m_ready2{0};
};

} // namespace tovu
