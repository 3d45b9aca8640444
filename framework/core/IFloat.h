// Boxed 32-bit floating-point number: a shared, mutable counted value.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IFloat : public virtual IBase
{
public:
    virtual void setValue(float value) = 0;
    virtual float getValue() const = 0;
};

} // namespace tovu
