// Per-thread storage interfaces: the native untyped slot and the framework's typed slot.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

/// One untyped pointer per thread.
class ISimpleThreadLocalStorage : public virtual IBase
{
public:
    /// Stores `value` for the calling thread; false when the platform refused.
    virtual bool setValue(void* value) = 0;
    /// The calling thread's pointer, null when never set.
    virtual void* getValue() = 0;
};

/// One int and one object per thread.
class IThreadLocalStorage
{
public:
    virtual void setInt(int value) = 0;
    /// 0 when never set on this thread.
    virtual int getInt() = 0;
    /// The slot keeps a reference to `object` (may be null).
    virtual void setObject(IBase* object) = 0;
    /// No reference added; null when never set on this thread.
    virtual IBase* getObject() = 0;

protected:
    ~IThreadLocalStorage() = default;
};

} // namespace tovu
