// Resizable byte buffer.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IMemoryBlock : public virtual IBase
{
public:
    /// Reallocates to exactly `capacity` bytes (none for 0 or less); the size is cut to fit.
    virtual void setCapacity(int capacity) = 0;
    /// Grows to exactly `capacity` bytes when smaller (no growth factor).
    virtual void ensureCapacity(int capacity) = 0;
    virtual int getCapacity() const = 0;
    /// Sets the bytes in use, growing the buffer when needed; new bytes are uninitialised.
    virtual void setSize(int size) = 0;
    virtual int getSize() const = 0;
    virtual unsigned char* getData() = 0;
    virtual const unsigned char* getData() const = 0;
    /// Replaces the contents by `size` bytes copied from `bytes`.
    virtual void assign(const void* bytes, int size) = 0;
};

} // namespace tovu
