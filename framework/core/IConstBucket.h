// An unordered view of a collection whose elements are held as constant.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"

namespace tovu {

/// Elements are compared by identity (their IBase pointers); null elements are allowed.
class IConstBucket : public virtual IBase
{
public:
    /// Adds the element (retained).
    virtual void add(const IBase* element) = 0;
    /// Adds every remaining element of the enumeration.
    virtual void addAll(IConstEnum& elements) = 0;
    /// Removes the first occurrence; false when there is none.
    virtual bool remove(const IBase* element) = 0;
    /// Removes the first occurrence of every remaining element of the enumeration.
    virtual void removeAll(IConstEnum& elements) = 0;
    /// Releases every element; the capacity is kept.
    virtual void clear() = 0;
    virtual int getCount() const = 0;
    virtual bool contains(const IBase* element) const = 0;
    /// A new enumeration from the first element. It keeps the elements alive and sees
    /// later changes of the collection.
    virtual P<IConstEnum> getConstEnum() const = 0;
    virtual bool isEmpty() const = 0;
    /// The same as clear.
    virtual void clearAll() = 0;
    /// Gives up spare capacity.
    virtual void compact() = 0;
};

} // namespace tovu
