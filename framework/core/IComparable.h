// An object that orders itself against another object.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IComparable : public virtual IBase
{
public:
    /// Negative, zero or positive as this object orders before, with or after `other`.
    /// `other` must not be null.
    virtual int compareTo(const IBase* other) const = 0;
};

} // namespace tovu
