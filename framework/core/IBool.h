// Boxed boolean: a shared, mutable counted value.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IBool : public virtual IBase
{
public:
    virtual void setValue(bool value) = 0;
    virtual bool getValue() const = 0;
};

} // namespace tovu
