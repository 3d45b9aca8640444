// Re-entrant lock and the factory that makes them.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu {

/// A re-entrant mutex: the holder may lock again and unlocks as often as it locked.
class IMutex : public virtual IBase
{
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

class IMutexFactory : public virtual IBase
{
public:
    /// The named global "tovu::IMutexFactory::global"; null until a package provides it.
    static P<IMutexFactory> global;

    virtual P<IMutex> createMutex() = 0;
};

} // namespace tovu
