// Boxed signed 64-bit integer: a shared, mutable counted value.
#pragma once

#include "framework/core/IBase.h"

#include <cstdint>

namespace tovu {

class IInt64 : public virtual IBase
{
public:
    virtual void setValue(int64_t value) = 0;
    virtual int64_t getValue() const = 0;
};

} // namespace tovu
