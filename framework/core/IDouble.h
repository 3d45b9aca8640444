// Boxed 64-bit floating-point number: a shared, mutable counted value.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IDouble : public virtual IBase
{
public:
    virtual void setValue(double value) = 0;
    virtual double getValue() const = 0;
};

} // namespace tovu
