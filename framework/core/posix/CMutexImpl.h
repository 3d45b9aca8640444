// Native re-entrant mutex over std::recursive_mutex.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"

#include <mutex>

namespace tovu::posix {

// Another thread gets in only after the holder has unlocked as often as it locked.
class CMutexImpl : public CObject, public IMutex
{
public:
    static P<IMutex> create();

    void lock() override;
    void unlock() override;

private:
    // Private, so outside code obtains instances through create.
    CMutexImpl() = default;

    std::recursive_mutex m_mutex;
};

} // namespace tovu::posix
