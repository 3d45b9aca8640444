// A cursor over a sequence of objects that hands them out as constant.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu {

class IConstEnum : public virtual IBase
{
public:
    virtual bool hasMoreElements() = 0;
    /// The number of elements of the whole enumeration (not the remaining ones); -1 when it
    /// cannot be told in advance.
    virtual int getCount() = 0;
    /// Stores the next element (which may be null) in `element` and steps on.
    /// Throws CEndOfEnumError when there is none.
    virtual void nextElement(PC<IBase>& element) = 0;
    /// Starts the enumeration again.
    virtual void reset() = 0;
};

/// The next element seen as T by the language's dynamic cast: null when the element is
/// not a T. Lets the enumeration's CEndOfEnumError pass.
template <class T>
PC<T> nextElementAs(IConstEnum& elements)
{
    PC<IBase> element;
    elements.nextElement(element);
    return PC<T>(dynamic_cast<const T*>(element.get()));
}

} // namespace tovu
