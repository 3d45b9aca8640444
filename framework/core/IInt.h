// Boxed signed 32-bit integer: a shared, mutable counted value.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IInt : public virtual IBase
{
public:
    virtual void setValue(int value) = 0;
    virtual int getValue() const = 0;
};

} // namespace tovu
