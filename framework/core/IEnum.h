// A cursor over a sequence of objects that may be changed by whoever receives them.
#pragma once

#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"

namespace tovu {

class IEnum : public virtual IConstEnum
{
public:
    using IConstEnum::nextElement;
    /// Stores the next element (which may be null) in `element` and steps on.
    /// Throws CEndOfEnumError when there is none.
    virtual void nextElement(P<IBase>& element) = 0;
};

} // namespace tovu
